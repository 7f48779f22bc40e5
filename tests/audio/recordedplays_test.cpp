/*
 * Checks that a RecordedSounds object captures the requests made through the static calls of
 * ESoundPlayer and VoiceSamples while it exists. The tests make calls and read the lists back from
 * the recorder. Its lifetime is the switch: calls made after one recorder is destroyed do not
 * appear in the next.
 */
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"

#include "support/audio/recordedsounds.h"

#include <gtest/gtest.h>

#include <string>

using audiotest::RecordedSounds;

TEST(RecordedPlaysTest, KeepTheNewestCallsInOrderUntilCleared) {
    RecordedSounds recorded;
    const int extra = 5;
    for (int i = 0; i < int(RecordedSounds::kLimit) + extra; ++i) {
        // The running number goes into both the file name and the voice argument, so the surviving
        // entries show which calls were dropped: with 5 extra calls, 0 to 4 are gone and 5 comes
        // first.
        const BLWString name(u"mod:Audio/FX/misc/%d.wav", i);
        EXPECT_EQ(ESoundPlayer::PlaySample2dLocal(name, i % 2 == 1), 0) << "nothing is played";
        VoiceSamples::PlayCommandVoice(name, i % 2 ? "Woman" : nullptr, i);
    }
    const auto plays = recorded.Plays2dLocal();
    const auto& voices = recorded.CommandVoices();
    ASSERT_EQ(plays.size(), RecordedSounds::kLimit);
    ASSERT_EQ(voices.size(), RecordedSounds::kLimit);
    // The oldest calls gave way.
    EXPECT_STREQ(BLString(plays.front().file.GetText()).GetText(), "mod:Audio/FX/misc/5.wav");
    EXPECT_TRUE(plays.front().loop);
    EXPECT_EQ(voices.front().voice, extra);
    EXPECT_STREQ(voices.front().gender.GetText(), "Woman");
    // Entry 1 is call 6, an even number, so its gender was passed as null and is kept as an empty
    // string.
    EXPECT_STREQ(voices[1].gender.GetText(), "") << "no gender name";
    EXPECT_EQ(voices.back().voice, int(RecordedSounds::kLimit) + extra - 1);

    recorded.Clear();
    EXPECT_TRUE(recorded.Requests().empty());
    EXPECT_TRUE(recorded.CommandVoices().empty());
}

TEST(RecordedPlaysTest, StopRecordingWhenTheRecorderGoes) {
    { RecordedSounds first; }
    // Nothing is reported to the recorder that went.
    ESoundPlayer::PlaySample2dLocal(u"gone.wav", false);
    VoiceSamples::PlayCommandVoice(u"select", "Man", 0);
    RecordedSounds second;
    ESoundPlayer::PlaySample2dLocal(u"a.wav", false);
    VoiceSamples::PlayScream("shot", "Man", 1, 1, 2, 3);
    ASSERT_EQ(second.Requests().size(), 1u);
    ASSERT_EQ(second.Screams().size(), 1u);
    EXPECT_STREQ(second.Screams()[0].scream.GetText(), "shot");
    EXPECT_EQ(second.Screams()[0].z, 3.0f);
}
