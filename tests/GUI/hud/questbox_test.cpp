// The quest rows of the shipped side window in a static-campaign free play: the first ten
// tasks with their texts, marks and blinking, the buy buttons against the money, and what
// a player's press on a buy button does.

#include "GUI/Sw3Buttons.h"
#include "GUI/hud/CSw3QuestBox.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EUnitCatalogue.h"
#include "hudtestutil.h"
#include "ordertestutil.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks a quest box bound to the rows of the shipped side window against the quest tasks kept in
// the freeplay. The fixture puts recorders in place of the freeplay display and the mission
// display, so a purchase can be read back as the samples played and the vehicles unlocked. A test
// sets the money and the tasks first, calls Refresh() to carry them into the rows, and then reads
// the widgets or sends a press through the UI manager. The files and the window have to exist
// before the box is initialised, and the global pointers set on the way are taken back in
// TearDown.
struct QuestSamples : EFreeplayDisplay {
    void PlayLocalSample(const char16_t* file) override {
        played.push_back(BLWString(file).ToNarrow().GetText());
    }
    std::vector<std::string> played;
};

struct QuestLocks : EMissionDisplay {
    void SelectVehicle(const char* unit, int flag) override {
        calls.push_back(std::string(unit) + " " + std::to_string(flag));
    }
    std::vector<std::string> calls;
};

// The last argument is a price for types 1 and 2 but the number of events for type 3, so Task(3,
// text, 3) asks for three fires while Task(1, text, 4000) costs 4000.
EFPQuestTask Task(int type, const char16_t* text, int price = 0) {
    EFPQuestTask t;
    t.mType = type;
    t.mTextId = BLWString(text);
    if (type == 1) {
        t.mVehicleId = BLWString(u"Crane");
        t.mVehiclePrice = price;
    } else if (type == 2) {
        t.mUpgradeId = BLWString(u"Medic");
        t.mUpgradeLevel = 2;
        t.mUpgradePrice = price;
    } else {
        t.mEventId = BLWString(u"EFPFire");
        t.mEventNumber = price;
    }
    return t;
}

class QuestBoxTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        const std::string layout = ordertest::Shipped("gui/BaseWindow/BaseWindow.xml");
        ASSERT_FALSE(layout.empty());
        Write("gui/BaseWindow/BaseWindow.xml", layout);
        Write("gui/ui_standard/styles.xml", ordertest::Shipped("gui/ui_standard/styles.xml"));
        // A font is written as a definition and a texture under one stem, so both are generated
        // for each name.
        for (const char* font : {"Fonts/default", "Fonts/small_13"}) {
            Write(std::string(font) + ".def", ordertest::Font());
            Write(std::string(font) + ".dds", uitest::MakeDds(128, 256));
        }
        for (size_t at = layout.find("\"base:"); at != std::string::npos;
             at = layout.find("\"base:", at + 1)) {
            // The six characters skipped are the quote and "base:", and the closing quote ends the
            // name: "base:gui/a.dds" in quotes yields gui/a.dds.
            const std::string name = layout.substr(at + 6, layout.find('"', at + 1) - at - 6);
            // The length is tested first because size() - 4 would wrap around for a shorter name
            // and compare() would throw.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0)
                Write(name, uitest::MakeDds(4, 4));
        }
        GetStringTable()->Add(u"ID_Q_BUY", u"Buy a crane for %d");
        GetStringTable()->Add(u"ID_Q_FIRES", u"Put out %d fires");
        GetStringTable()->Add(u"ID_Q_ODD", u"%s and %d");
        StartGame(0, true, 2);
        // Mode 2 is the one in which the rows show; the second test ends by switching to mode 1
        // and finds them hidden.
        freeplay->mMode = 2;
        // Both displays are members of the fixture registered by address, so TearDown has to
        // unregister them before the fixture is destroyed.
        SetFreeplayDisplay(&samples);
        SetMissionDisplay(&locks);
        BuildSlideWindow();
        box = new CSw3QuestBox();
        SW3Interface::QuestBox = box;
        ASSERT_TRUE(box->Init());
    }
    void TearDown() override {
        delete box;
        SW3Interface::QuestBox = nullptr;
        SetFreeplayDisplay(nullptr);
        SetMissionDisplay(nullptr);
        // The catalogue is reached through a global getter, so a unit added by one test would
        // still be there for the next.
        GetUnitCatalogue()->mPersonnel.clear();
        HudTest::TearDown();
    }
    std::vector<EFPQuestTask>& Tasks() { return freeplay->mMissionSection.mQuestTasks; }
    std::string Text(int row) { return box->GetText(row)->GetText().ToNarrow().GetText(); }
    // A player's press on the row's buy button, as the interface hands it round.
    bool PressBuy(int row) {
        // Event type 0 is the press. The broadcast's result is passed on so that a test can assert
        // that the press was taken.
        UIEvent press(0, box->GetBuy(row));
        return UIManager::GetInstance()->BroadcastEvent(&press);
    }

    QuestSamples samples;
    QuestLocks locks;
    CSw3QuestBox* box = nullptr;
};

TEST_F(QuestBoxTest, TheRowsAreBoundAndTheirMarksCannotBeClicked) {
    ASSERT_NE(box->GetBox(), nullptr);
    for (int i = 0; i < CSw3QuestBox::kRows; ++i) {
        ASSERT_NE(box->GetText(i), nullptr) << i;
        ASSERT_NE(box->GetCheck(i), nullptr) << i;
        ASSERT_NE(box->GetBuy(i), nullptr) << i;
        EXPECT_TRUE(box->GetCheck(i)->IsDisabled()) << i;
    }
}

