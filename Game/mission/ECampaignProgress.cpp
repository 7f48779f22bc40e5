/*
 * Holds the campaign's missions, the player's results, medals and unit upgrades, and runs the
 * steps that start a mission or end a campaign. The mission list is filled through AddMission, and
 * the lookups, counts and launch read from it. Results are kept apart, by mission index, so they
 * can outlast a cleared list. Launching and ending drive the game, the scene, the music and the
 * installed ECampaignDisplay in a fixed order. An edition's end comes in two halves: the end
 * screen is opened first, and FinishEndSequence brings back the cursor and the menu later.
 */
#include "Game/mission/ECampaignProgress.h"

#include "Game/mission/ECampaignDisplay.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "audio/musicplayer.h"
#include "platform/engine/vapp.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "ui/input/InputManager.h"

#include <algorithm>
#include <climits>
#include <iterator>

int32_t ECampaignProgress::GetUnitUpgradeLevel(const BLWString& unitId) const {
    // A special mission and the open freeplay modes give every unit the best it has; the
    // campaign and its freeplay mode the levels the player bought.
    const GameState* game = GameState::Current();
    // Only freeplay mode 2 uses the bought levels. Outside freeplay, a running mission with a
    // valid index decides by its specialMission mark; with no mission running the bought levels
    // apply.
    bool best = false;
    if (game && game->IsFreeplay()) {
        best = game->GetFreeplayMode() != 2;
    } else if (const EMission* running = game ? GetRunningMission() : nullptr;
               running && running->GetMissionIndex() != -1) {
        const ECampaignMission* mission = FindMission(running->GetMissionIndex());
        best = mission && mission->specialMission;
    }
    if (best) {
        const EPersonnelUnit* unit = GetUnitCatalogue()->FindPersonnel(unitId);
        const EPersonnelUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
        if (!entry) return 0;
        // A level counts only when its entry exists and names a prototype, so an empty placeholder
        // is passed over.
        auto has = [entry](int32_t level) {
            const auto it = entry->mLevels.find(level);
            return it != entry->mLevels.end() && !it->second.mPrototype.IsEmpty();
        };
        // SHARP SHOOTER is held at level 2 even when it has a level 3. Level 1 is never reported
        // here: a unit with neither 2 nor 3 gives 0.
        if (has(3) && unitId.Compare(u"SHARP SHOOTER") != 0) return 3;
        return has(2) ? 2 : 0;
    }
    auto it = mUnitUpgrades.find(unitId);
    return it == mUnitUpgrades.end() ? 0 : it->second;
}

// Levels only rise. The emplace stores the first level as given; after that a smaller one is
// ignored, so 2 followed by 1 stays 2.
void ECampaignProgress::SetUnitUpgradeLevel(const BLWString& unitId, int32_t level) {
    auto [it, added] = mUnitUpgrades.emplace(unitId, level);
    if (!added && it->second < level) it->second = level;
}

// The record is copied into its own allocation, so pointers from the Find methods stay good while
// further missions are added. ClearMissions ends them.
void ECampaignProgress::AddMission(const ECampaignMission& mission) {
    mMissions.push_back(std::make_unique<ECampaignMission>(mission));
}

void ECampaignProgress::ClearMissions() {
    mMissions.clear();
}

const ECampaignMission* ECampaignProgress::FindMission(int32_t index) const {
    // -1 stands for no mission, so it is turned away before the search and cannot match a record
    // that carries -1 itself.
    if (index == -1) return nullptr;
    for (const auto& m : mMissions)
        if (m->index == index) return m.get();
    return nullptr;
}

// Orders may repeat between the groups; this search takes the first match in the order the
// missions were added. Use the overload with a group when the group matters.
const ECampaignMission* ECampaignProgress::FindMissionByOrder(int32_t order) const {
    if (order == -1) return nullptr;
    for (const auto& m : mMissions)
        if (m->order == order) return m.get();
    return nullptr;
}

const ECampaignMission* ECampaignProgress::FindMissionByOrder(int32_t order, Group group) const {
    if (order == -1) return nullptr;
    for (const auto& m : mMissions) {
        // A mission belongs to exactly one group here, and the edition marks come first: one
        // marked both specialMission and specialMission2013 counts as k2013. The special mission
        // counts below test a single mark each, so they would count that mission under both.
        const Group of = m->specialMission2014   ? Group::k2014
                         : m->specialMission2013 ? Group::k2013
                         : m->specialMission     ? Group::kSpecial
                                                 : Group::kMain;
        if (m->order == order && of == group) return m.get();
    }
    return nullptr;
}

