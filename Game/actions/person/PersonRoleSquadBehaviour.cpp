// What a squad member does by itself each step: the rescue dog's search, idle fire
// fighters putting out fires in reach, the escort of led civilians and returning fire;
// and the services these use: the hose's visible jet, the extinguisher's spray and the
// defibrillator's paddles.

#include "Game/persons/PersonRoleSquad.h"

#include "Game/effects/EWaterJet.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"

#include <cmath>

namespace {

// Both bits are tested against mObjectFlags. The removed bit rules a person out as a dog target.
// The top bit counts as hidden in the first pass of FindDogTarget and keeps a civilian out of the
// escort.
constexpr uint32_t kSquadTopBit = 0x80000000u;
constexpr uint32_t kSquadRemovedBit = 0x40000000u;
constexpr const char16_t* kSquadBarkSound = u"mod:Audio/FX/animals/doggy01.wav";
constexpr const char16_t* kSquadSnowSearchSound = u"mod:Audio/FX/misc/rescuedog_snow.wav";
constexpr const char16_t* kSquadDefibSound = u"mod:Audio/FX/misc/reanimation01.wav";
constexpr const char* kSquadDefibModel = "mod:/Models/Objects/Equipment/defib.MODEL";

// Without a current game state the step is 0, so the bark timer that counts down by it simply
// stands still.
float SquadStepTime() {
    GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

// Yields 0 to 1 with both ends possible; DogSearchStep scales it to an angle and a distance.
float SquadRandomFloat() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

float SquadDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The active map bound: the inner boundary with at least three points, else the outer.
const EPolygon* SquadActiveBound(EScene* scene) {
    if (!scene) return nullptr;
    const EPolygon* bound = scene->mMapInnerBoundaries.get();
    if (!bound || bound->GetPointCount() < 3) bound = scene->mMapOuterBoundaries.get();
    return bound;
}

// A missing or empty polygon means no limit, so every point counts as inside. Callers can
// therefore hand over the result of SquadActiveBound without a null test.
bool SquadInsideBound(const EPolygon* bound, float x, float y) {
    return !bound || bound->GetPointCount() == 0 || bound->ContainsPoint(x, y);
}

// The entity starts at the person's position and carries the person as user data, which
// SquadRemoveEntity clears again. Returns null when the engine cannot create it, so users of the
// result must test it.
VisBaseEntity_cl* SquadMakeEntity(EPerson* person, const char* model) {
    VisBaseEntity_cl* entity = Vision::Game.CreateEntity("BaseGameEntity_cl", person->mPosition, model);
    if (entity) {
        entity->SetUserData(person);
        entity->SetUserType(person->mType);
    }
    return entity;
}

// Takes the pointer by reference so that the caller's member is null afterwards and a second call
// does nothing. The user data goes first, so the entity no longer refers to the person when it is
// removed.
void SquadRemoveEntity(VisBaseEntity_cl*& entity) {
    if (!entity) return;
    entity->SetUserData(nullptr);
    entity->Remove();
    entity = nullptr;
}

} // namespace

// A dog is recognised by having a "bark" animation, not by a type of its own. A human model given
// an animation of that name would run the dog branch of Update.
bool PersonRoleSquad::IsDog() const {
    return mPerson && mPerson->HasAnimation("bark");
}

// ---- the step ----------------------------------------------------------------------------

void PersonRoleSquad::Update() {
    EPerson* p = mPerson;
    if (!p) return;
    if (IsDog()) {
        // Set again in each step, so a dog stays without commands even if something else enables
        // them in between.
        p->SetCommandsEnabled(false);
        p->mIsRescueDog = 1;
        // State 2 has no case below, so a dog in a vehicle does nothing by itself. No transition
        // in this method leaves state 2 again.
        if (p->mInVehicle) mDogState = 2;
        // The looping and barking sounds belong to one state each. Testing here, before the
        // switch, catches every way out of state 6 or 3, including one forced by entering a
        // vehicle; the sample then stops in the step after the change.
        if (mDogState != 6 && mBarkSample > 0) {
            ESoundPlayer::StopSample(mBarkSample);
            mBarkSample = -1;
        }
        if (mDogState != 3 && mSearchSample > 0) {
            ESoundPlayer::StopSample(mSearchSample);
            mSearchSample = -1;
        }
        EScene* scene = GetScene();
        // State 3 searches, 4 waits for the queued actions, 5 checks that the find is near, and 6
        // barks at it. Example: a victim 80 away turns 3 into 4; once the actions have run, 5
        // measures again, and within 200 the dog goes to 6, otherwise back to 3.
        switch (mDogState) {
            case 3: {
                // The target is chosen only when the dog is idle, so a walk under way is not
                // restarted each step. HasActions is asked again for the search step because
                // FindDogTarget may have started something.
                if (!p->HasActions()) mDogState = FindDogTarget();
                if (!p->HasActions()) DogSearchStep();
                EMission* mission = GetRunningMission();
                // A negative sample id means that no search sound runs. The mission decides
                // whether it may start, and the sound is attached to the dog so that it moves
                // along.
                if (mSearchSample < 0 && mission && mission->MayPlayDogSearchSound()) {
                    mSearchSample =
                        ESoundPlayer::PlaySample3d(BLWString(kSquadSnowSearchSound), p->mPosition.x,
                                                   p->mPosition.y, p->mPosition.z, true);
                    if (mSearchSample > 0) p->AttachSound(mSearchSample);
                }
                break;
            }
            case 4:
                // Waits for the walk, dig and bark queued by DogSearchStep to run out before the
                // find is judged.
                if (!p->HasActions()) mDogState = 5;
                break;
            case 5: {
                // The target is kept as an id and looked up in each step, so one deleted meanwhile
                // yields null here and sends the dog back to searching.
                EGenericObject* target = scene ? scene->FindObject(mDogTargetId) : nullptr;
                if (!target) {
                    mDogState = 3;
                    break;
                }
                if (SquadDistance(target->mPosition, p->mPosition) <= 200.0f) {
                    if (auto* person = dynamic_cast<EPerson*>(target)) {
                        person->mFoundByDog = 1;
                        // Revealing clears the hidden flag, and the mission is told only in that
                        // case. A person who already lay in the open is marked as found without a
                        // mission event.
                        if (person->mObjectFlags & EGenericObject::kFlagHidden) {
                            person->RemoveFlags(EGenericObject::kFlagHidden);
                            if (EMission* mission = GetRunningMission()) mission->OnObjectFound(person);
                        }
                    } else if (auto* vehicle = dynamic_cast<EVehicle*>(target)) {
                        // For a vehicle the mark goes to the person enclosed in it, if there is
                        // one, as that is the one to be rescued.
                        if (EPerson* trapped = vehicle->GetEnclosedPerson()) trapped->mFoundByDog = 1;
                    }
                    // A timer of 0 makes the first bark sound in the next step instead of after
                    // five seconds.
                    mBarkTimer = 0.0f;
                    mDogState = 6;
                } else {
                    mDogState = 3;
                }
                break;
            }
            case 6: {
                // A find that vanished counts like one that is too far away.
                EGenericObject* target = scene ? scene->FindObject(mDogTargetId) : nullptr;
                // The cast gives null for a person or a missing target, so the test for an
                // enclosed person applies to vehicles alone. Barking at a vehicle ends as soon as
                // nobody is enclosed in it.
                auto* vehicle = dynamic_cast<EVehicle*>(target);
                if (!target || SquadDistance(target->mPosition, p->mPosition) > 200.0f ||
                    (vehicle && !vehicle->HasEnclosedPerson())) {
                    p->PlayIdleAnimation();
                    mDogState = 3;
                    break;
                }
                mBarkTimer -= SquadStepTime();
                // While animal sounds are suppressed the timer keeps falling below 0, so the bark
                // follows at once when they are allowed again. After that, barks are five seconds
                // apart.
                if (mBarkTimer <= 0.0f && !PersonRoleAnimal::AreSoundsSuppressed()) {
                    mBarkSample = ESoundPlayer::PlaySample3dAt(BLWString(kSquadBarkSound), p->mPosition);
                    mBarkTimer = 5.0f;
                }
                break;
            }
            default: break;
        }
    } else if (mAutoExtinguish && (p->mHose || p->mEquipment == 1) && !p->HasActions()) {
        AutoExtinguish();
    }
    // These calls come after the decisions and run for dogs and humans alike. Each of them returns
    // early when its effect is off or, for the escort, when this person is no leader.
    UpdateWaterJet();
    UpdateExtinguishEffect();
    UpdateHandEntities();
    EscortCivilians();
}

// The client leaves out the dog's states and the search for fires. The effects it shows here were
// switched on or off by ReadNetState.
bool PersonRoleSquad::UpdateOnClient() {
    UpdateWaterJet();
    UpdateExtinguishEffect();
    UpdateHandEntities();
    EscortCivilians();
    return true;
}

// ---- the rescue dog ----------------------------------------------------------------------

int32_t PersonRoleSquad::FindDogTarget() {
    // Returns the dog's next state: 4 when the nearest candidate is closer than 100, otherwise 3.
    // As a side effect it stores the id that DogSearchStep walks to.
    EScene* scene = GetScene();
    EPerson* dog = mPerson;
    if (!scene || !dog) return 3;
    // A candidate must be worse off than healthy and neither held, transported, drowning nor
    // hidden away. With hiddenOnly set it must also carry the hidden flag or the top bit.
    auto candidate = [](const EPerson& q, bool hiddenOnly) {
        if (q.mLifeState <= EPerson::kHealthy || q.mHolderId != -1 || q.mTransportVehicleId >= 0)
            return false;
        if (q.IsDrowning() || q.mHidden || (q.mObjectFlags & kSquadRemovedBit)) return false;
        return !hiddenOnly || (q.mObjectFlags & (EGenericObject::kFlagHidden | kSquadTopBit)) != 0;
    };
    EPerson* best = nullptr;
    float bestDistance = 0.0f;
    // Hidden victims come first whatever the distance: one hidden 600 away beats one in the open
    // 50 away. The second pass runs only when the first finds nobody.
    for (bool hiddenOnly : {true, false}) {
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* q = Actor::AsPerson(n->GetValue());
            if (!q || q == dog || !candidate(*q, hiddenOnly)) continue;
            const float d = SquadDistance(q->mPosition, dog->mPosition);
            // On equal distance the person met first in the scene's list stays the choice.
            if (best && d >= bestDistance) continue;
            best = q;
            bestDistance = d;
        }
        if (best) break;
    }
    if (!best) return 3;
    // Stored before the distance test, because a target that is still too far away must be known
    // to DogSearchStep for the dog to approach it.
    mDogTargetId = best->mID;
    if (bestDistance >= 100.0f) return 3;
    dog->PlayAnimation(BLString("bark"), false, true, false);
    if (EMission* mission = GetRunningMission()) mission->OnRoleEvent(dog->mID, best);
    return 4;
}

