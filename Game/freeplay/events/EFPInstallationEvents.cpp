/*
 * Runs three map incidents: a bursting hydrant that floods its surroundings, a defective electric
 * box and a torn power line. Prepare collects object ids by name prefix; Start picks one spot,
 * changes the scene and hands an observer to the running freeplay; Update then polls until the
 * incident is repaired or lost and calls Finish. The events hold ids instead of pointers and look
 * them up again at each use, so a vanished object shows up as null. A repair reaches Update
 * through shared state: mIsHydrant or mUserId on the scene object, or mLineRepaired on the event.
 */
#include "Game/freeplay/events/EFPInstallationEvents.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPWeatherGate.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/freeplay/observers/EFPInstallationObservers.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "platform/engine/vcontext.h"
#include "platform/os/random.h"
#include "re_dodeziz/log.h"

#include <algorithm>
#include <cstdio>

namespace {

const char16_t kInstallationHoseSample[] = u"mod:Audio/FX/equipment/hose01.wav";
const char kInstallationFreeGround[] = "Freely accessible";
const char kInstallationPuddleGround[] = "Large Puddle";

VisVector_cl InstallationEventsPosition(Actor* actor) {
    VisVector_cl position(0, 0, 0, 1);
    return actor->GetPosition(position);
}

// The score is looked up by class name, so a derived event that only changes mClassName, as the
// icing hydrant does, is scored under its own name. Without a running freeplay the score is 0.
int32_t InstallationEventsScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

// The time one update covers, used to turn the fade times into puddle steps. Without a current
// game 0.05 is used, so the result is not zero.
float InstallationEventsStepTime() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

// A negative id means "none" and gives null without asking the scene, so callers can pass an unset
// member straight in and test only the result.
EGenericObject* InstallationEventsObject(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

// Null for an unset id, for a liquid that is gone and for a found object that is not an ELiquid,
// since the pointer cast then yields null.
ELiquid* InstallationEventsLiquid(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<ELiquid*>(scene->FindLiquid(id)) : nullptr;
}

EVirtualObject* InstallationEventsArea(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id)) : nullptr;
}

// The terrain type is set before the route finder is told, so that it works from the new ground. A
// null area is ignored, which lets Conclude pass a lookup result without testing it.
void InstallationEventsSetGround(EVirtualObject* area, const char* terrain) {
    if (!area) return;
    area->SetTerrainType(terrain);
    ERouteFinder::Get().UpdateObjectAreas(area);
}

// The identifiers the scene still holds of the kind.
template <class Lookup>
std::vector<int32_t> InstallationEventsKept(const std::vector<int32_t>& ids, Lookup lookup) {
    // Dropping an id closes the gap: {7, 9, 12} without object 9 becomes {7, 12}. That suits lists
    // searched by name, but not lists whose index carries a meaning, such as the power line's
    // wires.
    std::vector<int32_t> kept;
    for (int32_t id : ids)
        if (lookup(id)) kept.push_back(id);
    return kept;
}

// The first listed actor named exactly name (case ignored).
template <class Lookup>
int32_t InstallationEventsNamed(const std::vector<int32_t>& ids, const BLWString& name, Lookup lookup) {
    for (int32_t id : ids)
        if (Actor* actor = lookup(id); actor && actor->GetName() == name) return id;
    // The -1 can go straight back into the id lookups, which turn it into null; Start nests the
    // two calls this way.
    return -1;
}

bool InstallationEventsPointSeen(const VisVector_cl& point) {
    if (GameState::IsMultiplayer()) {
        // In a multiplayer game a nearby player's view is enough to count as seen. If there is
        // none, the test goes on to the local camera.
        const Game* game = Game::Current();
        if (game && game->IsNearAnyPlayerView(point.x, point.y)) return true;
    }
    // Our projection answers for every point in front of the camera: the point is seen
    // when it lands on the screen.
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    float x = 0.0f, y = 0.0f;
    if (!main || !main->Project2D(point, x, y)) return false;
    return x >= 0.0f && x <= float(main->GetWidth()) && y >= 0.0f && y <= float(main->GetHeight());
}

} // namespace

