// The person object: construction, the person prototype, entry into the scene, roles
// and behaviour codes, fleeing, links to houses and leaders, and the small queries.

#include "Game/persons/EPerson.h"

#include "Game/effects/EFireObject.h"
#include "Game/effects/EWaterJet.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/state/Helpers.h"
#include "Game/world/screenmask.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"

#include <cstring>

namespace {

// True while the scene is building its net copies. SetRole and OnAddedToScene ask this so that a
// copy gets its role object without a fire object, a kill or a change of terrain class.
bool MakingNetCopy() {
    EScene* scene = GetScene();
    return scene && scene->mMakingNetCopy;
}

// Needs both a game state and no running editor. In the editor a person therefore gets no fire
// object, and Hide leaves its health bars alone.
bool PersonObjectInGame() {
    return GameState::Current() && !EScene::IsEditorRunning();
}

// Runs from 0 to 1. Both values are made floats before the division, since an integer division
// would give 0 for nearly every draw.
float RandomFraction() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

// The class code is tested before the cast, so a null prototype or one of another class gives null
// and the callers need only one check.
EPrototypePerson* PersonPrototype(EPrototype* prototype) {
    return prototype && prototype->GetClassCode() == EPrototype::kPerson
               ? static_cast<EPrototypePerson*>(prototype)
               : nullptr;
}

} // namespace

// ---- construction --------------------------------------------------------------------

EPerson::EPerson(bool flag) : EGenericObject(kActorPerson, flag) {
    mVoiceName = "noGender";
    InitDefaults();
}

// The defaults must come first: InitDefaults installs a civilian role and zero resistances, which
// would wipe out what ApplyPrototype takes from the prototype.
EPerson::EPerson(EPrototype* prototype, bool flag) : EGenericObject(kActorPerson, prototype, flag) {
    InitDefaults();
    ApplyPrototype(prototype);
}

EPerson::~EPerson() {
    // The fire object is the scene's: looked up again, since a scene being emptied may
    // have deleted it already.
    if (!mIsNetCopy && mFireObject) {
        EScene* scene = GetScene();
        Actor* fire = scene ? scene->FindActor(mFireObjectId) : nullptr;
        // Removed only if the actor found under the stored identifier is the very object this
        // person holds. The held pointer is compared but not followed, as it may point to freed
        // memory.
        if (fire && fire == mFireObject) scene->RemoveActor(fire);
        mFireObject = nullptr;
    }
    // The role was built with a pointer to this person, so it goes while the person's own fields
    // still exist.
    mRole.reset();
    if (mEquipmentEntity) mEquipmentEntity->SetUserData(nullptr);
    ReleaseEquipmentEntity();
    mContaminationIcon.reset();
    mEscapeIcon.reset();
    mThirdIcon.reset();
    mHealthBar.reset();
    mHealthBarBackground.reset();
    if (mTwoHandedEntity) {
        mTwoHandedEntity->Remove();
        mTwoHandedEntity = nullptr;
    }
    // The effect is handed back only while the particle manager exists; at shutdown it may be gone
    // before the persons are. The pointer is dropped in either case.
    if (mWaterEffect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mWaterEffect);
    mWaterEffect = nullptr;
}

