/*
 * Checks the DirectSound-style interface by playing buffers and measuring what comes out. Most
 * tests use a fixture whose loopback device hands back mixed frames on request, so time moves only
 * by the frames rendered and a cursor, level or pitch can be worked out beforehand. The usual path
 * is to set up the listener, fill and play a buffer, render, then measure one channel over a
 * window that skips the start. A few tests open a device chosen through the environment instead.
 * Buffers made through the helpers belong to the fixture, while 3-D interfaces belong to the test
 * that asked for them.
 */
#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"

#include "support/audio/measure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

using namespace audiotest;

namespace {

// Derives block size and byte rate from the other three values: 2 channels of 16 bits give 4 bytes
// a frame, and at 44100 Hz 176400 bytes a second. Nothing is checked, so tests can build formats
// that must be refused.
WAVEFORMATEX Pcm(int channels, int rate, int bits) {
    WAVEFORMATEX w{};
    w.wFormatTag = WAVE_FORMAT_PCM;
    w.nChannels = uint16_t(channels);
    w.nSamplesPerSec = DWORD(rate);
    w.wBitsPerSample = uint16_t(bits);
    w.nBlockAlign = uint16_t(channels * bits / 8);
    w.nAvgBytesPerSec = w.nBlockAlign * DWORD(rate);
    return w;
}

// A loopback device with its primary buffer (3-D listener) and a few helpers.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoundFaults::ClearFaults();
        SoundFaults::ClearCalls();
        SoundFaults::SetRecording(true);
        // The loopback device is a fixture member, so it exists before this call and is destroyed
        // only after TearDown has released everything made on it.
        ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    }
    void TearDown() override {
        // Interfaces and buffers go before the device object that made them. The null checks cover
        // tests that never asked for a listener or whose creation failed.
        if (listener) listener->Release();
        if (primary) primary->Release();
        for (auto* b : buffers) b->Release();
        if (ds) ds->Release();
        SoundFaults::SetRecording(false);
        SoundFaults::ClearFaults();
    }

    // Call this before making secondary buffers: the rate given here reaches the mixer only while
    // none exist. The fixture keeps both references, so callers must not release the result unless
    // they also null the member.
    IDirectSound3DListener* Listener(int rate = 48000) {
        DSBUFFERDESC d{
            sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
        WAVEFORMATEX f = Pcm(2, rate, 16);
        EXPECT_EQ(primary->SetFormat(&f), DS_OK);
        void* l = nullptr;
        EXPECT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, &l), DS_OK);
        listener = static_cast<IDirectSound3DListener*>(l);
        return listener;
    }

    HRESULT Create(DWORD flags, DWORD bytes, WAVEFORMATEX f, IDirectSoundBuffer** out) {
        DSBUFFERDESC d{sizeof(DSBUFFERDESC), flags, bytes, 0, &f, GUID_NULL};
        const HRESULT hr = ds->CreateSoundBuffer(&d, out, nullptr);
        // Goes by the pointer and not the result code, because DS_NO_VIRTUALIZATION is not DS_OK
        // yet still delivers a buffer. The caller must pass in a pointer set to null, or a stale
        // one would be stored and released twice.
        if (*out) buffers.push_back(*out);
        return hr;
    }

    // Makes a buffer exactly as large as the given bytes and copies them in under one lock. Gives
    // null when creation fails.
    IDirectSoundBuffer* Filled(DWORD flags, const std::vector<uint8_t>& bytes, WAVEFORMATEX f) {
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(Create(flags, DWORD(bytes.size()), f, &b), DS_OK);
        if (!b) return nullptr;
        void* p1 = nullptr;
        DWORD n1 = 0;
        // With DSBLOCK_ENTIREBUFFER the offset and size are ignored. The region starts at 0 and
        // cannot wrap, so no second pointer is needed.
        EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memcpy(p1, bytes.data(), n1);
        EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
        return b;
    }

    // A looping 1 kHz tone at 48 kHz (mono), 3-D when asked.
    IDirectSoundBuffer* LoopingTone(DWORD flags, double hz = 1000.0, int rate = 48000) {
        // One second of sound holds a whole number of cycles for any whole-number frequency, so
        // the loop joins without a click that would disturb the measurements.
        IDirectSoundBuffer* b = Filled(flags, Tone(hz, rate, rate), Pcm(1, rate, 16));
        EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        return b;
    }

    // The query adds a reference that the fixture does not track, so each caller releases the
    // result itself.
    IDirectSound3DBuffer* Get3D(IDirectSoundBuffer* b) {
        void* p = nullptr;
        EXPECT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, &p), DS_OK);
        return static_cast<IDirectSound3DBuffer*>(p);
    }

    SoundTestDevice device;
    IDirectSound8* ds = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    IDirectSound3DListener* listener = nullptr;
    std::vector<IDirectSoundBuffer*> buffers;
};