// --- Hydrant -------------------------------------------------------------------------------

EFPHydrantDamaged::EFPHydrantDamaged() : EFPEvent(BLWString(u"EFPHydrantDamaged")) {
    mDisplayName = u"ID_FREEPLAYGILDRA_EVENT_HYDRANT";
}

EFPHydrantDamaged::~EFPHydrantDamaged() {
    mHydrants.clear();
    mPuddleLiquids.clear();
    mPuddleAreas.clear();
    mFountains.clear();
    // The event holds the only handle to the hose sample it started, so the sample has to be
    // stopped before the handle is lost.
    if (mHoseSound >= 0) ESoundPlayer::StopSample(mHoseSound);
}

// The order of the writes is the saved format and must match SerializeFrom read for read. The fade
// times, mMaxPuddleLevel and mEffectsStopped are not written here.
bool EFPHydrantDamaged::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mHydrantId);
    archive.Write(mPuddleLiquidId);
    archive.Write(mPuddleAreaId);
    archive.Write(mFountainId);
    fpcommon::WriteIdList(archive, mHydrants);
    fpcommon::WriteIdList(archive, mPuddleLiquids);
    fpcommon::WriteIdList(archive, mPuddleAreas);
    fpcommon::WriteIdList(archive, mFountains);
    archive.Write(mHoseSound);
    return true;
}

bool EFPHydrantDamaged::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // Everything is read into locals first, so a damaged archive returns false before a member of
    // this class changes. Only the base part has been read into place by then.
    int32_t ids[4] = {-1, -1, -1, -1};
    for (int32_t& id : ids) archive.Read(id);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> lists[4];
    for (auto& list : lists)
        if (!fpcommon::ReadIdList(archive, list)) return false;
    int32_t sound = -1;
    archive.Read(sound);
    if (archive.IsDamaged()) return false;
    mHydrantId = ids[0];
    mPuddleLiquidId = ids[1];
    mPuddleAreaId = ids[2];
    mFountainId = ids[3];
    // Ids whose object is no longer in the scene, or is of another kind, are dropped here, so
    // Start does not search through dead entries.
    mHydrants = InstallationEventsKept(lists[0], InstallationEventsObject);
    mPuddleLiquids = InstallationEventsKept(lists[1], InstallationEventsLiquid);
    mPuddleAreas = InstallationEventsKept(lists[2], InstallationEventsArea);
    mFountains = InstallationEventsKept(lists[3], InstallationEventsObject);
    // The saved handle serves only as a yes or no: a value of 0 or more starts the sample anew at
    // the hydrant and stores the fresh handle. A sample this event already plays is stopped first,
    // because its handle is about to be overwritten.
    if (mHoseSound >= 0) ESoundPlayer::StopSample(mHoseSound);
    mHoseSound = -1;
    if (EGenericObject* hydrant = InstallationEventsObject(mHydrantId); sound >= 0 && hydrant)
        mHoseSound = ESoundPlayer::PlaySample3d(BLWString(kInstallationHoseSample), hydrant->mPosition.x,
                                                hydrant->mPosition.y, hydrant->mPosition.z, true);
    return true;
}