// Sets up a healthy civilian with no equipment, vehicle, house or follow target. Identifiers use
// -1 for none, because 0 counts as a valid one in the tests further down.
void EPerson::InitDefaults() {
    mMayUseWaitingPoints = true;
    mLifeState = kHealthy;
    mHealth = mMaxHealth = 1000.0f;
    mDangerHealthThreshold = 700.0f;
    mLife = mMaxLife = 1000.0f;
    mInjuryReason = kReasonUnknown;
    std::memset(mContaminated, 0, sizeof mContaminated);
    for (float& r : mResistance) r = 0.0f;
    mInjuredLifeDrain = 2.0f;
    mContaminationLifeDrain = 2.0f;
    mMedicateLifeGain = 10.0f;
    mBleeding = 0;
    mUseDefaultMessagePool = 1;
    mEquipment = 0;
    mInVehicle = mBeingTreated = mTreatmentAssigned = mTreated = 0;
    mTreatingPerson = 0;
    mScreamTimer = 0.0f;
    // Drawn in this order: the scream interval, then the idle timer.
    mScreamInterval = 5.0f + 30.0f * RandomFraction();
    // The idle timer starts between -10 and 5 and the scream interval lies between 5 and 35, so
    // persons created together don't act in step. A fraction of 0.5 gives -2.5 and 20.
    mIdleTimer = -10.0f + 15.0f * RandomFraction();
    mHelpTimer = 0.0f;
    mScreamDelay = -1.0f;
    mTransportVehicleId = -1;
    mContainingHouseLink = -1;
    mRagdollBloodSpotDone = 0;
    mWaitForHitAnimation = 0;
    mFoundByDog = 0;
    mFleeDirection = VisVector_cl(0, 0, 0, 1.0f);
    mFleeStrength = 0.0f;
    mDangerRecords.clear();
    // Room for six records is taken at once, so the first six dangers cause no reallocation.
    mDangerRecords.reserve(6);
    mDangerReactionState = 0;
    mMovementClass = 2;
    mTimedBlock = 0;
    mTakerId = -1;
    // UpdateOverheadDisplay draws no health bar while this flag is 0. The cheat variable sets it
    // from the start; otherwise SetRole sets it when the person becomes a squad member.
    mStatusFlag = cheat_alwaysclassified.GetBool() ? 1 : 0;
    mSpareCounter = 0;
    mIsRescueDog = 0;
    mHoldCounter = 0;
    mIdleAnimationPlaying = 0;
    mNoReact = 0;
    mUpgradeLevel = 0;
    mHideEscapeIcon = 0;
    mAiming = 0;
    mRepairTargetId = mTreatTargetId = -1;
    mPatientSearchRadius = 1333.0f;
    mLyingBox = 0;
    mHasMessages = 0;
    mFollowTargetId = -1;
    mSavedNoReact = 0;
    mRetreatTimer = RetreatTimer{};
    mCameraFocused = 0;
    mHistoricDownReady = 0;
    // Installed directly and not through SetRole, which would also call SetCommandsEnabled. From
    // here on the person has a role, and the terrain class 9 set below is the one SetRole gives a
    // civilian.
    mRole.reset(new PersonRoleCivilian(this, PersonRoleCivilian::kNormal));
    // The generic object's values of a person.
    mSpeed = 4.0f;
    mTerrainClass = 9;
    mSavedInts[1] = 0;  // parent object
    mSavedInts[0] = -1; // freeplay event
    mSavedBytes[0] = 1; // may be picked by the pointer
}

// Runs at construction and again from ChangePrototype, so it may meet a person that already has a
// role and a fire object. A prototype that is not a person's changes nothing.
void EPerson::ApplyPrototype(EPrototype* prototype) {
    EPrototypePerson* p = PersonPrototype(prototype);
    if (!p) return;
    if (p->mRole == kRoleGangster)
        AddFlags(kFlagGangster);
    else
        RemoveFlags(kFlagGangster);
    // SetRole ignores a role the person already has, so the present role object and its state
    // survive. Because survive is false, a prototype with the drowning role kills the person.
    if (p->mRole != kRoleNone) SetRole(p->mRole, false);
    // The role's real type is tested as well as the prototype's, since the cast holds only for a
    // PersonRoleSquad.
    if (p->mRole == kRoleSquad && GetRoleType() == kRoleSquad)
        static_cast<PersonRoleSquad*>(mRole.get())->mSquadType = p->mSquadType;
    // An animal kind outside 0 to kMaxKind is ignored and the role keeps the kind it has.
    if (p->mRole == kRoleAnimal && GetRoleType() == kRoleAnimal && p->mAnimalRole >= 0 &&
        p->mAnimalRole <= PersonRoleAnimal::kMaxKind)
        static_cast<PersonRoleAnimal*>(mRole.get())->mAnimalKind = p->mAnimalRole;
    if (p->mRole != kRoleCivilian) mUseDefaultMessagePool = 0;
    // The fire entry is provisional: once a fire object is made, OnAddedToScene replaces it with
    // the heat resistance of the object's material.
    for (int i = 0; i < kResistanceCount; ++i) mResistance[i] = p->mResistances[i];
    mVoiceName = GetGenderName(p->mGender);
    if (HasCommand("Dive")) mCanDive = true;
    // Matters when the prototype changes in mid-game. During construction there is no fire object
    // yet, and OnAddedToScene reads the material itself.
    if (mFireObject) mFireObject->SetMaterial(p->mMaterial.GetText());
}

