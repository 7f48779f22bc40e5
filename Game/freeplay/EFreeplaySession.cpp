// The freeplay mission's start, its per-tick step and the client step.
#include "Game/freeplay/EFreeplay.h"

#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPTraining.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/trigger.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "platform/os/time.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

// The free play's own random numbers start from this seed when the parameter file gives
// none; 0 (the default) seeds them from the clock. A tester or a modder replays a session
// with it, and the tests play seeded towns.
BLVariable fp_seed("fp_seed", 0);

namespace {

// Without a running game a step counts as 0.05 seconds, so the countdowns that subtract this value
// still move.
float GetTickLength() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

// Falls back to 0 when no game runs, which ClockStart then stores as the end of the last event.
float GetGameTimeNow() {
    const Game* game = Game::Current();
    return game ? game->GetGameTime() : 0.0f;
}

// The client types of a running match or lobby run only the client step.
bool RunsClientStep(int type) {
    return type == 6 || type == 8 || type == 10 || type == 11;
}

// A variable that does not exist reads as empty text, the same as one set to nothing. The player
// name fallback in StartSession relies on that.
BLWString GetVariableText(const char* name) {
    const BLVariable* variable = GetVariableManager()->Find(name);
    return variable ? variable->GetWString() : BLWString();
}

} // namespace

// --- Start ----------------------------------------------------------------------------------

void EFreeplay::StartSession(int mode, const BLWString& mapName) {
    EScene* scene = GetScene();
    Game* game = Game::Current();
    const int mapNumber = GetMapNumber(mapName);

    mMode = mode;
    // A loaded game takes the shift of its save back. Two set-ups never share one.
    static uint64_t lastShift = 0;
    // The shift is the local clock as a number, but at least one above the last one given out. If
    // the clock reads 500 while the last shift was 500 or 700, the new one is 501 or 701, so a
    // clock set back or two quick starts cannot repeat a value.
    mShift = std::max(os::FileTimeToU64(os::GetLocalTimeAsFileTime()), lastShift + 1);
    lastShift = mShift;
    mParameterLoadCount = 0;
    mRecentEvents.clear();
    mRecentEventLimit = 2;

    RegisterEvents();
    mSoundName = BLWString();
    mSound2Name = BLWString();
    mSound = EFreeplayLoopingSound();
    mSound2 = EFreeplayLoopingSound();

    mBaseVehicles.clear();
    LoadBaseFile(GetBaseFileName(mapNumber, mode));
    // The parameters have to be read before the rest of the set-up: the rating limit, the start
    // budget, the start time and the train cycle below are taken from what was read.
    ReadParameterFiles(mapNumber);
    // The players' score counters count with this game's points and stars.
    if (game) game->SetScoreTable(&mIndividualScore);

    // In the multiplayer modes the spawn points whose name starts with "nomp" are switched off.
    // The other modes leave them as the map has them.
    if (scene && IsMultiplayerMode(mode)) {
        for (auto& node : scene->mSpawnPoints) {
            auto* point = static_cast<ESpawnPoint*>(node.GetValue());
            if (point->GetName().StartsWith(u"nomp")) point->SetActive(false, false);
        }
    }

    for (const auto& event : mEvents) event->Prepare();

    // A copy for this session of the limit that LoadRatingLimits picked by difficulty.
    mUpperRatingLimit = mRating.mUpperLimit;
    mCurrentLevelState = 0.0f;
    mAnnouncedCount = 0;
    mStartAttempts = 0;
    mLastStatisticsTime = Game::GetAppTime();
    mPoints = 100;
    mReservedFloat = 0.0f;
    mPenaltyFactor = 1.0f;

    if (const uint32_t seed = GetGivenSeed())
        mRandom.Seed(seed);
    else
        mRandom.SeedFromTime();
    for (int32_t& value : mStatistics) value = 0;
    // Zero marks the session as not yet stepped: the first tick sees it, sets the clock and, in
    // mode 2, shows the campaign intro.
    mTickCount = 0;
    SetMoney(mParameters.mStartBudget);

    // Nothing is drawn here; the first tick finds the flag, clears it and fills the HUD.
    mRefreshHud = true;
    if (mapNumber == 5) {
        mFakeQuakes = true;
        mFakeQuakeTimer = 120.0f;
        mFakeQuakeSoundPlayed = false;
    }
    if (mapNumber == 6) {
        mFireHelicopter = true;
        // For the rest of the program's run, as the map's population allows.
        s_mpCivilianLimit = kMpCivilianLimitRaised;
        s_mpVehicleLimit = kMpVehicleLimitRaised;
    }

    // Observers, triggers and gates are set up on the side that runs the full tick. A client skips
    // them all and starts its clock in its own first step.
    if (!Game::IsClient()) {
        CreateIndustryObservers();
        // While the scene is still reading its map the clock is left alone; the first tick calls
        // ClockStart in any case.
        if (!scene || !scene->mReadingMap) ClockStart();
        SwitchTrafficTriggersOff();
        CreateTrainObservers();
        CollectGates();
    }
    SwitchVehicleLightsOn();

    EFreeplayDisplay* display = GetFreeplayDisplay();
    // Mode 2 is tested before the multiplayer check, so it gets the campaign tips whatever
    // IsMultiplayerMode says of it.
    display->SetTips(mode == 2                 ? u"CAMPAIGN_TIPS"
                     : IsMultiplayerMode(mode) ? u"MULTIPLAY_TIPS"
                                               : u"FREEPLAY_TIPS");
    ResetWeather();
    display->ClearEventList();
    mContentCheck = ComputeContentFingerprint();
    display->PauseMusic();
    display->PlaySoundtrack(GetSoundtrack(mapNumber), 0.0f);

    mMusicLevelTime = 0.0f;
    mNoCheats = true;
    mCampaignSolved = false;
    mEventExtraPause = 0.0f;
    // Decided once, from the players connected at this moment: three or more give 999, while two
    // players or a single player game give 1. A player who joins later does not change it here.
    mMaxRunningEvents = Game::IsMultiplayer() && game && game->CountConnectedPlayers() > 2 ? 999 : 1;
    // The replicated copies start out equal to the current values. The money has to be set by
    // SetMoney above before it is copied.
    if (IsMultiplayerMode(mode)) {
        mReplicatedMusicLevel = mPendingMusicLevel;
        mReplicatedMoney = GetMoney();
    }

    display->RefreshEventList();
    if (Game::IsMultiplayer() && game) {
        mPlayerName = BLWString(std::u16string_view(game->GetPlayerNames(false)));
    } else {
        // Outside multiplayer the name comes from q4_playername, and from s_username when the
        // first is missing or empty. If both are, the name stays empty.
        mPlayerName = GetVariableText("q4_playername");
        if (mPlayerName.GetLength() == 0) mPlayerName = GetVariableText("s_username");
    }
}

