// The 2013 pack's first mission as a player starts it: the real game headless on the
// build's media, the 2013 edition chosen, its campaign menu opened and the mission's entry
// started from it, the loading page's Start; then the mission runs on its own map with
// everything it files by name (the platform, its fires, the crew, the camp fires, the
// hotel's groups and the two areas), its shipped parameters read with the hotel's sound
// files, the "s2" victims hidden, the survey shown in the derrick window, and the opening
// flight ending in the two objectives; it is not lost at its first result checks. The
// platform's fires put out through the fire system bring the hotel approach and, after
// the hotel's cutscene, its hidden group; the progress window's Continue wins.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3DerrickWindow.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2013_01.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "re_dodeziz/filesystem.h"
#include "tests/app/campaign_start.h"
#include "tests/support/consolemark.h"
#include "ui/core/UIEvent.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// The object's emitter plays: it has one whose first layer is neither held nor done.
bool HotelEmitting(EGenericObject* object) {
    ParticleEffect* effect = object ? object->GetEmitterEffect() : nullptr;
    const ParticleLayer* layer = effect && effect->GetLayerCount() > 0 ? effect->GetLayer(0) : nullptr;
    return layer && !layer->IsStopped() && !layer->IsFinished();
}

EGenericObject* HotelObject(int32_t id) {
    return dynamic_cast<EGenericObject*>(GetScene()->FindActor(id));
}

class Campaign2013Mission01 : public campaigntest::CampaignGame {
protected:
    Campaign2013Mission01() : CampaignGame("p13a") {}
};

