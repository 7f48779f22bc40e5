// The person object: construction, prototype, roles and behaviour codes, fleeing,
// links and queries.

#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/shapes/path.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/world/screenmask.h"
#include "tests/Game/persons/persontestutil.h"

#include <cmath>

using persontest::PersonTest;

namespace {

// The cast is unchecked, so the person must hold a gangster role at the time of the call. The
// pointer belongs to the person and goes stale once SetRole() puts another role in place.
PersonRoleGangster* Gangster(EPerson* p) {
    return static_cast<PersonRoleGangster*>(p->GetRole());
}

} // namespace

// The expected values rest on a fixed random sequence: 41, 18467, 6334, 26500, 19169. An added,
// dropped or reordered draw during construction shifts every value after it, here and in the
// animal test.
TEST_F(PersonTest, APersonFromAPrototypeStartsWithItsDefaultsAndTwoDrawsInOrder) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    EXPECT_EQ(p->GetType(), uint32_t(kActorPerson));
    // The object's lights take the first two draws (41, 18467) for their flash phases.
    EXPECT_NEAR(p->mScreamInterval, 5.0f + 30.0f * 6334.0f / 32767.0f, 1e-5f);
    // A draw runs from 0 to 32767, which puts the scream interval between 5 and 35 and the idle
    // timer between -10 and 5. Draw 6334 gives 5 + 5.79913, draw 26500 gives -10 + 12.13111.
    EXPECT_NEAR(p->mIdleTimer, -10.0f + 15.0f * 26500.0f / 32767.0f, 1e-5f);
    EXPECT_NEAR(p->mScreamInterval, 10.79913f, 1e-4f);
    EXPECT_NEAR(p->mIdleTimer, 2.13111f, 1e-4f);
    // 19169 is the fifth value of the sequence, so it comes next only if the lights and the person
    // took two draws each.
    EXPECT_EQ(os::rand(), 19169) << "exactly two draws";
    EXPECT_EQ(p->mHealth, 1000.0f);
    EXPECT_EQ(p->mMaxHealth, 1000.0f);
    EXPECT_EQ(p->mLife, 1000.0f);
    EXPECT_EQ(p->mMaxLife, 1000.0f);
    EXPECT_EQ(p->mDangerHealthThreshold, 700.0f);
    EXPECT_EQ(p->mInjuredLifeDrain, 2.0f);
    EXPECT_EQ(p->mContaminationLifeDrain, 2.0f);
    EXPECT_EQ(p->mMedicateLifeGain, 10.0f);
    EXPECT_EQ(p->mPatientSearchRadius, 1333.0f);
    EXPECT_EQ(p->mMovementClass, 2);
    // These four fields hold actor IDs, and -1 stands for nobody. Zero would not do as the empty
    // value, since a zeroed field would then pass for a real ID.
    EXPECT_EQ(p->mTakerId, -1);
    EXPECT_EQ(p->mRepairTargetId, -1);
    EXPECT_EQ(p->mTreatTargetId, -1);
    EXPECT_EQ(p->mFollowTargetId, -1);
    EXPECT_EQ(p->mUseDefaultMessagePool, 1);
    EXPECT_EQ(p->mScreamDelay, -1.0f);
    EXPECT_EQ(p->mRetreatTimer.mDuration, 2.0f);
    EXPECT_EQ(p->mStatusFlag, 0);
    EXPECT_EQ(p->mSpeed, 4.0f);
    EXPECT_EQ(p->mTerrainClass, 9);
    EXPECT_EQ(p->mSavedInts[0], -1);
    EXPECT_EQ(p->mSavedInts[1], 0);
    EXPECT_EQ(p->mSavedBytes[0], 1);
    EXPECT_TRUE(p->mMayUseWaitingPoints);
    EXPECT_EQ(p->GetRoleType(), EPerson::kRoleCivilian);
    EXPECT_EQ(p->mVoiceName, "Man");
}

