// Films through the running sound system: their ring buffer comes from the sample
// store's device, is heard, follows a_videovolume, and the element's accompanying sound
// is stopped through the helper.

#include "audio/helper.h"
#include "audio/soundsystem.h"
#include "ui/TimeManager.h"
#include "ui/video/VideoPlayer.h"
#include "ui/video/VideoSound.h"

#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/variable.h"

#include "support/audio/measure.h"
#include "support/audio/oggwriter.h"
#include "support/audio/tempdevice.h"
#include "support/audio/wavwriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Seconds reported as appTime while a test runs. It sits at namespace scope because the clock
// lambda captures nothing, and after SetUp only Play moves it on.
double gVideoSoundNow = 0.0;

class VideoSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock sources are shared by the whole process, so the ones in place are kept for
        // TearDown to put back.
        mOldClocks = GetAppClockSources();
        AppClockSources clocks;
        clocks.appTime = [] { return gVideoSoundNow; };
        SetAppClockSources(clocks);
        gVideoSoundNow = 0.0;
        a_videovolume.SetFloat(1.0f);
        ASSERT_TRUE(StartAudio());
    }
    void TearDown() override {
        StopAudio();
        // The volume test ends on its silent case, so the variable goes back to 1 for whichever
        // test runs next.
        a_videovolume.SetFloat(1.0f);
        SetAppClockSources(mOldClocks);
    }
    // Plays `seconds` of the player in frames of 1/50 s; the loudest sample heard.
    float Play(VideoPlayer& player, double seconds) {
        float peak = 0;
        // Half a second gives 25 turns. Each turn renders 0.02 s and then moves the clock and the
        // player by the same step, so film time and heard time stay together.
        for (int i = 0; i < int(seconds * 50); ++i) {
            for (float s : device.Render(SoundTestDevice::GetRate() / 50))
                peak = std::max(peak, std::fabs(s));
            gVideoSoundNow += 0.02;
            player.Update(0.02f);
            UpdateAudio();
        }
        return peak;
    }

    // Built before SetUp and destroyed after TearDown, so it outlives the sound system that each
    // test starts and stops.
    SoundTestDevice device;
    audiotest::TempDevices files;
    AppClockSources mOldClocks;
};

} // namespace

TEST_F(VideoSoundTest, AFilmIsHeardAtTheFilmVolume) {
    const auto tone = audiotest::OggTone(1.0, 48000, 2, 440.0, 0.3f);
    struct Case {
        float volume;
        bool heard;
    } cases[] = {{1.0f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        a_videovolume.SetFloat(c.volume);
        VideoPlayer player;
        ASSERT_TRUE(player.OpenMemory(tone.data(), tone.size(), false));
        IDirectSoundBuffer* buffer = player.GetAudio().GetBuffer();
        ASSERT_NE(buffer, nullptr) << "made by the sample store's device";
        WAVEFORMATEX format{};
        buffer->GetFormat(&format, sizeof(format), nullptr);
        EXPECT_EQ(format.nChannels, 2);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.nSamplesPerSec, 48000u);
        // The tone has an amplitude of 0.3 and lasts one second, so half a second stays inside it.
        // The limits 0.1 and 0.001 tell sound from silence without depending on the exact level
        // left by encoding and mixing.
        const float peak = Play(player, 0.5);
        if (c.heard)
            EXPECT_GT(peak, 0.1f);
        else
            EXPECT_LT(peak, 0.001f);
    }
}

TEST_F(VideoSoundTest, TheAccompanyingSoundIsStoppedThroughTheHelper) {
    audiotest::WavOptions o;
    o.rate = 48000;
    const BLWString file = files.Write("loop.wav", audiotest::Wav(audiotest::Tone(440, 48000, 48000), o));
    AHelper* helper = AHelper::GetInstance();
    ASSERT_NE(helper, nullptr);
    const int handle = helper->PlaySample2D(file, true, -1);
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(helper->IsSamplePlaying(handle));
    // Asserted first because the next line calls through it.
    ASSERT_TRUE(ui::GetVideoSoundServices().stopSample);
    ui::GetVideoSoundServices().stopSample(handle);
    EXPECT_FALSE(helper->IsSamplePlaying(handle));
}

TEST_F(VideoSoundTest, WithoutTheSoundSystemFilmsHaveNoBuffer) {
    // Stopping the system that SetUp started must also empty the video services. A film opened
    // afterwards still opens, only without a buffer.
    StopAudio();
    EXPECT_FALSE(ui::GetVideoSoundServices().createBuffer);
    EXPECT_EQ(ui::GetVideoVolume(), 1.0f);
    const auto tone = audiotest::OggTone(0.2, 22050, 1);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(tone.data(), tone.size(), false));
    EXPECT_EQ(player.GetAudio().GetBuffer(), nullptr);
    // Started again so that TearDown finds a running system, as it does after the other tests.
    ASSERT_TRUE(StartAudio());
}
