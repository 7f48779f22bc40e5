/*
 * Links all harnesses into one program and gives them a shared temporary folder, file helpers and
 * a small image builder. At start the initializer picks one harness by name and keeps it in a
 * global; the fuzzer then hands each input to that harness. When seeds are asked for, they are
 * written out and the process ends before any fuzzing. The folder is made on first use and is
 * shared by the helpers and the mounted devices.
 */
#include "fuzz/fuzz.h"

#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace q4fuzz {

namespace {

struct Folder {
    std::string path;
    Folder() {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "q4fuzz.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    // Runs at a normal exit, std::exit included, but not after std::abort, so a failed check
    // leaves its folder behind. The error code keeps the destructor from throwing.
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

// The name may hold subfolders, as in "Specs/freeplayparameters.xml". Truncating leaves no tail of
// a longer earlier input, and the stream closes on return, so the caller can read the file at
// once.
std::string WriteTemp(const std::string& name, const void* data, size_t size) {
    std::filesystem::path p = std::filesystem::path(TempFolder()) / name;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p.string();
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MountTemp() {
    static bool done = false;
    if (done) return;
    // Later calls return early, so devices a harness adds after the first call are kept. Both
    // names lead to one folder, so a file written there is reached by either prefix.
    done = true;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"base", BLWString(TempFolder().c_str()));
    BLFileSystem::AddDevice(u"mod", BLWString(TempFolder().c_str()));
}

} // namespace q4fuzz

namespace {

const q4fuzz::Harness* gHarness = nullptr;

const q4fuzz::Harness* FindHarness(std::string_view name) {
    for (size_t i = 0; i < q4fuzz::kHarnessCount; ++i) {
        if (name == q4fuzz::kHarnesses[i].name) return &q4fuzz::kHarnesses[i];
    }
    return nullptr;
}

} // namespace

// The harness is the one the program's name says ("fuzz_<name>", the links the build
// makes), or the one "-q4_harness=<name>" names. "-q4_seeds=<folder>" writes the harness's
// seeds and exits before the fuzzer starts.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const char kSeedsFlag[] = "-q4_seeds=";
    static const char kHarnessFlag[] = "-q4_harness=";
    const std::string program = std::filesystem::path((*argv)[0]).filename().native();
    std::string_view name = program;
    // For example, "fuzz_font" selects the harness "font"; a harness flag below replaces this
    // name, and the last one given wins.
    if (name.substr(0, 5) == "fuzz_") name.remove_prefix(5);
    const char* seedsDir = nullptr;
    for (int i = 1; i < *argc; ++i) {
        const char* a = (*argv)[i];
        if (std::strncmp(a, kHarnessFlag, sizeof kHarnessFlag - 1) == 0) name = a + sizeof kHarnessFlag - 1;
        if (std::strncmp(a, kSeedsFlag, sizeof kSeedsFlag - 1) == 0) seedsDir = a + sizeof kSeedsFlag - 1;
    }
    gHarness = FindHarness(name);
    if (!gHarness) {
        std::fprintf(stderr, "no harness \"%.*s\"; run as fuzz_<name> or with -q4_harness=<name>, one of:\n",
                     int(name.size()), name.data());
        for (size_t i = 0; i < q4fuzz::kHarnessCount; ++i)
            std::fprintf(stderr, "  %s\n", q4fuzz::kHarnesses[i].name);
        std::exit(2);
    }
    if (!seedsDir) return 0;
    std::filesystem::path dir(seedsDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    q4fuzz::Seeds seeds = gHarness->seeds();
    for (const q4fuzz::Seed& s : seeds) {
        std::ofstream out(dir / s.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(s.data.data()), static_cast<std::streamsize>(s.data.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write seed %s\n", (dir / s.name).c_str());
            std::exit(1);
        }
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), dir.c_str());
    // Leaving through exit still destroys the static temporary folder that the seed builders may
    // have used.
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return gHarness->one(data, size);
}

namespace q4fuzz {

// The result is 128 header bytes plus four per pixel, so 2 by 2 gives 144. All bytes start as
// 0xff, which leaves the pixels white and opaque once the header is cleared and filled.
std::vector<unsigned char> WhiteDds(int w, int h) {
    std::vector<unsigned char> d(128 + size_t(w * h * 4), 0xff);
    auto put = [&](size_t at, uint32_t v) {
        // DDS fields are little-endian: 0x100f is stored as 0f 10 00 00 on any host.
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
