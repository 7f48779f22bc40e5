// Films: decoding, copying and uploading frames into headless plane textures, against the
// library's own decoding of the same film (the copies and bookkeeping are our overhead),
// and the conversion of decoded sound to the 16-bit ring.

#include "ui/video/VideoPlayer.h"

#include "bench/smoke.h"
#include "platform/engine/vtexture.h"

#include "support/video/filmwriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

const std::vector<uint8_t>& Film(int width, int height, int frames) {
    static std::map<int, std::vector<uint8_t>> films;
    auto& f = films[width];
    if (f.empty()) {
        videotest::FilmOptions o;
        o.width = width, o.height = height, o.frames = frames, o.quality = 40;
        f = videotest::MakeFilm(o);
    }
    return f;
}

const std::vector<uint8_t>& FilmFor(const benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    // Films of a few seconds: the player's set-up (its frame buffers) spreads over them as
    // it does over a real film, so the figure is the sustained rate. Fewer frames of the
    // large film keep the measurement short; the smoke run takes a tenth, which still
    // decodes key and following frames on every path.
    return Film(w, h, BenchPasses(w > 1000 ? 50 : 100));
}

void BM_VideoUpdate(benchmark::State& state) {
    const auto& film = FilmFor(state);
    const int w = int(state.range(0)), h = int(state.range(1));
    VTextureObjectPtr y = Vision::TextureManager.Create2DTextureObject("bench_y", w, h, 1, VTF_L8, 32);
    VTextureObjectPtr cb =
        Vision::TextureManager.Create2DTextureObject("bench_cb", w / 2, h / 2, 1, VTF_L8, 32);
    VTextureObjectPtr cr =
        Vision::TextureManager.Create2DTextureObject("bench_cr", w / 2, h / 2, 1, VTF_L8, 32);
    // Third argument 1: post-processing held at the library's maximum, as the baseline
    // decodes (our overhead alone); 0: the player's own control by its lead.
    const bool pinned = state.range(2) != 0;
    int64_t frames = 0;
    for (auto _ : state) {
        VideoPlayer player;
        if (pinned) player.SetFixedPostProcessing(1000);
        player.OpenMemory(film.data(), film.size(), true);
        player.SetPlaneTextures(y, cb, cr);
        while (player.IsOpen()) player.Update(0.04f);
        float mn, mx, avg;
        int count;
        player.GetStats(mn, mx, avg, count);
        frames += count;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoUpdate)
    ->Args({640, 368, 0})
    ->Args({640, 368, 1})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Unit(benchmark::kMillisecond);

// The same film decoded by the library alone: every packet in, every frame's planes out.
void BM_TheoraDecodeOnly(benchmark::State& state) {
    const auto& film = FilmFor(state);
    int64_t frames = 0;
    for (auto _ : state) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buf = ogg_sync_buffer(&sync, long(film.size()));
        std::memcpy(buf, film.data(), film.size());
        ogg_sync_wrote(&sync, long(film.size()));
        ogg_stream_state os;
        bool have = false;
        th_info ti;
        th_comment tc;
        th_info_init(&ti);
        th_comment_init(&tc);
        th_setup_info* setup = nullptr;
        th_dec_ctx* dec = nullptr;
        int headers = 0;
        ogg_page page;
        ogg_packet packet;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!have) {
                ogg_stream_init(&os, ogg_page_serialno(&page));
                have = true;
            }
            if (ogg_stream_pagein(&os, &page) != 0) continue;
            while (ogg_stream_packetout(&os, &packet) > 0) {
                if (headers < 3) {
                    if (th_decode_headerin(&ti, &tc, &setup, &packet) > 0) ++headers;
                    if (headers == 3) {
                        dec = th_decode_alloc(&ti, setup);
                        int pp = 0;
                        th_decode_ctl(dec, TH_DECCTL_GET_PPLEVEL_MAX, &pp, sizeof(pp));
                        th_decode_ctl(dec, TH_DECCTL_SET_PPLEVEL, &pp, sizeof(pp));
                    }
                    continue;
                }
                ogg_int64_t gp;
                if (th_decode_packetin(dec, &packet, &gp) != 0) continue;
                th_ycbcr_buffer ycbcr;
                th_decode_ycbcr_out(dec, ycbcr);
                benchmark::DoNotOptimize(ycbcr[0].data);
                ++frames;
            }
        }
        if (dec) th_decode_free(dec);
        th_setup_free(setup);
        th_info_clear(&ti);
        th_comment_clear(&tc);
        if (have) ogg_stream_clear(&os);
        ogg_sync_clear(&sync);
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TheoraDecodeOnly)->Args({640, 368})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// One second of stereo sound at 48 kHz.
void BM_PcmConvert(benchmark::State& state) {
    std::vector<float> left(48000), right(48000);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = float(i % 200) / 100.0f - 1.0f;
        right[i] = -left[i];
    }
    std::vector<int16_t> out(2 * left.size());
    for (auto _ : state) {
        ConvertPcmToS16(left.data(), right.data(), int(left.size()), 1.0f, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(left.size()));
}
BENCHMARK(BM_PcmConvert);

} // namespace
