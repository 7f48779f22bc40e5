/*
 * Runs hail, traffic jams and lightning strikes on a small shared base that supplies score and
 * event number. Hail draws how many victims and damaged vehicles there will be, leaves the damage
 * to an observer and is judged by the counts under its number. A jam is found on a path, not made:
 * Start looks for a long enough queue and Update waits for it to shrink in time. Lightning does
 * its damage within Start, and Update then watches either the fires or the victim. The
 * registration at the end also brings in the storm, earthquake and gas explosion events and the
 * area observers.
 */
#include "Game/freeplay/events/EFPWeatherEvents.h"

#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEarthquake.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPGasExplosion.h"
#include "Game/freeplay/events/EFPStormEvents.h"
#include "Game/freeplay/events/EFPWeatherGate.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPAreaObservers.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/world/weatherstatemachine.h"
#include "platform/os/random.h"

#include <vector>

namespace {

// Without a game state the time is 0.
float WeatherEventsGameTime() {
    const GameState* game = GameState::Current();
    return game ? game->GetGameTime() : 0.0f;
}

// Midpoint of the event's area on each axis: edges at 100 and 300 give 200.
VisVector_cl WeatherEventsAreaCentre(const EFPEvent& event) {
    return VisVector_cl((event.mAreaMin.x + event.mAreaMax.x) * 0.5f,
                        (event.mAreaMin.y + event.mAreaMax.y) * 0.5f,
                        (event.mAreaMin.z + event.mAreaMax.z) * 0.5f, 1.0f);
}

} // namespace

// --- The shared part ---------------------------------------------------------------------------

EFPEventScored::EFPEventScored(const char16_t* className, const char16_t* textId)
    : EFPEvent(BLWString(className)) {
    mDisplayName = textId;
}

int32_t EFPEventScored::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 1;
}

// Takes a number only while none is held, so it can be called for every single hit of one strike
// and they all share the same number.
void EFPEventScored::TakeNumber() {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (mSequenceNumber < 0 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
}

// --- Hail ----------------------------------------------------------------------------------------

EFPHail::EFPHail() : EFPEventScored(u"EFPHail", u"ID_FREEPLAYGILDRA_EVENT_HAILSTORM") {}

bool EFPHail::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMinVictims);
    archive.Write(mMaxVictims);
    archive.Write(mMinDamagedVehicles);
    archive.Write(mMaxDamagedVehicles);
    return true;
}

bool EFPHail::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // The order of the four values must stay that of SerializeTo; the members change only after
    // all of them were read undamaged.
    int32_t values[4] = {};
    for (int32_t& v : values) archive.Read(v);
    if (archive.IsDamaged()) return false;
    mMinVictims = values[0];
    mMaxVictims = values[1];
    mMinDamagedVehicles = values[2];
    mMaxDamagedVehicles = values[3];
    return true;
}

float EFPHail::GetFrequency() {
    static const char16_t* const kHeavyRain[] = {u"heavy rain"};
    // In any other weather the frequency is 0.
    return fpcommon::IsWeatherStateOneOf(kHeavyRain, 1) ? mAverageFrequency : 0.0f;
}

bool EFPHail::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    const bool minVictims = ReadIntValue(element, "MinVictims", mMinVictims);
    const bool maxVictims = ReadIntValue(element, "MaxVictims", mMaxVictims);
    const bool minVehicles = ReadIntValue(element, "MinDamagedVehicles", mMinDamagedVehicles);
    const bool maxVehicles = ReadIntValue(element, "MaxDamagedVehicles", mMaxDamagedVehicles);
    // Every key is read before the answers are combined, so one failure does not keep the later
    // keys from being read.
    return base && minVictims && maxVictims && minVehicles && maxVehicles;
}

// The maximum itself is not drawn: 2 and 5 give a span of 3 and so 2, 3 or 4, while 2 and 3 always
// give 2. The difference is formed in 64 bits so that extreme limits cannot overflow.
int32_t EFPHail::DrawCount(int32_t minimum, int32_t maximum) {
    const int64_t span = int64_t(maximum) - minimum;
    // No range to draw from: the minimum, without a draw.
    if (span < 1) return minimum;
    return minimum + int32_t(os::rand() % span);
}