constexpr DWORD kCtrl2D = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
// Pan is left out because DirectSound does not allow DSBCAPS_CTRLPAN together with DSBCAPS_CTRL3D.
constexpr DWORD kCtrl3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCDEFER;

TEST(SoundDevice, DefaultDeviceOpensWhenOneIsThere) {
    // Any value of the variable turns the test on, even an empty one, since only its presence is
    // looked at.
    if (!std::getenv("Q4_SOUND_DEVICE_TESTS")) GTEST_SKIP() << "real sound device tests not asked for";
    IDirectSound8* ds = nullptr;
    const HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
    if (hr == DSERR_NODRIVER) GTEST_SKIP() << "no sound device";
    ASSERT_EQ(hr, DS_OK);
    ds->Release();
}

TEST(SoundDevice, ADeviceThatCannotBeOpenedIsNamedInPlainWords) {
    ::setenv("Q4_SOUND_DEVICE", "q4 no such device", 1);
    IDirectSound8* ds = nullptr;
    const HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
    ::unsetenv("Q4_SOUND_DEVICE");
    // The variable is removed before this check, because a failing ASSERT returns at once and
    // would leave it set for later tests.
    ASSERT_EQ(hr, DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    EXPECT_EQ(GetSoundDeviceProblem(),
              "the sound device \"q4 no such device\" named by Q4_SOUND_DEVICE could not be opened");
    ::setenv("Q4_SOUND_DEVICE", "null", 1);
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    ::unsetenv("Q4_SOUND_DEVICE");
    EXPECT_EQ(GetSoundDeviceProblem(), "") << "a success leaves no problem behind";
    ds->Release();
}

TEST(SoundDevice, TheNullOutputPlaysInRealTime) {
    ::setenv("Q4_SOUND_DEVICE", "null", 1);
    IDirectSound8* ds = nullptr;
    const HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
    ::unsetenv("Q4_SOUND_DEVICE");
    ASSERT_EQ(hr, DS_OK);
    WAVEFORMATEX f = Pcm(1, 22050, 16);
    // 22050 frames of 2 bytes make 44100 bytes a second, so 2205 bytes last 0.05 s.
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 2205, 0, &f, GUID_NULL}; // 50 ms
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // Starts as playing so that the loop runs at least once. The deadline turns an output that
    // never advances into a failure instead of a hang.
    DWORD status = DSBSTATUS_PLAYING;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((status & DSBSTATUS_PLAYING) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        b->GetStatus(&status);
    }
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u) << "the one-shot never ended";
    b->Release();
    ds->Release();
}

// Once its caller paces it, the silent output plays the seconds it is given and no more:
// a 50 ms sound outlasts real time while the caller's clock stands, and ends only when the
// caller has advanced past it.
TEST(SoundDevice, TheNullOutputPacedByItsCallerPlaysTheGivenSeconds) {
    ::setenv("Q4_SOUND_DEVICE", "null", 1);
    IDirectSound8* ds = nullptr;
    const HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
    ::unsetenv("Q4_SOUND_DEVICE");
    ASSERT_EQ(hr, DS_OK);
    // Advancing by zero hands the clock to the caller without playing anything. It has to come
    // before the sleep below, which is three times the length of the sound and would otherwise let
    // it end.
    AdvanceSilentOutput(0.0);
    WAVEFORMATEX f = Pcm(1, 22050, 16);
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 2205, 0, &f, GUID_NULL}; // 50 ms
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    DWORD status = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    b->GetStatus(&status);
    EXPECT_NE(status & DSBSTATUS_PLAYING, 0u) << "real time moved the paced output";
    AdvanceSilentOutput(0.03);
    b->GetStatus(&status);
    EXPECT_NE(status & DSBSTATUS_PLAYING, 0u) << "30 of its 50 ms played";
    // The advances add up: 30 ms leaves 20 ms of the sound to play, and the second 30 ms passes
    // its end.
    AdvanceSilentOutput(0.03);
    b->GetStatus(&status);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u) << "60 ms given and the one-shot still plays";
    b->Release();
    ds->Release();
}

