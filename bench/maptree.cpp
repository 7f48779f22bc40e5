// The map tree against std::map: inserting, finding and walking 100,000 int keys.

#include "re_dodeziz/maptree.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

// Both the number of keys and the items counted per round, so the reported rates are per key and
// not per map.
constexpr int kKeys = 100000;

// The same shuffled keys for every run (a fixed linear congruential shuffle).
const std::vector<int>& Keys() {
    // Built on the first call and kept until the program ends; every benchmark gets a reference to
    // the same list in the same order.
    static std::vector<int> keys = [] {
        std::vector<int> k(kKeys);
        // Multiples of 7 from 0 to 699993, all different, so no insert meets a key that is already
        // there.
        for (int i = 0; i < kKeys; ++i) k[size_t(i)] = i * 7;
        uint32_t s = 12345;
        // Walks from the back and swaps each place with one at or before it, so the list stays a
        // permutation. The unsigned product wraps at 32 bits by definition. In the first step s
        // becomes 87628868, which modulo 100000 is 28868, so the last key, 699993, changes places
        // with 202076.
        for (int i = kKeys - 1; i > 0; --i) {
            s = s * 1664525u + 1013904223u;
            std::swap(k[size_t(i)], k[s % uint32_t(i + 1)]);
        }
        return k;
    }();
    return keys;
}

// The map is created and destroyed inside the round, so freeing its nodes is measured along with
// the inserts.
void BM_MapTreeInsert(benchmark::State& state) {
    for (auto _ : state) {
        BLMapTree<int, int> m;
        for (int k : Keys()) m.Insert(k, k);
        benchmark::DoNotOptimize(m.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_StdMapInsert(benchmark::State& state) {
    for (auto _ : state) {
        std::map<int, int> m;
        for (int k : Keys()) m.emplace(k, k);
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_MapTreeFind(benchmark::State& state) {
    BLMapTree<int, int> m;
    for (int k : Keys()) m.Insert(k, k);
    for (auto _ : state) {
        long sum = 0;
        // The result is used without a null check, which holds because the tree was filled from
        // the same keys just before.
        for (int k : Keys()) sum += m.Find(k)->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_StdMapFind(benchmark::State& state) {
    std::map<int, int> m;
    for (int k : Keys()) m.emplace(k, k);
    for (auto _ : state) {
        long sum = 0;
        for (int k : Keys()) sum += m.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_MapTreeWalk(benchmark::State& state) {
    BLMapTree<int, int> m;
    for (int k : Keys()) m.Insert(k, k);
    for (auto _ : state) {
        long sum = 0;
        // Starts at First and follows Next until it gives null; the sum keeps the walk from being
        // optimised away.
        for (auto* n = m.First(); n; n = m.Next(n)) sum += n->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_StdMapWalk(benchmark::State& state) {
    std::map<int, int> m;
    for (int k : Keys()) m.emplace(k, k);
    for (auto _ : state) {
        long sum = 0;
        for (auto& [k, v] : m) sum += v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

} // namespace

// Registered in pairs, so that each result of the tree stands next to that of std::map.
BENCHMARK(BM_MapTreeInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapTreeFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMapFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapTreeWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMapWalk)->Unit(benchmark::kMillisecond);