void EPerson::OnAddedToScene() {
    EGenericObject::OnAddedToScene();
    EScene* scene = GetScene();
    if (scene && PersonObjectInGame() && !MakingNetCopy() && !mConstructFlag) {
        mFireObject = scene->CreateFireObject(true);
        // The identifier is kept beside the pointer because the destructor can't rely on the
        // pointer and looks the fire object up by it.
        mFireObjectId = mFireObject ? mFireObject->mID : -1;
        if (mFireObject) {
            // The person carries its own fire and receives all the heat it gets.
            mFireObject->mParent = this;
            mFireObject->mLinkedUnit = this;
            EPrototypePerson* p = PersonPrototype(mPrototype);
            // A missing person prototype or an empty material name falls back to the material
            // "Standard".
            mFireObject->SetMaterial(p && !p->mMaterial.IsEmpty() ? p->mMaterial.GetText() : "Standard");
            EMaterial* material = mFireObject->GetMaterial();
            // Overrides the prototype's fire resistance. IsStandardFirefighter and
            // IsFireResistantFirefighter compare this value with 4000, so the material decides
            // which of the two a fire fighter is.
            mResistance[kReasonFire] = material ? material->mHeatResistance : 0.0f;
            mFireObject->SetTransform(mPosition, mRotation);
            mFireObject->SetOuterRadius(50.0f);
            mFireObject->SetInnerRadius(50.0f);
        }
    }
    mSaveValue = 0;
}

// ---- roles ---------------------------------------------------------------------------

int32_t EPerson::GetRoleType() const {
    // A missing role reads as kRoleNone. Code that casts mRole after comparing this type therefore
    // needs no null check of its own.
    return mRole ? mRole->GetType() : kRoleNone;
}

bool EPerson::IsOcclusionTestable() {
    return GetRoleType() == kRoleSquad && mWaitForHitAnimation == 0 && mIsSquadUnit;
}

// Squad members, gangsters, the drowning and persons without a role all share the weight 5.
int32_t EPerson::GetRouterWeight() const {
    switch (GetRoleType()) {
        case kRoleCivilian: return 2;
        case kRoleAnimal: return 1;
        default: return 5;
    }
}

// Builds the new role first and swaps it in at the end. No role, the present role and a value
// outside kRoleCivilian to kRoleAnimal leave the person untouched, so the range test depends on
// the order of the role constants.
void EPerson::SetRole(int32_t type, bool survive) {
    if (type == kRoleNone || type == GetRoleType()) return;
    if (type < kRoleCivilian || type > kRoleAnimal) return;
    const bool copy = MakingNetCopy();
    // The default for the new role; the squad and gangster cases lower it to 1, though not for a
    // net copy.
    mMovementClass = 2;
    std::unique_ptr<PersonRoleInfo> role;
    switch (type) {
        case kRoleCivilian:
            role.reset(new PersonRoleCivilian(this, PersonRoleCivilian::kNormal));
            if (!copy) mTerrainClass = 9;
            break;
        case kRoleSquad:
            role.reset(new PersonRoleSquad(this, PersonRoleSquad::kNone));
            if (!copy) {
                mTerrainClass = 10;
                mMovementClass = 1;
                mStatusFlag = 1;
            }
            break;
        case kRoleGangster:
            role.reset(new PersonRoleGangster(this));
            if (!copy) {
                mTerrainClass = 9;
                mMovementClass = 1;
            }
            AddFlags(kFlagGangster);
            break;
        case kRoleDrowning:
            role.reset(new PersonRoleInfo(this, kRoleDrowning));
            if (!copy) {
                // A survivor is set to injured with no health left, while its life value stays as
                // it was. Otherwise Kill does the work, and it still sees the old role, as mRole
                // is replaced only after the switch.
                if (survive) {
                    mHealth = 0.0f;
                    mLifeState = kInjured;
                    mInjuryReason = kReasonDrown;
                    ShowEscapeIcon(false);
                } else {
                    Kill(kReasonDrown, true, -1);
                }
                mTerrainClass = 9;
                RefreshTraceBox();
            }
            break;
        case kRoleAnimal: {
            const bool flying =
                GetRoleType() == kRoleAnimal && static_cast<PersonRoleAnimal*>(mRole.get())->IsFlyingAnimal();
            role.reset(new PersonRoleAnimal(this));
            if (!copy) mTerrainClass = flying ? 8 : 13;
            break;
        }
        default: break;
    }
    // The old role object is destroyed here, so no pointer to it may be kept across a call of
    // SetRole.
    mRole = std::move(role);
    // Must follow the swap, because MayEnableCommands asks for the new role: a healthy, free squad
    // member gets its commands, a person of another role loses them.
    if (!copy) SetCommandsEnabled(MayEnableCommands());
}

