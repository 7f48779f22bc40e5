// The first extra mission as a player starts it: the real game headless on the build's
// media, the first edition's campaign menu, its list of the extra missions (which this
// mission opens) chosen with its button, the mission's row selected and started, the
// loading page's start; then the mission runs on its research park with everything it
// files by name (laboratories, terminals, the chemical area, the squad by kind), flies its
// opening flight, is neither won nor lost on its own, and once the fires are out, the
// injured treated, the contaminated cleaned and every terminal used, the progress window's
// continue wins it and the extra missions' list offers the next one.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMissionD01.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"
#include "tests/support/missions/winrecipes.h"
#include "ui/core/UIManager.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {
// What the result check looks at, for a window that does not open.
std::string ResultState(EMissionD01& m) {
    std::string out;
    for (const char* o : {"M01D_OBJECTIVE_01", "M01D_OBJECTIVE_02", "M01D_OBJECTIVE_03", "M01D_OBJECTIVE_04"})
        out += std::string(" ") + o + "=" + (m.GetObjectives().IsDone(BLString(o)) ? "1" : "0");
    for (const char* st : {"Injured Persons", "Burning Houses", "Burning Objects", "Person injuries"})
        out += std::string(" ") + st + "=" + std::to_string(m.GetStatistic(st));
    out += " c=" + std::to_string(m.mContaminatedCount) + " d=" + std::to_string(m.mDecontaminatedCount) +
           " t=" + std::to_string(m.mTerminalsUsed) + " fail=" + std::to_string(m.mFailState);
    return out;
}

class CampaignMissionD01 : public campaigntest::CampaignGame {
protected:
    CampaignMissionD01() : CampaignGame("d01play") {}
};

TEST_F(CampaignMissionD01, TheExtraMissionsListStartsTheLaboratoriesAndTheirProgressWindowWinsThem) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ECampaignProgress* progress = nullptr;
    ASSERT_TRUE(StartFromExtraMissionsList(app, EMissionD01::kMissionIndex, "2012_d01"));
    progress = GetCampaignProgress();
    EXPECT_EQ(progress->GetFirstSpecialMissionOrder(),
              progress->FindMission(EMissionD01::kMissionIndex)->order)
        << "the extra missions' list starts with it";
    auto* mission = dynamic_cast<EMissionD01*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "extra mission 1 runs its own script";
    EScene* scene = GetScene();
    // Everything the script files is on the map.
    for (int k = 0; k < EMissionD01::kLabCount; ++k) {
        EXPECT_GE(mission->mLabIds[k], 0) << k;
        auto* terminal = dynamic_cast<EGenericObject*>(scene->FindActor(mission->mTerminalIds[k]));
        ASSERT_NE(terminal, nullptr) << k;
        EXPECT_NE(terminal->mObjectFlags & EMissionD01::kLabRunningFlag, 0u) << "its laboratory runs";
        EXPECT_FALSE(terminal->mFireChildren.empty()) << "a terminal can burn";
    }
    EXPECT_EQ(mission->mTerminalCount, 3);
    EXPECT_GE(mission->mChemicalAreaId, 0);
    // The squad holds each kind the tasks need, recognised from the prototypes' commands.
    EXPECT_GE(mission->mFirefighterCount, 3);
    EXPECT_GE(mission->mAbcFirefighterCount, 2);
    EXPECT_GE(mission->mHealerCount, 2);
    EXPECT_GE(mission->mStretcherBearerCount, 2);
    EXPECT_GE(mission->mEngineerCount, 2);
    EXPECT_GE(mission->mContaminatedCount, 2) << "the workers in the fumes";
    int reserves = 0;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value);
            v && std::string(v->GetNarrowName().GetText()).rfind("reserve_", 0) == 0) {
            ++reserves;
            EXPECT_TRUE(v->mWaitForMission && v->mHidden) << v->GetNarrowName().GetText();
        }
    EXPECT_EQ(reserves, 8);
    // The shipped parameter file holds every key the script reads.
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/addons/EMissionD01.cpp");
    ASSERT_TRUE(source.good());
    std::stringstream code;
    code << source.rdbuf();
    const std::string text = code.str();
    static const std::regex key(R"re((?:GetInt|GetFloat)\("([^"]+)"\)|ReadFloat\(info, "([^"]+)")re");
    int keys = 0;
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        ++keys;
        EXPECT_FALSE(mission->GetInfo().GetAttribute(name.c_str(), "value").IsEmpty())
            << name << " is not in missiond01.xml";
    }
    EXPECT_EQ(keys, 25);
    // The objectives come with the start; the opening flight ends by itself.
    EXPECT_TRUE(mission->mObjectivesAdded);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == 0; }))
        << "the opening flight did not end";
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailState != EMissionD01::kNotFailed ||
               game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_FALSE(mission->GetObjectives().AreAllDone()) << "houses burn and the laboratories run";
    // The player's work: every fire put out, the injured treated, the contaminated led out
    // of the fumes and cleaned, and an engineer's use of each terminal.
    missionwin::FinishLaboratories(*mission);
    EXPECT_EQ(mission->mTerminalsUsed, EMissionD01::kLabCount) << "an engineer used every terminal";
    CSw3ProgressWindowGildra* window = nullptr;
    ASSERT_TRUE(RunUntil(app, 5.0f,
                         [&] {
                             window = SW3Interface::GildraProgress;
                             return window && window->IsAttached();
                         }))
        << "the progress window did not open" << ResultState(*mission);
    EXPECT_TRUE(mission->GetObjectives().AreAllDone());
    EXPECT_EQ(window->GetStage(), EMissionD01::kProgressStage);
    EXPECT_EQ(game->GetMissionResult(), 0) << "success waits for the window's continue";
    ASSERT_NE(window->GetContinue(), nullptr);
    UIEvent proceed(0, window->GetContinue());
    UIManager::GetInstance()->BroadcastEvent(&proceed);
    EXPECT_TRUE(mission->mProgressConfirmed);
    ASSERT_TRUE(RunUntil(app, 3.0f, [&] { return game->GetMissionResult() == 1; })) << "no success";
    // The result screen keeps the mission's result in the campaign, and the extra missions'
    // list then goes on to the second one.
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] {
        return progress->GetEfficiency(EMissionD01::kMissionIndex) >= 0.0f;
    })) << "the campaign did not keep the result";
    UISw3MissionList list;
    list.Fill(true, false, false);
    bool next = false;
    for (int i = 0; i < list.GetItemCount(); ++i)
        next = next || list.GetItem(i).mission->index == EMissionD01::kMissionIndex + 1;
    EXPECT_TRUE(next) << "the second extra mission is not open";
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
}

} // namespace
