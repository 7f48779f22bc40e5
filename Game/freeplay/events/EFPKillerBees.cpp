/*
 * Sends swarms of killer bees along paths of the scene and ends the event by what has become of
 * the people. Prepare looks up the numbered paths, Start draws a slot that has one, and
 * LaunchSwarm builds the swarm there with its sound and its observer. OnSwarmGone records the end
 * of a swarm, and only then does Update look at the dead and hurt counted under the event's
 * sequence number. The single-player event flies one swarm and keeps its id and sound; the
 * multiplayer event flies several on different paths and keeps a count of them.
 */
#include "Game/freeplay/events/EFPKillerBees.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kBeesSlots = 4;
// Bounds the random draws so that a scene without paths cannot hold up Start. With one filled slot
// out of four, 100 even draws all miss with a chance of 0.75 to the power of 100, far below one in
// a billion.
constexpr int kBeesDrawBound = 100;

// Paths are kept as ids and looked up at each use; -1, the mark of an empty slot, gives null.
EPath* BeesPath(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<EPath*>(scene->FindPath(id)) : nullptr;
}

// Attaching the sound lets it be stopped through the swarm alone, as the multiplayer event does;
// the single-player event stops it by the returned id.
int32_t BeesStartSound(EGenericObject* swarm) {
    const VisVector_cl& at = swarm->mPosition;
    const int32_t sound =
        ESoundPlayer::PlaySample3d(BLWString(fpcommon::kKillerBeesSound), at.x, at.y, at.z, true);
    swarm->AttachSound(sound);
    return sound;
}

} // namespace

// --- Shared ---------------------------------------------------------------------------------

EFPKillerBeesBase::EFPKillerBeesBase(const char16_t* className, const char16_t* textId, int firstPathNumber,
                                     bool singlePlayer)
    : EFPEvent(BLWString(className)), mFirstPathNumber(firstPathNumber), mSinglePlayer(singlePlayer) {
    mDisplayName = textId;
}

void EFPKillerBeesBase::Prepare() {
    EFPEvent::Prepare();
    const size_t first = mPathSlots.size();
    mPathSlots.resize(first + kBeesSlots, -1);
    EScene* scene = GetScene();
    if (!scene) return;
    // The number is a single digit: a first number of 1 gives the paths 1 to 4, and 0 gives 0 to
    // 3. A first number above 6 would run past the digit 9.
    for (int slot = 0; slot < kBeesSlots; ++slot) {
        // Looked up by the whole name: "killerbeepath10" is no path 1.
        const std::u16string name =
            u"killerbeepath" + std::u16string(1, char16_t(u'0' + mFirstPathNumber + slot));
        Actor* path = scene->FindPathByName(BLWString(name.c_str()));
        mPathSlots[size_t(slot)] = path ? path->GetID() : -1;
    }
}

float EFPKillerBeesBase::GetFrequency() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? mAverageFrequency * freeplay->GetTimeOfDayFactor(GetClassName()) : mAverageFrequency;
}

int32_t EFPKillerBeesBase::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

EPath* EFPKillerBeesBase::GetSlotPath(int slot) const {
    return slot >= 0 && size_t(slot) < mPathSlots.size() ? BeesPath(mPathSlots[size_t(slot)]) : nullptr;
}

