// The transport and evacuation menu on its shipped layout: the transaid file, the set-up
// of a mission (budget, pre-selection, departments, bars), buying and giving back squads
// through the slots and the list, the budget's blinking, and what sending does.

#include "GUI/Sw3Buttons.h"
#include "GUI/Sw3SquadList.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "hudtestutil.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/filesystem.h"
#include "transevactestutil.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The fixture registers this mission and puts it in the entries of each unit it makes. The
// transaid texts spell it out as id="7" and the console line as "mission 7", so they have to
// change with it.
constexpr int kMission = 7;

// The tests fill the global unit catalogue, write a transaid file if they need one, then show the
// menu with ShowFor and act on it through Press, Click or its own methods. The campaign progress,
// the catalogue and the interface's menu pointer are shared by the whole process, so TearDown
// empties them for the next test.
class TransevacMenuTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        transevactest::WriteLayout(
            [this](const std::string& name, const std::vector<uint8_t>& bytes) { Write(name, bytes); });
        // Unit paths such as mod:Units/Truck/icon_on.dds resolve through this device to the test's
        // own directory, where AddVehicle puts the icons.
        ASSERT_TRUE(BLFileSystem::AddDevice(u"mod", BLWString((root.string() + "/").c_str())));
        StartGame();
        ECampaignMission mission;
        mission.index = kMission;
        mission.transEvac = true;
        // The sums in the tests start from this amount: two trucks at 1000 and twelve medics at
        // 100, for example, leave 6800.
        mission.transEvacBudget = 10000;
        GetCampaignProgress()->ClearMissions();
        GetCampaignProgress()->AddMission(mission);
        // An empty list means no pre-selection and no bars. A test that wants either overwrites
        // the file before the menu is built.
        WriteTransaid("<transaid/>");
    }
    void TearDown() override {
        // The menu goes before the catalogue is emptied, because its list items hold plain
        // pointers to the units.
        if (menu) manager->DestroyElement(menu);
        SW3Interface::TransevacMenu = nullptr;
        GetCampaignProgress()->ClearMissions();
        GetUnitCatalogue()->mVehicles.clear();
        GetUnitCatalogue()->mPersonnel.clear();
        BLFileSystem::RemoveDevice(u"mod");
        HudTest::TearDown();
    }
    void WriteTransaid(const std::string& xml) { Write("Specs/transaid.xml", xml); }
    // As the interface leaves it at start-up: built, opened and hidden.
    CSw3TransevacMenu* Build() {
        menu = new CSw3TransevacMenu();
        SW3Interface::TransevacMenu = menu;
        menu->Open();
        menu->Hide();
        return menu;
    }
    // What the callers do before a transevac mission.
    CSw3TransevacMenu* ShowFor(int mission = kMission) {
        // The menu is built on first use, so a test that changes the transaid file does so before
        // its first call. Later calls set up the same menu again, as the department cases do.
        if (!menu) Build();
        menu->SetBackground(mission);
        menu->Setup(mission);
        return menu;
    }
    // Makes a unit with one entry and derives everything from the id: "Truck" gives the folder
    // mod:Units/Truck/, the prototype mod:Truck.q4p, the name text Truck and the tooltip
    // ID_TIP_Truck. The catalogue owns the unit; the returned pointer is valid until mVehicles is
    // cleared.
    EVehicleUnit* AddVehicle(const char16_t* id, int department, int price) {
        // A slot shows "on" as its normal image, "ov" when highlighted and "cl" when pressed.
        for (const char* look : {"on", "ov", "cl"})
            Write("Units/" + Narrow(BLWString(id)) + "/icon_" + look + ".dds", uitest::MakeDds(4, 4));
        auto unit = std::make_unique<EVehicleUnit>();
        unit->mId = BLWString(id);
        unit->mDepartment = department;
        unit->mFolder = BLWString((std::u16string(u"mod:Units/") + id + u"/").c_str());
        auto entry = std::make_unique<EVehicleUnitEntry>();
        entry->mPrice = price;
        entry->mPrototype = BLWString((std::u16string(u"mod:") + id + u".q4p").c_str());
        entry->mMissions = {kMission};
        entry->mTexts.mTexts[UnitTextSet::kName] = BLWString(id);
        entry->mTexts.mTexts[UnitTextSet::kTooltip] = BLWString((std::u16string(u"ID_TIP_") + id).c_str());
        // The campaign map only points to the entry, which mEntries owns from the next line on.
        // The address has to be read before the move empties the local pointer; the move leaves
        // the entry where it is.
        unit->mCampaignEntries[kMission] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        EVehicleUnit* raw = unit.get();
        GetUnitCatalogue()->mVehicles.push_back(std::move(unit));
        return raw;
    }
    // The same for a person, but without folder, icons, prototype and tooltip. Those fields keep
    // their defaults.
    EPersonnelUnit* AddPerson(const char16_t* id, int department, int price) {
        auto unit = std::make_unique<EPersonnelUnit>();
        unit->mId = BLWString(id);
        unit->mDepartment = department;
        auto entry = std::make_unique<EPersonnelUnitEntry>();
        entry->mPrice = price;
        entry->mMissions = {kMission};
        entry->mTexts.mTexts[UnitTextSet::kName] = BLWString(id);
        unit->mCampaignEntries[kMission] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        EPersonnelUnit* raw = unit.get();
        GetUnitCatalogue()->mPersonnel.push_back(std::move(unit));
        return raw;
    }
    static std::string Narrow(const BLWString& s) { return s.ToNarrow().GetText(); }
    static std::string Image(UIGeneralButton* b, int state = UISelectable::kNormal) {
        const Bitmap* image = b ? b->GetStateLook(state).image : nullptr;
        return image ? Narrow(image->GetName()) : "<none>";
    }
    static std::string NormalImage(UIGeneralButton* b) { return Image(b); }
    std::string BackgroundImage() {
        const Bitmap* image = menu->GetBackground()->GetBitmap();
        return image ? Narrow(image->GetName()) : "<none>";
    }
    // A player's press and click, from the element the pointer is on.
    static bool Press(UIElement* sender) {
        // The event is sent through the manager, so it takes the way of real input and the result
        // tells whether it was handled. List rows and department buttons act on the press; the
        // slots and the send button act on the click below.
        UIEvent event(0, sender);
        return UIManager::GetInstance()->BroadcastEvent(&event);
    }
    static bool Click(UIElement* sender) {
        UIButtonEvent event(2, sender, 0);
        return UIManager::GetInstance()->BroadcastEvent(&event);
    }
    // The select button of the list row that shows the item.
    UIElement* RowButton(int item) {
        // The search goes by item index and not by row position, and it passes over hidden rows.
        // An item that no visible row shows gives null.
        for (UIListElement* row : menu->GetSquadList()->GetRows())
            if (!row->IsHidden() && row->GetItemIndex() == item)
                return static_cast<UISw3SquadListElement*>(row)->GetButton();
        return nullptr;
    }
    // Joins the whole budget and what is left of it, in the form "10000 / 6800" with each amount
    // as FormatMoney writes it.
    std::string Budgets() {
        return Narrow(menu->GetCurrentBudgetText()->GetText()) + " / " +
               Narrow(menu->GetRemainingBudgetText()->GetText());
    }

    CSw3TransevacMenu* menu = nullptr;
};

