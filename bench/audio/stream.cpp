// Streams and music: one segment refill of a 44.1 kHz stereo Ogg Vorbis stream (3/16 s
// of sound decoded into the buffer; bar 0.5 ms), and one music player update with
// three channels fading (items: updates).

#include "audio/stream.h"
#include "audio/manager.h"
#include "audio/musicplayer.h"
#include "audio/soundsystem.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/filesystem.h"

#include "tests/support/audio/measure.h"
#include "tests/support/audio/oggwriter.h"
#include "tests/support/audio/wavwriter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Ogg files on the devices "mod:" (the music reads its soundtracks from there).
class MusicFiles {
public:
    MusicFiles() {
        mRoot = std::filesystem::temp_directory_path() / ("q4bench_stream_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot / "Audio/Soundtracks");
        mHadMod = BLFileSystem::FindDevice(u"mod") != nullptr;
        if (!mHadMod) BLFileSystem::AddDevice(u"mod", BLWString((mRoot.string() + "/").c_str()));
        mDevice = mHadMod ? BLWString(u"benchstream:") : BLWString(u"mod:");
        if (mHadMod) BLFileSystem::AddDevice(u"benchstream", BLWString((mRoot.string() + "/").c_str()));
        Write("music.ogg", audiotest::OggTone(20.0, 44100, 2, 440.0, 0.3f));
        // Short-rate WAV pieces keep the untimed level changes cheap.
        for (const char* n : {"a.wav", "b.wav", "c.wav", "d.wav"})
            Write(n, audiotest::Wav(audiotest::Tone(330.0, 8000, 8000 * 20)));
    }
    ~MusicFiles() {
        BLFileSystem::RemoveDevice(mHadMod ? u"benchstream" : u"mod");
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }
    BLWString Name(const char* file) const {
        BLWString name = mDevice;
        name += BLWString(std::u16string(file, file + std::char_traits<char>::length(file)));
        return name;
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(mRoot / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path mRoot;
    bool mHadMod = false;
    BLWString mDevice;
};

void BM_StreamRefill(benchmark::State& state) {
    MusicFiles files;
    SoundTestDevice device;
    if (!StartAudio()) {
        state.SkipWithError("audio did not start");
        return;
    }
    AStream* stream = AManager::GetInstance()->CreateStream(files.Name("music.ogg"), ASC_VOLUME);
    if (!stream) {
        state.SkipWithError("no stream");
        StopAudio();
        return;
    }
    stream->Play(true);
    stream->Pause(); // not playing: every notification fills exactly one segment
    for (auto _ : state) {
        if (!stream->HandleNotification()) state.SkipWithError("refill failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream->GetSegmentSize());
    AManager::GetInstance()->ReleaseStream(&stream);
    StopAudio();
}
BENCHMARK(BM_StreamRefill)->Unit(benchmark::kMicrosecond);

uint32_t gTick = 0;
uint32_t Tick() {
    return gTick;
}

// One timed item is one music update 100 ms after the last, with the three channels
// busy: the newest piece fading in, the two before it fading out. The channel choice
// puts a new piece over the faintest fading one, so a steady cycle of level changes
// keeps only two channels busy; the three-channel state is therefore set up again
// (untimed) every 20 updates. The "channels" counter is the mean of busy channels.
void BM_MusicUpdate(benchmark::State& state) {
    MusicFiles files;
    SoundTestDevice device;
    if (!StartAudio()) {
        state.SkipWithError("audio did not start");
        return;
    }
    static const char* const kLevels[] = {"0", "0.3", "0.6", "0.9"};
    static const char* const kFiles[] = {"a.wav", "b.wav", "c.wav", "d.wav"};
    std::string xml = "<t><soundtrack name=\"m\">";
    for (int i = 0; i < 4; ++i) {
        const std::string file = BLString(files.Name(kFiles[i]).GetText()).GetText();
        xml += "<music file=\"" + file + "\" level=\"" + kLevels[i] + "\" id=\"" + std::to_string(i) +
               "\" next=\"" + std::to_string(i) + "\">";
        for (int j = 0; j < 4; ++j)
            if (j != i) xml += std::string("<transition target=\"") + kLevels[j] + "\" mode=\"fade_start\"/>";
        xml += "</music>";
    }
    xml += "</soundtrack></t>";
    files.Write("Audio/Soundtracks/soundtracks.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
    MusicPlayer::SetTickSource(&Tick);
    {
        MusicPlayer player;
        player.LoadSoundtracks();
        auto update = [&] {
            gTick += 100;
            player.Update();
        };
        // Piece a plays, b fades in over it for 1.1 s, then c starts in the idle channel:
        // a (0.78) and b (0.44) fade out under c for the next 22 updates.
        auto setUp = [&] {
            player.PlaySoundtrack("m", 0.0f);
            update();
            player.SetLevel(0.3f);
            for (int i = 0; i < 12; ++i) update();
            player.SetLevel(0.6f);
            update();
        };
        setUp();
        constexpr int kUpdatesPerSetUp = 20;
        int updates = 0;
        int64_t busyChannels = 0;
        for (auto _ : state) {
            update();
            for (int i = 0; i < MusicPlayer::kChannels; ++i)
                busyChannels += player.GetChannel(i).stream != nullptr;
            if (++updates == kUpdatesPerSetUp) {
                state.PauseTiming();
                setUp();
                updates = 0;
                state.ResumeTiming();
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()));
        state.counters["channels"] =
            benchmark::Counter(double(busyChannels), benchmark::Counter::kAvgIterations);
    }
    MusicPlayer::SetTickSource(nullptr);
    StopAudio();
}
BENCHMARK(BM_MusicUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