// The count comes from the first final mission of the main group, not from counting records: a
// final order of 11 gives 12. A negative order gives 0, INT32_MAX is returned as it is because
// adding 1 would overflow, and without a final mission the result is 0.
int32_t ECampaignProgress::GetMainMissionCount() const {
    for (const auto& m : mMissions)
        if (m->final && !m->specialMission && !m->specialMission2013 && !m->specialMission2014)
            return m->order < INT32_MAX ? std::max(m->order + 1, 0) : INT32_MAX;
    return 0;
}

int32_t ECampaignProgress::GetSpecialMissionCount() const {
    return int32_t(
        std::count_if(mMissions.begin(), mMissions.end(), [](const auto& m) { return m->specialMission; }));
}

int32_t ECampaignProgress::GetSpecialMission2013Count() const {
    return int32_t(std::count_if(mMissions.begin(), mMissions.end(),
                                 [](const auto& m) { return m->specialMission2013; }));
}

// in2014 wins when both flags are set, and with neither the plain special missions are listed. The
// pointers belong to this object and last until the missions are cleared.
std::vector<const ECampaignMission*> ECampaignProgress::GetSpecialMissionsInOrder(bool in2013,
                                                                                  bool in2014) const {
    std::vector<const ECampaignMission*> rows;
    for (const auto& m : mMissions)
        if (in2014 ? m->specialMission2014 : in2013 ? m->specialMission2013 : m->specialMission)
            rows.push_back(m.get());
    // The stable sort keeps missions of equal order in the sequence they were added.
    std::stable_sort(rows.begin(), rows.end(), [](const ECampaignMission* a, const ECampaignMission* b) {
        return a->order < b->order;
    });
    return rows;
}

int32_t ECampaignProgress::GetSpecialMission2014Count() const {
    return int32_t(std::count_if(mMissions.begin(), mMissions.end(),
                                 [](const auto& m) { return m->specialMission2014; }));
}

// Answers the lowest order among the missions the test accepts, or 999999 when it accepts none.
// The separate flag lets the first match replace that start value even if its own order is higher.
template <typename Marked>
int32_t ECampaignProgress::FirstOrder(Marked marked) const {
    int32_t first = 999999;
    bool any = false;
    for (const auto& m : mMissions)
        if (marked(*m) && (!any || m->order < first)) first = m->order, any = true;
    return first;
}

int32_t ECampaignProgress::GetFirstSpecialMissionOrder() const {
    return FirstOrder([](const ECampaignMission& m) { return m.specialMission; });
}

int32_t ECampaignProgress::GetFirstSpecialMission2013Order() const {
    return FirstOrder([](const ECampaignMission& m) { return m.specialMission2013; });
}

int32_t ECampaignProgress::GetFirstSpecialMission2014Order() const {
    return FirstOrder([](const ECampaignMission& m) { return m.specialMission2014; });
}

// -1 means no result is recorded, which keeps it apart from a played mission with an efficiency of
// 0. HasProgress relies on that difference.
float ECampaignProgress::GetEfficiency(int32_t index) const {
    auto it = mResults.find(index);
    return it == mResults.end() ? -1.0f : it->second.efficiency;
}

int32_t ECampaignProgress::GetMedal(int32_t index) const {
    auto it = mResults.find(index);
    return it == mResults.end() ? 0 : it->second.medal;
}

// Replaces the whole entry, even a better one, and the earlier score is not carried over.
void ECampaignProgress::SetMissionResult(int32_t index, float efficiency, int32_t medal) {
    mResults[index] = Result{efficiency, medal};
}

bool ECampaignProgress::HasProgress() const {
    if (mTutorialDone || mMedalFlags[0] || mMedalFlags[1] || mMedalFlags[2] || mMedalFlags[3]) return true;
    for (const auto& [index, result] : mResults) {
        // A medal counts for any mission, special ones included. The two tests below leave special
        // missions out, so a special mission finished without a medal is no progress.
        if (result.medal >= 1 && result.medal <= 3) return true;
        const ECampaignMission* mission = FindMission(index);
        if (mission && !mission->specialMission && result.efficiency >= 0.0f) return true;
        // A result whose mission is not in the list is judged by its score alone, where -1 means
        // none.
        if ((!mission || !mission->specialMission) && result.score != -1) return true;
    }
    return false;
}