// With a known target the dog walks there and digs. Without one it goes where it was sent, or else
// to a random spot. Nothing is queued while the dog stands outside the map bound.
void PersonRoleSquad::DogSearchStep() {
    EPerson* dog = mPerson;
    EScene* scene = GetScene();
    if (!dog || !scene) return;
    const EPolygon* bound = SquadActiveBound(scene);
    if (!SquadInsideBound(bound, dog->mPosition.x, dog->mPosition.y)) return;
    auto* target = dynamic_cast<EPerson*>(scene->FindObject(mDogTargetId));
    if (target) {
        // The pushes below put actions in front, so leftovers would otherwise run after the bark.
        dog->ClearActions();
        // Mode 1 puts each in front: pushed last to first, they run wait, walk, turn,
        // dig, bark.
        dog->PushActionSwitchAnim(1, "bark");
        dog->PushActionDogDig(1, 3.0f);
        dog->PushActionTurnToObject(1, target, 0.0f);
        // FindDogTarget picks nobody with mHidden set, but a stored target may have become hidden
        // since. The dog then heads for the position kept from before.
        if (target->mHidden)
            dog->MoveToPosition(1, target->mPositionBeforeHide, false);
        else
            dog->MoveToObject(1, target, 0, 150.0f, 50.0f, 200.0f);
        dog->PushActionWait(1, 1.0f);
        return;
    }
    VisVector_cl goal;
    // The send order is used once: the dog goes 50 along the x axis of the given rotation, and the
    // next search step without a target draws a random spot again.
    if (mSendPending) {
        goal = dog->mPosition + mSendRotation * VisVector_cl(1.0f, 0.0f, 0.0f) * 50.0f;
        mSendPending = false;
    } else {
        // Drawn again until the spot lies inside the bound; a bound that contains none of
        // the draws leaves the dog where it is for this step.
        bool found = false;
        for (int attempt = 0; attempt < 64 && !found; ++attempt) {
            // A random heading and a distance from 200 to 600. Example: draws of 0.25 and 0.5 give
            // an angle of 90 degrees and a distance of 400.
            const float angle = SquadRandomFloat() * 360.0f;
            const VisMatrix3x3_cl turn = VisMath_cl::EulerToMatrix(angle, 0.0f, 0.0f);
            const float distance = 200.0f + 400.0f * SquadRandomFloat();
            goal = dog->mPosition + turn * VisVector_cl(0.0f, 1.0f, 0.0f) * distance;
            found = SquadInsideBound(bound, goal.x, goal.y);
        }
        if (!found) return;
    }
    goal.w = 1.0f;
    dog->PushActionWait(4, 1.0f);
    dog->MoveToPosition(0, goal, false);
}

