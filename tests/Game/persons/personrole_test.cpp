// The roles' stored forms: map chunks by role version, save parts through a memory
// archive, the network state of the fleeing flag and copies.

#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleSquad.h"
#include "tests/Game/persons/persontestutil.h"

#include <cstring>

using persontest::PersonTest;

namespace {

// Low byte first. The shift works on the unsigned value, so negative numbers give plain two's
// complement bytes: 2000 is 0x7D0 and becomes D0 07 00 00, while -3 becomes FD FF FF FF.
void AppendI32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}
// Copies the bits of the float instead of converting its value, so 25.0f (0x41C80000) is stored as
// 00 00 C8 41.
void AppendF32(std::vector<uint8_t>& b, float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    AppendI32(b, int32_t(u));
}

} // namespace

TEST_F(PersonTest, RoleMapChunksRoundTripForEveryClass) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    for (int type : {1, 2, 3, 4, 5}) {
        p->SetRole(type, true);
        PersonRoleInfo* role = p->GetRole();
        role->mFleeing = true;
        if (type != 4) {
            // Asserted because a refused value would leave both roles at their defaults, and the
            // comparison of first values below would then prove nothing. Type 4 is left as SetRole
            // made it.
            ASSERT_TRUE(p->SetBehaviour(type == 5 ? 12 : 2));
        }
        const std::vector<uint8_t> bytes = WriteRole(*role);
        EPerson q;
        q.SetRole(type, true);
        ASSERT_TRUE(ReadRole(*q.GetRole(), bytes, PersonRoleInfo::kRoleVersion)) << type;
        EXPECT_TRUE(q.GetRole()->mFleeing);
        EXPECT_EQ(q.GetRole()->GetFirstValue(), role->GetFirstValue()) << type;
        // Writing the read role again compares the whole chunk byte by byte, so it also covers
        // values that have no check of their own here.
        EXPECT_EQ(WriteRole(*q.GetRole()), bytes) << type;
    }
    // Sizes: base 1 byte; civilian, squad and animal 4 more; gangster 32 more.
    p->SetRole(EPerson::kRoleGangster, false);
    // One flag byte, then four floats, the shoot frequency, the sight angle, the behaviour and the
    // flee range: 1 + 8 * 4 = 33.
    EXPECT_EQ(WriteRole(*p->GetRole()).size(), 33u);
    p->SetRole(EPerson::kRoleCivilian, false);
    EXPECT_EQ(WriteRole(*p->GetRole()).size(), 5u);
}

TEST_F(PersonTest, RoleChunksRefuseNewerVersionsAndCutShortOnesChangeNothing) {
    EPerson* p = Make(Proto(EPerson::kRoleGangster));
    PersonRoleGangster* g = static_cast<PersonRoleGangster*>(p->GetRole());
    g->mReactionRange = 44.0f;
    const std::vector<uint8_t> bytes = WriteRole(*g);
    // The bytes are complete and well formed, so the version number alone causes the refusal.
    EXPECT_FALSE(ReadRole(*g, bytes, 259));
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Invalid person RoleInfo version.");
    EPerson* q = Make(Proto(EPerson::kRoleGangster));
    PersonRoleGangster* h = static_cast<PersonRoleGangster*>(q->GetRole());
    // Tries every prefix from empty up to one byte short. From n = 5 on, the stored reaction range
    // of 44 is fully present, yet the role must still hold 20: values may be taken over only after
    // the whole chunk has been read.
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(ReadRole(*h, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)), 258)) << n;
        EXPECT_EQ(h->mReactionRange, 20.0f) << n;
        EXPECT_FALSE(h->mFleeing) << n;
    }
    // Version 256 has no civil-flee range: the constructor's 30 stays.
    std::vector<uint8_t> old = {1};
    // After the flag byte come reaction range, shoot range, spread and shoot power, then shoot
    // frequency, sight angle and behaviour. That makes 29 bytes, four fewer than the newest form.
    for (float f : {25.0f, 18.0f, 10.0f, 190.0f}) AppendF32(old, f);
    AppendI32(old, 2000);
    AppendF32(old, 360.0f);
    AppendI32(old, 6);
    ASSERT_TRUE(ReadRole(*h, old, 256));
    EXPECT_EQ(h->mReactionRange, 25.0f);
    EXPECT_EQ(h->mCivilsFleeRange, 30.0f);
    // The behaviour is the last field of a version 256 chunk, so this shows that the reader got to
    // the end of it.
    EXPECT_EQ(h->GetBehaviour(), 6);
}

