/*
 * Tests fire objects, which hold heat and fuel, spread heat to neighbours, switch particle effects
 * and show soot, and the fire child records that supply their set-up. The fixture puts two
 * materials into a fresh scene, and most expected numbers follow from their values and from
 * updates that each stand for a quarter of a second. A typical test sets heat directly or through
 * AddHeat, calls Update and reads the fields. Further groups cover map chunks, saves, replicated
 * state, soot meshes and the editor with its undo steps, circles and debug lines. Fires made by
 * Fire() belong to the scene and outlive a test's local parents and units, so pointers to those
 * are cleared before they go.
 */
#include "particletestutil.h"

#include "Game/common/archive.h"
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/scene/editorview.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenefixture.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/undo.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/support/filebytes.h"
#include "tests/support/roundtrip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using fxtest::ParticleTest;

namespace {

// A parent object that records what the fire asks of it.
class RecordingParent : public EObject {
public:
    bool acceptExplosion = true;
    int explodeCalls = 0, burningUpdates = 0;
    std::vector<float> effects;
    // The answer decides what the fire does next: on true it marks itself exploded and burns, on
    // false it does neither and may ask again.
    bool Explode() override {
        ++explodeCalls;
        if (acceptExplosion) mBurnState = 4;
        return acceptExplosion;
    }
    void UpdateBurning() override { ++burningUpdates; }
    // Records the amounts of kind 1, the kind a linked fire uses to pass on heat. Other kinds are
    // dropped, so the size of effects counts heat calls alone.
    void ApplyEffect(int kind, float amount, Actor*) override {
        if (kind == 1) effects.push_back(amount);
    }
};

// Adds a scene and two materials to the particle test set-up. The layers fire_s and fire_l are
// written first, because AddSmallFire and AddLargeFire load their templates at once.
class FireObjectTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        WriteLayer("fire_s", "<birthrate value=\"50\"/>");
        WriteLayer("fire_l", "<birthrate value=\"50\"/>");
        mScene = std::make_unique<scenetest::ScopedScene>();
        // The tests calculate with these numbers: it ignites above 10000, burns at up to 200, uses
        // its fuel in 120 seconds, climbs 200 / 50 = 4 degrees per second while burning and cools
        // by 10 per second. Standard must exist in every test, since unknown material names fall
        // back to it.
        auto* standard = new EMaterial("Standard");
        standard->mCombustion = 10000.0f;
        standard->mMaxTemp = 200.0f;
        standard->mBurnTime = 120.0f;
        standard->mChargeTime = 50.0f;
        standard->mCooling = 10.0f;
        (*mScene)->InsertMaterial(standard);
        // Ignites at 100, so a single AddHeat of 500 is enough to reach the explosion.
        auto* boom = new EMaterial("Boom");
        boom->mCombustion = 100.0f;
        boom->mExplode = true;
        (*mScene)->InsertMaterial(boom);
    }
    void TearDown() override {
        // The reverse of SetUp: the scene deletes its fires, and with them their effects, while
        // the particle set-up still exists.
        mScene.reset();
        ParticleTest::TearDown();
    }
    // A fire object filed in the scene (the scene deletes it).
    EFireObject* Fire(const VisVector_cl& at = VisVector_cl(0, 0, 0), const char* material = "Standard",
                      float inner = 50, float outer = 100) {
        auto* fire = new EFireObject(at, inner, outer, material);
        (*mScene)->AddActor(fire, false);
        return fire;
    }
    // Writes the state directly and so skips the ignition rule. It does not enter the fire into
    // the update list; a test that needs this calls EnterUpdateList.
    static void Burn(EFireObject& fire, float heat) {
        fire.mBurning = true;
        fire.mHeat = heat;
    }
    std::unique_ptr<scenetest::ScopedScene> mScene;
};

} // namespace

TEST_F(FireObjectTest, ConstructionAndRadii) {
    EFireObject plain;
    EXPECT_EQ(plain.GetType(), uint32_t(kActorFireObject));
    EXPECT_EQ(plain.mInnerRadius, 50.0f);
    EXPECT_EQ(plain.mOuterRadius, 100.0f);
    EXPECT_EQ(plain.mFuel, 1.0f);
    EXPECT_STREQ(plain.mSootTexture.GetText(), "black.dds");
    EXPECT_EQ(plain.GetMaterial(), nullptr);

    EFireObject* fire = Fire(VisVector_cl(1000, 2000, 30), "Nonexistent", 40, 120);
    // The lookup falls back to Standard while the requested name is kept, so the name of a fire
    // and the name of its material can differ.
    ASSERT_NE(fire->GetMaterial(), nullptr);
    EXPECT_STREQ(fire->GetMaterial()->mName.GetText(), "Standard") << "unknown names resolve to Standard";
    EXPECT_STREQ(fire->GetMaterialName().GetText(), "Nonexistent");
    EXPECT_STREQ(fire->mSootTexture.GetText(), "dummysmut.tga");
    // The box is the position less and plus the inner radius: 1000 - 40 = 960 and 30 - 40 = -10.
    // The outer radius has no part in it.
    EXPECT_EQ(fire->mBoxMin, VisVector_cl(960, 1960, -10));
    EXPECT_EQ(fire->mBoxMax, VisVector_cl(1040, 2040, 70));

    struct Case {
        bool inner;
        float value, wantInner, wantOuter;
    };
    // The cases run on one object and build on each other. The inner radius is held between 0 and
    // the outer one, so 500 becomes 120 and -5 becomes 0. The outer radius is not let below the
    // inner one, so 10 becomes 30.
    for (const Case& c : {Case{true, 500, 120, 120}, Case{true, -5, 0, 120}, Case{true, 30, 30, 120},
                          Case{false, 10, 30, 30}, Case{false, 300, 30, 300}}) {
        if (c.inner) {
            fire->SetInnerRadius(c.value);
        } else {
            fire->SetOuterRadius(c.value);
        }
        EXPECT_EQ(fire->mInnerRadius, c.wantInner) << c.value;
        EXPECT_EQ(fire->mOuterRadius, c.wantOuter) << c.value;
    }
    // The default outer radius is twice the inner one, here 2 x 30.
    fire->DefaultSize();
    EXPECT_EQ(fire->mOuterRadius, 60.0f);

    // A copy: set-up only.
    Burn(*fire, 150);
    fire->mFuel = 0.5f;
    fire->mIncidentTag = 4;
    EFireObject copy(*fire);
    EXPECT_EQ(copy.mPosition, fire->mPosition);
    EXPECT_EQ(copy.GetMaterial(), fire->GetMaterial());
    EXPECT_EQ(copy.mIncidentTag, 4);
    EXPECT_EQ(copy.mHeat, 0.0f);
    EXPECT_EQ(copy.mFuel, 1.0f);
    EXPECT_FALSE(copy.mBurning);
}

TEST_F(FireObjectTest, HeatSpreadsCoolsIgnitesAndBurnsOut) {
    EFireObject* source = Fire();
    EFireObject* neighbour = Fire(VisVector_cl(40, 0, 0));
    Burn(*source, 200);
    source->EnterUpdateList();
    // The neighbour is 40 away, inside the inner radius of 50. The reach would be 1 - (40 - 50) /
    // 100 = 1.1 and is capped at 1.
    source->Update();
    // Full reach (t = 1): 200 x 0.25 = 50 per update, less 10 x 0.25 of cooling.
    EXPECT_FLOAT_EQ(neighbour->mPendingHeat, 50.0f);
    EXPECT_TRUE(neighbour->mInActiveFireList) << "heat puts it into the update list";
    // The first update takes in the pending heat and cools: 50 - 2.5 = 47.5. The second finds
    // nothing pending and just cools. The source is not updated in between, so no new heat
    // arrives.
    neighbour->Update();
    EXPECT_FLOAT_EQ(neighbour->mHeat, 47.5f);
    neighbour->Update();
    EXPECT_FLOAT_EQ(neighbour->mHeat, 45.0f);

    // Half the reach: t = 1 - (distance - inner) / outer.
    EFireObject* far = Fire(VisVector_cl(0, 100, 0));
    source->Update();
    far->Update();
    // Here t is 0.5 and enters squared: 200 x 0.25 x 0.25 = 12.5, less 2.5 of cooling, leaves 10.
    const float t = 1.0f - (100.0f - 50.0f) / 100.0f;
    EXPECT_FLOAT_EQ(far->mHeat, 200.0f * t * t * 0.25f - 2.5f);

    // Positive heat on a burning object does nothing; water cools it.
    source->AddHeat(1000, 1, nullptr);
    source->Update();
    EXPECT_FLOAT_EQ(source->mHeat, 200.0f);
    source->AddHeat(-100, 1, nullptr);
    source->Update();
    EXPECT_TRUE(source->mBurning);
    // After the water the fire still burns and charges up again by 4 per second, so one update
    // gives 200 - 100 + 1 = 101.
    EXPECT_FLOAT_EQ(source->mHeat, 200.0f - 100.0f + 200.0f / 50.0f * 0.25f);
    // More water than the remaining 101 takes the heat below zero, which puts the fire out. The
    // heat is then set to a fixed -30000, however far below zero it went.
    source->AddHeat(-1000, 1, nullptr);
    source->Update();
    EXPECT_FALSE(source->mBurning);
    EXPECT_FLOAT_EQ(source->mHeat, -30000.0f) << "put out by cooling";
    // It needs more than 30000 + combustion to burn again (it recovers 2.5 first).
    source->AddHeat(39990, 1, nullptr);
    source->Update();
    EXPECT_FALSE(source->mBurning);
    EXPECT_FLOAT_EQ(source->mHeat, 9992.5f - 2.5f);
    source->AddHeat(20, 1, nullptr);
    source->Update();
    EXPECT_TRUE(source->mBurning);

    // Extinguished: -3000, recovering by 10 per second.
    source->Extinguish();
    EXPECT_FLOAT_EQ(source->mHeat, -3000.0f);
    EXPECT_FALSE(source->mBurning);
    source->Update();
    EXPECT_FLOAT_EQ(source->mHeat, -2997.5f);
}