// ---- fire fighters -----------------------------------------------------------------------

EGenericObject* PersonRoleSquad::AutoExtinguish() {
    EPerson* p = mPerson;
    EScene* scene = GetScene();
    if (!p || !scene) return nullptr;
    // Equipment 1 selects the extinguisher rules, with a shorter reach and a limit to the house
    // around the person. Otherwise the person works with the hose, up to 700 away.
    const bool extinguisher = p->mEquipment == 1;
    float reach = 700.0f;
    // The historic range is scaled by 50, so a range of 6 would give a reach of 300 against the
    // usual 275.
    if (extinguisher) reach = p->IsHistoricFirefighter() ? GetHistoricExtinguishRange() * 50.0f : 275.0f;
    ESceneGrid& grid = scene->GetGrid();
    // The square is a coarse first choice; the reach is tested below against the distance to each
    // object's approach position.
    grid.FindActorsInSquare(p->mPosition.x, p->mPosition.y, p->mPosition.z, 750.0f, 0x200E);
    EOpenHouse* house = extinguisher ? p->GetContainingHouse() : nullptr;
    EMission* mission = GetRunningMission();
    EGenericObject* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        auto* object = dynamic_cast<EGenericObject*>(grid.GetResult(i));
        if (!object || object == p || !object->mBurning) continue;
        // The mission can forbid single objects, and the same command check thereby holds for
        // fires picked without an order.
        if (mission && !mission->MayUnitRunCommand("Extinguish", p, object)) continue;
        if (house) {
            // Inside with an extinguisher: only what burns in this house.
            if (object->mType == kActorOpenHouse) {
                if (!object->IsInsideFireBurning()) continue;
            } else if (object->mContainingHouseId != house->mID) {
                continue;
            }
        }
        VisVector_cl approach;
        // What counts is the way to the spot from which the person would work, not to the object's
        // centre. A large burning object can thus be in reach although its centre is not.
        object->GetApproachPosition(approach, p, 28, nullptr);
        const float d = SquadDistance(approach, p->mPosition);
        if (d >= reach || (best && d >= bestDistance)) continue;
        best = object;
        bestDistance = d;
    }
    // No action is pushed while physics moves the person, yet the object found is still returned.
    // Update calls this only for idle persons, so the push does not cut off another task.
    if (best && !p->mPhysicsActive) p->PushActionExtinguish(4, best, extinguisher ? 12.5f : 20.0f);
    return best;
}

