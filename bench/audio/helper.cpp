// The sound slots' per-frame update with 64 mapped slots, half of them 3-D (bar: 10 µs
// per frame), and 1,000 sample requests for one loaded file, which duplicate its buffer
// and open no decoder.

#include "audio/helper.h"
#include "audio/manager.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/filesystem.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A second of 22.05 kHz 16-bit mono tone as a WAVE file on the device "benchslots:".
class SlotFiles {
public:
    // The process id in the directory name keeps two runs at the same time from sharing, and later
    // deleting, each other's files.
    SlotFiles() {
        mRoot = std::filesystem::temp_directory_path() / ("q4bench_slots_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot);
        BLFileSystem::AddDevice(u"benchslots", BLWString((mRoot.string() + "/").c_str()));
        std::vector<uint8_t> f;
        // Appends a value low byte first, the order WAVE requires, whatever the byte order of the
        // host.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i)));
        };
        // Copies exactly four characters, so a tag must be four long; "fmt " needs its trailing
        // space.
        auto text = [&](const char* t) { f.insert(f.end(), t, t + 4); };
        const uint32_t data = 22050 * 2;
        // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8, plus 44100 data
        // bytes, gives 44136. Two words pack a pair of 16-bit fields, low half first: 0x00010001
        // is PCM with 1 channel, 0x00100002 is 2 bytes per frame with 16 bits per sample.
        text("RIFF"), u32(36 + data), text("WAVE"), text("fmt "), u32(16), u32(0x00010001), u32(22050),
            u32(44100), u32(0x00100002), text("data"), u32(data);
        for (uint32_t i = 0; i < data / 2; ++i) {
            const int16_t s = int16_t(8000 * std::sin(i * 0.1));
            f.push_back(uint8_t(s & 0xFF)), f.push_back(uint8_t((s >> 8) & 0xFF));
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a benchmark loads it.
        std::ofstream(mRoot / "tone.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
    ~SlotFiles() {
        BLFileSystem::RemoveDevice(u"benchslots");
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }

private:
    std::filesystem::path mRoot;
};

void BM_AHelperUpdate(benchmark::State& state) {
    SlotFiles files;
    SoundTestDevice device;
    if (!StartAudio()) {
        state.SkipWithError("audio did not start");
        return;
    }
    AHelper* helper = AHelper::GetInstance();
    // Even slots are 2-D and odd ones 3-D; for 64 slots that is 32 of each, the 3-D ones at x = 50
    // to 3150 in steps of 100.
    for (int i = 0; i < int(state.range(0)); ++i) {
        if (i % 2)
            helper->PlaySample3DAt(u"benchslots:tone.wav", float(i * 50), 0, 0, true, -1);
        else
            helper->PlaySample2D(u"benchslots:tone.wav", true, -1);
    }
    for (auto _ : state) helper->Update();
    state.counters["mapped"] = helper->GetMappedCount();
    StopAudio();
}
BENCHMARK(BM_AHelperUpdate)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_CreateSampleDuplicate(benchmark::State& state) {
    SlotFiles files;
    SoundTestDevice device;
    if (!StartAudio()) {
        state.SkipWithError("audio did not start");
        return;
    }
    AManager* manager = AManager::GetInstance();
    // Held until after the loop, so the file stays loaded while the copies are released between
    // iterations.
    ASample* original = manager->CreateSample(u"benchslots:tone.wav", ASC_VOLUME);
    std::vector<ASample*> copies;
    // Reserved up front, and clear() keeps the capacity, so the timed push_back calls never
    // reallocate.
    copies.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            copies.push_back(manager->CreateSample(u"benchslots:tone.wav", ASC_VOLUME));
        state.PauseTiming();
        for (ASample* s : copies) manager->ReleaseSample(&s);
        copies.clear();
        state.ResumeTiming();
    }
    manager->ReleaseSample(&original);
    StopAudio();
}
BENCHMARK(BM_CreateSampleDuplicate)->Unit(benchmark::kMillisecond);

} // namespace