// The gangster's chunk in each role version, every value away from the defaults and from
// the others: a skipped or swapped field shows, and only from 257 on is the flee range read.
TEST_F(PersonTest, EachRoleVersionReadsEveryGangsterField) {
    for (uint32_t version : {256u, 257u, 258u}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> bytes = {1};
        for (float f : {21.0f, 17.0f, 11.0f, 150.0f}) AppendF32(bytes, f);
        AppendI32(bytes, 1500);
        AppendF32(bytes, 270.0f);
        AppendI32(bytes, 6);
        if (version >= 257) AppendF32(bytes, 45.0f);
        EPerson* p = Make(Proto(EPerson::kRoleGangster));
        auto* g = static_cast<PersonRoleGangster*>(p->GetRole());
        ASSERT_TRUE(ReadRole(*g, bytes, version));
        EXPECT_TRUE(g->mFleeing);
        EXPECT_EQ(g->mReactionRange, 21.0f);
        EXPECT_EQ(g->mShootRange, 17.0f);
        EXPECT_EQ(g->mSpread, 11.0f);
        EXPECT_EQ(g->mShootPower, 150.0f);
        EXPECT_EQ(g->mShootFrequency, 1500);
        EXPECT_EQ(g->mSightAngle, 270.0f);
        EXPECT_EQ(g->GetBehaviour(), 6);
        EXPECT_EQ(g->mCivilsFleeRange, version >= 257 ? 45.0f : 30.0f);
        // Writing uses the newest layout whatever version was read. A chunk read as 256 would come
        // back four bytes longer, so the bytes are compared for the newest version alone.
        if (version == PersonRoleInfo::kRoleVersion) {
            EXPECT_EQ(WriteRole(*g), bytes) << "the newest form";
        }
    }
}

TEST_F(PersonTest, AnimalKindsFromAMapAreCheckedAndBirdsGoIntoTheAir) {
    // Kinds 16 and -3 are out of range and fall back to 0 without failing the read. 13 is valid
    // but stays on the ground; 7 and 9 fly.
    struct Case {
        int32_t kind;
        int32_t expected;
        bool flying;
    } cases[] = {{16, 0, false}, {-3, 0, false}, {13, 13, false}, {7, 7, true}, {9, 9, true}};
    for (const Case& c : cases) {
        // A new person for each case, because reading a flying kind also changes the person's
        // placement, classes and hold counter, which would carry over into the next case.
        EPerson* p = Make(Proto(EPerson::kRoleAnimal));
        const int before = p->GetPlacementMode();
        std::vector<uint8_t> bytes = {0};
        AppendI32(bytes, c.kind);
        ASSERT_TRUE(ReadRole(*p->GetRole(), bytes, 258));
        EXPECT_EQ(static_cast<PersonRoleAnimal*>(p->GetRole())->mAnimalKind, c.expected) << c.kind;
        // Reading the role reaches into its owner: a bird switches the person to custom placement,
        // while a ground animal must keep the mode it had before the read.
        EXPECT_EQ(p->GetPlacementMode(), c.flying ? int(EGenericObject::kPlaceCustom) : before) << c.kind;
        EXPECT_EQ(p->mTerrainClass, c.flying ? 8 : 13) << c.kind;
        EXPECT_EQ(p->mMovementClass, c.flying ? 1 : 2) << c.kind;
        EXPECT_EQ(p->mHoldCounter, c.flying ? 1 : 0) << c.kind;
    }
}