// ---- escort ------------------------------------------------------------------------------

void PersonRoleSquad::EscortCivilians() {
    EPerson* leader = mPerson;
    EScene* scene = GetScene();
    // A leader is marked by following itself: its follow target is its own id. All others leave
    // here, which also stops the escort as soon as that mark is taken away.
    if (!leader || !scene || leader->mID < 0 || leader->GetFollowTarget() != leader->mID) return;
    const bool leaderInside =
        SquadInsideBound(SquadActiveBound(scene), leader->mPosition.x, leader->mPosition.y);
    ESceneGrid& grid = scene->GetGrid();
    grid.FindActorsNearActor(leader, 300.0f, kActorPerson);
    // The results are copied before anything is pushed, since planning a path may query the same
    // grid again and replace them.
    std::vector<EPerson*> found;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (auto* c = dynamic_cast<EPerson*>(grid.GetResult(i)); c && c != leader) found.push_back(c);
    for (EPerson* c : found) {
        // From here on, civilians who cannot or should not walk along are passed over. Being
        // passed over does not release a civilian who already follows.
        if (c->GetRoleType() != EPerson::kRoleCivilian || c->mInVehicle || c->mLifeState != EPerson::kHealthy)
            continue;
        if ((c->GetRole() && c->GetRole()->mFleeing) || c->mTransportVehicleId >= 0) continue;
        // Both must be in the same house or both outside, so nobody is led through a wall.
        if (c->GetContainingHouse() != leader->GetContainingHouse() || c->mHoldCounter != 0) continue;
        // Bit 1 excludes a civilian unless bit 4 is set as well: class 1 is skipped, class 5 is
        // not.
        if ((c->mMovementClass & 1) && !(c->mMovementClass & 4)) continue;
        if (c->mObjectFlags & (kSquadTopBit | EGenericObject::kFlagHidden | 0x1000000u)) continue;
        // Keeps the escort on one level: a civilian 200 or more above or below the leader is
        // ignored even if close on the map.
        if (c->mHidden || std::fabs(c->mPosition.z - leader->mPosition.z) >= 200.0f) continue;
        // A negative follow target means that the civilian follows nobody. New followers are taken
        // on only while the leader is inside the map bound, and not while an action tagged for
        // boarding a car is queued.
        if (c->GetFollowTarget() < 0) {
            if (leaderInside && !c->HasTagAction("putFollowInCar")) {
                c->SetFollowTarget(leader->mID);
                if (!c->mPhysicsActive) c->PushActionFindPathToObject(4, leader, 25, 150.0f, 150.0f, 200.0f);
            }
        } else if (c->mDangerReactionState == 0 && !c->IsCurrentAction("EActionFindPath") &&
                   !c->IsCurrentAction("EActionWait")) {
            c->SetFollowTarget(-1);
        }
    }
}

