/*
 * Tests the audio layer from the volume formulas up to the slots, on a loopback device whose
 * output can be rendered and measured. StartAudio brings up the mixer, environment, manager and
 * helper; the manager makes samples out of decoded files, the helper keeps them in slots under
 * handles, and UpdateAudio commits deferred 3-D changes and frees finished slots. The tests drive
 * this by hand: Frames renders a piece of sound, moves the clock and updates. Results are read
 * from three places: the objects themselves, the device calls recorded by SoundFaults, and the
 * console text after a ConsoleMark.
 */
#include "audio/decoder.h"
#include "audio/environment.h"
#include "audio/helper.h"
#include "audio/manager.h"
#include "audio/mixer.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"

#include "platform/engine/ventity.h"
#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "ui/TimeManager.h"
#include "ui/UISound.h"
#include "ui/widgets/UIButton.h"

#include "support/audio/measure.h"
#include "support/audio/oggwriter.h"
#include "support/audio/tempdevice.h"
#include "support/audio/wavwriter.h"
#include "support/consolemark.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

using namespace audiotest;

namespace {

using testsupport::ConsoleMark;

// Time in seconds that the app clock returns while an AudioTest runs. It stands at namespace scope
// so that the lambda installed in SetUp can read it without a capture.
double gNow = 0.0;

// The sound system started on the loopback device, with "base:" in a scratch folder,
// s_debuglevel 1 and a clock the test moves.
class AudioTest : public ::testing::Test {
protected:
    // Prepares the globals but does not start the audio, so a test can queue a fault or set a
    // console mark first. Faults and recorded calls are static state and are cleared here, since
    // they would carry over from an earlier test.
    void SetUp() override {
        mOldLevel = s_debuglevel.GetInt();
        s_debuglevel.SetInt(1);
        a_2dvolume.SetFloat(0.5f);
        a_3dvolume.SetFloat(1.0f);
        a_voicevolume.SetFloat(1.0f);
        mOldClocks = GetAppClockSources();
        AppClockSources clocks;
        clocks.appTime = [] { return gNow; };
        SetAppClockSources(clocks);
        gNow = 0.0;
        SoundFaults::ClearFaults();
        SoundFaults::ClearCalls();
        SoundFaults::SetRecording(true);
    }
    // The audio stops while the test's clock, the device and the files still exist; the two
    // members are destroyed only after this function. The old clock and debug level come back
    // last. StopAudio may run twice, as some tests have already called it.
    void TearDown() override {
        StopAudio();
        SoundFaults::SetRecording(false);
        SoundFaults::ClearFaults();
        SetAppClockSources(mOldClocks);
        s_debuglevel.SetInt(mOldLevel);
        a_2dvolume.SetFloat(0.5f);
    }

    // Separate from SetUp because several tests must arrange something before the start. A failed
    // ASSERT returns from this function only, not from the calling test.
    void Start() { ASSERT_TRUE(StartAudio()); }

    // Frames of 1/60 s: render then update, as the game's frame does.
    std::vector<float> Frames(int count) {
        std::vector<float> all;
        for (int i = 0; i < count; ++i) {
            auto out = device.Render(SoundTestDevice::GetRate() / 60);
            all.insert(all.end(), out.begin(), out.end());
            // The clock moves after the rendering and before the update, so the update sees the
            // time at the end of the frame it follows. Six frames are 0.1 s.
            gNow += 1.0 / 60.0;
            UpdateAudio();
        }
        return all;
    }

    // The rate goes into both the tone and the file header, so pitch and length come out as asked:
    // 0.2 s at 48000 makes 9600 samples. Returns the name under which the audio layer finds the
    // file.
    BLWString ToneFile(const std::string& name, double hz, double seconds, int rate = 48000) {
        WavOptions o;
        o.rate = uint32_t(rate);
        return files.Write(name, Wav(Tone(hz, rate, int(seconds * rate)), o));
    }