TEST_F(FireObjectTest, BurningAtMaxtempBurnsOutAfter480Updates) {
    EFireObject* fire = Fire();
    Burn(*fire, 200);
    int updates = 0;
    // The bound of 1000 ends the loop if the fire never burns out. One update uses 0.25 / 120 = 1
    // / 480 of the fuel; the tolerance of 1 allows for rounding in the repeated subtraction.
    while (fire->mBurning && updates < 1000) {
        fire->Update();
        ++updates;
    }
    EXPECT_NEAR(updates, 480, 1);
    EXPECT_TRUE(fire->mActive);
    // Burning out takes two updates: the first clears the burning flag, the second makes the
    // object inactive and sets its heat to 0.
    fire->Update();
    EXPECT_FALSE(fire->mActive) << "the update after burning out makes it inactive";
    EXPECT_EQ(fire->mHeat, 0.0f);
    EXPECT_GT(fire->mSootTarget, 0.99f);
}

TEST_F(FireObjectTest, BurntOutChildTakesHalfTheFuelOfItsRichestSibling) {
    RecordingParent parent;
    EFireObject* a = Fire();
    EFireObject* b = Fire(VisVector_cl(5000, 0, 0));
    EFireObject* c = Fire(VisVector_cl(9000, 0, 0));
    for (EFireObject* f : {a, b, c}) {
        // The link is needed both ways: the fire finds its parent through mParent, and the
        // siblings through the parent's list.
        f->mParent = &parent;
        parent.mFireChildren.push_back(f);
    }
    b->mFuel = 0.6f;
    c->mFuel = 0.6f; // equal: the earlier sibling gives
    Burn(*a, 200);
    // Less fuel than one update burns. The amount falls to about -0.00208, then the fire takes 0.3
    // from its sibling and goes on burning with about 0.298.
    a->mFuel = 1e-6f;
    a->Update();
    EXPECT_TRUE(a->mBurning);
    EXPECT_NEAR(a->mFuel, 0.3f + 1e-6f - 0.25f / 120.0f, 1e-5f) << "its own last burn, then half of 0.6";
    EXPECT_FLOAT_EQ(b->mFuel, 0.3f);
    EXPECT_FLOAT_EQ(c->mFuel, 0.6f);
    EXPECT_GE(parent.burningUpdates, 2);
    parent.mFireChildren.clear();
}

TEST_F(FireObjectTest, ExplodingMaterialAsksTheParentOnce) {
    for (bool accept : {true, false}) {
        RecordingParent parent;
        parent.acceptExplosion = accept;
        EFireObject* fire = Fire(VisVector_cl(0, 0, 0), "Boom");
        fire->mParent = &parent;
        // 500 is above the 100 at which Boom ignites. The parent is asked during the update, and
        // its answer decides whether the fire burns at all.
        fire->AddHeat(500, 1, nullptr);
        fire->Update();
        EXPECT_EQ(parent.explodeCalls, 1);
        EXPECT_EQ(fire->mExploded, accept);
        EXPECT_EQ(fire->mBurning, accept);
        // After an accepted explosion more heat must not ask again. After a refusal the fire is
        // still unlit, so the same heat leads to a second call.
        fire->AddHeat(500, 1, nullptr);
        fire->Update();
        EXPECT_EQ(parent.explodeCalls, accept ? 1 : 2) << "a refusal lets it ask again";
        // The parent lives for one pass of the loop, the fire until the scene goes, so the link is
        // cut first.
        fire->mParent = nullptr;
    }
}

TEST_F(FireObjectTest, LinkedUnitsReceiveTheHeat) {
    RecordingParent unit;
    EFireObject* fire = Fire();
    fire->mLinkedUnit = &unit;
    // The second argument scales the first: 100 x 0.5 = 50. A unit that is not a person gets the
    // heat at the next update, and the pending amount is back at 0 afterwards.
    fire->AddHeat(100, 0.5f, nullptr);
    fire->Update();
    ASSERT_EQ(unit.effects.size(), 1u);
    EXPECT_FLOAT_EQ(unit.effects[0], 50.0f);
    EXPECT_EQ(fire->mPendingHeat, 0.0f);
    fire->Extinguish();
    EXPECT_FLOAT_EQ(unit.effects.back(), -5000.0f);
    // A person-linked fire passes everything on at once and keeps nothing.
    EPerson person;
    EFireObject* own = Fire(VisVector_cl(3000, 0, 0));
    own->mLinkedUnit = &person;
    // No update follows: with a person the heat is handed over inside AddHeat, so neither field of
    // the fire changes.
    own->AddHeat(100, 0.5f, nullptr);
    EXPECT_EQ(own->mPendingHeat, 0.0f);
    EXPECT_EQ(own->mHeat, 0.0f);
}