// The animal role takes the fifth draw, so it has to be built after the person's own two values.
// 19169 % 25 is 19, and adding 5 gives 24; the formula can yield 5 to 29.
TEST_F(PersonTest, AnAnimalDrawsItsIdleTimeAfterThePersonsTwoValues) {
    EPerson* p = Make(Proto(EPerson::kRoleAnimal));
    auto* animal = static_cast<PersonRoleAnimal*>(p->GetRole());
    EXPECT_EQ(animal->mIdleTime, 24.0f); // 19169 % 25 + 5, after the lights' two draws
    EXPECT_EQ(p->mTerrainClass, 13);
}

// Even without a prototype the person has a role, so GetRoleType() can be asked straight away.
TEST_F(PersonTest, TheFactoryPersonHasNoGenderAndAPlainCivilianRole) {
    EPerson p;
    EXPECT_EQ(p.mVoiceName, "noGender");
    EXPECT_EQ(p.GetRoleType(), EPerson::kRoleCivilian);
    EXPECT_EQ(p.mPrototype, nullptr);
    // The created actor is not added to the scene here; the test owns it and frees it through the
    // unique_ptr.
    std::unique_ptr<Actor> made(scene->get()->CreateActorOfType(kActorPerson, 7, false));
    ASSERT_NE(Actor::AsPerson(made.get()), nullptr);
    EXPECT_EQ(made->mID, 7);
}

TEST_F(PersonTest, ThePrototypeGivesRoleFlagsResistancesAndVoice) {
    EPrototypePerson* g = Proto(EPerson::kRoleGangster);
    g->mGender = 1;
    // The values 1, 11, 21 up to 71 all differ, so a resistance copied into the wrong slot would
    // show.
    for (int i = 0; i < 8; ++i) g->mResistances[i] = float(10 * i + 1);
    EPerson* p = Make(g);
    EXPECT_TRUE(p->mObjectFlags & EPerson::kFlagGangster);
    EXPECT_EQ(p->mMovementClass, 1);
    EXPECT_EQ(p->mUseDefaultMessagePool, 0);
    EXPECT_EQ(p->mVoiceName, "Woman");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p->mResistance[i], float(10 * i + 1));
    // The gangster flag and the role are separate: leaving the role changes the role type, while
    // the flag stays set.
    p->SetRole(EPerson::kRoleCivilian, false);
    EXPECT_TRUE(p->mObjectFlags & EPerson::kFlagGangster) << "only the prototype and the map remove it";

    EPrototypePerson* s = Proto(EPerson::kRoleSquad, {"Dive"});
    s->mSquadType = 3;
    // A gender the voice table does not cover gives the same "noGender" voice as a person without
    // a prototype.
    s->mGender = 7;
    EPerson* diver = Make(s);
    EXPECT_EQ(static_cast<PersonRoleSquad*>(diver->GetRole())->mSquadType, 3);
    EXPECT_TRUE(diver->mCanDive);
    EXPECT_EQ(diver->mVoiceName, "noGender");
    EXPECT_FALSE(diver->mObjectFlags & EPerson::kFlagGangster);

    // Animal kinds from 0 to 15 are taken over. Values just outside, 16 and -1, fall back to 0
    // instead of being clamped to the nearest end.
    struct Case {
        int kind;
        int expected;
    } cases[] = {{0, 0}, {13, 13}, {15, 15}, {16, 0}, {-1, 0}};
    for (const Case& c : cases) {
        EPrototypePerson* a = Proto(EPerson::kRoleAnimal);
        a->mAnimalRole = c.kind;
        EXPECT_EQ(static_cast<PersonRoleAnimal*>(Make(a)->GetRole())->mAnimalKind, c.expected) << c.kind;
    }

    // A prototype of another class changes nothing.
    EPerson* q = Make(Proto(EPerson::kRoleCivilian));
    auto other = MakePrototype(EPrototype::kObject);
    // The value is set by hand, so it would be lost if the foreign prototype were applied at all.
    q->mResistance[2] = 5.0f;
    q->ApplyPrototype(other.get());
    EXPECT_EQ(q->mResistance[2], 5.0f);
    EXPECT_EQ(q->GetRoleType(), EPerson::kRoleCivilian);
}

