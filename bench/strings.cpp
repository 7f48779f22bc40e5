// String comparison (case-insensitive) and printf-style formatting of both widths.

#include "re_dodeziz/string.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <strings.h>

namespace {

// The texts differ only in case, so a comparison that ignores case meets no early mismatch and has
// to go through all 40 characters.
void BM_BLStringCompareNoCase(benchmark::State& state) {
    BLString a("Textures/Vehicles/FireEngine_Diffuse.dds");
    BLString b("textures/vehicles/fireengine_diffuse.DDS");
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}

// The first text is a prefix of the second, so the order is decided only after its 15 characters.
void BM_BLStringOrderNoCase(benchmark::State& state) {
    BLString a("EActionFindPath"), b("EActionFindPathToObject");
    for (auto _ : state) benchmark::DoNotOptimize(a < b);
}

// The C library's comparison on the same two texts, as the baseline for BM_BLStringCompareNoCase.
void BM_StrCaseCmp(benchmark::State& state) {
    std::string a("Textures/Vehicles/FireEngine_Diffuse.dds");
    std::string b("textures/vehicles/fireengine_diffuse.DDS");
    for (auto _ : state) benchmark::DoNotOptimize(strcasecmp(a.c_str(), b.c_str()));
}

void BM_BLWStringCompareNoCase(benchmark::State& state) {
    BLWString a(u"Textures/Vehicles/FireEngine_Diffuse.dds");
    BLWString b(u"textures/vehicles/fireengine_diffuse.DDS");
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}

// The string lives outside the loop and is formatted over again each time. %7.02f pads 3.14159 to
// seven places, "   3.14".
void BM_BLStringFormat(benchmark::State& state) {
    BLString s;
    for (auto _ : state) {
        s.Format("video_cached_texture_%d_%d_%d %7.02f %s", 12, 345, 6789, 3.14159, "name");
        benchmark::DoNotOptimize(s.GetText());
    }
}

// Same format and arguments as BM_BLStringFormat, into a stack buffer.
void BM_Snprintf(benchmark::State& state) {
    char buf[128];
    for (auto _ : state) {
        std::snprintf(buf, sizeof buf, "video_cached_texture_%d_%d_%d %7.02f %s", 12, 345, 6789, 3.14159,
                      "name");
        benchmark::DoNotOptimize(buf);
    }
}

// In this wide format %S takes the narrow arguments and %s the wide one: "Fire engine (Level 2)
// ready 75%".
void BM_BLWStringFormatMixedWidths(benchmark::State& state) {
    BLWString s;
    for (auto _ : state) {
        s.Format(u"%S (%S) %s %d%%", "Fire engine", "Level 2", u"ready", 75);
        benchmark::DoNotOptimize(s.GetText());
    }
}

} // namespace

BENCHMARK(BM_BLStringCompareNoCase);
BENCHMARK(BM_BLStringOrderNoCase);
BENCHMARK(BM_StrCaseCmp);
BENCHMARK(BM_BLWStringCompareNoCase);
BENCHMARK(BM_BLStringFormat);
BENCHMARK(BM_Snprintf);
BENCHMARK(BM_BLWStringFormatMixedWidths);
