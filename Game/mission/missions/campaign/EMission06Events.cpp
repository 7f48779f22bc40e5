/*
 * Drives the scripted course of mission 06 from engine callbacks: hits, injuries, deaths, fires,
 * loading and action events. Trouble with a ringleader calls Escalate and RecruitFireRaisers; the
 * recruits then throw molotovs at cars, and the first one hurt, killed or arrested opens the
 * plunder phase. From there the plot runs through action tags: methods queue a named tag at the
 * end of a sequence, and OnActionTag calls the method for the next stage when that tag is reached.
 * Most stages can be reached by more than one route, so they set a member flag on entry and return
 * early afterwards. Persons and vehicles are kept as ids and resolved at each use, so a null
 * result has to be expected.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/campaign/EMission06.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cmath>

using missionkit::NameIs;
using missionkit::Resolve;
using missionkit::ResolveAll;

namespace m06 {

// A null text matches nothing, so callers can pass an action or tag name without checking it
// first.
bool Is06(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

// Removes every occurrence of the id and does nothing if it is absent, so callers need not test
// first.
void Remove06(std::vector<int32_t>& list, int32_t id) {
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

bool Contains06(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool Unhurt(const EPerson* p) {
    return p->mLifeState == EPerson::kHealthy;
}
// Relies on the order of the life states: kDying and whatever is declared after it count as dead.
bool Dead(const EPerson* p) {
    return p->mLifeState >= EPerson::kDying;
}
// Holder ids start at 0; a negative value means nobody holds the person.
bool Carried(const EPerson* p) {
    return p->mHolderId >= 0;
}
bool Loaded(const EPerson* p) {
    return p->mInVehicle != 0 || p->mTransportVehicleId >= 0;
}
// An object without an action list, or with an empty one, counts as interruptible, because there
// is nothing to break off.
bool Interruptible(const EGenericObject* o) {
    const EActionList* list = o->GetActionList();
    return !list || list->IsEmpty() || list->GetFirst()->mInterruptible;
}
// Looks at the second action in the queue. Asked while a tag is running, that is the step which
// follows the tag.
bool NextIs(const EGenericObject* o, const char* name) {
    EAction* second = o->GetSecondAction();
    return second && BLString(second->GetName()).Compare(name) == 0;
}
// The object's own flag is enough; fires attached as children are looked at only when the actor is
// an EGenericObject.
bool Burning(Actor* a) {
    auto* o = dynamic_cast<EGenericObject*>(a);
    return a->mBurning || (o && o->IsAnyFireChildBurning());
}
float Distance06(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// A car the fire raisers may still go for.
bool UsableCar(const EVehicle* car) {
    // The null test has to come first, since callers pass the result of a lookup straight in.
    return car && !car->mHidden && !car->mWreck && !car->mDefective &&
           !const_cast<EVehicle*>(car)->IsBurning();
}
// The person the action is aimed at (its first word).
EPerson* TargetPerson(EActionInfo* info) {
    return info ? Resolve<EPerson>(info->Data0.GetInt()) : nullptr;
}

} // namespace m06

using namespace m06;

// --- Small helpers ----------------------------------------------------------------------

bool EMission06::Hint(Guard guard, const char16_t* id) {
    // Returns true only on the call that really plays the hint. PutObjectIntoCar uses that result
    // to change the music just once.
    if (mGuards[guard]) return false;
    mGuards[guard] = true;
    PlayHintVoice(id);
    return true;
}

// Null stands for no van, a defective one or a wreck, so one test in the caller covers all three.
// A van that merely burns is still returned.
EVehicle* EMission06::UsableVan() const {
    auto* van = Resolve<EVehicle>(mVan);
    return van && !van->mDefective && !van->mWreck ? van : nullptr;
}

// A missing entrance and a burning one both count as closed; the plunderers get no new trip in
// either case.
bool EMission06::ShopOpen() const {
    Actor* shop = Resolve<Actor>(mShopEntrance);
    return shop && !Burning(shop);
}

// --- Triggers ---------------------------------------------------------------------------

void EMission06::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    if (!object || !triggerName) return;
    if (Is06(triggerName, "playHint11") && dynamic_cast<EPerson*>(object) && NameIs(object, "rf"))
        Hint(kHint11, u"HINT_M06_11");
    else if (Is06(triggerName, "plunderer_waitforcutscene"))
        StartPlundererCutscene();
}

// --- Escalation -------------------------------------------------------------------------

void EMission06::Escalate(EPerson* ringleader) {
    // The role test also works as a per-person guard: once turned into a gangster, the same
    // ringleader is turned away here.
    if (!ringleader || ringleader->GetRoleType() != EPerson::kRoleCivilian) return;
    ringleader->SetRole(EPerson::kRoleGangster, false);
    ringleader->SetBehaviour(kGangsterAttack);
    // Ringleaders can be turned one at a time, but everything below concerns the whole crowd and
    // runs once.
    if (mEscalated) return;
    mEscalated = true;
    PlayHintVoice(u"HINT_M06_10");
    GetMissionScriptDisplay()->SetMusicLevel(0.3f);
    int flight = 0;
    for (EPerson* leader : ResolveAll<EPerson>(mRingleaders)) {
        // Skipping comes before the counter moves, so the unhurt leaders alternate without gaps:
        // the first takes rf_fluchtweg01, the second rf_fluchtweg02, the third rf_fluchtweg01
        // again.
        if (!Unhurt(leader)) continue;
        leader->mEscapePathName = BLWString(flight++ % 2 == 0 ? u"rf_fluchtweg01" : u"rf_fluchtweg02");
        leader->SetRole(EPerson::kRoleGangster, false);
        leader->SetBehaviour(kGangsterAttack);
        leader->SetFleeing(true, false, false);
    }
    for (const std::vector<int32_t>* list : {&mDemonstrators, &mSignDemonstrators})
        for (EPerson* p : ResolveAll<EPerson>(*list)) p->PlayIdleAnimation();
    CrowdReaction(ringleader);
    // A negative handle means no sample is playing. It is reset below so that the same handle is
    // not stopped twice.
    if (mResistanceSound >= 0) GetMissionScriptDisplay()->StopSample(mResistanceSound);
    mResistanceSound = -1;
}

// Needs a non-null ringleader, which Escalate has checked. It goes through all persons of the
// scene by name and role, not through the mission's lists, so people who are no longer civilians
// are passed over.
void EMission06::CrowdReaction(EPerson* ringleader) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* p = dynamic_cast<EPerson*>(n->value);
        if (!p || p->GetRoleType() != EPerson::kRoleCivilian || !(NameIs(p, "demo") || NameIs(p, "demosign")))
            continue;
        const float d = Distance06(p->mPosition, ringleader->mPosition);
        if (d > kCrowdRange) continue;
        // The strength grows with distance, a quarter point per unit: 100 units away gives 25, 200
        // gives 50. Those beyond kCrowdRange have been skipped already.
        p->ApplyEffect(0, d * 100.0f / 400.0f, ringleader);
        p->PushActionTurnToObject(kPushAppend, ringleader, 0.5f);
    }
}

void EMission06::OnPersonHit(EPerson* person, EGenericObject* source, int kind) {
    EMission::OnPersonHit(person, source, kind);
    if (!person) return;
    // A hit of kind 2 on a ringleader does the work of an arrest: it starts the escalation and the
    // recruiting together. Both calls guard themselves, so repeated hits do no harm to the plot.
    if (kind == 2 && Contains06(mRingleaders, person->GetID())) {
        Escalate(person);
        RecruitFireRaisers();
    }
    // The limit is a share of the person's own maximum. With mHint13Percent at 30 and a maximum
    // life of 200, the hint comes once life is below 60.
    if (kind == 3 && person->GetRoleType() == EPerson::kRoleCivilian &&
        person->mLife < mHint13Percent / 100.0f * person->mMaxLife)
        Hint(kHint13, u"HINT_M06_13");
}

// --- Flash grenades ---------------------------------------------------------------------

void EMission06::OnFlashGrenade(const VisVector_cl& position) {
    if (mEscalated) return;
    EPerson* target = nullptr;
    float distance = 0.0f;
    // Leaves the closest person of the given lists in target and reports whether he is within
    // kRioterRange. The distance is meaningful only once target is set, which is why target is
    // cleared on each call. On a tie the person found first stays.
    auto nearest = [&](std::initializer_list<const std::vector<int32_t>*> lists) {
        target = nullptr;
        for (const std::vector<int32_t>* list : lists)
            for (EPerson* p : ResolveAll<EPerson>(*list)) {
                const float d = Distance06(p->mPosition, position);
                if (!target || d < distance) target = p, distance = d;
            }
        return target && distance <= kRioterRange;
    };
    // Ringleaders are tried alone first, so one within range wins even if a demonstrator stands
    // closer. The second search runs only if the first fails, and target then holds its result.
    if (!nearest({&mRingleaders}) && !nearest({&mRingleaders, &mDemonstrators, &mSignDemonstrators})) return;
    mFlashTarget = target->GetID();
    // Any earlier timer of this name goes first, so that a single one is pending for the target
    // just stored.
    GetTimers().RemoveTimer(BLString("Timer_FG_Explode"));
    missionkit::StartTimer(*this, "Timer_FG_Explode", 5.0f);
    // Set at once and not when the timer ends, so a further grenade returns at the top and cannot
    // replace the target.
    mEscalated = true;
}

// --- Fire raisers -----------------------------------------------------------------------

void EMission06::RecruitFireRaisers() {
    // Reached both from a hit on a ringleader and from a completed arrest; whichever comes first
    // does the drawing.
    if (mFireRaisersRecruited) return;
    mFireRaisersRecruited = true;
    // Only usable demonstrators are drawn, so the drawing ends; the wanted number becomes
    // the number actually recruited (the second objective counts against it).
    std::vector<int32_t> usable;
    for (EPerson* p : ResolveAll<EPerson>(mDemonstrators))
        if (p->GetRoleType() == EPerson::kRoleCivilian && Unhurt(p) && !Carried(p))
            usable.push_back(p->GetID());
    // An upper limit only. With mMaxFireRaisers at 4, ten demonstrators and three of them usable,
    // wanted is 4, but the loop ends after three and mFireRaisersWanted becomes 3.
    const int32_t wanted = std::min<int32_t>(mMaxFireRaisers, int32_t(mDemonstrators.size()));
    int32_t recruited = 0;
    while (recruited < wanted && !usable.empty()) {
        const size_t pick = size_t(os::rand()) % usable.size();
        const int32_t id = usable[pick];
        // Drawing without putting back: nobody can be picked twice, and the pool shrinks until the
        // loop ends.
        usable.erase(usable.begin() + std::ptrdiff_t(pick));
        auto* raiser = Resolve<EPerson>(id);
        ++recruited;
        // The person changes lists and does not stay in both, otherwise CalmDemonstrators would
        // turn him back into a civilian.
        Remove06(mDemonstrators, id);
        mFireRaisers.push_back(id);
        // CountCaught and OnPersonUnloaded recognise a recruit by exactly this name, so it must be
        // changed in all three places together.
        raiser->SetName(BLWString(u"FireRiser"));
        raiser->SetRole(EPerson::kRoleGangster, false);
        raiser->SetBehaviour(kGangsterRioter);
        // The escape icon stays hidden until his first throw is finished; OnActionFinished then
        // shows it.
        raiser->SetEscapeIconHidden(true);
        raiser->ShowEscapeIcon(false);
        raiser->mResistance[1] = 1.0f;
        raiser->mUseDefaultMessagePool = 0;
        raiser->mCustomMessagePool = BLString();
        raiser->RefreshMessagePoolFlag();
        raiser->SetFleeing(true, false, false);
        EVehicle* car = nullptr;
        // Each recruit first tries molotovcar01, so several may set out for the same car. Only if
        // that one is not usable is a car drawn from the list, and the drawn one is tested again
        // below.
        if (EScene* scene = GetScene())
            car = dynamic_cast<EVehicle*>(scene->FindVehicleByName("molotovcar01"));
        if (!UsableCar(car) && !mMolotovCars.empty())
            car = Resolve<EVehicle>(mMolotovCars[size_t(os::rand()) % mMolotovCars.size()]);
        if (UsableCar(car)) {
            mTargets.push_back({id, car->GetID()});
            GiveCar(raiser, car, kPushInterrupt, false);
        } else {
            // The entry is made even without a car, because StepFireRaisers goes through mTargets
            // and can hand him one later.
            mTargets.push_back({id, -1});
        }
    }
    mFireRaisersWanted = recruited;
}

// Builds the whole attack as one queue: approach, turn, tag, throw, pause. With wait set, the
// pause at the start does the interrupting, so moveMode must then be kPushAppend or the approach
// would cut the pause off. The result is true in every case.
bool EMission06::GiveCar(EPerson* raiser, EVehicle* car, int32_t moveMode, bool wait) {
    if (wait) raiser->PushActionWait(kPushInterrupt, mFireRaiserWait);
    raiser->MoveToObject(moveMode, car, 24, mThrowDistance, 50.0f, 200.0f);
    raiser->PushActionTurnToObject(kPushAppend, car, 0.5f);
    // Must stay directly in front of the throw: OnActionTag starts the molotov cutscene only if
    // the next action is EActionThrowMolotov.
    raiser->PushActionTag(kPushAppend, "beforeMolotov");
    // The position is read while the queue is built, so the throw is aimed at where the car stands
    // now, not at where it may be later.
    VisVector_cl at = car->mPosition;
    PushThrowMolotov(*raiser, kPushAppend, at, mMolotovStrength);
    raiser->PushActionWait(kPushAppend, 2.0f);
    return true;
}

// Gives idle fire raisers their next car. Only those with an empty queue are considered, so a
// running attack is left alone.
void EMission06::StepFireRaisers() {
    for (Target& t : mTargets) {
        if (mMolotovCars.empty()) return;
        auto* raiser = Resolve<EPerson>(t.mRaiser);
        // A raiser sitting arrested in a car has no actions either: he stays there.
        if (!raiser || !Unhurt(raiser) || Carried(raiser) || Loaded(raiser) || !raiser->HasNoActions())
            continue;
        // His former car is released before the search below, otherwise his own old entry could
        // make that car look taken.
        t.mCar = -1;
        const int32_t carId = mMolotovCars[size_t(os::rand()) % mMolotovCars.size()];
        // If another raiser already has the drawn car, the pass ends here. This raiser stays
        // without a car and the next call draws again.
        if (std::any_of(mTargets.begin(), mTargets.end(), [&](const Target& o) { return o.mCar == carId; }))
            return;
        auto* car = Resolve<EVehicle>(carId);
        if (!UsableCar(car)) {
            // Taken out of the list so it is not drawn again. Once the list is empty, the test at
            // the top of the loop ends the work.
            Remove06(mMolotovCars, carId);
            continue;
        }
        GiveCar(raiser, car, kPushAppend, true);
        t.mCar = carId;
    }
}

// Permits the fire on every path; its use lies in the side effects. Fires lit while the map is
// being read return early and count neither for the hint nor for the objective.
bool EMission06::MayIgnite(EGenericObject* parent, EFireObject* /*fire*/) {
    EScene* scene = GetScene();
    if (scene && scene->mReadingMap) return true;
    if (!parent) return true;
    if (auto* car = dynamic_cast<EVehicle*>(parent); car && NameIs(car, "molotovcar")) {
        // Asked before counting, so another fire on a car that already burns does not count again.
        // With mHint14Cars at 3, the hint comes with the third car, and once only, since the
        // counter just grows.
        const bool wasBurning = car->IsBurning();
        Remove06(mMolotovCars, car->GetID());
        if (!wasBurning && ++mBurningMolotovCars == mHint14Cars) PlayHintVoice(u"HINT_M06_14");
    }
    // The permanent fire belongs to the scene and must not trigger the objective; the first other
    // fire adds it.
    if (parent->GetID() != mPermanentFire && !mObjective04Added) {
        mObjective04Added = true;
        GetObjectives().Add(BLString("M06_OBJECTIVE_04"));
        PlaySupervisorMessage(u"HINT_M06_OBJ_04a");
    }
    return true;
}

