/*
 * Drives the microphone's calibration and its mixer handling against a scripted mixer and a
 * scripted capture device. The fixture owns one mixer setup and one capture script and installs
 * factories whose objects refer to them, so a test edits the scripts, lets the microphone act and
 * reads the outcome from the same scripts. Constructing a Microphone already changes the mixer
 * when q4_voicevolume holds a level, so that variable must be set before the object exists. Time
 * comes from a clock that moves on whenever it is read, and calibration runs only while the space
 * bar counts as held.
 */
#include "audio/microphone.h"

#include "platform/os/keys.h"
#include "platform/sound/capture.h"
#include "platform/sound/inputmixer.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ConsoleMark;

// A console line that begins with the text (the device messages end in line breaks).
bool MicLogged(const ConsoleMark& mark, const std::string& text) {
    // With position 0, rfind can match only at the very start of the line, which makes this a
    // prefix test.
    for (const std::string& line : mark.Since())
        if (line.rfind(text, 0) == 0) return true;
    return false;
}

// A mixer of one recording destination with the sources, controls and values a test
// gives it; every write is kept.
struct MicMixerSetup {
    std::vector<MixerLineInfo> sources;
    // Read through operator[], so a line id without an entry simply has no controls.
    std::map<DWORD, std::vector<MixerControlInfo>> controls; // by line id (0 the destination)
    // Laid out channel by channel with one value per item: a two-channel list of three items holds
    // six values, 0-2 for the first channel and 3-5 for the second.
    std::map<DWORD, std::vector<LONG>> values;               // by control id
    std::vector<std::string> listNames;
    // Control id and values in the order of the calls. The constructor may write too, so a test
    // that expects no writes clears this after constructing.
    std::vector<std::pair<DWORD, std::vector<LONG>>> writes;
    int opened = 0;
    bool hasDestination = true;
};

class MicRecordingMixer : public InputMixer {
public:
    explicit MicRecordingMixer(MicMixerSetup& setup) : mSetup(setup) {}
    bool GetLineByComponentType(DWORD type, MixerLineInfo& line) override {
        if (type != MIXERLINE_COMPONENTTYPE_DST_WAVEIN || !mSetup.hasDestination) return false;
        // Line id 0 and two channels; the number of sources is taken afresh at each call, so a
        // test may replace the sources between calls.
        line = MixerLineInfo{0, type, 2, DWORD(mSetup.sources.size()), "Recording"};
        return true;
    }
    bool GetSourceLine(const MixerLineInfo&, DWORD index, MixerLineInfo& line) override {
        if (index >= mSetup.sources.size()) return false;
        line = mSetup.sources[index];
        return true;
    }
    std::vector<MixerControlInfo> GetControls(const MixerLineInfo& line) override {
        return mSetup.controls[line.lineId];
    }
    bool GetValues(const MixerControlInfo& control, DWORD channels, std::vector<LONG>& values) override {
        values = mSetup.values[control.controlId];
        // A plain control reports 0 items but still has one value per channel, hence the lower
        // bound of 1. Missing values become 0 and surplus ones are cut: two channels of three
        // items give 6. Only the caller's copy is resized, the setup stays as it was.
        values.resize(size_t(channels) * std::max<DWORD>(control.items, 1), 0);
        return true;
    }
    bool SetValues(const MixerControlInfo& control, DWORD, const std::vector<LONG>& values) override {
        // Replaces the stored array whole, so the final state can be compared without going
        // through the list of writes.
        mSetup.values[control.controlId] = values;
        mSetup.writes.emplace_back(control.controlId, values);
        return true;
    }
    bool GetListTexts(const MixerControlInfo&, std::vector<std::string>& names) override {
        names = mSetup.listNames;
        return true;
    }

private:
    // A reference, so that each mixer made by the factory sees and changes the same state. The
    // setup has to outlive them.
    MicMixerSetup& mSetup;
};

// Keys into `values`; they only have to differ from each other and from the id 9 that one test
// gives to an unrelated control.
constexpr DWORD kMicMute = 21, kMicVolume = 22, kMicList = 5;