TEST_F(FireObjectTest, PairingRuleDecidesWhoIsHeated) {
    EObject p, q;
    EVehicle wreck, car, landed, flying, fireHeli;
    wreck.mWreck = true;
    // Helicopters at the origin: one standing on the floor there, two in the air above it.
    const float floor = (*mScene)->GetGrid().GetFloorHeight(VisVector_cl(0, 0, 0));
    // The three share one position and differ in type and box. The lower edge of the box, 0 or 500
    // above the floor, is what places a helicopter on the ground or in the air.
    for (auto [heli, code, bottom] :
         {std::tuple{&landed, 16, 0.0f}, {&flying, 102, 500.0f}, {&fireHeli, 203, 500.0f}}) {
        heli->SetVehicleType(code);
        heli->mPosition = VisVector_cl(0, 0, 0);
        heli->ExtendBoundingBox(VisVector_cl(-100, -100, floor + bottom),
                                VisVector_cl(100, 100, floor + bottom + 200));
    }
    struct Case {
        const char* what;
        EGenericObject* sourceParent;
        EGenericObject* targetParent;
        EGenericObject* targetUnit;
        bool sourceInHouse, targetInHouse;
        int32_t sourceHouse, targetHouse;
        bool heated;
    };
    // Free fires heat each other and linked units, except wrecks, flying helicopters other than
    // the fire-fighting one, and units outside when the source is in a house. Between fires of
    // different objects neither may be marked as inside, and the containing houses must be equal:
    // 100 and 100 pass, 100 and 200 do not, nor do -1 and 200. Siblings are not held back by the
    // house marks.
    const Case cases[] = {
        {"free fires", nullptr, nullptr, nullptr, false, false, -1, -1, true},
        {"a car", nullptr, nullptr, &car, false, false, -1, -1, true},
        {"a wreck", nullptr, nullptr, &wreck, false, false, -1, -1, false},
        {"a car from inside a house", nullptr, nullptr, &car, true, false, -1, -1, false},
        {"a landed helicopter", nullptr, nullptr, &landed, false, false, -1, -1, true},
        {"a helicopter in the air", nullptr, nullptr, &flying, false, false, -1, -1, false},
        {"the fire-fighting helicopter in the air", nullptr, nullptr, &fireHeli, false, false, -1, -1, true},
        {"siblings", &p, &p, nullptr, true, true, -1, -1, true},
        {"neighbours outside", &p, &q, nullptr, false, false, -1, -1, true},
        {"neighbours, one inside", &p, &q, nullptr, true, false, -1, -1, false},
        {"from a house to its contents", &p, &q, nullptr, false, false, 100, 100, true},
        {"from a house to another house's contents", &p, &q, nullptr, false, false, 100, 200, false},
        {"into a house from outside", &p, &q, nullptr, false, false, -1, 200, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Cases stand 1000 apart while the reach ends at 50 + 100 = 150, so no case heats the
        // next. Source and target are 10 apart, well within full reach.
        const float x = float(i++) * 1000.0f;
        EFireObject* source = Fire(VisVector_cl(x, 0, 0));
        EFireObject* target = Fire(VisVector_cl(x + 10, 0, 0));
        source->mParent = c.sourceParent;
        target->mParent = c.targetParent;
        target->mLinkedUnit = c.targetUnit;
        source->mInHouse = c.sourceInHouse;
        target->mInHouse = c.targetInHouse;
        p.mContainingHouseId = c.sourceHouse;
        q.mContainingHouseId = c.targetHouse;
        Burn(*source, 200);
        source->Update();
        // Arriving heat enters the target into the update list at once, so this flag tells whether
        // heat was given without updating the target.
        EXPECT_EQ(target->mInActiveFireList, c.heated) << c.what;
        // p, q and the vehicles end with the test body, while the scene deletes the fires later in
        // TearDown. The next case also sets the parents anew.
        source->mParent = target->mParent = nullptr;
        target->mLinkedUnit = nullptr;
        source->mBurning = false;
    }
}

TEST_F(FireObjectTest, EffectsSwitchWithTheHeat) {
    EFireObject* fire = Fire();
    fire->AddSmallFire("fire_s", VisVector_cl(10, 0, 0), VisVector_cl(0, 0, 0));
    fire->AddLargeFire("fire_l", VisVector_cl(0, 0, 20), VisVector_cl(90, 0, 0));
    EXPECT_TRUE(Manager().IsEffectLoaded("fire_s")) << "templates load at once";
    using L = EFireObject;
    // The rows are one continuous sequence, as the list states carry over. The large flames start
    // at 180, nine tenths of the material's 200. At 200 the small ones go to stopping in one
    // update and to stopped in the next, which is why 200 appears twice. Falling to 199 brings the
    // small ones back, and at 150 the large ones begin to stop.
    struct Step {
        float heat;
        int32_t small, large;
    };
    // One rule per update.
    const Step steps[] = {
        {0, L::kRunning, L::kStopped},    {179, L::kRunning, L::kStopped}, {180, L::kRunning, L::kRunning},
        {200, L::kStopping, L::kRunning}, {200, L::kStopped, L::kRunning}, {199, L::kRunning, L::kRunning},
        {150, L::kRunning, L::kStopping},
    };
    for (const Step& s : steps) {
        fire->mHeat = s.heat;
        fire->UpdateEffects();
        EXPECT_EQ(fire->GetListState(L::kSmall), s.small) << s.heat;
        EXPECT_EQ(fire->GetListState(L::kLarge), s.large) << s.heat;
    }
    // Placement: rotated offset plus position.
    fire->SetTransform(VisVector_cl(100, 0, 0), VisMath_cl::EulerToMatrix(90, 0, 0));
    const ParticleEffect* small = fire->GetPoints(L::kSmall)[0]->mEffect;
    ASSERT_NE(small, nullptr);
    const VisVector_cl expected =
        VisMath_cl::EulerToMatrix(90, 0, 0) * VisVector_cl(10, 0, 0) + VisVector_cl(100, 0, 0);
    EXPECT_TRUE(small->GetPosition().IsEqual(expected, 1e-3f));

    // A fire from the default constructor has no material, and the switching rules need its
    // temperatures. UpdateEffects must report this and return. The console is cleared so that the
    // count starts at zero.
    EFireObject bare;
    GetConsole()->Clear();
    bare.UpdateEffects();
    EXPECT_EQ(fxtest::CountConsoleLines("mMaterial missing in EFireObject::UpdateEffects()"), 1);
}

TEST_F(FireObjectTest, MapChunkRoundTripAndVersions) {
    EFireObject* fire = Fire(VisVector_cl(10, 20, 30), "Boom", 25, 75);
    fire->mSootShown = 0.5f;
    fire->AddSmallFire("fire_s", VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6));
    fire->AddLargeFire("fire_l", VisVector_cl(7, 8, 9), VisVector_cl(0, 0, 0));
    const std::string path = Disk("fire.bin");
    BLFile* out = BLFileSystem::Open(BLWString(path.c_str()), 1, true, 0);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(fire->WriteMapChunk(out));
    // Closed before the plain stream below reads the same path, so that the whole chunk is on
    // disk.
    BLFileSystem::Close(&out);
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        AssignStream(bytes, in);
    }
    // Writes the given bytes to a separate file and reads them as a map chunk. The result is false
    // if the file cannot be opened or if ReadMapChunk refuses it.
    auto readBack = [&](const std::vector<uint8_t>& b, EFireObject& into) {
        const std::string p = Disk("fire_in.bin");
        {
            std::ofstream o(p, std::ios::binary | std::ios::trunc);
            o.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        }
        // The file was made by a plain stream, unknown to the file system layer, so cached path
        // results are dropped before it is opened there.
        os::InvalidatePathCache();
        BLFile* in = BLFileSystem::Open(BLWString(p.c_str()), 0, true, 0);
        if (!in) return false;
        const bool ok = into.ReadMapChunk(in);
        BLFileSystem::Close(&in);
        return ok;
    };
    EFireObject back;
    ASSERT_TRUE(readBack(bytes, back));
    EXPECT_EQ(back.mPosition, VisVector_cl(10, 20, 30));
    EXPECT_EQ(back.mInnerRadius, 25.0f);
    EXPECT_EQ(back.mOuterRadius, 75.0f);
    EXPECT_STREQ(back.GetMaterial()->mName.GetText(), "Boom");
    EXPECT_EQ(back.mSootShown, 0.5f);
    ASSERT_EQ(back.GetPoints(EFireObject::kSmall).size(), 1u);
    EXPECT_EQ(back.GetPoints(EFireObject::kSmall)[0]->mAngles, VisVector_cl(4, 5, 6));
    ASSERT_EQ(back.GetPoints(EFireObject::kLarge).size(), 1u);

    // The version follows the actor part; find it by the written value 260.
    size_t at = 0;
    // 260 is 0x0104, stored lowest byte first as 4, 1, 0, 0. The loop does not stop at a match and
    // so keeps the last one.
    const uint8_t v260[4] = {4, 1, 0, 0};
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], v260, 4) == 0) at = i;
    ASSERT_GT(at, 0u);
    // One version above the one written must be refused, with one console line.
    std::vector<uint8_t> newer = bytes;
    newer[at] = 5; // 261
    GetConsole()->Clear();
    EFireObject refused;
    EXPECT_FALSE(readBack(newer, refused));
    EXPECT_EQ(fxtest::CountConsoleLines("Invalid fire-object version"), 1);
    // Version 256: no soot, no effects.
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + long(at));
    // 256 as four little-endian bytes. The older form is put together from the actor part, this
    // version and the first fields of the new form up to the end of the material.
    const std::vector<uint8_t> body = {0, 1, 0, 0};
    old.insert(old.end(), body.begin(), body.end());
    const size_t fieldsAt = at + 4;
    // The sum 4 + 4 + 1 belongs to the four-letter name Boom. A material name of another length in
    // this test would move this offset and countAt, which is counted from it.
    const size_t materialEnd = fieldsAt + 20 + 4 + 4 + 1;
    old.insert(old.end(), bytes.begin() + long(fieldsAt), bytes.begin() + long(materialEnd));
    EFireObject v256;
    ASSERT_TRUE(readBack(old, v256));
    EXPECT_EQ(v256.mSootShown, 0.0f);
    EXPECT_TRUE(v256.GetPoints(EFireObject::kSmall).empty());
    // A point count beyond the bytes fails.
    std::vector<uint8_t> bad = bytes;
    const size_t countAt = materialEnd + 4;
    // Setting the highest byte turns the count of 1 into 0x7F000001, over two thousand million
    // points. The reader must fail on the missing bytes.
    bad[countAt + 3] = 0x7F;
    EFireObject cut;
    EXPECT_FALSE(readBack(bad, cut));
    // Cuts the chunk at each length from the version on. None of the shortened forms may load, so
    // no field after the version is optional in this version.
    for (size_t n = at; n < bytes.size(); ++n) {
        EFireObject shortOne;
        EXPECT_FALSE(readBack(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)), shortOne)) << n;
    }
}

TEST_F(FireObjectTest, SaveFormRoundTripKeepsTheRunningState) {
    EFireObject* fire = Fire(VisVector_cl(10, 20, 30), "Standard", 30, 90);
    fire->AddSmallFire("fire_s", VisVector_cl(1, 2, 3), VisVector_cl(0, 0, 0));
    fire->AddLargeFire("fire_l", VisVector_cl(0, 0, 5), VisVector_cl(0, 0, 0));
    // The fire is brought into a running state before saving: burning, listed, with a small effect
    // that has played for some frames. The save must bring back more than the set-up.
    Burn(*fire, 120);
    fire->EnterUpdateList();
    fire->Update();
    Frames(3);
    fire->mIncidentTag = 9;
    // The archive is destroyed at the end of the inner block, before its file is read. Both saves
    // use the same path.
    auto save = [&](EFireObject& f) {
        const std::string path = Disk("fire.sav");
        {
            EArchive ar;
            EXPECT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
            ar.SetVersion(291);
            EXPECT_TRUE(f.SerializeTo(ar));
        }
        std::ifstream in(path, std::ios::binary);
        return ReadStreamAs<std::vector<uint8_t>>(in);
    };
    // The bytes are kept in memory, as the second save overwrites the file. The load below
    // therefore has to happen before that save.
    const std::vector<uint8_t> first = save(*fire);
    EFireObject readBack;
    EFireObject* back = &readBack;
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenRead(Disk("fire.sav").c_str(), nullptr));
        ar.SetVersion(291);
        const bool ok = back->SerializeFrom(ar);
        EXPECT_FALSE(ar.IsDamaged());
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(back->mHeat, fire->mHeat);
    EXPECT_EQ(back->mFuel, fire->mFuel);
    EXPECT_TRUE(back->mBurning);
    EXPECT_TRUE(back->mInActiveFireList);
    EXPECT_EQ(back->mIncidentTag, 9);
    EXPECT_EQ(back->GetListState(EFireObject::kSmall), EFireObject::kRunning);
    // The effect itself is a live object, so loading must have created a new one for a list that
    // was running.
    ASSERT_NE(back->GetPoints(EFireObject::kSmall)[0]->mEffect, nullptr);
    // From the fire object's own fields on (the actor part holds the grid's query
    // stamp), the form is the same bytes again.
    const std::vector<uint8_t> second = save(*back);
    // The own fields begin with the position, so its 12 bytes are searched for. The bounds saved
    // before it are shifted by the inner radius and do not match this pattern.
    const float xyz[3] = {10, 20, 30};
    uint8_t position[12];
    std::memcpy(position, xyz, 12);
    const auto own = std::search(first.begin(), first.end(), position, position + 12);
    ASSERT_NE(own, first.end());
    const long at = long(own - first.begin());
    ASSERT_EQ(second.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin() + at, first.end(), second.begin() + at));
    // This object lives on the stack, but loading has put it into the update list. It leaves the
    // list and the grid before it is destroyed, so that neither keeps a pointer to it.
    back->LeaveUpdateList();
    (*mScene)->GetGrid().RemoveActor(back, true);
}