TEST_F(TransevacMenuTest, TheShippedLayoutGivesEveryElementAndShowingResetsTheMenu) {
    Build();
    ASSERT_NE(menu->GetSquadList(), nullptr) << ::testing::PrintToString(ConsoleLines());
    ASSERT_NE(menu->GetSendButton(), nullptr);
    ASSERT_NE(menu->GetRemainingBudgetText(), nullptr);
    ASSERT_NE(menu->GetCurrentBudgetText(), nullptr);
    ASSERT_NE(menu->GetBackground(), nullptr);
    for (int i = 0; i < CSw3TransevacMenu::kDepartmentCount; ++i)
        EXPECT_NE(menu->GetDepartmentButton(i), nullptr) << i;
    for (int i = 0; i < CSw3TransevacMenu::kMaxPersons; ++i) EXPECT_NE(menu->GetPersonSlot(i), nullptr) << i;
    for (int i = 0; i < CSw3TransevacMenu::kMaxVehicles; ++i)
        EXPECT_NE(menu->GetVehicleSlot(i), nullptr) << i;
    // These two images come from the layout. The menu puts them back whenever a slot becomes
    // empty, which later tests rely on.
    EXPECT_EQ(Narrow(menu->GetEmptyPersonImage()), "base:gui/TransEvacMenu/slot_crew.dds");
    EXPECT_EQ(Narrow(menu->GetEmptyVehicleImage()), "base:gui/TransEvacMenu/slot_vehicle.dds");
    EXPECT_TRUE(menu->IsHidden()) << "hidden after start-up";
    EXPECT_TRUE(menu->GetSendButton()->IsHidden());

    AddVehicle(u"Truck", 0, 1000);
    Write("gui/loading/bg_m07.dds", uitest::MakeDds(4, 4));
    ShowFor();
    // One vehicle is bought so that the reset below has a filled slot, a count and a spent amount
    // to clear.
    ASSERT_TRUE(menu->AddVehicle(GetUnitCatalogue()->FindVehicle(BLWString(u"Truck"))));
    EXPECT_EQ(BackgroundImage(), "base:gui/loading/bg_m07.dds");
    // A second show empties the slots, the counts and budgets and forgets the mission.
    menu->Hide();
    // Show alone, without Setup, leaves a menu that belongs to no mission: index -1, budget 0 and
    // the black picture. Callers therefore need Setup after it.
    menu->Show();
    EXPECT_FALSE(menu->IsHidden());
    EXPECT_FALSE(menu->GetSendButton()->IsHidden());
    EXPECT_EQ(menu->GetVehicleCount(), 0);
    EXPECT_EQ(menu->GetMissionIndex(), -1);
    EXPECT_EQ(menu->GetBudget(), 0);
    EXPECT_EQ(Budgets(), Narrow(FormatMoney(0)) + " / " + Narrow(FormatMoney(0)));
    EXPECT_EQ(NormalImage(menu->GetVehicleSlot(0)), "base:gui/TransEvacMenu/slot_vehicle.dds");
    EXPECT_EQ(BackgroundImage(), "base:gui/black4x4.dds");
}

