/*
 * Runs two freeplay events whose weather is played by an observer handed to the running freeplay
 * at the start. The smog refuses to start during a special weather state; once started, its public
 * methods stage car accidents and strike civilians, and the struck persons and the cars used are
 * kept in lists. The freezing rain draws a number of victims and leaves the striking to a hail
 * observer. Both events carry a sequence number, and their Update asks the freeplay for the hurt,
 * dead or damaged counted under that number to decide between success and failure.
 */
#include "Game/freeplay/events/EFPSmog.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPCarAccidents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPAreaObservers.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/world/weatherstatemachine.h"
#include "platform/os/random.h"

namespace {

// Null without a running freeplay or when the slot holds no event of this type, so callers test
// the result before staging or returning a car.
EFPEventCarAccident* SmogCarAccident() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? dynamic_cast<EFPEventCarAccident*>(
                          freeplay->GetEventMember(EFPEventSlot::EFPEventCarAccident))
                    : nullptr;
}

} // namespace

EFPSmog::EFPSmog() : EFPEvent(BLWString(u"EFPSmog")) {
    mDisplayName = GameState::IsMultiplayer() ? u"ID_MP_EVENT_SMOG" : u"ID_FREEPLAY_EVENT_SMOG";
}

// The order here is the saved form and has to match SerializeFrom value for value. The last struck
// position is left out, so it does not survive saving.
bool EFPSmog::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mFogColor);
    archive.Write(mFogIntensity);
    archive.Write(mFogFadeInOutTime);
    archive.Write(mFogDuration);
    archive.Write(mMaxInjured);
    archive.Write(mInjuredCount);
    archive.Write(mMaxInjuredInHouse);
    fpcommon::WriteIdList(archive, mStruckPersons);
    fpcommon::WriteIdList(archive, mAccidentVehicles);
    archive.Write(mMapType);
    return true;
}

// Everything is read into locals first and assigned only at the end, so a damaged archive leaves
// the smog's own fields as they were. The base part has already been read by then.
bool EFPSmog::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    BLColor color;
    float intensity = 0.0f, fade = 0.0f, duration = 0.0f;
    int32_t maxInjured = 0, injured = 0, inHouse = 0, mapType = 1;
    archive.Read(color);
    archive.Read(intensity);
    archive.Read(fade);
    archive.Read(duration);
    archive.Read(maxInjured);
    archive.Read(injured);
    archive.Read(inHouse);
    // Checked before the two lists, because their lengths come from the archive as well.
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> struck, vehicles;
    if (!fpcommon::ReadIdList(archive, struck) || !fpcommon::ReadIdList(archive, vehicles)) return false;
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mFogColor = color;
    mFogIntensity = intensity;
    mFogFadeInOutTime = fade;
    mFogDuration = duration;
    mMaxInjured = maxInjured;
    mInjuredCount = injured;
    mMaxInjuredInHouse = inHouse;
    mStruckPersons = std::move(struck);
    mAccidentVehicles = std::move(vehicles);
    mMapType = mapType;
    return true;
}

// A reset gives only the three fog values new defaults; colour, injured limits and map type keep
// what they had. MapType is read but left out of the result, so a failed read of it does not fail
// the load.
bool EFPSmog::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mFogIntensity = 1.0f;
        mFogFadeInOutTime = 10.0f;
        mFogDuration = 120.0f;
    }
    int32_t red = 200, green = 200, blue = 200;
    const bool r = ReadIntValue(element, "RedComponent", red);
    const bool g = ReadIntValue(element, "GreenComponent", green);
    const bool b = ReadIntValue(element, "BlueComponent", blue);
    // A colour comes whole or not at all.
    const auto byte = [](int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    // Components are clamped to a byte: 300 becomes 255 and -5 becomes 0. The colour also stays
    // unchanged when the base parameters failed to load.
    if (base && r && g && b) mFogColor = BLColor::FromBytes(byte(red), byte(green), byte(blue), 255);
    const bool intensity = ReadFloatValue(element, "FogIntensity", mFogIntensity);
    const bool fade = ReadFloatValue(element, "FogFadeInOutTime", mFogFadeInOutTime);
    const bool duration = ReadFloatValue(element, "FogDuration", mFogDuration);
    const bool maxInjured = ReadIntValue(element, "MaxInjured", mMaxInjured);
    const bool inHouse = ReadIntValue(element, "MaxInjuredInHouse", mMaxInjuredInHouse);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    // Map type 2 swaps the supervisor's opening line; for other types the one already set stays.
    if (mapType && mMapType == 2) mSupervisorStart = u"ID_SUPERV_EVENT_102";
    return base && r && g && b && intensity && fade && duration && maxInjured && inHouse;
}