// What the code means depends on the role: a behaviour for civilians and gangsters, the squad type
// for squad members, the kind for animals. False means that nothing changed, as for a negative or
// too large code or a drowning person.
bool EPerson::SetBehaviour(int32_t code) {
    if (code < 0 || !mRole) return false;
    switch (GetRoleType()) {
        case kRoleCivilian: {
            if (code > PersonRoleCivilian::kMaxBehaviour) return false;
            auto* civilian = static_cast<PersonRoleCivilian*>(mRole.get());
            // Either of the two values being set is enough. The waiting point is left before the
            // new behaviour begins, while the old one still holds.
            if (civilian->mWaitingPointId >= 0 || civilian->mWaitingPointLink >= 0)
                civilian->LeaveWaitingPoint();
            civilian->SetBehaviour(code);
            return true;
        }
        case kRoleSquad:
            if (code > PersonRoleSquad::kMaxSquadType) return false;
            static_cast<PersonRoleSquad*>(mRole.get())->mSquadType = code;
            return true;
        case kRoleGangster:
            if (code > PersonRoleGangster::kMaxBehaviour) return false;
            static_cast<PersonRoleGangster*>(mRole.get())->SetBehaviour(code);
            return true;
        case kRoleAnimal:
            if (code > PersonRoleAnimal::kMaxKind) return false;
            static_cast<PersonRoleAnimal*>(mRole.get())->mAnimalKind = code;
            return true;
        default: return false;
    }
}

// ---- fleeing -------------------------------------------------------------------------

void EPerson::SetFleeing(bool flag, bool clearActions, bool walk) {
    EScene* scene = GetScene();
    EPath* path = nullptr;
    if (flag) {
        if (scene) path = static_cast<EPath*>(scene->FindPathByNameW(mEscapePathName.GetText()));
        // Fleeing ends following, so the value SetFollowTarget put aside comes back. Without the
        // test, a person that follows nobody would get an outdated saved value.
        if (mFollowTargetId != -1) mNoReact = mSavedNoReact;
        mFollowTargetId = -1;
        // Sent before the checks below, so the mission hears of it even if the person is fleeing
        // already or has no role.
        if (EMission* mission = GetRunningMission()) mission->OnPersonFleeing(this, -1);
    } else if (scene) {
        path = static_cast<EPath*>(scene->FindPathByNameW(mStandardPathName.GetText()));
    }
    if (!mRole) return;
    // The path counts too: a person already fleeing still goes on from here if the escape path
    // found now differs from its present one.
    if (mRole->mFleeing == flag && mPath == path) return;
    mRole->mFleeing = flag;
    if (GetRoleType() == kRoleGangster) {
        const int32_t behaviour = static_cast<PersonRoleGangster*>(mRole.get())->GetBehaviour();
        // The icon of the two civil behaviours follows the flag. An attack-all gangster's icon is
        // left as it is, and the remaining behaviours show it even when fleeing ends.
        if (behaviour == PersonRoleGangster::kCivilArmed || behaviour == PersonRoleGangster::kCivilUnarmed)
            ShowEscapeIcon(flag);
        else if (behaviour != PersonRoleGangster::kAttackAll)
            ShowEscapeIcon(true);
    }
    // If no path of the wanted name exists, the person is left with its actions cleared and no new
    // path.
    if (flag && clearActions) ClearActions();
    if (path && walk) SetPath(path, true, 0.0f, false);
}

