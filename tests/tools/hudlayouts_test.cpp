// The navigator's and the info bar's layouts of our own media, built by their real classes:
// every element they bind is there with the kind they need, and nothing is complained about.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3PopUpMenu.h"
#include "Game/mission/EUnitCatalogue.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "tests/tools/builtinterface.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Fixed when the test is compiled, so a test binary reads one media folder and needs no path at
// run time.
const fs::path kHudlayoutsMedia = Q4_BUILD_MEDIA;
// The fixture hands this same value to Start and to Stop, so what is taken down matches what was
// brought up. A test that needs another part must change it here, not in one of the two calls.
const builtinterface::Parts kHudlayoutsParts{.units = true};

// GoogleTest makes a new fixture object for each test, so the interface is started and stopped
// around every single one and no element carries over.
class HudLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        // The units' folders hold the portraits of the personnel, as in the game.
        ASSERT_TRUE(builtinterface::Start(kHudlayoutsMedia, kHudlayoutsParts));
    }
    // GoogleTest calls this even when the assertion in SetUp failed, so Stop also runs after a
    // Start that returned false.
    void TearDown() override { builtinterface::Stop(kHudlayoutsParts); }
    // Complaints ("?" and "!" lines) printed since the fixture started.
    static std::vector<std::string> Complaints() {
        std::vector<std::string> out;
        // The console is read without being emptied. A second call in the same test therefore
        // returns the earlier complaints again along with the new ones.
        BLString** all = GetConsole()->GetLines();
        // Slots of the line table may be null, hence the test before each StartsWith.
        for (int i = 0; i < BLConsole::kLines; ++i)
            if (all[i] && (all[i]->StartsWith("?") || all[i]->StartsWith("!")))
                out.emplace_back(all[i]->GetText());
        return out;
    }
};

TEST_F(HudLayouts, NavigatorBuildsFromOurMedia) {
    // Created with new but never deleted here: the interface manager takes the element down at the
    // end of the test.
    auto* nav = new CSw3Navigator();
    nav->Open();
    EXPECT_TRUE(nav->IsAttached());
    EXPECT_EQ(Complaints(), std::vector<std::string>());
    // The skins' pictures are ours as well.
    nav->SetHistoricSkin();
    // Going to the historic skin first makes this call a real change back, so both skins get
    // applied before the complaints are read again.
    nav->SetStandardSkin();
    EXPECT_EQ(Complaints(), std::vector<std::string>());
    UIManager::GetInstance()->DestroyElement(nav);
}

TEST_F(HudLayouts, InfoBarBuildsFromOurMediaWithTheCommandBarsButtons) {
    auto* bar = new CSw3Infos();
    bar->Open();
    EXPECT_TRUE(bar->IsAttached());
    for (int i = 0; i < 50; ++i) {
        // The ids run without padding from "button0" to "button49". The temporary string lives
        // until FindById has returned, so its c_str() is good for the call.
        UIBase* b = bar->FindById(("button" + std::to_string(i)).c_str());
        EXPECT_TRUE(b && b->AsToggleButton()) << i;
    }
    for (int i = 0; i < 10; ++i) {
        UIBase* b = bar->FindById(("buttonEqu" + std::to_string(i)).c_str());
        EXPECT_TRUE(b && b->AsToggleButton()) << i;
    }
    EXPECT_NE(bar->FindById("boxCommands"), nullptr);
    // Every equipment key has its portrait with a picture.
    for (const char16_t* key :
         {u"FIREEXTINGUISHER", u"FIREEXTINGUISHER_HISTORIC", u"SHEARS", u"BARRIERTAPE", u"GLOVES_HISTORIC"}) {
        // Asserted and not merely expected, because the next line reads through the pointer.
        const CSw3Infos::Portrait* p = bar->FindPortrait(BLWString(key));
        ASSERT_NE(p, nullptr) << BLWString(key).ToNarrow().GetText();
        EXPECT_NE(p->picture, nullptr) << BLWString(key).ToNarrow().GetText();
    }
    bar->SetAlternativeLook();
    bar->SetNormalLook();
    EXPECT_EQ(Complaints(), std::vector<std::string>());
    UIManager::GetInstance()->DestroyElement(bar);
}

TEST_F(HudLayouts, CommandBarAndPopUpMenuBindOurMedia) {
    auto* nav = new CSw3Navigator();
    nav->Open();
    auto* infos = new CSw3Infos();
    infos->Open();
    // Both panels are open and published in these statics before the command bar is made, so
    // whatever it looks up through them while opening is already there.
    SW3Interface::Navigator = nav;
    SW3Interface::Infos = infos;
    auto* bar = new CSw3Actions();
    bar->Open();
    for (int i = 0; i < CSw3Actions::kButtons; ++i) EXPECT_NE(bar->GetButton(i), nullptr) << i;
    for (int i = 0; i < CSw3Actions::kEquipmentButtons; ++i)
        EXPECT_NE(bar->GetEquipmentButton(i), nullptr) << i;
    // The box holds the buttons' row: its top left corner is inside.
    UITransform box;
    static_cast<UIElement*>(infos->FindById("boxCommands"))->GetScreenTransform(box);
    // The corner is the sum of position, edge and offset, and one unit more steps off the border.
    // With x 100, left 20 and offsetX 5 the point tested is at 126.
    EXPECT_TRUE(bar->IsPointInCommandBox(box.x + box.left + box.offsetX + 1.0f,
                                         box.y + box.top + box.offsetY + 1.0f));
    auto* menu = new CSw3PopUpMenu();
    // No Open is called on the menu: it has to be created by its constructor alone.
    EXPECT_TRUE(menu->IsCreated());
    for (int i = 0; i < CSw3PopUpMenu::kButtons; ++i) {
        EXPECT_NE(menu->GetButton(i), nullptr) << i;
        EXPECT_NE(menu->GetPicture(i), nullptr) << i;
    }
    EXPECT_EQ(Complaints(), std::vector<std::string>());
    // Cleared before the elements go, so the statics never point at destroyed panels, neither
    // during the teardown nor in the next test.
    SW3Interface::Navigator = nullptr;
    SW3Interface::Infos = nullptr;
    // The reverse of the order of creation: the menu and the command bar go before the two panels
    // they were opened on.
    for (UIElement* e : std::initializer_list<UIElement*>{menu, bar, infos, nav})
        UIManager::GetInstance()->DestroyElement(e);
}

} // namespace
