/*
 * Tests ESoundPlayer on top of a running sound system: which handle a play gets, whether it sounds
 * here, and whether an event for it lands in the game's client queue. Handles come from one
 * counter, doubled for networked plays and doubled plus one for local ones, so the parity of a
 * handle tells how later calls treat it. The fixture starts the audio first and then a Game with
 * the host session type; tests read the queue after each call to see what would be sent. The last
 * test covers the looping sounds of EFreeplayDisplay by looking at the recorded device calls.
 */
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "audio/helper.h"
#include "audio/soundsystem.h"
#include "net/game/mpsoundevents.h"
#include "platform/engine/vmath.h"
#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/variable.h"

#include "support/audio/measure.h"
#include "support/audio/tempdevice.h"
#include "support/audio/wavwriter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace audiotest;

namespace {

// The sound system on the loopback device, a game hosting a match, two samples on "mod:".
class SoundPlayerTest : public ::testing::Test {
protected:
    // The volumes are global variables, so they are set explicitly rather than taken from whatever
    // ran before. A volume of 0 would make the networked plays return 0.
    void SetUp() override {
        a_2dvolume.SetFloat(0.5f);
        a_3dvolume.SetFloat(1.0f);
        files.Write("a.wav", Wav(Tone(440, 22050, 2205)));
        files.Write("b.wav", Wav(Tone(660, 22050, 2205)));
        ASSERT_TRUE(StartAudio());
        helper = AHelper::GetInstance();
        game = std::make_unique<Game>();
        game->SetSessionType(session::Host);
    }
    // The game goes before the audio, the reverse of SetUp. The volumes are put back because tests
    // here set them to 0.
    void TearDown() override {
        game.reset();
        StopAudio();
        a_2dvolume.SetFloat(0.5f);
        a_3dvolume.SetFloat(1.0f);
    }

    // Reduces the queue to its event types in sending order, so one comparison checks number, kind
    // and order.
    std::vector<int> QueuedTypes() const {
        std::vector<int> types;
        for (const auto& e : game->GetClientQueue()) types.push_back(e->GetType());
        return types;
    }