TEST_F(Campaign2013Mission01, The2013CampaignMenuStartsTheDrillingPlatformOnItsMap) {
    GameApp app;
    GetConsole()->Clear();
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, EMission2013_01::kMissionIndex, "2013_m01"));
    auto* mission = dynamic_cast<EMission2013_01*>(GetRunningMission());
    ASSERT_NE(mission, nullptr) << "the pack's first mission runs its own script";
    EXPECT_GE(mission->mPlatformObjectId, 0);
    EXPECT_GE(mission->mTeleportAwayId, 0);
    EXPECT_GE(mission->mTeleportToId, 0);
    EXPECT_EQ(mission->mDrillingFireIds.size(), 2u);
    EXPECT_EQ(mission->mCampFireIds.size(), 3u);
    EXPECT_EQ(mission->mShipCrewIds.size(), 3u);
    EXPECT_EQ(mission->mHotelGroupOneIds.size(), 2u);
    EXPECT_EQ(mission->mHotelGroupTwoIds.size(), 3u);
    EXPECT_EQ(mission->mSceneTwoFireIds.size(), 2u);
    EXPECT_EQ(mission->mHeldVehicleIds.size(), 2u);
    for (int32_t id : mission->mHotelActorIds) EXPECT_GE(id, 0);
    // The hotel's effects wait hidden and held; its black smoke rises from the start.
    for (const auto& group : mission->mActionEffectIds) {
        ASSERT_EQ(group.size(), 1u);
        EGenericObject* effect = HotelObject(group[0]);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->mHidden);
        ASSERT_NE(effect->GetEmitterEffect(), nullptr)
            << effect->GetNarrowName().GetText() << " emits nothing";
        EXPECT_FALSE(HotelEmitting(effect)) << effect->GetNarrowName().GetText();
    }
    for (const auto& group : mission->mBlackSmokerIds) {
        ASSERT_EQ(group.size(), 1u);
        EXPECT_TRUE(HotelEmitting(HotelObject(group[0]))) << "a black smoker without smoke";
    }
    int smokeAmbiences = 0;
    for (auto* n = GetScene()->mAmbientPolygons.First(); n; n = GetScene()->mAmbientPolygons.Next(n))
        smokeAmbiences += missionkit::NameIs(n->value, "smokerambient") ? 1 : 0;
    EXPECT_EQ(smokeAmbiences, 1) << "the smoke's sound the last smoker takes away";
    for (int32_t id : mission->mHotelGroupTwoIds) {
        auto* object = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->mHidden) << object->GetNarrowName().GetText();
    }
    // The shipped parameter file holds every key the script reads, the hotel's sounds with
    // their files.
    ASSERT_TRUE(mission->GetInfo().IsLoaded());
    std::ifstream source(
        std::string(std::getenv("Q4_TEST_DATA") ? std::getenv("Q4_TEST_DATA") : "tests/data") +
        "/../../Game/mission/missions/addons/EMission2013_01.cpp");
    ASSERT_TRUE(source.good());
    std::stringstream code;
    code << source.rdbuf();
    const std::string text = code.str();
    static const std::regex key(R"re((?:GetInt\(|ReadFloat\(info, )"([A-Za-z0-9_]+)")re");
    int keys = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
        ++keys;
        EXPECT_FALSE(mission->GetInfo().GetAttribute((*it)[1].str().c_str(), "value").IsEmpty())
            << (*it)[1] << " is not in missionq13_01.xml";
    }
    EXPECT_EQ(keys, 23) << "the keys named whole; the numbered ones follow";
    for (const char* stem : {"CSH_StartAnimationPart", "CSH_ActionSound", "BS_effect"})
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(
                mission->GetInfo().GetAttribute((stem + std::to_string(i)).c_str(), "value").IsEmpty())
                << stem << i;
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(mission->GetInfo()
                         .GetAttribute(("CSH_ActionEffect0" + std::to_string(i)).c_str(), "value")
                         .IsEmpty());
    for (const BLString& file : mission->mSoundFiles) {
        EXPECT_FALSE(file.IsEmpty());
        EXPECT_TRUE(BLFileSystem::Exists(file.ToWide())) << file.GetText();
    }
    EXPECT_FLOAT_EQ(mission->mPlatformBurnTime, 180.0f);
    // The survey shows in the derrick window; the opening flight runs and ends.
    ASSERT_NE(SW3Interface::Derrick, nullptr);
    EXPECT_TRUE(SW3Interface::Derrick->IsAttached());
    EXPECT_EQ(mission->mCutsceneState, EMission2013_01::kOpening);
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission2013_01::kNoCutscene; }))
        << "the opening flight did not end";
    EXPECT_NE(mission->GetObjectives().Find(BLString("MX01_OBJECTIVE_01")), nullptr);
    EXPECT_NE(mission->GetObjectives().Find(BLString("MX01_OBJECTIVE_02")), nullptr);
    GameState* game = GameState::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(RunUntil(app, 4.0f, [&] {
        return GetRunningMission() != mission || mission->mFailReason > 0 || game->GetMissionResult() != 0;
    })) << "the mission ended on its own";
    ASSERT_EQ(GetRunningMission(), mission);
    EXPECT_FALSE(mission->mSecondPhase) << "the platform's fires still burn";
    EXPECT_EQ(SW3Interface::Derrick->GetTargetPercent(), mission->mProgressPercent);
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("not found!"), std::string::npos)
            << "every camera location is on the map: " << line;
    // Water on the platform's fires as the squad gives it: the last one out brings the
    // hotel approach, and after the hotel's cutscene its second group comes into view.
    for (int32_t id : mission->mDrillingFireIds)
        if (auto* object = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id)))
            for (EFireObject* fire : object->mFireChildren)
                if (fire) fire->AddHeat(-100000.0f, 1.0f, nullptr);
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return mission->mSecondPhase; }))
        << "the fires' end went unnoticed";
    EXPECT_EQ(mission->mProgressPercent, 30) << "the fires' 30; the injured workers still wait";
    EXPECT_NE(mission->mCutsceneState, EMission2013_01::kNoCutscene);
    // In the hotel's cutscene each part breaks ("action", which its model has), and its
    // effects burst out.
    bool broke[4] = {false, false, false, false};
    bool breakingShot = false;
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] {
        if (!breakingShot && HotelObject(mission->mActionEffectIds[4][0]) &&
            HotelEmitting(HotelObject(mission->mActionEffectIds[4][0]))) {
            breakingShot = true;
            Shot(app, "p13a-00-hotel-breaking");
        }
        for (int i = 0; i < 4; ++i)
            if (EGenericObject* part = HotelObject(mission->mHotelActorIds[i]);
                part && part->mCurrentAnimation)
                broke[i] = broke[i] || (part->mCurrentAnimation->mName == BLString("action") &&
                                        part->mCurrentAnimation->mValid);
        return mission->mCutsceneState == EMission2013_01::kNoCutscene;
    })) << "the hotel's cutscene did not end";
    const VisVector_cl hotel(300, 3300, 0, 1);
    Shot(app, "p13a-01-hotel-fallen", &hotel, 2600.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(broke[i]) << "hotel part " << i << " did not break";
        EGenericObject* part = HotelObject(mission->mHotelActorIds[i]);
        ASSERT_NE(part, nullptr);
        ASSERT_NE(part->mCurrentAnimation, nullptr);
        EXPECT_STREQ(part->mCurrentAnimation->mName.GetText(), "after") << "hotel part " << i;
        EXPECT_TRUE(part->mCurrentAnimation->mValid) << "the model lies as it fell";
    }
    for (const auto& group : mission->mActionEffectIds) {
        EGenericObject* effect = HotelObject(group[0]);
        EXPECT_FALSE(effect->mHidden);
        EXPECT_TRUE(HotelEmitting(effect)) << effect->GetNarrowName().GetText();
    }
    for (int32_t id : mission->mHotelGroupTwoIds) {
        auto* object = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id));
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->mHidden) << object->GetNarrowName().GetText();
    }
    EXPECT_EQ(mission->CheckResult(), 0);
    // The smokers are shut down one by one, and the smoke's sound goes with the last (the
    // fire drone's help page that opens on the way the player reads and closes with its
    // button).
    ASSERT_NE(SW3Interface::HelpText, nullptr);
    ASSERT_TRUE(RunUntil(app, 150.0f, [&] {
        EXPECT_TRUE(freeplaytest::CloseHelpPage());
        for (const auto& group : mission->mBlackSmokerIds)
            if (HotelEmitting(HotelObject(group[0]))) return false;
        return true;
    })) << "the black smoke was not shut down";
    for (const auto& group : mission->mBlackSmokerIds) EXPECT_TRUE(HotelObject(group[0])->mHidden);
    int smokeSounds = 0;
    for (auto* n = GetScene()->mAmbientPolygons.First(); n; n = GetScene()->mAmbientPolygons.Next(n))
        smokeSounds += missionkit::NameIs(n->value, "smokerambient") ? 1 : 0;
    EXPECT_EQ(smokeSounds, 0) << "the smoke's sound stays";
    // The pack's progress window the mission opens at its end: for the first survey point,
    // left as it is while open, and its Continue wins the mission.
    GetMissionScriptDisplay()->ShowProgress2013(0);
    CSw3ProgressWindow2013* progress = SW3Interface::ProgressWindow2013;
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->IsAttached());
    EXPECT_EQ(progress->GetStage(), 0);
    GetMissionScriptDisplay()->ShowProgress2013(1);
    EXPECT_EQ(progress->GetStage(), 0) << "an open window stays as it is";
    ASSERT_NE(progress->GetContinue(), nullptr);
    UIEvent click(0, progress->GetContinue());
    progress->OnEvent(&click);
    EXPECT_TRUE(mission->mSucceeded);
    EXPECT_EQ(mission->CheckResult(), 1);
}