    SoundTestDevice device;
    TempDevices files;
    int mOldLevel = 2;
    AppClockSources mOldClocks;
};

TEST(SoundVolumes, LinearAndDecibelConversionsFollowTheLaw) {
    // The expected values follow 600 * log2(linear), cut toward zero, so each halving costs 600:
    // 0.5 gives -600, 0.25 gives -1200, and 0.3 gives -1042.2, cut to -1042. Values above 1 stay
    // at 0. Negative input, NaN and values under 0.00001 end at -10000.
    const struct {
        float linear;
        int expected;
    } toDb[] = {{0.0f, -10000},  {0.000009f, -10000},    {0.00001f, -9965}, {0.5f, -600},
                {0.3f, -1042},   {0.25f, -1200},         {1.0f, 0},         {2.0f, 0},
                {-1.0f, -10000}, {std::nanf(""), -10000}};
    for (const auto& c : toDb) EXPECT_EQ(LinearToDirectSoundVolume(c.linear), c.expected) << c.linear;
    // The inverse is 2 to the power of db / 600: -1200 gives 0.25. Below -10000 the result is
    // exactly 0, and positive input is held at 1.
    const struct {
        int db;
        float expected;
    } toLinear[] = {{-10001, 0.0f}, {-600, 0.5f}, {0, 1.0f}, {100, 1.0f}, {-1200, 0.25f}};
    for (const auto& c : toLinear) EXPECT_FLOAT_EQ(DirectSoundToLinearVolume(c.db), c.expected) << c.db;
}

TEST(SoundVolumes, FlagsAndWaveFormatsAreSpelledOut) {
    EXPECT_STREQ(FormatSampleFlags(0).GetText(), "ASC_NONE");
    EXPECT_STREQ(FormatSampleFlags(17).GetText(), "ASC_3D|ASC_VOLUME");
    // 31 sets all five bits, so this row fixes the order in which the names are joined.
    EXPECT_STREQ(FormatSampleFlags(31).GetText(), "ASC_3D|ASC_FX|ASC_FREQUENCY|ASC_VOLUME|ASC_PAN");
    SampleFormat f{2, 44100, 16};
    WAVEFORMATEX w{};
    BuildWaveFormat(f, w);
    EXPECT_EQ(w.wFormatTag, 1);
    // A block holds one sample for each channel: 2 channels * 16 bits / 8 = 4 bytes. The bytes per
    // second are 44100 * 4 = 176400.
    EXPECT_EQ(w.nBlockAlign, 4);
    EXPECT_EQ(w.nAvgBytesPerSec, 176400u);
}

TEST(SoundVariables, TheTableOfTheAudioVariables) {
    const struct {
        BLVariable* v;
        const char* name;
        BLVariable::Type type;
        const char16_t* value;
        // Two bits, tested separately below: 2 for a persistent variable, 1 for a read-only one.
        int flags;
    } rows[] = {
        {&a_debug, "a_debug", BLVariable::kBool, u"0", 0},
        {&a_2dvolume, "a_2dvolume", BLVariable::kFloat, u"0.5", 2},
        {&a_3dvolume, "a_3dvolume", BLVariable::kFloat, u"1", 2},
        {&a_voicevolume, "a_voicevolume", BLVariable::kFloat, u"1", 2},
        {&a_musicvolume, "a_musicvolume", BLVariable::kFloat, u"0.3", 2},
        {&a_videovolume, "a_videovolume", BLVariable::kFloat, u"1", 2},
        {&soundMaxDistance, "soundMaxDistance", BLVariable::kFloat, u"3300", 2},
        {&a_mixchannels, "a_mixchannels", BLVariable::kInt, u"2", 2},
        {&a_mixfrequency, "a_mixfrequency", BLVariable::kInt, u"22050", 2},
        {&a_mixbitrate, "a_mixbitrate", BLVariable::kInt, u"16", 2},
        {&a_mixspeakercfg, "a_mixspeakercfg", BLVariable::kWString, u"unknown", 1},
    };
    for (const auto& r : rows) {
        EXPECT_STREQ(r.v->GetName().GetText(), r.name);
        EXPECT_EQ(r.v->GetType(), r.type) << r.name;
        const std::string def = r.v->GetDefault().ToNarrow().GetText();
        const std::string want = BLWString(r.value).ToNarrow().GetText();
        if (r.type == BLVariable::kWString) {
            EXPECT_EQ(def, want) << r.name;
        } else {
            // Numbers are compared by value, because the same default can be written in more than
            // one way, such as 0.5 and 0.500000. The text variable above is compared letter by
            // letter.
            EXPECT_EQ(std::stod(def), std::stod(want)) << r.name;
        }
        EXPECT_EQ(r.v->IsPersistent(), (r.flags & 2) != 0) << r.name;
        EXPECT_EQ(r.v->IsReadOnly(), (r.flags & 1) != 0) << r.name;
    }
}

TEST_F(AudioTest, StartMakesTheFourPartsInOrderAndStopTakesThemDown) {
    ConsoleMark mark;
    Start();
    EXPECT_TRUE(IsAudioReady());
    EXPECT_TRUE(mark.Has("Init Audio..."));
    ASSERT_NE(AHelper::GetInstance(), nullptr);
    ASSERT_NE(AMixer::GetInstance(), nullptr);
    ASSERT_NE(AManager::GetInstance(), nullptr);
    ASSERT_NE(AEnvironment::GetInstance(), nullptr);
    EXPECT_TRUE(AMixer::GetInstance()->HasDevice());
    // This variable is read-only with the default "unknown", so "stereo" shows that the start
    // queried the device.
    EXPECT_EQ(a_mixspeakercfg.GetWString().Compare(u"stereo"), 0);
    // The primary format comes from the mix variables.
    const SoundCall* format = SoundFaults::FindLast("SetFormat");
    ASSERT_NE(format, nullptr);
    // Channels, rate and bits, in the order of a_mixchannels, a_mixfrequency and a_mixbitrate.
    EXPECT_EQ(format->args, (std::vector<double>{2, 22050, 16}));
    // A fresh mark, so the exact comparison below sees only what the shutdown prints and not the
    // lines of the start.
    ConsoleMark stop;
    StopAudio();
    EXPECT_EQ(stop.Since(), std::vector<std::string>{"Destroy Audio..."});
    EXPECT_EQ(AHelper::GetInstance(), nullptr);
    EXPECT_EQ(AMixer::GetInstance(), nullptr);
    EXPECT_EQ(AManager::GetInstance(), nullptr);
    EXPECT_EQ(AEnvironment::GetInstance(), nullptr);
    EXPECT_FALSE(IsAudioReady());
    ConsoleMark again;
    // Stopping twice is allowed: the second call finds nothing to take down and prints nothing.
    StopAudio();
    EXPECT_TRUE(again.Since().empty());
}

TEST(SoundSpeakers, EachSpeakerConfigurationHasItsName) {
    // The low byte selects the configuration and the byte from bit 16 up holds the stereo
    // geometry; the shift binds tighter than the or. So 4 | 0x0105 << 16 still reads geometry 5,
    // because the bit above that byte is dropped, and 0x300 has low byte 0 and reads as
    // "directout".
    const struct {
        uint32_t config;
        const char* name;
    } cases[] = {
        {0, "directout"},
        {1, "headphones"},
        {2, "singlespeaker"},
        {3, "quadrophonic"},
        {4, "stereo"},
        {5, "surround"},
        {6, "5point1"},
        {7, "7point1"},
        {8, "unknown"},
        {0xFF, "unknown"},
        {4 | 5 << 16, "stereo-min"},
        {4 | 10 << 16, "stereo-narrow"},
        {4 | 20 << 16, "stereo-wide"},
        {4 | 180u << 16, "stereo-max"},
        {4 | 90 << 16, "stereo"},
        // The geometry belongs to stereo only, and bits above it are not looked at.
        {6 | 5 << 16, "5point1"},
        {4 | 0x0105u << 16, "stereo-min"},
        {0x00000300, "directout"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(BLWString(AMixer::SpeakerConfigName(c.config)).ToNarrow().GetText(), c.name)
            << std::hex << c.config;
}

TEST_F(AudioTest, AFailedSpeakerQueryNamesTheConfigurationUnknown) {
    Start();
    ASSERT_EQ(a_mixspeakercfg.GetWString().Compare(u"stereo"), 0);
    // The fault applies to one call only, so the second query below succeeds and must bring the
    // name back from "unknown".
    SoundFaults::FailNext("GetSpeakerConfig", DSERR_NODRIVER);
    EXPECT_FALSE(AMixer::GetInstance()->DetectSpeakerConfig());
    EXPECT_EQ(a_mixspeakercfg.GetWString().Compare(u"unknown"), 0);
    EXPECT_TRUE(AMixer::GetInstance()->DetectSpeakerConfig());
    EXPECT_EQ(a_mixspeakercfg.GetWString().Compare(u"stereo"), 0);
}

TEST_F(AudioTest, EachStartFailureHasItsTextAndLeavesTheGameSilent) {
    const struct {
        const char* call;
        int nth; // 1: the first call of that name fails, 2: the second
        const char* text;
    } cases[] = {
        {"DirectSoundCreate8", 1, "?AMixer::Initialize(): DirectSoundCreate8 failed [0x88780078]"},
        {"SetCooperativeLevel", 1, "?AMixer::Initialize(): SetCooperativeLevel failed [0x88780078]"},
        {"CreateSoundBuffer", 1, "?AMixer::SetupMixer(): CreateSoundBuffer failed [0x88780078]"},
        {"SetFormat", 1, "?AMixer::SetupMixer(): SetFormat failed [0x88780078]"},
        {"CreateSoundBuffer", 2, "?AEnvironment::Initialize(): CreateSoundBuffer failed [0x88780078]"},
        {"QueryInterface", 1, "?AEnvironment::Initialize(): failed to query listener interface [0x88780078]"},
        {"SetAllParametersListener", 1,
         "!AEnvironment::SetupListenerDefaults(): failed so set all parameters [0x88780078]"},
    };
    for (const auto& c : cases) {
        // Faults of one name are used up in order. Queuing DS_OK first lets the mixer's
        // CreateSoundBuffer pass, so that the failure meets the second call, the one made by the
        // environment.
        if (c.nth == 2) SoundFaults::FailNext(c.call, DS_OK);
        SoundFaults::FailNext(c.call, DSERR_NODRIVER);
        ConsoleMark mark;
        const bool started = StartAudio();
        EXPECT_TRUE(mark.Has(c.text)) << c.text;
        // The first character of the text separates the cases: a '?' row must make the start fail,
        // while for the '!' row only the message is checked.
        if (c.text[0] == '?') {
            EXPECT_FALSE(started) << c.text;
            EXPECT_FALSE(IsAudioReady()) << c.text;
        }
        // The update answers true even after a failed start, so a frame loop that looks at the
        // result can go on without sound.
        EXPECT_TRUE(UpdateAudio());
        StopAudio();
        EXPECT_EQ(AMixer::GetInstance(), nullptr);
        // A fault that its row did not use up would otherwise strike in the next row.
        SoundFaults::ClearFaults();
    }
    // Without a device nothing can be made; the log says why in plain words.
    SoundFaults::FailNext("DirectSoundCreate8", DSERR_NODRIVER);
    ConsoleMark why;
    EXPECT_FALSE(StartAudio());
    EXPECT_TRUE(why.Has("!No sound: the sound system refused to start. The game runs silent."));
    EXPECT_EQ(AManager::GetInstance(), nullptr);
    ConsoleMark quiet;
    a_mixfrequency.SetInt(44100); // the mixer exists without a device: no hint
    EXPECT_TRUE(quiet.Since().empty());
    // The variables are global and outlive the test, so the default rate is put back.
    a_mixfrequency.SetInt(22050);
}

TEST_F(AudioTest, ChangingTheMixRateGivesTheHintAndKeepsTheRunningRate) {
    Start();
    const int rate = SoundTestDevice::GetRate();
    ConsoleMark mark;
    a_mixfrequency.SetInt(44100);
    // The whole output is compared, so the hint must come exactly once and nothing else may be
    // printed. The unchanged device rate below shows that the new value waits for a restart.
    EXPECT_EQ(mark.Since(), std::vector<std::string>{
                                "a_mixfrequency: Use 'restartaudio' to make the change take effect.\n"});
    EXPECT_EQ(SoundTestDevice::GetRate(), rate);
    a_mixfrequency.SetInt(22050);
}

TEST_F(AudioTest, SamplesOfALoadedFileAreDuplicatesAndNeverReadTheFileAgain) {
    Start();
    const BLWString name = ToneFile("Audio/a.wav", 440, 0.2);
    AManager* m = AManager::GetInstance();
    ASample* first = m->CreateSample(name, ASC_VOLUME);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsDuplicate());
    EXPECT_EQ(SoundFaults::FindLast("CreateSoundBuffer")->args[0], double(0x40080));
    // With the file deleted and the path cache emptied, the only way to get another sample is to
    // duplicate the loaded one. The later parts of this test use the same trick.
    std::filesystem::remove(files.Root() / "Audio/a.wav");
    os::InvalidatePathCache();
    // The name differs from the first one in letter case alone and must still find the loaded
    // sample.
    ASample* second = m->CreateSample(u"BASE:audio/A.WAV", ASC_VOLUME);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsDuplicate());
    EXPECT_GT(second->GetNumber(), first->GetNumber());
    // A plain request may reuse a 3-D sample, a 3-D request needs a 3-D original.
    EXPECT_EQ(m->CreateSample(name, ASC_3D | ASC_VOLUME), nullptr);
    const BLWString b = ToneFile("b.wav", 440, 0.1);
    ASample* b3d = m->CreateSample(b, ASC_3D | ASC_VOLUME);
    ASSERT_NE(b3d, nullptr);
    // One bit more than for the plain buffer above, 0x10, which comes with the 3-D request.
    EXPECT_EQ(SoundFaults::FindLast("CreateSoundBuffer")->args[0], double(0x40090));
    std::filesystem::remove(files.Root() / "b.wav");
    os::InvalidatePathCache();
    // The opposite direction of the refused case above: here the original is 3-D and the request
    // is plain, so a duplicate is allowed.
    ASample* bPlain = m->CreateSample(b, ASC_VOLUME);
    ASSERT_NE(bPlain, nullptr);
    EXPECT_TRUE(bPlain->IsDuplicate());
    // Buffers with effects are never duplicated.
    const BLWString fx = ToneFile("fx.wav", 440, 0.1);
    ASSERT_NE(m->CreateSample(fx, ASC_FX | ASC_VOLUME), nullptr);
    std::filesystem::remove(files.Root() / "fx.wav");
    os::InvalidatePathCache();
    EXPECT_EQ(m->CreateSample(fx, ASC_FX | ASC_VOLUME), nullptr);
    // Numbers are never reused.
    const int last = bPlain->GetNumber();
    // ReleaseSample takes the address of the pointer and sets it to null, which is why the number
    // had to be saved before.
    m->ReleaseSample(&bPlain);
    EXPECT_EQ(bPlain, nullptr);
    ASample* next = m->CreateSample(b, ASC_VOLUME);
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->GetNumber(), last);
}

