// Decoding sound files: ten seconds of 44.1 kHz stereo Ogg Vorbis at quality 3 (the bar
// is 100 times real time or more) and the same length of 16-bit WAVE, read in the
// pieces a stream refill asks for.

#include "audio/decoder.h"
#include "re_dodeziz/filesystem.h"

#include "tests/support/audio/oggwriter.h"
#include "tests/support/audio/wavwriter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class Files {
public:
    Files() {
        mRoot = std::filesystem::temp_directory_path() / ("q4bench_sound_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot);
        BLFileSystem::AddDevice(u"benchsound", BLWString((mRoot.string() + "/").c_str()));
        Write("music.ogg", audiotest::OggTone(10.0, 44100, 2, 440.0, 0.3f));
        std::vector<uint8_t> pcm(size_t(10 * 44100 * 4));
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = uint8_t(i * 31);
        audiotest::WavOptions o;
        o.channels = 2;
        o.rate = 44100;
        Write("music.wav", audiotest::Wav(pcm, o));
    }
    ~Files() {
        BLFileSystem::RemoveDevice(u"benchsound");
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }

private:
    void Write(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(mRoot / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::path mRoot;
};

Files& Setup() {
    static Files files;
    return files;
}

void DecodeWhole(benchmark::State& state, const char16_t* name) {
    Setup();
    std::vector<unsigned char> buf(33072); // one stream segment of 44.1 kHz stereo
    int64_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<ADecoder> d(ADecoder::CreateFromURL(name, false));
        if (!d || !d->StreamOpen(name)) {
            state.SkipWithError("file did not open");
            return;
        }
        int n = 0;
        while ((n = d->Read(int(buf.size()), buf.data())) > 0) bytes += n;
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(bytes);
    // Seconds of sound decoded per second of work.
    state.counters["x_realtime"] =
        benchmark::Counter(double(bytes) / (44100.0 * 4), benchmark::Counter::kIsRate);
}

void BM_DecodeOgg(benchmark::State& state) {
    DecodeWhole(state, u"benchsound:music.ogg");
}
BENCHMARK(BM_DecodeOgg)->Unit(benchmark::kMillisecond);

void BM_DecodeWav(benchmark::State& state) {
    DecodeWhole(state, u"benchsound:music.wav");
}
BENCHMARK(BM_DecodeWav)->Unit(benchmark::kMillisecond);

} // namespace