// Every field of a fire object's saved form, the actor's part first, reads back into
// itself. The object is inactive: an active one's bounds are made again from its radii.
TEST_F(FireObjectTest, TheSavedFormKeepsEachFieldApart) {
    using Fire = EFireObject;
    // Values are compared as text, so a failure shows the numbers. The text has six decimals, and
    // the values chosen below are short enough not to lose any.
    const auto vector = [](const VisVector_cl& v) {
        return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
    };
    const auto matrix = [](const VisMatrix3x3_cl& m) {
        std::string text;
        for (float f : m.m) text += std::to_string(f) + " ";
        return text;
    };
    roundtrip::Form<Fire> form;
    // Plain members are named directly, some with the value to write. Strings, vectors, matrices
    // and array entries come with a setter and a getter that turns them into text. The soot target
    // of 0.26 lies 0.01 from the shown 0.25, below the step of 0.02, so loading does not change
    // the shown value.
    form.Field("id", &Actor::mID)
        .Field(
            "name", [](Fire& f) { f.mName = u"blaze"; },
            [](const Fire& f) { return std::string(f.mName.ToNarrow().GetText()); })
        .Field("cell min x", &Actor::mCellMinX)
        .Field("cell min y", &Actor::mCellMinY)
        .Field("cell max x", &Actor::mCellMaxX)
        .Field("cell max y", &Actor::mCellMaxY)
        .Field(
            "box min", [](Fire& f) { f.mBoxMin = VisVector_cl(-1.25f, -2.5f, -3.75f); },
            [vector](const Fire& f) { return vector(f.mBoxMin); })
        .Field(
            "box max", [](Fire& f) { f.mBoxMax = VisVector_cl(1.25f, 2.5f, 3.75f); },
            [vector](const Fire& f) { return vector(f.mBoxMax); })
        .Field("box empty", &Actor::mBoxEmpty)
        .Field("hidden", &Actor::mHidden)
        .Field("actor burning", &Actor::mBurning)
        .Field("save value", &Actor::mSaveValue)
        .Field("net wait count", &Actor::mNetWaitCount)
        .Field(
            "position", [](Fire& f) { f.mPosition = VisVector_cl(10.25f, 20.5f, 30.75f, 1.0f); },
            [vector](const Fire& f) { return vector(f.mPosition); })
        .Field(
            "rotation",
            [](Fire& f) { f.mRotation = VisMatrix3x3_cl(0.8f, -0.6f, 0, 0.6f, 0.8f, 0, 0, 0, 1); },
            [matrix](const Fire& f) { return matrix(f.mRotation); })
        .Field("inner radius", &Fire::mInnerRadius)
        .Field("outer radius", &Fire::mOuterRadius)
        .Field("circle shown", &Fire::mCircleShown)
        .Field("circle wanted", &Fire::mCircleWanted)
        .Field("heat", &Fire::mHeat)
        .Field("pending heat", &Fire::mPendingHeat)
        .Field("fuel", &Fire::mFuel)
        .Field("burning", &Fire::mBurning)
        .Field("soot shown", &Fire::mSootShown, 0.25f)   // fractions of full soot
        .Field("soot target", &Fire::mSootTarget, 0.26f) // within the step a load shows
        .Field(
            "soot position", [](Fire& f) { f.mSootPosition = VisVector_cl(4.25f, 5.5f, 6.75f, 1.0f); },
            [vector](const Fire& f) { return vector(f.mSootPosition); })
        .Field(
            "soot rotation", [](Fire& f) { f.mSootRotation = VisMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1); },
            [matrix](const Fire& f) { return matrix(f.mSootRotation); })
        .Field("in house", &Fire::mInHouse)
        .Field("exploded", &Fire::mExploded)
        .Field(
            "small list", [](Fire& f) { f.mListState[0] = Fire::kRunning; },
            [](const Fire& f) { return std::to_string(f.mListState[0]); })
        .Field(
            "large list", [](Fire& f) { f.mListState[1] = Fire::kStopping; },
            [](const Fire& f) { return std::to_string(f.mListState[1]); })
        .Field("fire child", &Fire::mFireChildId)
        .Field(
            "soot texture", [](Fire& f) { f.mSootTexture = "grey.dds"; },
            [](const Fire& f) { return std::string(f.mSootTexture.GetText()); })
        .Field("active", &Fire::mActive, false)
        .Field("unlink", &Fire::mUnlink)
        .Field("effects done", &Fire::mEffectsDone)
        .Field("incident tag", &Fire::mIncidentTag);
    form.ExpectRoundTrip();
    // Shortened forms are checked as well as the complete one, since a save that ends early must
    // not be taken as valid.
    form.ExpectCutRefused();
}

TEST_F(FireObjectTest, TheGameUpdatesOneSliceOfTheListPerStep) {
    std::vector<EFireObject*> fires;
    // The fires stand 1000 apart, so they cannot heat each other and clear or add pending heat
    // that way. AddHeat enters them into the list in the order of the loop.
    for (int i = 0; i < 12; ++i) {
        EFireObject* fire = Fire(VisVector_cl(float(i) * 1000.0f, 0, 0));
        fire->AddHeat(40, 1, nullptr); // listed in this order, heat pending
        fires.push_back(fire);
    }
    Game game;
    // Read before the step, because it names the part that the coming step will update. With five
    // parts, slice 2 means the fires 2 and 7; slice 0 means 0, 5 and 10.
    const int slice = game.GetFireSlice();
    game.UpdateFireObjects(5);
    for (int i = 0; i < 12; ++i) {
        const bool updated = i % 5 == slice;
        // An updated fire has taken in its pending 40 and shows 0, while the others still hold it.
        EXPECT_EQ(fires[size_t(i)]->mPendingHeat == 0.0f, updated) << i;
    }
}

TEST(FireChildRecord, ValuesAndEditing) {
    // The next identifier is static and depends on the records made before, so the test compares
    // with the value found here.
    const int next = EFireChild::GetNextId();
    EFireChild child(u"roof", VisVector_cl(1, 2, 3), 20, 80, "Wood");
    EXPECT_EQ(child.mId, next);
    EXPECT_EQ(EFireChild::GetNextId(), next + 1);
    EXPECT_EQ(child.mSootCenter, VisVector_cl(1, 2, 3));
    // The ray radius starts as the outer radius, and the soot centre as the position.
    EXPECT_EQ(child.mRayRadius, 80.0f);
    EXPECT_STREQ(child.mSootTexture.GetText(), "dummysmut.tga");

    // The same limits as on a fire object: 100 is cut to the outer 80, -1 is raised to 0, and an
    // outer radius of 10 is raised to the inner 30. The default size then gives 2 x 30 = 60.
    child.SetInnerRadius(100);
    EXPECT_EQ(child.mInnerRadius, 80.0f);
    child.SetInnerRadius(-1);
    EXPECT_EQ(child.mInnerRadius, 0.0f);
    child.SetInnerRadius(30);
    child.SetOuterRadius(10);
    EXPECT_EQ(child.mOuterRadius, 30.0f);
    child.DefaultSize();
    EXPECT_EQ(child.mOuterRadius, 60.0f);
    child.SetPosition(VisVector_cl(5, 5, 5));
    EXPECT_EQ(child.mPosition, VisVector_cl(5, 5, 5));

    EFireEffect& added = child.AddSmallFire("flame", VisVector_cl(0, 0, 1), VisVector_cl(0, 0, 0));
    EXPECT_STREQ(added.mEffect.GetText(), "flame");
    child.AddLargeFire("blaze", VisVector_cl(0, 0, 2), VisVector_cl(0, 0, 0));
    // Index 1 is one past the single entry and -1 lies before the first. Both are refused and
    // leave the lists unchanged.
    EXPECT_FALSE(child.RemoveSmallFire(1));
    EXPECT_FALSE(child.RemoveLargeFire(-1));
    EXPECT_TRUE(child.RemoveSmallFire(0));
    EXPECT_TRUE(child.mSmallFires.empty());
    EXPECT_EQ(child.mLargeFires.size(), 1u);
}