// Squad and gangster get movement class 1, the other roles 2. Status 1 belongs to the squad alone,
// and the terrain class varies by role, with 9 shared by gangster, drowning and civilian.
TEST_F(PersonTest, RolesSetTerrainMovementAndStatusByType) {
    struct Case {
        int type;
        int terrain;
        int movement;
        int status;
    } cases[] = {{EPerson::kRoleSquad, 10, 1, 1},
                 {EPerson::kRoleGangster, 9, 1, 0},
                 {EPerson::kRoleAnimal, 13, 2, 0},
                 {EPerson::kRoleDrowning, 9, 2, 0}};
    for (const Case& c : cases) {
        EPerson* p = Make(Proto(EPerson::kRoleCivilian));
        // A civilian already has terrain class 9, the same as two of the rows. Zeroing it first
        // makes sure that the value checked was written by SetRole().
        p->mTerrainClass = 0;
        p->SetRole(c.type, true);
        EXPECT_EQ(p->GetRoleType(), c.type);
        EXPECT_EQ(p->mTerrainClass, c.terrain) << c.type;
        EXPECT_EQ(p->mMovementClass, c.movement) << c.type;
        EXPECT_EQ(p->mStatusFlag, c.status) << c.type;
        p->SetRole(EPerson::kRoleCivilian, false);
        EXPECT_EQ(p->mTerrainClass, 9);
        EXPECT_EQ(p->mMovementClass, 2);
    }
    // A flying animal's next animal role keeps to the air.
    EPerson* bird = Make(Proto(EPerson::kRoleAnimal));
    // The kind sits in the role object, so it goes when SetRole() replaces that object, and the
    // person gets the civilian's terrain class 9.
    static_cast<PersonRoleAnimal*>(bird->GetRole())->mAnimalKind = 8;
    bird->SetRole(EPerson::kRoleCivilian, false);
    EXPECT_EQ(bird->mTerrainClass, 9);
}

// Asking for the role the person already has must not rebuild it. A new role object would lose the
// behaviour and leave stale any pointer a caller took from GetRole().
TEST_F(PersonTest, TheCurrentRoleTypeKeepsTheRoleAndOutOfRangeTypesChangeNothing) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    PersonRoleInfo* before = p->GetRole();
    ASSERT_TRUE(p->SetBehaviour(PersonRoleCivilian::kGazer));
    p->SetRole(EPerson::kRoleCivilian, false);
    EXPECT_EQ(p->GetRole(), before);
    EXPECT_EQ(static_cast<PersonRoleCivilian*>(p->GetRole())->GetBehaviour(), PersonRoleCivilian::kGazer);
    // No role sets movement class 7, so it would show if a rejected type still ran part of the
    // role change. 0 and 6 lie just outside the role types.
    p->mMovementClass = 7;
    for (int type : {0, 6, -1}) {
        p->SetRole(type, false);
        EXPECT_EQ(p->GetRole(), before);
        EXPECT_EQ(p->mMovementClass, 7);
    }
}

// Both values of the second argument end in the injured state with health 0 and drowning as the
// reason. The first person is also checked for a missing escape icon, the second for its lying
// box.
TEST_F(PersonTest, DrowningWithSurviveInjuresAndWithoutKills) {
    EPerson* a = Make(Proto(EPerson::kRoleCivilian));
    a->SetRole(EPerson::kRoleDrowning, true);
    EXPECT_EQ(a->mLifeState, EPerson::kInjured);
    EXPECT_EQ(a->mHealth, 0.0f);
    EXPECT_EQ(a->mInjuryReason, EPerson::kReasonDrown);
    EXPECT_EQ(a->mEscapeIcon, nullptr);
    EXPECT_TRUE(a->IsDrowning());

    EPerson* b = Make(Proto(EPerson::kRoleCivilian));
    b->SetRole(EPerson::kRoleDrowning, false);
    EXPECT_EQ(b->mLifeState, EPerson::kInjured);
    EXPECT_EQ(b->mInjuryReason, EPerson::kReasonDrown);
    EXPECT_EQ(b->mHealth, 0.0f);
    EXPECT_EQ(b->mLyingBox, 1);
}