// Sets the time of day and brings everything that hangs on it in line: zone, traffic intervals,
// the noon flag and the time of the last event. Mode 2 takes its start time from the mission
// section, the others from the parameters.
void EFreeplay::ClockStart() {
    const int hour = mMode == 2 ? mMissionSection.mStartHour : mParameters.mStartHour;
    const int minute = mMode == 2 ? mMissionSection.mStartMinute : mParameters.mStartMinute;
    if (EScene* scene = GetScene()) {
        scene->SetTimeOfDay(hour, minute, 0);
        // The static campaign's clock stands until the step gives it its speed.
        if (mMode == 2) scene->mTimeSpeed = 0;
    }
    mTimeZone = FindTimeZone(hour, minute);
    // With no previous zone ApplyTrafficFactors divides by 1, so the new zone's factor is applied
    // in full. The line after the call then records this zone as the base for the next change.
    mPreviousTimeZone = -1;
    ApplyTrafficFactors();
    mPreviousTimeZone = mTimeZone;
    mTimeZoneSince = 0;
    // Arms the noon notice, which UpdateNoonNotice shows once the hour reaches 12.
    mMorning = true;
    mLastEventEnd = GetGameTimeNow();
}

// Rescales the intervals of the vehicle and person spawn points from the previous zone's factor to
// that of the current one. The caller must set mTimeZone first and move mPreviousTimeZone only
// afterwards, because the intervals already carry the old factor and no unscaled value is kept.
void EFreeplay::ApplyTrafficFactors() {
    EScene* scene = GetScene();
    // FindTimeZone gives -1 when there are no zones; the intervals then stay as they are.
    if (!scene || mTimeZone < 0 || mTimeZone >= int(mTimeZones.size())) return;
    const EFreeplayTimeZone& zone = mTimeZones[size_t(mTimeZone)];
    const EFreeplayTimeZone* previous = mPreviousTimeZone >= 0 && mPreviousTimeZone < int(mTimeZones.size())
                                            ? &mTimeZones[size_t(mPreviousTimeZone)]
                                            : nullptr;
    for (auto& node : scene->mSpawnPoints) {
        auto* point = static_cast<ESpawnPoint*>(node.GetValue());
        float to = 0.0f, from = 1.0f;
        if (point->mSpawnType == ESpawnPoint::kVehicle) {
            to = zone.GetFactor(EFreeplayTimeZone::kVehicleTraffic);
            if (previous) from = previous->GetFactor(EFreeplayTimeZone::kVehicleTraffic);
        } else if (point->mSpawnType == ESpawnPoint::kPerson) {
            to = zone.GetFactor(EFreeplayTimeZone::kPersonTraffic);
            if (previous) from = previous->GetFactor(EFreeplayTimeZone::kPersonTraffic);
        } else {
            continue;
        }
        // The rate (spawns per interval) scales by to / from, so the interval by from / to.
        // A factor of 0 or less would stop or reverse the clock of the point: left alone.
        if (to <= 0.0f || from <= 0.0f) continue;
        // An interval of 10 becomes 5 in a zone of factor 2. If a zone of 0.5 follows, it becomes
        // 5 * 2 / 0.5 = 20, the same as 10 / 0.5 from the start.
        point->mInterval = point->mInterval * from / to;
    }
}