TEST_F(TransevacMenuTest, TheTransaidFileKeepsTheFirstMissionOfAnIdWithVehiclesBeforePersons) {
    // The person stands before the vehicles on purpose, one vehicle has no count and the last
    // person has no id. The root's name is free.
    WriteTransaid("<anyroot>"
                  "<mission id=\"3\"><person id=\"Medic\" count=\"2\"/><vehicle id=\"Truck\" count=\"1\"/>"
                  "<vehicle id=\"Van\"/><person count=\"-1\"/></mission>"
                  "<mission id=\"3\"><vehicle id=\"Other\" count=\"5\"/></mission>"
                  "<mission><vehicle id=\"NoId\" count=\"1\"/></mission>"
                  "</anyroot>");
    Build();
    const auto* three = menu->GetTransaid(3);
    ASSERT_NE(three, nullptr);
    struct Row {
        bool vehicle;
        const char* name;
        int count;
    } expected[] = {{true, "Truck", 1}, {true, "Van", 0}, {false, "Medic", 2}, {false, "", -1}};
    // Four rows prove two things at once: the second mission with id 3 was not merged in, and the
    // incomplete items were kept. Vehicles come first, then persons, each in file order; a missing
    // count reads as 0 and a missing id as an empty name.
    ASSERT_EQ(three->size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ((*three)[i].isVehicle, expected[i].vehicle) << i;
        EXPECT_EQ(Narrow((*three)[i].name), expected[i].name) << i;
        EXPECT_EQ((*three)[i].count, expected[i].count) << i;
    }
    ASSERT_NE(menu->GetTransaid(0), nullptr) << "a mission without id is mission 0";
    EXPECT_EQ(Narrow((*menu->GetTransaid(0))[0].name), "NoId");

    // A file without a root, or none at all, leaves the map empty and says so.
    WriteTransaid("");
    // Loading again throws the earlier map away even when it fails, so mission 3 is gone
    // afterwards and not left over from the first file.
    EXPECT_FALSE(menu->LoadTransaid());
    EXPECT_EQ(menu->GetTransaid(3), nullptr);
    EXPECT_FALSE(menu->LoadTransaid(BLWString(u"mod:Specs/none.xml")));
}

TEST_F(TransevacMenuTest, PreSelectionStopsAtTheSlotsAndTheBudget) {
    AddVehicle(u"Truck", 0, 1000);
    AddVehicle(u"Crane", 3, 20000); // dearer than the whole budget
    AddPerson(u"Medic", 2, 100);
    // Huge counts are bounded by the slots, not run through.
    WriteTransaid(
        "<t><mission id=\"7\"><vehicle id=\"Crane\" count=\"3\"/><vehicle id=\"Truck\" count=\"2\"/>"
        "<vehicle id=\"Unknown\" count=\"4\"/><person id=\"Medic\" count=\"2147483647\"/>"
        "<vehicle id=\"Truck\" count=\"0\"/></mission></t>");
    // The crane at 20000 is skipped without ending the pass, so the trucks after it are still
    // taken. The unknown id and the count of 0 add nothing.
    Build();
    ShowFor();
    EXPECT_EQ(menu->GetVehicleCount(), 2) << "the crane is too dear; the trucks fit";
    EXPECT_EQ(menu->GetPersonCount(), CSw3TransevacMenu::kMaxPersons);
    EXPECT_EQ(menu->GetBudget(), 10000);
    // 10000 - 2000 for the trucks - 1200 for the medics = 6800. The medics stop at twelve because
    // the slots are full, although the money would pay for 68 more.
    EXPECT_EQ(menu->GetRemainingBudget(), 10000 - 2 * 1000 - 12 * 100);
    EXPECT_EQ(Budgets(), Narrow(FormatMoney(10000)) + " / " + Narrow(FormatMoney(6800)));
    EXPECT_EQ(NormalImage(menu->GetVehicleSlot(1)), "mod:Units/Truck/icon_on.dds");
    EXPECT_EQ(Image(menu->GetVehicleSlot(1), UISelectable::kHighlighted), "mod:Units/Truck/icon_ov.dds");
    EXPECT_EQ(Image(menu->GetVehicleSlot(1), UISelectable::kPressed), "mod:Units/Truck/icon_cl.dds");
    EXPECT_EQ(Narrow(menu->GetVehicleSlot(1)->GetTooltip()), "ID_TIP_Truck");
    EXPECT_EQ(NormalImage(menu->GetVehicleSlot(2)), "base:gui/TransEvacMenu/slot_vehicle.dds");
    // Records exist for taken slots only: index 2 lies just behind the two trucks and gives null,
    // and so does an index past the last slot.
    EXPECT_EQ(menu->GetVehicleRecord(2), nullptr);
    EXPECT_EQ(menu->GetVehicleRecord(1)->mPrice, 1000);
    EXPECT_EQ(menu->GetPersonRecord(CSw3TransevacMenu::kMaxPersons), nullptr);
    EXPECT_EQ(menu->ClearSelection(), 0);
    EXPECT_EQ(menu->GetVehicleRecord(0), nullptr);
}

