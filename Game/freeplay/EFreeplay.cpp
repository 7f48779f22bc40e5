/*
 * Runs the free-play mission's shared services: the map table, the base vehicle counts, the event
 * registry, the observers and the engine hooks. RegisterEvents builds the events, and FindEvent
 * later finds a running one by its sequence number. Most hooks call the EMission version first and
 * then pass the same call to the observers, whose answer is the one returned. Sound goes through a
 * replaceable display object, whose default version here keeps looping sounds in a table of
 * handles.
 */
#include "Game/freeplay/EFreeplay.h"
#include "Game/actions/person/Attacks.h"

#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPSeasonalEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "audio/manager.h"
#include "audio/sample.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {

// Stands in whenever no display has been set, so GetFreeplayDisplay never returns null and callers
// need no check.
EFreeplayDisplay g_nullDisplay;
EFreeplayDisplay* g_display = &g_nullDisplay;

struct MapRow {
    const char16_t* file;
    const char* soundtrack;
};
// By map number - 1.
const MapRow kMaps[] = {
    {u"2012_fp1.q4m", "F01"}, {u"2012_fp2.q4m", "F02"}, {u"2012_fp3.q4m", "F03"},
    {u"2012_fpd.q4m", "F04"}, {u"2013_fp.q4m", "F05"},  {u"2014_fp.q4m", "F06"},
};

bool IsClientGame() {
    return IsClientType(GameState::GetGameType());
}

} // namespace

EFreeplayDisplay* GetFreeplayDisplay() {
    return g_display;
}

void EFreeplayDisplay::PlayLocalSample(const char16_t* file) {
    ESoundPlayer::PlaySample2dLocal(BLWString(file), false);
}

namespace {

// The looping weather sounds by handle (from 1), made and released through the sound
// manager; none while the program has no sound.
std::map<int, ASample*>& FreeplayLoopingSounds() {
    // Shared by all displays that use the default sound methods, and created on first use.
    static std::map<int, ASample*> sounds;
    return sounds;
}

// Null for -1 and for handles already released, which turns the volume, pause and resume calls on
// them into no-ops.
ASample* FreeplayLoopingSound(int handle) {
    auto it = FreeplayLoopingSounds().find(handle);
    return it == FreeplayLoopingSounds().end() ? nullptr : it->second;
}

} // namespace

// Returns -1 when there is no sound manager, no sample or no playback; callers treat a negative
// handle as no sound. The volume is set before Play so that the loop doesn't begin at another
// level.
int EFreeplayDisplay::StartLoopingSound(const BLWString& file, int flags, int volume) {
    AManager* manager = AManager::GetInstance();
    ASample* sample = manager ? manager->CreateSample(file, uint32_t(flags)) : nullptr;
    if (!sample) return -1;
    sample->SetVolume(volume);
    if (!sample->Play(true)) {
        // The sample isn't in the table yet, so nothing else would release it.
        manager->ReleaseSample(&sample);
        return -1;
    }
    // Handles only count up and are not reused after a release, so an old handle can't reach a
    // newer sound.
    static int next = 1;
    const int handle = next++;
    FreeplayLoopingSounds()[handle] = sample;
    return handle;
}

void EFreeplayDisplay::SetSoundVolume(int handle, int volume) {
    if (ASample* sample = FreeplayLoopingSound(handle)) sample->SetVolume(volume);
}

void EFreeplayDisplay::PauseSound(int handle) {
    if (ASample* sample = FreeplayLoopingSound(handle)) sample->Pause();
}

void EFreeplayDisplay::ResumeSound(int handle) {
    if (ASample* sample = FreeplayLoopingSound(handle)) sample->Resume();
}

void EFreeplayDisplay::ReleaseSound(int handle) {
    auto it = FreeplayLoopingSounds().find(handle);
    if (it == FreeplayLoopingSounds().end()) return;
    ASample* sample = it->second;
    // The entry leaves the table before the sample is released, so no lookup can return a released
    // sample and a second release of the handle does nothing.
    FreeplayLoopingSounds().erase(it);
    sample->Stop();
    if (AManager* manager = AManager::GetInstance()) manager->ReleaseSample(&sample);
}

void SetFreeplayDisplay(EFreeplayDisplay* display) {
    // The display is not owned. It must outlive its use here, which includes the EFreeplay
    // destructor, since that releases the weather loops through it.
    g_display = display ? display : &g_nullDisplay;
}

// --- Life ---------------------------------------------------------------------------------

