// UI drawing and fonts: BitmapManager::DrawAll over 100 to 5,000 visible bitmaps into the
// recording and the null 2D backend (no allocation once warm), loading a ".fnt" font of 256
// glyphs on 4 pages, laying out 1,000 wrapped texts a frame, and queueing 10,000 glyphs a
// frame batched per page and key against one submission per glyph.

#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vrender2d.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/input/InputManager.h"

#include "bench/benchmedia.h"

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

// Counts the allocations of the whole program, on whichever thread, since the operators below
// replace the global ones. DrawAll therefore works with differences between two readings. Relaxed
// order is enough because nothing else is synchronised through the counter.
std::atomic<long> g_allocations{0};

} // namespace

// The counting replacement pairs malloc with free throughout; GCC cannot see that across
// inlined calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array counts once.
void* operator new[](std::size_t size) {
    return operator new(size);
}
// This form reports failure by returning null instead of throwing, and counts the attempt either
// way.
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
// The sized forms ignore the size: free needs only the pointer malloc gave.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// The benchmark's media: an image and four font pages.
struct Media : BenchMedia {
    Media() : BenchMedia("q4uibench") {
        std::filesystem::create_directories(root / "bench");
        WriteImage("bench/img.dds", 64, 64);
        for (int page = 0; page < 4; ++page) {
            std::string fnt = "<?xml version=\"1.0\"?><font><common lineHeight=\"20\"/><chars>";
            for (int i = 0; i < 64; ++i) {
                // Each page holds 64 consecutive codes: page 0 has 32 to 95, page 3 has 224 to
                // 287. Together they are the 256 glyphs on 4 pages that BM_FontLoad checks for.
                const int code = 32 + page * 64 + i;
                // Glyphs lie in 16 columns of 16 pixels and 4 rows of 20: glyph 37 of a page is at
                // x = 80, y = 40. A page thus fills 256 x 80 pixels and fits its 256 x 128 image.
                fnt += "<char id=\"" + std::to_string(code) + "\" x=\"" + std::to_string((i % 16) * 16) +
                       "\" y=\"" + std::to_string((i / 16) * 20) +
                       "\" width=\"14\" height=\"18\" xoffset=\"1\" yoffset=\"2\" " +
                       "xadvance=\"10\" page=\"" + std::to_string(page) + "\"/>";
            }
            fnt += "</chars></font>";
            Write("bench/font" + std::to_string(page) + ".fnt", std::vector<uint8_t>(fnt.begin(), fnt.end()));
            WriteImage("bench/font" + std::to_string(page) + ".dds", 256, 128);
        }
        os::InvalidatePathCache();
    }
};

// The files are written on the first call only. Benchmarks call this before their timed loop, so
// the writing is never measured.
Media& GetMedia() {
    static Media media;
    return media;
}

// Fills a fresh BitmapManager, draws once to warm up, then times DrawAll and counts its
// allocations. Every way out after the instance is created destroys it, so the next run starts
// with a new one.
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
        // Keys run from 0 to 996 and jump about (0, 940, 883 for the first three), so the bitmaps
        // do not arrive already in draw order. Above 997 bitmaps, keys repeat.
        b->SetDrawOrder((i * 7919) % 997); // mixed keys
        b->SetPosition(float(i % 1000), float(i / 1000));
        b->SetSize(16, 16);
        if (i % 10 == 0) b->SetRotation(30);
    }
    Backend backend;
    // Warm-up: the draw heap and the recording grow to their size once.
    bitmaps->DrawAll(backend);
    // Decided at compile time, so only the recording backend has to offer Clear().
    if constexpr (std::is_same_v<Backend, VRecording2DInterface>) backend.Clear();
    long allocations = 0;
    for (auto _ : state) {
        // Emptied before the counter is read, so that the recording does not grow from frame to
        // frame and clearing it does not count as DrawAll's allocation.
        if constexpr (std::is_same_v<Backend, VRecording2DInterface>) backend.Clear();
        const long before = g_allocations.load(std::memory_order_relaxed);
        bitmaps->DrawAll(backend);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations() * count);
    BitmapManager::DestroyInstance();
    // One allocation in any iteration is enough to report the benchmark as failed.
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
        // The font is built and destroyed inside each iteration, so both are timed. SkipWithError
        // does not leave the loop by itself, hence the break.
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
    // The action and its context are set up before this, as the bindings name the action
    // "ui.Count".
    for (const char* k : keys) input->Bind((std::string("Keyboard0.") + k).c_str(), "ui.Count");
    VKeyboardPC& keyboard = VInputDeviceManagerPC::GetKeyboard();
    int frame = 0;
    for (auto _ : state) {
        VisKeyCodes_t code;
        // Twenty codes in turn, 127 to 146: frames 0 to 19 press them, 20 to 39 release them, and
        // so on. Frame 25 releases code 132.
        code.engineKey = 127 + (frame % 20);
        keyboard.HandleKey(code, (frame / 20) % 2 == 0, false);
        input->Update();
        ++frame;
    }
    DestroyInput();
    // The loop can stop while keys are still down; a later run must not begin with them held.
    keyboard.ReleaseAll();
}

} // namespace