TEST_F(AudioTest, SampleCreationFailuresAndTheirTexts) {
    Start();
    AManager* m = AManager::GetInstance();
    const BLWString ogg = files.WriteText("music.ogg", "not even ogg");
    const BLWString tone = ToneFile("t.wav", 440, 0.1);
    {
        ConsoleMark mark;
        EXPECT_EQ(m->CreateSample(u"base:x.mp3", ASC_VOLUME), nullptr);
        EXPECT_TRUE(mark.Has("?AManager::CreateSample(): no decoder found for 'base:x.mp3'"));
        EXPECT_EQ(m->CreateSample(u"base:none.wav", ASC_VOLUME), nullptr);
        EXPECT_TRUE(mark.Has("?AManager::CreateSample(): failed to decode file 'base:none.wav'"));
    }
    {
        // An Ogg file that opens can only be streamed.
        const BLWString real = files.Write("real.ogg", OggTone(0.2, 22050, 1));
        ConsoleMark mark;
        EXPECT_EQ(m->CreateSample(real, ASC_VOLUME), nullptr);
        // The exact list shows that the refusal is reported once and that no general decoding
        // failure follows it.
        EXPECT_EQ(mark.Since(),
                  std::vector<std::string>{
                      "?AManager::CreateSample(): decoder supports streaming only for 'base:real.ogg'"});
        // One that does not open is not an Ogg file at all.
        EXPECT_EQ(m->CreateSample(ogg, ASC_VOLUME), nullptr);
        EXPECT_TRUE(mark.Has("?AManager::CreateSample(): failed to decode file 'base:music.ogg'"));
    }
    {
        ConsoleMark mark;
        // DS_NO_VIRTUALIZATION is a success code in DirectSound. The message is logged, but the
        // buffer exists and the sample must be returned.
        SoundFaults::FailNext("CreateSoundBuffer", DS_NO_VIRTUALIZATION);
        ASample* s = m->CreateSample(tone, ASC_VOLUME);
        EXPECT_NE(s, nullptr);
        EXPECT_TRUE(mark.Has("?AManager::SampleCreateBuffer(): no virtualization available"));
    }
    {
        ConsoleMark mark;
        const BLWString other = ToneFile("q.wav", 440, 0.1);
        // The buffer itself is created, but without its 3-D interface the request fails as a
        // whole. Two messages appear, one from the inner step and one from CreateSample.
        SoundFaults::FailNext("QueryInterface", DSERR_NODRIVER);
        EXPECT_EQ(m->CreateSample(other, ASC_3D | ASC_VOLUME), nullptr);
        EXPECT_TRUE(mark.Has("?AManager::SampleCreateBuffer(): failed to query 3d interface [0x88780078]"));
        EXPECT_TRUE(mark.Has("?AManager::CreateSample(): failed to load sample data of 'base:q.wav'"));
    }
    {
        ConsoleMark mark;
        // A sample of t.wav is already loaded, so this request tries to duplicate it first. When
        // that fails, the file is decoded again, so the result is a full sample and not a
        // duplicate.
        SoundFaults::FailNext("DuplicateSoundBuffer", DSERR_OUTOFMEMORY);
        ASample* s = m->CreateSample(tone, ASC_VOLUME);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->IsDuplicate());
        EXPECT_TRUE(mark.Has("?AManager::SampleDupeBuffer(): failed to duplicate buffer [0x8007000E]"));
        EXPECT_TRUE(mark.Has("?AManager::CreateSample(): failed to dupe sample 'base:t.wav'"));
    }
    // Level 0 silences the manager's own messages. Of the two failing requests only the .mp3 one
    // still leaves a line, from the choice of the decoder.
    s_debuglevel.SetInt(0);
    ConsoleMark quiet;
    EXPECT_EQ(m->CreateSample(u"base:none.wav", ASC_VOLUME), nullptr);
    EXPECT_EQ(m->CreateSample(u"base:x.mp3", ASC_VOLUME), nullptr);
    // The decoder's own choice of extension is reported whatever the level.
    EXPECT_EQ(quiet.Since().size(), 1u);
}