// Puts the map into its undamaged state and rebuilds the four lists from nothing, so a second
// preparation adds no duplicates. Without a scene the lists stay empty and Start declines.
void EFPHydrantDamaged::Prepare() {
    EFPEvent::Prepare();
    mHydrants.clear();
    mPuddleLiquids.clear();
    mPuddleAreas.clear();
    mFountains.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mActors) {
        auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
        if (!object || !object->GetNarrowName().StartsWith("hydrant")) continue;
        // Hydrant and fountain share the name prefix, so they are told apart by their properties:
        // particle prototypes are fountains, objects with mIsHydrant set are hydrants, and
        // anything else of that name is ignored.
        if (object->mPrototype && object->mPrototype->mIsParticle) {
            mFountains.push_back(object->GetID());
            object->StopParticleEffect();
        } else if (object->mIsHydrant) {
            mHydrants.push_back(object->GetID());
        }
    }
    for (auto& node : scene->mLiquids) {
        auto* liquid = dynamic_cast<ELiquid*>(node.GetValue());
        if (!liquid || !liquid->GetNarrowName().StartsWith("hydrant")) continue;
        mPuddleLiquids.push_back(liquid->GetID());
        liquid->Hide();
    }
    for (auto& node : scene->mVirtualObjects) {
        auto* area = dynamic_cast<EVirtualObject*>(node.GetValue());
        if (!area || !area->GetNarrowName().StartsWith("hydrant")) continue;
        mPuddleAreas.push_back(area->GetID());
        InstallationEventsSetGround(area, kInstallationFreeGround);
    }
}

// A missing area counts as seen, so a caller that wants an unseen spot passes it over.
bool EFPHydrantDamaged::IsPuddleAreaSeen(int32_t areaId) {
    EVirtualObject* area = InstallationEventsArea(areaId);
    if (!area) return true;
    const VisVector_cl c = InstallationEventsPosition(area);
    // Four points just outside the rim stand for the whole puddle. With radius 200 around (1000,
    // 500) the reach is 240, giving x 1240 and 760 at y 500, and y 740 and 260 at x 1000. The
    // centre itself is not tested.
    const float r = area->GetRadius() + kPuddleSeenMargin;
    const VisVector_cl points[4] = {VisVector_cl(c.x + r, c.y, c.z, 1), VisVector_cl(c.x - r, c.y, c.z, 1),
                                    VisVector_cl(c.x, c.y + r, c.z, 1), VisVector_cl(c.x, c.y - r, c.z, 1)};
    return std::any_of(std::begin(points), std::end(points), InstallationEventsPointSeen);
}

