/*
 * Runs audio streams against a loopback DirectSound device and checks their buffer layout,
 * playback, looping, pausing, 3D settings, failure handling and the manager that owns them. A
 * typical test writes a generated tone to a temporary file, has the manager open it as a stream,
 * then alternates between rendering device output and updating the manager so that the stream
 * refills its ring buffer. Results are judged in two ways: by measuring the rendered samples, and
 * by reading the recorded sound API calls with their arguments. Faults and recorded calls are
 * shared static state, so the fixture resets faults around each test, and tests clear the call
 * list before a step whose calls they count.
 */
#include "audio/manager.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "audio/stream.h"

#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"
#include "platform/sound/soundstream.h"
#include "re_dodeziz/variable.h"

#include "support/audio/measure.h"
#include "support/audio/oggwriter.h"
#include "support/audio/tempdevice.h"
#include "support/audio/wavwriter.h"
#include "support/consolemark.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace audiotest;
using testsupport::ConsoleMark;

namespace {

// The sound system on the loopback device (48 kHz), files under "base:".
class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Faults and calls are static and outlive a test, so they are cleared before the sound
        // system starts; a leftover fault could otherwise hit the start-up calls.
        SoundFaults::ClearFaults();
        SoundFaults::ClearCalls();
        SoundFaults::SetRecording(true);
        ASSERT_TRUE(StartAudio());
        // The manager is fetched only after a successful start. A failed assertion here ends SetUp
        // and the test body is not run, so the tests use the pointer without checking it.
        manager = AManager::GetInstance();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        // Audio stops while the device and the temporary files still exist, since the fixture's
        // members are destroyed only after TearDown.
        StopAudio();
        SoundFaults::SetRecording(false);
        SoundFaults::ClearFaults();
    }

    // Writes a tone as a WAV file and returns the name to open it by. The same rate, channels and
    // bits go to both the samples and the header, so the two agree; the length is cut to whole
    // sample frames, e.g. 0.5 s at 22050 Hz gives 11025.
    BLWString WavTone(const std::string& name, double hz, double seconds, int rate = 48000, int channels = 1,
                      int bits = 16) {
        WavOptions o;
        o.rate = uint32_t(rate);
        o.channels = uint16_t(channels);
        o.bits = uint16_t(bits);
        return files.Write(name, Wav(Tone(hz, rate, int(seconds * rate), channels, bits), o));
    }

    // Renders a frame of 1/60 s, then services the streams, as the game's frame does.
    std::vector<float> Frames(int count) {
        std::vector<float> all;
        for (int i = 0; i < count; ++i) {
            // At 48 kHz this is 800 sample frames, so 60 passes make exactly one second. The
            // samples are interleaved stereo, two floats per sample frame.
            auto out = device.Render(SoundTestDevice::GetRate() / 60);
            all.insert(all.end(), out.begin(), out.end());
            // Update must follow each render: rendering moves the play cursor over segment ends,
            // and this call is what lets a stream refill the segments already played. One long
            // render without it would replay old data.
            manager->Update();
        }
        return all;
    }

    static int CountCalls(const char* name) {
        int n = 0;
        // The comparison yields 0 or 1, so n grows by one for each recorded call of that name
        // since the last ClearCalls.
        for (const auto& c : SoundFaults::GetCalls()) n += c.name == name;
        return n;
    }

    // Copies the stream's whole ring buffer out through a lock. The result is empty if the lock
    // fails, so callers compare its size or count with the expected one. It issues a Lock of its
    // own, so look at recorded calls before using it.
    static std::vector<uint8_t> BufferBytes(AStream& s) {
        void* p = nullptr;
        DWORD bytes = 0;
        std::vector<uint8_t> out;
        // With DSBLOCK_ENTIREBUFFER the byte count of 0 is ignored, and since the lock starts at
        // offset 0 the region never wraps, so no second pointer is needed.
        if (SUCCEEDED(s.GetBuffer()->Lock(0, 0, &p, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
            out.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + bytes);
            s.GetBuffer()->Unlock(p, bytes, nullptr, 0);
        }
        return out;
    }

    SoundTestDevice device;
    TempDevices files;
    AManager* manager = nullptr;
};

