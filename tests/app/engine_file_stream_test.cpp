#include "app/EngineFileStream.h"
#include "platform/os/files.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A stock media folder ("base"), a modification folder ("mod", redirecting to "base")
// and a file outside both.
class EngineFileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("q4_streams_" + std::to_string(::getpid()));
        fs::remove_all(root);
        Write("media/Models/Objects/Misc/Box.MODEL", "stock box");
        Write("media/Models/X.MODEL", "stock x");
        Write("media/Textures/Only.dds", "stock only");
        Write("mods/m1/models/x.model", "mod x");
        Write("secret.txt", "outside");
        BLFileSystem::RemoveAllDevices();
        BLFileSystem::AddDevice(u"base", Wide(root / "media"));
        BLFileSystem::AddDevice(u"mod", Wide(root / "mods/m1"));
        BLFileSystem::AddMount(u"mod", u"base");
        EngineFileStreamManager::Install();
    }
    void TearDown() override {
        EngineFileStreamManager::Remove();
        BLFileSystem::RemoveAllDevices();
        fs::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        os::InvalidatePathCache(); // made behind the file system's back
    }
    static BLWString Wide(const fs::path& p) { return BLWString((p.string() + "/").c_str()); }
    // What the engine gets for a name; "<none>" when the read fails.
    static std::string Read(const char* name) {
        std::vector<uint8_t> bytes{'?'};
        if (!Vision::File.ReadFile(name, bytes)) return "<none>";
        return Text(bytes);
    }
    fs::path root;
};

TEST_F(EngineFileStreamTest, NamesResolveRegardlessOfCaseSeparatorAndDevice) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"mod:Models/Objects/Misc/box.MODEL", "stock box"}, // through the redirect, case ignored
        {"MOD:\\models\\OBJECTS\\misc\\BOX.model", "stock box"},
        {"base:Models//Objects/Misc/Box.MODEL", "stock box"},
        {"\\Models\\Objects\\Misc\\box.MODEL", "stock box"}, // no device
        {"models/objects/misc/box.model", "stock box"},
        {"\\Models\\X.MODEL", "mod x"}, // the modification's copy replaces the stock one
        {"mod:Models/X.MODEL", "mod x"},
        {"base:Models/X.MODEL", "stock x"}, // a device names exactly that device
        {"Models/Missing.MODEL", "<none>"},
        {"nodevice:Models/X.MODEL", "<none>"},
        {"", "<none>"},
        {"mod:", "<none>"},
        // Names from media files never leave the media folders.
        {"mod:../../secret.txt", "<none>"},
        {"..\\secret.txt", "<none>"},
        {"base:Models/../../secret.txt", "<none>"},
        {"mod:Models/Objects/../../../secret.txt", "<none>"},
        // A ".." that stays inside the media folder is folded away.
        {"base:Textures/../Models/Objects/Misc/box.MODEL", "stock box"},
        {"Models/./Objects/Misc/../Misc/box.MODEL", "stock box"},
        {"mod:Models/Objects/..", "<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.name), c.expected) << c.name;
        EXPECT_EQ(Vision::File.Exists(c.name), std::string(c.expected) != "<none>") << c.name;
    }
}

TEST_F(EngineFileStreamTest, WithoutModificationDeviceOrRedirectStockFilesStayVisible) {
    // A modification device without its redirect still sees the stock files.
    BLFileSystem::RemoveDevice(u"mod");
    BLFileSystem::AddDevice(u"mod", Wide(root / "mods/m1"));
    EXPECT_EQ(Read("\\Textures\\only.DDS"), "stock only");
    EXPECT_EQ(Read("\\Models\\X.MODEL"), "mod x");
    // Before the "mod" device exists (early start-up) the stock folder answers.
    BLFileSystem::RemoveDevice(u"mod");
    EXPECT_EQ(Read("\\Models\\X.MODEL"), "stock x");
    EXPECT_EQ(Read("mod:Models/X.MODEL"), "<none>");
}

TEST_F(EngineFileStreamTest, CompressedFilesAreInflatedAndDamagedOnesRefused) {
    std::string content;
    for (int i = 0; i < 5000; ++i) content += char('a' + i % 7);
    BLFile* f = BLFileSystem::Open(BLWString(u"mod:Models/Packed.MODEL"), BLFM_WRITE, false, BLFH_COMPRESSED);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->Write(content.data(), int(content.size())), int(content.size()));
    BLFileSystem::Close(&f);
    os::InvalidatePathCache();
    const fs::path packed = root / "mods/m1/models/Packed.MODEL"; // the existing folder is used;
    ASSERT_LT(fs::file_size(packed), content.size()) << "written in the compressed form";
    EXPECT_EQ(Read("\\models\\packed.model"), content);

    // The same file with its packed bytes damaged: refused, never half read.
    std::string raw;
    {
        std::ifstream in(packed, std::ios::binary);
        AssignStream(raw, in);
    }
    for (size_t i = raw.size() / 2; i < raw.size(); ++i) raw[i] = char(raw[i] ^ 0x5A);
    std::ofstream(packed, std::ios::binary | std::ios::trunc) << raw;
    EXPECT_EQ(Read("mod:Models/Packed.MODEL"), "<none>");
}

TEST_F(EngineFileStreamTest, RemoveGivesTheEngineItsDiskReaderBackButLeavesOthersInPlace) {
    EXPECT_TRUE(EngineFileStreamManager::IsInstalled());
    EXPECT_NE(Vision::File.GetStreamManager(), &Vision::File.GetDiskManager());
    EngineFileStreamManager::Remove();
    EXPECT_EQ(Vision::File.GetStreamManager(), &Vision::File.GetDiskManager());
    EXPECT_EQ(Read("mod:Models/X.MODEL"), "<none>") << "the disk reader has no data folders here";

    VisDiskFileStreamManager_cl other;
    Vision::File.SetStreamManager(&other);
    EngineFileStreamManager::Remove();
    EXPECT_EQ(Vision::File.GetStreamManager(), &other) << "someone else's manager stays";
    Vision::File.SetStreamManager(nullptr);
}

} // namespace