int EFPHydrantDamaged::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    // One event object handles one hydrant at a time; Conclude sets mHydrantId back to -1 and so
    // allows the next start.
    if (mHydrantId >= 0 || mHydrants.empty()) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EGenericObject* hydrant = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : mHydrants) {
        EGenericObject* candidate = InstallationEventsObject(id);
        // A hydrant another hydrant incident broke since the preparation (its usable flag
        // cleared) is not broken again: two incidents would share one fountain and puddle.
        if (!candidate || !candidate->mIsHydrant || candidate->mHoseConnected > 0 ||
            !IsPositionUsable(candidate->mPosition, false))
            continue;
        const BLString areaName = candidate->GetNarrowName() + "water";
        Actor* area = scene->FindVirtualObjectByName(areaName.GetText());
        // A set without its area is a broken map: no hydrant breaks until it is mended.
        if (!area) return 0;
        // The puddle must lie out of view, because persons and vehicles inside it are about to be
        // deleted or moved at once.
        if (IsPuddleAreaSeen(area->GetID())) continue;
        if (picker.Offer()) hydrant = candidate;
    }
    if (!hydrant) return 0;
    // The parts of a set are tied together by name alone: "hydrant01" needs a liquid and an area
    // called "hydrant01water" and a particle object called "hydrant01effect".
    const BLWString waterName = hydrant->GetName() + BLWString(u"water");
    const BLWString effectName = hydrant->GetName() + BLWString(u"effect");
    ELiquid* liquid = InstallationEventsLiquid(
        InstallationEventsNamed(mPuddleLiquids, waterName, InstallationEventsLiquid));
    EVirtualObject* area =
        InstallationEventsArea(InstallationEventsNamed(mPuddleAreas, waterName, InstallationEventsArea));
    EGenericObject* fountain =
        InstallationEventsObject(InstallationEventsNamed(mFountains, effectName, InstallationEventsObject));
    // This is the last way out, and it comes before the first change to the scene, so an
    // incomplete set leaves the street as it was.
    if (!liquid || !area || !fountain) return 0;

    InstallationEventsSetGround(area, kInstallationPuddleGround);
    area->Refresh(kActorVehicle | kActorPerson);
    // The list is copied after the refresh, so deleting and moving actors in the loop cannot
    // disturb the iteration.
    const std::vector<Actor*> inside = area->mInside;
    for (Actor* actor : inside) {
        if (EPerson* person = Actor::AsPerson(actor)) {
            scene->DeleteActor(person);
        } else if (EVehicle* vehicle = Actor::AsVehicle(actor)) {
            // Civil vehicles are simply removed, while other vehicles must survive and are moved
            // out of the puddle.
            if (vehicle->IsCivilVehicle()) {
                scene->DeleteActor(vehicle);
                continue;
            }
            vehicle->ClearActions();
            // The search widens step by step and stops at the first radius that yields a free
            // place, which keeps the vehicle near where it stood. If all four fail, it stays in
            // the puddle with its actions cleared.
            const float radii[4] = {400.0f, 800.0f, 1400.0f, 2.0f * area->GetRadius()};
            for (float radius : radii) {
                VisVector_cl spot = vehicle->mPosition;
                if (!ERouteFinder::Get().FindFreePosition(vehicle, spot, radius, 50.0f)) continue;
                const VisMatrix3x3_cl rotation = vehicle->mRotation;
                vehicle->SetTransformAndPlace(spot, rotation);
                break;
            }
        }
    }
    liquid->Show();
    liquid->SetFactor(0.01f);
    fountain->StartParticleEffect(true);
    // The cleared flag is the broken state itself: it keeps other incidents from choosing this
    // hydrant, and Update takes its return to true as the repair.
    hydrant->mIsHydrant = false;
    hydrant->AddFlags(4);

    mHydrantId = hydrant->GetID();
    mPuddleLiquidId = liquid->GetID();
    mPuddleAreaId = area->GetID();
    mFountainId = fountain->GetID();
    // Left over from an earlier incident, a set flag would keep Update from stopping the new
    // fountain and noise after the repair.
    mEffectsStopped = 0;
    position = hydrant->mPosition;
    mHoseSound = ESoundPlayer::PlaySample3d(BLWString(kInstallationHoseSample), position.x, position.y,
                                            position.z, true);
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->AddObserver(new EFPObserverHydrant(hydrant));
    SetRunning();
    return 2;
}

// Can be called repeatedly: the sound handle is reset to -1, and missing objects are skipped.
// Update calls it when the repair is noticed, and Conclude calls it again at the end.
void EFPHydrantDamaged::StopEffects() {
    if (EGenericObject* hydrant = InstallationEventsObject(mHydrantId)) hydrant->RemoveFlags(4);
    if (EGenericObject* fountain = InstallationEventsObject(mFountainId)) fountain->StopParticleEffect();
    if (mHoseSound >= 0) ESoundPlayer::StopSample(mHoseSound);
    mHoseSound = -1;
}

// The ids are cleared only after the effects, the liquid and the ground have been dealt with,
// since each of those steps finds its object through them.
void EFPHydrantDamaged::Conclude(bool success) {
    StopEffects();
    if (ELiquid* liquid = InstallationEventsLiquid(mPuddleLiquidId)) liquid->Hide();
    InstallationEventsSetGround(InstallationEventsArea(mPuddleAreaId), kInstallationFreeGround);
    mHydrantId = mPuddleLiquidId = mPuddleAreaId = mFountainId = -1;
    Finish(success, true);
}

