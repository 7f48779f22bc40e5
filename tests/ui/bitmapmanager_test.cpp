/*
 * Tests the bitmap manager with image files written to a temporary engine data folder. The fixture
 * makes that folder the data directory before it creates the manager, and a test writes its images
 * before it asks for bitmaps by name. The expectations follow texture reference counts, the size
 * taken from a texture against the size set by an owner, and which names and kinds give a bitmap.
 * Teardown destroys the manager first, then drops the data directory, the files and the cached
 * paths, so nothing carries over to the next test.
 */
#include "platform/engine/vfilestream.h"
#include "platform/engine/vstockmedia.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "ui/BitmapManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Images in a temporary engine data folder; the bitmap manager of the process.
class BitmapManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test runs going on at the same time apart, and the counter keeps
        // the tests of one run apart: a process 1234 uses q4bmp_1234_0, then q4bmp_1234_1.
        root = fs::temp_directory_path() /
               ("q4bmp_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(root);
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(root.string());
        manager = BitmapManager::CreateInstance();
    }
    void TearDown() override {
        BitmapManager::DestroyInstance();
        Vision::File.GetDiskManager().ClearDataDirectories();
        fs::remove_all(root);
        os::InvalidatePathCache();
    }
    void AddImage(const std::string& relative) {
        fs::path p = root / relative;
        fs::create_directories(p.parent_path());
        std::vector<uint8_t> bytes = VisStockMedia::MakeBoxTexture();
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        // The file is written with the standard library, not through the engine, so paths
        // remembered from before the write are dropped here.
        os::InvalidatePathCache();
    }
    static std::string Name(const Bitmap* b) { return b->GetName().ToNarrow().GetText(); }
    fs::path root;
    BitmapManager* manager = nullptr;
};

TEST_F(BitmapManagerTest, ABitmapHoldsOneReferenceOnItsTextureUntilItIsGivenBack) {
    AddImage("gui/one.dds");
    Bitmap* a = manager->GetBitmap(u"base:/gui/one.dds", 1, 2);
    ASSERT_NE(a, nullptr);
    VTextureObject* texture = a->GetTexture();
    ASSERT_NE(texture, nullptr);
    // Taken while the first bitmap is held, so refs already includes its reference. The second
    // bitmap makes it refs + 1, giving that back returns it to refs, and deleting the first leaves
    // refs - 1.
    const int refs = texture->GetRefCount();
    Bitmap* b = manager->GetBitmap(u"base:/gui/one.dds", 1, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetTexture(), texture) << "the engine shares the texture";
    EXPECT_EQ(texture->GetRefCount(), refs + 1);
    EXPECT_EQ(manager->GetBitmapCount(), 2);

    EXPECT_EQ(manager->ReleaseBitmap(b), 1);
    EXPECT_EQ(texture->GetRefCount(), refs);
    EXPECT_EQ(manager->ReleaseBitmap(nullptr), 0);
    EXPECT_EQ(manager->GetBitmapCount(), 1);
    EXPECT_EQ(manager->GetMadeCount(), 2);
    EXPECT_EQ(manager->GetReleasedCount(), 1) << "a null bitmap is not counted";

    BitmapManager::DestroyInstance();
    manager = nullptr;
    EXPECT_EQ(texture->GetRefCount(), refs - 1) << "the manager deletes what is left";
    EXPECT_EQ(BitmapManager::GetInstance(), nullptr);
}

TEST_F(BitmapManagerTest, TheFirstLoadTakesTheTexturesSizeAndTheSettingsAreKept) {
    AddImage("gui/sized.dds");
    Bitmap* b = manager->GetBitmap(u"gui/sized.dds", 0, 3);
    ASSERT_NE(b, nullptr);
    // The start values differ from the expected results, so an output left unwritten fails: l
    // begins at -1 because 0 is expected, the sizes at 0 because they must be positive.
    float tw = 0, th = 0, w = 0, h = 0, l = -1, t = -1, r = 0, bottom = 0;
    b->GetTextureSize(tw, th);
    b->GetDisplaySize(w, h);
    b->GetSourceRect(l, t, r, bottom);
    EXPECT_GT(tw, 0.0f);
    EXPECT_EQ(w, tw);
    EXPECT_EQ(h, th);
    EXPECT_EQ(r, tw);
    EXPECT_EQ(bottom, th);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(b->GetKind(), 0);
    EXPECT_EQ(b->GetTransparency(), 3);
    EXPECT_FALSE(b->IsVisible()) << "nothing is shown until its owner says so";

    b->SetSize(10, 20);
    // Half of 255 is 127.5, so truncation gives 127 where rounding would give 128. Both setters
    // run before Load() to show that loading again overwrites neither.
    b->SetTransparency(2, 0.5f);
    EXPECT_TRUE(b->Load());
    b->GetDisplaySize(w, h);
    EXPECT_EQ(w, 10.0f) << "a reload keeps the size its owner set";
    EXPECT_EQ(h, 20.0f);
    EXPECT_EQ(b->GetColourAlpha(), 127) << "opacity 0.5 truncated to a byte";
}

TEST_F(BitmapManagerTest, NamesKindsAndMissingFilesDecideWhatIsMade) {
    AddImage("gui/plain.dds");
    AddImage("gui.v2/b");
    struct Case {
        const char16_t* name;
        int kind;
        bool made;
        const char* stored;
    };
    const Case cases[] = {
        {u"gui/plain", 1, true, "gui/plain.dds"}, // no '.' anywhere: ".dds" added
        {u"gui.v2/b", 1, true, "gui.v2/b"},       // a '.' in the folder: as given
        {u"gui/plain.dds", 2, false, nullptr},    // kinds other than 0 and 1 never load
        {u"gui/absent.dds", 1, false, nullptr},   // a file that cannot be read
        {u"", 1, false, nullptr},
    };
    for (const Case& k : cases) {
        // Bitmaps made by earlier cases stay with the manager until teardown, so the count is
        // compared with its value before the call and not with a fixed number.
        const int before = manager->GetBitmapCount();
        Bitmap* b = manager->GetBitmap(k.name, k.kind, 2);
        EXPECT_EQ(b != nullptr, k.made) << BLWString(k.name).ToNarrow().GetText();
        if (b) {
            EXPECT_EQ(Name(b), k.stored);
        }
        EXPECT_EQ(manager->GetBitmapCount(), before + (k.made ? 1 : 0));
    }
}

} // namespace