// While the scene makes a net copy, SetRole() swaps the role and leaves the rest alone. A squad
// role would normally set terrain 10, movement 1 and status 1; here 3, 2 and 0 stay as they were.
TEST_F(PersonTest, AShadowCopyKeepsTerrainMovementStatusAndCommands) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian, {"Heal"}));
    p->mTerrainClass = 3;
    p->mCommandsEnabled = true;
    scene->get()->mMakingNetCopy = true;
    p->SetRole(EPerson::kRoleSquad, false);
    // The flag belongs to the scene, so it must be cleared before the calls below, which check the
    // ordinary path.
    scene->get()->mMakingNetCopy = false;
    EXPECT_EQ(p->GetRoleType(), EPerson::kRoleSquad);
    EXPECT_EQ(p->mTerrainClass, 3);
    EXPECT_EQ(p->mMovementClass, 2);
    EXPECT_EQ(p->mStatusFlag, 0);
    EXPECT_TRUE(p->mCommandsEnabled);
    // Outside a copy the commands follow MayEnableCommands.
    p->SetRole(EPerson::kRoleCivilian, false);
    EXPECT_FALSE(p->mCommandsEnabled);
    p->SetRole(EPerson::kRoleSquad, false);
    EXPECT_TRUE(p->mCommandsEnabled);
}

// Each role has its own highest code: civilian 8, squad 5, gangster 14, animal 15. The rows test
// that code and the one above it. Drowning takes no code, not even 0, and negative codes are
// refused.
TEST_F(PersonTest, BehaviourCodesAreCheckedAgainstTheRolesRange) {
    struct Case {
        int role;
        int code;
        bool accepted;
    } cases[] = {{EPerson::kRoleCivilian, 8, true},  {EPerson::kRoleCivilian, 9, false},
                 {EPerson::kRoleSquad, 5, true},     {EPerson::kRoleSquad, 6, false},
                 {EPerson::kRoleGangster, 14, true}, {EPerson::kRoleGangster, 15, false},
                 {EPerson::kRoleAnimal, 15, true},   {EPerson::kRoleAnimal, 16, false},
                 {EPerson::kRoleDrowning, 0, false}, {EPerson::kRoleCivilian, -1, false}};
    for (const Case& c : cases) {
        EPerson* p = Make(Proto(c.role));
        // GetFirstValue() reads the behaviour back without a cast to the role's class. A refused
        // code has to leave the old value in place.
        const int32_t before = p->GetRole()->GetFirstValue();
        EXPECT_EQ(p->SetBehaviour(c.code), c.accepted) << c.role << " " << c.code;
        EXPECT_EQ(p->GetRole()->GetFirstValue(), c.accepted ? c.code : before) << c.role << " " << c.code;
    }
}

// The link is kept on both sides, as the point's list of units and as the point's ID in the role.
// The test therefore sets both, and leaving must clear both, or the point would stay occupied by
// someone who has gone.
TEST_F(PersonTest, ACivilianLeavesItsWaitingPointBeforeANewBehaviourAndOnDestruction) {
    auto* point = scene->get()->CreateWaitingPoint();
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 40);
    auto* civilian = static_cast<PersonRoleCivilian*>(p->GetRole());
    civilian->SetWaitingPoint(point);
    point->AddWaitingUnit(p);
    ASSERT_TRUE(p->SetBehaviour(PersonRoleCivilian::kPanic));
    EXPECT_FALSE(point->HasWaitingUnit(p));
    EXPECT_EQ(civilian->mWaitingPointId, -1);

    // The panic above removed the link, so it is made again. The role object is still the same
    // one, because SetBehaviour() does not replace it.
    civilian->SetWaitingPoint(point);
    point->AddWaitingUnit(p);
    // This destroys the civilian role, so the pointer to it must not be used afterwards; just the
    // point is asked.
    p->SetRole(EPerson::kRoleSquad, false);
    EXPECT_FALSE(point->HasWaitingUnit(p)) << "the civilian role's end takes the person off";
}