TEST_F(QuestBoxTest, TheFirstTenTasksShowWithTheirTextsMarksBlinkingAndBuyButtons) {
    // The 5000 lie between the two vehicle prices: 4000 leaves the first button usable, 6000
    // disables the second one without hiding it.
    freeplay->SetMoney(5000);
    Tasks() = {Task(1, u"ID_Q_BUY", 4000), Task(1, u"ID_Q_BUY", 6000), Task(3, u"ID_Q_FIRES", 3),
               Task(2, u"ID_Q_ODD", 100)};
    Tasks()[2].mFulfilled = true;
    Tasks()[1].mSpecialMessageReached = true;
    // This brings the list to a hundred tasks, far more than there are rows. Task i of the loop
    // lands at index 4 + i, so the tenth row, index 9, must show the text for i = 5.
    for (int i = 0; i < 96; ++i) Tasks().push_back(Task(3, u"ID_Q_FIRES", i));
    box->Refresh();
    EXPECT_EQ(Text(0), "Buy a crane for 4000");
    EXPECT_EQ(Text(2), "Put out 3 fires");
    EXPECT_EQ(Text(3), "%s and 100") << "a text's own conversions do not read arguments";
    EXPECT_FALSE(box->GetCheck(0)->IsToggled());
    EXPECT_TRUE(box->GetCheck(2)->IsToggled());
    EXPECT_TRUE(dynamic_cast<UISw3BlinkText*>(box->GetText(1))->IsBlinking());
    EXPECT_FALSE(dynamic_cast<UISw3BlinkText*>(box->GetText(0))->IsBlinking());
    // Vehicle and upgrade tasks that are open have a buy button, usable while the money
    // reaches the price.
    EXPECT_FALSE(box->GetBuy(0)->IsHidden());
    EXPECT_FALSE(box->GetBuy(0)->IsDisabled());
    EXPECT_TRUE(box->GetBuy(1)->IsDisabled());
    EXPECT_EQ(box->GetBuy(1)->GetTooltip(), BLWString(u"ID_CAMP_QUESTBUY_TIPP"));
    EXPECT_TRUE(box->GetBuy(2)->IsHidden()) << "an event task is not bought";
    EXPECT_FALSE(box->GetBuy(3)->IsHidden());
    for (int i = 4; i < CSw3QuestBox::kRows; ++i) EXPECT_FALSE(box->GetText(i)->IsHidden()) << i;
    EXPECT_EQ(Text(9), "Put out 5 fires") << "the tenth row holds the tenth task";

    // Fewer tasks leave the rows below empty; outside the static campaign none shows.
    Tasks().resize(2);
    // Two tasks are left, so row 2 is the first one without a task and has to lose its text and
    // its mark.
    box->RefreshIfShown();
    EXPECT_TRUE(box->GetText(2)->IsHidden());
    EXPECT_TRUE(box->GetCheck(2)->IsHidden());
    freeplay->mMode = 1;
    box->Refresh();
    EXPECT_TRUE(box->GetText(0)->IsHidden());
    EXPECT_TRUE(box->GetBuy(0)->IsHidden());
}

// The money is followed through both purchases: 5000 - 4000 = 1000, then 1000 - 1000 = 0. A press
// has to do everything at once, that is pay, play the sample, pass on the result and mark the task
// fulfilled.
TEST_F(QuestBoxTest, BuyingAVehicleOrAnUpgradeSpendsPlaysAndFulfils) {
    // The upgrade task names the unit Medic, so the catalogue gets a unit with that id for the
    // upgrade to apply to.
    auto medic = std::make_unique<EPersonnelUnit>();
    medic->mId = BLWString(u"Medic");
    GetUnitCatalogue()->mPersonnel.push_back(std::move(medic));
    freeplay->SetMoney(5000);
    Tasks() = {Task(1, u"ID_Q_BUY", 4000), Task(2, u"ID_Q_ODD", 1000), Task(3, u"ID_Q_FIRES", 2)};
    box->Refresh();
    ASSERT_TRUE(PressBuy(0));
    EXPECT_TRUE(Tasks()[0].mFulfilled);
    EXPECT_EQ(freeplay->GetMoney(), 1000);
    EXPECT_EQ(samples.played, (std::vector<std::string>{"mod:Audio/FX/misc/points.wav"}));
    EXPECT_EQ(locks.calls, (std::vector<std::string>{"Crane 1"})) << "unlocked in the browsers";
    EXPECT_TRUE(box->GetBuy(0)->IsHidden()) << "a bought task has no button";
    EXPECT_TRUE(box->GetCheck(0)->IsToggled());

    // The price now equals the money exactly, which must still be enough.
    ASSERT_TRUE(PressBuy(1));
    EXPECT_TRUE(Tasks()[1].mFulfilled);
    EXPECT_EQ(freeplay->GetMoney(), 0);
    EXPECT_EQ(GetCampaignProgress()->GetUnitUpgradeLevel(BLWString(u"Medic")), 2) << "the upgrade applied";
    EXPECT_EQ(samples.played.size(), 2u);

    // Nothing more to buy: a dear task, an event task or a bought one change nothing.
    Tasks().push_back(Task(1, u"ID_Q_BUY", 10));
    EXPECT_FALSE(box->Buy(3)) << "no money left";
    EXPECT_FALSE(box->Buy(2));
    EXPECT_FALSE(box->Buy(0));
    EXPECT_FALSE(Tasks()[3].mFulfilled);
    EXPECT_EQ(samples.played.size(), 2u);
    // Campaign progress is also global; without this the Medic's level 2 would carry over into
    // later tests.
    GetCampaignProgress()->ClearUpgrades();
}

} // namespace