TEST_F(SoundTest, LoopbackDeviceIsStereoWithoutHrtfAndTakesTheCooperativeLevel) {
    EXPECT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    // Preset to a value that is not expected, so a call that reports success without writing the
    // result is caught.
    DWORD config = 99;
    ASSERT_EQ(ds->GetSpeakerConfig(&config), DS_OK);
    EXPECT_EQ(config, DSSPEAKER_STEREO);
    EXPECT_EQ(config >> 16, 0u); // geometry
}

TEST_F(SoundTest, PrimaryFormatsOutsideTheRangesAreRefused) {
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, GUID_NULL};
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
    // The accepted rows touch both ends of the rate range, 8000 and 48000. Each refused row breaks
    // a single value, so a failure points at one rule.
    const struct {
        int channels, rate, bits;
        HRESULT expected;
    } cases[] = {{2, 44100, 16, DS_OK},           {1, 8000, 8, DS_OK},
                 {2, 48000, 16, DS_OK},           {0, 44100, 16, DSERR_BADFORMAT},
                 {3, 44100, 16, DSERR_BADFORMAT}, {2, 7999, 16, DSERR_BADFORMAT},
                 {2, 48001, 16, DSERR_BADFORMAT}, {2, 44100, 24, DSERR_BADFORMAT},
                 {2, 44100, 0, DSERR_BADFORMAT}};
    for (const auto& c : cases) {
        WAVEFORMATEX f = Pcm(c.channels, c.rate, c.bits);
        EXPECT_EQ(primary->SetFormat(&f), c.expected) << c.channels << " " << c.rate << " " << c.bits;
    }
}

TEST_F(SoundTest, PrimaryRateRemakesTheMixerOnlyBeforeAnyBufferExists) {
    // No secondary buffer exists yet, so this rate remakes the mixer.
    Listener(22050);
    EXPECT_EQ(SoundTestDevice::GetRate(), 22050);
    // A 1 kHz tone measured against the mixing rate proves the output runs at it.
    LoopingTone(0, 1000.0, 22050);
    auto out = device.Render(22050);
    EXPECT_NEAR(Frequency(out, 0, 2000, 11025, 22050), 1000.0, 10.0);
    // With a buffer alive the call still succeeds and GetFormat reports 44100, but the mixer stays
    // at 22050. Success here therefore does not mean the output rate changed.
    WAVEFORMATEX f = Pcm(2, 44100, 16);
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);
    EXPECT_EQ(SoundTestDevice::GetRate(), 22050);
    WAVEFORMATEX kept{};
    primary->GetFormat(&kept, sizeof(kept), nullptr);
    EXPECT_EQ(kept.nSamplesPerSec, 44100u);
}