int EFPHail::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    // A number already held means this hail has had its start.
    if (GetSequenceNumber() >= 0) return 0;
    const EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    // Hail does not start during a special weather state; without a weather machine there is
    // nothing to hold it back.
    if (weather && weather->IsSpecialStateActive()) return 0;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return 0;
    // Taken only after the freeplay is known to exist, so the observer gets a real number.
    TakeNumber();
    const int32_t victims = DrawCount(mMinVictims, mMaxVictims);
    const int32_t vehicles = DrawCount(mMinDamagedVehicles, mMaxDamagedVehicles);
    freeplay->AddObserver(
        new EFPObserverHail(victims, vehicles, WeatherEventsAreaCentre(*this), 1.0f, GetSequenceNumber()));
    ESoundPlayer::PlaySample2d(BLWString(u"mod:Audio/FX/misc/hailstorm.wav"), false);
    SetQuietStart();
    // Answers 1 where the other two events here answer 2, and leaves position untouched.
    return 1;
}

void EFPHail::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return;
    const int32_t number = GetSequenceNumber();
    const int32_t burning = freeplay->CountBurningVehicles(number);
    if (freeplay->CountHurtPersons(number) == 0 && freeplay->CountDamagedVehicles(number) == 0 &&
        burning == 0) {
        Finish(true, true);
        return;
    }
    if (freeplay->CountDeadPersons(number) <= 0) return;
    // A negative countdown means it has not begun. The first update that finds a dead person sets
    // it to nine tenths of the cleanup's minimum wait, so a wait of 100 gives 90, and judges
    // nothing yet.
    if (mDeathCountdown < 0.0f) {
        mDeathCountdown = 0.9f * freeplay->mCleanup.mWaitMin;
        return;
    }
    // The failure waits for the countdown, but a burning vehicle cuts the wait short.
    if (mDeathCountdown > 0.0f && burning == 0) return;
    // Animals of this incident are told to delete themselves before the failure is declared; other
    // persons stay.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (person && person->IsAnimal() && person->mSavedInts[0] == number)
            person->PushActionDeleteOwner(kPushInterrupt);
    }
    Finish(false, true);
}

// --- Traffic jam ---------------------------------------------------------------------------------

EFPTrafficJam::EFPTrafficJam() : EFPEventScored(u"EFPTrafficJam", u"ID_FREEPLAYGILDRA_EVENT_TRAFFICJAM") {}

// Stops the sample together with the event, so that it cannot outlive the object holding its
// handle.
EFPTrafficJam::~EFPTrafficJam() {
    StopHonking();
}

void EFPTrafficJam::StopHonking() {
    // A negative handle means silence, which makes repeated calls harmless.
    if (mSoundHandle >= 0) ESoundPlayer::StopSample(mSoundHandle);
    mSoundHandle = -1;
}

// Overwrites the handle without stopping an earlier sample, so callers must call StopHonking
// first. mJamPosition must already be set, because the sound is placed there.
void EFPTrafficJam::StartHonking() {
    mSoundHandle = ESoundPlayer::PlaySample3d(BLWString(u"mod:Audio/FX/misc/trafficjam_honking.wav"),
                                              mJamPosition.x, mJamPosition.y, mJamPosition.z, true);
}

bool EFPTrafficJam::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mPathId);
    archive.Write(mNumCarsStart);
    archive.Write(mNumCarsFinish);
    archive.Write(mCountdownTime);
    archive.Write(mStartTime);
    // On loading, this value only tells whether the jam was honking.
    archive.Write(mSoundHandle);
    archive.Write(mJamPosition);
    return true;
}

bool EFPTrafficJam::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t path = -1, start = 0, finish = 0, handle = -1;
    float countdown = 0.0f, startTime = 0.0f;
    VisVector_cl position(0, 0, 0, 1);
    archive.Read(path);
    archive.Read(start);
    archive.Read(finish);
    archive.Read(countdown);
    archive.Read(startTime);
    archive.Read(handle);
    archive.Read(position);
    if (archive.IsDamaged()) return false;
    mPathId = path;
    mNumCarsStart = start;
    mNumCarsFinish = finish;
    mCountdownTime = countdown;
    mStartTime = startTime;
    // Set before the honking restarts, which plays at this position.
    mJamPosition = position;
    StopHonking();
    // The stored handle belonged to the game that was saved: the honking starts anew.
    if (handle >= 0) StartHonking();
    return true;
}

bool EFPTrafficJam::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    const bool start = ReadIntValue(element, "NumCarsStart", mNumCarsStart);
    const bool finish = ReadIntValue(element, "NumCarsFinish", mNumCarsFinish);
    const bool countdown = ReadFloatValue(element, "CountdownTime", mCountdownTime);
    return base && start && finish && countdown;
}