TEST_F(TransevacMenuTest, TenThousandItemsFillTheSlotsAndNoMore) {
    AddVehicle(u"Truck", 0, 1000);
    std::string xml = "<t><mission id=\"7\">";
    // The same item 10000 times, instead of one item with a huge count. The file's list keeps them
    // all; only the set-up stops at the slots.
    for (int i = 0; i < 10000; ++i) xml += "<vehicle id=\"Truck\" count=\"1\"/>";
    WriteTransaid(xml + "</mission></t>");
    Build();
    ASSERT_NE(menu->GetTransaid(kMission), nullptr);
    EXPECT_EQ(menu->GetTransaid(kMission)->size(), 10000u);
    ShowFor();
    EXPECT_EQ(menu->GetVehicleCount(), CSw3TransevacMenu::kMaxVehicles);
    // The budget would pay for ten trucks, so 2000 left over shows that the eight slots were the
    // limit and not the money.
    EXPECT_EQ(menu->GetRemainingBudget(), 10000 - 8 * 1000);
}

TEST_F(TransevacMenuTest, DepartmentsWithSquadsAreEnabledAndTheFirstInOrderIsChosen) {
    // Three orders meet here. Units carry department numbers, 0 for Fire Dept, 1 for Police, 2 for
    // Ambulance and 3 for THW. The buttons stand as Fire Dept, THW, Police, Ambulance. The choice
    // goes Fire Dept, Police, Ambulance, THW. So {3, 2, 1} enables buttons 1, 2 and 3 and chooses
    // Police.
    struct Case {
        const char* what;
        std::vector<int> departments; // of the units the catalogue holds
        const char* chosen;
        bool enabled[4]; // Fire Dept, THW, Police, Ambulance
    } cases[] = {
        {"fire first", {3, 0, 2}, "Fire Dept", {true, true, false, true}},
        {"police before ambulance and THW", {3, 2, 1}, "Police", {false, true, true, true}},
        {"ambulance before THW", {3, 2}, "Ambulance", {false, true, false, true}},
        {"THW last", {3}, "THW", {false, true, false, false}},
        {"none", {}, "Dummy", {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty catalogue but keeps the menu, so the set-up also has to
        // drop what the case before it enabled and chose.
        GetUnitCatalogue()->mVehicles.clear();
        int n = 0;
        for (int d : c.departments)
            AddVehicle((u"Unit" + std::u16string(1, char16_t(u'A' + n++))).c_str(), d, 10);
        ShowFor();
        EXPECT_EQ(Narrow(menu->GetDepartment()), c.chosen);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(!menu->GetDepartmentButton(i)->IsDisabled(), c.enabled[i]) << i;
            static const char* const kButtons[] = {"Fire Dept", "THW", "Police", "Ambulance"};
            // Just the chosen department's button is down. With "Dummy" no name matches, so none
            // of the four may be.
            EXPECT_EQ(menu->GetDepartmentButton(i)->IsToggled(), Narrow(menu->GetDepartment()) == kButtons[i])
                << i;
        }
        if (c.departments.empty()) EXPECT_EQ(menu->GetSquadList()->GetItemCount(), 0);
    }
}

TEST_F(TransevacMenuTest, ABarredUnitStaysDisabledAfterEveryChange) {
    AddVehicle(u"Truck", 0, 1000);
    AddVehicle(u"Ladder", 0, 1000);
    AddVehicle(u"Car", 1, 500);
    // A count of -1 is no pre-selection: it bars the unit for this mission, while the unit stays
    // visible in the list.
    WriteTransaid("<t><mission id=\"7\"><vehicle id=\"Ladder\" count=\"-1\"/></mission></t>");
    Build();
    ShowFor();
    // The name can be used for the search because AddVehicle sets it to the id. The result is also
    // false when the list does not hold the ladder at all, so a true answer proves both that it is
    // shown and that it is disabled.
    auto barred = [&] {
        UISw3SquadList* list = menu->GetSquadList();
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (Narrow(list->GetItem(i)->GetEntryName()) == "Ladder") return list->GetItem(i)->disabled;
        return false;
    };
    EXPECT_TRUE(barred()) << "after set-up";
    ASSERT_TRUE(Press(RowButton(0))) << "the player takes the truck";
    EXPECT_EQ(menu->GetVehicleCount(), 1);
    EXPECT_TRUE(barred()) << "after an addition";
    ASSERT_TRUE(Click(menu->GetVehicleSlot(0)));
    EXPECT_EQ(menu->GetVehicleCount(), 0);
    EXPECT_TRUE(barred()) << "after a removal";
    // Button 2 is Police, which the car with department number 1 enables. Going there and back
    // makes the list change twice, and the bar has to hold on the list shown at the end.
    ASSERT_TRUE(Press(menu->GetDepartmentButton(2)));
    EXPECT_EQ(Narrow(menu->GetDepartment()), "Police");
    ASSERT_TRUE(Press(menu->GetDepartmentButton(0)));
    EXPECT_EQ(Narrow(menu->GetDepartment()), "Fire Dept");
    EXPECT_TRUE(barred()) << "after a department change";
    // The barred unit's row does not take it.
    auto* ladder = dynamic_cast<UIGeneralButton*>(RowButton(1));
    // The item's flag alone would not stop a press, so the button in the row is checked as well.
    ASSERT_NE(ladder, nullptr);
    EXPECT_TRUE(ladder->IsDisabled());
}

// The catalogue's entries share their name text ("ID_DEFAULT"): a bar takes the barred
// unit's own rows, not the first row of that name.
TEST_F(TransevacMenuTest, ABarTakesTheBarredUnitWhenEntriesShareTheirName) {
    EVehicleUnit* truck = AddVehicle(u"Truck", 0, 1000);
    EVehicleUnit* ladder = AddVehicle(u"Ladder", 0, 1000);
    EPersonnelUnit* medic = AddPerson(u"Medic", 0, 10);
    EPersonnelUnit* diver = AddPerson(u"Diver", 0, 10);
    // From here on the names no longer tell the units apart, so a bar that searched by name would
    // hit the truck or the medic.
    for (EVehicleUnit* u : {truck, ladder}) u->mEntries[0]->mTexts.mTexts[UnitTextSet::kName] = u"ID_DEFAULT";
    for (EPersonnelUnit* u : {medic, diver})
        u->mEntries[0]->mTexts.mTexts[UnitTextSet::kName] = u"ID_DEFAULT";
    WriteTransaid("<t><mission id=\"7\"><vehicle id=\"Ladder\" count=\"-1\"/>"
                  "<person id=\"Diver\" count=\"-1\"/></mission></t>");
    Build();
    ShowFor();
    UISw3SquadList* list = menu->GetSquadList();
    // Vehicles and persons of one department share a single list, and both kinds of bar have to
    // find their row in it.
    ASSERT_EQ(list->GetItemCount(), 4);
    for (int i = 0; i < list->GetItemCount(); ++i) {
        const SquadListItem* item = list->GetItem(i);
        // Compared by unit pointer, the one thing that still differs. The check runs over the
        // whole list, so a row disabled by mistake fails too.
        const bool barred = item->vehicle == ladder || item->personnel == diver;
        EXPECT_EQ(item->disabled, barred) << i;
    }
    ASSERT_TRUE(Press(RowButton(0))) << "the player takes the truck";
    EXPECT_EQ(menu->GetVehicleUnitId(0), BLWString(u"Truck"));
}

TEST_F(TransevacMenuTest, FullSlotsRefuseSilentlyAndADearSquadMakesTheBudgetBlink) {
    EVehicleUnit* truck = AddVehicle(u"Truck", 0, 100);
    EVehicleUnit* crane = AddVehicle(u"Crane", 0, 9999);
    EPersonnelUnit* medic = AddPerson(u"Medic", 0, 10);
    // The prices are low so that the slots fill up first: 8 * 100 + 12 * 10 = 920 leaves 9080,
    // enough for a ninth truck. The refusals can then only come from the full slots.
    Build();
    ShowFor();
    for (int i = 0; i < CSw3TransevacMenu::kMaxVehicles; ++i) EXPECT_TRUE(menu->AddVehicle(truck)) << i;
    EXPECT_FALSE(menu->AddVehicle(truck)) << "a ninth vehicle";
    for (int i = 0; i < CSw3TransevacMenu::kMaxPersons; ++i) EXPECT_TRUE(menu->AddPerson(medic)) << i;
    EXPECT_FALSE(menu->AddPerson(medic)) << "a 13th person";
    EXPECT_FALSE(menu->GetRemainingBudgetText()->IsBlinking()) << "full slots refuse without a sign";
    EXPECT_EQ(menu->GetRemainingBudget(), 10000 - 800 - 120);

    // Giving one truck back frees a slot and raises the rest to 9180. The crane at 9999 now fails
    // on the money alone, which is the case that blinks.
    ASSERT_TRUE(Click(menu->GetVehicleSlot(0)));
    EXPECT_FALSE(menu->AddVehicle(crane));
    EXPECT_TRUE(menu->GetRemainingBudgetText()->IsBlinking());
    // No frame has passed since the refusal, so the whole blinking time is still left.
    EXPECT_FLOAT_EQ(menu->GetRemainingBudgetText()->GetTimeLeft(), CSw3TransevacMenu::kBlinkSeconds);
    EXPECT_EQ(menu->GetVehicleCount(), 7);
    // A squad that fits stops the blinking.
    EXPECT_TRUE(menu->AddVehicle(truck));
    EXPECT_FALSE(menu->GetRemainingBudgetText()->IsBlinking());
}

TEST_F(TransevacMenuTest, GivingBackTheFirstOfThreeMovesTheOthersDown) {
    AddVehicle(u"Truck", 0, 1000);
    AddVehicle(u"Ladder", 0, 2000);
    AddVehicle(u"Pump", 0, 3000);
    Build();
    ShowFor();
    // Buying leaves the items in the list, so the indexes 0, 1 and 2 keep their meaning from one
    // press to the next. The three cost 6000 together.
    for (int item = 0; item < 3; ++item) ASSERT_TRUE(Press(RowButton(item))) << item;
    ASSERT_EQ(menu->GetVehicleCount(), 3);
    EXPECT_EQ(menu->GetRemainingBudget(), 4000);
    ASSERT_TRUE(Click(menu->GetVehicleSlot(0)));
    ASSERT_EQ(menu->GetVehicleCount(), 2);
    EXPECT_EQ(menu->GetRemainingBudget(), 5000) << "the truck's price back";
    // Ids and images are checked separately, since the stored choice and the look of the slots
    // both have to move down. The last slot, now free, must lose its image and its tooltip.
    EXPECT_EQ(Narrow(menu->GetVehicleUnitId(0)), "Ladder");
    EXPECT_EQ(Narrow(menu->GetVehicleUnitId(1)), "Pump");
    EXPECT_EQ(NormalImage(menu->GetVehicleSlot(0)), "mod:Units/Ladder/icon_on.dds");
    EXPECT_EQ(NormalImage(menu->GetVehicleSlot(1)), "mod:Units/Pump/icon_on.dds");
    EXPECT_EQ(NormalImage(menu->GetVehicleSlot(2)), "base:gui/TransEvacMenu/slot_vehicle.dds");
    EXPECT_EQ(Narrow(menu->GetVehicleSlot(2)->GetTooltip()), "");
    // A click on an empty slot changes nothing.
    Click(menu->GetVehicleSlot(2));
    EXPECT_EQ(menu->GetVehicleCount(), 2);
    EXPECT_EQ(menu->GetRemainingBudget(), 5000);
}

TEST_F(TransevacMenuTest, SendingStartsTheMissionOrHandsTheUnitsToTheTransporter) {
    EVehicleUnit* truck = AddVehicle(u"Truck", 0, 1000);
    Build();
    ShowFor();
    ASSERT_TRUE(menu->AddVehicle(truck));
    ASSERT_TRUE(Click(menu->GetSendButton()));
    EXPECT_TRUE(menu->IsHidden());
    // For an ordinary transevac mission sending only notes the mission as pending. The choice
    // stays in the menu until a transporter is made and takes it.
    EXPECT_EQ(game->GetPendingCampaignMission(), kMission);
    EXPECT_TRUE(game->GetPendingCampaignFlag());
    EXPECT_EQ(menu->GetVehicleCount(), 1) << "the transporter of the mission reads them later";

    // A special mission runs the menu inside itself: the first transporter gets the units.
    game->SetPendingCampaignMission(0, false);
    ECampaignMission special;
    special.index = kMission + 1;
    special.transEvac = special.specialMission = true;
    GetCampaignProgress()->AddMission(special);
    // AddVehicle entered the truck for kMission only. The special mission gets the same entry,
    // which still belongs to the unit.
    truck->mCampaignEntries[special.index] = truck->mEntries[0].get();
    EPrototypeVehicle kind{BLWString(u""), BLWString(u"transporter"), BLWString(u"mod:t.q4p"),
                           EPrototype::New{}};
    // A vehicle of another type stands in the scene before the transporter, so the search for the
    // first transporter has to pass over it.
    auto* car = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(&kind, false), false));
    car->SetVehicleType(24);
    // The truck's prototype, so that the transporter can make it.
    EPrototype* truckPrototype =
        GetPrototypeManager()->CreatePrototype(3, BLWString(u"mod:"), truck->mEntries[0]->mPrototype);
    ASSERT_NE(truckPrototype, nullptr);
    auto* transporter = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(&kind, false), false));
    // Setting this type makes the vehicle a transporter, and that is when it takes the waiting
    // choice from the menu. The truck's prototype had to exist before this line, because the hold
    // makes its vehicle from it.
    transporter->SetVehicleType(400);
    auto* hold = dynamic_cast<EVehicleKindTransEvac*>(transporter->GetKind());
    ASSERT_NE(hold, nullptr);
    // The transporter made in the game took the choice of the mission sent above, once.
    EXPECT_EQ(hold->GetVehicleCount(), 1);
    EXPECT_EQ(menu->GetVehicleCount(), 0);
    // The hold is emptied so that the count of 1 further down can only come from the second
    // sending.
    hold->RemoveVehicle(hold->GetVehicle(0));
    // Paused as it would be under a menu inside a mission; sending has to let the game run again.
    game->Pause();
    ShowFor(kMission + 1);
    ASSERT_TRUE(menu->AddVehicle(truck));
    ASSERT_TRUE(Click(menu->GetSendButton()));
    ASSERT_EQ(hold->GetVehicleCount(), 1) << "the first transporter gets the units";
    // The hold has a real vehicle made from the truck's prototype, hidden while it is carried.
    EXPECT_EQ(hold->GetVehicle(0)->mPrototype, truckPrototype);
    EXPECT_TRUE(hold->GetVehicle(0)->mHidden);
    EXPECT_EQ(menu->GetVehicleCount(), 0);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(game->GetPendingCampaignMission(), 0) << "no mission is started";
    EXPECT_TRUE(menu->IsHidden());
    // The made vehicles go before their prototype.
    GetScene()->Clear();
    GetPrototypeManager()->RemovePrototype(truckPrototype, false);
}