// Like MayIgnite it permits in every case. An exploding car leaves the list, so no fire raiser is
// sent to it afterwards.
bool EMission06::MayExplode(EGenericObject* object) {
    if (auto* car = dynamic_cast<EVehicle*>(object); car && NameIs(car, "molotovcar")) {
        Hint(kHint16, u"HINT_M06_16");
        Remove06(mMolotovCars, car->GetID());
    }
    return true;
}

// --- The plunderers ---------------------------------------------------------------------

void EMission06::StartPlunderPhase() {
    // Called for the first fire raiser who is injured, killed or arrested; later calls end here.
    if (mPlunderPhaseStarted) return;
    mPlunderPhaseStarted = true;
    auto* van = Resolve<EVehicle>(mVan);
    if (van) van->SetSpeed(mVanSpeed);
    for (EPerson* p : ResolveAll<EPerson>(mPlunderers))
        if (!p->mPhysicsActive && van) p->PushActionEnterCar(kPushInterrupt, van);
    // The tag is queued only if the wait was accepted. When the van reaches it, OnActionTag calls
    // DriveToShop.
    if (van && van->PushActionWait(kPushInterrupt, 4.0f)) van->PushActionTag(kPushAppend, "driveToShop");
}

// Runs twice on a normal trip. The first call finds the van too far away, sends it off and queues
// the same tag; the second, at the end of the drive, handles the arrival.
void EMission06::DriveToShop(EVehicle* van) {
    EScene* scene = GetScene();
    Actor* goal = scene ? scene->FindVirtualObjectByName("zielpunkt_pluenderer") : nullptr;
    if (!goal) return;
    // A virtual object has no position of its own: the middle of its area.
    VisVector_cl target((goal->mBoxMin.x + goal->mBoxMax.x) * 0.5f,
                        (goal->mBoxMin.y + goal->mBoxMax.y) * 0.5f, goal->mBoxMin.z, 1.0f);
    if (auto* object = dynamic_cast<EGenericObject*>(goal)) target = object->mPosition;
    ERouteFinder::Get().FindFreePosition(van, target, 1.0f, 200.0f, 8192);
    // The flag allows one drive only. On the second call the van counts as arrived even if it
    // stopped farther away than kShopDistance.
    if (Distance06(van->mPosition, target) > kShopDistance && !mVanSentToShop) {
        mVanSentToShop = true;
        van->MoveToPosition(kPushInterrupt, target, false);
        van->PushActionTag(kPushAppend, "driveToShop");
        return;
    }
    if (mVanArrived) return;
    mVanArrived = true;
    for (EPerson* p : ResolveAll<EPerson>(mPlunderers))
        if (!p->mPhysicsActive) p->PushActionLeaveCar(kPushInterrupt, van, 0, 0);
    SendPlunderersToShop();
    missionkit::StartTimer(*this, "Timer_Cutscene01Waiting", mCutscene01Waiting);
}