    SoundTestDevice device;
    TempDevices files;
    AHelper* helper = nullptr;
    std::unique_ptr<Game> game;
};

TEST_F(SoundPlayerTest, NetworkedSoundsAreEvenLocalOnesOddAndTheCounterCountsEveryPlay) {
    // The numbers follow from the counter: at 1 the networked play gets 2 * 1 = 2, at 2 the local
    // play gets 2 * 2 + 1 = 5, the missing file uses up 3, and at 4 the next networked play gets 2
    // * 4 = 8.
    EXPECT_EQ(ESoundPlayer::Instance().GetCounter(), 1);
    const int networked = ESoundPlayer::PlaySample2d(u"mod:a.wav", true);
    EXPECT_EQ(networked, 2);
    EXPECT_EQ(ESoundPlayer::PlaySample2dLocal(u"mod:b.wav", false), 5);
    ASSERT_EQ(QueuedTypes(), std::vector<int>{MPPlaySample2dEvent::kType});
    const auto& play = static_cast<const MPPlaySample2dEvent&>(*game->GetClientQueue()[0]);
    EXPECT_EQ(play.mFile, u"mod:a.wav");
    EXPECT_TRUE(play.mLoop);
    EXPECT_EQ(play.mHandle, 2);
    // A failed play still takes its number, and is not sent.
    EXPECT_LE(ESoundPlayer::PlaySample3d(u"mod:missing.wav", 1, 2, 3, false), 0);
    EXPECT_EQ(ESoundPlayer::Instance().GetCounter(), 4);
    EXPECT_EQ(ESoundPlayer::PlaySample3d(u"mod:b.wav", 1, 2, 3, false), 8);
    EXPECT_EQ(QueuedTypes(), (std::vector<int>{16, 17}));
    // A handle already mapped fails on the host too: nothing is sent.
    ESoundPlayer::Instance().Reset();
    // After the reset the counter offers handle 2 again, which the looping a.wav still holds, so
    // the play fails.
    EXPECT_LE(ESoundPlayer::PlaySample2d(u"mod:b.wav", false), 0);
    EXPECT_EQ(QueuedTypes().size(), 2u);
    EXPECT_TRUE(ESoundPlayer::IsNetworkedSampleId(2));
    EXPECT_FALSE(ESoundPlayer::IsNetworkedSampleId(5));
    EXPECT_FALSE(ESoundPlayer::IsNetworkedSampleId(-3));

    // Stopping: an odd handle only here, an even one everywhere.
    ESoundPlayer::StopSample(5);
    EXPECT_FALSE(helper->IsSamplePlaying(5));
    EXPECT_EQ(QueuedTypes().size(), 2u);
    ESoundPlayer::StopSample(networked);
    EXPECT_EQ(QueuedTypes().back(), MPStopSampleEvent::kType);
    EXPECT_EQ(static_cast<const MPStopSampleEvent&>(*game->GetClientQueue().back()).mHandle, 2);
}

TEST_F(SoundPlayerTest, APlayWithoutAFreeSlotIsNotSent) {
    // Looping sounds never end by themselves, so every slot stays taken while the two networked
    // plays are tried.
    for (int i = 0; i < AHelper::kSlots; ++i)
        ASSERT_GT(ESoundPlayer::PlaySample2dLocal(u"mod:a.wav", true), 0) << i;
    EXPECT_LE(ESoundPlayer::PlaySample2d(u"mod:b.wav", false), 0);
    EXPECT_LE(ESoundPlayer::PlaySample3d(u"mod:b.wav", 0, 0, 0, false), 0);
    EXPECT_TRUE(game->GetClientQueue().empty());
}

TEST_F(SoundPlayerTest, ResetStartsTheNumbersAgainAndTheLayersAutomaticHandlesBelowZero) {
    ESoundPlayer::PlaySample2dLocal(u"mod:a.wav", false);
    // Moves the automatic counter away from its reset value; without the reset the next automatic
    // handle would not be -999.
    helper->SetHandleCounterForTest(10);
    ESoundPlayer::Instance().Reset();
    EXPECT_EQ(ESoundPlayer::Instance().GetCounter(), 1);
    EXPECT_EQ(helper->PlaySample2D(u"mod:b.wav", false, -1), -999);
    // A new game resets the numbering too.
    ESoundPlayer::Instance().NextNetworkedSampleId();
    // The new Game is constructed while the old one still exists, because the assignment destroys
    // the old one only afterwards. The counter must read 1 after both steps.
    game = std::make_unique<Game>();
    EXPECT_EQ(ESoundPlayer::Instance().GetCounter(), 1);
}

TEST_F(SoundPlayerTest, SilentCategoriesAndNoGamePlayNothingAndUseNoNumber) {
    a_2dvolume.SetFloat(0.0f);
    EXPECT_EQ(ESoundPlayer::PlaySample2d(u"mod:a.wav", false), 0);
    EXPECT_EQ(ESoundPlayer::Instance().GetCounter(), 1);
    a_2dvolume.SetFloat(0.5f);
    a_3dvolume.SetFloat(0.0f);
    EXPECT_EQ(ESoundPlayer::PlaySample3d(u"mod:a.wav", 0, 0, 0, false), 0);
    EXPECT_FALSE(ESoundPlayer::PlaySample3dByRef(2, 0, 0, 0, false));
    EXPECT_EQ(ESoundPlayer::Instance().GetCounter(), 1);
    EXPECT_TRUE(game->GetClientQueue().empty());
    // The replacing play has no volume test: it is sent whenever the layer answers a handle.
    EXPECT_EQ(ESoundPlayer::PlaySample3dAndReplace(u"mod:a.wav", u"mod:b.wav", 1, 2, 3), 2);
    ASSERT_EQ(QueuedTypes(), std::vector<int>{MPPlaySample3dAndReplaceEvent::kType});
    const auto& replace = static_cast<const MPPlaySample3dAndReplaceEvent&>(*game->GetClientQueue()[0]);
    EXPECT_EQ(replace.mReplacement, u"mod:b.wav");
    EXPECT_EQ(replace.mPosition.z, 3.0f);
    // Both volumes at 0: the muted layer still hands out the handle, so it is sent.
    a_2dvolume.SetFloat(0.0f);
    helper->SetMute(true);
    EXPECT_EQ(ESoundPlayer::PlaySample3dAndReplace(u"mod:b.wav", u"mod:a.wav", 0, 0, 0), 4);
    EXPECT_EQ(QueuedTypes().size(), 2u);
    // Muting hides only the sound, not a failure: a file that is missing gives no handle even now,
    // so the queue stays at two events.
    EXPECT_LE(ESoundPlayer::PlaySample3dAndReplace(u"mod:none.wav", u"mod:a.wav", 0, 0, 0), 0);
    EXPECT_EQ(QueuedTypes().size(), 2u);
    helper->SetMute(false);
    // The local plays test neither the volumes nor the game.
    a_2dvolume.SetFloat(0.5f);
    game.reset();
    EXPECT_EQ(ESoundPlayer::PlaySample2d(u"mod:a.wav", false), 0);
    EXPECT_EQ(ESoundPlayer::PlaySample3d(u"mod:a.wav", 0, 0, 0, false), 0);
    EXPECT_EQ(ESoundPlayer::PlaySample3dAndReplace(u"mod:a.wav", u"mod:b.wav", 0, 0, 0), 0);
    // Read here instead of written as a constant, so the check below does not depend on how many
    // numbers the earlier plays used.
    const int counter = ESoundPlayer::Instance().GetCounter();
    EXPECT_EQ(ESoundPlayer::PlaySample2dLocal(u"mod:a.wav", false), counter * 2 + 1);
    EXPECT_GT(ESoundPlayer::PlaySample3dAtLocal(u"mod:b.wav", VisVector_cl(1, 2, 3)), 0);
}

TEST_F(SoundPlayerTest, ByRefPlaysAreSentOnlyForEvenHandlesOfAHost) {
    const int even = ESoundPlayer::PlaySample3d(u"mod:a.wav", 0, 0, 0, false);
    const int odd = ESoundPlayer::PlaySample3dLocal(u"mod:b.wav", 0, 0, 0, false);
    ASSERT_EQ(even % 2, 0);
    ASSERT_EQ(odd % 2, 1);
    // Drops the event of the first play, so that the queue shows only what the by-reference plays
    // add.
    game->ClearClientQueue();
    EXPECT_TRUE(ESoundPlayer::PlaySample3dByRef(odd, 5, 6, 7, false));
    EXPECT_TRUE(game->GetClientQueue().empty());
    EXPECT_TRUE(ESoundPlayer::PlaySample3dByRefAt(even, VisVector_cl(5, 6, 7), true));
    ASSERT_EQ(QueuedTypes(), std::vector<int>{MPPlaySample3dByRefEvent::kType});
    const auto& byRef = static_cast<const MPPlaySample3dByRefEvent&>(*game->GetClientQueue()[0]);
    EXPECT_EQ(byRef.mHandle, even);
    EXPECT_TRUE(byRef.mLoop);
    EXPECT_EQ(byRef.mPosition.y, 6.0f);
    // The handle is even and the game is a host, but nothing is mapped under it; the false result
    // also keeps the event from being queued.
    EXPECT_FALSE(ESoundPlayer::PlaySample3dByRef(9998, 0, 0, 0, false)); // no such sound
    EXPECT_EQ(QueuedTypes().size(), 1u);
}

// On a client the networked operations play here only, under odd numbers: the host's
// even handles arrive under the same numbers.
TEST_F(SoundPlayerTest, ClientsPlayNetworkedSoundsLocallyUnderOddNumbers) {
    for (int type : {4, 5, 6, 8, 10, 11}) {
        SCOPED_TRACE(type);
        game->SetSessionType(type);
        game->ClearClientQueue();
        const int h2 = ESoundPlayer::PlaySample2d(u"mod:a.wav", false);
        const int h3 = ESoundPlayer::PlaySample3d(u"mod:b.wav", 0, 0, 0, false);
        EXPECT_EQ(h2 % 2, 1);
        EXPECT_EQ(h3 % 2, 1);
        EXPECT_GT(h2, 0);
        EXPECT_TRUE(helper->IsMapped(h3));
        ESoundPlayer::StopSample(h2);
        // An even handle, which a host would send on; for these session types the queue must stay
        // empty.
        ESoundPlayer::StopSample(2);
        EXPECT_TRUE(game->GetClientQueue().empty());
        // Frees the slots and handles before the next session type, so one pass cannot influence
        // another.
        helper->ReleaseAll();
    }
    // Files the file system refuses play nothing.
    game->SetSessionType(session::Host);
    game->ClearClientQueue();
    EXPECT_LE(ESoundPlayer::PlaySample2d(u"mod:../a.wav", false), 0);
    EXPECT_TRUE(game->GetClientQueue().empty());
}

} // namespace