TEST_F(TransevacMenuTest, VoiceNamesAddAndRemoveOnlyWhileOpen) {
    AddVehicle(u"Truck", 0, 1000);
    AddPerson(u"Medic", 0, 10);
    Build();
    // The truck is in the catalogue and affordable, so only the hidden menu can be the reason for
    // the refusal.
    EXPECT_FALSE(menu->AddVehicleByName(BLWString(u"Truck"))) << "hidden";
    ShowFor();
    // Names match without regard to case, and a unit is found by its id as well as by its
    // prototype's path.
    EXPECT_TRUE(menu->ContainsUnit(BLWString(u"truck")));
    EXPECT_TRUE(menu->ContainsUnit(BLWString(u"mod:TRUCK.q4p")));
    EXPECT_FALSE(menu->ContainsUnit(BLWString(u"Boat")));
    EXPECT_TRUE(menu->AddVehicleByName(BLWString(u"truck")));
    EXPECT_FALSE(menu->AddPersonByName(BLWString(u"Truck"))) << "not a person";
    EXPECT_TRUE(menu->AddPersonByName(BLWString(u"MEDIC")));
    // The medic is among the chosen persons at this point, but the vehicle call looks at vehicles
    // only.
    EXPECT_FALSE(menu->RemoveVehicleByName(BLWString(u"Medic")));
    EXPECT_TRUE(menu->RemoveVehicleByName(BLWString(u"Truck")));
    EXPECT_TRUE(menu->RemovePersonByName(BLWString(u"medic")));
    EXPECT_EQ(menu->GetVehicleCount() + menu->GetPersonCount(), 0);
    // Both prices, 1000 and 10, have been paid back in full.
    EXPECT_EQ(menu->GetRemainingBudget(), 10000);
}

} // namespace