// ---- returning fire ----------------------------------------------------------------------

bool PersonRoleSquad::OnShotAt(EGenericObject* shooter) {
    // Returns false only for a shot by another squad member. All other cases return true, whether
    // or not this person shoots back, and also when the shooter is null.
    auto* from = dynamic_cast<EPerson*>(shooter);
    if (from && from->GetRoleType() == EPerson::kRoleSquad) return false;
    EPerson* p = mPerson;
    if (!p || !shooter || !p->HasCommand("Shoot")) return true;
    const EActionList* list = p->GetActionList();
    // A lone interrupt animation does not count as being busy, so the person may still answer the
    // shot.
    const bool onlyInterrupt = list && list->GetCount() == 1 && p->IsCurrentAction("EActionInterruptAnim");
    if (p->HasActions() && !p->IsCurrentAction("EActionWait") && !onlyInterrupt) return true;
    // Anyone hurt, carried, transported, blocked or leading something does not shoot back.
    // Equipment 32 rules it out as well.
    if (p->mLifeState != EPerson::kHealthy || p->mInVehicle || p->mHolderId != -1 ||
        p->mTransportVehicleId >= 0 || p->mTimedBlock || p->mPhysicsActive || p->mEquipment == 32 ||
        p->mLedObjectId != -1 || p->mHoldCounter != 0)
        return true;
    // With equipment 64 or 128 the person shoots straight away; with any other, the weapon is
    // equipped first and the shot queued after it.
    if (p->mEquipment == 64 || p->mEquipment == 128) {
        p->PushActionShoot(4, shooter);
    } else {
        p->PushActionEquipWeapon(4, true);
        p->PushActionShoot(0, shooter);
    }
    return true;
}

// ---- water jet ---------------------------------------------------------------------------

