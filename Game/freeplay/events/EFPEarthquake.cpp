/*
 * Runs two freeplay events: an earthquake across the event area and a civil car that breaks down
 * in traffic. The earthquake's Start shakes the camera, draws the numbers of houses and persons
 * and hands them to an observer; its Update stays idle until the event is running, then judges it
 * by the dead, the fires and the hurt counted under its sequence number. The car defect runs from
 * Start on and hangs its outcome on one vehicle id. Both need the area set by Prepare before
 * Start.
 */
#include "Game/freeplay/events/EFPEarthquake.h"

#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPAreaObservers.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cmath>

namespace {

float EarthquakeFraction() {
    return float(os::rand()) / 32768.0f;
}

} // namespace

// --- Earthquake ------------------------------------------------------------------------------

EFPEarthquake::EFPEarthquake() : EFPEventScored(u"EFPEarthquake", u"ID_FREEPLAY_EVENT_EARTHQUAKE") {}

bool EFPEarthquake::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mAverageNumberOfBurningHouses);
    archive.Write(mAverageNumberOfInjuredPersons);
    archive.Write(mCameraShakeDuration);
    archive.Write(mCameraShakeStrength);
    return true;
}

// The four values follow the base form in the order SerializeTo wrote them. They reach the members
// only after the damage check, so a form cut short here leaves these four as they were, though the
// base members have been replaced by then.
bool EFPEarthquake::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float values[4] = {};
    for (float& v : values) archive.Read(v);
    if (archive.IsDamaged()) return false;
    mAverageNumberOfBurningHouses = values[0];
    mAverageNumberOfInjuredPersons = values[1];
    mCameraShakeDuration = values[2];
    mCameraShakeStrength = values[3];
    return true;
}

bool EFPEarthquake::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mAverageNumberOfBurningHouses = 3.0f;
        mAverageNumberOfInjuredPersons = 8.0f;
        mCameraShakeDuration = 5.0f;
        mCameraShakeStrength = 20.0f;
    }
    // Each key is read into its own flag first; chaining the calls with && would stop at the first
    // missing key and leave the later ones unread.
    const bool houses =
        ReadFloatValue(element, "AverageNumberOfBurningHouses", mAverageNumberOfBurningHouses);
    const bool persons =
        ReadFloatValue(element, "AverageNumberOfInjuredPersons", mAverageNumberOfInjuredPersons);
    const bool duration = ReadFloatValue(element, "CameraShakeDuration", mCameraShakeDuration);
    const bool strength = ReadFloatValue(element, "CameraShakeStrength", mCameraShakeStrength);
    return base && houses && persons && duration && strength;
}

int EFPEarthquake::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return 0;
    ESoundPlayer::PlaySample2d(BLWString(u"mod:Audio/FX/misc/earthquake.wav"), false);
    // Without a mission or a cutscene only the shaking is left out; the event still starts.
    if (EMission* mission = GetRunningMission())
        if (ECutscene* cutscene = mission->GetCutscene())
            cutscene->StartCameraShake(mCameraShakeDuration, mCameraShakeStrength, false);
    TakeNumber();
    const float r1 = EarthquakeFraction();
    const float r2 = EarthquakeFraction();
    // Held to the counter's range: a hand-made file may give any mean.
    const auto count = [](float mean, float r) {
        // The factor runs from 0.75 at r = 0 towards 1.25 at r = 1, and the fraction is cut off. A
        // mean of 3 gives 2 at r = 0 (from 2.25) and 3 at r = 0.5.
        const float n = std::trunc(mean * (0.75f + 0.5f * r));
        // The test precedes the cast because casting a float outside the range of int32_t is
        // undefined. A negative, huge or not-a-number value fails it and counts as 0.
        return n >= 0.0f && n < 1e6f ? int32_t(n) : 0;
    };
    const int32_t houses = count(mAverageNumberOfBurningHouses, r1);
    const int32_t persons = count(mAverageNumberOfInjuredPersons, r2);
    const VisVector_cl centre((mAreaMin.x + mAreaMax.x) * 0.5f, (mAreaMin.y + mAreaMax.y) * 0.5f,
                              (mAreaMin.z + mAreaMax.z) * 0.5f, 1.0f);
    freeplay->AddObserver(new EFPObserverEarthquake(mCameraShakeDuration, houses, persons, centre));
    SetQuietStart();
    return 1;
}

void EFPEarthquake::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    // Copied first, as Finish sets the event's own number back to -1.
    const int32_t number = GetSequenceNumber();
    if (freeplay->CountDeadPersons(number) > 0) {
        // Below 0 the countdown is unset, and the first update that sees a death sets it to nine
        // tenths of mWaitMin, for example 54 for 60. The failure comes on an update that finds it
        // at exactly 0, not at the death itself.
        if (mDeathCountdown < 0.0f)
            mDeathCountdown = 0.9f * freeplay->mCleanup.mWaitMin;
        else if (mDeathCountdown == 0.0f)
            Finish(false, true);
        if (mDeathCountdown == 0.0f) mDeathCountdown = -1.0f;
    }
    // Finish may have ended the event just above; otherwise the outcome stays open while a fire
    // burns.
    if (!IsRunning() || freeplay->GetBurningFireCount(number) > 0) return;
    if (!freeplay->AreFiresSaved(number)) {
        Finish(false, true);
        return;
    }
    if (freeplay->CountHurtPersons(number) == 0) Finish(true, true);
}