// A decoder that delivers a fixed number of bytes of 8-bit sound, or an error.
class ShortDecoder final : public ADecoder {
public:
    // A negative answer makes every Read fail with that value; any other answer is the largest
    // number of bytes one Read delivers.
    explicit ShortDecoder(int answer) : mAnswer(answer) { mFormat = {1, 22050, 8}; }
    bool StreamOpen(const BLWString&) override { return true; }
    void StreamClose() override {}
    int StreamReset() override { return 0; }
    int Reserved(uint32_t) override { return -1; }
    // Keeps no position, so every call starts anew: with an answer of 600, a request for 1000
    // bytes gets 600 and a following request for 400 would get all 400. On an error the
    // destination stays untouched.
    int Read(int bytes, void* destination) override {
        if (mAnswer < 0) return mAnswer;
        const int n = std::min(bytes, mAnswer);
        std::memset(destination, 7, size_t(n));
        return n;
    }
    // Promises 1000 bytes whatever Read delivers; the gap between the two is what makes a read
    // short.
    int GetSampleDataSize() override { return 1000; }
    int GetReadBlockSize() override { return 1000; }
    bool GetTimePosition(double&) override { return false; }
    bool SetTimePosition(double) override { return false; }
    float GetDuration() override { return 0; }

private:
    int mAnswer;
};

TEST_F(AudioTest, AShortReadLeavesSilenceAndANegativeOneFails) {
    Start();
    AManager* m = AManager::GetInstance();
    WAVEFORMATEX f{};
    BuildWaveFormat(SampleFormat{1, 22050, 8}, f);
    IDirectSoundBuffer* b = nullptr;
    IDirectSound3DBuffer* b3 = nullptr;
    ASSERT_TRUE(m->SampleCreateBuffer(&b, &b3, f, 1000, ASC_VOLUME));
    void* p = nullptr;
    DWORD n = 0;
    b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    // Fills the buffer with a value that is neither the decoder's 7 nor silence, so any byte the
    // reload leaves alone would show up as 55.
    std::memset(p, 55, n);
    b->Unlock(p, n, nullptr, 0);
    ShortDecoder shortRead(600);
    ASSERT_TRUE(m->SampleReloadBuffer(b, &shortRead));
    b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    const auto* bytes = static_cast<const uint8_t*>(p);
    EXPECT_EQ(bytes[599], 7);
    // 128 is the middle of unsigned 8-bit sound and therefore silence; zeros here would be full
    // negative deflection.
    for (DWORD i = 600; i < n; ++i) ASSERT_EQ(bytes[i], 128) << i;
    b->Unlock(p, n, nullptr, 0);
    ConsoleMark mark;
    ShortDecoder failing(-3);
    EXPECT_FALSE(m->SampleReloadBuffer(b, &failing));
    // The decoder's answer is printed as an unsigned 32-bit number, so -3 reads 0xFFFFFFFD.
    EXPECT_TRUE(mark.Has("?AManager::SampleReloadBuffer(): failed to decode stream [0xFFFFFFFD]"));
    // These buffers were made directly and belong to no sample, so the test has to release them
    // itself. Both pointers are passed by address.
    m->ReleaseBuffers(&b, &b3);
    EXPECT_EQ(b, nullptr);
}

TEST_F(AudioTest, ThreeDSamplesStartWithTheirDefaultBlockAndGameAxesAreSwapped) {
    Start();
    ASample* s =
        AManager::GetInstance()->CreateSample(ToneFile("p.wav", 440, 1.5, 22050), ASC_3D | ASC_VOLUME);
    ASSERT_NE(s, nullptr);
    DS3DBUFFER p{};
    p.dwSize = sizeof(p);
    ASSERT_EQ(s->GetBuffer3D()->GetAllParameters(&p), DS_OK);
    EXPECT_EQ(p.dwInsideConeAngle, 360u);
    EXPECT_EQ(p.dwOutsideConeAngle, 360u);
    EXPECT_EQ(p.vConeOrientation.z, 1.0f);
    EXPECT_EQ(p.lConeOutsideVolume, 0);
    EXPECT_EQ(p.flMinDistance, 1250.0f);
    EXPECT_EQ(p.flMaxDistance, 640000.0f);
    EXPECT_EQ(p.dwMode, DS3DMODE_NORMAL);
    EXPECT_FLOAT_EQ(s->GetDuration(), 1.5f);
    ASSERT_TRUE(s->SetPosition(1, 2, 3, true));
    // The game has z up and the sound API has y up, so the last two coordinates change places: (1,
    // 2, 3) is passed on as (1, 3, 2). GetPosition swaps them back, which the checks below rely
    // on.
    EXPECT_EQ(SoundFaults::FindLast("SetPosition")->args, (std::vector<double>{1, 3, 2, DS3D_IMMEDIATE}));
    float x, y, z;
    ASSERT_TRUE(s->GetPosition(x, y, z));
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);
    EXPECT_TRUE(s->SetMode(0));
    EXPECT_TRUE(s->FollowsListener());
    // A sample without buffers must answer every call with false or 0 instead of reaching through
    // a null pointer.
    ASample empty(99, u"x", false, nullptr, nullptr, 0);
    EXPECT_FALSE(empty.Play(false));
    EXPECT_FALSE(empty.SetPosition(1, 2, 3, true));
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_EQ(empty.GetDuration(), 0.0f);
}

TEST_F(AudioTest, PlayIsRefusedAtZeroTwoDVolumeAndALostBufferIsRestoredFirst) {
    Start();
    ASample* s = AManager::GetInstance()->CreateSample(ToneFile("l.wav", 440, 0.5), ASC_3D | ASC_VOLUME);
    ASSERT_NE(s, nullptr);
    a_2dvolume.SetFloat(0.0f);
    // The 2-D volume decides here even though this is a 3-D sample and a_3dvolume is still 1.
    EXPECT_FALSE(s->Play(false));
    a_2dvolume.SetFloat(0.5f);
    SoundFaults::MarkLost(s->GetBuffer());
    EXPECT_TRUE(s->IsBufferLost());
    ASSERT_TRUE(s->Play(true));
    EXPECT_FALSE(s->IsBufferLost());
    EXPECT_TRUE(s->IsPlaying());
    // Restored with the 3-D category volume (1.0 -> 0).
    EXPECT_EQ(SoundFaults::FindLast("SetVolume")->args[0], 0.0);
}

TEST_F(AudioTest, PauseThenResumeGoesOnFromThePausedByte) {
    Start();
    ASample* s = AManager::GetInstance()->CreateSample(ToneFile("r.wav", 440, 2.0), ASC_VOLUME);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Play(false));
    device.Render(24000);
    ASSERT_TRUE(s->Pause());
    uint32_t paused = 0;
    s->GetPlayCursor(paused);
    EXPECT_GT(paused, 40000u);
    // Sound is rendered while the sample is paused. If the pause did not hold the cursor, or
    // Resume started from the beginning, the two cursors would differ by more than the 2048 bytes
    // allowed.
    device.Render(4800);
    ASSERT_TRUE(s->Resume());
    uint32_t resumed = 0;
    s->GetPlayCursor(resumed);
    EXPECT_NEAR(double(resumed), double(paused), 2048.0);
}