void EFreeplay::CreateIndustryObservers() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Industry houses can sit in either of the two house maps, so both are searched. House, plain
    // object and trigger belong together by carrying the same name.
    for (EScene::ActorMap* map : {&scene->mHouses, &scene->mOpenHouses}) {
        for (auto& node : *map) {
            auto* house = static_cast<EGenericObject*>(node.GetValue());
            if (!house->GetName().StartsWith(u"industry_contam")) continue;
            const BLString name = house->GetName().ToNarrow();
            Actor* object = scene->FindPlainObjectByName(name.GetText());
            Actor* trigger = scene->FindTriggerByName(name.GetText());
            CreateIndustryObserver(house, object, trigger);
        }
    }
}

void EFreeplay::CreateTrainObservers() {
    EScene* scene = GetScene();
    if (!scene) return;
    std::set<BLWString> lines;
    for (auto& node : scene->mVehicles) {
        auto* vehicle = static_cast<EGenericObject*>(node.GetValue());
        const BLWString& name = vehicle->GetName();
        if (!name.StartsWith(u"train")) continue;
        // The line is whatever follows "train", in lower case, so "trainNorth" and "trainnorth"
        // both give "north" and share one observer.
        BLWString line = name.Mid(5);
        line.MakeLower();
        if (!lines.insert(line).second) continue; // the first car of a line stands for it
        CreateTrainObserver(vehicle, line, mParameters.mTrainCycle);
        ++mTrainCount;
    }
}

// Switches off the triggers whose name starts with "traffic". StartSession calls it on the side
// that is not a client.
void EFreeplay::SwitchTrafficTriggersOff() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mTriggers) {
        auto* trigger = static_cast<ETrigger*>(node.GetValue());
        if (trigger->GetName().StartsWith(u"traffic")) trigger->mActive = false;
    }
}

// --- Per tick -------------------------------------------------------------------------------

void EFreeplay::Update() {
    const int type = Game::GetGameType();
    if (type != 0 && !IsMatchType(type) && !IsLobbyType(type)) return;
    // Runs before the client branch, so the cooldown and its hint work on clients too.
    UpdateFirePlane();
    if (RunsClientStep(type)) {
        UpdateStep();
        return;
    }
    UpdateClockSpeed();
    // UpdateClockSpeed has already run in this tick. In mode 2 ClockStart sets the speed back to
    // 0, so the campaign clock starts moving with the second tick.
    if (mTickCount == 0) {
        ClockStart();
        if (mMode == 2) ShowCampaignIntro();
    }
    if (mRefreshHud) {
        mRefreshHud = false;
        if (mMode == 2)
            RefreshQuests();
        else
            RefreshHud(true);
    }
    // Counted after the first-tick check and before UpdateTimeZone, which stores the count as the
    // moment of a zone change.
    ++mTickCount;
    UpdateTimeZone();
    if (mMode == 2)
        ApplyMissionWeather();
    else
        UpdateWeather();
    UpdateLevelState();
    UpdateStatistics();
    UpdateMusicLevel();
    UpdateNoonNotice();
    // In training the scheduler rests: TrainingStep updates just the training event and the brawl.
    // EndTraining clears the flag, and the next tick takes the other branch.
    if (mTrainingMode && !Game::IsMultiplayer()) {
        TrainingStep();
    } else {
        UpdateEventTimers();
        UpdateEvents();
    }
    UpdateMarkers();
    UpdateObservers();
    CheckLoseCondition();
    CheckCheats();
    if (mMode == 2) CheckQuest();
    UpdateGates();
    UpdateFakeQuakes();
    UpdateAchievements();
    // Replication comes last, so that the host sends the values as this tick has left them.
    if (Game::IsHost()) ReplicateValues();
}

