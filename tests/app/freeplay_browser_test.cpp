// A department's vehicle column holds more units than it shows rows: the player opens the
// browser with the order menu's button, scrolls the column with its arrows down to the last
// unit and up again to the first, and a click on a row chooses that unit for the info panel.
// With the arrows a pixel each at the column's corner, nothing past the fifth row of the fire
// department could be ordered.
#include "tests/app/freeplay_session.h"

#include "GUI/hud/CSw3VehicleOrderSheet.h"
#include "tests/support/playerinput.h"
#include "ui/widgets/UIList.h"

#include <string>

namespace {

class FreeplayBrowser : public freeplaytest::FreeplayGame {
protected:
    FreeplayBrowser() : FreeplayGame("browser_", 0.1f, 34) {}
};

TEST_F(FreeplayBrowser, TheColumnsArrowsScrollToTheLastUnitAndBackAndARowChoosesItsUnit) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(u"Fire Dept");
    ASSERT_NE(browser, nullptr);
    UISw3VehicleList* list = browser->GetVehicleList();
    ASSERT_NE(list, nullptr);
    const int rows = int(list->GetRows().size());
    ASSERT_GT(list->GetItemCount(), rows) << "more units than rows";
    VehicleListItem* first = list->GetItem(0);
    VehicleListItem* last = list->GetItem(list->GetItemCount() - 1);
    ASSERT_TRUE(first && last);
    ASSERT_EQ(browser->FindUnit(last->GetUnitName()), last) << "the last unit's name is its own";

    // Down to the last unit by the arrow below the rows; its row chooses it.
    VehicleListItem* chosen = nullptr;
    ASSERT_TRUE(freeplaytest::ChooseInBrowser(u"Fire Dept", last->GetUnitName().c_str(), chosen));
    EXPECT_EQ(chosen, last);
    EXPECT_EQ(list->GetFirstShown(), list->GetItemCount() - rows) << "scrolled to the end, no further";
    EXPECT_EQ(list->GetSelected(), list->GetItemCount() - 1);
    ASSERT_NE(SW3Interface::VehicleInfo, nullptr);
    EXPECT_TRUE(SW3Interface::VehicleInfo->IsOpen()) << "the info panel shows the chosen unit";
    EXPECT_EQ(VehicleOrderSheet::Get().unitName.Compare(last->GetUnitName().c_str()), 0);

    // Up again by the arrow above the rows to the first unit.
    ASSERT_TRUE(freeplaytest::ChooseInBrowser(u"Fire Dept", first->GetUnitName().c_str(), chosen));
    EXPECT_EQ(list->GetFirstShown(), 0);
    EXPECT_EQ(list->GetSelected(), 0);
    EXPECT_EQ(VehicleOrderSheet::Get().unitName.Compare(first->GetUnitName().c_str()), 0);
}

} // namespace
