// Streams and music: one segment refill of a 44.1 kHz stereo Ogg Vorbis stream (3/16 s
// of sound decoded into the buffer; bar 0.5 ms), and the music player's update with
// three channels fading (items: updates).

#include "audio/stream.h"
#include "audio/manager.h"
#include "audio/musicplayer.h"
#include "audio/soundsystem.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/filesystem.h"

#include "tests/support/audio/oggwriter.h"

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
        for (const char* n : {"a.ogg", "b.ogg", "c.ogg"}) Write(n, audiotest::OggTone(20.0, 22050, 1, 330.0));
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

void BM_MusicUpdate(benchmark::State& state) {
    MusicFiles files;
    SoundTestDevice device;
    if (!StartAudio()) {
        state.SkipWithError("audio did not start");
        return;
    }
    const std::string a = BLString(files.Name("a.ogg").GetText()).GetText();
    const std::string b = BLString(files.Name("b.ogg").GetText()).GetText();
    const std::string c = BLString(files.Name("c.ogg").GetText()).GetText();
    const std::string xml = "<t><soundtrack name=\"m\">"
                            "<music file=\"" +
                            a +
                            "\" level=\"0\" id=\"a\" next=\"a\">"
                            "<transition target=\"0.5\" mode=\"fade_start\"/></music>"
                            "<music file=\"" +
                            b +
                            "\" level=\"0.5\" id=\"b\" next=\"b\">"
                            "<transition target=\"1\" mode=\"fade_start\"/></music>"
                            "<music file=\"" +
                            c + "\" level=\"1\" id=\"c\" next=\"c\"/></soundtrack></t>";
    files.Write("Audio/Soundtracks/soundtracks.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
    MusicPlayer::SetTickSource(&Tick);
    {
        MusicPlayer player;
        player.LoadSoundtracks();
        constexpr int kUpdates = 20;
        for (auto _ : state) {
            // Three channels: a and b fading out, c fading in; set up untimed.
            state.PauseTiming();
            player.PlaySoundtrack("m", 0.0f);
            player.Update();
            gTick += 100;
            player.SetLevel(0.5f);
            player.Update();
            gTick += 100;
            player.SetLevel(1.0f);
            player.Update();
            state.ResumeTiming();
            // Two seconds of updates: every fade is still running at the end.
            for (int i = 0; i < kUpdates; ++i) {
                gTick += 100;
                player.Update();
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kUpdates);
    }
    MusicPlayer::SetTickSource(nullptr);
    StopAudio();
}
BENCHMARK(BM_MusicUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