// The client's share of the tick: clock, HUD, zone, weather, music, noon notice and achievements.
// Events, statistics, gates and the lose condition are left to the full step in Update.
void EFreeplay::UpdateStep() {
    UpdateClockSpeed();
    if (mTickCount == 0) {
        ClockStart();
        if (mMode == 2) ShowCampaignIntro();
    }
    if (mRefreshHud) {
        mRefreshHud = false;
        RefreshHud(false);
    }
    ++mTickCount;
    UpdateTimeZone();
    UpdateWeather();
    UpdateMusicLevel();
    UpdateNoonNotice();
    UpdateAchievements();
}

// Counts the cooldown down while the plane is not ready. On reaching 0 it sets the ready flag and
// plays the hint once, since the flag ends later calls at the top. For a new countdown both the
// flag and the cooldown must be set again.
void EFreeplay::UpdateFirePlane() {
    if (mFirePlaneReady) return;
    mFirePlaneCooldown -= GetTickLength();
    if (mFirePlaneCooldown > 0.0f) return;
    mFirePlaneReady = true;
    PlayHintVoice(mFireHelicopter ? u"HINT_FIREFIGHTINGHELICOPTER_ON" : u"HINT_FIREFIGHTINGPLANE_ON");
}

void EFreeplay::UpdateClockSpeed() {
    EScene* scene = GetScene();
    if (!scene) return;
    const int hour = scene->GetTimeOfDay().mHours;
    // Hours 6 to 18 inclusive count as day, so 18:59 still runs at 24 and 19:00 at 48. Night
    // passes twice as fast.
    const float k = hour >= 6 && hour <= 18 ? 24.0f : 48.0f;
    // Adding 0.5 before floor rounds to the nearest whole speed: a factor of 0.77 gives 18.48 by
    // day and so 18.
    scene->mTimeSpeed = int32_t(std::floor(mParameters.mTimeSpeedFactor * k + 0.5f));
}

void EFreeplay::UpdateTimeZone() {
    const EScene* scene = GetScene();
    if (!scene) return;
    const int zone = FindTimeZone(scene->GetTimeOfDay().mHours, scene->GetTimeOfDay().mMinutes);
    // The early return matters: the intervals are rescaled relative to the last zone, so this must
    // happen just once per change.
    if (zone == mTimeZone) return;
    mTimeZone = zone;
    // mPreviousTimeZone still names the zone being left while the factors are applied; setting it
    // earlier would make the ratio 1 and change nothing.
    ApplyTrafficFactors();
    mPreviousTimeZone = mTimeZone;
    mTimeZoneSince = mTickCount;
}

void EFreeplay::UpdateNoonNotice() {
    if (mMode == 2) return;
    const EScene* scene = GetScene();
    if (!scene) return;
    const int hour = scene->GetTimeOfDay().mHours;
    // Fires on the step from morning to afternoon. The flag goes false at 12 and true again after
    // midnight, so the notice comes once a day.
    if (mMorning && hour >= 12) GetFreeplayDisplay()->ShowNoonNotice();
    mMorning = hour < 12;
}

void EFreeplay::RefreshHud(bool withUnitCounts) {
    EFreeplayDisplay* display = GetFreeplayDisplay();
    // Sixteen characters hold any 32-bit number: the longest takes eleven with its sign, plus the
    // end mark.
    char text[16];
    std::snprintf(text, sizeof text, "%d", mPoints);
    display->SetPointsText(text);
    // The client step passes false and gets the points alone; the full step also restores the
    // remaining count of each unit prototype.
    if (!withUnitCounts) return;
    for (const auto& [prototype, count] : mUnitCounts) display->RestoreRemainingCount(prototype, count);
}