TEST_F(SoundTest, SecondaryBufferCreationFollowsTheFormatAndSizeRules) {
    // Rows sit on and just past the limits: 4 bytes pass and 3 do not, 256 MiB plus one byte is
    // too large, and rates run from 100 to 200000. A 3-D buffer must be mono, which is why the
    // same flag fails with two channels and passes with one.
    const struct {
        DWORD flags;
        DWORD bytes;
        int channels, rate, bits;
        uint16_t tag;
        HRESULT expected;
    } cases[] = {
        {0, 4, 1, 22050, 16, 1, DS_OK},
        {0, 1000, 2, 100, 8, 1, DS_OK},
        {0, 1000, 2, 200000, 16, 1, DS_OK},
        {0, 3, 1, 22050, 16, 1, DSERR_INVALIDPARAM},
        {0, 0, 1, 22050, 16, 1, DSERR_INVALIDPARAM},
        {0, 256u * 1024 * 1024 + 1, 1, 22050, 16, 1, DSERR_INVALIDPARAM},
        {0, 1000, 0, 22050, 16, 1, DSERR_BADFORMAT},
        {0, 1000, 6, 22050, 16, 1, DSERR_BADFORMAT},
        {0, 1000, 1, 99, 16, 1, DSERR_BADFORMAT},
        {0, 1000, 1, 200001, 16, 1, DSERR_BADFORMAT},
        {0, 1000, 1, 22050, 24, 1, DSERR_BADFORMAT},
        {0, 1000, 1, 22050, 16, 3, DSERR_BADFORMAT},
        {DSBCAPS_CTRL3D, 1000, 2, 22050, 16, 1, DSERR_INVALIDPARAM},
        {DSBCAPS_CTRL3D, 1000, 1, 22050, 16, 1, DS_OK},
    };
    for (const auto& c : cases) {
        WAVEFORMATEX f = Pcm(c.channels, c.rate, c.bits);
        f.wFormatTag = c.tag;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(Create(c.flags, c.bytes, f, &b), c.expected)
            << c.flags << " " << c.bytes << " " << c.channels;
        // A refusal must also leave the pointer null, which the fixture's Create relies on when it
        // decides what to keep.
        EXPECT_EQ(b != nullptr, c.expected == DS_OK);
    }
}