TEST_F(StreamTest, SizesFlagsPositionsAndTheSilentStart) {
    // The buffer holds about 3 s in 16 segments, each rounded down to a whole sample block. For
    // 44100 Hz stereo 16-bit: 176400 bytes/s * 3 / 16 = 33075, rounded down to a multiple of 4
    // gives 33072, and 16 of those give 529152. The third case differs from the others in
    // createFlags by 0x10, which comes with ASC_3D.
    const struct {
        int rate, channels, bits;
        uint32_t flags;
        int block, segment, buffer;
        double createFlags;
    } cases[] = {
        {44100, 2, 16, ASC_VOLUME, 4, 33072, 529152, 0x10188},
        {22050, 1, 8, ASC_VOLUME, 1, 4134, 66144, 0x10188},
        {22050, 1, 16, ASC_VOLUME | ASC_3D, 2, 8268, 132288, 0x10198},
    };
    for (const auto& c : cases) {
        // Labels a failure with rate and sample size in one number, e.g. 4410016 for 44100 Hz at
        // 16 bits.
        SCOPED_TRACE(c.rate * 100 + c.bits);
        SoundFaults::ClearCalls();
        AStream* s = manager->CreateStream(WavTone("t.wav", 440, 0.5, c.rate, c.channels, c.bits), c.flags);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetSegmentCount(), 16);
        EXPECT_EQ(s->GetSegmentSize(), c.segment);
        EXPECT_EQ(s->GetBufferSize(), c.buffer);
        // A segment that ended inside a sample block would split a sample frame between two
        // refills.
        EXPECT_EQ(s->GetSegmentSize() % c.block, 0);
        const SoundCall* create = SoundFaults::FindLast("CreateSoundBuffer");
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(create->args[0], c.createFlags);
        EXPECT_EQ(create->args[1], double(c.buffer));
        const SoundCall* notify = SoundFaults::FindLast("SetNotificationPositions");
        ASSERT_NE(notify, nullptr);
        // One leading value plus 16 offsets.
        ASSERT_EQ(notify->args.size(), 17u);
        // Each notification sits on the last byte of its segment: with segments of 4134 bytes the
        // first is 4133 and the last 66143, the final byte of the buffer.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(notify->args[1 + i], double(c.segment * (i + 1) - 1)) << i;
        int volume = 0;
        EXPECT_TRUE(s->GetVolume(volume));
        // -10000 is DirectSound's minimum volume, so a new stream is inaudible until SetVolume is
        // called. Tests that measure sound therefore set the volume to 0, which is full level,
        // before playing.
        EXPECT_EQ(volume, -10000);
        // Silence is 128 in 8-bit buffers.
        void* p = nullptr;
        DWORD bytes = 0;
        ASSERT_TRUE(
            SUCCEEDED(s->GetBuffer()->Lock(0, 0, &p, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER)));
        // Fills the buffer with a value that is silence in neither format, so the count below can
        // only match if ClearBuffer really wrote each byte.
        std::memset(p, 0x55, bytes);
        s->GetBuffer()->Unlock(p, bytes, nullptr, 0);
        EXPECT_TRUE(s->ClearBuffer());
        const auto cleared = BufferBytes(*s);
        EXPECT_EQ(std::count(cleared.begin(), cleared.end(), c.bits == 8 ? 128 : 0), c.buffer);
        manager->ReleaseStream(&s);
        EXPECT_EQ(s, nullptr);
    }
}

TEST_F(StreamTest, WithoutVolumeControlItSaysSoAndStillMakesTheStream) {
    ConsoleMark mark;
    AStream* s = manager->CreateStream(WavTone("t.wav", 440, 0.5), ASC_NONE);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(mark.Has("AStream::CreateBuffer(): No volume Control!"));
    // Compared with 0x10188 for a stream with ASC_VOLUME, the bit 0x80 is gone. That is why
    // GetVolume then fails although the stream itself is usable.
    EXPECT_EQ(SoundFaults::FindLast("CreateSoundBuffer")->args[0], double(0x10108));
    int v = 0;
    EXPECT_FALSE(s->GetVolume(v));
    EXPECT_FALSE(s->SetPan(0)); // no ASC_PAN
    AStream* panned = manager->CreateStream(WavTone("p.wav", 440, 0.5), ASC_PAN | ASC_VOLUME);
    ASSERT_NE(panned, nullptr);
    EXPECT_TRUE(panned->SetPan(-500));
    int pan = 0;
    EXPECT_TRUE(panned->GetPan(pan));
    EXPECT_EQ(pan, -500);
}