// Some abilities come from commands and some from animations. With Heal, the paramedicput
// animation makes a stretcher bearer who cannot heal; without it the same command makes a medic.
// Barking needs the animation, diving the Dive command.
TEST_F(PersonTest, AbilitiesComeFromAnimationsAndCommandsOnce) {
    EPerson* bearer = Make(Proto(EPerson::kRoleSquad, {"Heal"}, {"paramedicput"}));
    EXPECT_TRUE(bearer->IsStretcherBearer());
    EXPECT_FALSE(bearer->CanHeal());
    EPerson* medic = Make(Proto(EPerson::kRoleSquad,
                                {"Heal", "AimedShot", "CallDog", "Negotiate", "GetFlashgrenade"}, {"bark"}));
    EXPECT_TRUE(medic->CanHeal());
    EXPECT_TRUE(medic->CanAimedShot());
    EXPECT_TRUE(medic->CanCallDog());
    EXPECT_TRUE(medic->CanNegotiate());
    EXPECT_TRUE(medic->CanGetFlashgrenade());
    EXPECT_TRUE(medic->CanBark());
    EXPECT_FALSE(medic->CanDive());
    // A role made before the commands were assigned keeps its command flags false.
    EPerson factory;
    factory.SetRole(EPerson::kRoleSquad, false);
    factory.AssignCommand("Heal", true);
    EXPECT_FALSE(factory.CanHeal());
}

// A new gangster has behaviour 1 and shows its escape icon. SetBehaviour() adds or removes the
// icon as the code changes, so no separate call is needed.
TEST_F(PersonTest, AGangsterStartsWithItsDefaultsAndTheEscapeIconFollowsItsBehaviour) {
    EPerson* p = Make(Proto(EPerson::kRoleGangster));
    PersonRoleGangster* g = Gangster(p);
    EXPECT_EQ(g->mReactionRange, 20.0f);
    EXPECT_EQ(g->mShootRange, 18.0f);
    EXPECT_EQ(g->mSpread, 10.0f);
    EXPECT_EQ(g->mShootPower, 190.0f);
    EXPECT_EQ(g->mShootFrequency, 2000);
    EXPECT_EQ(g->mSightAngle, 360.0f);
    EXPECT_EQ(g->mThrowRange, 20.0f);
    EXPECT_EQ(g->mCivilsFleeRange, 30.0f);
    EXPECT_EQ(g->mShootCooldown, 3.0f);
    EXPECT_EQ(g->GetBehaviour(), 1);
    // This has to be an assertion that ends the test, because the next lines read through the
    // pointer.
    ASSERT_NE(p->mEscapeIcon, nullptr);
    EXPECT_EQ(static_cast<EScreenMaskFile*>(p->mEscapeIcon.get())->mTexture,
              "mod:Textures/escape_person.dds");
    EXPECT_EQ(static_cast<EScreenMaskFile*>(p->mEscapeIcon.get())->mOrder, -2);
    for (int hidden : {4, 5}) {
        ASSERT_TRUE(p->SetBehaviour(hidden));
        EXPECT_EQ(p->mEscapeIcon, nullptr) << hidden;
        // Behaviour 3 brings the icon back, so the second pass also starts with an icon to remove.
        ASSERT_TRUE(p->SetBehaviour(3));
        EXPECT_NE(p->mEscapeIcon, nullptr);
    }
    // The loop leaves the icon showing. The hide flag wins over an explicit request to show it,
    // and the call even takes the existing icon away.
    p->mHideEscapeIcon = 1;
    p->ShowEscapeIcon(true);
    EXPECT_EQ(p->mEscapeIcon, nullptr);

    auto* squad = static_cast<PersonRoleSquad*>(Make(Proto(EPerson::kRoleSquad))->GetRole());
    EXPECT_EQ(squad->mBarkSample, -1);
    EXPECT_EQ(squad->mSearchSample, 1);
    EXPECT_TRUE(squad->mAutoExtinguish);
    EXPECT_EQ(squad->mWaterJetTimer, 20.0f);
    EXPECT_EQ(squad->mDogRange, 1000.0f);
}