void PersonRoleSquad::StartWaterJet(const VisVector_cl& target, int32_t targetId) {
    // May be called repeatedly while spraying. The same target and id leave the arc as it is,
    // whereas a new target starts again at 20 and makes the jet visible.
    if (!mPerson) return;
    if (!mWaterJet) mWaterJet = new EWaterJet(mPerson);
    // Set before the comparison, so a jet that was stopped resumes even when its target has not
    // changed.
    mWaterJetActive = true;
    if (targetId == mWaterJetTargetId && target.x == mWaterJetTarget.x && target.y == mWaterJetTarget.y &&
        target.z == mWaterJetTarget.z)
        return;
    mWaterJetTarget = target;
    mWaterJetTargetId = targetId;
    if (!mWaterJetVisible) {
        mWaterJetVisible = true;
        mWaterJet->SetDirty();
    }
    mWaterJetTimer = 20.0f;
}

void PersonRoleSquad::StopWaterJet() {
    // Deleting null is harmless, so this can be called without a running jet. The id is reset so
    // that a restart on a real object counts as a new target.
    delete mWaterJet;
    mWaterJet = nullptr;
    mWaterJetTargetId = -1;
    mWaterJetActive = false;
}

// Needs a valid mPerson; both callers test it first. The point lies 15 along the x axis of the
// equipment model, or at the right hand when no model is held.
VisVector_cl PersonRoleSquad::GetSprayPoint() const {
    EPerson* p = mPerson;
    if (p->mEquipmentEntity) {
        const VisBaseEntity_cl* model = p->mEquipmentEntity;
        return model->GetPosition() + model->GetRotationMatrix().GetColumn(0) * 15.0f;
    }
    VisVector_cl hand;
    p->GetRightHandPosition(hand, nullptr);
    return hand;
}

EGenericObject* PersonRoleSquad::UpdateWaterJet() {
    EPerson* p = mPerson;
    if (!mWaterJetActive || !mWaterJet || !p) return nullptr;
    // Height is left out of both points so that the person only turns about the vertical axis and
    // does not tilt towards a high target.
    const VisVector_cl flatFrom(p->mPosition.x, p->mPosition.y, 0.0f);
    const VisVector_cl flatTo(mWaterJetTarget.x, mWaterJetTarget.y, 0.0f);
    p->SetRotation(VisMath_cl::LookAt(flatFrom, flatTo));
    VisVector_cl start = GetSprayPoint();
    start.w = 1.0f;
    VisVector_cl end = mWaterJetTarget;
    const VisVector_cl along = end - start;
    const float length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
    // Example: with the target 50 away the end moves out to 200 in the same direction. The stored
    // target is untouched, and the length test also avoids a division by zero.
    if (length < 200.0f) {
        // Too short to show: 200 along the aim, or the facing when the aim has no length.
        const VisVector_cl direction = length > 0.0f ? along * (1.0f / length) : p->mRotation.GetColumn(0);
        end = start + direction * 200.0f;
    }
    mWaterJet->SetStartPoint(start.x, start.y, start.z, 1.0f);
    mWaterJet->SetEndPoint(end.x, end.y, end.z, 1.0f);
    mWaterJet->SetOrientation(VisMath_cl::LookAt(start, end));
    // Despite its name, mWaterJetTimer holds the arc angle, from 20 at the start up to 60.
    mWaterJet->SetArcAngle(mWaterJetTimer);
    mWaterJet->SetActive(mWaterJetVisible);
    mWaterJet->Update();
    EGenericObject* hit = mWaterJet->GetHitObject();
    // Each update that hits something else raises the arc by 1, so 40 blocked updates lead from 20
    // to 60, and the next one hides the jet.
    if (hit && hit->mID != mWaterJetTargetId) {
        // Something is in the way: the arc rises over it, and past 60 the jet gives up.
        if (mWaterJetTimer < 60.0f) {
            mWaterJetTimer += 1.0f;
        } else if (mWaterJetVisible) {
            mWaterJetVisible = false;
            mWaterJet->SetActive(false);
            mWaterJet->SetDirty();
        }
    } else if (mWaterJetTimer < 60.0f && !mWaterJetVisible) {
        mWaterJetVisible = true;
        mWaterJet->SetDirty();
    }
    return hit;
}

// ---- extinguisher spray ------------------------------------------------------------------