TEST_F(StreamTest, PlayFillsTheWholeBufferInSixteenSegmentsBeforePlaying) {
    // Five seconds of source exceed the 3 s buffer, so the first fill never reaches the end of the
    // data and the byte comparison at the end stays inside the source.
    const auto source = Tone(440, 22050, 22050 * 5, 2, 16);
    WavOptions o;
    o.rate = 22050;
    o.channels = 2;
    AStream* s = manager->CreateStream(files.Write("long.wav", Wav(source, o)), ASC_VOLUME);
    ASSERT_NE(s, nullptr);
    SoundFaults::ClearCalls();
    ASSERT_TRUE(s->Play(false));
    std::vector<double> lockOffsets;
    bool playedAfterFill = false;
    for (const auto& c : SoundFaults::GetCalls()) {
        // Only locks of exactly one segment count as fill steps. Play also clears the buffer
        // through a lock, and that one must not enter the list.
        if (c.name == "Lock" && c.args[1] == double(s->GetSegmentSize())) lockOffsets.push_back(c.args[0]);
        // Calls are visited in the order they were made, so this is true only if the 16 segment
        // locks came before Play. Starting earlier would let the device read segments not yet
        // filled.
        if (c.name == "Play") playedAfterFill = lockOffsets.size() == 16;
    }
    ASSERT_EQ(lockOffsets.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(lockOffsets[i], double(i * s->GetSegmentSize()));
    EXPECT_TRUE(playedAfterFill);
    EXPECT_TRUE(s->IsPlaying());
    const auto held = BufferBytes(*s);
    ASSERT_EQ(held.size(), size_t(s->GetBufferSize()));
    EXPECT_TRUE(std::equal(held.begin(), held.end(), source.begin()));
}

// A one-shot tone of 1 s: its data, then silence, and not playing once the cursor has
// wrapped round the 3-s buffer.
TEST_F(StreamTest, AOneShotPlaysItsDataThenSilenceAndStopsAfterTheWrap) {
    for (bool loop : {false, true}) { // a looping sound shorter than the buffer ends alike
        SCOPED_TRACE(loop);
        AStream* s = manager->CreateStream(WavTone("one.wav", 480, 1.0), ASC_VOLUME);
        ASSERT_NE(s, nullptr);
        s->SetVolume(0);
        ASSERT_TRUE(s->Play(loop));
        std::vector<float> out;
        int stoppedAt = -1;
        for (int frame = 0; frame < 60 * 5 && stoppedAt < 0; ++frame) {
            auto o = Frames(1);
            out.insert(out.end(), o.begin(), o.end());
            if (!s->IsPlaying()) stoppedAt = frame;
        }
        const int rate = SoundTestDevice::GetRate();
        // Measures 0.1 s to 0.9 s, clear of both ends of the tone. A sine of amplitude 0.5 has an
        // RMS of 0.5 / sqrt(2), about 0.354.
        EXPECT_NEAR(Rms(out, 0, rate / 10, rate * 8 / 10), 0.5 / std::sqrt(2.0), 0.05);
        // Measures 1.1 s to 2.9 s: after the data has ended but before the cursor wraps at 3 s.
        EXPECT_LT(Rms(out, 0, rate * 11 / 10, rate * 18 / 10), 0.001);
        // 3 s of buffer: the refill after the wrap sees it, within a segment (0.19 s).
        EXPECT_GE(stoppedAt, 180);
        // A segment lasts 3 / 16 = 0.1875 s, or 11.25 frames at 60 per second; 14 leaves a little
        // slack for the refill that notices the wrap.
        EXPECT_LE(stoppedAt, 180 + 14);
        manager->ReleaseStream(&s);
    }
}

// A looping 5-s tone of whole periods: across its end the sound goes on without a gap.
TEST_F(StreamTest, ALongLoopWrapsToItsStartWithoutAGap) {
    // 480 Hz for 5 s is 2400 whole periods, so the end joins the start in phase and a correct wrap
    // leaves no step in the waveform.
    AStream* s = manager->CreateStream(WavTone("loop.wav", 480, 5.0), ASC_VOLUME);
    ASSERT_NE(s, nullptr);
    s->SetVolume(0);
    ASSERT_TRUE(s->Play(true));
    // 422 frames of 800 samples are 337600 per channel, slightly over the 7 s (336000) required
    // below.
    const auto out = Frames(60 * 7 + 2);
    ASSERT_TRUE(s->IsPlaying());
    // Windows of 10 ms from 4.5 s to 6.5 s all hold the full tone at its frequency.
    const int rate = SoundTestDevice::GetRate();
    ASSERT_GE(out.size(), size_t(rate) * 7 * 2);
    // The range covers both joins: the end of the source at 5 s and the second wrap of the 3 s
    // ring buffer at 6 s.
    for (int at = rate * 9 / 2; at < rate * 13 / 2; at += rate / 100)
        ASSERT_NEAR(Rms(out, 0, at, rate / 100), 0.5 / std::sqrt(2.0), 0.05) << at;
    // Spans 4 s to 6 s, across the loop point; lost or repeated samples there would shift the
    // measured frequency.
    EXPECT_NEAR(Frequency(out, 0, rate * 4, rate * 2, rate), 480.0, 1.0);
}

TEST_F(StreamTest, PauseAndContinueResumeAtTheCursorUnlessSilenced) {
    AStream* s = manager->CreateStream(WavTone("p.wav", 480, 5.0), ASC_VOLUME);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Play(true));
    // Half a second of playback moves the cursor off 0, so resuming at the cursor can be told
    // apart from restarting.
    Frames(30);
    s->Pause();
    EXPECT_TRUE(s->IsPaused());
    EXPECT_FALSE(s->IsPlaying());
    // At minimum volume Continue leaves the stream paused; it takes effect only once the volume
    // has been raised.
    s->Continue(); // volume still -10000
    EXPECT_TRUE(s->IsPaused());
    EXPECT_FALSE(s->IsPlaying());
    s->SetVolume(-600);
    DWORD cursor = 0;
    // Read before Continue, while the buffer is stopped, so it is the exact offset that the resume
    // has to pass to SetCurrentPosition.
    s->GetBuffer()->GetCurrentPosition(&cursor, nullptr);
    EXPECT_GT(cursor, 0u);
    s->Continue();
    EXPECT_FALSE(s->IsPaused());
    EXPECT_TRUE(s->IsPlaying());
    const SoundCall* resume = SoundFaults::FindLast("SetCurrentPosition");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->args[0], double(cursor));
}