int32_t EFPSmog::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

int EFPSmog::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    const EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (weather && weather->IsSpecialStateActive()) return 0;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return 0;
    // Taken only after the refusals above, so a refused start uses up no number. A number the
    // event already holds is kept.
    if (mSequenceNumber < 0) mSequenceNumber = freeplay->TakeEventNumber();
    // The lists and the count belong to one run. Left filled, Update would go on handling persons
    // of an earlier run, and HasRoomForInjured would start with less room.
    mStruckPersons.clear();
    mAccidentVehicles.clear();
    mInjuredCount = 0;
    freeplay->AddObserver(new EFPObserverSmog(mFogFadeInOutTime, mFogDuration, mFogIntensity, mFogColor.r,
                                              mFogColor.g, mFogColor.b, GameState::IsMultiplayer()));
    return 1;
}

// Entries of -1, from accidents that could not be staged, and cars no longer in the scene are
// skipped. The list is emptied even when nothing could be handed back, so a second call returns no
// car twice.
void EFPSmog::ReturnAccidentVehicles() {
    EFPEventCarAccident* accident = SmogCarAccident();
    EScene* scene = GetScene();
    for (int32_t id : mAccidentVehicles)
        if (accident && scene && id >= 0 && scene->FindVehicle(id)) accident->AddFreeAccidentVehicle(id);
    mAccidentVehicles.clear();
}

// Success needs all five counts at zero, the dead included, so a death can never end in success.
// One hurt person and nobody dead meets neither condition, and the event goes on. The first death
// fails it, whatever else is still open.
void EFPSmog::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return;
    // The struck persons lie where they fell.
    for (int32_t id : mStruckPersons) {
        EPerson* person = Actor::AsPerson(scene->FindPerson(id));
        if (person && person->mPhysicsDriven) person->SetPhysicsDriven(false);
    }
    const int32_t number = mSequenceNumber;
    if (freeplay->CountDamagedVehicles(number) == 0 && freeplay->CountBurningVehicles(number) == 0 &&
        freeplay->CountContaminatedPersons(number) == 0 && freeplay->CountHurtPersons(number) == 0 &&
        freeplay->CountDeadPersons(number) == 0) {
        Finish(true, true);
        ReturnAccidentVehicles();
        return;
    }
    if (freeplay->CountDeadPersons(number) >= 1) {
        Finish(false, true);
        ReturnAccidentVehicles();
    }
}

void EFPSmog::CauseAccidents() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const char16_t* prefix = freeplay && freeplay->IsMultiplayerMode() ? u"mp_" : u"";
    EFPEventCarAccident* accident = SmogCarAccident();
    // The remainder is 0 or 1, so one or two accidents are tried.
    const int count = 1 + os::rand() % 2;
    for (int i = 0; i < count; ++i) {
        int32_t accidentId = -1, sourceId = -1;
        // A failed attempt still adds an entry, with the identifier forced back to -1 so that no
        // half-set value gets into the list. ReturnAccidentVehicles relies on that mark.
        if (!accident || !accident->StartAccident(prefix, GetSequenceNumber(), accidentId, sourceId))
            sourceId = -1;
        mAccidentVehicles.push_back(sourceId);
    }
}

bool EFPSmog::IsVictimCandidate(const EPerson* person) {
    if (!person || person->mLifeState > EPerson::kHealthy || person->IsContaminated()) return false;
    // A first saved integer of 0 or more is an event's tag. StrikeOne writes it, so a person
    // already struck, or held by another event, is not picked again.
    if (person->GetRoleType() != EPerson::kRoleCivilian || person->CanDive() || person->mSavedInts[0] >= 0)
        return false;
    if (person->mHolderId != -1 || person->mInVehicle || person->mHidden || person->GetContainingHouse())
        return false;
    // Persons the map maker named play their own part.
    if (!person->GetName().IsEmpty() && person->GetName() != u"Unnamed") return false;
    return IsPositionUsable(person->mPosition, false);
}