EFreeplay::EFreeplay() {
    mRecentEventLimit = 2;
    // The newest game becomes the running one, even if an earlier one still exists; the destructor
    // allows for that.
    s_running = this;
}

EFreeplay::~EFreeplay() {
    mObservers.clear();
    ClearMarkers();
    mEvents.clear();
    mTrainingEvent.reset();
    // These are plain pointers to events owned by mEvents, so they are cleared together with it.
    std::fill(std::begin(mEventMembers), std::end(mEventMembers), nullptr);
    mGates.clear();
    mBaseVehicles.clear();
    mUnitCounts.clear();
    // The weather's loops end with the game.
    for (EFreeplayLoopingSound* sound : {&mSound, &mSound2})
        if (sound->mHandle >= 0) GetFreeplayDisplay()->ReleaseSound(sound->mHandle);
    mSound = EFreeplayLoopingSound();
    mSound2 = EFreeplayLoopingSound();
    EndWeather();
    // The table is a member of this object, so the game must not keep its address. It is withdrawn
    // only if it is still this one, so that a table set by another mission stays in place.
    if (Game* game = Game::Current(); game && game->GetScoreTable() == &mIndividualScore)
        game->SetScoreTable(nullptr);
    // A newer instance may already have taken over, and its registration must survive the end of
    // this one.
    if (s_running == this) s_running = nullptr;
}

void EFreeplay::ResetMpSpawnLimitsForTest() {
    s_mpCivilianLimit = kMpCivilianLimit;
    s_mpVehicleLimit = kMpVehicleLimit;
}

// --- Maps -----------------------------------------------------------------------------------

int EFreeplay::GetMapNumber(const BLWString& mapName) {
    // Only the file name counts: "maps/2012_fp1.q4m" is map 1.
    int start = 0;
    // The last separator wins. The colon counts too, so a prefixed name such as "mod:2012_fp2.q4m"
    // also gives map 2.
    for (int i = 0; i < mapName.GetLength(); ++i)
        if (mapName[i] == u'/' || mapName[i] == u'\\' || mapName[i] == u':') start = i + 1;
    const BLWString file = mapName.Mid(start);
    for (int i = 0; i < int(std::size(kMaps)); ++i)
        if (file == kMaps[i].file) return i + 1;
    // Zero means not a free-play map; GetMapFile and GetBaseFileName answer it with an empty name.
    return 0;
}

BLWString EFreeplay::GetMapFile(int mapNumber) {
    return mapNumber >= 1 && mapNumber <= int(std::size(kMaps)) ? BLWString(kMaps[mapNumber - 1].file)
                                                                : BLWString();
}

const char* EFreeplay::GetSoundtrack(int mapNumber) {
    // An unknown map number falls back to the first map's soundtrack instead of null.
    return mapNumber >= 1 && mapNumber <= int(std::size(kMaps)) ? kMaps[mapNumber - 1].soundtrack : "F01";
}

BLWString EFreeplay::GetBaseFileName(int mapNumber, int mode) {
    if (mapNumber < 1 || mapNumber > int(std::size(kMaps))) return BLWString();
    BLWString name;
    // Map 2 gives "mod:Specs/freeplaybase_map2.xml", or "mod:Specs/freeplaybase_map2_mp.xml" in a
    // multiplayer mode.
    name.Format(u"mod:Specs/freeplaybase_map%d%s.xml", mapNumber, IsMultiplayerMode(mode) ? u"_mp" : u"");
    return name;
}

// Adds to mBaseVehicles without emptying it, so counts from an earlier load take precedence over
// those of a later file. A file with a root but no vehicles still counts as loaded.
bool EFreeplay::LoadBaseFile(const BLWString& fileName) {
    if (fileName.GetLength() == 0) return false;
    BLXmlDocument document(fileName);
    if (!document.LoadFile()) return false;
    const BLXmlElement* root = document.RootElement();
    if (!root) {
        ConPrintAndLog("?%S: not a freeplay base file", fileName.GetText());
        return false;
    }
    for (const BLXmlElement* vehicle = root->FirstChildElement("vehicle"); vehicle;
         vehicle = vehicle->NextSiblingElement("vehicle")) {
        const char16_t* prototype = vehicle->Attribute("prototype");
        if (!prototype) continue;
        int count = 0;
        vehicle->Attribute("count", &count);
        mBaseVehicles.emplace(BLWString(prototype), int32_t(count)); // the first one wins
    }
    return true;
}

// --- Registry -------------------------------------------------------------------------------