void EFreeplay::UpdateEventTimers() {
    const float tick = GetTickLength();
    mFireTallyAge += tick;
    for (const auto& event : mEvents) {
        if (event->mDeathCountdown > 0.0f) {
            event->mDeathCountdown -= tick;
            // Stops the countdown at exactly 0: with 0.03 left and a tick of 0.05 it would
            // otherwise end at -0.02. The event's own Update runs afterwards and sees the lowered
            // value.
            if (event->mDeathCountdown < 0.0f) event->mDeathCountdown = 0.0f;
        }
        event->Update();
    }
}

void EFreeplay::TrainingStep() {
    EFPEvent* training = mTrainingEvent.get();
    if (!training) return;
    // Called on every training tick, but it acts just once; mTrainingStarted turns the later calls
    // away.
    StartTrainingEvent();
    training->Update();
    if (EFPEvent* brawl = GetEventMember(EFPEventSlot::EFPPunchFest)) brawl->Update();
    if (auto* lessons = dynamic_cast<EFPTraining*>(training); lessons && lessons->IsGuideDone())
        EndTraining();
}

bool EFreeplay::StartTrainingEvent() {
    EFPEvent* training = mTrainingEvent.get();
    if (!training || mTrainingStarted) return false;
    // Set before the event is triggered, so a TriggerEvent that returns false is not tried again
    // on the next tick.
    mTrainingStarted = true;
    VisVector_cl position(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    training->Start(position, focus, true);
    mGuidedStart = true;
    return TriggerEvent(training, position, focus);
}

void EFreeplay::EndTraining() {
    if (auto* training = dynamic_cast<EFPTraining*>(mTrainingEvent.get())) training->EndCutscene();
    mGuidedStart = false;
    // The training event clears the training mode: from here on the scheduler runs.
    mTrainingMode = false;
}

// --- Start commands -------------------------------------------------------------------------

namespace {

// The map argument: the rest of the line with surrounding quotes taken off.
std::u16string MapArgument(const BLCommand& command) {
    BLString text = command.GetArgs();
    text.TrimLeft();
    text.TrimRight();
    // Both ends must be quotes and the text at least two characters long, so a lone quote stays as
    // typed and "" gives an empty name. Blanks are trimmed first, or they would hide the quotes.
    if (text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"')
        text = text.Mid(1, text.GetLength() - 2);
    return std::u16string(BLWString(text.GetText()).View());
}

// All start commands end here. It fails without a game or when the loading screen reports false,
// and in both cases the menus stay open.
bool StartFreeplay(int mode, const std::u16string& map) {
    Game* game = Game::Current();
    if (!game) {
        ConPrintAndLog("?No game to start the freeplay in");
        return false;
    }
    if (!game->ShowLoadingScreen(mode, map)) return false;
    // Typed at the console, the start finds the menus still open: they close as the
    // menu's own start closes them.
    GetGameDisplay()->CloseMenus();
    return true;
}

bool FreeplayCommand(const BLCommand& command) {
    return StartFreeplay(0, MapArgument(command));
}

bool FreeplayChallengeCommand(const BLCommand& command) {
    const std::u16string map = MapArgument(command);
    // Without a map name this starts mode 0, as the plain freeplay command does; a named map is
    // started in mode 1.
    return StartFreeplay(map.empty() ? 0 : 1, map);
}

bool FreeplayMpCommand(const BLCommand& command) {
    return StartFreeplay(3, MapArgument(command));
}

bool ChallengeCommand(const BLCommand& /*command*/) {
    // Unlike freeplayChallenge without an argument, this keeps mode 1 and passes the empty map
    // name on.
    return StartFreeplay(1, std::u16string());
}

bool ChallengeMpCommand(const BLCommand& /*command*/) {
    return StartFreeplay(4, std::u16string());
}

// These objects bind the console names to the functions above and live as long as the program, so
// the commands need no other set-up in this file.
BLCommand freeplayCommand("freeplay", FreeplayCommand);
BLCommand freeplayChallengeCommand("freeplayChallenge", FreeplayChallengeCommand);
BLCommand freeplayMpCommand("freeplay_mp", FreeplayMpCommand);
BLCommand challengeCommand("challenge", ChallengeCommand);
BLCommand challengeMpCommand("start_challenge_mp", ChallengeMpCommand);

} // namespace
