// Reading a 10 MB compressed file and parsing a 1 MB XML document.

#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Owns a temporary folder from construction to destruction. A copy would remove the same folder
// twice, so the single static instance in ScratchFolder is the one to use.
struct Scratch {
    std::string folder;
    Scratch() {
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array. On failure it returns null, folder stays empty and the destructor removes
        // nothing.
        char tmpl[] = "/tmp/q4bench_XXXXXX";
        const char* p = ::mkdtemp(tmpl);
        folder = p ? p : "";
    }
    ~Scratch() {
        // With an error code, a failed removal is reported here instead of thrown out of the
        // destructor.
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

std::string ScratchFolder() {
    // Made on the first call and removed at program exit, so both file benchmarks share one
    // folder.
    static Scratch scratch;
    return scratch.folder;
}

void MakeDevice() {
    // The benchmark library may run a body several times, so the device is added only when it is
    // missing.
    if (!BLFileSystem::FindDevice(u"bench"))
        BLFileSystem::AddDevice(u"bench", BLString(ScratchFolder().c_str()).ToWide());
}

void BM_ReadCompressed10MB(benchmark::State& state) {
    MakeDevice();
    const int size = 10 * 1024 * 1024;
    std::vector<unsigned char> data(static_cast<size_t>(size));
    // Map-like data: runs of small numbers with some noise, so it packs as real data does.
    unsigned seed = 1;
    // In each 64-byte block 48 bytes repeat the block number and 16 are noise: byte 130 has 130 %
    // 64 = 2, so it holds 130 / 64 = 2, while bytes 176 to 191 are noise. The fixed seed gives the
    // same data on each run.
    for (size_t i = 0; i < data.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        data[i] = static_cast<unsigned char>((i % 64 < 48) ? (i / 64) & 0xFF : (seed >> 16) & 0xFF);
    }
    BLFile* f = BLFileSystem::Open(u"bench:big.bin", BLFM_WRITE, false, BLFH_COMPRESSED);
    f->Write(data.data(), size);
    BLFileSystem::Close(&f);
    std::vector<unsigned char> back(static_cast<size_t>(size));
    for (auto _ : state) {
        BLFile* in = BLFileSystem::Open(u"bench:big.bin", BLFM_READ, true, 0);
        in->Preload();
        benchmark::DoNotOptimize(in->Read(back.data(), size));
        BLFileSystem::Close(&in);
    }
    // Counts unpacked bytes. The 64-bit product matters: 205 iterations of 10 MB already exceed a
    // 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_ReadCompressed10MB)->Unit(benchmark::kMillisecond);

// Map files are read as many small little-endian values.
void BM_ReadPlain4ByteValues1MB(benchmark::State& state) {
    MakeDevice();
    const int size = 1024 * 1024;
    std::vector<unsigned char> data(static_cast<size_t>(size), 7);
    BLFile* f = BLFileSystem::Open(u"bench:plain.bin", BLFM_WRITE, false, 0);
    f->Write(data.data(), size);
    BLFileSystem::Close(&f);
    for (auto _ : state) {
        BLFile* in = BLFileSystem::Open(u"bench:plain.bin", BLFM_READ, true, 0);
        uint32_t value = 0, sum = 0;
        while (in->Read(&value, 4) == 4) sum += value;
        benchmark::DoNotOptimize(sum);
        BLFileSystem::Close(&in);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_ReadPlain4ByteValues1MB)->Unit(benchmark::kMillisecond);

void BM_ParseXml1MB(benchmark::State& state) {
    std::string xml = "<?xml version=\"1.0\"?>\n<Units>\n";
    int i = 0;
    // The size is tested before each append, so the text ends a little over 1 MB; the byte rate
    // therefore uses xml.size().
    while (xml.size() < 1024 * 1024) {
        xml += "    <Unit Name=\"Fire engine " + std::to_string(i) + "\" Type=\"" + std::to_string(i % 17) +
               "\" Speed=\"12.5\" Crew=\"6\"><Equipment Item=\"Hose\" Count=\"4\"/></Unit>\n";
        ++i;
    }
    xml += "</Units>\n";
    for (auto _ : state) {
        BLXmlDocument doc;
        benchmark::DoNotOptimize(doc.Parse(xml.data(), xml.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_ParseXml1MB)->Unit(benchmark::kMillisecond);

} // namespace