// A line input and a microphone with a mute control (uniform) and a volume control of
// 0-65535 per channel; a multiplexer picking the source on the destination.
MicMixerSetup StandardMixer() {
    MicMixerSetup s;
    s.sources = {MixerLineInfo{1, MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, 0, "Line In"},
                 MixerLineInfo{2, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 2, 0, "Mic"}};
    s.controls[2] = {MixerControlInfo{kMicMute, MIXERCONTROL_CONTROLTYPE_MUTE, true, 0, 0, 1},
                     MixerControlInfo{kMicVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, false, 0, 0, 65535}};
    s.controls[0] = {MixerControlInfo{kMicList, MIXERCONTROL_CONTROLTYPE_MUX, false, 3, 0, 1}};
    s.listNames = {"Line In", "Microphone", "CD"};
    // Muted, a volume of 7, and in both channels every list entry selected except the
    // microphone's. Each differs from what a successful start leaves, so an untouched control can
    // be recognised.
    s.values[kMicMute] = {1};
    s.values[kMicVolume] = {7, 7};
    s.values[kMicList] = {1, 0, 1, 1, 0, 1};
    return s;
}

// Bytes delivered as the feeder asks, at most `step` per read; an empty script has no
// device at all.
struct MicCaptureScript {
    std::vector<uint8_t> bytes;
    // Larger than any recording here, so by default a read is limited only by the caller's space
    // and the bytes left.
    size_t step = 1u << 30;
    bool device = true;
    // Kept in the script and not in the source, so it outlives a source and must be set back to 0
    // before the bytes can be recorded again.
    size_t delivered = 0;
};

class MicScriptedSource : public CaptureSource {
public:
    explicit MicScriptedSource(MicCaptureScript& script) : mScript(script) {}
    bool Open(const WAVEFORMATEX& format) override {
        // A wrong request shows up as a failed open. In this format one byte is one sample and
        // 11025 bytes are one second.
        return mScript.device && format.nChannels == 1 && format.wBitsPerSample == 8 &&
               format.nSamplesPerSec == 11025;
    }
    DWORD Read(uint8_t* destination, DWORD max) override {
        // Once everything is delivered this is 0, and the device goes on answering with empty
        // reads. Given enough room, 55125 bytes at a step of 4000 take thirteen full reads and a
        // last one of 3125.
        const size_t n = std::min({size_t(max), mScript.step, mScript.bytes.size() - mScript.delivered});
        std::copy_n(mScript.bytes.begin() + long(mScript.delivered), n, destination);
        mScript.delivered += n;
        return DWORD(n);
    }

private:
    MicCaptureScript& mScript;
};

// A microphone whose clock moves on by `step` seconds at every look, and which lets go of
// the space bar when the clock passes `releaseAt`.
class MicTestMicrophone : public Microphone {
public:
    double Now() override {
        // Advancing at each call lets a waiting loop reach its time limit without real waiting.
        // The key is released from inside the call, so it can come up in the middle of a
        // calibration.
        mClock += step;
        if (mClock > releaseAt) os::SetKeyDown(os::VK_SPACE, false);
        return mClock;
    }
    double step = 0.001;
    // Far beyond what the clock reaches from its start at 100, so the key stays down unless a test
    // lowers this.
    double releaseAt = 1e9;

private:
    double mClock = 100.0;
};

class MicrophoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        q4_voicevolume.ResetToDefault();
        // Both factories capture the fixture, so TearDown has to remove them before it is
        // destroyed.
        SetInputMixerFactory([this] {
            ++mixer.opened;
            return std::make_unique<MicRecordingMixer>(mixer);
        });
        SetCaptureSourceFactory([this] { return std::make_unique<MicScriptedSource>(capture); });
        os::ClearKeyStates();
        os::SetKeyDown(os::VK_SPACE, true);
    }
    void TearDown() override {
        SetInputMixerFactory(nullptr);
        SetCaptureSourceFactory(nullptr);
        SoundFaults::ClearFaults();
        os::ClearKeyStates();
        q4_voicevolume.ResetToDefault();
    }
    // Five seconds of silence with one sample of the given loudness, or `clipped` bytes
    // at 255.
    void Record(uint8_t peak, size_t clipped = 0) {
        // Unsigned 8-bit samples rest at 128, so this is silence, 5 * 11025 = 55125 bytes. The
        // delivered count is not reset here.
        capture.bytes.assign(5 * 11025, 128);
        capture.bytes[100] = peak;
        // Starting at 200 leaves the peak at 100 alone; a peak of 255 therefore adds one more
        // clipped sample to `clipped`.
        for (size_t i = 0; i < clipped; ++i) capture.bytes[200 + i] = 255;
    }

    MicMixerSetup mixer = StandardMixer();
    MicCaptureScript capture;
};