void EFreeplay::RegisterEvents() {
    // Everything from an earlier call is dropped first, slots before the events they point to. On
    // a client it stays that way: no events, no training event and null slots.
    std::fill(std::begin(mEventMembers), std::end(mEventMembers), nullptr);
    mTrainingEvent.reset();
    mEvents.clear();
    // A client runs no events of its own: the host's reach it as multiplayer messages.
    if (IsClientGame()) return;
    fpcommon::RegisterBuiltEventClasses();
    // A bitten civilian turns into a zombie only while the Halloween event allows one more.
    EActionZombieBite::SetMayAddZombie(&EFPHalloweenZombie::MayAddZombieInRunningGame);
    mEvents.reserve(kEventCount);
    // The row number advances for every table line, whether or not it has a member slot, so the
    // order of EventTable.inc must match the rows that fpevents::Create expects. The third line
    // always creates row 2.
    int row = 0;
    auto add = [&](int slot) {
        EFPEvent* event = fpevents::Create(row++);
        mEvents.emplace_back(event);
        if (slot >= 0) mEventMembers[slot] = event;
    };
// Each line of the included table expands to one add call. Plain events pass -1 and are reachable
// only through mEvents; the others are also entered in mEventMembers under their EFPEventSlot
// value.
#define FP_EVENT(cls) add(-1);
#define FP_EVENT_M(cls) add(int(EFPEventSlot::cls));
#include "Game/freeplay/events/EventTable.inc"
#undef FP_EVENT
#undef FP_EVENT_M
    // Kept outside mEvents, so FindEvent doesn't find the training event.
    mTrainingEvent.reset(fpevents::Create(fpevents::GetTrainingRow()));
}

// Finished or not yet started events don't match even if their number does, so a stale number
// gives null.
EFPEvent* EFreeplay::FindEvent(int32_t sequenceNumber) const {
    for (const auto& event : mEvents)
        if (event->IsRunning() && event->GetSequenceNumber() == sequenceNumber) return event.get();
    return nullptr;
}

// --- Services -------------------------------------------------------------------------------

void EFreeplay::AddObserver(EFPObserver* observer) {
    // Takes ownership of the observer; null is ignored.
    if (observer) mObservers.emplace_back(observer);
}

bool EFreeplay::HasObserver(int32_t typeId) const {
    return std::any_of(mObservers.begin(), mObservers.end(), [typeId](const auto& observer) {
        // The null test is needed because RemoveObserver can leave empty slots during a pass.
        return observer && observer->GetTypeId() == typeId;
    });
}

// Removes the first observer of the type and hands its ownership to the caller, who has to delete
// it. Null when there is none.
EFPObserver* EFreeplay::RemoveObserver(int32_t typeId) {
    auto it = std::find_if(mObservers.begin(), mObservers.end(), [typeId](const auto& observer) {
        return observer && observer->GetTypeId() == typeId;
    });
    if (it == mObservers.end()) return nullptr;
    EFPObserver* observer = it->release();
    // During a pass the slot stays (empty) so that the walk keeps its place; the pass
    // closes the gaps when it is done.
    if (mObserverPassDepth == 0) mObservers.erase(it);
    return observer;
}

void EFreeplay::AddDestructionMarker(EFPDestructionMarker* marker) {
    // Ownership is taken at once, so a marker that arrives while markers are disabled is deleted
    // here. The caller must not use the pointer afterwards.
    std::unique_ptr<EFPDestructionMarker> owned(marker);
    if (owned && mMarkersEnabled) mMarkers.push_back(std::move(owned));
}

// The count from the base file, with -1 for a prototype that isn't listed, which keeps it distinct
// from a listed count of 0.
int32_t EFreeplay::FindUnit(const BLWString& prototype) const {
    auto it = mBaseVehicles.find(prototype);
    return it == mBaseVehicles.end() ? -1 : it->second;
}

float EFreeplay::GetFlashFactor() const {
    return mMode == 2 ? mMissionSection.mFlashFrequencyFactor : GetWeatherFlashFactor();
}

// An index outside the list, such as -1, gives a default-built zone. That one is static, so the
// returned reference stays valid; a reference into mTimeZones lasts only until that list changes.
const EFreeplayTimeZone& EFreeplay::GetCurrentTimeZone() const {
    static const EFreeplayTimeZone kNeutral;
    return mTimeZone >= 0 && mTimeZone < int(mTimeZones.size()) ? mTimeZones[size_t(mTimeZone)] : kNeutral;
}

void EFreeplay::RecordBlockedSpawn() {
    const GameState* game = GameState::Current();
    // Records the game time of the blocked spawn, or 0 when no game state exists.
    mBlockedSpawns.push_back(game ? game->GetGameTime() : 0.0f);
}