void EFPHydrantDamaged::Update() {
    if (!IsRunning()) return;
    EGenericObject* hydrant = InstallationEventsObject(mHydrantId);
    if (!hydrant) return;
    ELiquid* liquid = InstallationEventsLiquid(mPuddleLiquidId);
    const float stepTime = InstallationEventsStepTime();
    // After the repair the puddle drains before the incident ends. If the liquid or the area is
    // gone there is nothing to drain, and the incident concludes at once.
    if (hydrant->mIsHydrant) {
        if (liquid && InstallationEventsArea(mPuddleAreaId)) {
            if (!mEffectsStopped) {
                StopEffects();
                mEffectsStopped = 1;
            }
            // The fade time is that of a full puddle. With level 1, step time 0.05 and fade time
            // 15 a step is about 0.0033, so a puddle repaired at level 0.4 is gone after about 120
            // updates, or 6 time units. A fade time of 0 or less drains it in one step.
            const float step =
                mFadeOutTime > 0.0f ? mMaxPuddleLevel * stepTime / mFadeOutTime : mMaxPuddleLevel;
            const float level = liquid->GetFactor() - step;
            liquid->SetFactor(level);
            if (level > 0.0f) return;
        }
        Conclude(true);
        return;
    }
    if (!liquid) return;
    // Growth uses the same rule: at the default fade time of 10 and a step time of 0.05 each
    // update adds 0.005, starting from the 0.01 that Start sets.
    const float step = mFadeInTime > 0.0f ? mMaxPuddleLevel * stepTime / mFadeInTime : mMaxPuddleLevel;
    // A full puddle stays as it is: each new level rebuilds the surface.
    const float level = std::min(mMaxPuddleLevel, liquid->GetFactor() + step);
    if (level != liquid->GetFactor()) liquid->SetFactor(level);
}

bool EFPHydrantDamaged::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mFadeInTime = 10.0f;
        mFadeOutTime = 15.0f;
    }
    // Both values are read before the results are combined, so a failure in one does not keep the
    // other from being loaded.
    const bool in = ReadFloatValue(element, "FadeInTime", mFadeInTime);
    const bool out = ReadFloatValue(element, "FadeOutTime", mFadeOutTime);
    return base && in && out;
}

int32_t EFPHydrantDamaged::GetScore() {
    return InstallationEventsScore(*this);
}

void EFPHydrantDamaged::CollectActors(std::vector<int32_t>& ids) const {
    if (mHydrantId >= 0) ids.push_back(mHydrantId);
}

EFPHydrantDamagedIcing::EFPHydrantDamagedIcing() {
    // The base constructor has already set the plain hydrant's name and text; overwriting them
    // here is the whole difference between the two classes.
    mClassName = u"EFPHydrantDamagedIcing";
    mDisplayName = u"ID_FREEPLAY_EVENT_HYDRANTDAMAGEDICING";
}

// --- Electric shock ------------------------------------------------------------------------

EFPElectricShock::EFPElectricShock() : EFPEvent(BLWString(u"EFPElectricShock")) {
    mDisplayName = u"ID_FREEPLAYGILDRA_EVENT_ELECTRICITY";
}

bool EFPElectricShock::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mBoxId);
    archive.Write(mAreaRadius);
    fpcommon::WriteIdList(archive, mBoxes);
    return true;
}

bool EFPElectricShock::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t box = -1;
    float radius = 0.0f;
    archive.Read(box);
    archive.Read(radius);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> ids;
    if (!fpcommon::ReadIdList(archive, ids)) return false;
    mBoxId = box;
    mAreaRadius = radius;
    // Boxes that have left the scene are dropped. This is harmless to the order, since Start only
    // walks through the list and does not index it.
    mBoxes = InstallationEventsKept(ids, InstallationEventsObject);
    return true;
}

void EFPElectricShock::Prepare() {
    EFPEvent::Prepare();
    mBoxes.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mActors) {
        auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
        if (object && object->GetNarrowName().StartsWith("ebox")) mBoxes.push_back(object->GetID());
    }
}