void EMission06::SendPlunderersToShop() {
    // The flag is also a condition in OnActionFinished, for the shop hints and for counting who
    // boards the van.
    if (mPlunderersInShop) return;
    mPlunderersInShop = true;
    auto* shop = Resolve<EGenericObject>(mShopEntrance);
    if (!shop || !ShopOpen()) return;
    int i = 0;
    for (EPerson* p : ResolveAll<EPerson>(mPlunderers)) {
        if (!Unhurt(p) || Carried(p)) continue;
        // Staggers the start: waits of 0, 1, 2 and so on for those who really go. Hurt or carried
        // plunderers take up no number.
        p->PushActionWait(kPushAppend, float(i++));
        p->MoveToObject(kPushAppend, shop, 21, 10.0f, 50.0f, 200.0f);
        p->PushActionTag(kPushAppend, "enterHouse");
    }
}

void EMission06::EnterHouse(EPerson* p) {
    if (!Unhurt(p) || Carried(p)) return;
    // The counter is shared by all plunderers and rises on entering: three men going in once each
    // make 3, not 1.
    if (++mShopTrips == mHint17Trip) Hint(kHint17, u"HINT_M06_17");
    // Hiding, waiting and reappearing are queued together, so nobody is hidden without a step that
    // shows him again. If the current action cannot be interrupted, the stay inside is left out.
    if (Interruptible(p)) {
        PushShowHide(*p, kPushInterrupt, true, false, 0);
        p->PushActionWait(kPushAppend, mTimeInShop);
        PushShowHide(*p, kPushAppend, false, true, kShowSearchFlags);
    }
    p->SetEquipment(kLoot[os::rand() % 3]);
    // Without a usable van nothing more is queued; StepIdlePlunderers takes over once he has no
    // actions left.
    if (EVehicle* van = UsableVan()) {
        p->MoveToObject(kPushAppend, van, 4, 0.0f, 50.0f, 200.0f);
        p->PushActionTag(kPushAppend, "putObjectIntoCar");
    }
}

