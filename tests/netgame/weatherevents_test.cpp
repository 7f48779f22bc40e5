// What a client does with the host's weather: it follows each state change by name and
// takes over the host's special weather, its own sound names kept.
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "Game/world/weatherstatemachine.h"
#include "net/game/mpeffectevents.h"
#include "net/game/mpeventtable.h"
#include "netgame/hostevents.h"
#include "re_dodeziz/xml.h"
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

// Puts the test in the place of a client: a current Game with a client session, a scene for the
// weather layers and a state machine with the states fair and Storm. The machine is a global that
// SetUp creates and TearDown destroys, so Machine() may be used only between the two.
class WeatherEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mGame.MakeCurrent();
        mGame.SetSessionType(session::Client);
        EWeatherStateMachine::Create();
        const std::string xml = R"(<climate initial="fair"><weather name="fair"/><weather name="Storm">
            <storm intensity="1"/></weather></climate>)";
        BLXmlDocument doc;
        ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
        // Parameters go in before Start, which enters the climate's initial state; the tests count
        // on beginning in fair.
        Machine().LoadParameters(doc.FirstChildElement("climate"));
        Machine().Start();
    }
    void TearDown() override { EWeatherStateMachine::Destroy(); }
    static EWeatherStateMachine& Machine() { return *EWeatherStateMachine::Get(); }
    static std::u16string State() { return std::u16string(Machine().GetCurrentStateName().View()); }

    Game mGame;
    scenetest::ScopedScene mScene;
};

// Gives the numbers different values, so that two fields swapped in the stored form show up in a
// comparison. The sound names stay at their defaults.
EWeatherValues SampleValues() {
    EWeatherValues v;
    v.changeDuration = 2, v.exitDuration = 3, v.fog = 0.5f;
    v.color = BLColor::FromBytes(1, 2, 3, 4);
    v.rain = 0.1f, v.hail = 0.2f, v.meteor = 1.0f, v.snow = 0.3f, v.storm = 0.4f, v.wind = 0.6f;
    v.windDirection = 270.0f, v.flash = 0.7f;
    return v;
}

TEST_F(WeatherEventsTest, TheStateChangeIsTheNameAsATableStringAndTheDirection) {
    const Bytes record = RecordOf(new MPChangeWeatherEvent(BLWString(u"Storm"), 45.0f));
    EMemoryArchive in;
    // Whole bytes are appended, padding included: 32 + 1 + 48 + 32 = 113 bits fill 15 bytes, which
    // leaves 7 bits unread at the end.
    in.AppendBits(record.data(), int(record.size() * 8));
    int32_t type = 0;
    bool full = false;
    in.Read(type);
    in.Read(full);
    EXPECT_EQ(77, type);
    EXPECT_TRUE(full) << "a text the table has not sent yet goes in full";
    std::string name;
    // The start value 1 only serves to enter the loop. The closing zero ends it and is not added
    // to the name; the assertion ends the test if the input runs out before that zero.
    for (char c = 1; c != 0;) {
        ASSERT_GT(in.Read(c), 0);
        if (c) name += c;
    }
    EXPECT_EQ("Storm", name);
    float direction = 0;
    in.Read(direction);
    EXPECT_FLOAT_EQ(45.0f, direction);
    EXPECT_LT(in.GetStream()->GetBitsLeft(), 8u);
}

TEST_F(WeatherEventsTest, AClientSwitchesToTheNamedStateWithTheHostsDirection) {
    RunOnClient({new MPChangeWeatherEvent(BLWString(u"storm"), 45.0f)});
    EXPECT_EQ(u"Storm", State()) << "found without regard to case";
    EXPECT_FLOAT_EQ(45.0f, Machine().GetCurrentState()->values.windDirection);
    EXPECT_TRUE(mGame.GetClientQueue().empty()) << "a client tells nobody";
    // A name the client does not know, or a direction that is no number: nothing.
    RunOnClient({new MPChangeWeatherEvent(BLWString(u"hail"), 10.0f),
                 new MPChangeWeatherEvent(BLWString(u"fair"), std::numeric_limits<float>::infinity())});
    // The state fair exists, so the second event is stopped by its infinite direction alone.
    EXPECT_EQ(u"Storm", State());
    EXPECT_FLOAT_EQ(45.0f, Machine().GetCurrentState()->values.windDirection);
}