namespace {

TEST_F(TransevacMenuTest, TheConsoleOffersATransevacMissionThroughTheMenu) {
    AddVehicle(u"Truck", 0, 1000);
    Build();
    // The command opens the menu and sets it up, but starts nothing: the mission becomes pending
    // when the player sends.
    ASSERT_TRUE(GetCommandManager()->Execute("mission 7"));
    EXPECT_FALSE(menu->IsHidden());
    EXPECT_EQ(menu->GetMissionIndex(), kMission);
    EXPECT_EQ(menu->GetBudget(), 10000);
    EXPECT_EQ(menu->GetSquadList()->GetItemCount(), 1);
    EXPECT_EQ(game->GetPendingCampaignMission(), 0) << "the mission waits for the order";
    ASSERT_TRUE(Click(menu->GetSendButton()));
    EXPECT_EQ(game->GetPendingCampaignMission(), kMission);
    // The flag comes from whoever opened the menu. After ShowFor, which uses Setup's default,
    // sending leaves it true; the console passes its own value.
    EXPECT_FALSE(game->GetPendingCampaignFlag()) << "the console's start flag, 0";
    // A number the campaign does not know, no number, text behind the number and a negative one
    // all have to make the command fail.
    for (const char* line : {"mission 99", "mission", "mission 7x", "mission -1"}) {
        GetConsole()->Clear();
        EXPECT_FALSE(GetCommandManager()->Execute(line)) << line;
    }
}

} // namespace