TEST_F(StreamTest, APlayStartsAtTheStartTimeWhereTheDecoderCanSeek) {
    AStream* ogg = manager->CreateStream(files.Write("m.ogg", OggTone(50.0, 8000, 1)), ASC_VOLUME);
    ASSERT_NE(ogg, nullptr);
    EXPECT_NEAR(ogg->GetDuration(), 50.0, 0.01);
    EXPECT_TRUE(ogg->SetTimePosition(42.0));
    ASSERT_TRUE(ogg->Play(false));
    double at = 0;
    // The time reported is how far the decoder has read, not what is being heard: Play has already
    // decoded a full buffer ahead of the cursor.
    ASSERT_TRUE(ogg->GetTimePosition(at));
    EXPECT_NEAR(at, 45.0, 0.05); // 42 s plus the 3 s of the first fill
    AStream* wav = manager->CreateStream(WavTone("w.wav", 440, 1.0), ASC_VOLUME);
    ASSERT_NE(wav, nullptr);
    // The WAV stream turns the start time down with false, where the Ogg stream accepted it.
    EXPECT_FALSE(wav->SetTimePosition(42.0));
}

TEST_F(StreamTest, ThreeDStreamsKeepTheSoundApisAxes) {
    AStream* s = manager->CreateStream(WavTone("m.wav", 440, 1.0, 22050), ASC_3D | ASC_VOLUME);
    ASSERT_NE(s, nullptr);
    float d = 0;
    EXPECT_TRUE(s->GetMinDistance(d));
    EXPECT_EQ(d, 50.0f);
    EXPECT_TRUE(s->GetMaxDistance(d));
    EXPECT_EQ(d, 500.0f);
    int mode = -1;
    EXPECT_TRUE(s->GetMode(mode));
    EXPECT_EQ(mode, 1);
    // Starts with a mode other than the current 1, so each pass is a real change; 3 lies outside
    // the accepted range and is refused.
    for (int m : {0, 2, 1}) {
        EXPECT_TRUE(s->SetMode(m, true));
        EXPECT_TRUE(s->GetMode(mode));
        EXPECT_EQ(mode, m);
    }
    EXPECT_FALSE(s->SetMode(3, true));
    EXPECT_TRUE(s->SetPosition(1, 2, 3, true));
    const SoundCall* set = SoundFaults::FindLast("SetPosition");
    ASSERT_NE(set, nullptr);
    // The coordinates reach the API in the same order and with the same signs. Only the first
    // three arguments are compared, as the call records more than the position.
    EXPECT_EQ(std::vector<double>(set->args.begin(), set->args.begin() + 3), (std::vector<double>{1, 2, 3}));
    float x = 0, y = 0, z = 0;
    EXPECT_TRUE(s->GetPosition(x, y, z));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);
    AStream* flat = manager->CreateStream(WavTone("f.wav", 440, 1.0), ASC_VOLUME);
    ASSERT_NE(flat, nullptr);
    // Without ASC_3D the stream has no 3D interface, so these operations return false.
    EXPECT_FALSE(flat->SetPosition(1, 2, 3, true));
    EXPECT_FALSE(flat->GetMode(mode));
}