TEST_F(SoundTest, LocksGiveOneOrTwoRegionsAndUnlockWantsThePointersOfTheLastLock) {
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(Create(0, 1000, Pcm(1, 22050, 16), &b), DS_OK);
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, 1000u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);
    void* whole = p1;
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    // Asks for 300 bytes from offset 900 of 1000, so the lock wraps: 100 bytes up to the end, then
    // 200 from the start of the same memory.
    ASSERT_EQ(b->Lock(900, 300, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(p1, static_cast<uint8_t*>(whole) + 900);
    EXPECT_EQ(n2, 200u);
    EXPECT_EQ(p2, whole);
    int other = 0;
    // A wrong pointer is refused without dropping the lock, as the correct unlock right after it
    // still succeeds.
    EXPECT_EQ(b->Unlock(&other, n1, p2, n2), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DSERR_INVALIDPARAM); // no lock held any more
    // Offset 1000 is one past the last byte, and a length of 1001 is more than the whole buffer,
    // so neither is wrapped into range.
    EXPECT_EQ(b->Lock(1000, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 1001, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundTest, StopKeepsTheCursorAndAOneShotThatRanOutStartsAgainAtZero) {
    IDirectSoundBuffer* b = Filled(0, Tone(440, 22050, 22050), Pcm(1, 22050, 16));
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    device.Render(24000); // 0.5 s
    DWORD play = 0;
    ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    // Half a second at 22050 frames of 2 bytes is 22050 bytes. The 2048 bytes of slack, about 46
    // ms, allow for a cursor that moves in blocks.
    EXPECT_NEAR(double(play), 22050.0, 2048.0);
    b->Stop();
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    DWORD stopped = 0;
    b->GetCurrentPosition(&stopped, nullptr);
    device.Render(4800);
    DWORD still = 0;
    b->GetCurrentPosition(&still, nullptr);
    EXPECT_EQ(still, stopped);
    b->Play(0, 0, 0); // continues from the cursor as a one-shot
    device.Render(4800);
    b->GetCurrentPosition(&play, nullptr);
    // 4800 frames at 48000 Hz are 0.1 s, which is 4410 bytes of this buffer, counted from where it
    // was stopped.
    EXPECT_NEAR(double(play), double(stopped) + 4410.0, 2048.0);
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    // One second is as long as the whole buffer and the cursor is already past the middle, so the
    // one-shot must end within this render.
    device.Render(48000); // runs out
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(b->SetCurrentPosition(30000), DS_OK);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 30000u);
    // The buffer holds 44100 bytes, so this offset is just past the end.
    EXPECT_EQ(b->SetCurrentPosition(44100), DSERR_INVALIDPARAM);
}

TEST_F(SoundTest, VolumeIsHundredthsOfADecibelAndTheFloorIsSilence) {
    IDirectSoundBuffer* b = LoopingTone(DSBCAPS_CTRLVOLUME);
    // Only the second half of each render is measured, which keeps the change from the previous
    // setting out of the window.
    const double reference = Rms(device.Render(9600), 0, 4800, 4800);
    ASSERT_GT(reference, 0.1);
    ASSERT_EQ(b->SetVolume(-600), DS_OK);
    const double lower = Rms(device.Render(9600), 0, 4800, 4800);
    // -600 is -6 dB, and 10^(-6/20) is 0.501.
    EXPECT_NEAR(lower / reference, 0.501, 0.005);
    ASSERT_EQ(b->SetVolume(-10000), DS_OK);
    // Compared with exact zero: the lowest setting mutes, whereas a plain -100 dB would leave a
    // trace.
    EXPECT_EQ(Rms(device.Render(9600), 0, 4800, 4800), 0.0);
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    LONG v = 0;
    b->GetVolume(&v);
    // The two refused values on either side of the range must not have replaced the last good one.
    EXPECT_EQ(v, -10000);
}

TEST_F(SoundTest, FrequencyAndPanNeedTheirControls) {
    IDirectSoundBuffer* plain = LoopingTone(0);
    EXPECT_EQ(plain->SetFrequency(44100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(-10000), DSERR_CONTROLUNAVAIL);
    // Silenced so that its 1 kHz tone does not mix into the measurements of the second buffer.
    plain->Stop();
    IDirectSoundBuffer* b = LoopingTone(kCtrl2D, 500.0, 22050);
    auto before = device.Render(9600);
    EXPECT_NEAR(Frequency(before, 0, 4800, 4800, 48000), 500.0, 5.0);
    // Playing 22050 Hz data at 44100 Hz doubles the speed, so the 500 Hz tone is heard at 1000 Hz.
    ASSERT_EQ(b->SetFrequency(44100), DS_OK);
    auto after = device.Render(9600);
    EXPECT_NEAR(Frequency(after, 0, 4800, 4800, 48000), 1000.0, 10.0);
    // Zero is no rate of its own but a request for the one in the buffer's format, which
    // GetFrequency then reports.
    ASSERT_EQ(b->SetFrequency(0), DS_OK);
    DWORD hz = 0;
    b->GetFrequency(&hz);
    EXPECT_EQ(hz, 22050u);
    EXPECT_NEAR(Frequency(device.Render(9600), 0, 4800, 4800, 48000), 500.0, 5.0);
    ASSERT_EQ(b->SetPan(-10000), DS_OK);
    auto panned = device.Render(9600);
    EXPECT_LT(Db(Rms(panned, 1, 4800, 4800) / Rms(panned, 0, 4800, 4800)), -40.0);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
}

TEST_F(SoundTest, DuplicatesShareTheBytesButNotBuffersWithEffects) {
    IDirectSoundBuffer* original = Filled(0, Tone(700, 48000, 48000), Pcm(1, 48000, 16));
    IDirectSoundBuffer* dup = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(original, &dup), DS_OK);
    // Made without the Create helper, so it has to be added by hand to be released in TearDown.
    buffers.push_back(dup);
    // The original is never played, so a 700 Hz tone in the output can only come from the shared
    // bytes.
    dup->Play(0, 0, DSBPLAY_LOOPING);
    auto out = device.Render(9600);
    EXPECT_GT(Rms(out, 0, 4800, 4800), 0.1);
    EXPECT_NEAR(Frequency(out, 0, 4800, 4800, 48000), 700.0, 7.0);
    IDirectSoundBuffer* fx = nullptr;
    ASSERT_EQ(Create(DSBCAPS_CTRLFX, 1000, Pcm(1, 22050, 16), &fx), DS_OK);
    IDirectSoundBuffer* refused = nullptr;
    EXPECT_EQ(ds->DuplicateSoundBuffer(fx, &refused), DSERR_INVALIDCALL);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(SoundTest, WritesWellAheadOfTheCursorAreHeardInTheSameLap) {
    // A one-second looping ring of silence; 100 ms ahead of the cursor a tone is written.
    IDirectSoundBuffer* ring = nullptr;
    ASSERT_EQ(Create(0, 96000, Pcm(1, 48000, 16), &ring), DS_OK);
    ring->Play(0, 0, DSBPLAY_LOOPING);
    device.Render(12000);
    DWORD play = 0;
    ring->GetCurrentPosition(&play, nullptr);
    // The ring holds 96000 bytes a second, so 9600 bytes are 100 ms. The remainder keeps the
    // offset inside the ring.
    const DWORD at = (play + 9600) % 96000; // 100 ms ahead
    auto tone = Tone(1000, 48000, 4800);
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(ring->Lock(at, DWORD(tone.size()), &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memcpy(p1, tone.data(), n1);
    // A write that crosses the end arrives as two regions, and the second continues the tone where
    // the first stopped.
    if (p2) std::memcpy(p2, tone.data() + n1, n2);
    ring->Unlock(p1, n1, p2, n2);
    auto out = device.Render(14400);
    // The tone should fill frames 4800 to 9600 of this render. The window from 5400 to 9000 stays
    // 600 frames clear of both edges, and the silence check below stops 800 frames before the
    // start.
    EXPECT_GT(Rms(out, 0, 4800 + 600, 3600), 0.1);
    EXPECT_LT(Rms(out, 0, 0, 4000), 1e-6);
}

TEST_F(SoundTest, TwoRendersOfTheSameCallsAreIdentical) {
    // Each run takes everything down and opens the device again, so the second starts from the
    // same state as the first. Everything made on the device object is released before it.
    auto run = [this] {
        IDirectSound3DListener* l = Listener();
        l->SetAllParameters(nullptr, DS3D_IMMEDIATE); // refused, changes nothing
        IDirectSoundBuffer* b = LoopingTone(kCtrl3D, 900.0);
        IDirectSound3DBuffer* b3 = Get3D(b);
        b3->SetMinDistance(1000, DS3D_IMMEDIATE);
        b3->SetPosition(700, 0, 300, DS3D_IMMEDIATE);
        auto out = device.Render(9000);
        b3->Release();
        b->Stop();
        listener->Release();
        // Nulled because TearDown releases whatever these members still hold.
        listener = nullptr;
        primary->Release();
        primary = nullptr;
        for (auto* x : buffers) x->Release();
        buffers.clear();
        ds->Release();
        // Gives the next run its device, and after the last run leaves one for TearDown to
        // release.
        DirectSoundCreate8(nullptr, &ds, nullptr);
        return out;
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first, second);
    // Two silent renders would also be equal, so this shows that sound was made. The source sits
    // to the right, hence channel 1.
    EXPECT_GT(Rms(first, 1, 0, 9000), 0.01);
}

TEST_F(SoundTest, InjectedFailuresAndLostBuffers) {
    SoundFaults::FailNext("CreateSoundBuffer", DSERR_OUTOFMEMORY);
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(Create(0, 1000, Pcm(1, 22050, 16), &b), DSERR_OUTOFMEMORY);
    EXPECT_EQ(b, nullptr);
    // Unlike the error above, this code comes with a usable buffer, so callers cannot treat
    // everything other than DS_OK as failure.
    SoundFaults::FailNext("CreateSoundBuffer", DS_NO_VIRTUALIZATION);
    EXPECT_EQ(Create(kCtrl3D, 1000, Pcm(1, 22050, 16), &b), DS_NO_VIRTUALIZATION);
    ASSERT_NE(b, nullptr);
    // The call log is filled because SetUp turned recording on. Its first argument is the creation
    // flags, stored as a double.
    const SoundCall* call = SoundFaults::FindLast("CreateSoundBuffer");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->result, DS_NO_VIRTUALIZATION);
    EXPECT_EQ(call->args[0], double(kCtrl3D));
    // A lost buffer reports only that state and refuses both Play and Lock until Restore.
    // Afterwards it is stopped and has to be started again.
    SoundFaults::MarkLost(b);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
    void* p = nullptr;
    DWORD n = 0;
    EXPECT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DSERR_BUFFERLOST);
    EXPECT_EQ(b->Restore(), DS_OK);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
    SoundFaults::FailNext("DirectSoundCreate8", DSERR_NODRIVER);
    IDirectSound8* other = nullptr;
    EXPECT_EQ(DirectSoundCreate8(nullptr, &other, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(other, nullptr);
}

// ---- 3-D

TEST_F(SoundTest, ThreeDBlocksRoundTripAndReachOpenAlRightHanded) {
    Listener();
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(Create(kCtrl3D, 1000, Pcm(1, 22050, 16), &b), DS_OK);
    IDirectSound3DBuffer* b3 = Get3D(b);
    // Neighbouring fields hold different values, so swapped or dropped ones show up in the byte
    // comparison.
    DS3DBUFFER in{sizeof(DS3DBUFFER), {1, 2, 3}, {4, 5, 6}, 90,     180,
                  {0, 1, 0},          -500,      1250,      640000, DS3DMODE_HEADRELATIVE};
    ASSERT_EQ(b3->SetAllParameters(&in, DS3D_IMMEDIATE), DS_OK);
    DS3DBUFFER out{};
    // The size must be filled in before the structure is passed, even for reading; the zeroed
    // block at the end of this test is refused.
    out.dwSize = sizeof(out);
    ASSERT_EQ(b3->GetAllParameters(&out), DS_OK);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof(in)), 0);
    b3->SetMode(DS3DMODE_NORMAL, DS3D_IMMEDIATE);
    b3->SetPosition(1000, 0, 0, DS3D_IMMEDIATE);
    float al[3];
    ASSERT_TRUE(SoundFaults::GetALSourcePosition(b, al));
    EXPECT_EQ(al[0], 1000.0f);
    EXPECT_EQ(al[2], 0.0f);
    b3->SetPosition(0, 0, 1000, DS3D_IMMEDIATE);
    SoundFaults::GetALSourcePosition(b, al);
    // DirectSound's z axis points ahead and OpenAL's points behind, so z changes sign on the way
    // while x stays as it is.
    EXPECT_EQ(al[2], -1000.0f);
    DS3DLISTENER lin{sizeof(DS3DLISTENER), {1, 2, 3}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.02f, 5.0f, 1.0f};
    ASSERT_EQ(listener->SetAllParameters(&lin, DS3D_IMMEDIATE), DS_OK);
    DS3DLISTENER lout{};
    lout.dwSize = sizeof(lout);
    ASSERT_EQ(listener->GetAllParameters(&lout), DS_OK);
    EXPECT_EQ(std::memcmp(&lin, &lout, sizeof(lin)), 0);
    DS3DBUFFER bad{};
    EXPECT_EQ(b3->SetAllParameters(&bad, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    b3->Release();
}

TEST_F(SoundTest, SourcesToTheRightAreLouderThereAndInFrontAreBalanced) {
    Listener();
    IDirectSoundBuffer* b = LoopingTone(kCtrl3D);
    IDirectSound3DBuffer* b3 = Get3D(b);
    b3->SetPosition(1000, 0, 0, DS3D_IMMEDIATE);
    auto right = device.Render(9600);
    EXPECT_GE(Db(Rms(right, 1, 4800, 4800) / Rms(right, 0, 4800, 4800)), 3.0);
    b3->SetPosition(0, 0, 1000, DS3D_IMMEDIATE);
    auto front = device.Render(9600);
    EXPECT_NEAR(Db(Rms(front, 1, 4800, 4800) / Rms(front, 0, 4800, 4800)), 0.0, 0.5);
    // Head-relative: the listener turning does not move the sound; disabled: centred.
    b3->SetPosition(1000, 0, 0, DS3D_IMMEDIATE);
    b3->SetMode(DS3DMODE_HEADRELATIVE, DS3D_IMMEDIATE);
    // Turns the listener to face -x from x = 5000. In normal mode the source at x = 1000 would now
    // be straight ahead and balanced, so a louder right side shows that listener changes are
    // ignored.
    listener->SetOrientation(-1, 0, 0, 0, 1, 0, DS3D_IMMEDIATE);
    listener->SetPosition(5000, 0, 0, DS3D_IMMEDIATE);
    auto relative = device.Render(9600);
    EXPECT_GE(Db(Rms(relative, 1, 4800, 4800) / Rms(relative, 0, 4800, 4800)), 3.0);
    // The position to the right is still set, so equal channels show that this mode leaves it out.
    b3->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE);
    auto centred = device.Render(9600);
    EXPECT_NEAR(Db(Rms(centred, 1, 4800, 4800) / Rms(centred, 0, 4800, 4800)), 0.0, 0.5);
    b3->Release();
}

TEST_F(SoundTest, DistanceFollowsTheInverseLawBetweenMinAndMax) {
    IDirectSound3DListener* l = Listener();
    l->SetRolloffFactor(5.0f, DS3D_IMMEDIATE);
    l->SetDistanceFactor(0.02f, DS3D_IMMEDIATE);
    IDirectSoundBuffer* b = LoopingTone(kCtrl3D);
    IDirectSound3DBuffer* b3 = Get3D(b);
    b3->SetMinDistance(1250, DS3D_IMMEDIATE);
    b3->SetMaxDistance(640000, DS3D_IMMEDIATE);
    auto levelAt = [&](float z) {
        b3->SetPosition(0, 0, z, DS3D_IMMEDIATE);
        auto out = device.Render(9600);
        return Rms(out, 0, 4800, 4800) + Rms(out, 1, 4800, 4800);
    };
    const double near = levelAt(1250);
    // The gain is min / (min + rolloff * (distance - min)). At 2500 that is 1250 / 7500, one
    // sixth, or about -15.6 dB against the level at the minimum distance.
    EXPECT_NEAR(Db(levelAt(2500) / near), Db(1250.0 / (1250.0 + 5 * 1250.0)), 0.5);
    // Past the maximum distance the level stops falling, so 700000 sounds like 640000.
    EXPECT_NEAR(Db(levelAt(700000) / levelAt(640000)), 0.0, 0.1);
    b3->Release();
}

TEST_F(SoundTest, DeferredSettingsWaitForTheCommit) {
    IDirectSound3DListener* l = Listener();
    IDirectSoundBuffer* b = LoopingTone(kCtrl3D);
    IDirectSound3DBuffer* b3 = Get3D(b);
    b3->SetPosition(1000, 0, 0, DS3D_IMMEDIATE);
    auto balance = [&] {
        auto out = device.Render(9600);
        return Db(Rms(out, 1, 4800, 4800) / Rms(out, 0, 4800, 4800));
    };
    EXPECT_GT(balance(), 3.0);
    b3->SetPosition(-1000, 0, 0, DS3D_DEFERRED);
    // Rendering in between shows that passing time does not apply the setting; only the commit
    // moves the source to the left.
    EXPECT_GT(balance(), 3.0);
    ASSERT_EQ(l->CommitDeferredSettings(), DS_OK);
    EXPECT_LT(balance(), -3.0);
    b3->Release();
}

TEST_F(SoundTest, AnApproachingSourceIsHeardHigher) {
    IDirectSound3DListener* l = Listener();
    DS3DLISTENER p{sizeof(DS3DLISTENER), {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.02f, 5.0f, 1.0f};
    l->SetAllParameters(&p, DS3D_IMMEDIATE);
    IDirectSoundBuffer* b = LoopingTone(kCtrl3D);
    IDirectSound3DBuffer* b3 = Get3D(b);
    b3->SetMinDistance(1250, DS3D_IMMEDIATE);
    b3->SetPosition(0, 0, 1000, DS3D_IMMEDIATE);
    // 1716.5 units a second at 0.02 m a unit are 34.33 m/s towards the listener, a tenth of the
    // speed of sound. The tone rises to 1000 / (1 - 0.1) = 1111.1 Hz.
    b3->SetVelocity(0, 0, -1716.5f, DS3D_IMMEDIATE);
    float v[3];
    SoundFaults::GetALSourceVelocity(b, v);
    EXPECT_EQ(v[2], 1716.5f);
    auto out = device.Render(14400);
    EXPECT_NEAR(Frequency(out, 0, 4800, 9600, 48000), 1111.1, 11.1);
    b3->Release();
}

} // namespace
