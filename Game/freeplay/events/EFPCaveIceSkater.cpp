/*
 * Makes an ice skater break through the ice. Prepare pairs each hidden hole liquid with its
 * virtual ground and keeps the pairs in mHoles. Start picks a skater nobody is looking at, moves a
 * randomly chosen pair under that person and switches the role to drowning. Update follows the
 * skater by id and the casualties by event number until Conclude ends the event and hands the hole
 * to a destruction marker. mChosenHole is an index into mHoles, so the order of that list must not
 * change while an event runs.
 */
#include "Game/freeplay/events/EFPCaveIceSkater.h"

#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/world/liquid.h"
#include "platform/engine/vcontext.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <string>

namespace {

// Must stay lower case, because it is compared with names that have been lowered first.
constexpr char kHolePrefix[] = "iceskater_hole_";
constexpr char kGroundPrefix[] = "IceSkater_VirtualObj_";
constexpr char kFreeGround[] = "Freely accessible";
constexpr char16_t kBreakInSound[] = u"mod:Audio/FX/destruction/iceskater_breakin.wav";
// A hole's water lies this much above the skater's feet before it is dropped on the ground.
constexpr float kHoleLift = 20.0f;
constexpr float kHoleFloorOffset = 1.0f;

// A negative id, no scene or an object of another type all give null, so callers need only one
// check. SkaterWater works the same way.
EVirtualObject* SkaterGround(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id)) : nullptr;
}

ELiquid* SkaterWater(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<ELiquid*>(scene->FindLiquid(id)) : nullptr;
}

// The freeplay's ice-skating time for the skaters' own routine.
float SkaterTimeOnIce() {
    // Asks the event object for its time so that loaded parameters take effect. The fallback of
    // 920 equals the default LoadParameters restores.
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const auto* event =
        freeplay
            ? dynamic_cast<const EFPCaveIceSkater*>(freeplay->GetEventMember(EFPEventSlot::EFPCaveIceSkater))
            : nullptr;
    return event ? event->mTimeOnIce : 920.0f;
}

} // namespace

EFPCaveIceSkater::EFPCaveIceSkater() : EFPEvent(BLWString(u"EFPCaveIceSkater")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_CAVEICESKATER";
}

bool EFPCaveIceSkater::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mChosenHole);
    archive.Write(mSkater);
    archive.Write(mTimeOnIce);
    archive.Write(int32_t(mHoles.size()));
    for (const Hole& hole : mHoles) {
        archive.Write(hole.liquid);
        archive.Write(hole.virtualObject);
        // The original terrain type has to be saved: Prepare overwrites it on the ground itself,
        // and Start needs it again.
        archive.WriteString(hole.terrainType);
    }
    return true;
}

bool EFPCaveIceSkater::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // All values are read into locals and taken over together at the end, so a damaged or refused
    // archive leaves this class's own fields unchanged.
    int32_t chosen = -1, skater = -1, count = 0;
    float timeOnIce = 0.0f;
    archive.Read(chosen);
    archive.Read(skater);
    archive.Read(timeOnIce);
    archive.Read(count);
    if (archive.IsDamaged()) return false;
    // Each hole takes at least its two identifiers and the string's length.
    if (count < 0 || int64_t(count) * 12 > int64_t(archive.GetRemainingBytes())) return false;
    // Memory is reserved only after the count was held against the bytes left. A count of 1000
    // would need at least 12000 bytes, so with 500 remaining it has already been refused; the
    // 64-bit product cannot overflow.
    std::vector<Hole> holes(static_cast<size_t>(count));
    for (Hole& hole : holes) {
        archive.Read(hole.liquid);
        archive.Read(hole.virtualObject);
        archive.ReadString(hole.terrainType);
        if (archive.IsDamaged()) return false;
    }
    // With three holes, -1 (none chosen) to 2 are accepted; anything else would index outside the
    // list.
    if (chosen < -1 || chosen >= count) return false;
    mChosenHole = chosen;
    mSkater = skater;
    mTimeOnIce = timeOnIce;
    mHoles = std::move(holes);
    return true;
}