TEST_F(WeatherEventsTest, TheSpecialWeatherTravelsInTheValuesOwnStoredForm) {
    const EWeatherValues v = SampleValues();
    EMemoryArchive own;
    v.SerializeTo(own);
    // The type, 78, comes first and the bytes of SerializeTo follow unchanged: 4 + 56 = 60 bytes.
    Bytes expected = ByteBuilder().I32(78).bytes;
    Bytes payload(size_t(own.GetByteCount()));
    own.CopyBytes(payload.data());
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(expected, RecordOf(new MPEnableSpecialWeatherEvent(v)));
    // And in the order the fields are listed.
    const Bytes listed = ByteBuilder()
                             .I32(78)
                             .F32(2)
                             .F32(3)
                             .F32(0.5f)
                             .U8(1)
                             .U8(2)
                             .U8(3)
                             .U8(4)
                             .F32(0.1f)
                             .F32(0.2f)
                             .F32(1.0f)
                             .F32(0.3f)
                             .F32(0.4f)
                             .F32(0.6f)
                             .F32(270.0f)
                             .F32(0.7f)
                             .U32(0)
                             .U32(0)
                             .bytes;
    // The first comparison ties the record to SerializeTo, this one ties SerializeTo to a fixed
    // order. Fields reordered inside SerializeTo would still pass the first but fail here.
    EXPECT_EQ(listed, expected);
}

TEST_F(WeatherEventsTest, AClientEntersTheHostsSpecialWeatherKeepingItsOwnSoundNames) {
    // Entering the special state by hand gives the client a sound name of its own. Leaving it puts
    // the machine back in fair, so the event below causes a real change and the name has to last
    // through it.
    EWeatherValues* mine = Machine().PrepareSpecialState();
    mine->sound = BLWString(u"client sound");
    Machine().LeaveSpecialState();
    EWeatherValues sent = SampleValues();
    sent.sound = BLWString(u"host sound");
    RunOnClient({new MPEnableSpecialWeatherEvent(sent)});
    ASSERT_TRUE(Machine().IsSpecialStateActive());
    EXPECT_EQ(u"SpecialState", State());
    EXPECT_EQ(u"fair", std::u16string(Machine().GetSavedState()->name.View()));
    const EWeatherValues& got = Machine().GetCurrentState()->values;
    EXPECT_FLOAT_EQ(2.0f, got.changeDuration);
    EXPECT_FLOAT_EQ(3.0f, got.exitDuration);
    EXPECT_FLOAT_EQ(0.5f, got.fog);
    // The first three colour bytes arrive as sent; the fourth was sent as 4.
    EXPECT_EQ(BLColor::FromBytes(1, 2, 3, 255), got.color) << "alpha 255";
    EXPECT_FLOAT_EQ(1.0f, got.meteor);
    EXPECT_FLOAT_EQ(0.7f, got.flash);
    EXPECT_EQ(u"client sound", std::u16string(got.sound.View()));
    EXPECT_TRUE(mGame.GetClientQueue().empty());
    // The layers follow once the change has had its time.
    mGame.SyncTick(100000 + Game::kSyncTickLag);
    Machine().Update();
    EXPECT_FLOAT_EQ(1.0f, mScene->mMeteor->GetIntensity());
    EXPECT_EQ(u"SpecialState", State()) << "a client draws no state of its own";
}

TEST_F(WeatherEventsTest, SpecialWeatherWithNumbersThatAreNotFiniteIsNotEntered) {
    // Each pass spoils one field: NaN in the fog, NaN in the wind direction, infinity in the
    // change duration. The rest stays valid, so a single bad number is enough to refuse the whole
    // event. No pass changes the state, so the next one begins in fair again.
    for (int field = 0; field < 3; ++field) {
        EWeatherValues v = SampleValues();
        (field == 0   ? v.fog
         : field == 1 ? v.windDirection
                      : v.changeDuration) =
            field == 2 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
        RunOnClient({new MPEnableSpecialWeatherEvent(v)});
        EXPECT_FALSE(Machine().IsSpecialStateActive()) << field;
        EXPECT_EQ(u"fair", State()) << field;
    }
}

TEST_F(WeatherEventsTest, ACutSpecialWeatherRecordIsNotExecuted) {
    const Bytes record = RecordOf(new MPEnableSpecialWeatherEvent(SampleValues()));
    // Of the 60 bytes, 6 end inside the first float, 20 right after the colour and 58 inside the
    // last word. A cut between two fields is damage just as one within a field is.
    for (size_t cut : {size_t(6), size_t(20), record.size() - 2}) {
        EMemoryArchive in;
        in.AppendBits(record.data(), int(cut * 8));
        const MPBatchResult r = ReadMPEventBatch(in, -1);
        EXPECT_EQ(0, r.executed) << cut;
        EXPECT_EQ(MPBatchEnd::kDamaged, r.end) << cut;
        EXPECT_FALSE(Machine().IsSpecialStateActive()) << cut;
    }
}

} // namespace