TEST_F(AudioTest, DeferredPositionsWaitForTheCommitOfTheUpdate) {
    Start();
    float fx, fy, fz, tx, ty, tz;
    ASSERT_TRUE(AEnvironment::GetInstance()->GetOrientation(fx, fy, fz, tx, ty, tz));
    // Front (0, 0, 1) and top (0, 1, 0) of the sound API, read back in game axes.
    EXPECT_EQ(fy, 1.0f);
    EXPECT_EQ(tz, 1.0f);
    const SoundCall* defaults = SoundFaults::FindLast("SetAllParametersListener");
    ASSERT_NE(defaults, nullptr);
    EXPECT_FLOAT_EQ(float(defaults->args[3]), 0.02f);
    EXPECT_EQ(defaults->args[4], 5.0);
    EXPECT_EQ(defaults->args[5], 1.0);
    ASample* s = AManager::GetInstance()->CreateSample(ToneFile("d.wav", 1000, 1.0), ASC_3D | ASC_VOLUME);
    ASSERT_NE(s, nullptr);
    s->SetVolume(0);
    s->SetPosition(1000, 500, 0, true); // to the right of the listener facing +y
    ASSERT_TRUE(s->Play(true));
    // Level of the right channel over the left in decibels, positive when the sound comes from the
    // right. Only the second half of the rendered frames is measured, so that a change taking
    // effect near the start does not blur the result.
    auto balance = [](const std::vector<float>& out) {
        const int n = int(out.size() / 2);
        return Db(Rms(out, 1, n / 2, n / 2) / Rms(out, 0, n / 2, n / 2));
    };
    // Puts the clock far from the start time, so that the next update has a commit due and the
    // first position becomes audible.
    gNow = 10.0;
    Frames(2);
    EXPECT_GT(balance(Frames(6)), 3.0);
    // The false asks for no commit, so the new position waits for the periodic one. After 6
    // frames, 0.1 s, the old side is still heard; in the measured half of the next 12 frames, 0.2
    // to 0.3 s after the call, the new side must be.
    s->SetPosition(-1000, 500, 0, false);
    EXPECT_GT(balance(Frames(6)), 3.0); // 0.1 s: not yet
    EXPECT_LT(balance(Frames(12)), -3.0);
    // A setter asking for the commit is heard at the next update.
    s->SetPosition(1000, 500, 0, false);
    // 1250 is already the minimum distance, so this call changes nothing by itself. Its true
    // requests a commit, and the commit carries the waiting position along.
    s->SetMinDistance(1250, true);
    Frames(1);
    EXPECT_GT(balance(Frames(3)), 3.0);
}

// ---- slots and handles

TEST_F(AudioTest, HandlesAreAutomaticOrRequestedAndZeroIsNone) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const BLWString t = ToneFile("h.wav", 440, 0.5);
    EXPECT_EQ(h->PlaySample2D(t, true, -1), 1);
    h->ResetHandleCounter();
    EXPECT_EQ(h->PlaySample2D(t, true, -1), -999);
    // Asking for handle 0 gives back 0 and maps nothing, as 0 means no sound. The count of 3 below
    // stands for the handles 1, -999 and 42.
    EXPECT_EQ(h->PlaySample2D(t, true, 0), 0);
    EXPECT_EQ(h->PlaySample2D(t, true, 42), 42);
    // A mapped requested handle is refused before anything is loaded.
    std::filesystem::remove(files.Root() / "h.wav");
    EXPECT_EQ(h->PlaySample2D(u"base:missing.wav", false, 42), 0);
    EXPECT_EQ(h->PlaySample3DAt(u"base:missing.wav", 0, 0, 0, false, 42), 0);
    EXPECT_EQ(h->GetMappedCount(), 3);
    // Handles without a slot, such as 0 and -5, are accepted by every call and have no effect or
    // answer 0 or false.
    h->StopSample(0);
    h->SetSamplePosition(0, 1, 2, 3, true);
    EXPECT_EQ(h->GetSampleDuration(0), 0.0f);
    EXPECT_FALSE(h->PlaySample3D(-5, 0, 0, 0, false));
    EXPECT_NEAR(h->GetSampleDuration(42), 0.5f, 0.001f);
    h->ReleaseAll();
    EXPECT_EQ(h->GetMappedCount(), 0);
    EXPECT_EQ(h->PlaySample2D(ToneFile("h2.wav", 440, 0.1), false, -1), -998); // the counter goes on
    a_2dvolume.SetFloat(0.0f);
    EXPECT_EQ(h->PlaySample2D(ToneFile("h3.wav", 440, 0.1), false, -1), 0);
}

TEST_F(AudioTest, AutomaticHandlesPassOverZeroMappedHandlesAndTheEndOfTheRange) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const BLWString t = ToneFile("n.wav", 440, 0.5);
    // Requested handles at the ends of the range are handles like any other; a negative
    // request, however large, asks for an automatic one.
    EXPECT_EQ(h->PlaySample2D(t, true, INT_MAX), INT_MAX);
    EXPECT_EQ(h->PlaySample2D(t, true, INT_MAX), 0);
    EXPECT_EQ(h->PlaySample2D(t, true, 1), 1);
    EXPECT_EQ(h->PlaySample2D(t, true, 2), 2);
    h->ResetHandleCounter();
    EXPECT_EQ(h->PlaySample2D(t, true, INT_MIN), -999);
    EXPECT_EQ(h->PlaySample3DAt(t, 0, 0, 0, true, INT_MIN + 1), -998);
    EXPECT_FALSE(h->PlaySample3D(INT_MIN, 0, 0, 0, false));
    h->StopSample(INT_MIN);
    h->ReleaseSample(INT_MIN);
    EXPECT_EQ(h->GetSampleDuration(INT_MIN), 0.0f);
    // INT_MAX, 1, 2, -999 and -998; the refused second request for INT_MAX added nothing.
    EXPECT_EQ(h->GetMappedCount(), 5);

    // Counting up from the reset value passes 0 and the handles requested before.
    h->SetHandleCounterForTest(-2);
    // The counter starts at -2. The first play takes -1; the second passes 0, which means none,
    // and the mapped 1 and 2, and lands on 3; the third takes 4.
    const int expected[] = {-1, 3, 4};
    for (int want : expected) {
        const int handle = h->PlaySample2D(t, true, -1);
        EXPECT_EQ(handle, want);
        ASSERT_NE(h->GetSlot(handle), nullptr) << want;
    }
    // At the end of the range the counter goes on at the other end, past a mapped INT_MAX.
    h->SetHandleCounterForTest(INT_MAX - 1);
    // The next number would be INT_MAX, which is mapped, so the count continues at INT_MIN. Signed
    // overflow is undefined in C++, so the counter must not simply be incremented past the end.
    EXPECT_EQ(h->PlaySample2D(t, true, -1), INT_MIN);
    EXPECT_EQ(h->PlaySample2D(t, true, -1), INT_MIN + 1);
    // Every play has its own slot under its own handle.
    EXPECT_EQ(h->GetMappedCount(), 10);
    h->ReleaseSample(1);
    h->ReleaseSample(INT_MAX);
    EXPECT_FALSE(h->IsMapped(1));
    EXPECT_TRUE(h->IsMapped(2));
    EXPECT_EQ(h->GetMappedCount(), 8);
}

