// What a client shows of the host's messages, particle effects and vehicles' special
// animations: only on the player and the vehicle kind the record names.
#include "GUI/SW3Interface.h"
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "net/game/mpeffectevents.h"
#include "net/game/mpeventtable.h"
#include "net/mpeffectevents.h"
#include "net/mpmissionevents.h"
#include "net/mpvehicleevents.h"
#include "netgame/hostevents.h"
#include "re_dodeziz/stringtable.h"
#include "support/bytebuilder.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using hostevents::RecordOf;
using hostevents::RunOnClient;

// A controller that notes each special animation it is asked for.
std::vector<std::string> g_calls;

// Answers in place of the real vehicle kinds, so the tests see which special animation a record
// reached without any model or animation playing.
class NotingKind : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    // Code 22 alone counts as a helicopter here, which is why the dust record runs on vehicle 14
    // (code 22) and is dropped on vehicle 15 (code 28).
    bool IsHelicopterKind() override { return mTypeCode == 22; }
    void PlayBasketAnimation(const BLString& name) override { Note(std::string("basket ") + name.GetText()); }
    void StartTransfer(bool load, EVehicle* other) override {
        // Reads the other vehicle's ID without a null check, so a transfer naming an absent
        // vehicle, as 99 does below, has to be dropped before it gets here.
        Note((load ? "load " : "unload ") + std::to_string(other->GetID()));
    }
    void AbortLoading() override { Note("abort loading"); }
    void AbortUnloading() override { Note("abort unloading"); }
    void StartDustEffect() override { Note("dust"); }
    bool AddRifle() override {
        Note("rifle");
        return true;
    }
    void SetLightAnimation(int mode) override { Note("light animation " + std::to_string(mode)); }
    void SetLightState(bool on) override { Note(on ? "lights on" : "lights off"); }

private:
    void Note(const std::string& what) {
        // The ID in front ties each note to its vehicle, so a record that ran on the wrong one
        // shows up as a different string.
        g_calls.push_back(std::to_string(GetVehicle()->GetID()) + " " + what);
    }
};

// Plays a client whose own player is 2. The game and the scene are members, so they exist before
// SetUp and outlive TearDown.
class EffectEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetSessionType(session::Client);
        game.SetLocalPlayerIndex(2);
        // Has to be in place before AddVehicle sets a type, since the vehicles get their noting
        // kind through this maker.
        EVehicleKind::SetTestMaker(
            [](EVehicle* v, int32_t code) -> EVehicleKind* { return new NotingKind(v, code); });
        // The list is a global that outlives a test, so notes of an earlier one would break the
        // exact comparison.
        g_calls.clear();
        SW3Interface::ClearTickerMessages();
        Supervisor::Clear();
    }
    void TearDown() override {
        EVehicleKind::SetTestMaker(nullptr);
        SW3Interface::ClearTickerMessages();
        Supervisor::Clear();
        // The manager is shared by the whole process; an effect left behind would spoil the exact
        // effect counts of a later test.
        ParticleManager::DestroyInstance();
    }
    // The ID is what the records name, so it is set before the scene and the kind get to see the
    // vehicle.
    EVehicle* AddVehicle(int32_t id, int32_t code) {
        auto* v = new EVehicle;
        v->mID = id;
        scene->AddActor(v, false);
        v->SetVehicleType(code);
        return v;
    }

    Game game;
    scenetest::ScopedScene scene;
};