// The platform stands in the sea, and the squad's boat transporter, sent to put its boat on
// the water by the landing stage as the player points there, lets it down onto the sea
// before the platform: a boat of the squad afloat, its transporter empty.
TEST_F(Campaign2013Mission01, TheSquadsBoatTransporterPutsItsBoatIntoTheSeaBeforeThePlatform) {
    GameApp app;
    ASSERT_TRUE(StartFromPackMenu(app, 2013, EMission2013_01::kMissionIndex, "2013_m01"));
    auto* mission = dynamic_cast<EMission2013_01*>(GetRunningMission());
    ASSERT_NE(mission, nullptr);
    EScene* scene = GetScene();
    ASSERT_TRUE(
        RunUntil(app, 90.0f, [&] { return mission->mCutsceneState == EMission2013_01::kNoCutscene; }));
    EGenericObject* platform = HotelObject(mission->mPlatformObjectId);
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(Game::IsInsideVirtualObject(platform->mPosition, true)) << "the platform stands on land";
    EWaitingPoint* stage = nullptr;
    for (auto* n = scene->mWaitingPoints.First(); n; n = scene->mWaitingPoints.Next(n))
        if (auto* w = dynamic_cast<EWaitingPoint*>(n->GetValue());
            w && w->mEnabled && w->mKind == EWaitingPoint::kLargeLandingStage)
            stage = w;
    ASSERT_NE(stage, nullptr) << "no landing stage";
    EVehicle* transporter = nullptr;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (EVehicle* v = Actor::AsVehicle(n->GetValue()); v && v->GetNarrowName() == "squad_tfmb")
            transporter = v;
    ASSERT_NE(transporter, nullptr) << "the squad has no boat transporter";
    auto* kind = dynamic_cast<EVehicleKindTFMB*>(transporter->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->IsLoaded()) << "it comes with its boat";
    CSw3HelpTextWindow* help = SW3Interface::HelpText;
    ASSERT_NE(help, nullptr);
    // A help page that opens (the fire drone's, once the new-unit hint has spoken) the player
    // reads and closes with its button.
    const auto readHelp = [&] { EXPECT_TRUE(freeplaytest::CloseHelpPage()); };
    // It drives in with the squad and stops at the south end of the street.
    ASSERT_TRUE(RunUntil(app, 150.0f,
                         [&] {
                             readHelp();
                             return transporter->mPosition.y > -2800.0f && transporter->IsIdle() &&
                                    !transporter->IsMoving();
                         }))
        << "the transporter at " << transporter->mPosition.x << " " << transporter->mPosition.y;
    const VisVector_cl& c = stage->mCenter;
    const VisVector_cl water(c.x + 100 * stage->mDirection.x, c.y + 250 * stage->mDirection.y, c.z, 1);
    ASSERT_TRUE(freeplaytest::Order("ShipDropWater", transporter, water));
    EXPECT_TRUE(RunUntil(app, 300.0f,
                         [&] {
                             readHelp();
                             return !kind->IsLoaded() && !kind->IsLoading();
                         }))
        << "the transporter at " << transporter->mPosition.x << " " << transporter->mPosition.y << ", state "
        << kind->mState;
    EVehicle* boat = nullptr;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (EVehicle* v = Actor::AsVehicle(n->GetValue()); v && v->mIsSquadUnit &&
                                                           v->GetVehicleType() == 12 &&
                                                           !(v->mObjectFlags & EGenericObject::kFlagHidden))
            boat = v;
    ASSERT_NE(boat, nullptr) << "no boat on the water";
    Shot(app, "p13a-02-boat-by-the-platform", &platform->mPosition, 2200.0f);
    EXPECT_TRUE(Game::IsInsideVirtualObject(boat->mPosition, true)) << "the boat is not on the sea";
    EXPECT_TRUE(mission->mShipDropWaterDone);
    EXPECT_EQ(mission->mFailReason, -1);
}

} // namespace