// Starts a flight once: false means the person has no role or is fleeing already.
bool EPerson::Flee() {
    if (!mRole || mRole->mFleeing) return false;
    SetFleeing(true, true, true);
    // The behaviour changes only after SetFleeing, which picks the icon by the old one. A hostage
    // guard thus gets its escape icon; set to kAttackAll beforehand, it would be passed over.
    if (GetRoleType() == kRoleGangster) {
        auto* gangster = static_cast<PersonRoleGangster*>(mRole.get());
        if (gangster->GetBehaviour() == PersonRoleGangster::kGuardHostage)
            gangster->SetBehaviour(PersonRoleGangster::kAttackAll);
        else if (gangster->GetBehaviour() == PersonRoleGangster::kCivilArmed)
            gangster->SetBehaviour(PersonRoleGangster::kAttackActionForce);
    }
    return true;
}

// Hiding deletes the icon, and mHideEscapeIcon overrules a request to show it. An icon that exists
// is kept, so repeated calls don't load the texture again.
void EPerson::ShowEscapeIcon(bool show) {
    if (!show || mHideEscapeIcon) {
        mEscapeIcon.reset();
        return;
    }
    if (!mEscapeIcon) mEscapeIcon = std::make_unique<EScreenMaskFile>("mod:Textures/escape_person.dds", -2);
}

// ---- links ---------------------------------------------------------------------------

EOpenHouse* EPerson::GetContainingHouse() const {
    // The house is held as an identifier and looked up on each call, so no pointer to it has to be
    // kept valid.
    EScene* scene = GetScene();
    if (!scene || mContainingHouseLink < 0) return nullptr;
    return static_cast<EOpenHouse*>(scene->FindOpenHouse(mContainingHouseLink));
}

void EPerson::OnEnclosureReleased() {
    if (mLifeState <= 0)
        RefreshTraceBox();
    else
        SetLyingTraceBox(true);
}

void EPerson::SetContainingHouse(EOpenHouse* house) {
    EOpenHouse* current = GetContainingHouse();
    // A null house is no change only if the link is empty too. With link 7 and no such house in
    // the scene, current is null as well, yet the code goes on and resets the link to -1.
    if (house == current && (house || mContainingHouseLink < 0)) return;
    const bool squad = GetRoleType() == kRoleSquad;
    if (current) {
        if (squad)
            current->RemoveSquadPerson(this);
        else
            current->RemoveOtherPerson(this);
    }
    // Switched between the two list calls: while the old house removes the person,
    // GetContainingHouse still gives that house, and while the new one adds it, already the new
    // one.
    mContainingHouseLink = house ? house->mID : -1;
    if (house) {
        if (squad)
            house->AddSquadPerson(this);
        else
            house->AddOtherPerson(this);
    }
    mContainingHouseId = house ? house->mID : -1;
}

void EPerson::ResolveContainingHouse() {
    const int32_t id = mContainingHouseLink;
    // Emptied before the lookup. With the link still set, SetContainingHouse would take the person
    // for already inside and return without entering it in the house's list. If the house isn't
    // found, the link stays empty.
    mContainingHouseLink = -1;
    if (id < 0) return;
    EScene* scene = GetScene();
    Actor* house = scene ? scene->FindOpenHouse(id) : nullptr;
    if (!house) return;
    SetContainingHouse(static_cast<EOpenHouse*>(house));
    if (EScene::IsEditorRunning()) mContainingHouseId = id;
}

