#!/usr/bin/env bash
# Builds and runs the game, its tests or its benchmarks.
#   ./build.sh run     install what is missing, build the release, start q4
#   ./build.sh test    install what is missing, build with sanitizers, run every test
#   ./build.sh bench   build the release and run the benchmarks
#   ./build.sh fuzz [seconds]   build the fuzz harnesses (clang) and run each for that
#                      long (default 60), starting from the seeds our writers produce
#   ./build.sh fuzz 4 fixed     the test command's fuzz step: seeds only, one fixed seed
# Extra arguments after "run" go to q4.
set -euo pipefail
cd "$(dirname "$0")"
src=$(pwd)
start=$(date +%s)
mode=${1:-run}
shift || true

install_missing() {
    local missing=() p
    while read -r p; do
        [ -z "$p" ] || [ "${p#\#}" != "$p" ] && continue
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done < tools/packages.txt
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. As root, run:" >&2
        echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${missing[@]}"
}

configure() { # dir, cmake options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# The fuzz harnesses: a clang build of its own (build/fuzz) with only what they link.
fuzz_build() {
    CC=clang CXX=clang++ configure build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DQ4_FUZZ=ON
    cmake --build build/fuzz --target q4_fuzzers -j "$jobs"
}

# Runs every harness for $1 seconds, $jobs at a time; findings go to build/fuzz/findings.
# With $2 = "fixed" each harness starts from its seeds alone with one fixed random seed, so
# a run on a fresh clone replays what any other machine ran first; otherwise the corpus
# each one grows is kept in build/fuzz/corpus/<name> for the next run.
# Prints the executions of each and fails when any harness found something.
fuzz_run() {
    local secs=$1 out=build/fuzz/runs h n failed=0 corpus=build/fuzz/corpus extra=
    if [ "${2:-}" = fixed ]; then
        corpus=build/fuzz/fixed-corpus extra=-seed=1
        rm -rf "$corpus"
    fi
    mkdir -p "$out" build/fuzz/findings
    rm -f "$out"/*.log "$out"/*.rc
    for h in build/fuzz/fuzzers/fuzz_*; do
        n=${h##*/fuzz_}
        mkdir -p "$corpus/$n"
        rm -rf "build/fuzz/seeds/$n"
        "$h" -q4_seeds="build/fuzz/seeds/$n" >/dev/null
        echo "$n"
    done | xargs -P "$jobs" -I{} sh -c '
        build/fuzz/fuzzers/fuzz_{} '"$corpus"'/{} build/fuzz/seeds/{} -max_total_time='"$secs"' '"$extra"' \
            -timeout=25 -rss_limit_mb=2560 -malloc_limit_mb=1024 -close_fd_mask=1 \
            -print_final_stats=1 -artifact_prefix=build/fuzz/findings/{}- >'"$out"'/{}.log 2>&1
        echo $? >'"$out"'/{}.rc'
    printf '%-16s %12s  %s\n' harness executions result
    for h in build/fuzz/fuzzers/fuzz_*; do
        n=${h##*/fuzz_}
        local runs rc
        runs=$(grep -o 'number_of_executed_units: [0-9]*' "$out/$n.log" | grep -o '[0-9]*$' || echo 0)
        rc=$(cat "$out/$n.rc" 2>/dev/null || echo 1)
        if [ "$rc" = 0 ]; then
            printf '%-16s %12s  ok\n' "$n" "$runs"
        else
            printf '%-16s %12s  FOUND (see %s)\n' "$n" "$runs" "$out/$n.log"
            grep -m3 -E 'ERROR|SUMMARY|Test unit written' "$out/$n.log" | sed 's/^/    /'
            failed=1
        fi
    done
    return $failed
}

jobs=$(nproc)
export CCACHE_BASEDIR="$src"
export CCACHE_NOHASHDIR=1

case "$mode" in
run)
    install_missing
    # Warnings in our own code stop the release build as they stop the test build.
    configure build/release -DCMAKE_BUILD_TYPE=Release -DQ4_WERROR=ON -DQ4_TESTS=OFF -DQ4_BENCH=OFF
    cmake --build build/release --target q4 -j "$jobs"
    exec build/release/bin/q4 "$@"
    ;;
test)
    install_missing
    # Formatting of our own sources is part of the test.
    files=$(git ls-files '*.cpp' '*.h' '*.hpp' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
    if [ -n "$files" ] && ! echo "$files" | xargs clang-format --dry-run --Werror 2>/tmp/q4-format.$$; then
        head -40 /tmp/q4-format.$$ >&2
        rm -f /tmp/q4-format.$$
        echo "Formatting differs from .clang-format (see above); run clang-format -i on those files." >&2
        exit 1
    fi
    rm -f /tmp/q4-format.$$
    configure build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
        -DQ4_SANITIZE=ON -DQ4_WERROR=ON -DQ4_TESTS=ON -DQ4_BENCH=ON
    cmake --build build/test -j "$jobs"
    built=$(date +%s)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    export XDG_DATA_HOME="$src/build/test/home" XDG_RUNTIME_DIR="$src/build/test/run"
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    set +e
    (cd build/test && ctest --output-on-failure -j "$jobs" --timeout 300) | tee build/test/ctest.log
    rc=${PIPESTATUS[0]}
    # The readers' fuzz harnesses, a few seconds each, the same inputs on every machine.
    fuzz_build && fuzz_run 4 fixed || rc=1
    set -e
    end=$(date +%s)
    echo "Build took $((built - start)) s, tests took $((end - built)) s."
    grep -E 'tests passed|tests failed' build/test/ctest.log | tail -1
    exit "$rc"
    ;;
bench)
    install_missing
    configure build/release -DCMAKE_BUILD_TYPE=Release -DQ4_WERROR=ON -DQ4_TESTS=OFF -DQ4_BENCH=ON
    cmake --build build/release -j "$jobs"
    for b in build/release/bench/bench_*; do
        [ -x "$b" ] && "$b" "$@"
    done
    ;;
fuzz)
    install_missing
    fuzz_build
    fuzz_run "${1:-60}" "${2:-}"
    ;;
*)
    echo "usage: $0 run|test|bench|fuzz [seconds [fixed]]" >&2
    exit 2
    ;;
esac