TEST(EffectEventBytes, DoorsAndTransfersHaveTheirExactBytes) {
    // A record starts with its type number as 32 bits, then holds its fields in the order of the
    // constructor's arguments: 47, then 5, 2, 0.5 and -1.
    EXPECT_EQ(ByteBuilder().I32(47).I32(5).I32(2).F32(0.5f).I32(-1).bytes,
              RecordOf(new MPPlayAnimOpenDoorEvent(5, 2, 0.5f, -1)));
    // The variant by name has a type number of its own and carries a wide string where record 47
    // has a number.
    EXPECT_EQ(ByteBuilder().I32(99).I32(5).Wide(u"rear").F32(1.0f).I32(8).bytes,
              RecordOf(new MPPlayAnimCloseDoorByNameEvent(5, BLWString(u"rear"), 1.0f, 8)));
    EXPECT_EQ(ByteBuilder().I32(41).I32(3).I32(4).bytes, RecordOf(new MPStartTRLUploadEvent(3, 4)));
    // The mode takes a single byte, unlike the 32-bit numbers around it; widening it would shift
    // whatever is read after it.
    EXPECT_EQ(ByteBuilder().I32(50).I32(3).U8(1).bytes, RecordOf(new MPPlayRwLightAnimationEvent(3, 1)));
    EXPECT_EQ(ByteBuilder().I32(23).F32(2.0f).F32(30.0f).bytes,
              RecordOf(new MPStartCamShakeEvent(2.0f, 30.0f)));
}