TEST_F(PersonTest, RoleSavePartsRoundTripThroughAMemoryArchive) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    for (int type : {1, 2, 3, 4, 5}) {
        p->SetRole(type, true);
        PersonRoleInfo* role = p->GetRole();
        role->mFleeing = true;
        role->mWaitingPointId = 17;
        role->mReturnPosition = VisVector_cl(1, 2, 3);
        // State 2 is the one IsOnIce answers to, which is how the value is checked after loading.
        // Type 4 has no field of its own here and is tested through the shared ones.
        if (type == 1) static_cast<PersonRoleCivilian*>(role)->mBehaviourState = 2;
        if (type == 2) static_cast<PersonRoleSquad*>(role)->mDogRange = 77.0f;
        if (type == 3) static_cast<PersonRoleGangster*>(role)->mTargetId = 9;
        if (type == 5) static_cast<PersonRoleAnimal*>(role)->mIdleTime = 3.5f;
        EMemoryArchive out;
        ASSERT_TRUE(role->SerializeTo(out));
        EMemoryArchive in(*out.GetStream());
        EPerson q;
        q.SetRole(type, true);
        ASSERT_TRUE(q.GetRole()->SerializeFrom(in)) << type;
        EXPECT_TRUE(q.GetRole()->mFleeing);
        EXPECT_EQ(q.GetRole()->mWaitingPointId, 17);
        EXPECT_EQ(q.GetRole()->mReturnPosition.y, 2.0f);
        // Saving the loaded role again must take as many bytes as the first save. The values
        // themselves are compared separately, field by field.
        EMemoryArchive again;
        ASSERT_TRUE(q.GetRole()->SerializeTo(again));
        EXPECT_EQ(again.GetSize(), out.GetSize()) << type;
        if (type == 1) {
            EXPECT_TRUE(static_cast<PersonRoleCivilian*>(q.GetRole())->IsOnIce());
        }
        if (type == 2) {
            EXPECT_EQ(static_cast<PersonRoleSquad*>(q.GetRole())->mDogRange, 77.0f);
        }
        if (type == 3) {
            EXPECT_EQ(static_cast<PersonRoleGangster*>(q.GetRole())->mTargetId, 9);
        }
        if (type == 5) {
            EXPECT_EQ(static_cast<PersonRoleAnimal*>(q.GetRole())->mIdleTime, 3.5f);
        }
    }
}

// Every field of a gangster's saved part, each set to a value no other field and no default
// holds, is the same after a save and a load: a field read into its neighbour (the shot
// cooldown into the shot frequency, say) shows, which writing the bytes again would not.
TEST_F(PersonTest, AGangstersSavedPartKeepsEachFieldApart) {
    EPerson* p = Make(Proto(EPerson::kRoleGangster));
    auto* g = static_cast<PersonRoleGangster*>(p->GetRole());
    g->mReactionRange = 101.0f;
    g->mShootRange = 102.0f;
    g->mSpread = 103.0f;
    g->mShootPower = 104.0f;
    g->mShootFrequency = 105;
    g->mSightAngle = 106.0f;
    // Goes through the setter after the six values above were assigned. They are expected
    // unchanged at the end, so changing the behaviour must not reset them.
    g->SetBehaviour(PersonRoleGangster::kCivilArmed);
    g->mFleeRequested = true;
    g->mMissionNotified = true;
    g->mThrowRange = 107.0f;
    g->mShootCooldown = 108.0f;
    g->mAttacksNegotiators = true;
    g->mCivilsFleeRange = 109.0f;
    g->mTargetId = 110;
    // The one flag saved as false among three true ones, so reading it in place of one of those
    // shows.
    g->mScaresCivilians = false;
    EMemoryArchive out;
    ASSERT_TRUE(g->SerializeTo(out));
    EMemoryArchive in(*out.GetStream());
    EPerson q;
    q.SetRole(EPerson::kRoleGangster, true);
    auto* r = static_cast<PersonRoleGangster*>(q.GetRole());
    ASSERT_TRUE(r->SerializeFrom(in));
    EXPECT_EQ(r->mReactionRange, 101.0f);
    EXPECT_EQ(r->mShootRange, 102.0f);
    EXPECT_EQ(r->mSpread, 103.0f);
    EXPECT_EQ(r->mShootPower, 104.0f);
    EXPECT_EQ(r->mShootFrequency, 105);
    EXPECT_EQ(r->mSightAngle, 106.0f);
    EXPECT_EQ(r->mBehaviour, int32_t(PersonRoleGangster::kCivilArmed));
    EXPECT_TRUE(r->mFleeRequested);
    EXPECT_TRUE(r->mMissionNotified);
    EXPECT_EQ(r->mThrowRange, 107.0f);
    EXPECT_EQ(r->mShootCooldown, 108.0f);
    EXPECT_TRUE(r->mAttacksNegotiators);
    EXPECT_EQ(r->mCivilsFleeRange, 109.0f);
    EXPECT_EQ(r->mTargetId, 110);
    EXPECT_FALSE(r->mScaresCivilians);
}

