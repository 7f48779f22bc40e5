/*
 * Checks what actions share through their base class: numbering, defaults, the information record,
 * the saved base part and the sending of particle effects to clients. Numbers come from one
 * counter for the whole process, so tests compare with the last number given or run in a process
 * of their own. The save tests write an action to bytes and read such bytes back into another
 * action, which pins down the field order. The effect tests set a game's session type, broadcast,
 * and then read the events from that game's client queue.
 */
#include "Game/objects/EAction.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/state/Game.h"
#include "net/mpeffectevents.h"
#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/bytebuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace actiontest;

namespace {

TEST(ActionNumberDeathTest, FirstActionOfTheProcessIsNumberOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs this test alone in a fresh process.
    EXPECT_EXIT(
        {
            ScriptedAction first;
            ScriptedAction second;
            std::exit(first.mNumber == 1 && second.mNumber == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Action, NumbersKeepRising) {
    // With a last number of 10, the deleted action took 11, so b gets 12 and c gets 13.
    const int32_t before = EAction::GetLastNumber();
    auto a = std::make_unique<ScriptedAction>();
    a.reset();
    ScriptedAction b, c;
    EXPECT_EQ(b.mNumber, before + 2) << "a deleted action's number is not given again";
    EXPECT_EQ(c.mNumber, before + 3);
    EXPECT_EQ(EAction::GetLastNumber(), before + 3);
}

TEST(Action, StartsWithItsDefaultsAndTheBaseOperations) {
    ScriptedAction a;
    EXPECT_EQ(a.mOwner, nullptr);
    EXPECT_TRUE(a.mParameter.IsEmpty());
    EXPECT_TRUE(a.mInterruptible);
    EXPECT_FALSE(a.mStarted);
    EXPECT_TRUE(a.BLNamedObject::GetName().IsEmpty()) << "made directly, not by name";

    auto* owner = reinterpret_cast<EGenericObject*>(&a); // only stored, never used
    // The qualified call runs the base version even if the test action overrides Init.
    EXPECT_TRUE(a.EAction::Init(owner));
    EXPECT_EQ(a.mOwner, owner);

    EActionInfo info;
    // Two words are filled beforehand, one with a number and one with a pointer; otherwise the
    // zero check below could pass without any clearing.
    info.Data3.SetInt(-5); // the base clears every word
    info.Data7.SetPointer(&info);
    OtherTestAction other;
    other.EAction::Init(owner);
    EActionInfo& same = other.GetInfo(info);
    // The record is filled in place and handed back by reference, not as a copy.
    EXPECT_EQ(&same, &info);
    EXPECT_EQ(info.Owner, owner);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(info.Word(i).IsZero()) << i;
    EXPECT_EQ(other.GetFloatValue(), 0.0f);
}

TEST(ActionInfo, WordsHoldNumbersAndFullPointers) {
    EActionInfo info;
    info.Data0.SetInt(-1);
    EXPECT_EQ(info.Data0.GetInt(), -1);
    // Reading the word as unsigned does not convert or clamp: the bits of -1 come back as
    // 0xFFFFFFFF.
    EXPECT_EQ(info.Data0.GetUInt(), 0xFFFFFFFFu);
    info.Data1.SetFloat(2.5f);
    EXPECT_EQ(info.Data1.GetFloat(), 2.5f);
    static int32_t field = 0;
    info.Data2.SetPointer(&field);
    EXPECT_EQ(info.Data2.GetPointerAs<int32_t>(), &field);
    *info.Data2.GetPointerAs<int32_t>() = 4;
    EXPECT_EQ(field, 4);
}

// ---- saved base part ----

TEST(ActionSave, FreshActionWritesTheTenByteBasePart) {
    OtherTestAction a;
    // In order: four bytes for the empty parameter, four for the owner's identifier, where -1
    // means none, then one byte each for interruptible (1) and started (0).
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(a.EAction::SerializeTo(out)); }),
              (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}));
}

TEST(ActionSave, ParameterAndFlagsRoundTrip) {
    OtherTestAction a;
    a.mParameter = "fistfight";
    // Both flags are set opposite to their defaults, so a reader that skipped them would be
    // noticed.
    a.mInterruptible = false;
    a.mStarted = true;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(a.EAction::SerializeTo(out)); });
    ByteBuilder expected;
    expected.Narrow("fistfight").I32(-1).U8(0).U8(1);
    EXPECT_EQ(bytes, expected.bytes);

    OtherTestAction back;
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_STREQ(back.mParameter.GetText(), "fistfight");
    EXPECT_FALSE(back.mInterruptible);
    EXPECT_TRUE(back.mStarted);
    EXPECT_EQ(back.mOwner, nullptr);
}