namespace {

// The freeplay's looping weather sounds play through the sound manager by themselves.
TEST_F(SoundPlayerTest, AWeatherLoopPlaysLoopingAtItsVolumePausesAndGoesWithItsHandle) {
    EFreeplayDisplay display;
    EXPECT_EQ(display.StartLoopingSound(u"mod:missing.wav", 16, -5000), -1);
    // The calls are cleared before each step because FindLast searches everything recorded so far;
    // an older Stop or Play would otherwise satisfy the check.
    SoundFaults::ClearCalls();
    SoundFaults::SetRecording(true);
    const int handle = display.StartLoopingSound(u"mod:a.wav", 16, -5000);
    ASSERT_GE(handle, 1);
    const SoundCall* volume = SoundFaults::FindLast("SetVolume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->args, std::vector<double>{-5000});
    const SoundCall* play = SoundFaults::FindLast("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->args, std::vector<double>{double(DSBPLAY_LOOPING)});
    const int other = display.StartLoopingSound(u"mod:b.wav", 16, 0);
    EXPECT_NE(other, handle) << "each loop its own handle";
    display.ReleaseSound(other);
    SoundFaults::ClearCalls();
    display.PauseSound(handle);
    EXPECT_NE(SoundFaults::FindLast("Stop"), nullptr);
    SoundFaults::ClearCalls();
    display.ResumeSound(handle);
    ASSERT_NE(SoundFaults::FindLast("Play"), nullptr);
    display.ReleaseSound(handle);
    SoundFaults::ClearCalls();
    // Both calls use the handle after its release. They must leave the device alone, which the
    // missing Stop shows.
    display.PauseSound(handle);
    display.ReleaseSound(handle);
    EXPECT_EQ(SoundFaults::FindLast("Stop"), nullptr) << "a released handle names nothing";
    SoundFaults::SetRecording(false);
}

} // namespace