namespace {

// A soot grid of width x height cells, 10 units apart in x (columns) and y (rows), facing up,
// with u = column and v = row.
std::vector<ESootCell> SootGrid(int width, int height) {
    // Cells are stored row by row, so the cell in row i and column j has the index i * width + j.
    std::vector<ESootCell> cells(size_t(width * height));
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) {
            // Ten floats per cell: the point with a fourth value of 1, the normal (0, 0, 1) with a
            // fourth value of 0, then u and v. Row 2, column 1 gives the point (10, 20, 0) with u
            // = 1 and v = 2.
            const float values[10] = {float(j) * 10, float(i) * 10, 0, 1, 0, 0, 1, 0, float(j), float(i)};
            std::memcpy(cells[size_t(i * width + j)].mValues, values, sizeof(values));
        }
    return cells;
}

struct SootVertex {
    float position[3], normal[3], uv[2], tangent[3];
    uint8_t colour[4];
};
// SootVertices copies the raw buffer into this struct, so the layouts must agree: 11 floats and 4
// colour bytes make 48 bytes.
static_assert(sizeof(SootVertex) == EFireObject::kSmutVertexBytes);

std::vector<SootVertex> SootVertices(const EFireObject& fire) {
    const VisMeshBuffer_cl* mesh = fire.GetSmutMesh();
    std::vector<SootVertex> out(size_t(mesh->GetVertexCount()));
    std::memcpy(out.data(), mesh->GetVertexData(), out.size() * sizeof(SootVertex));
    return out;
}

} // namespace

TEST_F(FireObjectTest, SootShowsOnItsGridAsOneStripWithTheBlacknessInItsAlpha) {
    EFireObject* bare = Fire();
    // The amount of soot is kept even when there is nothing to draw it on.
    bare->SetSmut(1.0f);
    EXPECT_EQ(bare->mSootShown, 1.0f);
    EXPECT_EQ(bare->GetSmutMesh(), nullptr) << "no grid, no mesh";

    const std::vector<ESootCell> grid = SootGrid(3, 3);
    EFireObject* fire = Fire();
    fire->SetSmutPatch(grid.data(), 3, 3);
    // Values above 1 are limited to 1, for the target as well as for what is shown.
    fire->SetSmut(1.5f);
    EXPECT_EQ(fire->mSootTarget, 1.0f);
    EXPECT_EQ(fire->mSootShown, 1.0f);
    const VisMeshBuffer_cl* mesh = fire->GetSmutMesh();
    ASSERT_NE(mesh, nullptr);
    // Two row pairs of 2 x 3 = 6 vertices each, one extra vertex closing the first and one at
    // either end of the second: 7 + 8 = 15.
    EXPECT_EQ(mesh->GetVertexCount(), 15);
    EXPECT_EQ(mesh->GetVertexDescriptor().m_iStride, 48);
    EXPECT_EQ(mesh->GetPrimitiveType(), int(MB_PRIMTYPE_TRISTRIP));
    // Pointers print as 16 upper-case hexadecimal digits.
    char name[64];
    // The object's address is part of the name, so fires existing at the same time have meshes of
    // different names.
    std::snprintf(name, sizeof(name), "<fireobject_smut_mesh_%016llX>",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(fire)));
    EXPECT_STREQ(mesh->GetFilename(), name);
    ASSERT_NE(mesh->GetChannelTexture(0), nullptr);
    EXPECT_EQ(mesh->GetChannelTexture(1), Vision::TextureManager.GetNeutralNormalMapTexture());

    // Row pairs (0, 1) and (1, 2): the second starts with a copy of its first vertex and
    // each ends with a repeat of its last one.
    const int cells[15][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {1, 2}, {1, 0},
                              {1, 0}, {2, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2}, {2, 2}};
    const std::vector<SootVertex> v = SootVertices(*fire);
    for (int k = 0; k < 15; ++k) {
        const int row = cells[k][0], column = cells[k][1];
        EXPECT_EQ(v[size_t(k)].position[0], float(column) * 10) << k;
        EXPECT_EQ(v[size_t(k)].position[1], float(row) * 10) << k;
        EXPECT_EQ(v[size_t(k)].normal[2], 1.0f) << k;
        EXPECT_EQ(v[size_t(k)].uv[0], float(column)) << k;
        EXPECT_EQ(v[size_t(k)].uv[1], float(row)) << k;
        EXPECT_NEAR(v[size_t(k)].tangent[0] * v[size_t(k)].normal[0] +
                        v[size_t(k)].tangent[1] * v[size_t(k)].normal[1] +
                        v[size_t(k)].tangent[2] * v[size_t(k)].normal[2],
                    0.0f, 1e-6f)
            << "the tangent lies across the normal";
        EXPECT_EQ(v[size_t(k)].colour[0], 255);
        EXPECT_EQ(v[size_t(k)].colour[3], 255) << k;
    }
    // Bounds: the extent's centre (10, 10, 0) plus and minus its largest side (20).
    EXPECT_EQ(fire->GetSmutBounds().m_vMin, VisVector_cl(-10, -10, -20));
    EXPECT_EQ(fire->GetSmutBounds().m_vMax, VisVector_cl(30, 30, 20));
    const VisMeshBufferObject_cl* object = fire->GetSmutMeshObject();
    EXPECT_EQ(object->GetOrder(), 128u);
    EXPECT_EQ(object->GetSubOrder(), -4);
    EXPECT_FALSE(object->GetUseVisibilityTest());
    EXPECT_NE(object->GetVisibleBitmask(), 0u);

    // Steps below 0.02 are not shown; a clean patch hides the mesh.
    fire->SetSmut(0.5f);
    // 0.5 x 255 = 127.5, rounded up to 128.
    EXPECT_EQ(SootVertices(*fire)[0].colour[3], 128);
    // A change of 0.01 leaves both the shown value and the vertices as they were, which saves
    // rewriting the buffer for steps nobody sees.
    fire->SetSmut(0.51f);
    EXPECT_EQ(fire->mSootShown, 0.5f);
    EXPECT_EQ(SootVertices(*fire)[0].colour[3], 128);
    fire->SetSmut(0.0f);
    EXPECT_EQ(SootVertices(*fire)[0].colour[3], 0);
    // At 0 the vertices are rewritten to full transparency and the mesh is hidden as well, so it
    // costs no drawing.
    EXPECT_EQ(object->GetVisibleBitmask(), 0u);
}

TEST_F(FireObjectTest, SootMeshesOfDegenerateGridsAndCopiesOwnTheirCells) {
    // A strip needs at least one column and two rows; a width of 0 and a height of 1 each miss
    // that. The helper still makes a grid at least one cell wide, so the fire gets a real pointer
    // together with the width of 0.
    for (const auto& [w, h] : {std::pair{0, 3}, std::pair{3, 1}}) {
        const std::vector<ESootCell> grid = SootGrid(std::max(w, 1), h);
        EFireObject* fire = Fire();
        fire->SetSmutPatch(grid.data(), w, h);
        fire->SetSmut(1.0f);
        EXPECT_EQ(fire->GetSmutMesh(), nullptr) << w << " x " << h;
    }
    // The count follows (height - 1) * (2 * width + 2) - 1: for 1 x 2 this is 4 - 1 = 3, for 4 x 3
    // it is 2 x 10 - 1 = 19.
    EXPECT_EQ(EFireObject::SmutVertexCount(1, 2), 3);
    EXPECT_EQ(EFireObject::SmutVertexCount(4, 3), 19);

    // The grid is held through a pointer so that it can be freed before the copy builds its mesh.
    // If the copy shared those cells, it would then read freed memory.
    auto grid = std::make_unique<std::vector<ESootCell>>(SootGrid(2, 2));
    EFireObject* fire = Fire();
    fire->SetSmutPatch(grid->data(), 2, 2);
    EFireObject copy(*fire);
    grid.reset(); // the copy keeps its own cells
    copy.SetSmut(1.0f);
    ASSERT_NE(copy.GetSmutMesh(), nullptr);
    // Vertex 3 is row 1, column 1 in strip order, which stands at x = 10.
    EXPECT_EQ(SootVertices(copy)[3].position[0], 10.0f);
    EXPECT_EQ(copy.GetSmutWidth(), 2);
}