// Results are erased through the mission list, so the list must be filled first; a result whose
// mission is not listed stays. A mission with several marks is erased as soon as one of them is
// asked for.
void ECampaignProgress::ResetProgress(bool special2014, bool special2013, bool gildra, bool normal) {
    for (const auto& m : mMissions) {
        const bool isNormal = !m->specialMission && !m->specialMission2013 && !m->specialMission2014;
        if ((special2014 && m->specialMission2014) || (special2013 && m->specialMission2013) ||
            (gildra && m->specialMission) || (normal && isNormal)) {
            mResults.erase(m->index);
        }
    }
    // The medal flags follow the medals that are left.
    std::fill(std::begin(mMedalFlags), std::end(mMedalFlags), false);
    for (const auto& [index, result] : mResults)
        if (result.medal >= 1 && result.medal <= 3) mMedalFlags[result.medal] = true;
    // Upgrades and the tutorial mark are not kept per group, so they go whichever groups were
    // chosen.
    mUnitUpgrades.clear();
    mTutorialDone = false;
}

int32_t ECampaignProgress::GetTutorialMissionIndex() const {
    for (const auto& m : mMissions)
        if (m->tutorial) return m->index;
    return -1;
}

namespace {

ECampaignDisplay g_nullCampaignDisplay;
// Starts at the do-nothing display, so callers can use it without a null test. The pointer does
// not own its display: whoever installs one must keep it alive until another, or null, is set.
ECampaignDisplay* g_campaignDisplay = &g_nullCampaignDisplay;

void CampaignStopMusic() {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->StopAll();
}

void CampaignStopSceneSounds() {
    if (EScene* scene = GetScene()) scene->StopAllSounds();
}

// The format takes one integer, padded to two digits by %02i: index 7 with "ID_%02i" gives
// "ID_07", and 12 gives "ID_12".
BLWString CampaignIndexText(const char16_t* format, int32_t index) {
    BLWString text;
    text.Format(format, int(index));
    return text;
}

// The input devices' states: cleared after a film, reset before the mission starts.
void CampaignInputStates(bool reset) {
    if (InputManager* input = InputManager::GetInstance()) input->ResetOrClearDeviceStates(reset);
}

} // namespace

ECampaignDisplay* GetCampaignDisplay() {
    return g_campaignDisplay;
}

void SetCampaignDisplay(ECampaignDisplay* display) {
    g_campaignDisplay = display ? display : &g_nullCampaignDisplay;
}

// Returns false only for an unknown index, and by then the main menu is already closed. The order
// matters: the old world is silenced and reset, the mission and map are loaded, money and index
// are set, and only then does the mission start.
bool ECampaignProgress::LaunchMission(int32_t index, int32_t flag) {
    ECampaignDisplay* display = GetCampaignDisplay();
    display->CloseMainMenu(true);
    const ECampaignMission* found = index == -1 ? nullptr : FindMission(index);
    if (!found) return false;
    // The record is copied: the reset and the mission's load may read the campaign again.
    const ECampaignMission mission = *found;
    mLaunches.push_back(Launch{index, flag});
    // The world that ran falls silent and goes before the mission comes up.
    for (int i = 0; i < 2; ++i) {
        CampaignStopMusic();
        CampaignStopSceneSounds();
    }
    Game* game = Game::Current();
    if (game) {
        game->Reset();
        // The mission's time (the navigator's clock, its timers, the minutes its score
        // weighs) counts from its own start, not on from the game played before it.
        game->ResetTicks();
    }
    if (EScene* scene = GetScene()) scene->LoadDefaultMap();
    if (auto* app = dynamic_cast<VisionApp_cl*>(Vision::GetApplication())) app->SkipNextFrame();
    Supervisor::StopMessage();
    display->ShowIngameGui();
    CampaignStopSceneSounds();

    // The film blocks until it ends or is skipped. Clearing the device states afterwards keeps
    // keys pressed during it from reaching the mission.
    if (!mission.video.IsEmpty()) {
        display->SetNavigatorFlag(false);
        display->PlayFullscreenVideo(mission.video);
        display->SetNavigatorFlag(true);
        CampaignInputStates(false);
    }
    const BLWString title = CampaignIndexText(u"ID_%02i", index);
    display->PrepareLoadingPage(index, title);
    display->ShowCursor(false);
    ConPrintAndLog("Load mission %S", mission.script.GetText());

    if (game) {
        game->ClearFreeplayFlag();
        game->LoadMission(index);
        // The mission's map is no free map: its houses keep the campaign's rules.
        game->SetFreeMap(false);
        // A map that fails to load is only logged; the launch carries on and still returns true.
        if (!game->LoadMap(std::u16string(mission.map.GetText())))
            ConPrintAndLog("?Could not load mission map %S", mission.map.GetText());
    }
    mCurrentIndex = index;
    // The panels stand ready in a mission's starting state behind the loading page: the
    // command bar among them, which would stay hidden from the menus otherwise.
    display->PrepareIngameGui();
    display->RegisterInputActions();
    // Money and index go to the mission that is running now, so this has to follow LoadMission and
    // come before StartMission.
    if (EMission* running = GetRunningMission()) {
        running->SetMoney(GetLaunchBudget(mission));
        running->SetMissionIndex(index);
    }
    display->SetObjectivesTitle(title);
    display->SetTips(CampaignIndexText(u"M%02i_TIPS", index));
    PrepareMinimap();
    display->ShowIngameGui();
    display->CloseObjectivesPanel();
    // Only a mission with the order 99999 starts with the navigator closed, after PrepareIngameGui
    // opened it.
    if (mission.order == 99999) display->CloseNavigator();
    SetGameSpeed(1.0f);
    // New vehicles are marked only when the caller's flag and the console variable are both
    // non-zero.
    display->RefillVehicleBrowsers(flag != 0 && q4_highlightnewvehicles.GetInt() != 0);
    CampaignInputStates(true);
    if (game) game->StartMission();
    // A special mission's transport menu runs once the mission is under way
    // (the game's start brings the transporter of any other transevac mission).
    if (mission.transEvac && mission.specialMission) display->OfferTransevacInMission(index);
    display->SetLoadingPageLoaded();
    return true;
}