TEST_F(AudioTest, AButtonsHoverSoundPlaysOnceThroughTheHelper) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const BLWString hover = ToneFile("hover.wav", 440, 0.1);
    UIGeneralButton button;
    button.GetStateLook(UISelectable::kHighlighted).sound = hover;
    button.Highlight();
    ASSERT_EQ(h->GetMappedCount(), 1) << "the rising state played its sound";
    ASSERT_TRUE(h->IsMapped(1)) << "under the first automatic handle";
    ASSERT_NE(h->GetSlot(1)->mSample, nullptr);
    // A looping sound beside the one-shot: the update must free the first and keep this one.
    EXPECT_EQ(h->PlaySample2D(ToneFile("loop.wav", 440, 1.0), true, -1), 2);
    button.Unhighlight();
    EXPECT_EQ(h->GetMappedCount(), 2) << "falling is silent";
    // Three frames are 0.05 s, half of the 0.1 s file; with the six that follow it is 0.15 s, so
    // the sound has ended and an update has run since.
    Frames(3);
    EXPECT_TRUE(h->IsSamplePlaying(1));
    Frames(6);
    EXPECT_FALSE(h->IsMapped(1)) << "played once, not looped";
    EXPECT_TRUE(h->IsMapped(2));
    // Without the audio layer the interface plays nothing.
    StopAudio();
    EXPECT_EQ(AHelper::GetInstance(), nullptr);
    // The helper is gone, so both ways of playing an interface sound must cope with a null
    // instance.
    button.Highlight();
    ui::PlaySound2D(hover);
}

TEST_F(AudioTest, AOneShotKeepsItsHandleUntilTheUpdateAfterItEnded) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const int handle = h->PlaySample2D(ToneFile("o.wav", 440, 0.1), false, -1);
    ASSERT_GT(handle, 0);
    // The file lasts 0.1 s. After 3 frames, 0.05 s, it still plays; after 9 frames, 0.15 s, it has
    // ended and the update has given the handle back.
    Frames(3);
    EXPECT_TRUE(h->IsSamplePlaying(handle));
    Frames(6);
    EXPECT_FALSE(h->IsSamplePlaying(handle));
    EXPECT_FALSE(h->IsMapped(handle));
}

TEST_F(AudioTest, ThreeDSoundsBeyondTheHearingDistanceAreSilent) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const BLWString t = ToneFile("far.wav", 1000, 1.0);
    const int far = h->PlaySample3DAt(t, 3300.1f, 0, 0, true, -1);
    ASSERT_GT(far, 0);
    // These two frames are thrown away: they give the update time to apply the position before the
    // level is measured.
    Frames(2);
    auto out = Frames(3);
    EXPECT_LT(Db(std::max(Rms(out, 0, 0, 1000), Rms(out, 1, 0, 1000))), -90.0);
    EXPECT_TRUE(h->IsSamplePlaying(far, 0, 0, 0));
    // Exactly at the default soundMaxDistance of 3300 the sound is still heard, so the limit
    // itself belongs to the audible range; 3300.1 does not.
    h->SetSamplePosition(far, 3300.0f, 0, 0, true);
    Frames(2);
    out = Frames(3);
    EXPECT_GT(Db(std::max(Rms(out, 0, 0, 1000), Rms(out, 1, 0, 1000))), -60.0);
    // Every ordered comparison with NaN is false, so a plain test for "farther than the limit"
    // would let this sound through. The silence must be complete here.
    h->SetSamplePosition(far, std::nanf(""), 0, 0, true);
    Frames(2);
    out = Frames(3);
    EXPECT_EQ(Rms(out, 0, 0, 1000) + Rms(out, 1, 0, 1000), 0.0);
}

TEST_F(AudioTest, FarAwayAndNonsensePositionsAreSilentByDistance) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const BLWString t = ToneFile("far2.wav", 1000, 1.0);
    const float inf = std::numeric_limits<float>::infinity();
    // The squares of these coordinates do not fit a float: 1e30 squared is 1e60, while the largest
    // float is about 3.4e38. The distance test has to give silence even when its own arithmetic
    // overflows.
    const float positions[][3] = {
        {1e30f, 0, 0}, {0, -1e30f, 0}, {1e30f, 1e30f, 1e30f}, {FLT_MAX, -FLT_MAX, FLT_MAX}, {0, 0, -inf},
    };
    for (const auto& p : positions) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2]);
        const int handle = h->PlaySample3DAt(t, p[0], p[1], p[2], true, -1);
        ASSERT_GT(handle, 0);
        Frames(2);
        const auto out = Frames(3);
        EXPECT_EQ(Rms(out, 0, 0, 1000) + Rms(out, 1, 0, 1000), 0.0);
        EXPECT_FALSE(h->IsSamplePlaying(handle, 1, 0, 0)) << "beyond the hearing distance";
        EXPECT_TRUE(h->IsSamplePlaying(handle));
        h->StopSample(handle);
        // Gives the slot back, so each position is tested with one sound alone.
        h->ReleaseSample(handle);
    }
}

TEST_F(AudioTest, ASampleFollowingTheListenerSitsJustInFrontOfIt) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const BLWString t = ToneFile("follow.wav", 440, 1.0);
    const int follow = h->PlaySample3DAt(t, 0, 0, 0, true, -1);
    const int fixed = h->PlaySample3DAt(t, 7, 8, 9, true, -1);
    const int stopped = h->PlaySample3DAt(t, 1, 2, 3, true, -1);
    ASSERT_TRUE(h->GetSlot(follow)->mSample->SetMode(0));
    ASSERT_TRUE(h->GetSlot(stopped)->mSample->SetMode(0));
    // This sound is set to follow the listener as well, but it no longer plays, so the camera
    // update must leave its position alone.
    h->StopSampleOnly(stopped);
    VisObject3D_cl camera;
    camera.SetPosition(100, 200, 300);
    VisMatrix3x3_cl rotation;
    // Facing (0.6, 0.8, 0), top straight up.
    rotation.SetColumns(VisVector_cl(0.6f, 0.8f, 0), VisVector_cl(-0.8f, 0.6f, 0), VisVector_cl(0, 0, 1));
    camera.SetRotationMatrix(rotation);
    h->UpdateListenerFromCamera(camera);
    const struct {
        int handle;
        // The follower ends one unit ahead of the camera: (100, 200, 300) plus the facing (0.6,
        // 0.8, 0) is (100.6, 200.8, 300).
        float x, y, z;
    } expected[] = {{follow, 100.6f, 200.8f, 300.0f}, {fixed, 7, 8, 9}, {stopped, 1, 2, 3}};
    for (const auto& e : expected) {
        float x = 0, y = 0, z = 0;
        ASSERT_TRUE(h->GetSlot(e.handle)->mSample->GetPosition(x, y, z));
        EXPECT_FLOAT_EQ(x, e.x) << e.handle;
        EXPECT_FLOAT_EQ(y, e.y) << e.handle;
        EXPECT_FLOAT_EQ(z, e.z) << e.handle;
    }
    // The listener itself is there, facing that way, once the update commits it.
    gNow = 1.0;
    UpdateAudio();
    float lx, ly, lz, fx, fy, fz, tx, ty, tz;
    ASSERT_TRUE(AEnvironment::GetInstance()->GetPosition(lx, ly, lz));
    ASSERT_TRUE(AEnvironment::GetInstance()->GetOrientation(fx, fy, fz, tx, ty, tz));
    const float got[] = {lx, ly, lz, fx, fy, fz, tx, ty, tz};
    const float want[] = {100, 200, 300, 0.6f, 0.8f, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << i;
}

TEST_F(AudioTest, PauseAllResumesExactlyWhatWasPlaying) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const int a = h->PlaySample2D(ToneFile("a.wav", 440, 1.0), true, -1);
    const int stopped = h->PlaySample2D(ToneFile("b.wav", 440, 1.0), true, -1);
    // Stopped before the pause, so the resume must tell it apart from the sounds that the pause
    // itself silenced.
    h->StopSample(stopped);
    Frames(1);
    h->PauseAll(true);
    EXPECT_FALSE(h->IsSamplePlaying(a));
    // Started while everything is paused; this later play must be running after the resume too.
    const int during = h->PlaySample2D(ToneFile("c.wav", 440, 1.0), true, -1);
    h->PauseAll(false);
    EXPECT_TRUE(h->IsSamplePlaying(a));
    EXPECT_TRUE(h->IsSamplePlaying(during));
    EXPECT_FALSE(h->IsSamplePlaying(stopped));
}