int EFPElectricShock::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    if (mBoxId >= 0) return 0;
    EGenericObject* box = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : mBoxes) {
        EGenericObject* candidate = InstallationEventsObject(id);
        // A box that is already burning is left to the fire and not offered as a candidate.
        if (!candidate || candidate->HasBurningFireObject()) continue;
        if (picker.Offer()) box = candidate;
    }
    if (!box) return 0;
    // 1 marks the box as defective. Update waits for the value to return to 0, so whatever repairs
    // the box has to reset it.
    box->mUserId = 1;
    box->AddFlags(4);
    mBoxId = box->GetID();
    position = box->mPosition;
    SetRunning();
    // The observer receives the same sequence number under which Update later counts the hurt and
    // dead persons.
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverElectricShock(box, mAreaRadius, mSequenceNumber));
    return 2;
}

void EFPElectricShock::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EGenericObject* box = InstallationEventsObject(mBoxId);
    bool success = false;
    // Success needs both a repaired box and no hurt person left under this number. The test comes
    // first in each update, so it can still win while the countdown after a death is running.
    if (freeplay && freeplay->CountHurtPersons(mSequenceNumber) == 0 && box && box->mUserId == 0) {
        success = true;
    } else {
        if (!freeplay || freeplay->CountDeadPersons(mSequenceNumber) <= 0) return;
        // A negative countdown means it has not been started. The first update that finds a dead
        // person sets it to 90 percent of the cleanup's minimum wait, for example 54 for a wait of
        // 60.
        if (mDeathCountdown < 0.0f) {
            mDeathCountdown = 0.9f * freeplay->mCleanup.mWaitMin;
            return;
        }
        // This method only sets and reads the countdown. The failure goes through at exactly 0,
        // because a value below 0 would start the wait again.
        if (mDeathCountdown > 0.0f) return;
        // RemoveObserver hands the observer back and the caller deletes it; deleting null does
        // nothing. It goes before the box is reset and the tagged persons are removed.
        delete freeplay->RemoveObserver(EFPObserverElectricShock::kType);
        if (box) box->mUserId = 0;
        freeplay->RemoveTaggedPersons(mSequenceNumber);
    }
    mBoxId = -1;
    Finish(success, true);
}

bool EFPElectricShock::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    const bool radius = fpcommon::ReadMetreValue(element, "AreaRadius", mAreaRadius);
    return base && radius;
}

int32_t EFPElectricShock::GetScore() {
    return InstallationEventsScore(*this);
}

void EFPElectricShock::CollectActors(std::vector<int32_t>& ids) const {
    if (mBoxId >= 0) ids.push_back(mBoxId);
}

// --- Power line ------------------------------------------------------------------------------

namespace {

// The order is that of the lists array in Prepare, and the index is used there as the kind: 0
// intact wire, 1 broken wire, 2 junction box, 3 sparks.
const char* const kPowerLinePrefixes[4] = {"origwire", "openwire", "wirecase", "wiresparks"};

} // namespace

EFPBrokenPowerLine::EFPBrokenPowerLine() : EFPEvent(BLWString(u"EFPBrokenPowerLine")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_BROKENPOWERLINE";
}

bool EFPBrokenPowerLine::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mInjureRadius);
    archive.Write(mCountAreas);
    archive.Write(mChosenSpot);
    archive.Write(uint8_t(mLineRepaired ? 1 : 0));
    fpcommon::WriteIdList(archive, mBrokenWires);
    fpcommon::WriteIdList(archive, mIntactWires);
    fpcommon::WriteIdList(archive, mJunctionBoxes);
    return true;
}