void PersonRoleSquad::StartExtinguishEffect() {
    // An existing effect is reused. The flag is set even when no effect could be made, which is
    // why UpdateExtinguishEffect tests both.
    if (!mExtinguishEffect && ParticleManager::Exists())
        mExtinguishEffect = ParticleManager::Instance().CreateEffect(BLString("useextinguish"));
    mExtinguishEffectActive = true;
}

void PersonRoleSquad::StopExtinguishEffect() {
    // The pointer is dropped even when the particle manager is already gone, since there is then
    // nothing left to destroy it through.
    if (mExtinguishEffect && ParticleManager::Exists())
        ParticleManager::Instance().DestroyEffect(mExtinguishEffect);
    mExtinguishEffect = nullptr;
    mExtinguishEffectActive = false;
}

void PersonRoleSquad::UpdateExtinguishEffect() {
    if (!mExtinguishEffectActive || !mExtinguishEffect || !mPerson) return;
    mExtinguishEffect->SetPosition(GetSprayPoint());
    mExtinguishEffect->SetOrientation(mPerson->mRotation);
}

// ---- hand-held instruments ---------------------------------------------------------------

void PersonRoleSquad::StartDefibrillator() {
    // Clears a previous set first, so starting twice leaves neither extra paddles nor a second
    // sound behind.
    RemoveHandEntities();
    if (!mPerson) return;
    mRightHandEntity = SquadMakeEntity(mPerson, kSquadDefibModel);
    mLeftHandEntity = SquadMakeEntity(mPerson, kSquadDefibModel);
    mHandSample = ESoundPlayer::PlaySample3d(BLWString(kSquadDefibSound), mPerson->mPosition.x,
                                             mPerson->mPosition.y, mPerson->mPosition.z, true);
    mHandEntitiesActive = true;
    // Places the paddles in the hands at once; until then both are at the person's own position.
    UpdateHandEntities();
}

void PersonRoleSquad::UpdateHandEntities() {
    // The hand positions are taken from the person's model, so without an entity the paddles stay
    // where they are.
    if (!mHandEntitiesActive || !mPerson || !mPerson->mEntity) return;
    VisVector_cl position;
    VisMatrix3x3_cl rotation;
    if (mRightHandEntity) {
        mPerson->GetRightHandPosition(position, &rotation);
        mRightHandEntity->SetPosition(position);
        // The extra turn fits the paddle model to the hand. The left hand uses 100 degrees instead
        // of 90.
        mRightHandEntity->SetRotationMatrix(rotation * VisMath_cl::EulerToMatrix(0.0f, 0.0f, 90.0f));
    }
    if (mLeftHandEntity) {
        mPerson->GetLeftHandPosition(position, &rotation);
        mLeftHandEntity->SetPosition(position);
        mLeftHandEntity->SetRotationMatrix(rotation * VisMath_cl::EulerToMatrix(0.0f, 0.0f, 100.0f));
    }
}

void PersonRoleSquad::RemoveHandEntities() {
    SquadRemoveEntity(mRightHandEntity);
    SquadRemoveEntity(mLeftHandEntity);
    // Here 0 stands for no sound, unlike the dog's samples, which are reset to -1.
    if (mHandSample != 0) ESoundPlayer::StopSample(mHandSample);
    mHandSample = 0;
    mHandEntitiesActive = false;
}

// ---- network state -----------------------------------------------------------------------