// Every failure while preparing or refilling prints its text and releases the stream;
// its operations answer false afterwards.
TEST_F(StreamTest, FailuresReleaseTheStreamWithTheirText) {
    const BLWString mono = WavTone("m.wav", 440, 1.0, 22050);
    // Each row fails one API call at one stage. QueryInterface appears twice because the first
    // query depends on the flags: with ASC_3D it is the 3D buffer, without it the notification
    // interface. 0x8007000E in the texts is the value of DSERR_OUTOFMEMORY, the error injected.
    const struct {
        const char* call;
        uint32_t flags;
        int step; // 0 prepare, 1 play, 2 refill
        const char* text;
    } cases[] = {
        {"CreateSoundBuffer", ASC_VOLUME, 0,
         "?AStream::Prepare(): CreateSoundBuffer failed for 'base:m.wav' [0x8007000E]"},
        {"QueryInterface", ASC_VOLUME | ASC_3D, 0,
         "?AStream::Query3DBuffer(): failed to query 3d buffer, stream 'base:m.wav' [0x8007000E]"},
        {"GetAllParameters3D", ASC_VOLUME | ASC_3D, 0,
         "?AStream::Query3DBuffer(): failed to get paramters, stream 'base:m.wav' [0x8007000E]"},
        {"SetAllParameters3D", ASC_VOLUME | ASC_3D, 0,
         "?AStream::Query3DBuffer(): failed to set paramters, stream 'base:m.wav' [0x8007000E]"},
        {"QueryInterface", ASC_VOLUME, 0,
         "?AStream::Prepare(): Failed to query SoundNotify interface for 'base:m.wav' [0x8007000E]"},
        {"SetNotificationPositions", ASC_VOLUME, 0,
         "?AStream::Prepare(): Failed to set stream notify positions for 'base:m.wav' [0x8007000E]"},
        {"Lock", ASC_VOLUME, 1, "?AStream::ClearBuffer(): Lockbuffer failed for stream 'base:m.wav'"},
        {"Lock", ASC_VOLUME, 2, "?AStream::HandleNotification(): Lockbuffer failed for stream 'base:m.wav'"},
        {"GetCurrentPosition", ASC_VOLUME, 2,
         "?AStream::HandleNotification(): GetCurrentPosition failed in 'base:m.wav'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The stream is built directly rather than through the manager, so the test holds the
        // object itself and can examine its state after a failure.
        AStream s(1, mono, c.flags);
        ConsoleMark mark;
        // Preparation faults are armed before Prepare, the others only after it has succeeded;
        // armed too early, a fault could be used up by one of Prepare's own calls.
        if (c.step == 0) SoundFaults::FailNext(c.call, DSERR_OUTOFMEMORY);
        const bool prepared = s.Prepare();
        EXPECT_EQ(prepared, c.step != 0);
        if (c.step == 1) {
            SoundFaults::FailNext(c.call, DSERR_OUTOFMEMORY);
            EXPECT_FALSE(s.Play(false));
        }
        if (c.step == 2) {
            SoundFaults::FailNext(c.call, DSERR_OUTOFMEMORY);
            EXPECT_FALSE(s.HandleNotification());
        }
        EXPECT_TRUE(mark.Has(c.text));
        // Failure must leave the stream empty but callable: no buffer, no event, and operations
        // that return false instead of using released interfaces.
        EXPECT_FALSE(s.HasBuffer());
        EXPECT_EQ(s.GetEvent(), kNoEvent);
        EXPECT_FALSE(s.SetVolume(0));
        EXPECT_FALSE(s.Play(false));
        EXPECT_FALSE(s.HandleNotification());
        EXPECT_FALSE(s.IsPlaying());
        // Drops a fault that was not consumed, so it cannot reach the next row.
        SoundFaults::ClearFaults();
    }
    ConsoleMark mark;
    // Neither of these files was written, yet the texts differ. The decoder is chosen from the
    // name first, so an unsupported extension is reported before any attempt to open the file.
    AStream missing(1, u"base:none.mp3", ASC_VOLUME);
    EXPECT_FALSE(missing.Prepare());
    EXPECT_TRUE(mark.Has("?AStream::Prepare(): no decoder found for 'base:none.mp3'"));
    AStream absent(1, u"base:none.ogg", ASC_VOLUME);
    EXPECT_FALSE(absent.Prepare());
    EXPECT_TRUE(mark.Has("?AStream::Prepare(): failed to open stream file 'base:none.ogg'"));
}

TEST_F(StreamTest, TheStoreNumbersFindsAndServicesOneStreamPerFrame) {
    const BLWString a = WavTone("a.wav", 440, 1.0), b = WavTone("b.wav", 440, 1.0);
    ASample* first = manager->CreateSample(a, ASC_VOLUME);
    ASSERT_NE(first, nullptr);
    AStream* sa = manager->CreateStream(a, ASC_VOLUME);
    AStream* sb = manager->CreateStream(b, ASC_VOLUME);
    ASSERT_TRUE(sa && sb);
    EXPECT_EQ(first->GetNumber() + 1, sa->GetNumber()); // one counter for both
    EXPECT_EQ(manager->FindStreamById(sb->GetNumber()), sb);
    // The lookup ignores case: the file was created in lower case.
    EXPECT_EQ(manager->FindStreamByURL(u"BASE:B.WAV"), sb);
    EXPECT_EQ(manager->FindStreamByURL(u"base:c.wav"), nullptr);
    // Samples and streams share the number sequence but not the lookup, so a sample's number finds
    // no stream.
    EXPECT_EQ(manager->FindStreamById(first->GetNumber()), nullptr);

    // Tests an event without waiting. A successful wait consumes the signal, so SetEvent puts it
    // back and the check leaves the event as it was for the next Update.
    auto signalled = [](HANDLE e) { return WaitForAnyEvent(&e, 1, 0) == WAIT_OBJECT_0 && SetEvent(e); };
    SetEvent(sa->GetEvent());
    SetEvent(sb->GetEvent());
    SoundFaults::ClearCalls();
    manager->Update();
    // Both events are set, but one Update services one stream, seen as a single one-segment lock.
    // The other event stays signalled and is picked up on the next Update, so no refill is lost.
    EXPECT_EQ(CountCalls("Lock"), 1);
    EXPECT_EQ(SoundFaults::FindLast("Lock")->args[0], 0.0);
    EXPECT_FALSE(signalled(sa->GetEvent()));
    EXPECT_TRUE(signalled(sb->GetEvent()));
    manager->Update();
    EXPECT_EQ(CountCalls("Lock"), 2);
    EXPECT_FALSE(signalled(sb->GetEvent()));

    // A damaged node: nothing at all that frame.
    SetEvent(sa->GetEvent());
    // An entry under kNoEvent makes Update skip servicing altogether. The signal on sa survives,
    // which is why the count rises to 3 once the entry is erased, without setting the event again.
    manager->GetEventMap()[kNoEvent] = sb;
    manager->Update();
    EXPECT_EQ(CountCalls("Lock"), 2);
    manager->GetEventMap().erase(kNoEvent);
    manager->Update();
    EXPECT_EQ(CountCalls("Lock"), 3);

    // A stream that failed leaves the map at once; the other goes on being serviced.
    SetEvent(sa->GetEvent());
    SoundFaults::FailNext("Lock", DSERR_OUTOFMEMORY);
    manager->Update();
    EXPECT_FALSE(sa->HasBuffer());
    // The failed stream loses its event entry but stays in the store, so it is still found by
    // number and its owner must still release it.
    EXPECT_EQ(manager->GetEventMap().size(), 1u);
    EXPECT_EQ(manager->FindStreamById(sa->GetNumber()), sa);
    SetEvent(sb->GetEvent());
    manager->Update();
    // The failed Lock was recorded too: 3 before, 4 with the failure, 5 with the refill of the
    // other stream.
    EXPECT_EQ(CountCalls("Lock"), 5);
    manager->ReleaseStream(&sa);
    EXPECT_EQ(manager->GetStreamCount(), 1);
}

TEST_F(StreamTest, TheThirtyThirdStreamIsRefused) {
    const BLWString name = WavTone("s.wav", 440, 0.2, 8000);
    for (int i = 0; i < AManager::kMaxStreams; ++i)
        ASSERT_NE(manager->CreateStream(name, ASC_VOLUME), nullptr) << i;
    ConsoleMark mark;
    // One stream beyond kMaxStreams gives a null pointer and a message; the streams already made
    // are untouched, and releasing them frees the slots again.
    EXPECT_EQ(manager->CreateStream(name, ASC_VOLUME), nullptr);
    EXPECT_TRUE(mark.Has("?AManager::CreateStream(): too many streams for 'base:s.wav'"));
    manager->ReleaseAllStreams();
    EXPECT_EQ(manager->GetStreamCount(), 0);
    EXPECT_TRUE(manager->GetEventMap().empty());
    EXPECT_NE(manager->CreateStream(name, ASC_VOLUME), nullptr);
}

} // namespace