// --- Hooks ----------------------------------------------------------------------------------

void EFreeplay::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    EMission::OnObjectInTrigger(triggerName, object);
    ObserversOnTrigger(triggerName, object);
    // A null name becomes an empty string, which fails the prefix test below; the base class and
    // the observers have already received the original pointer.
    const BLString name(triggerName ? triggerName : "");
    if (!name.StartsWith("gate")) return;
    // Every gate of that name is marked, and the mark is only set here, not cleared.
    for (EFreeplayGate& gate : mGates)
        if (gate.mName == name) gate.mTriggered = true;
}

void EFreeplay::OnObjectContact(EGenericObject* a, EGenericObject* b, const VisVector_cl& pointA,
                                const VisVector_cl& pointB, float force) {
    EMission::OnObjectContact(a, b, pointA, pointB, force);
    ObserversOnContact(a, b, pointA, pointB, force);
}

int EFreeplay::OnVehicleCollision(EGenericObject* mover, EGenericObject* hit, int value) {
    EMission::OnVehicleCollision(mover, hit, value);
    // The observers' answer is returned and the base class's is dropped. The same holds for the
    // path end, action, command and shot hooks below.
    return ObserversOnMoveCollision(mover, hit, value);
}

int EFreeplay::OnPathEndReached(EPath* path, EGenericObject* object) {
    EMission::OnPathEndReached(path, object);
    // The cast gives null for a null object and for anything that isn't a person, so only persons
    // can fail an event here.
    auto* person = dynamic_cast<EPerson*>(object);
    if (path && person && path->GetName().StartsWith(u"escapepath")) {
        // The person got away: its event fails in full view.
        if (EFPEvent* event = FindEvent(person->mSavedInts[0])) event->Finish(false, true);
    }
    // Observers are told after the event has been finished, and for every path and object, not
    // just escapes.
    return ObserversOnPathEnd(path, object);
}

void EFreeplay::OnCameraPathEnded() {
    EMission::OnCameraPathEnded();
    // Clients are left out, and the camera hold ends only while the training event is running.
    if (!IsClientGame() && mTrainingEvent && mTrainingEvent->IsRunning()) EndTrainingCameraHold();
}

int EFreeplay::OnActionStart(const char* action, EActionInfo* info) {
    EMission::OnActionStart(action, info);
    return ObserversOnActionStarting(action, info);
}

int EFreeplay::OnActionFinished(const char* action, EActionInfo* info) {
    EMission::OnActionFinished(action, info);
    return ObserversOnActionFinished(action, info);
}

int EFreeplay::OnActionInterrupted(const char* action, EActionInfo* info) {
    EMission::OnActionInterrupted(action, info);
    return ObserversOnActionInterrupted(action, info);
}

void EFreeplay::AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    EMission::AfterPlayerCommand(command, unit, target);
    // Leaving early while the plane isn't ready keeps a repeated command from restarting a
    // cooldown that is already counting.
    if (!command || !mFirePlaneReady) return;
    if (BLString(command) == "PickSendFirePlanePosition") {
        mFirePlaneReady = false;
        mFirePlaneCooldown = mParameters.mFirePlaneTimeOut;
    }
}

bool EFreeplay::MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    EMission::MayUnitRunCommand(command, unit, target);
    // Only the observers decide whether the command may run; the base class is still called first.
    return ObserversMayRunCommand(command, unit, target);
}

bool EFreeplay::OnShot(EGenericObject* shooter, EGenericObject* target, const VisVector_cl* hitPoint) {
    EMission::OnShot(shooter, target, hitPoint);
    return ObserversOnShot(shooter, target, hitPoint);
}

void EFreeplay::OnEquipmentUsed(EGenericObject* user, EGenericObject* object) {
    EMission::OnEquipmentUsed(user, object);
    ObserversOnObjectUsed(user, object);
}

// Pauses or resumes the weather and both looping sounds together. The paused flag is updated even
// for a sound without a handle, so it reflects the game's state and not whether something is
// playing.
void EFreeplay::SetPaused(bool paused) {
    PauseWeather(paused);
    for (EFreeplayLoopingSound* sound : {&mSound, &mSound2}) {
        if (paused) {
            if (sound->mHandle >= 0) GetFreeplayDisplay()->PauseSound(sound->mHandle);
            sound->mPaused = true;
        } else {
            if (sound->mHandle >= 0) GetFreeplayDisplay()->ResumeSound(sound->mHandle);
            sound->mPaused = false;
        }
    }
}