void EFPCaveIceSkater::Prepare() {
    EFPEvent::Prepare();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mLiquids.First(); n; n = scene->mLiquids.Next(n)) {
        auto* water = dynamic_cast<ELiquid*>(n->GetValue());
        if (!water) continue;
        const std::string name = fpnamed::LowerName(water->GetName());
        if (name.rfind(kHolePrefix, 0) != 0) continue;
        // The water is hidden before its ground is looked up, so a hole without a partner does not
        // stay visible on the map.
        water->Hide();
        // sizeof counts the terminating zero, hence the minus one: 15 characters are cut, and
        // "iceskater_hole_3" leads to "IceSkater_VirtualObj_3".
        const std::string groundName = kGroundPrefix + name.substr(sizeof kHolePrefix - 1);
        auto* ground = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName(groundName.c_str()));
        // Without its ground a hole could not be walked round or out of: it stays unused.
        if (!ground) {
            ConPrint("!ice hole '%s' has no virtual object '%s'", name.c_str(), groundName.c_str());
            continue;
        }
        // The terrain type must be stored before the next line replaces it. Until a hole is used,
        // its ground is freely walkable.
        mHoles.push_back({water->GetID(), ground->GetID(), ground->GetTerrainType()});
        ground->SetTerrainType(kFreeGround);
        ERouteFinder::Get().UpdateObjectAreas(ground);
    }
}

bool EFPCaveIceSkater::IsPersonVisible(int32_t personId) {
    EScene* scene = GetScene();
    EPerson* person = scene ? Actor::AsPerson(scene->FindPerson(personId)) : nullptr;
    if (!person) return false;
    const VisVector_cl& at = person->mPosition;
    // Multiplayer asks whether the place is near any player's view, while a single player game
    // projects the point onto the main screen. A missing person, game or render context counts as
    // not visible.
    if (GameState::IsMultiplayer()) {
        const Game* game = Game::Current();
        return game && game->IsNearAnyPlayerView(at.x, at.y);
    }
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    float x = 0.0f, y = 0.0f;
    if (!main || !main->Project2D(at, x, y)) return false;
    // The projection also answers for points beside the screen: only those on it are seen.
    return x >= 0.0f && y >= 0.0f && x <= float(main->GetWidth()) && y <= float(main->GetHeight());
}

int EFPCaveIceSkater::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool overLimit) {
    if (overLimit) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    fpnamed::TakeNumber(*this);
    EPerson* skater = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || !person->GetRole()) continue;
        const PersonRoleInfo* role = person->GetRole();
        // Only healthy civilians out on the ice qualify: they must be skating now, not injured or
        // contaminated, and not inside a house or vehicle, held or hidden.
        if (!role->IsIceSkater() || !role->IsSkating()) continue;
        if (person->mLifeState >= EPerson::kInjured || person->IsContaminated()) continue;
        if (person->GetContainingHouse() || person->mHolderId != -1 || person->mInVehicle || person->mHidden)
            continue;
        // The hole appears at once under the skater, so nobody may be watching the spot.
        if (!IsPositionUsable(person->mPosition, false) || IsPersonVisible(person->GetID())) continue;
        if (picker.Offer()) skater = person;
    }
    if (!skater || mHoles.empty()) return 0;
    // The remainder keeps the index in range: a random 7 with three holes gives 1. The empty list
    // was ruled out above, so there is no division by zero.
    const int32_t chosen = int32_t(size_t(os::rand()) % mHoles.size());
    const Hole& hole = mHoles[size_t(chosen)];
    ELiquid* water = SkaterWater(hole.liquid);
    EVirtualObject* ground = SkaterGround(hole.virtualObject);
    if (!water || !ground) return 0;
    // Set only once both objects are found; nothing on the map has been changed up to here.
    mChosenHole = chosen;
    const VisVector_cl at = skater->mPosition;

    VisVector_cl centre;
    water->mPoints.GetCenter(centre);
    // Shifts the shape by the distance between its centre and the skater: a centre at (100, 200)
    // and a skater at (150, 180) give a move of (50, -20). The lift has to come before ToFloor, so
    // that the points are lowered from above.
    water->mPoints.Move(at.x - centre.x, at.y - centre.y, at.z - centre.z + kHoleLift);
    water->mPoints.ToFloor(kHoleFloorOffset);
    water->mPoints.Update();
    water->Rebuild();
    water->Show();

    ground->mPolygon.GetCenter(centre);
    // The ground follows by the same rule but without the lift, using its own centre.
    ground->mPolygon.Move(at.x - centre.x, at.y - centre.y, at.z - centre.z);
    ground->RefreshRouter();
    // Gives the ground back the type saved by Prepare, now that it lies at the hole, and then lets
    // the route finder update its areas.
    ground->SetTerrainType(hole.terrainType.GetText());
    ERouteFinder::Get().UpdateObjectAreas(ground);

    // Path and actions are cleared before the role changes, so the drowning role does not start
    // with leftovers of the skating routine.
    skater->SetPath(nullptr, true, 0.0f, false);
    skater->ClearActions();
    // The number lets Update count this person among the event's dead and hurt.
    skater->mSavedInts[0] = GetSequenceNumber();
    skater->SetRole(EPerson::kRoleDrowning, false);
    mSkater = skater->GetID();
    position = at;
    ESoundPlayer::PlaySample2d(BLWString(kBreakInSound), false);
    SetRunning();
    return 2;
}