// The ending is cut by length, not looked up: "asf_tow.model" has 13 characters, keeps the first 7
// and gains a "2" when loaded.
TEST(EffectEventText, ALoadedModelNameReplacesItsLastSixCharacters) {
    // The last two cases are the short ones: ".model" is just six characters, so nothing would be
    // left and it stays whole, without the "2"; an empty name stays empty.
    struct Case {
        const char16_t* model;
        bool loaded;
        const char16_t* expected;
    } cases[] = {
        {u"asf_tow.model", true, u"asf_tow2"},
        {u"asf_tow.model", false, u"asf_tow"},
        {u"a.MODEL", true, u"a2"},
        {u".model", true, u".model"},
        {u"", false, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(c.expected),
                  std::u16string(LoadedModelName(BLWString(c.model), c.loaded).View()))
            << (c.loaded ? "loaded" : "empty");
}

TEST_F(EffectEventsTest, AMessageShowsForItsPlayerOrForEveryone) {
    // ID_NOTE_A alone gets a text, which leaves ID_NOTE_B to show the fallback.
    GetStringTable()->Add(u"ID_NOTE_A", u"Water supply is low");
    // With 2 as the local player, the first record is his, the one for player 1 is dropped and -1
    // reaches everyone. The default-made record shows nothing, so two of four remain.
    RunOnClient({new MPGameMessageEvent(2, BLColor::FromBytes(255, 0, 51), BLString("ID_NOTE_A")),
                 new MPGameMessageEvent(1, BLColor::FromBytes(1, 2, 3), BLString("ID_NOTE_A")),
                 new MPGameMessageEvent(-1, BLColor::FromBytes(0, 255, 0), BLString("ID_NOTE_B")),
                 new MPGameMessageEvent});
    const auto& shown = SW3Interface::GetTickerMessages();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(u"Water supply is low", shown[0].text);
    // Colour bytes arrive as fractions of 255: 255 becomes 1.0 and 51 becomes 0.2.
    EXPECT_FLOAT_EQ(1.0f, shown[0].red);
    EXPECT_FLOAT_EQ(0.0f, shown[0].green);
    EXPECT_FLOAT_EQ(0.2f, shown[0].blue);
    EXPECT_EQ(u"ID_NOTE_B", shown[1].text) << "an unknown identifier shows as itself";
}

TEST_F(EffectEventsTest, SpecialAnimationsRunOnlyOnTheirVehicleKind) {
    AddVehicle(10, 13);  // boat transporter
    AddVehicle(11, 101); // loader transporter
    AddVehicle(12, 6);   // turntable ladder
    AddVehicle(13, 7);   // light mast
    AddVehicle(14, 22);  // a helicopter
    AddVehicle(15, 28);  // getaway car
    AddVehicle(16, 0);   // a car to carry
    // Each record that should run is mixed with ones aimed at the wrong kind, all in one batch, so
    // a dropped record must not stop those behind it.
    RunOnClient({
        new MPStartTFMBUploadEvent(10, 16),
        new MPStartTFMBUnloadEvent(11, 16), // a loader transporter is no boat transporter
        new MPStartTRLUnloadEvent(11, 16),
        new MPStartTRLUploadEvent(11, 99), // nothing to load
        new MPAbortTFMBUploadEvent(10),
        new MPAbortTRLUnloadEvent(11),
        new MPAbortTRLUploadEvent(10),
        new MPPlayDLKBasketAnimEvent(12, BLString("basket_up")),
        new MPPlayDLKBasketAnimEvent(13, BLString("basket_up")),
        new MPPlayRwLightAnimationEvent(13, 1),
        new MPPlayRwLightAnimationEvent(13, 0),
        new MPStartHeliDustEffectEvent(14),
        new MPStartHeliDustEffectEvent(15),
        new MPAddRifleToGetawayCarEvent(15),
        new MPAddRifleToGetawayCarEvent(14),
    });
    // Nine of the fifteen records run, in the order sent. The two light records leave two notes
    // each, which makes eleven: mode 1 starts its animation and turns the lights off, mode 0 turns
    // them on.
    EXPECT_EQ(
        (std::vector<std::string>{"10 load 16", "11 unload 16", "10 abort loading", "11 abort unloading",
                                  "12 basket basket_up", "13 light animation 1", "13 lights off",
                                  "13 light animation 0", "13 lights on", "14 dust", "15 rifle"}),
        g_calls);
}

TEST_F(EffectEventsTest, ASupervisorVideoIsQueuedWithItsVoice) {
    // The second record names no video and must queue nothing.
    RunOnClient({new MPPlaySupervisorVideo(BLString("lang:Supervisor/s03.ogv"), BLString("lang:s03.wav")),
                 new MPPlaySupervisorVideo});
    ASSERT_EQ(1u, Supervisor::GetQueue().size());
    EXPECT_EQ(u"lang:Supervisor/s03.ogv", std::u16string(Supervisor::GetQueue()[0].mVideoFile.View()));
    EXPECT_EQ(u"lang:s03.wav", std::u16string(Supervisor::GetQueue()[0].mVoiceFile.View()));
}

TEST_F(EffectEventsTest, AFreeEffectRunsOnceUnderTheHostsIdentifierAndIsRemoved) {
    ParticleManager& manager = ParticleManager::Instance();
    const float at[3] = {10, 20, 30};
    // A quarter turn about the vertical axis. Its matrix is not symmetric, so swapped rows and
    // columns would fail the comparison below, which the identity in plain could not reveal.
    const float turned[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const float plain[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    RunOnClient({new MPRunParticleEffectEvent(BLString("sparks01"), at, turned, 5)});
    ASSERT_EQ(1, manager.GetEffectCount());
    ParticleEffect* effect = manager.FindEffectById(5);
    ASSERT_NE(nullptr, effect);
    EXPECT_FLOAT_EQ(20.0f, effect->GetPosition().y);
    // Compared with a small tolerance, since the rotation may pick up rounding on its way through
    // the record and the effect.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(turned[i], effect->GetRotationMatrix().m[i], 1e-5f) << i;

    const float moved[3] = {-5, 0, 0};
    // The same identifier 5 with a new place: the manager has to find the running effect and reuse
    // it, hence the same pointer below.
    RunOnClient({new MPRunParticleEffectEvent(BLString("sparks01"), moved, plain, 5)});
    EXPECT_EQ(1, manager.GetEffectCount()) << "moved and restarted, not a second one";
    EXPECT_EQ(effect, manager.FindEffectById(5));
    EXPECT_FLOAT_EQ(-5.0f, effect->GetPosition().x);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bad[3] = {nan, 0, 0};
    // Three edge cases at once: a position that is not a number starts no effect 6, removing the
    // unknown 7 does no harm, and 5 is really removed. A count of 0 needs all of them to hold.
    RunOnClient({new MPRunParticleEffectEvent(BLString("sparks01"), bad, plain, 6),
                 new MPRemoveParticleEffectEvent(7), new MPRemoveParticleEffectEvent(5)});
    EXPECT_EQ(0, manager.GetEffectCount());
}

} // namespace