void ECampaignProgress::PrepareMinimap() {
    ECampaignDisplay* display = GetCampaignDisplay();
    const EScene* scene = GetScene();
    // Without a scene or an icon layer the display keeps the lists it had.
    if (!scene || !display->HasMinimapIcons()) return;
    display->SetMinimapPointLists(scene->mMapWaypoints);
}

void ECampaignProgress::PlayMainCampaignEnd() {
    ECampaignDisplay* display = GetCampaignDisplay();
    CampaignStopMusic();
    display->ShowCursor(false);
    display->HideIngameGui();
    CampaignStopSceneSounds();
    // The call returns only after the film, so the cursor, menu and credits come up behind it and
    // not over it.
    display->PlayFullscreenVideo(BLWString(u"base:../media/video/outro_720p.ogg"));
    display->ShowCursor(true);
    display->OpenMainMenuAnimated();
    display->OpenCredits();
}

void ECampaignProgress::PlaySpecialCampaignEnd() {
    ECampaignDisplay* display = GetCampaignDisplay();
    CampaignStopMusic();
    display->HideIngameGui();
    CampaignStopSceneSounds();
    display->OpenMainMenuAnimated();
    display->OpenCredits();
}

// Returns as soon as the end screen is opened, with the cursor still frozen. The menu and credits
// are left to FinishEndSequence, which must run to release the cursor.
void ECampaignProgress::PlayEditionCampaignEnd(int edition) {
    ECampaignDisplay* display = GetCampaignDisplay();
    CampaignStopMusic();
    display->FreezeCursor(true);
    display->HideIngameGui();
    CampaignStopSceneSounds();
    // The screen pauses the game and plays its tune as it starts, and ends in
    // FinishEndSequence once it has run.
    display->OpenEndScreen(edition, 3000);
}

void ECampaignProgress::Play2013CampaignEnd() {
    PlayEditionCampaignEnd(2013);
}

void ECampaignProgress::Play2014CampaignEnd() {
    PlayEditionCampaignEnd(2014);
}

void ECampaignProgress::FinishEndSequence() {
    ECampaignDisplay* display = GetCampaignDisplay();
    display->FreezeCursor(false);
    display->ShowCursor(true);
    display->OpenMainMenuAnimated();
    display->OpenCredits();
}

// Difficulty 0 is the easy level. The product is formed in 64 bits before the clamp: 50000 becomes
// 100000, while 1500000000 would pass the 32-bit limit and is held at 2147483647.
int32_t ECampaignProgress::GetLaunchBudget(const ECampaignMission& mission) {
    // The easy level doubles the money, held within 32 bits.
    if (GetDifficulty() != 0) return mission.budget;
    return int32_t(std::clamp<int64_t>(int64_t(mission.budget) * 2, INT32_MIN, INT32_MAX));
}

// Built on the first call and shared by all callers, who must not delete it.
ECampaignProgress* GetCampaignProgress() {
    static ECampaignProgress progress;
    return &progress;
}