TEST(ActionSave, OwnerTheSceneDoesNotHoldReadsAsNone) {
    ByteBuilder b;
    // An empty parameter, the owner identifier 4711, then the two flags. Nothing is added to the
    // scene, so the identifier cannot be resolved.
    b.I32(0).I32(4711).U8(1).U8(0);
    {
        scenetest::ScopedScene scene;
        OtherTestAction a;
        // The owner starts out non-null to show that reading overwrites it with null. The pointer
        // is a mere marker and is not followed.
        a.mOwner = reinterpret_cast<EGenericObject*>(&a);
        EXPECT_TRUE(worldtest::ReadStored(b.bytes, [&](EArchive& in) { return a.SerializeFrom(in); }));
        EXPECT_EQ(a.mOwner, nullptr);
    }
    OtherTestAction noScene;
    // Reading without a scene also succeeds; an owner that cannot be found is not an error.
    EXPECT_TRUE(worldtest::ReadStored(b.bytes, [&](EArchive& in) { return noScene.SerializeFrom(in); }));
    EXPECT_EQ(noScene.mOwner, nullptr);
}

TEST(ActionSave, CutShortBasePartFails) {
    ByteBuilder full;
    full.Narrow("tag").I32(-1).U8(1).U8(1);
    // Tries every length from 0 up to one byte short of the whole, so a cut inside any field has
    // to be reported as a failure.
    for (size_t keep = 0; keep < full.bytes.size(); ++keep) {
        std::vector<uint8_t> cut(full.bytes.begin(), full.bytes.begin() + long(keep));
        OtherTestAction a;
        EXPECT_FALSE(worldtest::ReadStored(cut, [&](EArchive& in) { return a.SerializeFrom(in); })) << keep;
    }
}

// ---- particle effects for the clients ----

TEST(ActionEffects, OnlyHostingGamesQueueTheEffectForTheirClients) {
    ParticleEffect effect;
    effect.SetEffectName("bloodsplash01");
    effect.SetPosition(VisVector_cl(100.0f, -50.0f, 25.0f));
    // A quarter turn is not symmetric, so a transposed or reordered matrix would fail the
    // comparison of the nine values.
    const VisMatrix3x3_cl yaw90(0, -1, 0, 1, 0, 0, 0, 0, 1);
    effect.SetOrientation(yaw90);
    for (int type = 0; type <= 12; ++type) {
        // A new game for each session type starts with an empty queue.
        Game game;
        game.SetSessionType(type);
        EAction::BroadcastParticleEffect(&effect);
        // The null effect must add nothing: a hosting game still holds exactly one event after
        // both calls.
        EAction::BroadcastParticleEffect(nullptr);
        const bool hosting = type == 3 || type == 7 || type == 9 || type == 12;
        ASSERT_EQ(game.GetClientQueue().size(), hosting ? 1u : 0u) << "session type " << type;
        if (!hosting) continue;
        const auto* event = dynamic_cast<const MPRunParticleEffectEvent*>(game.GetClientQueue()[0].get());
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->GetType(), 79);
        EXPECT_STREQ(event->mEffectName.GetText(), "bloodsplash01");
        EXPECT_EQ(event->mPosition[0], 100.0f);
        EXPECT_EQ(event->mPosition[1], -50.0f);
        EXPECT_EQ(event->mPosition[2], 25.0f);
        for (int k = 0; k < 9; ++k) EXPECT_EQ(event->mRotation[k], yaw90.m[k]) << k;
    }
    EAction::BroadcastParticleEffect(&effect); // no game at all: nothing to queue on
}

TEST(ActionEffects, AFreeEffectGetsTheManagersNextIdentifierBeforeItIsSent) {
    Game game;
    game.SetSessionType(3);
    ParticleManager& manager = ParticleManager::Instance();
    ParticleEffect* effect = manager.CreateEffect(BLString("sparks"));
    ASSERT_NE(nullptr, effect);
    // A newly created effect carries -1, meaning no identifier yet; the first broadcast assigns
    // one, and the second must keep it.
    ASSERT_EQ(-1, effect->GetId());
    EAction::BroadcastParticleEffect(effect);
    EAction::BroadcastParticleEffect(effect); // sent again: the same identifier
    ASSERT_EQ(2u, game.GetClientQueue().size());
    const auto& first = static_cast<const MPRunParticleEffectEvent&>(*game.GetClientQueue()[0]);
    const auto& again = static_cast<const MPRunParticleEffectEvent&>(*game.GetClientQueue()[1]);
    EXPECT_GT(first.mID, 0);
    EXPECT_EQ(first.mID, again.mID);
    EXPECT_EQ(effect, manager.FindEffectById(first.mID)) << "the host finds it by the identifier it sent";
    // The manager is a singleton that outlives the test, so the effect is removed by hand.
    manager.DestroyEffect(effect);
    game.ClearClientQueue();
}

} // namespace