TEST_F(MicrophoneTest, TheStartAppliesACalibratedLevelAndLeavesAnUncalibratedMixerAlone) {
    {
        Microphone never; // -1: never calibrated
        EXPECT_EQ(mixer.opened, 0);
    }
    // Zero counts as calibrated, unlike the negative default: the start unmutes and picks the
    // source but skips the volume.
    q4_voicevolume.SetFloat(0.0f);
    {
        ConsoleMark mark;
        Microphone zero;
        EXPECT_EQ(mixer.values[kMicMute], std::vector<LONG>{0}) << "unmuted";
        EXPECT_EQ(mixer.values[kMicList], (std::vector<LONG>{0, 1, 0, 0, 1, 0})) << "chosen";
        EXPECT_EQ(mixer.values[kMicVolume], (std::vector<LONG>{7, 7})) << "a level of 0 sets nothing";
        EXPECT_FALSE(MicLogged(mark, "Setting Mic-Volume"));
    }
    q4_voicevolume.SetFloat(0.6f);
    ConsoleMark mark;
    Microphone calibrated;
    // 0.6 * 65535 = 39321, written to both channels.
    EXPECT_EQ(mixer.values[kMicVolume], (std::vector<LONG>{39321, 39321}));
    EXPECT_TRUE(mark.Has("Setting Mic-Volume 0.60"));
    EXPECT_EQ(Microphone::GetInstance(), &calibrated);
}

TEST_F(MicrophoneTest, TheVolumeIsClampedToTheRangeAndEveryChannelBetweenFirstAndLastKept) {
    q4_voicevolume.SetFloat(0.5f);
    struct Case {
        float volume;
        LONG minimum, maximum;
        DWORD channels;
        std::vector<LONG> expected;
    };
    // 0.5 * 65535 = 32767.5 is cut to 32767, and of three channels only the first and last are
    // written, so the middle one keeps its 7. Volumes outside 0-1 end at the limits of the range.
    for (const Case& c : {Case{1.7f, 0, 65535, 2, {65535, 65535}}, Case{-0.2f, 0, 65535, 2, {0, 0}},
                          Case{0.5f, 0, 65535, 3, {32767, 7, 32767}},
                          // a control whose minimum exceeds its maximum: kept inside it
                          Case{1.0f, 500, 100, 2, {500, 500}}}) {
        mixer.sources[1].channels = c.channels;
        mixer.controls[2][1].minimum = c.minimum;
        mixer.controls[2][1].maximum = c.maximum;
        // Seeded before the construction, which already writes the stored 0.5; SetVolume then
        // writes over it, so the expected values are those of the second write.
        mixer.values[kMicVolume] = std::vector<LONG>(c.channels, 7);
        Microphone microphone;
        microphone.SetVolume(c.volume);
        EXPECT_EQ(mixer.values[kMicVolume], c.expected) << c.volume << " " << c.channels;
    }
}

TEST_F(MicrophoneTest, TheRecordingSourceListPicksTheMicrophoneByItsExactName) {
    struct Case {
        DWORD type;
        bool uniform;
        std::vector<std::string> names;
        std::vector<LONG> before, after;
    };
    const DWORD mux = MIXERCONTROL_CONTROLTYPE_MUX, single = MIXERCONTROL_CONTROLTYPE_SINGLESELECT,
                multiple = MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT, mix = MIXERCONTROL_CONTROLTYPE_MIXER;
    // Mux and single-select lists end with the microphone alone selected, while multiple-select
    // and mixer lists only gain it and keep the rest. "Microphone" and "Mikrofon" both match, but
    // "microphone" and "MIKROFON" do not, as the first and third cases show.
    for (const Case& c : {
             Case{mux, true, {"Line In", "Microphone", "microphone"}, {1, 0, 1}, {0, 1, 0}},
             Case{single, true, {"Mikrofon", "CD"}, {0, 1}, {1, 0}},
             Case{multiple, true, {"Line In", "Mikrofon", "MIKROFON"}, {1, 0, 1}, {1, 1, 1}},
             Case{mix, true, {"Line In", "Microphone"}, {1, 0}, {1, 1}},
             // per channel: the first and the last channel's entries
             Case{mux, false, {"Microphone", "CD"}, {0, 1, 0, 1}, {1, 0, 1, 0}},
             Case{mux, true, {}, {}, {}},
         }) {
        mixer.controls[0] = {MixerControlInfo{kMicList, c.type, c.uniform, DWORD(c.names.size()), 0, 1}};
        mixer.listNames = c.names;
        mixer.values[kMicList] = c.before;
        Microphone microphone;
        microphone.SelectRecordingSource();
        EXPECT_EQ(mixer.values[kMicList], c.after) << std::hex << c.type << " " << c.names.size();
    }
}