// Either sends the plunderer on another trip or ends the looting for all. With mMaxShopTrips at 6,
// the first man to reach the van after the sixth entry starts the flight, even if others are still
// inside.
void EMission06::PutObjectIntoCar(EPerson* p) {
    if (mShopTrips < mMaxShopTrips) {
        auto* shop = Resolve<EGenericObject>(mShopEntrance);
        // With the shop closed he keeps his loot and gets no new action, which leaves him to
        // StepIdlePlunderers.
        if (!shop || !ShopOpen()) return;
        p->RemoveEquipment();
        p->PushActionWait(kPushInterrupt, 1.0f);
        p->MoveToObject(kPushAppend, shop, 21, 10.0f, 50.0f, 200.0f);
        p->PushActionTag(kPushAppend, "enterHouse");
        return;
    }
    if (Hint(kHint18, u"HINT_M06_18")) GetMissionScriptDisplay()->SetMusicLevel(0.4f);
    PlunderersFlee(-1);
}

// The excepted id is the plunderer whose arrest is just starting; he must not be sent running out
// of it. Callers without an arrest pass -1.
void EMission06::PlunderersFlee(int32_t except) {
    if (mPlunderersFlee) return;
    mPlunderersFlee = true;
    for (EPerson* p : ResolveAll<EPerson>(mPlunderers)) {
        if (p->GetID() == except || !Unhurt(p) || Carried(p) || Loaded(p) ||
            p->FindAction("EActionFistFight"))
            continue;
        p->RemoveEquipment();
        if (!UsableVan()) {
            p->mEscapePathName = BLWString(u"escapep");
            p->SetFleeing(true, false, true);
            continue;
        }
        SendToVan(p);
        // Counts those who are expected in the van, never more than there are plunderers.
        // OnActionFinished counts it down again: three sent means the van leaves with the third
        // who boards.
        mPlunderersToBoard = std::min<int32_t>(mPlunderersToBoard + 1, int32_t(mPlunderers.size()));
    }
}