// The speed is mSpeed times factors that depend on the role and situation. With mSpeed at 10, the
// result divided by 10 is the combined factor, such as 0.5 for a walking civilian.
TEST_F(PersonTest, SpeedFollowsWalkingEquipmentDivingDrowningAndDragging) {
    EPerson* civilian = Make(Proto(EPerson::kRoleCivilian));
    civilian->mSpeed = 10.0f;
    EXPECT_FLOAT_EQ(civilian->GetSpeed(), 5.0f);
    civilian->mEquipment = 2;
    civilian->mTrailingObjectId = 4;
    // 1.875 is 10 * 0.5 * 0.75 * 0.5: walking, three quarters for the equipment and half for
    // dragging. The person without a role below shows the same steps, from 4 to 3 to 1.5.
    EXPECT_FLOAT_EQ(civilian->GetSpeed(), 1.875f);
    civilian->mEquipment = 4;
    EXPECT_FLOAT_EQ(civilian->GetSpeed(), 1.875f);

    EPerson* diver = Make(Proto(EPerson::kRoleSquad, {"Dive"}, {"run"}));
    diver->mSpeed = 10.0f;
    EXPECT_FLOAT_EQ(diver->GetSpeed(), 4.75f);
    diver->mInWater = true;
    EXPECT_FLOAT_EQ(diver->GetSpeed(), 4.75f) << "no stream: exactly 1";
    // The map's water current: twice as fast along it, half as fast against it.
    scene->get()->mCurrentMaxFactor = 2.0f;
    scene->get()->mCurrentMinFactor = 0.5f;
    scene->get()->mCurrentDirection = VisVector_cl(1, 0, 0, 1);
    EXPECT_FLOAT_EQ(diver->GetSpeed(), 9.5f) << "facing along the stream";
    // A half turn about the z axis. The person faces along x at first, so the stream now comes
    // from the front.
    diver->SetRotation(VisMatrix3x3_cl(-1, 0, 0, 0, -1, 0, 0, 0, 1));
    EXPECT_FLOAT_EQ(diver->GetSpeed(), 2.375f) << "facing against it";

    EPerson* drowning = Make(Proto(EPerson::kRoleDrowning));
    drowning->mSpeed = 10.0f;
    EXPECT_FLOAT_EQ(drowning->GetSpeed(), 1.25f);
    drowning->mInWater = true;
    // Water has the opposite effect here: the factor rises from 0.125 on land to 0.5.
    EXPECT_FLOAT_EQ(drowning->GetSpeed(), 5.0f);

    // Without a role: 2 walking, 3 or 4 running, halved while dragging.
    EPerson* bare = Make(Proto(EPerson::kRoleCivilian));
    // GetSpeed() has to cope with a missing role.
    bare->mRole.reset();
    EXPECT_EQ(bare->GetSpeed(), 2.0f);
    // Having someone to follow is what makes this person run, which lifts the speed from 2 to 4.
    bare->mFollowTargetId = 3;
    EXPECT_EQ(bare->GetSpeed(), 4.0f);
    bare->mEquipment = 2;
    bare->mTrailingObjectId = 1;
    EXPECT_EQ(bare->GetSpeed(), 1.5f);
}