TEST_F(MicrophoneTest, MissingControlsAndLinesChangeNothing) {
    // Only the list class counts on the destination, the mute only by its type.
    mixer.controls[0] = {MixerControlInfo{9, MIXERCONTROL_CONTROLTYPE_VOLUME, true, 0, 0, 100}};
    mixer.controls[2] = {MixerControlInfo{kMicVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, false, 0, 0, 65535}};
    q4_voicevolume.SetFloat(0.5f);
    Microphone microphone;
    // The construction has just set the volume, since that control was still there. Its write must
    // not count against the calls below.
    mixer.writes.clear();
    mixer.controls[2].clear();
    microphone.Unmute();
    microphone.SelectRecordingSource();
    microphone.SetVolume(0.3f);
    EXPECT_TRUE(mixer.writes.empty());
    mixer.hasDestination = false;
    MicRecordingMixer direct(mixer);
    MixerLineInfo line;
    EXPECT_FALSE(Microphone::FindLine(direct, line));
}

TEST_F(MicrophoneTest, WithoutAMicrophoneTheLastSourceLookedAtIsTaken) {
    MicRecordingMixer direct(mixer);
    MixerLineInfo line;
    ASSERT_TRUE(Microphone::FindLine(direct, line));
    EXPECT_EQ(line.lineId, 2u);
    mixer.sources = {MixerLineInfo{1, MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, 0, "Line In"},
                     MixerLineInfo{3, MIXERLINE_COMPONENTTYPE_SRC_ANALOG, 2, 0, "Aux"}};
    ASSERT_TRUE(Microphone::FindLine(direct, line));
    // Neither source is a microphone, so the result is the last one, id 3, and the search still
    // reports success.
    EXPECT_EQ(line.lineId, 3u);
}

TEST_F(MicrophoneTest, TheLevelFollowsTheLoudestSampleOrTheShareOfClippedOnes) {
    struct Case {
        uint8_t peak;
        size_t clipped;
        float volume; // negative: the calibration fails
    };
    const size_t onePercent = 5 * 11025 / 100;
    // Without clipping the level is 200 / peak * 0.5, so a peak of 200 gives 0.5. In the second
    // case 550 clipped samples and the peak make 551 of 55125, just under one percent; the
    // expected 0.395 is not the 0.392 of the peak rule, so the clipped share decides. Pure silence
    // has no level.
    for (const Case& c : {Case{200, 0, 0.5f}, Case{255, onePercent - 1, 0.395f},
                          Case{129, 0, 200.0f / 129 * 0.5f}, Case{128, 0, -1.0f}, Case{0, 0, -1.0f}}) {
        Record(c.peak, c.clipped);
        if (c.peak == 0) capture.bytes.assign(capture.bytes.size(), 0); // a device giving zeros
        EXPECT_NEAR(Microphone::VolumeFromRecording(capture.bytes.data(), uint32_t(capture.bytes.size())),
                    c.volume, 1e-4)
            << int(c.peak);
    }
}

TEST_F(MicrophoneTest, ACalibrationStoresAndAppliesTheLevelAndReportsItsProgress) {
    Record(200);
    capture.step = 4000; // a few reads of the feeder
    q4_voicevolume.SetFloat(0.3f);
    MicTestMicrophone microphone;
    std::vector<float> progress;
    ConsoleMark mark;
    ASSERT_TRUE(microphone.Calibrate(5.0f, [&](float p) { progress.push_back(p); }));
    EXPECT_FLOAT_EQ(q4_voicevolume.GetFloat(), 0.5f);
    // The construction had applied 0.3, so these values can only come from the calibration: 0.5 *
    // 65535, cut.
    EXPECT_EQ(mixer.values[kMicVolume], (std::vector<LONG>{32767, 32767}));
    EXPECT_TRUE(mark.Has("Setting Mic-Volume 0.50"));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.0f);
    // Recording fills the first half of the progress, elapsed / seconds * 0.5, so a recording that
    // completes in time does not report more than 0.5.
    EXPECT_LE(progress.back(), 0.5f);
    EXPECT_EQ(capture.delivered, capture.bytes.size());
}