// 80 characters of running text over two font pages, with a colour and a tooltip link.
std::u16string BenchText(int i) {
    std::u16string s;
    const char16_t* words[] = {u"Engine", u"arrives", u"at",     u"the",
                               u"{fire}", u"station", u"within", u"minutes"};
    // Starting at word i makes neighbouring texts begin differently.
    for (int w = i; s.size() < 80; ++w) {
        s += words[w % 8];
        s += u' ';
    }
    // Cut to exactly 80 before the marks go in, so the marks come on top of the 80. The later
    // position is inserted first, as an insertion at 16 would shift what stands at 40.
    s.resize(80);
    s.insert(40, u"§{ID_TIP}");
    s.insert(16, u"§(3)");
    return s;
}

// Owns both manager instances for one benchmark. The bitmap manager is created first and destroyed
// last, so it is there for the text manager's whole life.
struct TextBench {
    BitmapManager* bitmaps = BitmapManager::CreateInstance();
    TextManager* text = TextManager::CreateInstance();
    std::vector<std::u16string> strings;
    explicit TextBench(int count) {
        GetMedia();
        text->SetFont(u"base:bench/font");
        text->SetSize(20.0f);
        for (int i = 0; i < count; ++i) strings.push_back(BenchText(i));
    }
    ~TextBench() {
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
    }
};

// One frame of 1,000 texts of 80 characters word-wrapped into 300 pixels.
void BM_TextLayoutBox(benchmark::State& state) {
    TextBench bench(1000);
    VNull2DInterface backend;
    int lines = 0;
    for (auto _ : state) {
        bench.text->ClearLinks(); // as the UI does at the start of its frame
        for (int i = 0; i < 1000; ++i)
            bench.text->DrawTextBox(bench.strings[size_t(i)].c_str(), i % 4, float(i % 3) * 330.0f,
                                    float(i % 20) * 38.0f, 300.0f, 0, 0, 1024, 768, 0);
        // Closes the frame's text before the bitmaps are drawn; DrawAll comes after it so that
        // this frame's glyphs are included.
        bench.text->EndFrame();
        bench.bitmaps->DrawAll(backend);
    }
    float h = 0;
    bench.text->MeasureTextBox(bench.strings[0].c_str(), 300.0f, h, lines);
    state.counters["lines_per_text"] = lines;
    state.SetItemsProcessed(state.iterations() * 1000);
}

// 10,000 glyphs per frame on two pages under four keys: queued per page set and handed
// over once per page and key.
void BM_DrawText(benchmark::State& state) {
    // 125 texts of 80 characters make the 10,000 glyphs.
    TextBench bench(125);
    VNull2DInterface backend;
    int submissions = 0, glyphs = 0;
    for (auto _ : state) {
        bench.text->ClearLinks();
        // The submission count runs on across frames, so one frame's share is the difference.
        const int before = bench.text->GetQuadSubmissions();
        for (int i = 0; i < 125; ++i)
            bench.text->DrawText(float(i % 2) * 512.0f, float(i / 2) * 12.0f, i % 4, 0, 0, 0, 4096, 4096,
                                 bench.strings[size_t(i)].c_str());
        bench.text->EndFrame();
        submissions = bench.text->GetQuadSubmissions() - before;
        glyphs = 0;
        // Counted between EndFrame and DrawAll, while the quads are queued on the page bitmaps. A
        // page may have no bitmap and is then passed over.
        bench.text->GetCurrentFont()->ForEachPageSet([&](FontPageSet& set) {
            for (int p = 0; p < set.GetPageCount(); ++p)
                if (set.GetPage(p).bitmap) glyphs += set.GetPage(p).bitmap->GetQueuedQuadCount();
        });
        bench.bitmaps->DrawAll(backend);
    }
    state.counters["glyphs"] = glyphs;
    state.counters["draw_calls"] = submissions;
    state.SetItemsProcessed(state.iterations() * glyphs);
}

// The fair baseline: the same glyphs, each handed to its page as a submission of its own.
void BM_DrawTextNaive(benchmark::State& state) {
    TextBench bench(125);
    VNull2DInterface backend;
    int submissions = 0;
    for (auto _ : state) {
        bench.text->ClearLinks();
        for (int i = 0; i < 125; ++i)
            bench.text->DrawText(float(i % 2) * 512.0f, float(i / 2) * 12.0f, i % 4, 0, 0, 0, 4096, 4096,
                                 bench.strings[size_t(i)].c_str());
        // Restarted each frame, so the counter reports the last frame and not a sum.
        submissions = 0;
        bench.text->GetCurrentFont()->ForEachPageSet([&](FontPageSet& set) {
            for (int p = 0; p < set.GetPageCount(); ++p) {
                FontPageSet::Page& page = set.GetPage(p);
                if (!page.bitmap) continue;
                // Reads the quads DrawText collected in the page's current buffer and hands them
                // over one by one. This loop stands in for EndFrame, which is not called here, so
                // the bitmap is also made visible by hand.
                for (const BitmapQuadRecord& q : page.buffers[page.current]) {
                    page.bitmap->AddQuads(&q, 1);
                    ++submissions;
                }
                page.bitmap->SetVisible(true);
            }
        });
        // Comes after the buffers have been read, since the loop above depends on what this frame
        // put in them.
        bench.text->GetCurrentFont()->BeginFrame();
        bench.bitmaps->DrawAll(backend);
    }
    state.counters["draw_calls"] = submissions;
    state.SetItemsProcessed(state.iterations() * submissions);
}

BENCHMARK(BM_TextLayoutBox);
BENCHMARK(BM_DrawText);
BENCHMARK(BM_DrawTextNaive);
BENCHMARK(BM_InputUpdate);
BENCHMARK(BM_BitmapDrawAll)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_BitmapDrawAllNull)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_FontLoad);