// Fleeing turns a hostage guard into kAttackAll and an armed civilian into kAttackActionForce. A
// second call returns false and changes nothing, so callers can tell whether the flight began with
// theirs.
TEST_F(PersonTest, FleeingSwitchesTheFlagPathIconAndGangsterBehaviour) {
    auto* path = scene->get()->CreatePath();
    path->mName = u"escape";
    path->mPoints.AddPoint(VisVector_cl(0, 0, 0), false); // both lanes, or it is dropped
    path->mPoints.AddPoint(VisVector_cl(1000, 0, 0), false);
    // The points are added directly, so the path is refreshed before anyone uses it.
    path->Refresh(true);
    EPerson* p = Add(Proto(EPerson::kRoleGangster), 50);
    p->mEscapePathName = u"escape";
    ASSERT_TRUE(p->SetBehaviour(PersonRoleGangster::kGuardHostage));
    EXPECT_TRUE(p->Flee());
    EXPECT_TRUE(p->GetRole()->mFleeing);
    EXPECT_EQ(Gangster(p)->GetBehaviour(), PersonRoleGangster::kAttackAll);
    EXPECT_EQ(p->mPath, path);
    EXPECT_FALSE(p->Flee()) << "already fleeing";
    EXPECT_EQ(Gangster(p)->GetBehaviour(), PersonRoleGangster::kAttackAll);

    EPerson* armed = Add(Proto(EPerson::kRoleGangster), 51);
    ASSERT_TRUE(armed->SetBehaviour(PersonRoleGangster::kCivilArmed));
    EXPECT_EQ(armed->mEscapeIcon, nullptr);
    // This person has no escape path set and Flee() still succeeds: the path is optional.
    EXPECT_TRUE(armed->Flee());
    EXPECT_EQ(Gangster(armed)->GetBehaviour(), PersonRoleGangster::kAttackActionForce);
    EXPECT_NE(armed->mEscapeIcon, nullptr);

    // An unknown path changes only the flag and the icon.
    EPerson* lost = Add(Proto(EPerson::kRoleGangster), 52);
    ASSERT_TRUE(lost->SetBehaviour(PersonRoleGangster::kCivilUnarmed));
    // The path is looked up by name when the flight starts; a name without a match leaves mPath
    // null and the person flees all the same.
    lost->mEscapePathName = u"nowhere";
    lost->SetFleeing(true, false, true);
    EXPECT_TRUE(lost->GetRole()->mFleeing);
    EXPECT_NE(lost->mEscapeIcon, nullptr);
    EXPECT_EQ(lost->mPath, nullptr);
}

// Following forces mNoReact to 1 and keeps the old value in mSavedNoReact; a target of -1 puts it
// back. The mission must be started first, or there would be no log of the calls.
TEST_F(PersonTest, FollowingSavesNoReactAndTellsTheMission) {
    persontest::HookLog& m = StartMission();
    EPerson* p = Add(Proto(EPerson::kRoleCivilian), 60);
    p->mNoReact = 0;
    p->SetFollowTarget(7);
    EXPECT_EQ(p->mNoReact, 1);
    EXPECT_EQ(p->mSavedNoReact, 0);
    p->SetFollowTarget(-1);
    EXPECT_EQ(p->mNoReact, 0);
    // Each entry ends with the person's ID and the target, so the mission also hears of the end,
    // as -1.
    EXPECT_EQ(m.log, (std::vector<std::string>{"99 60 7", "99 60 -1"}));
}

