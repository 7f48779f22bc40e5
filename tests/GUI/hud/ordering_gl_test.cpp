// The ordering panels on real GL with the program's own media: the order menu in the
// lower left corner, the fire department's browser listing the catalogue's fire truck and
// the vehicle info panel beside it with the truck's crew seated. The picture is left in
// Q4_SHOTS_DIR (when set) for a person to look at. The media folder comes from
// Q4_MEDIA_DIR (or "media" in the working folder); without it the test is skipped.

#include "GUI/hud/CSw3Infos.h"
#include "ordertestutil.h"
#include "support/pngwriter.h"
#include "ui/uigltestutil.h"

#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "ui/TextManager.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kOrderGlW = 1024, kOrderGlH = 768;

std::string OrderingGlMediaDir() {
    if (const char* dir = std::getenv("Q4_MEDIA_DIR")) return dir;
    return "media";
}

class OrderingGL : public ordertest::OrderingTest {
protected:
    uitest::BitmapGLApp app{kOrderGlW, kOrderGlH, VColorRef(40, 70, 40, 255)};
    OffscreenGL gl;
    std::string media;

    void SetUp() override {
        OrderingTest::SetUp();
        media = std::filesystem::absolute(OrderingGlMediaDir()).string();
        if (!std::filesystem::exists(media + "/gui/VehicleBrowser/VehicleInfo.xml") ||
            !std::filesystem::exists(media + "/Units"))
            GTEST_SKIP() << "no media at " << media;
        gl.Start(app, kOrderGlW, kOrderGlH);
        if (!gl.Started()) return;
        manager->Shutdown(); // the software cursor stays out of the picture
        for (const char16_t* device : {u"base", u"mod"}) {
            BLFileSystem::RemoveDevice(device);
            BLFileSystem::AddDevice(device, BLWString((media + "/").c_str()));
        }
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(media);
        os::InvalidatePathCache();
        GetStringTable()->Load(BLWString(u"base:Specs/metastrings.xml"));
    }
    void TearDown() override {
        app.Shutdown();
        Vision::TextureManager.PurgeUnusedResources(true);
        BLFileSystem::RemoveDevice(u"mod");
        OrderingTest::TearDown();
    }
};

TEST_F(OrderingGL, TheBrowserAndTheInfoPanelShowTheFireTruck) {
    if (!gl.Started()) return;
    GetUnitCatalogue()->ScanUnits();
    StartFreeplay(100000, 0, {});
    EVehicleUnit* truck = GetUnitCatalogue()->FindVehicle(BLWString(u"FireTruck"));
    ASSERT_NE(truck, nullptr) << "the media's fire truck";
    ASSERT_NE(truck->GetCurrentEntry(), nullptr);
    freeplay->mBaseVehicles[truck->GetCurrentEntry()->mPrototype] = 2;
    GetConsole()->Clear();
    // The info bar holds the portraits that give the crew buttons their pictures.
    auto* infos = new CSw3Infos();
    SW3Interface::Infos = infos;
    infos->Open();
    infos->CloseNow();
    BuildPanels();
    CSw3OrderMenu* menu = BuildOrderMenu();
    ASSERT_TRUE(menu->IsAttached());
    ASSERT_TRUE(Info()->IsAttached());
    for (const std::string& line : ConsoleLines()) EXPECT_NE(line[0], '?') << line;
    sw3::PrepareOrderingForGame(true);
    ASSERT_TRUE(Fire()->HasEntries());
    EXPECT_EQ(Fire()->GetVehicleList()->GetItem(0)->stock, 2);
    // The interface's manager is shut down here (no cursor in the picture): the panels
    // are stepped by hand.
    Fire()->OpenAnimated(0.0f);
    Fire()->OpenNow();
    Fire()->ChooseVehicle(truck);
    Info()->Update();
    ASSERT_TRUE(Fire()->IsOpen());
    ASSERT_TRUE(Info()->IsOpen());
    EXPECT_EQ(Info()->GetActiveCrewCount(), 4);
    EXPECT_FALSE(Info()->GetOrderButton()->IsDisabled());

    manager->GetRoot()->Render(manager->GetRootTransform(), 0);
    TextManager::GetInstance()->EndFrame();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, 0u);
    if (const char* shots = std::getenv("Q4_SHOTS_DIR"))
        EXPECT_TRUE(testsupport::WritePng(std::string(shots) + "/117-ordering.png", kOrderGlW, kOrderGlH,
                                          app.window));

    // The panels cover the left of the screen with their own frames; the clear colour
    // stays only right of them.
    auto isClear = [&](int x, int y) {
        const auto p = app.At(x, y);
        return p[0] == 40 && p[1] == 70 && p[2] == 40;
    };
    int covered = 0, clear = 0;
    for (int y = 20; y < 580; y += 10) {
        for (int x = 10; x < 480; x += 10) covered += !isClear(x, y);
        for (int x = 700; x < 1000; x += 10) clear += isClear(x, y);
    }
    EXPECT_GT(covered, 2000) << "the browser and the info panel are drawn";
    EXPECT_GT(clear, 1500) << "nothing drawn right of them";
    // The seated firefighters carry their portrait's picture, not the empty seat's.
    Info()->RemoveCrewMember(3);
    ASSERT_NE(Info()->GetSeatButton(0)->GetStateLook(UISelectable::kNormal).image, nullptr);
    EXPECT_NE(Info()->GetSeatButton(0)->GetStateLook(UISelectable::kNormal).image,
              Info()->GetSeatButton(3)->GetStateLook(UISelectable::kNormal).image);
    int menuPixels = 0;
    for (int y = 640; y < 700; y += 4)
        for (int x = 10; x < 230; x += 4) menuPixels += !isClear(x, y);
    EXPECT_GT(menuPixels, 300) << "the order menu's department buttons";
    manager->DestroyElement(infos);
    SW3Interface::Infos = nullptr;
}

} // namespace