void EMission06::SendToVan(EPerson* p) {
    EVehicle* van = UsableVan();
    if (!van) {
        p->mEscapePathName = BLWString(u"OutPlundercar");
        p->SetFleeing(true, false, true);
        return;
    }
    van->SetVehicleType(kFleeingVanType);
    p->SetFleeing(true, false, false);
    // A stunned plunderer keeps getting up first.
    if (!p->mStunned) p->ClearActions();
    // He may be inside the shop, and clearing the queue may have dropped the step that shows him
    // again. Without this he would walk to the van unseen.
    if (p->mHidden) PushShowHide(*p, kPushAppend, false, true, kShowSearchFlags);
    p->MoveToObject(kPushAppend, van, 4, 0.0f, 50.0f, 200.0f);
    p->PushActionEnterCar(kPushAppend, van);
}

// Catches unhurt plunderers whose queue ran out, for example because the shop burned or the van
// was not usable when their last step ended.
void EMission06::StepIdlePlunderers() {
    for (EPerson* p : ResolveAll<EPerson>(mPlunderers))
        if (Unhurt(p) && p->HasNoActions() && !Loaded(p) && !Carried(p)) SendToVan(p);
}

void EMission06::VanLeaves() {
    if (mVanLeft) return;
    EVehicle* van = UsableVan();
    // Returns before mVanLeft is set, so a later call can still try.
    if (!van) return;
    van->SetPathByName("OutPlundercar", true, 0.0f);
    mVanLeft = true;
    for (EPerson* p : ResolveAll<EPerson>(mPlunderers)) {
        if (!Unhurt(p)) continue;
        // The path name is given to all unhurt plunderers, those on board included; only the ones
        // left outside start to flee on foot now.
        p->mEscapePathName = BLWString(u"escapep");
        if (!Loaded(p) && !Carried(p)) p->SetFleeing(true, false, true);
    }
}

bool EMission06::MayRedirectPerson(EPerson* /*person*/, EGenericObject* target) {
    // Refuses just one target, the plunderers' van. The test for mVan >= 0 keeps an unset id from
    // matching.
    return !(target && mVan >= 0 && target->GetID() == mVan);
}

void EMission06::OnGangsterLeaveGetwayCar(EPerson* /*gangster*/, EVehicle* car) {
    if (mPlunderersFlee && car) car->SetPath(nullptr, true, 0.0f, false);
}

// --- Demonstrators calm down ------------------------------------------------------------