TEST_F(FireObjectTest, ASootMeshIsPushedOnlyWhenItsBoxIsInView) {
    VisMeshBufferObjectCollection_cl pushed;
    // The collection is static for the class, so it is set back to null before the local one is
    // destroyed.
    EFireObject::SetSmutRenderCollection(&pushed);
    const std::vector<ESootCell> grid = SootGrid(2, 2);
    EFireObject* fire = Fire();
    fire->SetSmutPatch(grid.data(), 2, 2);
    fire->SetSmut(1.0f);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetVisibilityCollector(), nullptr);
    // The view test needs the camera's current volume, so visibility is worked out once before the
    // first submit. The collection is cleared afterwards, so it holds just what the calls below
    // push.
    main->GetVisibilityCollector()->PerformVisibilityDetermination();
    pushed.Clear();
    // The camera stands at -1000 on x and looks along +x.
    EXPECT_TRUE(fire->SubmitSmutMesh());
    // 2000 units behind the camera. The mesh object must have moved along, otherwise the old box
    // would still be in view.
    fire->SetSmutPosition(VisVector_cl(-3000, 0, 0));
    EXPECT_EQ(fire->GetSmutMeshObject()->GetPosition().x, -3000.0f);
    EXPECT_FALSE(fire->SubmitSmutMesh());
    fire->SetSmutPosition(VisVector_cl(0, 0, 0));
    // The box is back in view here, so the refusal comes from the hidden mesh alone.
    fire->SetSmut(0.0f); // hidden
    EXPECT_FALSE(fire->SubmitSmutMesh());
    EFireObject::SetSmutRenderCollection(nullptr);
    ASSERT_EQ(pushed.GetNumEntries(), 1);
    EXPECT_EQ(pushed.GetEntry(0), fire->GetSmutMeshObject());
}

TEST_F(FireObjectTest, AFireChildRecordGivesItsSootGridAndTexture) {
    EFireChild record(u"roof", VisVector_cl(0, 0, 0), 10, 50, "Standard");
    record.mSootTexture = "roof.tga";
    EFireObject* withoutGrid = Fire();
    // Without cells the record's texture name is not taken over either; the fire keeps its default
    // name.
    withoutGrid->SetFromRecord(&record);
    EXPECT_EQ(withoutGrid->GetSmutHeight(), 0);
    EXPECT_STREQ(withoutGrid->mSootTexture.GetText(), "dummysmut.tga");

    record.SetSmutGrid(SootGrid(3, 2), 3, 2);
    EFireObject* fire = Fire();
    fire->SetFromRecord(&record);
    EXPECT_EQ(fire->GetSmutWidth(), 3);
    EXPECT_EQ(fire->GetSmutHeight(), 2);
    EXPECT_STREQ(fire->mSootTexture.GetText(), "roof.tga");
    fire->SetSmut(1.0f);
    ASSERT_NE(fire->GetSmutMesh(), nullptr);
    // One row pair of three columns: 2 x 3 vertices and the closing repeat.
    EXPECT_EQ(fire->GetSmutMesh()->GetVertexCount(), 7);
    const VTextureObject* texture = fire->GetSmutMesh()->GetChannelTexture(0);
    ASSERT_NE(texture, nullptr);
    // Looks for a part of the name, since the engine may put a directory in front of it.
    EXPECT_NE(std::string(texture->GetFilename()).find("Textures/Smut/roof.tga"), std::string::npos)
        << texture->GetFilename();
}

TEST(FireChildRecord, PlainRecordDefaults) {
    const EFireChild plain;
    EXPECT_EQ(plain.mInnerRadius, 10.0f);
    EXPECT_EQ(plain.mOuterRadius, 100.0f);
    // A default record has the identifier -1; one built with values gets the next free number.
    EXPECT_EQ(plain.mId, -1);
    EXPECT_EQ(plain.mRayRadius, 100.0f);
    EXPECT_STREQ(plain.mSootTexture.GetText(), "dummysmut.tga");
    EXPECT_FALSE(plain.HasSootCells());
}

// ---- replicated state ----

namespace {

// The server's fire object and the copy of what it sent last.
struct NetPair {
    EFireObject* server;
    EFireObject sent;
    // Links the server's fire to sent, the state its changes are measured against. Material and
    // active flag are copied over, as a plain fire has no material and the first Check would
    // otherwise report a difference.
    explicit NetPair(EFireObject* fire) : server(fire) {
        server->mNetCopy = &sent;
        sent.mMaterial = server->GetMaterial();
        sent.mActive = server->mActive;
    }
    // sent is a member and goes with the pair, while the scene's fire lives on, so the link must
    // be cut here.
    ~NetPair() { server->mNetCopy = nullptr; }
    // Mode 0 only rates the difference to the last sent state: 0 for nothing to send, 1 for a
    // small change and 2 for an important one.
    int Check() {
        EMemoryArchive probe;
        const int result = server->WriteNetState(probe, 0);
        EXPECT_EQ(probe.GetSize(), 0) << "checking writes nothing";
        return result;
    }
    // Writes the state and reads it into the client.
    void Send(EFireObject& client) {
        EMemoryArchive out;
        // Set to a value other than 0, so that the check below can see the write reset it.
        server->mNetWaitCount = 3;
        server->WriteNetState(out, 1);
        EXPECT_EQ(server->mNetWaitCount, 0);
        EMemoryArchive in(*out.GetStream());
        client.ReadNetState(in);
    }
};

} // namespace

TEST_F(FireObjectTest, NetStateSendsHeatOnlyAcrossItsMarks) {
    // The string table is shared by the whole process. Names learned in an earlier test would be
    // sent as an index here and not as text.
    ESerialStringTable::Get()->Reset();
    EFireObject* fire = Fire();
    NetPair pair(fire);
    EXPECT_EQ(pair.Check(), 0);
    // Heat is reported when it crosses a mark, not by the size of the change: 3400 to 6500 sends
    // nothing, 6500 to 6700 does. An unlit fire has marks between 3299 and 3301 and between 6500
    // and 6700. A burning one has them between 170 and 181, on reaching 200 and on falling below
    // 0.
    struct Case {
        bool burning;
        float from, to;
        int want;
    };
    // Standard: maxtemp 200, combustion 10000.
    for (const Case& c : {Case{false, 0, 3299, 0}, Case{false, 0, 3301, 1}, Case{false, 3400, 6500, 0},
                          Case{false, 6500, 6700, 1}, Case{true, 10, 170, 0}, Case{true, 170, 181, 1},
                          Case{true, 181, 199, 0}, Case{true, 199, 200, 1}, Case{true, 5, -1, 1}}) {
        fire->mBurning = pair.sent.mBurning = c.burning;
        pair.sent.mHeat = c.from;
        fire->mHeat = c.to;
        EXPECT_EQ(pair.Check(), c.want) << c.burning << " " << c.from << " -> " << c.to;
    }
    // A person's own fire sends no heat while it does not burn.
    EPerson person;
    fire->mLinkedUnit = &person;
    fire->mBurning = pair.sent.mBurning = false;
    pair.sent.mHeat = 0;
    // This heat lies past both marks of an unlit fire and would be reported without the person.
    fire->mHeat = 9000;
    EXPECT_EQ(pair.Check(), 0);
    fire->mLinkedUnit = nullptr;
}