// Path, scene and prototype are checked before anything is added, and a null result leaves
// position, focus and sound as they were. With several swarms, position and focus end up
// describing the last one.
EGenericObject* EFPKillerBeesBase::LaunchSwarm(int slot, VisVector_cl& position, EGenericObject*& focus,
                                               int32_t& sound) {
    EPath* path = GetSlotPath(slot);
    EScene* scene = GetScene();
    EPrototypeManager* prototypes = GetPrototypeManager();
    EPrototype* prototype =
        prototypes ? prototypes->GetPrototype(BLWString(fpcommon::kKillerBeesSwarm)) : nullptr;
    if (!path || !scene || !prototype) return nullptr;
    auto* swarm = dynamic_cast<EGenericObject*>(scene->AddActor(new EObject(prototype, false), false));
    if (!swarm) return nullptr;
    swarm->SetPlacementMode(0);
    swarm->SetPositionVector(path->GetStartPoint());
    swarm->SetPath(path, true, 0.0f, false);
    position = swarm->mPosition;
    focus = swarm;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // Has to come before the observer is made, which receives the number. The first swarm takes it
    // and later swarms of the event share it.
    if (mSequenceNumber == -1 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
    sound = BeesStartSound(swarm);
    if (freeplay)
        freeplay->AddObserver(
            new EFPObserverKillerBees(path, mAttackRadius, swarm->GetID(), mSequenceNumber, mSinglePlayer));
    return swarm;
}

// Names are saved instead of ids, so that loading can find the paths again even if the scene
// numbers them differently. A slot without a path is saved as an empty name.
void EFPKillerBeesBase::WriteSlots(EArchive& archive) const {
    archive.Write(int32_t(mPathSlots.size()));
    for (int32_t id : mPathSlots) {
        EPath* path = BeesPath(id);
        archive.Write(path ? path->GetName() : BLWString());
    }
}

// Appends to the caller's list, so a false result leaves the event's own slots alone. The size
// check works in 64 bits because a damaged count such as 1073741824, times 4, does not fit in 32.
bool EFPKillerBeesBase::ReadSlots(EArchive& archive, std::vector<int32_t>& slots) const {
    int32_t count = 0;
    archive.Read(count);
    // Every name takes at least its 4-byte length.
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 4 > archive.GetRemainingBytes()) return false;
    EScene* scene = GetScene();
    for (int32_t i = 0; i < count; ++i) {
        BLWString name;
        archive.Read(name);
        if (archive.IsDamaged()) return false;
        // An empty slot stays one, so that the slots keep their path numbers; a path the
        // scene no longer has drops out.
        if (name.IsEmpty()) {
            slots.push_back(-1);
        } else if (Actor* path = scene ? scene->FindPathByName(name) : nullptr) {
            slots.push_back(path->GetID());
        }
    }
    return true;
}

// --- Single player ----------------------------------------------------------------------------

EFPKillerBees::EFPKillerBees()
    : EFPKillerBeesBase(u"EFPKillerBees", u"ID_FREEPLAY_EVENT_KILLERBEES", 1, true) {}

bool EFPKillerBees::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mAttackRadius);
    archive.Write(mSwarmGone);
    WriteSlots(archive);
    archive.Write(mSwarmId);
    archive.Write(mSwarmSound);
    return true;
}

bool EFPKillerBees::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float radius = 0.0f;
    uint8_t gone = 0;
    int32_t swarm = -1, sound = -1;
    std::vector<int32_t> slots;
    archive.Read(radius);
    archive.Read(gone);
    if (archive.IsDamaged() || !ReadSlots(archive, slots)) return false;
    archive.Read(swarm);
    archive.Read(sound);
    if (archive.IsDamaged()) return false;
    mAttackRadius = radius;
    mSwarmGone = gone;
    mPathSlots = std::move(slots);
    mSwarmId = swarm;
    mSwarmSound = sound;
    // The buzzing of the saved game is gone with it: it starts again at the swarm.
    EScene* scene = GetScene();
    // OnSwarmGone sets the sound to -1, so an event saved after its swarm was gone stays silent
    // here.
    if (EGenericObject* object = scene && swarm >= 0 ? scene->FindObject(swarm) : nullptr;
        object && sound >= 0)
        mSwarmSound = BeesStartSound(object);
    return true;
}

bool EFPKillerBees::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) mAttackRadius = 100.0f;
    const bool radius = fpcommon::ReadMetreValue(element, "AttackRadius", mAttackRadius);
    return base && radius;
}

int EFPKillerBees::Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) {
    int slot = -1;
    for (int draw = 0; draw < kBeesDrawBound && slot < 0; ++draw) {
        const int pick = os::rand() % kBeesSlots;
        if (GetSlotPath(pick)) slot = pick;
    }
    if (slot < 0) return 0;
    int32_t sound = -1;
    EGenericObject* swarm = LaunchSwarm(slot, position, focus, sound);
    if (!swarm) return 0;
    mSwarmId = swarm->GetID();
    mSwarmSound = sound;
    SetRunning();
    mSwarmGone = 0;
    return 2;
}

// Raises the flag and stops the sound, but leaves the verdict to Update. With the sound set to -1,
// a second call has nothing more to stop.
void EFPKillerBees::OnSwarmGone() {
    mSwarmGone = 1;
    if (mSwarmSound >= 0) {
        ESoundPlayer::StopSample(mSwarmSound);
        mSwarmSound = -1;
    }
}