// The reaction setting is saved only when following begins and restored only when it ends. From
// mNoReact 0, target 12 saves 0 and sets 1, a switch to target 15 leaves the saved 0 alone, and -1
// brings the 0 back.
void EPerson::SetFollowTarget(int32_t id) {
    const bool was = mFollowTargetId != -1;
    const bool now = id != -1;
    if (!was && now) {
        mSavedNoReact = mNoReact;
        mNoReact = 1;
    } else if (was && !now) {
        mNoReact = mSavedNoReact;
    }
    mFollowTargetId = id;
    if (EMission* mission = GetRunningMission()) mission->OnPersonFleeing(this, id);
}

void EPerson::SetBeingTreated(bool flag) {
    // A repeated call does nothing, so actions given during the treatment aren't cleared a second
    // time.
    if (bool(mBeingTreated) == flag) return;
    mBeingTreated = flag;
    if (flag) ClearActions();
}

void EPerson::RemoveEquipment() {
    if (mEquipment == 0) return;
    ReleaseEquipmentEntity();
    mEquipment = 0;
}

void EPerson::HideEquipmentModel() {
    // Only the visibility goes; the entity stays loaded, and ShowEquipmentModel brings it back.
    if (mEquipmentEntity) mEquipmentEntity->SetVisibleBitmask(0);
}

void EPerson::ShowEquipmentModel() {
    if (mEquipmentEntity) mEquipmentEntity->SetVisibleBitmask(1);
}

void EPerson::RemoveTwoHandedObject() {
    if (mTwoHandedEntity) {
        mTwoHandedEntity->Remove();
        mTwoHandedEntity = nullptr;
    }
    mTwoHandedModelName = BLWString();
}

// ---- queries -------------------------------------------------------------------------

float EPerson::GetLifeFraction() const {
    // Negative life has a scale of its own, from full just below 0 down to empty at -30: -15 gives
    // 0.5. Above that, 250 of 1000 gives 0.25. The health bar multiplies its width of 14 by this.
    if (mLife < 0.0f) return 1.0f + mLife / 30.0f;
    return mMaxLife != 0.0f ? mLife / mMaxLife : 0.0f;
}

bool EPerson::IsFirefighter() const {
    return HasCommand("Extinguish") || HasCommand("GetShears");
}

bool EPerson::IsFirefighterWithoutShears() const {
    return HasCommand("Extinguish") && !HasCommand("GetShears");
}

bool EPerson::IsStandardFirefighter() const {
    return HasCommand("Extinguish") && HasCommand("GetShears") && mResistance[kReasonFire] < 4000.0f;
}

bool EPerson::IsFireResistantFirefighter() const {
    // Exactly 4000 belongs here, so no fire fighter is both standard and fire resistant.
    return HasCommand("Extinguish") && HasCommand("GetShears") && mResistance[kReasonFire] >= 4000.0f;
}

bool EPerson::IsHistoricFirefighter() const {
    GameState* game = GameState::Current();
    if (!game || EScene::IsEditorRunning() || !game->IsHistoricMode() || !mRole) return false;
    return mRole->GetFirstValue() == PersonRoleSquad::kHistoricFireFighter;
}

bool EPerson::CanBark() const {
    // This query and those after it, up to CanNegotiate, pass the question to the role; without a
    // role the answer is false.
    return mRole && mRole->CanBark();
}
bool EPerson::CanHeal() const {
    return mRole && mRole->CanHeal();
}
bool EPerson::CanAimedShot() const {
    return mRole && mRole->CanAimedShot();
}
bool EPerson::CanGetFlashgrenade() const {
    return mRole && mRole->CanGetFlashgrenade();
}
bool EPerson::IsStretcherBearer() const {
    return mRole && mRole->IsStretcherBearer();
}
bool EPerson::CanDive() const {
    return mRole && mRole->CanDive();
}
bool EPerson::CanCallDog() const {
    return mRole && mRole->CanCallDog();
}
bool EPerson::CanNegotiate() const {
    return mRole && mRole->CanNegotiate();
}