int EFPTrafficJam::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    // A path already held means a jam is under way; one event watches one jam at a time.
    if (mPathId >= 0) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n)) {
        auto* path = dynamic_cast<EPath*>(n->GetValue());
        if (!path || !path->GetName().StartsWith(u"traffic_car")) continue;
        VisVector_cl front(0, 0, 0, 1);
        // The first path with enough vehicles is taken, even if a later one has a longer queue.
        // With mNumCarsStart at 5, a queue of 4 is passed over and one of 5 starts the jam.
        if (path->FindVehicleQueue(front) < mNumCarsStart) continue;
        mPathId = path->GetID();
        mStartTime = WeatherEventsGameTime();
        position = front;
        mJamPosition = front;
        StopHonking();
        StartHonking();
        SetRunning();
        return 2;
    }
    return 0;
}

void EFPTrafficJam::Update() {
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    // The path is looked up by identifier each time; if it no longer exists, the jam ends as a
    // failure.
    auto* path = scene ? dynamic_cast<EPath*>(scene->FindPath(mPathId)) : nullptr;
    bool success = false;
    // Time is tested before the queue. With a start at 1000 and a countdown of 180, a queue down
    // to mNumCarsFinish succeeds at 1179, but from 1180 on the event fails however short the queue
    // is.
    if (path && WeatherEventsGameTime() - mStartTime < mCountdownTime) {
        VisVector_cl front(0, 0, 0, 1);
        if (path->FindVehicleQueue(front) > mNumCarsFinish) return;
        success = true;
    }
    // Releasing the path allows Start to look for another jam.
    mPathId = -1;
    Finish(success, true);
    StopHonking();
}

// --- Lightning strike ------------------------------------------------------------------------------

namespace {

constexpr uint32_t kFlashStrikeMask = kActorObject | kActorHouse | kActorPerson | kActorOpenHouse;
constexpr uint32_t kFlashStrikeFlashMs = 250;

// Height is left out, and the square is returned so that it can be compared with a squared radius
// without taking a root.
float FlashStrikeGroundDistanceSq(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

EFPEventFlashStrike::EFPEventFlashStrike()
    : EFPEventScored(u"EFPEventFlashStrike", u"ID_FREEPLAY_EVENT_FLASHSTRIKE") {}

bool EFPEventFlashStrike::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mVictimId);
    return true;
}

bool EFPEventFlashStrike::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t victim = -1;
    archive.Read(victim);
    if (archive.IsDamaged()) return false;
    mVictimId = victim;
    return true;
}

void EFPEventFlashStrike::Prepare() {
    EFPEvent::Prepare();
    // -1 stands for no victim, the state in which Update watches fires.
    mVictimId = -1;
}

float EFPEventFlashStrike::GetFrequency() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // The average is scaled by the freeplay's flash factor, and is 0 when no freeplay runs.
    return freeplay ? mAverageFrequency * freeplay->GetFlashFactor() : 0.0f;
}

bool EFPEventFlashStrike::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) mDamageRadius = 250.0f;
    const bool radius = fpcommon::ReadMetreValue(element, "DamageRadius", mDamageRadius);
    const bool rounds = ReadIntValue(element, "SearchDamageRounds", mSearchDamageRounds);
    return base && radius && rounds;
}

// Purely visual: hit only selects which of two particle prototypes is shown, at ground height. A
// missing scene, manager or prototype means no effect.
void EFPEventFlashStrike::CreateLightningEffect(float x, float y, bool hit) {
    EScene* scene = GetScene();
    EPrototypeManager* manager = GetPrototypeManager();
    if (!scene || !manager) return;
    EPrototype* prototype =
        manager->GetPrototype(BLWString(hit ? u"mod:Prototypes/Objects/Particles/lightning02.q4p"
                                            : u"mod:Prototypes/Objects/Particles/lightning01.q4p"));
    if (!prototype) return;
    auto* effect = new EObject(prototype, false);
    scene->AddActor(effect, true);
    effect->SetPlacementMode(EGenericObject::kPlaceNone);
    const float ground = scene->GetGrid().GetSurfaceHeight(x, y);
    effect->SetPosition(x, y, ground);
    effect->SetHeightOffset(ground);
    effect->PushActionWait(kPushInterrupt, 0.5f);
    // Appended behind the wait, so the effect removes itself after half a second; pushed as an
    // interrupt it would not get that time.
    effect->PushActionDeleteOwner(kPushAppend);
}