namespace {

// Which missions wait for the menu before they start: only a transevac mission that is no
// special mission; the others start as they are (the campaign menu's start goes on).
TEST_F(TransevacMenuTest, OnlyAPlainTransevacMissionWaitsForTheMenuBeforeItsStart) {
    AddVehicle(u"Truck", 0, 1000);
    Write("gui/loading/bg_m21.dds", uitest::MakeDds(4, 4));
    Build();
    struct Case {
        const char* what;
        bool transEvac, special, waits;
    };
    // All four combinations of the two flags; just one of them waits.
    const Case cases[] = {{"transevac", true, false, true},
                          {"plain", false, false, false},
                          {"special transevac", true, true, false},
                          {"special", false, true, false}};
    // Raised before use, so the cases get the missions 21 to 24. Only 21 has a loading picture,
    // and only that case shows one.
    int32_t index = 20;
    for (const Case& c : cases) {
        ECampaignMission m;
        m.index = ++index;
        m.transEvac = c.transEvac;
        m.specialMission = c.special;
        m.transEvacBudget = 4000;
        GetCampaignProgress()->AddMission(m);
        // Hidden before each case, so that a visible menu can only come from this call and not
        // from the case before.
        menu->Hide();
        EXPECT_EQ(CSw3TransevacMenu::OfferBeforeStart(index), c.waits) << c.what;
        EXPECT_EQ(!menu->IsHidden(), c.waits) << c.what;
        if (c.waits) {
            EXPECT_FALSE(menu->GetStartFlag()) << "the campaign menu's start, not a first one";
            EXPECT_EQ(menu->GetMissionIndex(), index);
            EXPECT_EQ(menu->GetBudget(), 4000);
            // The index can be added without padding because it has two digits. One-digit missions
            // have a leading zero, as in bg_m07.dds.
            EXPECT_EQ(BackgroundImage(), "base:gui/loading/bg_m" + std::to_string(index) + ".dds");
        }
    }
    menu->Hide();
    EXPECT_FALSE(CSw3TransevacMenu::OfferBeforeStart(99)) << "unknown to the campaign";
    EXPECT_TRUE(menu->IsHidden());
}

// A special transevac mission's menu comes up over the running mission once the loading
// page is left: no picture, the game paused until Send hands the units over; once only,
// and only over the mission it was offered for.
TEST_F(TransevacMenuTest, ASpecialMissionsMenuOpensOverItOnceWithTheGamePaused) {
    AddVehicle(u"Truck", 0, 1000);
    Build();
    ECampaignMission special;
    special.index = kMission + 1;
    special.transEvac = special.specialMission = true;
    special.transEvacBudget = 3000;
    GetCampaignProgress()->AddMission(special);
    EVehicleUnit& truck = *GetUnitCatalogue()->mVehicles[0];
    truck.mCampaignEntries[special.index] = truck.mEntries[0].get();
    // The truck is offered in the special mission only after it is entered in both places, the
    // unit's campaign map and the entry's mission list. The item count further down depends on it.
    truck.mEntries[0]->mMissions.push_back(special.index);
    EMission running;
    running.SetMissionIndex(kMission);
    // The running mission is a local object, so the pointer is taken back at the end of the test.
    SetRunningMission(&running);

    // The offer and the opening are two steps: the first only remembers the mission, the second
    // compares it with the running one. Here mission 8 is offered while 7 runs, so nothing opens,
    // yet the offer is gone and reads -1.
    CSw3TransevacMenu::OfferInMission(special.index);
    CSw3TransevacMenu::OpenOfferedInMission();
    EXPECT_TRUE(menu->IsHidden()) << "another mission runs";
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(CSw3TransevacMenu::GetOfferedInMission(), -1) << "the offer is used up";

    // Now the right mission runs but the offer was used up above, so opening must do nothing. This
    // shows that a missed offer does not come back later.
    running.SetMissionIndex(special.index);
    CSw3TransevacMenu::OpenOfferedInMission();
    EXPECT_TRUE(menu->IsHidden()) << "nothing was offered";

    // Offer and running mission agree for the first time, and the menu opens.
    CSw3TransevacMenu::OfferInMission(special.index);
    CSw3TransevacMenu::OpenOfferedInMission();
    EXPECT_FALSE(menu->IsHidden());
    EXPECT_TRUE(menu->GetBackground()->IsHidden()) << "the mission stands behind the menu";
    EXPECT_EQ(menu->GetBudget(), 3000);
    EXPECT_EQ(menu->GetSquadList()->GetItemCount(), 1);
    EXPECT_TRUE(game->IsPaused());
    // Sending has to close the menu and end the pause even though this scene has no transporter to
    // take the truck.
    ASSERT_TRUE(Click(menu->GetSendButton()));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(menu->IsHidden());
    EXPECT_EQ(game->GetPendingCampaignMission(), 0) << "the running mission goes on";
    SetRunningMission(nullptr);
}

} // namespace