void EMission06::CalmDemonstrators() {
    PlayHintVoice(u"HINT_M06_09");
    for (const std::vector<int32_t>* list : {&mSignDemonstrators, &mDemonstrators}) {
        for (EPerson* p : ResolveAll<EPerson>(*list)) {
            // Fire raisers are not reached here, since recruiting took them out of mDemonstrators.
            if (!Unhurt(p) || Carried(p)) continue;
            p->SetEscapeIconHidden(true);
            p->ShowEscapeIcon(false);
            p->SetRole(EPerson::kRoleCivilian, false);
            p->SetBehaviour(0);
            p->mUseDefaultMessagePool = 0;
            p->mCustomMessagePool = BLString("MSGPool_M06");
            p->RefreshMessagePoolFlag();
            p->PlayIdleAnimation();
            // The remainder runs from 0 to 99, and 0 to 50 pass: 51 of 100 values. These people
            // leave by one of three paths, the others stay where they are.
            if (os::rand() % 100 < 51) {
                static constexpr const char* kWays[3] = {"levelout1", "levelout2", "levelout3"};
                p->SetPathByName(kWays[os::rand() % 3], true, 0.0f);
            }
        }
    }
}

// --- Casualties and supply --------------------------------------------------------------

void EMission06::OnPersonInjured(EPerson* person) {
    EMission::OnPersonInjured(person);
    if (!person) return;
    mInjuryThisStep = true;
    if (NameIs(person, "rf")) mAchievementPossible = false;
    if (person->GetRoleType() == EPerson::kRoleSquad) Hint(kHint04, u"HINT_M06_04");
    if (!mObjective05Added) {
        mObjective05Added = true;
        // The objective appears with the first injury, starting at 0 against the limit from the
        // statistic "Person injuries".
        GetObjectives().AddWithCounts(BLString("M06_OBJECTIVE_05"), 0, GetStatistic("Person injuries"));
        PlaySupervisorMessage(u"HINT_M06_OBJ_05a");
    }
    if (Contains06(mFireRaisers, person->GetID())) StartPlunderPhase();
    SupplyFor(person);
}

void EMission06::OnPersonDied(EPerson* person) {
    EMission::OnPersonDied(person);
    if (!person) return;
    const int32_t id = person->GetID();
    // The dead can no longer be caught: each leaves its objective's total, so that the
    // objective can still be done.
    if (Contains06(mRingleaders, id)) {
        mAchievementPossible = false;
        Remove06(mRingleaders, id);
        --mRingleadersTotal;
    }
    if (Contains06(mPlunderers, id)) {
        Remove06(mPlunderers, id);
        --mPlunderersTotal;
    }
    if (Contains06(mFireRaisers, id)) {
        // Only the wanted number falls; the id stays in mFireRaisers, unlike in the two lists
        // above. With 3 wanted and one dead, catching 2 is enough.
        --mFireRaisersWanted;
        StartPlunderPhase();
    }
}

void EMission06::SupplyFor(EPerson* person) {
    // Counts casualties of one kind down and sends a replacement vehicle on reaching zero.
    // Starting at 3, the third casualty brings it; from then on the counter is 0 and the first
    // line returns. The counter named by reset is set to -1, so that the matching count of wrecked
    // vehicles does not bring another.
    auto count = [&](int counter, int reset, const char16_t* hint, int32_t type) {
        if (mSupply[counter] <= 0) return;
        if (--mSupply[counter] != 0) return;
        if (reset >= 0) mSupply[reset] = -1;
        PlayHintVoice(hint);
        BringInVehicleOfType(type);
    };
    if (person->CanHeal())
        count(kSupplyDoctor, -1, u"HINT_M06_SUPPLY_01", kDoctorType);
    else if (person->IsStretcherBearer())
        count(kSupplyParamedic, kSupplyDestroyedRTW, u"HINT_M06_SUPPLY_02", kAmbulanceType);
    else if (person->IsFirefighter())
        count(kSupplyFirefighter, -1, u"HINT_M06_SUPPLY_03", kFireType);
    else if (person->GetRoleType() == EPerson::kRoleSquad && person->GetRole() &&
             person->GetRole()->GetFirstValue() == PersonRoleSquad::kPolice)
        count(kSupplyPolice, kSupplyDestroyedSTW, u"HINT_M06_SUPPLY_04", kPoliceType);
}

void EMission06::OnVehicleWrecked(EVehicle* vehicle) {
    EMission::OnVehicleWrecked(vehicle);
    if (!vehicle) return;
    if (!vehicle->IsCivilVehicle()) Hint(kHint05, u"HINT_M06_05");
    // Counterpart of the counting in SupplyFor, here for wrecks. The decrement sits behind the
    // test for <= 0, so a spent or closed counter stays untouched. Each use closes the matching
    // casualty counter.
    auto count = [&](int counter, int reset, const char16_t* hint, int32_t type) {
        if (mSupply[counter] <= 0 || --mSupply[counter] != 0) return;
        mSupply[reset] = -1;
        PlayHintVoice(hint);
        BringInVehicleOfType(type);
    };
    const int32_t type = vehicle->GetVehicleType();
    if (type == kAmbulanceType)
        count(kSupplyDestroyedRTW, kSupplyParamedic, u"HINT_M06_SUPPLY_05", kAmbulanceType);
    else if (type == kFireType)
        count(kSupplyDestroyedRW, kSupplyFirefighter, u"HINT_M06_SUPPLY_08", kFireType);
    else if (type == kPoliceType)
        count(kSupplyDestroyedSTW, kSupplyPolice, u"HINT_M06_SUPPLY_06", kPoliceType);
}

