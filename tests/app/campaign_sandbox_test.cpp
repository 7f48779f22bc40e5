// The test ground (mission 0) as a player starts it: the first edition's campaign menu
// lists it among its special missions from the start, its entry starts it on its own map,
// and there it shows its objectives in our words, gives the walkers "p1" and "p2" their
// behaviour, and its debug keys, held on the keyboard, blow up the cars set aside for it,
// thin the rain and fly the camera to its views.

#include "GUI/Sw3MissionList.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/EMissionSandbox.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/weatherlayers.h"
#include "platform/os/keys.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"

#include <initializer_list>
#include <string>
#include <strings.h>
#include <vector>

namespace {

class CampaignSandbox : public campaigntest::CampaignGame {
protected:
    CampaignSandbox() : CampaignGame("sandboxplay") {}
    void TearDown() override {
        os::ClearKeyStates();
        CampaignGame::TearDown();
    }
    void Hold(std::initializer_list<int> keys) {
        os::ClearKeyStates();
        for (int key : keys) os::SetKeyDown(key, true);
    }
    // Frames for that long; false when the game stopped.
    bool Frames(GameApp& app, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            if (!app.RunFrame()) return false;
        return true;
    }
    std::vector<EGenericObject*> Named(const char* name) {
        std::vector<EGenericObject*> found;
        for (auto* n = GetScene()->mGameObjects.First(); n; n = GetScene()->mGameObjects.Next(n))
            if (n->value && strcasecmp(n->value->GetNarrowName().GetText(), name) == 0)
                found.push_back(static_cast<EGenericObject*>(n->value));
        return found;
    }
};

TEST_F(CampaignSandbox, TheCampaignMenuListsAndStartsTheTestGroundOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromCampaignMenu(app, EMissionSandbox::kMissionIndex, "sandbox"));
    // The first edition's list of extra missions offers it after those before it (the list
    // goes up to the first mission not yet played).
    {
        ECampaignProgress* progress = GetCampaignProgress();
        const ECampaignMission* ground = progress->FindMission(EMissionSandbox::kMissionIndex);
        ASSERT_NE(ground, nullptr);
        for (int32_t order = progress->GetFirstSpecialMissionOrder(); order < ground->order; ++order)
            if (const ECampaignMission* m = progress->FindMissionByOrder(order))
                progress->SetMissionResult(m->index, 80.0f, 1);
        UISw3MissionList list;
        EXPECT_EQ(list.Fill(true, false, false), EMissionSandbox::kMissionIndex);
        const int last = list.GetItemCount() - 1;
        ASSERT_GE(last, 0);
        ASSERT_NE(list.GetItem(last).mission, nullptr);
        EXPECT_EQ(list.GetItem(last).mission->index, EMissionSandbox::kMissionIndex);
        EXPECT_EQ(std::u16string(list.GetItem(last).mission->name.GetText()), u"ID_00");
        // The main campaign's list does not hold it.
        EXPECT_NE(list.Fill(false, false, false), EMissionSandbox::kMissionIndex);
    }
    auto* sandbox = dynamic_cast<EMissionSandbox*>(GetRunningMission());
    ASSERT_NE(sandbox, nullptr) << "mission 0 runs the test ground's script";
    EXPECT_TRUE(sandbox->GetInfo().IsLoaded()) << "missionSandbox.xml is in the media";
    ASSERT_TRUE(Frames(app, 0.5f));
    // Its objectives in our words, the fifth's numbers set anew in every step.
    const EObjectiveList& objectives = sandbox->GetObjectives();
    const struct {
        const char* name;
        const char16_t* text;
    } kObjectives[] = {{"M03_OBJECTIVE_01", u"Free the trapped people (0/3)"},
                       {"M03_OBJECTIVE_02", u"Put out all the fires"},
                       {"M03_OBJECTIVE_03", u"Care for the injured (0/4)"},
                       {"M03_OBJECTIVE_04", u"Clear the wrecked car off the street"},
                       {"M03_OBJECTIVE_05", u"Switch off the gas and the power (2/3)"}};
    for (const auto& expected : kObjectives) {
        const EObjective* objective = objectives.Find(BLString(expected.name));
        ASSERT_NE(objective, nullptr) << expected.name;
        EXPECT_EQ(std::u16string(objective->mText.GetText()), expected.text) << expected.name;
    }
    EXPECT_EQ(sandbox->CheckResult(), 0);
    // The walkers and what the objectives speak of are on the map.
    auto* p1 = dynamic_cast<EPerson*>(GetScene()->FindPersonByName("p1"));
    auto* p2 = dynamic_cast<EPerson*>(GetScene()->FindPersonByName("p2"));
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p1->mPersonFlags, 1);
    EXPECT_EQ(p2->mPersonFlags, 5);
    for (const char* view : {"cam1", "cam2", "cam3", "cam4", "cam5"})
        EXPECT_NE(GetScene()->FindCameraLocation(view), nullptr) << view;
    for (const char* name : {"sandbox_rubble1", "sandbox_house", "sandbox_injured1", "sandbox_wreck",
                             "sandbox_switch1", "sandbox_equipment"})
        EXPECT_EQ(Named(name).size(), 1u) << name;

    Shot(app, "sandbox-01-start");
    // F3 held: every car set aside for it goes up.
    const std::vector<EGenericObject*> targets = Named("ToExplode");
    ASSERT_EQ(targets.size(), 3u);
    for (EGenericObject* car : targets) EXPECT_NE(car->mBurnState, EGenericObject::kBurnFull);
    Hold({os::VK_F3});
    ASSERT_TRUE(Frames(app, 0.2f));
    for (EGenericObject* car : Named("ToExplode")) EXPECT_EQ(car->mBurnState, EGenericObject::kBurnFull);
    os::ClearKeyStates();
    VisVector_cl cars;
    targets[0]->GetPosition(cars);
    Shot(app, "sandbox-02-blown-up", &cars);

    // F1 held thins the map's rain; F2 brings it back.
    EWeatherLayer& rain = *GetScene()->mRain;
    const float before = rain.GetIntensity();
    EXPECT_GT(before, 0.1f) << "the test ground starts in the rain";
    Hold({os::VK_F1});
    ASSERT_TRUE(Frames(app, 0.5f));
    EXPECT_LT(rain.GetIntensity(), before);
    const float thinned = rain.GetIntensity();
    Hold({os::VK_F2});
    ASSERT_TRUE(Frames(app, 0.5f));
    EXPECT_GT(rain.GetIntensity(), thinned);

    // Shift+Ctrl+F1 to F5 fly to the five views, each on the map; Shift+Ctrl+Space ends it.
    for (int view = 0; view < 5; ++view) {
        Hold({os::VK_SHIFT, os::VK_CONTROL, os::VK_F1 + view});
        ASSERT_TRUE(app.RunFrame());
        os::ClearKeyStates();
        EXPECT_TRUE(GetScene()->IsCameraMoveRunning()) << "cam" << view + 1;
        ASSERT_TRUE(Frames(app, 1.5f));
    }
    // Held, the keys ask for the same view in every step.
    Hold({os::VK_SHIFT, os::VK_CONTROL, os::VK_F2});
    ASSERT_TRUE(Frames(app, 0.5f));
    EXPECT_TRUE(GetScene()->IsCameraMoveRunning());
    Hold({os::VK_SHIFT, os::VK_CONTROL, os::VK_SPACE});
    ASSERT_TRUE(app.RunFrame());
    os::ClearKeyStates();
    EXPECT_EQ(GetRunningMission(), sandbox) << "the test ground never ends";
    for (const std::string& line : mark.Since()) {
        EXPECT_EQ(line.find("not found!"), std::string::npos) << "every view is on the map: " << line;
        // No mission of the media has its spoken briefing yet.
        if (line.find("Voices/Mission/") == std::string::npos) EXPECT_NE(line.rfind("?", 0), 0u) << line;
    }
}

} // namespace
