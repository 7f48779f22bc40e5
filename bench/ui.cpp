// UI drawing and fonts: BitmapManager::DrawAll over 100 to 5,000 visible bitmaps into the
// recording and the null 2D backend (no allocation once warm), and loading a ".fnt" font
// of 256 glyphs on 4 pages.

#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vrender2d.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/input/InputManager.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

// The counting replacement pairs malloc with free throughout; GCC cannot see that across
// inlined calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace fs = std::filesystem;

// A temporary "base:" device holding the benchmark's media.
struct Media {
    fs::path root;
    Media() {
        root = fs::temp_directory_path() / ("q4uibench_" + std::to_string(::getpid()));
        fs::create_directories(root / "bench");
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((root.string() + "/").c_str()));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(root.string());
        WriteImage("bench/img.dds", 64, 64);
        for (int page = 0; page < 4; ++page) {
            std::string fnt = "<?xml version=\"1.0\"?><font><common lineHeight=\"20\"/><chars>";
            for (int i = 0; i < 64; ++i) {
                const int code = 32 + page * 64 + i;
                fnt += "<char id=\"" + std::to_string(code) + "\" x=\"" + std::to_string((i % 16) * 16) +
                       "\" y=\"" + std::to_string((i / 16) * 20) +
                       "\" width=\"14\" height=\"18\" xoffset=\"1\" yoffset=\"2\" " +
                       "xadvance=\"10\" page=\"" + std::to_string(page) + "\"/>";
            }
            fnt += "</chars></font>";
            Write("bench/font" + std::to_string(page) + ".fnt", std::vector<uint8_t>(fnt.begin(), fnt.end()));
        }
        os::InvalidatePathCache();
    }
    ~Media() {
        BLFileSystem::RemoveDevice(u"base");
        Vision::File.GetDiskManager().ClearDataDirectories();
        fs::remove_all(root);
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::ofstream(root / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    void WriteImage(const std::string& relative, int w, int h) {
        std::vector<uint8_t> out(128 + size_t(w * h * 4), 0xff);
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        std::memset(out.data(), 0, 128);
        std::memcpy(out.data(), "DDS ", 4);
        put(4, 124);
        put(8, 0x100f);
        put(12, uint32_t(h));
        put(16, uint32_t(w));
        put(20, uint32_t(w * 4));
        put(28, 1);
        put(76, 32);
        put(80, 0x41);
        put(88, 32);
        put(92, 0x00ff0000);
        put(96, 0x0000ff00);
        put(100, 0x000000ff);
        put(104, 0xff000000);
        put(108, 0x1000);
        Write(relative, out);
    }
};

Media& GetMedia() {
    static Media media;
    return media;
}

template <typename Backend>
void DrawAll(benchmark::State& state) {
    GetMedia();
    BitmapManager* bitmaps = BitmapManager::CreateInstance();
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        Bitmap* b = bitmaps->GetBitmap(u"base:bench/img.dds", 1, 2);
        if (!b) {
            state.SkipWithError("no image");
            BitmapManager::DestroyInstance();
            return;
        }
        b->SetVisible(true);
        b->SetDrawOrder((i * 7919) % 997); // mixed keys
        b->SetPosition(float(i % 1000), float(i / 1000));
        b->SetSize(16, 16);
        if (i % 10 == 0) b->SetRotation(30);
    }
    Backend backend;
    // Warm-up: the draw heap and the recording grow to their size once.
    bitmaps->DrawAll(backend);
    if constexpr (std::is_same_v<Backend, VRecording2DInterface>) backend.Clear();
    long allocations = 0;
    for (auto _ : state) {
        if constexpr (std::is_same_v<Backend, VRecording2DInterface>) backend.Clear();
        const long before = g_allocations.load(std::memory_order_relaxed);
        bitmaps->DrawAll(backend);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations() * count);
    BitmapManager::DestroyInstance();
    if (allocations != 0) state.SkipWithError("DrawAll allocated after the warm-up");
}

void BM_BitmapDrawAll(benchmark::State& state) {
    DrawAll<VRecording2DInterface>(state);
}

void BM_BitmapDrawAllNull(benchmark::State& state) {
    DrawAll<VNull2DInterface>(state);
}

void BM_FontLoad(benchmark::State& state) {
    GetMedia();
    for (auto _ : state) {
        Font font(u"base:bench/font");
        if (font.GetGlyphCount() != 256 || font.GetPageCount() != 4) {
            state.SkipWithError("font not read");
            break;
        }
        benchmark::DoNotOptimize(font.GetLineHeight());
    }
}

void CountValue(float value) {
    benchmark::DoNotOptimize(value);
}

// One frame of input: every control of both devices read, keys held and released in
// turn so that values are dispatched, 20 controls bound.
void BM_InputUpdate(benchmark::State& state) {
    VInputDeviceManagerPC::Init();
    InitInput(false);
    InputManager* input = InputManager::GetInstance();
    input->AddAction("Count", CountValue);
    input->SetCurrentContext("ui");
    const char* keys[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                          "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"};
    for (const char* k : keys) input->Bind((std::string("Keyboard0.") + k).c_str(), "ui.Count");
    VKeyboardPC& keyboard = VInputDeviceManagerPC::GetKeyboard();
    int frame = 0;
    for (auto _ : state) {
        VisKeyCodes_t code;
        code.engineKey = 127 + (frame % 20);
        keyboard.HandleKey(code, (frame / 20) % 2 == 0, false);
        input->Update();
        ++frame;
    }
    DestroyInput();
    keyboard.ReleaseAll();
}

} // namespace

BENCHMARK(BM_InputUpdate);
BENCHMARK(BM_BitmapDrawAll)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_BitmapDrawAllNull)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_FontLoad);
