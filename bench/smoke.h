#pragma once
// The test command runs every benchmark once under the sanitizers, to reach the faults only
// a benchmark's load reaches ("Q4_BENCH_SMOKE" set in its environment). There a benchmark
// with a fixed count of iterations runs one, and a long inner loop a tenth of its length:
// the same paths, a fraction of the time.

#include <cstdlib>

inline bool BenchSmoke() {
    static const bool smoke = [] {
        const char* v = std::getenv("Q4_BENCH_SMOKE");
        return v && *v && *v != '0';
    }();
    return smoke;
}

// n iterations, one in the smoke run.
inline int BenchIterations(int n) {
    return BenchSmoke() ? 1 : n;
}

// n passes of an inner loop, a tenth of them (at least one) in the smoke run.
inline int BenchPasses(int n) {
    return BenchSmoke() ? (n / 10 > 0 ? n / 10 : 1) : n;
}
