// The terrain brushes and decal textures of the built media, read as the editor reads them:
// every brush has its weights (soft and hard full in the middle and empty at the corners,
// the ring empty in the middle), and every decal colour map has its normal map beside it.
#include "editor/tools/terraindialog.h"
#include "platform/os/files.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kBrushMedia = Q4_BUILD_MEDIA;

TEST(EditorBrushMedia, EachBrushHasItsWeightsAndEachDecalItsNormalMap) {
    BLFileSystem::AddDevice(u"mod", BLWString((kBrushMedia.string() + "/").c_str()));
    os::InvalidatePathCache();
    const struct {
        const char16_t* path;
        int size;
        float middle, corner;
    } brushes[] = {
        {u"mod:/Textures/Brushes/soft.tga", 64, 1.0f, 0.0f},
        {u"mod:/Textures/Brushes/hard.tga", 64, 1.0f, 0.0f},
        {u"mod:/Textures/Brushes/square.tga", 16, 1.0f, 1.0f},
        {u"mod:/Textures/Brushes/ring.tga", 64, 0.0f, 0.0f},
    };
    for (const auto& b : brushes) {
        ETerrainBrush brush;
        const std::string what = BLWString(b.path).ToNarrow().GetText();
        ASSERT_TRUE(brush.Load(BLWString(b.path))) << what;
        EXPECT_EQ(brush.width, b.size) << what;
        EXPECT_EQ(brush.height, b.size) << what;
        EXPECT_NEAR(brush.At(b.size / 2, b.size / 2), b.middle, 0.02f) << what;
        EXPECT_NEAR(brush.At(0, 0), b.corner, 0.02f) << what;
    }
    for (const char16_t* decal : {u"mod:/Textures/Decals/Stains/oil", u"mod:/Textures/Decals/Road/crack"})
        for (const char16_t* suffix : {u"_c.tga", u"_n.tga"}) {
            BLWString path(decal);
            path += suffix;
            BLFile* file = BLFileSystem::Open(path, BLFM_READ, true, 0);
            EXPECT_NE(file, nullptr) << path.ToNarrow().GetText();
            if (file) BLFileSystem::Close(&file);
        }
    BLFileSystem::RemoveDevice(u"mod");
}

} // namespace