bool EPerson::IsDrowning() const {
    if (GetRoleType() == kRoleDrowning) return true;
    const BLString& name = mPendingAnimation;
    // Matches "drown" anywhere in the name, so a person of another role counts as drowning once
    // such an animation is pending.
    return std::strstr(name.GetText(), "drown") != nullptr;
}

bool EPerson::IsPassableBystander() const {
    const int32_t role = GetRoleType();
    if (role != kRoleCivilian && role != kRoleAnimal) return false;
    return mInVehicle == 0 && mHolderId == -1 && !IsDrowning() && mLifeState == kHealthy;
}

void EPerson::SetLocked(bool locked) {
    mLocked = locked ? 1 : 0;
    // Locking clears the actions on each call, even if the person is locked already; unlocking
    // leaves them.
    if (locked) ClearActions();
}

bool EPerson::IsHostage() const {
    return GetRoleType() == kRoleCivilian &&
           static_cast<PersonRoleCivilian*>(mRole.get())->GetBehaviour() == PersonRoleCivilian::kHostage;
}

EPerson* EPerson::GetLedPerson() const {
    // Squad members use mLedObjectId too, as ShouldRun shows for dogs, but here only a gangster's
    // led object counts. An object that is no person gives null through AsPerson.
    if (GetRoleType() != kRoleGangster || mLedObjectId == -1) return nullptr;
    EScene* scene = GetScene();
    return scene ? Actor::AsPerson(scene->FindActor(mLedObjectId)) : nullptr;
}

bool EPerson::ShouldRun() const {
    // A squad member's pace depends on its load and animations, not on danger or flight. Carrying
    // someone rules out running without the "paramedicget" animation, as does leading something
    // without the "SendDog" command.
    if (GetRoleType() == kRoleSquad) {
        if (mCarriedPersonId != -1 && !HasAnimation("paramedicget")) return false;
        if (mLedObjectId != -1 && !HasCommand("SendDog")) return false;
        return HasAnimation("run");
    }
    return (mRole && mRole->mFleeing) || mDangerReactionState == 2 || mFollowTargetId >= 0;
}

bool EPerson::MayEnableCommands() const {
    // CanTakeCommands spells out the same conditions, so a change to one has to be made in the
    // other to keep them alike.
    return GetRoleType() == kRoleSquad && mLifeState == kHealthy && !mInVehicle && mTransportVehicleId < 0 &&
           mHolderId == -1 && !mPhysicsActive;
}

float EPerson::GetSpeed() {
    float water = 1.0f;
    if (mRole && mRole->CanDive() && mInWater) {
        if (EScene* scene = GetScene()) water = scene->GetStreamFactor(mRotation.GetColumn(0));
    }
    // With a role, its speed is scaled by the stream factor, which differs from 1 only for a diver
    // in water. The values below serve a person without a role: running with equipment 2 gives 3,
    // and trailing an object halves that to 1.5.
    if (mRole) return mRole->GetSpeed() * water;
    float speed = 2.0f;
    if (ShouldRun()) speed = (mEquipment == 2 || mEquipment == 4) ? 3.0f : 4.0f;
    if (mTrailingObjectId != -1) speed *= 0.5f;
    return speed * water;
}

// ---- overrides -------------------------------------------------------------------------

void EPerson::Hide() {
    EGenericObject::Hide();
    if (PersonObjectInGame()) {
        if (mHealthBar && mHealthBar->IsShown()) mHealthBar->Hide();
        if (mHealthBarBackground && mHealthBarBackground->IsShown()) mHealthBarBackground->Hide();
    }
}

void EPerson::SetupAnimations() {
    EGenericObject::SetupAnimations();
    // Only the first four letters are compared, so a name such as "idle2" counts as well.
    // PlayAnimation clears the flag again.
    if (std::strncmp(mPendingAnimation.GetText(), "idle", 4) == 0) mIdleAnimationPlaying = 1;
}

bool EPerson::IsStandalone() {
    return EGenericObject::IsStandalone() && mTransportVehicleId < 0 && !mInVehicle;
}