bool EFPBrokenPowerLine::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float radius = 0.0f;
    int32_t count = 0, chosen = -1;
    uint8_t repaired = 0;
    archive.Read(radius);
    archive.Read(count);
    archive.Read(chosen);
    archive.Read(repaired);
    std::vector<int32_t> broken, intact, boxes;
    if (archive.IsDamaged() || !fpcommon::ReadIdList(archive, broken) ||
        !fpcommon::ReadIdList(archive, intact) || !fpcommon::ReadIdList(archive, boxes))
        return false;
    mInjureRadius = radius;
    mCountAreas = count;
    mChosenSpot = chosen;
    mLineRepaired = repaired != 0;
    // The lists are taken over as saved, including -1 and ids that no longer resolve. Removing
    // entries would shift the later ones to the wrong spot; Start handles a null lookup instead.
    mBrokenWires = std::move(broken);
    mIntactWires = std::move(intact);
    mJunctionBoxes = std::move(boxes);
    return true;
}

void EFPBrokenPowerLine::Prepare() {
    EFPEvent::Prepare();
    const size_t count = size_t(std::max(mCountAreas, 0));
    // Each preparation appends a block of mCountAreas empty slots instead of clearing the lists,
    // so all code that reads them counts back from the end.
    for (std::vector<int32_t>* list : {&mIntactWires, &mBrokenWires, &mJunctionBoxes, &mSparks})
        list->insert(list->end(), count, -1);
    EScene* scene = GetScene();
    if (!scene) return;
    std::vector<int32_t>* lists[4] = {&mIntactWires, &mBrokenWires, &mJunctionBoxes, &mSparks};
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        Actor* actor = n->GetValue();
        if (!actor) continue;
        const std::string name = fpnamed::LowerName(actor->GetName());
        for (int kind = 0; kind < 4; ++kind) {
            long number = 0;
            if (!fpnamed::ReadPrefixedNumber(name, kPowerLinePrefixes[kind], 10, number)) continue;
            const bool inRange = number >= 1 && number <= mCountAreas;
            // An intact wire numbered beyond the count ends the whole preparation, so actors later
            // in the list are neither recorded nor hidden.
            if (kind == 0 && !inRange) {
                GetLog()->Write("EFPBrokenPowerline: Init: Error number of areas is too small");
                return;
            }
            // A broken wire or sparks of a spot beyond the count are still hidden: they
            // must never show on a map the parameters do not know all of.
            if (inRange) {
                std::vector<int32_t>& list = *lists[kind];
                // With 3 areas and a second preparation the list holds 6 entries, so spot 2 goes
                // to index 6 - 3 + 1 = 4, inside the last block.
                list[list.size() - count + size_t(number - 1)] = actor->GetID();
            }
            if (kind == 1 || kind == 3) actor->Hide();
            break;
        }
    }
    // Gaps are only logged. They stay -1 in the lists, and Start has to cope with them.
    for (int spot = 1; spot <= mCountAreas; ++spot)
        for (int kind = 0; kind < 4; ++kind) {
            const std::vector<int32_t>& list = *lists[kind];
            if (list[list.size() - count + size_t(spot - 1)] != -1) continue;
            char line[96];
            std::snprintf(line, sizeof line, "EFPBrokenPowerline: Object '%s%02d' missing",
                          kPowerLinePrefixes[kind], spot);
            GetLog()->Write("%s", line);
        }
}

float EFPBrokenPowerLine::GetFrequency() {
    return fpcommon::GetWeatherGatedFrequency(GetClassName(), mAverageFrequency);
}

bool EFPBrokenPowerLine::IsAreaVisible(int32_t objectId) {
    // A missing object counts as not visible, so a spot without a broken wire can still be drawn.
    EGenericObject* object = InstallationEventsObject(objectId);
    // A hidden broken wire is parked away from its place: its place counts.
    return object && fpnamed::IsPointInWidenedView(fpcommon::GetTemplatePosition(object));
}