// The link has two sides: the person stores the house's ID, and the house lists the person by
// role, squad members apart from all others. SetContainingHouse() keeps both in step, so neither
// should be written alone.
TEST_F(PersonTest, TheContainingHouseTellsTheHouseWhoCameAndWent) {
    auto* house = new EOpenHouse();
    house->mID = 70;
    scene->get()->AddActor(house, false);
    EPerson* squad = Add(Proto(EPerson::kRoleSquad), 71);
    EPerson* civil = Add(Proto(EPerson::kRoleCivilian), 72);
    squad->SetContainingHouse(house);
    civil->SetContainingHouse(house);
    EXPECT_EQ(house->mSquadPersons, std::vector<int32_t>{71});
    EXPECT_EQ(house->mOtherPersons, std::vector<int32_t>{72});
    EXPECT_EQ(squad->mContainingHouseId, 70);
    squad->SetContainingHouse(nullptr);
    EXPECT_TRUE(house->mSquadPersons.empty());
    EXPECT_EQ(squad->mContainingHouseId, -1);

    // After a map load: a known identifier is resolved, an unknown one leaves none.
    civil->SetContainingHouse(nullptr);
    civil->mContainingHouseLink = 70;
    civil->ResolveContainingHouse();
    EXPECT_EQ(civil->GetContainingHouse(), house);
    EXPECT_EQ(house->mOtherPersons, std::vector<int32_t>{72});
    // No actor here has ID 99. The link is reset to -1 after the failed search, so it does not
    // keep pointing at a house that is not there.
    squad->mContainingHouseLink = 99;
    squad->ResolveContainingHouse();
    EXPECT_EQ(squad->GetContainingHouse(), nullptr);
    EXPECT_EQ(squad->mContainingHouseLink, -1);
}

TEST_F(PersonTest, FirefighterTestsLifeFractionAndRunning) {
    EPerson* p = Make(Proto(EPerson::kRoleSquad, {"Extinguish", "GetShears"}));
    // The limit includes 4000 itself: at 4000 the person is the fire resistant kind, at 3999.9 the
    // standard one, and not both at once.
    p->mResistance[1] = 4000.0f;
    EXPECT_TRUE(p->IsFireResistantFirefighter());
    EXPECT_FALSE(p->IsStandardFirefighter());
    p->mResistance[1] = 3999.9f;
    EXPECT_FALSE(p->IsFireResistantFirefighter());
    EXPECT_TRUE(p->IsStandardFirefighter());
    EXPECT_FALSE(p->IsFirefighterWithoutShears());

    // The fraction has two spans. Above zero it is life over the maximum of 1000, so 250 gives
    // 0.25. Below zero it runs down to -30, so -15 gives (30 - 15) / 30 = 0.5 and -30 gives 0. A
    // person at -15 therefore shows more than one at 250.
    struct Case {
        float life;
        float fraction;
    } cases[] = {{1000.0f, 1.0f}, {250.0f, 0.25f}, {-15.0f, 0.5f}, {-30.0f, 0.0f}};
    for (const Case& c : cases) {
        p->mLife = c.life;
        EXPECT_FLOAT_EQ(p->GetLifeFraction(), c.fraction) << c.life;
    }

    // Historic only in a running game with the historic mode.
    ASSERT_TRUE(p->SetBehaviour(PersonRoleSquad::kHistoricFireFighter));
    EXPECT_FALSE(p->IsHistoricFirefighter());
    StartGame();
    EXPECT_FALSE(p->IsHistoricFirefighter());
    game->SetHistoricMode(true);
    EXPECT_TRUE(p->IsHistoricFirefighter());

    EPerson* runner = Make(Proto(EPerson::kRoleSquad, {}, {"run"}));
    EXPECT_TRUE(runner->ShouldRun());
    // The run animation alone is enough until the person carries someone; then paramedicget is
    // needed too.
    runner->mCarriedPersonId = 4;
    EXPECT_FALSE(runner->ShouldRun()) << "carrying without paramedicget";
    EPerson* civilian = Make(Proto(EPerson::kRoleCivilian));
    EXPECT_FALSE(civilian->ShouldRun());
    // This civilian has no run animation; the danger reaction alone makes it run.
    civilian->mDangerReactionState = 2;
    EXPECT_TRUE(civilian->ShouldRun());

    VisVector_cl offset;
    // The offset comes back through the reference. For a person with the bark animation it lies 35
    // units towards negative y.
    Make(Proto(EPerson::kRoleSquad, {}, {"bark"}))->GetLeadOffset(offset);
    EXPECT_EQ(offset.y, -35.0f);
}