void EPerson::UpdateFromPhysics() {
    EGenericObject::UpdateFromPhysics();
    // A body that keeps twitching ends its fall after 500 simulation steps all the same.
    if (mPhysicsActive && (mPhysicsSettled || GetPhysicsStepCount() > 500)) DisablePhysics();
}

void EPerson::GetLeadOffset(VisVector_cl& out) {
    if (GetRoleType() == kRoleAnimal || HasAnimation("bark")) {
        out = VisVector_cl(0, -35, 0, 1);
        return;
    }
    EGenericObject::GetLeadOffset(out);
}

void EPerson::DestroyEntity(bool keep) {
    EGenericObject::DestroyEntity(keep);
    // With keep set, the equipment model and the icons outlast the entity.
    if (keep) return;
    ReleaseEquipmentEntity();
    mContaminationIcon.reset();
    mEscapeIcon.reset();
    mThirdIcon.reset();
}

void EPerson::ApplyPlacement(VisVector_cl& position, VisMatrix3x3_cl& /*rotation*/) {
    if (mPhysicsActive || mPlacementMode == kPlaceNone) return;
    EScene* scene = GetScene();
    if (!scene) return;
    if (GetRoleType() == kRoleAnimal && static_cast<PersonRoleAnimal*>(mRole.get())->IsFlyingAnimal()) {
        // Flying animals hover 800 above the surface: a surface height of 120 puts them at 920.
        position.z = scene->GetGrid().GetSurfaceHeight(position.x, position.y) + 800.0f;
        return;
    }
    VisVector_cl probe = position;
    // Only the copy is raised, so the floor is searched from above the person's feet; the position
    // itself takes just the height found.
    probe.z += 150.0f;
    position.z = scene->GetGrid().GetFloorHeight(probe);
}

void EPerson::PlayAnimation(const BLString& name, bool loop, bool restart, bool wait) {
    mWaitForHitAnimation = 0;
    mIdleAnimationPlaying = 0;
    mHoldPose = 0;
    // The stored name changes only for an animation the model has, while the generic object gets
    // the request either way.
    if (HasAnimation(name.GetText())) mAnimationName = name;
    EGenericObject::PlayAnimation(name, loop, restart, wait);
}

void EPerson::AdvanceWaterJets() {
    // The hose's jet of a fire fighter carrying the hose runs its shader's time on.
    if (mEquipment != 256 || GetRoleType() != kRoleSquad) return;
    if (EWaterJet* jet = static_cast<PersonRoleSquad*>(mRole.get())->GetWaterJet()) jet->AdvanceTime();
}

bool EPerson::IsHeating() {
    // A client takes the generic object's answer; elsewhere the flag is worked out anew from the
    // danger records on each call. One record of kind 1 with positive strength is enough, and a
    // person who isn't healthy never counts.
    if (GameState::IsClient()) return EGenericObject::IsHeating();
    mHeatingFlag = 0;
    if (mLifeState != kHealthy) return false;
    for (const DangerRecord& record : mDangerRecords)
        if (record.mKind == 1 && record.mStrength > 0.0f) mHeatingFlag = 1;
    return mHeatingFlag != 0;
}

void EPerson::ChangePrototype(const char16_t* path) {
    EGenericObject::ChangePrototype(path);
    // Comes second because it reads mPrototype, which the generic object's change has to settle
    // first.
    ApplyPrototype(mPrototype);
}

void EPerson::InterpolateNetState() {
    EGenericObject::InterpolateNetState();
    if (mRole) mRole->InterpolateNetState();
}

bool EPerson::CanTakeCommands() const {
    return GetRoleType() == kRoleSquad && mLifeState == kHealthy && !mInVehicle && mTransportVehicleId < 0 &&
           mHolderId == -1 && !mPhysicsActive;
}

// The scene's typed view of an actor of this kind, beside the class it names.
EPerson* Actor::AsPerson(Actor* actor) {
    // The type is tested before the cast, and null gives null, so results of FindActor can be
    // passed in directly.
    return actor && actor->mType == kActorPerson ? static_cast<EPerson*>(actor) : nullptr;
}
