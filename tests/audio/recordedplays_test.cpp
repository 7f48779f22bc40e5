#include "audio/soundplayer.h"
#include "audio/voicesamples.h"

#include <gtest/gtest.h>

#include <string>

TEST(RecordedPlaysTest, KeepTheNewestCallsInOrderUntilCleared) {
    ESoundPlayer::ClearRecordedPlays();
    VoiceSamples::ClearRecordedCommandVoices();
    const int extra = 5;
    for (int i = 0; i < int(ESoundPlayer::kRecordLimit) + extra; ++i) {
        const BLWString name(u"mod:Audio/FX/misc/%d.wav", i);
        EXPECT_EQ(ESoundPlayer::PlaySample2dLocal(name, i % 2 == 1), 0) << "nothing is played";
        VoiceSamples::PlayCommandVoice(name, i % 2 ? "Woman" : nullptr, i);
    }
    const auto& plays = ESoundPlayer::GetRecordedPlays();
    const auto& voices = VoiceSamples::GetRecordedCommandVoices();
    ASSERT_EQ(plays.size(), ESoundPlayer::kRecordLimit);
    ASSERT_EQ(voices.size(), VoiceSamples::kRecordLimit);
    // The oldest calls gave way.
    EXPECT_STREQ(BLString(plays.front().file.GetText()).GetText(), "mod:Audio/FX/misc/5.wav");
    EXPECT_TRUE(plays.front().loop);
    EXPECT_EQ(voices.front().voice, extra);
    EXPECT_STREQ(voices.front().gender.GetText(), "Woman");
    EXPECT_STREQ(voices[1].gender.GetText(), "") << "no gender name";
    EXPECT_EQ(voices.back().voice, int(VoiceSamples::kRecordLimit) + extra - 1);

    ESoundPlayer::ClearRecordedPlays();
    VoiceSamples::ClearRecordedCommandVoices();
    EXPECT_TRUE(ESoundPlayer::GetRecordedPlays().empty());
    EXPECT_TRUE(VoiceSamples::GetRecordedCommandVoices().empty());
}