bool EFPCaveIceSkater::LoadParameters(const BLXmlElement* element, bool reset) {
    if (reset) mTimeOnIce = 920.0f;
    const bool base = LoadBaseParameters(element, reset);
    const bool onIce = ReadFloatValue(element, "TimeOnIce", mTimeOnIce);
    // Unlike the car accident, this succeeds only if TimeOnIce was read as well as the base
    // values.
    return base && onIce;
}

int32_t EFPCaveIceSkater::GetScore() {
    return fpnamed::ClassScore(*this);
}

void EFPCaveIceSkater::Update() {
    if (!IsRunning()) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    // Death is checked first, so a skater who died in the water loses the event instead of leaving
    // it open.
    if (freeplay->CountDeadPersons(number) > 0) {
        Conclude(false);
        return;
    }
    // Breaking in leaves the skater unhurt: the event is won once the skater is out of the
    // water (or gone) and not hurt, not at the first step after the start.
    EScene* scene = GetScene();
    const EPerson* skater = scene && mSkater >= 0 ? Actor::AsPerson(scene->FindPerson(mSkater)) : nullptr;
    // A skater who can no longer be found is treated as out of the water, and the hurt count below
    // then decides.
    if (skater && skater->IsDrowning()) return;
    if (freeplay->CountHurtPersons(number) == 0) Conclude(true);
}

void EFPCaveIceSkater::Conclude(bool success) {
    Finish(success, true);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // The index is checked again before use, as it may be -1 or come from a loaded game.
    if (freeplay && mChosenHole >= 0 && size_t(mChosenHole) < mHoles.size()) {
        const Hole& hole = mHoles[size_t(mChosenHole)];
        EScene* scene = GetScene();
        freeplay->AddDestructionMarker(new EFPDestructionMarkerLiquidArea(
            scene ? scene->FindLiquid(hole.liquid) : nullptr,
            scene ? scene->FindVirtualObject(hole.virtualObject) : nullptr, nullptr, true));
    }
    // Cleared last, because the hole was looked up through this index. The pair itself stays in
    // mHoles and can be drawn again.
    mChosenHole = -1;
    mSkater = -1;
}

namespace fpcommon {

void RegisterCaveIceSkater() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPCaveIceSkater"), &fpevents::MakeEvent<EFPCaveIceSkater>);
    // The civilian role gets a function, not a value, so it asks for the time when it needs it and
    // sees parameters loaded later.
    PersonRoleCivilian::SetTimeOnIceSource(&SkaterTimeOnIce);
}

} // namespace fpcommon