// --- Civil car defect ---------------------------------------------------------------------------

EFPEventCivilcarDefect::EFPEventCivilcarDefect()
    : EFPEventScored(u"EFPEventCivilcarDefect", u"ID_FREEPLAY_EVENT_CIVILCARDEFECT") {}

bool EFPEventCivilcarDefect::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mDefectiveCar);
    // Archives before 276 end the form with the car.
    if (archive.GetVersion() >= 276) archive.Write(mAverageTimeTillExplode);
    return true;
}

bool EFPEventCivilcarDefect::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t car = -1;
    // Starts from the current member, so an archive before 276 keeps that value.
    float time = mAverageTimeTillExplode;
    archive.Read(car);
    if (archive.GetVersion() >= 276) archive.Read(time);
    if (archive.IsDamaged()) return false;
    mDefectiveCar = car;
    mAverageTimeTillExplode = time;
    return true;
}

void EFPEventCivilcarDefect::Prepare() {
    EFPEvent::Prepare();
    // Start refuses while an id is held, so one left from earlier would block the event.
    mDefectiveCar = -1;
}

bool EFPEventCivilcarDefect::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) mAverageTimeTillExplode = 60.0f;
    const bool time = ReadFloatValue(element, "AverageTimeTillExplode", mAverageTimeTillExplode);
    ReadIntValue(element, "MapType", mMapType);
    return base && time;
}

void EFPEventCivilcarDefect::CollectActors(std::vector<int32_t>& ids) const {
    if (mDefectiveCar >= 0) ids.push_back(mDefectiveCar);
}

// Returns 0 while a car is still held, without a scene or when no car qualifies, and 2 after a
// breakdown. The position is written only in the last case.
int EFPEventCivilcarDefect::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    if (mDefectiveCar != -1) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EVehicle* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* car = dynamic_cast<EVehicle*>(n->GetValue());
        if (!car || car->mBurnState == EGenericObject::kBurnFull || car->IsControllable()) continue;
        if (!car->IsCivilVehicle() || car->AreLightsOff() || car->mHolderId != -1 || car->mHidden) continue;
        if (car->mAttachedToId != 0 || car->GetPassengerCount() > 0 || car->mDefective || !car->mPath)
            continue;
        if (car->mTerrainClass == 5 || car->mTerrainClass == 6 || car->GetName().StartsWith(u"train"))
            continue;
        // Offer stands last in the condition, so the picker hears only of cars that passed all the
        // tests before it. The last car it accepts is the chosen one.
        if (IsPositionUsable(car->mPosition, false) && picker.Offer()) chosen = car;
    }
    if (!chosen) return 0;
    chosen->SetDefective(true);
    const float r = float(os::rand()) / 32768.0f;
    // With a mean time of 60 and r = 0.5 the cap is 60 * 1.0 / 10 = 6; with r = 0 it is 4.5. The
    // floor of 0.01 keeps it above zero when the time is zero or negative.
    chosen->mMaxHealth = std::max(mAverageTimeTillExplode * (0.5f * r + 0.75f) / 10.0f, 0.01f);
    chosen->mHealth = std::min(chosen->mHealth, chosen->mMaxHealth);
    position = chosen->mPosition;
    SetRunning();
    mDefectiveCar = chosen->GetID();
    if (mMapType == 2) {
        // Both branches set both texts, as an earlier start may have left those of the other one.
        if (os::rand() % 2 == 0) {
            mDisplayName = u"ID_FREEPLAY_EVENT_CIVILCARDEFECT";
            mSupervisorStart = u"ID_SUPERV_EVENT09";
        } else {
            mDisplayName = u"ID_FREEPLAY_EVENT_CIVILCARDEFECT_MAP_OBSERVATORIUM";
            mSupervisorStart = u"ID_SUPERV_EVENT_115";
            if (fpcommon::IsMapFile(u"2014_fp.q4m")) GetAchievements()->mRunFlag = true;
        }
    }
    return 2;
}

// While the vehicle is found and not fully burnt, nothing is decided. Clearing the id at the end
// lets Start choose another car.
void EFPEventCivilcarDefect::Update() {
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    auto* car = scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(mDefectiveCar)) : nullptr;
    if (car && car->mBurnState != EGenericObject::kBurnFull) return;
    // Towed away in time is a success; a wreck is a failure.
    Finish(car == nullptr, true);
    mDefectiveCar = -1;
}

namespace fpcommon {

// The row names are the same texts the constructors pass as class names.
void RegisterEarthquakeEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPEarthquake"), &fpevents::MakeEvent<EFPEarthquake>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventCivilcarDefect"),
                         &fpevents::MakeEvent<EFPEventCivilcarDefect>);
}

} // namespace fpcommon