TEST_F(MicrophoneTest, LettingGoOfTheSpaceBarOrSilenceKeepsThePreviousLevel) {
    q4_voicevolume.SetFloat(0.3f);
    {
        Record(200);
        capture.step = 100; // slow enough to be let go of
        MicTestMicrophone microphone;
        microphone.step = 0.01;
        // The clock gains 0.01 per look from 100, so the key comes up after about five looks, long
        // before the 552 reads that 55125 bytes need at 100 each.
        microphone.releaseAt = 100.05;
        mixer.writes.clear();
        EXPECT_FALSE(microphone.Calibrate(5.0f, nullptr));
        EXPECT_FLOAT_EQ(q4_voicevolume.GetFloat(), 0.3f);
        EXPECT_TRUE(mixer.writes.empty());
    }
    // The first microphone's clock released the key; without pressing it again the second
    // calibration would fail for that reason and not for the silence.
    os::SetKeyDown(os::VK_SPACE, true);
    Record(128);
    capture.delivered = 0;
    capture.step = 1u << 30;
    MicTestMicrophone microphone;
    EXPECT_FALSE(microphone.Calibrate(5.0f, nullptr));
    EXPECT_FLOAT_EQ(q4_voicevolume.GetFloat(), 0.3f);
}

TEST_F(MicrophoneTest, AShortDeliveryEndsTheWaitASecondAfterTheRecordingTime) {
    Record(200);
    // Keeps the loud sample at 100 and leaves far fewer than the 22050 bytes that two seconds
    // need.
    capture.bytes.resize(1000);
    MicTestMicrophone microphone;
    microphone.step = 0.05;
    std::vector<float> progress;
    // What never came reads as silence: the one loud sample still sets the level.
    EXPECT_TRUE(microphone.Calibrate(2.0f, [&](float p) { progress.push_back(p); }));
    EXPECT_FLOAT_EQ(q4_voicevolume.GetFloat(), 0.5f);
    ASSERT_FALSE(progress.empty());
    // The progress goes on past half in the second of grace.
    EXPECT_NEAR(progress.back(), 2.95f / 2.0f * 0.5f, 0.03f) << "the wait ran to three seconds";
}

TEST_F(MicrophoneTest, EachFailingStepSaysSoAndStoresNothing) {
    struct Case {
        const char* call; // null: no device
        const char* text;
    };
    for (const Case& c : {Case{nullptr, "There was an error opening the preferred Digital Audio In device!"},
                          Case{"VirtualAlloc", "ERROR: Can't allocate memory for WAVE buffer!"},
                          Case{"waveInPrepareHeader", "Error preparing WAVEHDR! -- 0000000B"},
                          Case{"waveInAddBuffer", "Error queueing WAVEHDR! -- 0000000B"},
                          Case{"waveInStart", "Error starting record! -- 0000000B"},
                          Case{"waveInUnprepareHeader", "Error unpreparing WAVEHDR! -- 0000000B"},
                          Case{"waveInClose", "Can't close WAVE In Device! -- 0000000B"}}) {
        q4_voicevolume.SetFloat(0.3f);
        Record(200);
        capture.delivered = 0;
        capture.device = c.call != nullptr;
        // One failure is enough for each of these calls to make Calibrate return false.
        // MMSYSERR_INVALPARAM is 11, printed as 0000000B in the messages.
        if (c.call) SoundFaults::FailNext(c.call, HRESULT(MMSYSERR_INVALPARAM));
        MicTestMicrophone microphone;
        microphone.step = 0.05;
        ConsoleMark mark;
        EXPECT_FALSE(microphone.Calibrate(1.0f, nullptr)) << (c.call ? c.call : "no device");
        EXPECT_TRUE(MicLogged(mark, c.text)) << c.text;
        // The level is stored before the header is handed back and the device closed.
        const bool afterTheLevel = c.call && (std::string(c.call) == "waveInClose" ||
                                              std::string(c.call) == "waveInUnprepareHeader");
        // A failure while cleaning up still returns false, but the new level of 0.5 stays stored;
        // after any earlier failure the old 0.3 remains.
        EXPECT_FLOAT_EQ(q4_voicevolume.GetFloat(), afterTheLevel ? 0.5f : 0.3f) << c.text;
        SoundFaults::ClearFaults();
    }
}

TEST_F(MicrophoneTest, ADeviceThatWillNotCloseIsAskedTenTimes) {
    Record(200);
    // Twelve failures are more than the ten attempts, so the count below is set by the retry limit
    // and not by the faults running out.
    for (int i = 0; i < 12; ++i) SoundFaults::FailNext("waveInClose", HRESULT(MMSYSERR_ERROR));
    MicTestMicrophone microphone;
    ConsoleMark mark;
    EXPECT_FALSE(microphone.Calibrate(1.0f, nullptr));
    int lines = 0;
    for (const std::string& line : mark.Since()) lines += line.rfind("Can't close WAVE In Device!", 0) == 0;
    EXPECT_EQ(lines, 10);
}

} // namespace