int EFPEventFlashStrike::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool overLimit) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    // Dividing by 32767 maps a draw of 0 to the lower edge and 32767 to the upper one. Between
    // 1000 and 3000 a draw of 16384 lands at about 2000.
    auto randomPoint = [this] {
        const float x = mAreaMin.x + (mAreaMax.x - mAreaMin.x) * float(os::rand()) / 32767.0f;
        const float y = mAreaMin.y + (mAreaMax.y - mAreaMin.y) * float(os::rand()) / 32767.0f;
        return VisVector_cl(x, y, 0.0f, 1.0f);
    };
    // Drawn before the search so that a flash has a place even when the search is skipped.
    VisVector_cl point = randomPoint();
    bool hit = false;
    // Over the limit nothing is damaged: a flash may still show, but the answer is 0.
    if (!overLimit) {
        const float radiusSq = mDamageRadius * mDamageRadius;
        std::vector<Actor*> found;
        // Each round tries a new point, and the first round that hits something is the last. That
        // round still works through its whole list, so one strike can hit several targets, and
        // point stays where it struck.
        for (int32_t round = 0; round < mSearchDamageRounds && !hit; ++round) {
            point = randomPoint();
            found.clear();
            ESceneGrid& grid = scene->GetGrid();
            // A negative radius must be stopped here, because its square is positive and would
            // pass the distance tests below.
            if (mDamageRadius >= 0.0f &&
                grid.FindActorsInSquare(point.x, point.y, point.z, mDamageRadius, kFlashStrikeMask))
                found.assign(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
            for (Actor* actor : found) {
                if (EPerson* person = Actor::AsPerson(actor)) {
                    // The grid searches a square, and this cuts it to a circle. With a radius of
                    // 250, a person 200 away on both axes gives 80000 against 62500 and is spared.
                    if (FlashStrikeGroundDistanceSq(person->mPosition, point) > radiusSq) continue;
                    if (!IsPositionUsable(person->mPosition, true)) continue;
                    // The number must exist before the kill, which passes it on.
                    TakeNumber();
                    person->Kill(EPerson::kReasonEnergy, true, GetSequenceNumber());
                    hit = true;
                    mVictimId = person->GetID();
                    continue;
                }
                auto* object = dynamic_cast<EGenericObject*>(actor);
                if (!object) continue;
                bool ignited = false;
                for (EFireObject* fire : object->mFireChildren) {
                    // Fires already burning are not the concern here: only active fire objects
                    // outside houses can be lit.
                    if (!fire || !fire->mActive || fire->IsInHouse()) continue;
                    VisVector_cl at(0, 0, 0, 1);
                    if (FlashStrikeGroundDistanceSq(fire->GetPosition(at), point) > radiusSq) continue;
                    TakeNumber();
                    fire->Ignite();
                    fire->mIncidentTag = GetSequenceNumber();
                    ignited = true;
                }
                if (ignited) {
                    hit = true;
                    // With no victim recorded, Update follows the fires.
                    mVictimId = -1;
                    // New fires make the freeplay's tally out of date.
                    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();
                }
            }
        }
    }
    EWeatherLightning* lightning = scene->mFlash.get();
    // The draw passes for 0 to 4 out of 100 values, so about one strike in twenty is seen. It is
    // independent of a hit: damage can come without a flash and a flash without damage.
    if (lightning && !lightning->IsFlashing() && os::rand() % 100 < 5) {
        lightning->TriggerFlash(kFlashStrikeFlashMs);
        CreateLightningEffect(point.x, point.y, hit);
    }
    // A strike that met nothing does not become an incident, even if its flash was shown.
    if (!hit) return 0;
    position = VisVector_cl(point.x, point.y, 0.0f, 1.0f);
    SetRunning();
    return 2;
}

// The victim's identifier is saved with the event, so a loaded game goes on with the same kind of
// watch.
void EFPEventFlashStrike::Update() {
    if (!IsRunning()) return;
    // Identifier 0 is no victim either.
    if (mVictimId < 1)
        fpcommon::WatchFires(*this);
    else
        fpcommon::WatchCasualty(*this, mVictimId);
}

namespace fpcommon {

void RegisterWeatherEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPHail"), &fpevents::MakeEvent<EFPHail>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPTrafficJam"), &fpevents::MakeEvent<EFPTrafficJam>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventFlashStrike"),
                         &fpevents::MakeEvent<EFPEventFlashStrike>);
}

// One call for the whole group; the area observers are registered along with the events.
void RegisterWeatherAndGroundEvents() {
    RegisterStormEvents();
    RegisterWeatherEvents();
    RegisterEarthquakeEvents();
    RegisterGasExplosionEvents();
    fpobservers::RegisterAreaObservers();
}

} // namespace fpcommon