// Walks all persons once and holds a single candidate; the picker decides at each further one
// whether it replaces the one held. Returns null, with nobody changed, when no person qualifies.
EPerson* EFPSmog::StrikeOne() {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (IsVictimCandidate(person) && picker.Offer()) chosen = person;
    }
    if (!chosen) return nullptr;
    chosen->Contaminate(2);
    chosen->PlayAnimation(BLString("cough"), true, false, false);
    chosen->ClearActions();
    chosen->SetPath(nullptr, true, 0.0f, true);
    // The tag ties the victim to this event's number and makes IsVictimCandidate reject the person
    // from now on, so repeated calls strike different people.
    chosen->mSavedInts[0] = GetSequenceNumber();
    mStruckPersons.push_back(chosen->GetID());
    return chosen;
}

// Each pass looks for a new victim, so with MaxInjured 3 and only two candidates two are struck
// and the third pass does nothing. These victims do not add to the injured count.
void EFPSmog::InjurePersons() {
    for (int32_t i = 0; i < mMaxInjured; ++i)
        if (EPerson* person = StrikeOne()) mLastStruckPosition = person->mPosition;
}

void EFPSmog::InjureOnePerson() {
    EPerson* person = StrikeOne();
    if (!person) return;
    // Life is halved, not set: 80 becomes 40. The count rises only when somebody was really
    // struck, and HasRoomForInjured compares it with MaxInjuredInHouse.
    person->mLife *= 0.5f;
    ++mInjuredCount;
}

// --- Freezing rain ---------------------------------------------------------------------------

EFPFreezingRain::EFPFreezingRain() : EFPEvent(BLWString(u"EFPFreezingRain")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_FREEZINGRAIN";
}

// The minimum is written before the maximum, the reverse of their order in the class;
// SerializeFrom reads them the same way.
bool EFPFreezingRain::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMinVictims);
    archive.Write(mMaxVictims);
    return true;
}

bool EFPFreezingRain::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t minimum = 0, maximum = 0;
    archive.Read(minimum);
    archive.Read(maximum);
    if (archive.IsDamaged()) return false;
    mMinVictims = minimum;
    mMaxVictims = maximum;
    return true;
}

// A reset sets no defaults for the two bounds here, so they keep their values until the element
// supplies new ones.
bool EFPFreezingRain::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    const bool minimum = ReadIntValue(element, "MinVictims", mMinVictims);
    const bool maximum = ReadIntValue(element, "MaxVictims", mMaxVictims);
    return base && minimum && maximum;
}

int32_t EFPFreezingRain::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

int EFPFreezingRain::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // Unlike the smog, an event that already holds a number is refused instead of starting again
    // under it.
    if (mSequenceNumber >= 0 || !freeplay) return 0;
    mSequenceNumber = freeplay->TakeEventNumber();
    // The maximum itself comes only when both bounds are equal; crossed bounds draw nothing.
    int32_t victims = mMinVictims;
    // Computed in 64 bits so that bounds far apart cannot overflow. With 2 and 5 the span is 3,
    // the draw gives 0 to 2, and 2 to 4 victims result. The test for a positive span also keeps
    // the remainder from dividing by zero.
    const int64_t span = int64_t(mMaxVictims) - mMinVictims;
    if (span > 0) victims += int32_t(os::rand() % span);
    // The storm is centred on the middle of the event's area box: bounds of 100 and 500 on an axis
    // give 300.
    const VisVector_cl centre((mAreaMin.x + mAreaMax.x) * 0.5f, (mAreaMin.y + mAreaMax.y) * 0.5f,
                              (mAreaMin.z + mAreaMax.z) * 0.5f, 1.0f);
    freeplay->AddObserver(new EFPObserverHail(victims, 0, centre, 1.0f, mSequenceNumber));
    EScene* scene = GetScene();
    if (scene && scene->mHail) scene->mHail->SetIntensity(0.5f);
    ESoundPlayer::PlaySample2d(BLWString(u"mod:Audio/FX/misc/hailstorm.wav"), false);
    SetQuietStart();
    return 1;
}

void EFPFreezingRain::Update() {
    if (!IsRunning()) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = mSequenceNumber;
    if (freeplay->CountHurtPersons(number) > 0) {
        if (freeplay->CountDeadPersons(number) > 0) Finish(false, true);
        return;
    }
    Finish(true, true);
}