TEST_F(AudioTest, MutingStopsSoundsAndHoldsTheUpdate) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const int loop = h->PlaySample2D(ToneFile("loop.wav", 440, 1.0), true, -1);
    const int once = h->PlaySample2D(ToneFile("once.wav", 440, 0.05), false, -1);
    h->SetMute(true);
    EXPECT_FALSE(h->IsSamplePlaying(loop));
    // The pending mark remembers that the loop has to be started again when the mute ends.
    EXPECT_TRUE(h->GetSlot(loop)->mPending);
    // Ten frames are about 0.17 s, far more than the 0.05 s of the one-shot, yet its handle stays
    // mapped until the first update after the mute.
    Frames(10);
    EXPECT_TRUE(h->IsMapped(once)); // the update does nothing while muted
    h->SetMute(false);
    EXPECT_TRUE(h->IsSamplePlaying(loop));
    Frames(1);
    EXPECT_FALSE(h->IsMapped(once));
}

TEST_F(AudioTest, TheDebugSwitchPrintsTheListenerAndEverySlotWithASample) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const BLWString paused = ToneFile("paused.wav", 440, 1.0);
    const BLWString playing = ToneFile("playing.wav", 440, 1.0);
    h->PlaySample2D(paused, true, -1);
    h->PauseAll(true);
    h->PlaySample2D(playing, true, -1);
    // Empties the text queue and runs exactly one update, so the result holds the lines of that
    // update alone.
    const auto printed = [] {
        Vision::Game.ClearDebugQueue();
        UpdateAudio();
        return Vision::Game.GetQueuedScreenTexts();
    };
    EXPECT_TRUE(printed().empty()); // the switch is off
    a_debug.SetBool(true);
    const auto lines = printed();
    a_debug.SetBool(false);
    // One line for the listener and one for each of the two slots. The second sound began after
    // PauseAll, so only the first line carries the paused mark.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Audio Debug:  listener pos = (0.00, 0.00, 0.00)");
    EXPECT_EQ(lines[0].x, 40);
    EXPECT_EQ(lines[0].y, 12);
    EXPECT_EQ(lines[0].mode, 1);
    BLString first, second;
    // The real volume is the slot's factor times its category volume: 1.00 * 0.5 = 0.50.
    first.Format("0:  <paused> cat=0 vol=1.00 realvol=0.50 url=%S", paused.GetText());
    second.Format("1:   cat=0 vol=1.00 realvol=0.50 url=%S", playing.GetText());
    EXPECT_EQ(lines[1].text, first.GetText());
    EXPECT_EQ(lines[2].text, second.GetText());
    EXPECT_EQ(lines[1].x, 50);
    EXPECT_EQ(lines[1].y, 32);
    // Slot lines are 16 apart: 32 for the first and 48 for the second.
    EXPECT_EQ(lines[2].y, 48);
}

TEST_F(AudioTest, QueuedFilesPlayOneAfterAnotherUnderOneHandle) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const double tones[] = {400, 600, 800, 1000};
    BLWString f[4];
    for (int i = 0; i < 4; ++i) f[i] = ToneFile("q" + std::to_string(i) + ".wav", tones[i], 0.2);
    const int handle = h->PlaySample2DQueued(f[0], f[1], f[2], f[3], -1);
    ASSERT_GT(handle, 0);
    std::vector<double> heard;
    // The limit of 90 frames, 1.5 s, is well above the 0.8 s of the four files. A handle that is
    // never freed ends the loop and fails the check after it.
    for (int frame = 0; frame < 90 && h->IsMapped(handle); ++frame) {
        auto out = Frames(1);
        const int n = int(out.size() / 2);
        const double hz = Frequency(out, 0, 0, n, SoundTestDevice::GetRate());
        // A frame counts as a new tone when it is loud enough and more than 50 Hz away from the
        // last one noted. The files lie 200 Hz apart, so each one is noted once, in playing order.
        if (Rms(out, 0, 0, n) > 0.05 && (heard.empty() || std::abs(heard.back() - hz) > 50))
            heard.push_back(hz);
    }
    EXPECT_FALSE(h->IsMapped(handle));
    ASSERT_EQ(heard.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(heard[size_t(i)], tones[i], tones[i] * 0.03);
}

TEST_F(AudioTest, AReplacedSoundLoopsAtTheSamePlaceUnderTheSameHandle) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const int handle = h->PlaySample3DAndReplace(ToneFile("intro.wav", 440, 0.1),
                                                 ToneFile("loop.wav", 880, 0.3), 100, 200, 0, -1);
    ASSERT_GT(handle, 0);
    // Twelve frames are 0.2 s, past the end of the 0.1 s intro, so the second file must have taken
    // over by now.
    Frames(12);
    ASSERT_TRUE(h->IsMapped(handle));
    EXPECT_TRUE(h->IsSamplePlaying(handle));
    const ASampleRef* slot = h->GetSlot(handle);
    EXPECT_TRUE(slot->mSample->IsLooping());
    EXPECT_EQ(slot->GetURL().Compare(u"base:loop.wav"), 0);
    float x, y, z;
    slot->mSample->GetPosition(x, y, z);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 200.0f);
    // Another 0.5 s, longer than the 0.3 s file, so it can only still be playing because it loops.
    Frames(30);
    EXPECT_TRUE(h->IsSamplePlaying(handle));
}

TEST_F(AudioTest, SlotsRunOutAtSixtyFiveAndLoadedSamplesStay) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const BLWString t = ToneFile("s.wav", 440, 0.5);
    const int kept = h->LoadSample(t);
    ASSERT_GT(kept, 0);
    // The loaded sample already holds one slot, so 63 plays fill the remaining ones of 64, and the
    // play after them is refused with 0.
    for (int i = 1; i < 64; ++i) ASSERT_GT(h->PlaySample2D(t, true, -1), 0) << i;
    EXPECT_EQ(h->PlaySample2D(t, true, -1), 0);
    Frames(2);
    EXPECT_TRUE(h->IsMapped(kept)); // not playing, but kept until released
    h->ReleaseSample(kept);
    EXPECT_FALSE(h->IsMapped(kept));
    EXPECT_GT(h->PlaySample2D(t, true, -1), 0);
}

TEST_F(AudioTest, CategoryVolumesScaleTheirSlots) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const int voice = h->PlaySample2D(ToneFile("v.wav", 440, 1.0), true, -1);
    h->SetSampleCategory(voice, ACAT_VOICE);
    h->SetSampleVolumeFactor(voice, 0.5f);
    h->SetVoiceVolume(0.5f, false);
    // The factor 0.5 times the voice volume 0.5 gives 0.25, which is -1200.
    EXPECT_EQ(SoundFaults::FindLast("SetVolume")->args[0], -1200.0);
    const int twoD = h->PlaySample2D(ToneFile("w.wav", 440, 1.0), true, -1);
    // With true as the second argument the new volume is also written to a_2dvolume, as the check
    // below shows.
    h->Set2DVolume(0.25f, true);
    EXPECT_EQ(SoundFaults::FindLast("SetVolume")->args[0], -1200.0);
    EXPECT_FLOAT_EQ(a_2dvolume.GetFloat(), 0.25f);
    (void)twoD;
    h->SetMusicVolume(0.1f, false);
    EXPECT_FLOAT_EQ(h->GetMusicVolume(), 0.1f);
    // The variable's handler reaches the slot layer after the change.
    a_3dvolume.SetFloat(0.75f);
    EXPECT_FLOAT_EQ(h->Get3DVolume(), 0.75f);
    a_3dvolume.SetFloat(1.0f);
    // Categories outside 0-4: the factor alone.
    h->SetSampleCategory(voice, 9);
    h->ApplySampleVolume(voice);
    // Category 9 has no volume of its own, so only the factor 0.5 remains: -600 instead of -1200.
    EXPECT_EQ(SoundFaults::FindLast("SetVolume")->args[0], -600.0);
}