TEST_F(FireObjectTest, NetStateFieldsTravelAndTheirReaderActs) {
    ESerialStringTable::Get()->Reset();
    EFireObject* fire = Fire();
    fire->AddSmallFire("fire_s", VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    // Out of reach of the server's fire. It has the same small effect, since the state sent does
    // not carry the effect points.
    EFireObject* client = Fire(VisVector_cl(5000, 0, 0));
    client->AddSmallFire("fire_s", VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    NetPair pair(fire);

    fire->mFuel = 0.0f; // fuel crossing 0
    EXPECT_EQ(pair.Check(), 2);
    fire->mFuel = 1.0f;
    fire->mBurning = true;
    fire->mHeat = 190.0f;
    EXPECT_EQ(pair.Check(), 2);
    pair.Send(*client);
    EXPECT_TRUE(client->mBurning);
    EXPECT_TRUE(client->mInActiveFireList) << "a burning state puts it into the update list";
    EXPECT_EQ(client->mHeat, 190.0f);
    // Writing also brings the sent copy up to date, which is why the Check that follows finds no
    // difference.
    EXPECT_EQ(pair.sent.mHeat, 190.0f);
    EXPECT_EQ(pair.Check(), 0) << "the copy is up to date";

    // Material by name through the string table.
    fire->SetMaterial("Boom");
    EXPECT_EQ(pair.Check(), 2);
    pair.Send(*client);
    EXPECT_STREQ(client->GetMaterial()->mName.GetText(), "Boom");

    // Soot travels only with a mesh, from 0.02 (1) and from 0.2 (2).
    const std::vector<ESootCell> grid = SootGrid(2, 2);
    fire->SetSmut(0.5f);
    // The soot has changed from 0 to 0.5, but a client could not show it without a mesh.
    EXPECT_EQ(pair.Check(), 0) << "no mesh, no soot";
    fire->SetSmutPatch(grid.data(), 2, 2);
    fire->SetSmut(0.1f);
    ASSERT_NE(fire->GetSmutMesh(), nullptr);
    // The copy's value is set by hand to choose the difference: 0.1 against 0.05 is above 0.02 and
    // below 0.2, against 0.35 it is above both limits.
    pair.sent.mSootShown = 0.05f;
    EXPECT_EQ(pair.Check(), 1);
    pair.sent.mSootShown = 0.35f;
    EXPECT_EQ(pair.Check(), 2);
    pair.Send(*client);
    EXPECT_FLOAT_EQ(client->mSootTarget, 0.1f);

    // Going inactive stops the client's effects.
    client->StartSmallFireEffects();
    fire->mActive = false;
    pair.Send(*client);
    EXPECT_FALSE(client->mActive);
    EXPECT_NE(client->GetListState(EFireObject::kSmall), EFireObject::kRunning);
    client->LeaveUpdateList();
    fire->mActive = true;
}

TEST_F(FireObjectTest, NetStateWithAStringIndexOutsideTheTableLeavesTheMaterial) {
    ESerialStringTable::Get()->Reset();
    EFireObject* fire = Fire();
    NetPair pair(fire);
    // The fire starts with Standard, so going to Boom first makes each step a change from the
    // material sent last.
    for (const char* name : {"Boom", "Standard"}) {
        fire->SetMaterial(name); // the table learns both names
        EMemoryArchive first;
        fire->WriteNetState(first, 1);
    }
    fire->SetMaterial("Boom");
    EMemoryArchive out;
    fire->WriteNetState(out, 1);        // by index now
    // Server and client share one table in this process. Clearing it makes the index in the stream
    // point to nothing, and the client must then keep the material it has.
    ESerialStringTable::Get()->Reset(); // the client never saw the text
    EFireObject* client = Fire(VisVector_cl(5000, 0, 0));
    EMemoryArchive in(*out.GetStream());
    client->ReadNetState(in);
    EXPECT_STREQ(client->GetMaterial()->mName.GetText(), "Standard");
}

TEST_F(FireObjectTest, PairingRuleForPersonsSkipsTheInjuredAndTheHouseCases) {
    EObject houseInside;
    houseInside.mContainingHouseId = 300;
    struct Case {
        const char* what;
        int32_t lifeState;
        bool sourceInHouse;
        EGenericObject* sourceParent;
        bool heated;
    };
    // Just the healthy person with a free fire outside is heated. The last two rows use a healthy
    // person too, so there the house is the reason for the refusal.
    const Case cases[] = {
        {"a healthy person", EPerson::kHealthy, false, nullptr, true},
        {"an injured person", EPerson::kInjured, false, nullptr, false},
        {"a dying person", EPerson::kDying, false, nullptr, false},
        {"a dead person", EPerson::kDead, false, nullptr, false},
        {"a person outside, the fire inside", EPerson::kHealthy, true, nullptr, false},
        {"a person outside, the fire's object inside a house", EPerson::kHealthy, false, &houseInside, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        const float x = float(i++) * 1000.0f;
        EPerson person;
        person.mLifeState = c.lifeState;
        EFireObject* source = Fire(VisVector_cl(x, 0, 0));
        EFireObject* target = Fire(VisVector_cl(x + 10, 0, 0));
        source->mParent = c.sourceParent;
        source->mInHouse = c.sourceInHouse;
        target->mLinkedUnit = &person;
        Burn(*source, 200);
        source->Update();
        // A person's fire keeps no pending heat, so the list flag is the sign that heat reached
        // it.
        EXPECT_EQ(target->mInActiveFireList, c.heated) << c.what;
        target->mLinkedUnit = nullptr;
        source->mParent = nullptr;
        source->mBurning = false;
    }
}

namespace {

// Turns the editor on for one test and turns it off even when an ASSERT leaves the test early. It
// must exist before the fires under test, because a fire gets its circle when it is constructed.
// Undo history, view flag source and debug queue are global, so the destructor clears them for the
// next test.
struct EditorOn {
    // The editor's history starts empty: a test before may have left steps in it.
    EditorOn() {
        EUndoDialog::Clear();
        EScene::SetEditorRunning(true);
    }
    ~EditorOn() {
        EScene::SetEditorRunning(false);
        SetEditorViewFlagsSource(nullptr);
        EUndoDialog::Clear();
        Vision::Game.ClearDebugQueue();
    }
};

// SetEditorViewFlagsSource takes a plain function that cannot carry state, so the flags sit in a
// global that the test changes between updates.
uint32_t gViewFlags = 0;
uint32_t ViewFlags() {
    return gViewFlags;
}

} // namespace

TEST_F(FireObjectTest, TheEditorCircleFollowsPositionAndRadii) {
    {
        EFireObject outside;
        EXPECT_EQ(outside.GetCircle(), nullptr) << "no circle outside the editor";
    }
    EditorOn editor;
    EFireObject* fire = Fire(VisVector_cl(100, 200, 0), "Standard", 40, 120);
    ASSERT_NE(fire->GetCircle(), nullptr);
    // This pointer is used through the whole test: the setters must change the existing circle and
    // not replace it.
    const ECircleMeshObject* circle = fire->GetCircle()->GetMeshObject();
    EXPECT_EQ(circle->mSegments, 10);
    EXPECT_EQ(circle->mCentre, VisVector_cl(100, 200, 0, 1));
    EXPECT_EQ(circle->mInnerRadius, 40.0f);
    EXPECT_EQ(circle->mOuterRadius, 120.0f);
    fire->SetOuterRadius(300);
    fire->SetInnerRadius(500); // clamped to the outer radius, and so is the circle
    EXPECT_EQ(circle->mInnerRadius, 300.0f);
    EXPECT_EQ(circle->mOuterRadius, 300.0f);
    fire->Move(VisVector_cl(10, 0, 5));
    EXPECT_EQ(circle->mCentre, VisVector_cl(110, 200, 5, 1));
    // Two switches act on the circle, one for the object and one for the circle itself. It is
    // visible when both are on, so the last check stays false.
    fire->SetShown(false);
    EXPECT_FALSE(fire->GetCircle()->IsVisible());
    fire->SetShown(true);
    EXPECT_TRUE(fire->GetCircle()->IsVisible());
    fire->SetCircleVisible(false);
    fire->SetShown(true);
    EXPECT_FALSE(fire->GetCircle()->IsVisible()) << "showing the object keeps an unwanted circle hidden";
}

TEST_F(FireObjectTest, EditorStepsRecordUndoThatSwapsBackAndForth) {
    EditorOn editor;
    EFireObject* fire = Fire(VisVector_cl(100, 200, 300), "Standard", 40, 120);
    auto* hot = new EMaterial("Hot");
    (*mScene)->InsertMaterial(hot);
    const float floor = (*mScene)->GetGrid().GetFloorHeight(VisVector_cl(100, 200, 300));
    // Each row holds the complete state after its step, since undo and redo are compared with
    // whole rows and not with the one changed value.
    struct Step {
        const char* description;
        void (*apply)(EFireObject&);
        VisVector_cl position;
        float inner, outer;
        const char* material;
    };
    // The rows build on each other. An outer radius of 30 is raised to the inner 40; after the
    // inner one becomes 10, the default size gives 20. Move adds (1, 1, 1) to (5, 6, 7). Move To
    // Floor puts the centre one inner radius above the floor, so the sphere stands on it, and Move
    // Center To Floor puts the centre on the floor itself.
    const Step steps[] = {
        {"Edit Fire-Object : Material",
         [](EFireObject& f) { f.SetMaterial("Hot"); },
         {100, 200, 300},
         40,
         120,
         "Hot"},
        {"Edit Fire-Object : Position",
         [](EFireObject& f) {
             f.SetTransform({5, 6, 7}, VisMatrix3x3_cl());
         },
         {5, 6, 7},
         40,
         120,
         "Hot"},
        {"Edit Fire-Object : Outer-Radius",
         [](EFireObject& f) { f.SetOuterRadius(30); },
         {5, 6, 7},
         40,
         40,
         "Hot"},
        {"Edit Fire-Object : Inner-Radius",
         [](EFireObject& f) { f.SetInnerRadius(10); },
         {5, 6, 7},
         10,
         40,
         "Hot"},
        {"Edit Fire-Object : Default Size",
         [](EFireObject& f) { f.DefaultSize(); },
         {5, 6, 7},
         10,
         20,
         "Hot"},
        {"Edit Fire-Object : Move",
         [](EFireObject& f) {
             f.Move({1, 1, 1});
         },
         {6, 7, 8},
         10,
         20,
         "Hot"},
        {"Edit Fire-Object : Move To Floor",
         [](EFireObject& f) { f.MoveToFloor(); },
         {6, 7, floor + 10},
         10,
         20,
         "Hot"},
        {"Edit Fire-Object : Move Center To Floor",
         [](EFireObject& f) { f.MoveCenterToFloor(); },
         {6, 7, floor},
         10,
         20,
         "Hot"},
    };
    for (const Step& s : steps) s.apply(*fire);
    // One entry per call, and none for constructing the fire from a position and radii.
    ASSERT_EQ(EUndoDialog::GetCount(), int(std::size(steps)));
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_STREQ(EUndoDialog::GetEntry(int(i))->GetDescription().GetText(), steps[i].description);
    // Checks also what follows from the values: the resolved material, the box and the circle. An
    // undo that wrote the bare fields back would leave these behind.
    auto expectState = [&](const VisVector_cl& p, float inner, float outer, const char* material,
                           const char* when) {
        EXPECT_EQ(fire->mPosition, VisVector_cl(p.x, p.y, p.z, 1)) << when;
        EXPECT_EQ(fire->mInnerRadius, inner) << when;
        EXPECT_EQ(fire->mOuterRadius, outer) << when;
        EXPECT_STREQ(fire->GetMaterialName().GetText(), material) << when;
        EXPECT_STREQ(fire->GetMaterial()->mName.GetText(), material) << when;
        EXPECT_EQ(fire->mBoxMin, VisVector_cl(p.x - inner, p.y - inner, p.z - inner)) << when;
        EXPECT_EQ(fire->GetCircle()->GetMeshObject()->mOuterRadius, outer) << when;
    };
    // Undo walks back through every step, redo forward again.
    for (int i = int(std::size(steps)) - 1; i >= 0; --i) {
        ASSERT_TRUE(EUndoDialog::Undo());
        // Undoing step i leads to the state after step i - 1. Step 0 has no row before it, so the
        // starting values are checked after the loop.
        if (i > 0) {
            const Step& before = steps[i - 1];
            expectState(before.position, before.inner, before.outer, before.material, steps[i].description);
        }
    }
    expectState({100, 200, 300}, 40, 120, "Standard", "all undone");
    for (const Step& s : steps) {
        ASSERT_TRUE(EUndoDialog::Redo());
        expectState(s.position, s.inner, s.outer, s.material, s.description);
    }
    // A copy records its creation; fires of objects and units record nothing.
    EFireObject copy(*fire);
    EXPECT_STREQ(EUndoDialog::GetEntry(EUndoDialog::GetCount() - 1)->GetDescription().GetText(),
                 "Edit Fire-Object : Create");
    RecordingParent parent;
    EFireObject* child = Fire(VisVector_cl(3000, 0, 0));
    child->mParent = &parent;
    // Counted after the child is made, so just the two edits below are measured. They would both
    // record a step on a free fire.
    const int before = EUndoDialog::GetCount();
    child->SetTransform({3100, 0, 0}, VisMatrix3x3_cl());
    child->SetMaterial("Hot");
    EXPECT_EQ(EUndoDialog::GetCount(), before);
    // The parent is local to the test, and the scene deletes the child later.
    child->mParent = nullptr;
}

TEST_F(FireObjectTest, MarkerAndHelpersDrawTheirLines) {
    EditorOn editor;
    EFireObject* fire = Fire(VisVector_cl(100, 200, 400), "Standard", 40, 120);
    const float floor = (*mScene)->GetGrid().GetFloorHeight(VisVector_cl(100, 200, 400));
    // Emptied first, so that the indices below count from the first line the marker draws.
    Vision::Game.ClearDebugQueue();
    fire->DrawMarker();
    const auto& lines = Vision::Game.GetQueuedLines();
    // Three lines form a cross with arms of 30, followed by two circles of 20 lines each. The
    // marker lies on the floor below the fire, not at its height of 400.
    ASSERT_EQ(lines.size(), 3u + 2u * 20u);
    EXPECT_EQ(lines[0].a, VisVector_cl(70, 200, floor));
    EXPECT_EQ(lines[0].b, VisVector_cl(130, 200, floor));
    EXPECT_EQ(lines[2].a, VisVector_cl(100, 200, floor - 30));
    for (const auto& l : lines) EXPECT_EQ(l.color, VColorRef(255, 255, 0, 255));
    // The first circle has the inner radius, the second the outer one.
    EXPECT_NEAR(lines[3].a.x, 140.0f, 0.01f);
    EXPECT_NEAR(lines[23].a.x, 220.0f, 0.01f);
    Vision::Game.ClearDebugQueue();
    fire->DrawEditorHelpers();
    // The helpers draw the same 43 lines and 10 more, in white instead of yellow.
    ASSERT_EQ(Vision::Game.GetQueuedLines().size(), 3u + 2u * 20u + 10u);
    for (const auto& l : Vision::Game.GetQueuedLines()) EXPECT_EQ(l.color, VColorRef(255, 255, 255, 255));
}

TEST_F(FireObjectTest, FireChainsAreDrawnInsteadOfSimulatingWhileTheOptionIsOn) {
    EditorOn editor;
    EFireObject* fire = Fire(VisVector_cl(0, 0, 0), "Standard", 50, 100);
    // The inner radius in t is that of the fire being heated: 80 - 10 = 70 towards this one, but
    // 80 - 50 = 30 on the way back. A link can therefore exist in one direction alone.
    EFireObject* near = Fire(VisVector_cl(80, 0, 0), "Standard", 10, 100);  // t = 1 - 70 / 100 = 0.3
    EFireObject* edge = Fire(VisVector_cl(0, 150, 0), "Standard", 60, 100); // t = 0.1
    EFireObject* far = Fire(VisVector_cl(0, -200, 0), "Standard", 50, 100); // t = -0.5: out of reach
    Burn(*fire, 200);
    // The editor starts with the chains hidden: nothing is drawn, nothing simulated.
    Vision::Game.ClearDebugQueue();
    fire->Update();
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
    // Out of the editor a burning fire would use fuel and heat its neighbours in this call.
    EXPECT_EQ(fire->mHeat, 200.0f);

    SetEditorViewFlagsSource(ViewFlags);
    // The option is a hide flag, so clearing the bit shows the chains. The flags are read at each
    // update, so no new source has to be set when they change.
    gViewFlags = kEditorStartViewFlags & ~EFireObject::kHideFireChains;
    fire->Update();
    const auto& lines = Vision::Game.GetQueuedLines();
    // Two lines for each of the two fires in reach.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& to : {VisVector_cl(80, 0, 0), VisVector_cl(0, 150, 0)}) {
        // A link is a thin line over the whole way and a thick one over the first half, so the
        // thick part lies at the giving fire. The order in the queue is left open, so the lines
        // are searched.
        bool whole = false, half = false;
        for (const auto& l : lines) {
            whole |= l.a == VisVector_cl(0, 0, 0) && l.b == to && l.width == 1.0f;
            half |= l.a == VisVector_cl(0, 0, 0) && l.b == to * 0.5f && l.width == 3.0f;
        }
        EXPECT_TRUE(whole && half) << to.x << "," << to.y;
    }
    EXPECT_EQ(fire->mHeat, 200.0f);
    for (EFireObject* f : {near, edge, far}) EXPECT_FALSE(f->mInActiveFireList) << "no heat was given";

    // The scene's frame step draws the chains of every fire object.
    Vision::Game.ClearDebugQueue();
    (*mScene)->Update();
    // From the first fire to two others, from the near one back to the first (t = 0.7);
    // the others reach nobody.
    EXPECT_EQ(Vision::Game.GetQueuedLines().size(), 6u);
    gViewFlags = kEditorStartViewFlags;
    Vision::Game.ClearDebugQueue();
    (*mScene)->Update();
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
}

TEST(FireChildRecord, ItsRadiusCircleFollowsTheSetters) {
    EFireChild plain;
    EXPECT_EQ(plain.GetCircle(), nullptr) << "a plain record has no circle";
    EFireChild child(u"roof", VisVector_cl(1, 2, 3), 20, 80, "Wood");
    // The circle is made on this call, not by the constructor.
    child.ShowCircle(true);
    ASSERT_NE(child.GetCircle(), nullptr);
    const ECircleMeshObject* circle = child.GetCircle()->GetMeshObject();
    EXPECT_EQ(circle->mCentre, VisVector_cl(1, 2, 3, 1));
    struct Step {
        void (*apply)(EFireChild&);
        VisVector_cl centre;
        float inner, outer;
    };
    // The steps build on each other. The inner radius of 500 is cut to the outer 300, and the
    // default size after it gives 2 x 50 = 100. The same circle object is read after each step, so
    // the setters must update it in place.
    const Step steps[] = {
        {[](EFireChild& c) { c.SetOuterRadius(300); }, {1, 2, 3}, 20, 300},
        {[](EFireChild& c) { c.SetInnerRadius(500); }, {1, 2, 3}, 300, 300},
        {[](EFireChild& c) { c.SetInnerRadius(50); }, {1, 2, 3}, 50, 300},
        {[](EFireChild& c) { c.DefaultSize(); }, {1, 2, 3}, 50, 100},
        {[](EFireChild& c) {
             c.SetPosition({7, 8, 9});
         },
         {7, 8, 9},
         50,
         100},
    };
    for (const Step& s : steps) {
        s.apply(child);
        EXPECT_EQ(circle->mCentre, VisVector_cl(s.centre.x, s.centre.y, s.centre.z, 1));
        EXPECT_EQ(circle->mInnerRadius, s.inner);
        EXPECT_EQ(circle->mOuterRadius, s.outer);
    }
    // A copy takes the values, not the circle; an assignment moves the own circle along.
    EFireChild copy(child);
    EXPECT_EQ(copy.GetCircle(), nullptr);
    EXPECT_EQ(copy.mOuterRadius, 100.0f);
    EFireChild other(u"wall", VisVector_cl(0, 0, 0), 5, 10, "Stone");
    // Values come from other, but the circle stays with child. The pointer taken at the start
    // remains valid and shows the new centre and radius.
    child = other;
    EXPECT_EQ(child.GetCircle()->GetMeshObject(), circle);
    EXPECT_EQ(circle->mOuterRadius, 10.0f);
    EXPECT_EQ(circle->mCentre, VisVector_cl(0, 0, 0, 1));
    child.ShowCircle(false);
    EXPECT_FALSE(child.GetCircle()->IsVisible());
    // With the second argument the circle is removed and not just hidden, so the circle pointer
    // must not be used after this line.
    child.ShowCircle(false, true);
    EXPECT_EQ(child.GetCircle(), nullptr);
}