TEST_F(PersonTest, TheFleeingFlagIsSentOnlyWhenItChanged) {
    EPerson* p = Make(Proto(EPerson::kRoleCivilian));
    // Stands for the state that was last sent. WriteNetState compares the role with the role of
    // this copy to decide whether there is anything to send.
    EPerson copy;
    p->mNetCopy = &copy;
    EMemoryArchive probe;
    EXPECT_EQ(p->GetRole()->WriteNetState(probe, 0), 0);
    p->GetRole()->mFleeing = true;
    // With 0 as second argument the call only ranks the change and sends nothing: 0 means no
    // difference, and a changed flag gives 2. The copy stays as it was, so the real write below
    // still finds the difference.
    EXPECT_EQ(p->GetRole()->WriteNetState(probe, 0), 2);
    // Any value but zero will do; it makes the reset done by a successful write visible.
    p->mNetWaitCount = 5;
    EMemoryArchive out;
    EXPECT_EQ(p->GetRole()->WriteNetState(out, 1), 1);
    // The write also brings the copy up to date. Without that, the next call would find the same
    // difference and send it again.
    EXPECT_TRUE(copy.GetRole()->mFleeing);
    EXPECT_EQ(p->mNetWaitCount, 0);
    EMemoryArchive in(*out.GetStream());
    EPerson client;
    client.GetRole()->ReadNetState(in);
    EXPECT_TRUE(client.GetRole()->mFleeing);
    EMemoryArchive unchanged;
    EXPECT_EQ(p->GetRole()->WriteNetState(unchanged, 1), 0);
    // The copy is a local variable, so the pointer to it is cleared before it goes out of scope.
    p->mNetCopy = nullptr;
}

TEST_F(PersonTest, ACopiedRoleKeepsItsValuesButSharesNothingOwned) {
    EPerson* p = Make(Proto(EPerson::kRoleSquad, {"Heal"}));
    auto* squad = static_cast<PersonRoleSquad*>(p->GetRole());
    squad->mSquadType = 3;
    squad->StartWaterJet(VisVector_cl(100, 0, 0, 1), 5);
    ASSERT_NE(squad->mWaterJet, nullptr);
    // Differs from the 20 that StartWaterJet sets, so the clone can only have this number from the
    // source role.
    squad->mWaterJetTimer = 4.0f;
    EPerson other;
    // The clone is not installed as the role of other, so the test has to delete it itself.
    std::unique_ptr<PersonRoleInfo> copy(squad->Clone(&other));
    auto* c = static_cast<PersonRoleSquad*>(copy.get());
    EXPECT_EQ(c->mPerson, &other);
    EXPECT_EQ(c->mSquadType, 3);
    EXPECT_EQ(c->mWaterJetTimer, 4.0f);
    EXPECT_TRUE(c->CanHeal());
    // The jet belongs to the source role. A copied pointer would leave two roles responsible for
    // one object, so the clone starts without one even though the timer was copied.
    EXPECT_EQ(c->mWaterJet, nullptr);
    EXPECT_EQ(c->mExtinguishEffect, nullptr);
}