void EFPKillerBees::Update() {
    if (!IsRunning() || !mSwarmGone) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    // Nobody dead or hurt is success and anyone dead is failure. With only hurt persons neither
    // branch is taken: two hurt keep the event open until the count of hurt falls to 0 or one of
    // them dies.
    if (freeplay->CountDeadPersons(number) == 0 && freeplay->CountHurtPersons(number) == 0)
        Conclude(true);
    else if (freeplay->CountDeadPersons(number) > 0)
        Conclude(false);
}

void EFPKillerBees::CollectActors(std::vector<int32_t>& ids) const {
    if (mSwarmId >= 0 && !mSwarmGone) ids.push_back(mSwarmId);
}

// --- Multiplayer ------------------------------------------------------------------------------

EMPKillerBees::EMPKillerBees() : EFPKillerBeesBase(u"EMPKillerBees", u"ID_MP_EVENT_KILLERBEES", 0, false) {}

bool EMPKillerBees::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mAttackRadius);
    archive.Write(mNumOfSwarms);
    archive.Write(mLiveSwarms);
    WriteSlots(archive);
    // Written a second time, after the slots. SerializeFrom reads both into one variable, so the
    // later value stands; dropping either write alone would put the reads out of step.
    archive.Write(mNumOfSwarms);
    return true;
}

bool EMPKillerBees::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float radius = 0.0f;
    int32_t swarms = 0, live = 0;
    std::vector<int32_t> slots;
    archive.Read(radius);
    archive.Read(swarms);
    archive.Read(live);
    if (archive.IsDamaged() || !ReadSlots(archive, slots)) return false;
    archive.Read(swarms);
    if (archive.IsDamaged()) return false;
    mAttackRadius = radius;
    mNumOfSwarms = swarms;
    mLiveSwarms = live;
    mPathSlots = std::move(slots);
    return true;
}

bool EMPKillerBees::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mAttackRadius = 100.0f;
        mNumOfSwarms = 2;
    }
    const bool radius = fpcommon::ReadMetreValue(element, "AttackRadius", mAttackRadius);
    // Each swarm needs a slot of its own, so Start cannot meet a number above 4.
    const bool swarms = ReadIntValue(element, "NumOfSwarms", mNumOfSwarms);
    return base && radius && swarms;
}

bool EMPKillerBees::IsPathUsed(int slot) const {
    return std::find(mUsedSlots.begin(), mUsedSlots.end(), slot) != mUsedSlots.end();
}

int EMPKillerBees::Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) {
    mLiveSwarms = 0;
    for (int32_t i = 0; i < mNumOfSwarms; ++i) {
        int slot = -1;
        for (int draw = 0; draw < kBeesDrawBound && slot < 0; ++draw) {
            const int pick = os::rand() % kBeesSlots;
            if (GetSlotPath(pick) && !IsPathUsed(pick)) slot = pick;
        }
        // The swarms launched so far fly on.
        if (slot < 0) return 0;
        // Marked before the launch, so a slot whose launch fails counts as used too.
        mUsedSlots.push_back(slot);
        int32_t sound = -1;
        if (!LaunchSwarm(slot, position, focus, sound)) return 0;
        ++mLiveSwarms;
    }
    SetRunning();
    return 2;
}

// Has to be called once for each launched swarm: the count falls even when no object is passed,
// and Update gives its verdict as soon as none is left.
void EMPKillerBees::OnSwarmGone(EGenericObject* swarm) {
    --mLiveSwarms;
    if (swarm) swarm->StopAttachedSounds();
}

// Waits for the last swarm and then judges the event as a whole, since the observers of all its
// swarms were given the same sequence number.
void EMPKillerBees::Update() {
    if (!IsRunning() || mLiveSwarms > 0) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    if (freeplay->CountDeadPersons(number) == 0 && freeplay->CountHurtPersons(number) == 0)
        Finish(true, true);
    else if (freeplay->CountDeadPersons(number) > 0)
        Finish(false, true);
}

namespace fpcommon {

void RegisterKillerBeeEvents() {
    // The constructors hand on these same names, and scores and frequencies are looked up by class
    // name too, so they have to change together.
    fpevents::SetFactory(fpevents::FindRow(u"EFPKillerBees"), &fpevents::MakeEvent<EFPKillerBees>);
    fpevents::SetFactory(fpevents::FindRow(u"EMPKillerBees"), &fpevents::MakeEvent<EMPKillerBees>);
}

} // namespace fpcommon