int EFPBrokenPowerLine::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    // The number is drawn before the checks, so a start that gives up has used one as well.
    const int32_t number = fpnamed::TakeNumber(*this);
    if (mCountAreas <= 0) return 0;
    // The lists hold the last preparation's spots at their end.
    const size_t count = size_t(mCountAreas);
    if (mBrokenWires.size() < count || mIntactWires.size() < count || mJunctionBoxes.size() < count) return 0;
    const size_t base = mBrokenWires.size() - count;
    int draws = 0;
    do {
        // Drawing at random ends after 100 visible spots, which also bounds the loop when the map
        // has a single spot and it is in view.
        if (++draws > kMaxSpotDraws) return 0;
        mChosenSpot = os::rand() % mCountAreas;
    } while (IsAreaVisible(mBrokenWires[base + size_t(mChosenSpot)]));
    const size_t spot = size_t(mChosenSpot);
    EGenericObject* intact = InstallationEventsObject(mIntactWires[mIntactWires.size() - count + spot]);
    EGenericObject* broken = InstallationEventsObject(mBrokenWires[base + spot]);
    // The sparks list is not saved and can differ in length from the others, so it has its own
    // size check and its own offset. Sparks are optional: null only means that none are shown.
    EGenericObject* sparks =
        mSparks.size() >= count ? InstallationEventsObject(mSparks[mSparks.size() - count + spot]) : nullptr;
    EGenericObject* box = InstallationEventsObject(mJunctionBoxes[mJunctionBoxes.size() - count + spot]);
    if (intact) intact->Hide();
    if (broken) broken->Show();
    if (sparks) {
        sparks->Show();
        if (sparks->mPrototype && sparks->mPrototype->mIsParticle) sparks->StartParticleEffect(true);
    }
    if (!box) return 0;
    box->AddFlags(4);
    // The incident is placed at the sparks where there are some, and at the junction box
    // otherwise.
    position = sparks ? sparks->mPosition : box->mPosition;
    // A flag left set by an earlier repair would let Update finish the new incident as a success
    // straight away.
    mLineRepaired = false;
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverPowerLine(intact, broken, box, sparks, number, mInjureRadius));
    SetRunning();
    return 2;
}

bool EFPBrokenPowerLine::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mInjureRadius = 10.0f;
        mCountAreas = 1;
    }
    const bool radius = fpcommon::ReadMetreValue(element, "InjureRadius", mInjureRadius);
    const bool count = ReadIntValue(element, "CountAreas", mCountAreas);
    return base && radius && count;
}

int32_t EFPBrokenPowerLine::GetScore() {
    return InstallationEventsScore(*this);
}

void EFPBrokenPowerLine::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    // Deaths are checked first, so one dead person loses the incident even if the line has been
    // repaired. A repair alone is not enough either: hurt persons under this number must be gone
    // too.
    if (freeplay->CountDeadPersons(number) > 0) {
        Finish(false, true);
    } else if (mLineRepaired && freeplay->CountHurtPersons(number) == 0) {
        Finish(true, true);
    }
}

void EFPBrokenPowerLine::CollectActors(std::vector<int32_t>& ids) const {
    // The chosen spot is checked against the count and the list length before it is used as an
    // index, since both can change through loading. A slot of -1 is not reported.
    const size_t count = size_t(std::max(mCountAreas, 0));
    if (!IsRunning() || mChosenSpot < 0 || mJunctionBoxes.size() < count || size_t(mChosenSpot) >= count)
        return;
    const int32_t box = mJunctionBoxes[mJunctionBoxes.size() - count + size_t(mChosenSpot)];
    if (box >= 0) ids.push_back(box);
}

namespace fpcommon {

// Ties each class to its row in the event table. The row names are the same strings the three
// constructors pass to EFPEvent, so a renamed class has to be changed in both places.
void RegisterInstallationEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPHydrantDamaged"), &fpevents::MakeEvent<EFPHydrantDamaged>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPElectricShock"), &fpevents::MakeEvent<EFPElectricShock>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPBrokenPowerLine"), &fpevents::MakeEvent<EFPBrokenPowerLine>);
}

} // namespace fpcommon