namespace {

// Releases asked for while every stream is being released wait for the end of that
// walk: the map stays whole under it, and nothing is freed twice.
TEST_F(StreamTest, ReleasingEverythingDefersTheReleasesAskedMeanwhile) {
    const BLWString name = WavTone("s.wav", 440, 0.2, 8000);
    AStream* a = manager->CreateStream(name, ASC_VOLUME);
    AStream* b = manager->CreateStream(name, ASC_VOLUME);
    AStream* c = manager->CreateStream(name, ASC_VOLUME);
    ASSERT_TRUE(a && b && c);
    // Read now, because the object behind c is gone after ReleaseAllStreams.
    const int numberC = c->GetNumber();
    // ReleaseStream sets the pointer it is given to null, so the hook works on copies and their
    // state shows that both requests were accepted.
    AStream* copyA = a;
    AStream* copyB = b;
    int walked = 0;
    bool foundDuringWalk = false;
    manager->SetReleaseWalkHook([&](AStream*) {
        // Only the first callback makes requests; later ones just count. The total of 3 shows that
        // asking for b early neither skipped its turn in the walk nor gave it a second one.
        if (walked++ != 0) return;
        manager->ReleaseStream(&copyA); // the one just released by the walk
        manager->ReleaseStream(&copyB); // one still to come
        // The third stream has not been reached yet, so it must still be found in the middle of
        // the walk.
        foundDuringWalk = manager->FindStreamById(numberC) != nullptr;
        // Creating a stream is refused during the walk, since a new entry would change the store
        // while it is being traversed.
        EXPECT_EQ(manager->CreateStream(name, ASC_VOLUME), nullptr);
    });
    manager->ReleaseAllStreams();
    // The hook captures this function's locals by reference, so it must be removed before they go
    // out of scope and before TearDown stops the audio.
    manager->SetReleaseWalkHook(nullptr);
    EXPECT_EQ(walked, 3);
    EXPECT_TRUE(foundDuringWalk);
    EXPECT_EQ(copyA, nullptr);
    EXPECT_EQ(copyB, nullptr);
    EXPECT_EQ(manager->GetStreamCount(), 0);
    EXPECT_TRUE(manager->GetEventMap().empty());
    // A pointer the store no longer holds is not touched again.
    manager->ReleaseStream(&c);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(manager->CreateStream(name, ASC_VOLUME), nullptr);
}

} // namespace