int PersonRoleSquad::WriteNetState(EArchive& archive, int mode) {
    // Mode 0 only asks how urgent an update is: 2 for a switched state or a large move, 1 for a
    // small change, else the base result. Other modes write the changed values and return 1 if
    // there were any.
    const int base = PersonRoleInfo::WriteNetState(archive, mode);
    EPerson* copy = mPerson ? Actor::AsPerson(mPerson->mNetCopy) : nullptr;
    // The network copy holds what was last sent. The cast needs the role test before it, and
    // without a usable copy every value counts as changed.
    auto* sent = copy && copy->GetRoleType() == EPerson::kRoleSquad
                     ? static_cast<PersonRoleSquad*>(copy->GetRole())
                     : nullptr;
    // Compared with the last sent target, not with the last step, so slow drift adds up: 0.6 is
    // held back, but 1.2 is sent.
    const float moved = sent ? SquadDistance(mWaterJetTarget, sent->mWaterJetTarget) : 1e30f;
    const bool idChanged = !sent || sent->mWaterJetTargetId != mWaterJetTargetId;
    const bool jetChanged = !sent || sent->mWaterJetActive != mWaterJetActive;
    const bool effectChanged = !sent || sent->mExtinguishEffectActive != mExtinguishEffectActive;
    const bool handsChanged = !sent || sent->mHandEntitiesActive != mHandEntitiesActive;
    const bool timerChanged = !sent || std::fabs(sent->mWaterJetTimer - mWaterJetTimer) > 1.0f;
    if (mode == 0) {
        if (moved > 100.0f || idChanged || jetChanged || effectChanged || handsChanged) return 2;
        if (moved > 1.0f || timerChanged) return 1;
        return base;
    }
    int written = base;
    // Each value is preceded by a flag telling whether it follows. Once written it is also stored
    // in the copy, so the next comparison starts from it.
    auto item = [&](bool changed, auto write, auto take) {
        archive.Write(changed);
        CountObjectUpdate(changed);
        if (!changed) return;
        write();
        if (sent) take();
        if (mPerson) mPerson->mNetWaitCount = 0;
        written = 1;
    };
    // The order is fixed by ReadNetState. Target and id have to precede the jet switch, because
    // the receiver starts the jet with them.
    item(
        moved > 1.0f, [&] { archive.Write(mWaterJetTarget); },
        [&] { sent->mWaterJetTarget = mWaterJetTarget; });
    item(
        idChanged, [&] { archive.Write(mWaterJetTargetId); },
        [&] { sent->mWaterJetTargetId = mWaterJetTargetId; });
    item(
        jetChanged, [&] { archive.Write(mWaterJetActive); },
        [&] { sent->mWaterJetActive = mWaterJetActive; });
    item(
        effectChanged, [&] { archive.Write(mExtinguishEffectActive); },
        [&] { sent->mExtinguishEffectActive = mExtinguishEffectActive; });
    item(
        handsChanged, [&] { archive.Write(mHandEntitiesActive); },
        [&] { sent->mHandEntitiesActive = mHandEntitiesActive; });
    item(
        timerChanged, [&] { archive.Write(mWaterJetTimer); }, [&] { sent->mWaterJetTimer = mWaterJetTimer; });
    return written;
}

void PersonRoleSquad::ReadNetState(EArchive& archive) {
    PersonRoleInfo::ReadNetState(archive);
    // Reads flag and value pairs in exactly the order in which WriteNetState wrote them; a value
    // without its flag would shift everything after it.
    bool changed = false;
    archive.Read(changed);
    if (changed) archive.Read(mWaterJetTarget);
    archive.Read(changed);
    if (changed) archive.Read(mWaterJetTargetId);
    archive.Read(changed);
    if (changed) {
        bool on = false;
        archive.Read(on);
        // The stored target is passed back to StartWaterJet, so it compares as unchanged and the
        // arc is not reset. The arc arrives as a value of its own at the end.
        if (on)
            StartWaterJet(mWaterJetTarget, mWaterJetTargetId);
        else
            StopWaterJet();
    }
    archive.Read(changed);
    if (changed) {
        bool on = false;
        archive.Read(on);
        if (on)
            StartExtinguishEffect();
        else
            StopExtinguishEffect();
    }
    archive.Read(changed);
    if (changed) {
        bool on = false;
        archive.Read(on);
        if (on)
            StartDefibrillator();
        else
            RemoveHandEntities();
    }
    archive.Read(changed);
    if (changed) {
        float timer = mWaterJetTimer;
        archive.Read(timer);
        // Steps to the previously received value and takes the new one as the goal. Example: after
        // 20, receiving 30 starts at 20, and InterpolateNetState moves towards 30.
        mWaterJetTimer = mReceivedWaterJetTimer;
        mReceivedWaterJetTimer = timer;
    }
}

void PersonRoleSquad::InterpolateNetState() {
    // Nothing to do once the received value is reached. Without a current game the arc stays as it
    // is.
    if (mWaterJetTimer == mReceivedWaterJetTimer) return;
    if (Game* game = Game::Current())
        mWaterJetTimer = game->InterpolateTick(mWaterJetTimer, mReceivedWaterJetTimer);
}
