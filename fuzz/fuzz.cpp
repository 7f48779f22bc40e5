#include "fuzz/fuzz.h"

#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace q4fuzz {

namespace {

struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "q4fuzz.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& TempFolder() {
    static Folder folder;
    return folder.path;
}

std::string WriteTemp(const std::string& name, const void* data, size_t size) {
    std::filesystem::path p = std::filesystem::path(TempFolder()) / name;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p.string();
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MountTemp() {
    static bool done = false;
    if (done) return;
    done = true;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"base", BLWString(TempFolder().c_str()));
    BLFileSystem::AddDevice(u"mod", BLWString(TempFolder().c_str()));
}

} // namespace q4fuzz

// "-q4_seeds=<folder>" writes the harness's seeds and exits before the fuzzer starts.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const char kFlag[] = "-q4_seeds=";
    for (int i = 1; i < *argc; ++i) {
        const char* a = (*argv)[i];
        if (std::strncmp(a, kFlag, sizeof kFlag - 1) != 0) continue;
        std::filesystem::path dir(a + sizeof kFlag - 1);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        q4fuzz::Seeds seeds = Q4FuzzSeeds();
        for (const q4fuzz::Seed& s : seeds) {
            std::ofstream out(dir / s.name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(s.data.data()),
                      static_cast<std::streamsize>(s.data.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write seed %s\n", (dir / s.name).c_str());
                std::exit(1);
            }
        }
        std::printf("%zu seeds written to %s\n", seeds.size(), dir.c_str());
        std::exit(0);
    }
    return 0;
}

namespace q4fuzz {

std::vector<unsigned char> WhiteDds(int w, int h) {
    std::vector<unsigned char> d(128 + size_t(w * h * 4), 0xff);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memset(d.data(), 0, 128);
    std::memcpy(d.data(), "DDS ", 4);
    const uint32_t header[][2] = {
        {4, 124},     {8, 0x100f}, {12, uint32_t(h)}, {16, uint32_t(w)}, {20, 4u * uint32_t(w)},
        {28, 1},      {76, 32},    {80, 0x41},        {88, 32},          {92, 0xff0000},
        {96, 0xff00}, {100, 0xff}, {104, 0xff000000}, {108, 0x1000}};
    for (const auto& v : header) put(v[0], v[1]);
    return d;
}

} // namespace q4fuzz