TEST_F(AudioTest, VolumeVariablesActOnlyOnTheChangeAndOnlyWithTheSlotLayer) {
    Start();
    AHelper* h = AHelper::GetInstance();
    h->PlaySample2D(ToneFile("vv.wav", 440, 1.0), true, -1);
    // Returns every level set since the last ClearCalls, not just the latest, so an extra call
    // with an old level is noticed.
    const auto volumesSet = [] {
        std::vector<double> set;
        for (const SoundCall& call : SoundFaults::GetCalls())
            if (call.name == "SetVolume") set.push_back(call.args[0]);
        return set;
    };
    SoundFaults::ClearCalls();
    a_2dvolume.SetFloat(0.25f);
    // The validation call before the change would have set the old level (-600) first.
    EXPECT_EQ(volumesSet(), std::vector<double>{-1200.0});
    EXPECT_FLOAT_EQ(h->Get2DVolume(), 0.25f);
    StopAudio();
    // Without the slot layer the variables only keep their values.
    for (BLVariable* v : {&a_2dvolume, &a_3dvolume, &a_voicevolume, &a_musicvolume, &a_videovolume}) {
        // The old value is restored because these variables are shared by all tests. 0.125 can be
        // stored exactly in binary, so the round trip loses nothing.
        const float old = v->GetFloat();
        EXPECT_TRUE(v->SetFloat(0.125f)) << v->GetName().GetText();
        EXPECT_FLOAT_EQ(v->GetFloat(), 0.125f);
        v->SetFloat(old);
    }
    EXPECT_EQ(AHelper::GetInstance(), nullptr);
}

TEST_F(AudioTest, NegativeVolumeFactorsAreSilence) {
    Start();
    AHelper* h = AHelper::GetInstance();
    const int handle = h->PlaySample2D(ToneFile("nf.wav", 440, 1.0), true, -1);
    ASSERT_GT(handle, 0);
    // Even a tiny negative factor means silence, not a very quiet sound, and the infinite one must
    // not upset the conversion.
    for (float factor : {-1.0f, -0.00001f, -10000.0f, -1e30f, -std::numeric_limits<float>::infinity()}) {
        h->SetSampleVolumeFactor(handle, factor);
        h->ApplySampleVolume(handle);
        EXPECT_EQ(SoundFaults::FindLast("SetVolume")->args[0], -10000.0) << factor;
    }
    h->SetSampleVolumeFactor(handle, 0.5f);
    h->ApplySampleVolume(handle);
    EXPECT_EQ(SoundFaults::FindLast("SetVolume")->args[0], -1200.0) << "0.5 x the 2-D volume 0.5";
}

TEST_F(AudioTest, PrecacheFilesWithoutARootOrWithVeryManyEntries) {
    Start();
    AHelper* h = AHelper::GetInstance();
    {
        // The file holds a declaration and a comment but no element. The offset in the expected
        // message is its length: 21 + 1 + 16 + 1 = 39 characters.
        files.WriteText("Specs/audioprecache.xml", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n");
        ConsoleMark mark;
        EXPECT_FALSE(h->Soundsample());
        // Only the XML reader's own report of the file.
        EXPECT_EQ(mark.Since(),
                  std::vector<std::string>{"?BLXmlDocument::LoadFile(\"base:/Specs/audioprecache.xml\"): "
                                           "No document element found at offset 39"});
    }
    // 10,000 entries of one file: the first is decoded, the rest duplicate it, and every
    // one of them is kept for the rest of the run.
    ToneFile("many.wav", 440, 0.01);
    std::string xml = "<precache>";
    for (int i = 0; i < 10000; ++i) xml += "<sample filepath=\"base:many.wav\"/>";
    xml += "<sample filepath=\"base:gone.wav\"/></precache>";
    files.WriteText("Specs/audioprecache.xml", xml);
    const size_t before = AManager::GetInstance()->GetSamples().size();
    ASSERT_TRUE(h->Soundsample());
    // The decoder and the store report the missing file (3-D, then 2-D) before the precache.
    EXPECT_EQ(testsupport::ConsoleLine(5), "AHelper::Soundsample 3D precache: base:many.wav");
    EXPECT_EQ(testsupport::ConsoleLine(0), "?AHelper::Soundsample precache FAILED: base:gone.wav");
    // The missing file adds no sample, so the store grows by exactly 10000. One of them is the
    // decoded original, which leaves 9999 duplicates.
    EXPECT_EQ(AManager::GetInstance()->GetSamples().size(), before + 10000u);
    size_t duplicates = 0;
    for (const auto& [number, sample] : AManager::GetInstance()->GetSamples())
        duplicates += sample->IsDuplicate();
    EXPECT_EQ(duplicates, 9999u);
    // The slots are not used by the precache.
    EXPECT_GT(h->PlaySample2D(u"base:many.wav", false, -1), 0);
}

TEST_F(AudioTest, ThePrecacheLoadsThreeDThenTwoDAndLaterRequestsDuplicate) {
    Start();
    AHelper* h = AHelper::GetInstance();
    EXPECT_FALSE(h->Soundsample()); // no precache file
    ToneFile("mono.wav", 440, 0.1);
    WavOptions stereo;
    // DirectSound gives 3-D control to mono buffers only, so this file fails as a 3-D sample and
    // must be taken by the 2-D attempt that follows.
    stereo.channels = 2;
    files.Write("stereo.wav", Wav(Tone(440, 22050, 1000, 2), stereo));
    files.WriteText(
        "Specs/audioprecache.xml",
        "<precache><sample filepath=\"base:mono.wav\"/><other/><sample filepath=\"base:stereo.wav\"/>"
        "<sample filepath=\"base:gone.wav\"/></precache>");
    ConsoleMark mark;
    ASSERT_TRUE(h->Soundsample());
    EXPECT_TRUE(mark.Has("AHelper::Soundsample 3D precache: base:mono.wav"));
    EXPECT_TRUE(mark.Has("AHelper::Soundsample 2D precache: base:stereo.wav"));
    EXPECT_TRUE(mark.Has("?AHelper::Soundsample precache FAILED: base:gone.wav"));
    // With the files gone, the 3-D request below can only succeed by duplicating the sample that
    // the precache keeps.
    std::filesystem::remove(files.Root() / "mono.wav");
    std::filesystem::remove(files.Root() / "stereo.wav");
    os::InvalidatePathCache();
    ASample* again = AManager::GetInstance()->CreateSample(u"base:mono.wav", ASC_3D | ASC_VOLUME);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsDuplicate());
}

TEST_F(AudioTest, ASampleRefOutlivingTheStoreOnlyForgetsItsSample) {
    Start();
    auto ref = std::make_unique<ASampleRef>();
    ASSERT_TRUE(ref->Load(ToneFile("k.wav", 440, 0.1), ASC_VOLUME));
    // The store goes away while the reference still holds its pointer. Release must then just
    // clear the pointer, since the manager that would take the sample back is null.
    StopAudio();
    ref->Release();
    EXPECT_EQ(ref->mSample, nullptr);
}

} // namespace