void EMission06::OnVehicleDamaged(EVehicle* vehicle) {
    EMission::OnVehicleDamaged(vehicle);
    if (vehicle && !vehicle->IsCivilVehicle()) Hint(kHint03, u"HINT_M06_03");
}

void EMission06::OnPersonInjuredBy(EPerson* person, int reason) {
    EMission::OnPersonInjuredBy(person, reason);
    if (!person || person->GetRoleType() != EPerson::kRoleSquad) return;
    if (reason == 2)
        Hint(kHint00, u"HINT_M06_00");
    else if (reason == 3)
        Hint(kHint01, u"HINT_M06_01");
    else if (reason == 1)
        Hint(kHint02, u"HINT_M06_02");
}

void EMission06::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    if (!vehicle) return;
    // Replacement vehicles are announced but do not count towards the squad's first arrival.
    if (vehicle->mBroughtIn) {
        PlayHintVoice(u"HINT_M06_SUPPLY_07");
        return;
    }
    if (mGuards[kTutorial01]) return;
    // With mSquadVehiclesToArrive at 4, the fourth arrival plays the tutorial. Its guard then ends
    // the counting above.
    if (--mSquadVehiclesToArrive <= 0) Hint(kTutorial01, u"HINT_M06_TUTORIAL_01");
}

// --- Arrests and loading ----------------------------------------------------------------

bool EMission06::MayArrest(EPerson* person) {
    return person && NameIs(person, "rf");
}

// Goes by name and not by the id lists, so it depends on the names that persons carry at this
// moment.
void EMission06::CountCaught(EPerson* person) {
    if (NameIs(person, "rf")) {
        if (++mRingleadersCaught == 1) Hint(kTutorial06, u"HINT_M06_TUTORIAL_06");
    } else if (NameIs(person, "FireRiser")) {
        ++mFireRaisersCaught;
    } else if (NameIs(person, "plunderer")) {
        ++mPlunderersCaught;
    }
}

void EMission06::OnObjectLoaded(EGenericObject* object) {
    EMission::OnObjectLoaded(object);
    auto* person = dynamic_cast<EPerson*>(object);
    // Only the unhurt are counted on loading. OnPersonUnloaded skips exactly these, so a person
    // whose state does not change in between is counted once.
    if (person && Unhurt(person)) CountCaught(person);
}

void EMission06::OnPersonUnloaded(EVehicle* vehicle, EPerson* person) {
    EMission::OnPersonUnloaded(vehicle, person);
    if (!person || Unhurt(person)) return;
    // The hurt are counted as they are handed over, not when loaded.
    if (NameIs(person, "rf"))
        ++mRingleadersCaught;
    else if (NameIs(person, "FireRiser"))
        ++mFireRaisersCaught;
    else if (NameIs(person, "plunderer"))
        ++mPlunderersCaught;
}

// --- Action hooks -----------------------------------------------------------------------

int EMission06::OnActionStart(const char* action, EActionInfo* info) {
    if (!info) return 0;
    auto* owner = dynamic_cast<EPerson*>(info->Owner);
    if ((Is06(action, "EActionAim") || Is06(action, "EActionEquipWeapon")) && owner &&
        (owner->CanGetFlashgrenade() || owner->CanAimedShot()))
        Hint(kHint12, u"HINT_M06_12");
    const bool arrest = Is06(action, "EActionArrestPerson");
    if (arrest || Is06(action, "EActionShoot")) {
        EPerson* target = TargetPerson(info);
        if (!target) return 0;
        // The escalation begins with the attempt to arrest, while the fire raisers are recruited
        // only when the arrest is finished.
        if (arrest && Contains06(mRingleaders, target->GetID()) &&
            target->GetRoleType() == EPerson::kRoleCivilian)
            Escalate(target);
        // A shot at one plunderer or the start of his arrest makes the rest flee. For an arrest
        // his own id is passed, so he stays with the officer.
        if (Contains06(mPlunderers, target->GetID()) && target->GetRoleType() == EPerson::kRoleGangster)
            PlunderersFlee(arrest ? target->GetID() : -1);
    }
    return 0;
}

int EMission06::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    auto* owner = dynamic_cast<EPerson*>(info->Owner);
    const bool squad = owner && owner->GetRoleType() == EPerson::kRoleSquad;
    if (Is06(action, "EActionLeaveCar") && squad) {
        Hint(kTutorial02, u"HINT_M06_TUTORIAL_02");
    } else if (Is06(action, "EActionUseEquipment") && squad && owner->mEquipment == kShopEquipment &&
               mPlunderersInShop) {
        Hint(kTutorial08, u"HINT_M06_TUTORIAL_08");
    } else if (Is06(action, "EActionEnterCar")) {
        // Plunderers also enter the van at the start of their phase. The two flags filter that
        // out, so only boarding during the flight counts.
        if (!owner || !mPlunderersInShop || !mPlunderersFlee || info->Data0.GetInt() != mVan) return 0;
        // The first man on board starts the timer; those after him must not start it anew.
        if (!mVanWaiting) {
            mVanWaiting = true;
            missionkit::StartTimer(*this, "Timer_SPVF", mVanFleeingTime);
        }
        if (--mPlunderersToBoard <= 0) VanLeaves();
    } else if (Is06(action, "EActionGetEquipment") && owner) {
        const int32_t kind = int32_t(info->Data1.GetUInt());
        if (kind == kShopEquipment && mPlunderersInShop && !mShopEquipmentTaken) {
            mShopEquipmentTaken = true;
            Hint(kTutorial07, u"HINT_M06_TUTORIAL_07");
        }
        if (kind == kFlashGrenade) mFlashGrenadeTaken = true;
        if (kind == kSecondEquipment) mSecondEquipmentTaken = true;
        // The order matters: grenade first plays 03 and later 04, while second equipment first
        // leads straight to 04.
        if (mFlashGrenadeTaken && !mSecondEquipmentTaken) Hint(kTutorial03, u"HINT_M06_TUTORIAL_03");
        if (mFlashGrenadeTaken && mSecondEquipmentTaken) Hint(kTutorial04, u"HINT_M06_TUTORIAL_04");
    } else if (Is06(action, "EActionArrestPerson")) {
        EPerson* target = TargetPerson(info);
        if (!target) return 0;
        // The tutorial guard also marks the first completed arrest of a ringleader, which is the
        // one that recruits.
        if (Contains06(mRingleaders, target->GetID()) && !mGuards[kTutorial05]) {
            Hint(kTutorial05, u"HINT_M06_TUTORIAL_05");
            RecruitFireRaisers();
        } else if (Contains06(mFireRaisers, target->GetID())) {
            StartPlunderPhase();
        }
    } else if (Is06(action, "EActionThrowMolotov") && owner && Contains06(mFireRaisers, owner->GetID()) &&
               !mMolotovCars.empty()) {
        owner->SetEscapeIconHidden(false);
        owner->ShowEscapeIcon(true);
        Hint(kHint15, u"HINT_M06_15");
        if (!mObjective02Added) {
            mObjective02Added = true;
            GetMissionScriptDisplay()->SetMusicLevel(0.1f);
            // Added with the first finished throw and with the current numbers, since some raisers
            // may have been caught or killed by then.
            GetObjectives().AddWithCounts(BLString("M06_OBJECTIVE_02"), mFireRaisersCaught,
                                          mFireRaisersWanted);
            PlaySupervisorMessage(u"HINT_M06_OBJ_02a");
        }
    } else if (Is06(action, "EActionThrow") && squad && owner->mEquipment == kFlashGrenade) {
        const VisVector_cl at(info->Data0.GetFloat(), info->Data1.GetFloat(), info->Data2.GetFloat());
        // One plunderer within range of the throw's target is enough, as PlunderersFlee handles
        // the whole group.
        for (EPerson* p : ResolveAll<EPerson>(mPlunderers))
            if (Distance06(p->mPosition, at) <= kRioterRange) {
                PlunderersFlee(-1);
                break;
            }
    }
    return 0;
}

int EMission06::OnActionInterrupted(const char* action, EActionInfo* info) {
    // The van stopped on its way to the shop while the cutscene shows it: the cutscene's
    // wait starts anyway, or it would never end.
    if (Is06(action, "EActionTag") && info && info->Owner && info->Owner->GetID() == mVan &&
        mPlundererCutsceneStarted && !mVanArrived && !GetTimers().Find(BLString("Timer_Cutscene01Waiting")))
        missionkit::StartTimer(*this, "Timer_Cutscene01Waiting", mCutscene01Waiting);
    return 0;
}

// Receives the tags queued by the methods above. The strings must match letter for letter, because
// an unknown tag falls through and returns 1 without doing anything.
int EMission06::OnActionTag(EGenericObject* owner, const char* tag) {
    if (!owner || !tag) return 1;
    auto* person = dynamic_cast<EPerson*>(owner);
    if (Is06(tag, "driveToShop")) {
        if (auto* van = dynamic_cast<EVehicle*>(owner)) DriveToShop(van);
    } else if (Is06(tag, "enterHouse")) {
        if (person) EnterHouse(person);
    } else if (Is06(tag, "putObjectIntoCar")) {
        if (person) PutObjectIntoCar(person);
    } else if (Is06(tag, "letPersonDemonstrate")) {
        if (person && Unhurt(person)) person->PlayAnimation(BLString("demonstrate"), true, true, false);
    } else if (Is06(tag, "beforeMolotov")) {
        if (mMolotovStep == 1) return 0;
        // The first thrower starts the cutscene and sets the step to 1. While it stays at 1, every
        // raiser who reaches this tag gets 0 instead of 1.
        if (mMolotovStep == 0 && NextIs(owner, "EActionThrowMolotov")) {
            mMolotovStep = 1;
            missionkit::BeginCutscene(*this, true, false, false);
            missionkit::MoveCameraTo("molotov1", mMolotovTransition);
            mCutsceneState = kToMolotov;
            return 0;
        }
    }
    return 1;
}
