#!/usr/bin/env bash
# Builds and runs the game, its tests or its benchmarks.
#   ./build.sh run     install what is missing, build the release, start q4
#   ./build.sh test    install what is missing, build with sanitizers, run every test
#   ./build.sh bench   build the release and run the benchmarks
#   ./build.sh fuzz [seconds]   build the fuzz harnesses with the libraries' coverage marks
#                      (in build/fuzz) and run each for that long (default 60), starting from
#                      the seeds our writers produce
#   ./build.sh fuzz 0 fixed     as the test command's fuzz step: each harness over its seeds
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

# The sanitizer build of the test command: clang, AddressSanitizer and UBSan, so that the
# tests, the benchmarks and the fuzz harnesses link one set of libraries compiled once;
# files compiled in batches; line tables only (enough for the sanitizers' reports, a
# fraction of full debug information). The fuzzer's coverage marks are left out of the
# libraries here (a third of their compile): the test command's harnesses replay their
# seeds and mutate for a second; `./build.sh fuzz` builds with the marks in build/fuzz.
sanitizer_configure() { # dir, cmake options...
    local dir=$1
    shift
    CC=clang CXX=clang++ configure "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" \
        -DCMAKE_C_FLAGS_DEBUG="-gline-tables-only -O1" -DQ4_SANITIZE=ON -DQ4_FUZZ=ON -DQ4_UNITY=ON \
        -DQ4_TESTS_O0=ON -DQ4_WERROR=ON "$@"
}
test_configure() {
    sanitizer_configure build/test -DQ4_TESTS=ON -DQ4_BENCH=ON -DQ4_FUZZ_COVERAGE=OFF
}
fuzz_configure() {
    sanitizer_configure build/fuzz -DQ4_TESTS=OFF -DQ4_BENCH=OFF -DQ4_FUZZ_COVERAGE=ON
}

# The harnesses, their seeds, corpora, findings and logs.
fuzzers=build/test/fuzzers
fuzzdir=build/test/fuzzing
use_fuzz_build() {
    fuzzers=build/fuzz/fuzzers
    fuzzdir=build/fuzz/fuzzing
}

# Runs every harness for $1 seconds, $jobs at a time (0: over its seeds and corpus once,
# nothing mutated); findings go to $fuzzdir/findings.
# With $2 = "fixed" each harness starts from its seeds alone with one fixed random seed, so
# a run on a fresh clone replays what any other machine ran first; otherwise the corpus
# each one grows is kept in $fuzzdir/corpus/<name> for the next run.
# Prints the executions of each and fails when any harness found something.
fuzz_run() {
    local secs=$1 out=$fuzzdir/runs h n failed=0 corpus=$fuzzdir/corpus extra= length
    length=-max_total_time=$secs
    [ "$secs" = 0 ] && length=-runs=0
    if [ "${2:-}" = fixed ]; then
        corpus=$fuzzdir/fixed-corpus extra=-seed=1
        rm -rf "$corpus"
    fi
    mkdir -p "$out" "$fuzzdir/findings"
    rm -f "$out"/*.log "$out"/*.rc
    # Each job writes its harness's seeds first, beside the others' runs.
    for h in "$fuzzers"/fuzz_*; do
        n=${h##*/fuzz_}
        mkdir -p "$corpus/$n"
        rm -rf "$fuzzdir/seeds/$n"
        echo "$n"
    done | xargs -P "$jobs" -I{} sh -c '
        '"$fuzzers"'/fuzz_{} -q4_seeds='"$fuzzdir"'/seeds/{} >/dev/null 2>'"$out"'/{}.seeds.log
        '"$fuzzers"'/fuzz_{} '"$corpus"'/{} '"$fuzzdir"'/seeds/{} '"$length"' '"$extra"' \
            -timeout=25 -rss_limit_mb=2560 -malloc_limit_mb=1024 -close_fd_mask=1 \
            -print_final_stats=1 -artifact_prefix='"$fuzzdir"'/findings/{}- >'"$out"'/{}.log 2>&1
        echo $? >'"$out"'/{}.rc'
    printf '%-16s %12s  %s\n' harness executions result
    for h in "$fuzzers"/fuzz_*; do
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

# CPU seconds (user, system) of the children this script has waited for so far.
cpu_now() {
    awk -v tck="$(getconf CLK_TCK)" '{ printf "%.0f %.0f\n", $16 / tck, $17 / tck }' /proc/$$/stat
}
# stage <name> <wall start> <cpu start>: one line of the closing table.
stage() {
    local u s u0 s0
    read -r u s < <(cpu_now)
    read -r u0 s0 <<<"$3"
    printf '%-7s %6d s wall %7d s CPU (%d user + %d system)\n' "$1" $(($(date +%s) - $2)) \
        $((u - u0 + s - s0)) $((u - u0)) $((s - s0))
}

# The output ctest printed for test $1 in log $2 (with --output-on-failure): the lines
# after its result line up to the next test's start or result.
test_output() {
    awk -v t="$1" '
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { inb = index($0, ": " t " ") > 0; next }
        /^ *Start +[0-9]+: / { inb = 0; next }
        inb { print }' "$2"
}

# Runs ctest in build/test; a test whose only fault is the leak checker's own fatal error
# (it could not stop the process's threads, on a busy machine) runs once more, and the
# log says so. Any other failure, or the same one twice, fails.
run_tests() {
    local log=build/test/ctest.log failed t out rc again=()
    # ctest starts the tests that took longest last time first, from the times it keeps in
    # the build folder. A fresh clone has none and would start them in the order they are
    # declared: the soak last, and the window walks, which take two of the slots each and so
    # run one after another, as a chain of minutes at the end with a core idle beside it.
    # It starts from the times of a run of ours instead (.ci/test-costs.txt, "name runs
    # seconds"), the walks' raised by 300 s so that their chain starts first. The four
    # players' test is raised too: it takes two slots, and once the small tests fill the
    # freed slots one by one it found two free together only at the very end, alone.
    local costs=build/test/Testing/Temporary/CTestCostData.txt
    if [ ! -s "$costs" ] && [ -s .ci/test-costs.txt ]; then
        mkdir -p "${costs%/*}"
        cp .ci/test-costs.txt "$costs"
    fi
    # Two tests more than there are cores: the network soak and the real-window walks wait
    # on the clock much of the time, and with one more a two-core machine stood idle a fifth
    # of the tests' time beside them.
    (cd build/test && ctest --output-on-failure -j "$((jobs + 2))" --timeout 300) 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    [ "$rc" = 0 ] && return 0
    failed=build/test/Testing/Temporary/LastTestsFailed.log
    [ -s "$failed" ] || return "$rc"
    while IFS= read -r t; do
        t=${t#*:}
        out=$(test_output "$t" "$log")
        if grep -q "LeakSanitizer has encountered a fatal error" <<<"$out" &&
            ! grep -qE '\[  FAILED  \]|runtime error:|ERROR: (AddressSanitizer|LeakSanitizer: detected)' <<<"$out"; then
            again+=("$t")
        else
            return "$rc"
        fi
    done <"$failed"
    for t in "${again[@]}"; do
        echo "RERUN: $t stopped on the leak checker's own fatal error; running it once more."
        (cd build/test && ctest --output-on-failure --timeout 300 -R "^$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$t")\$") 2>&1 |
            tee -a "$log" | tail -3
        [ "${PIPESTATUS[0]}" = 0 ] || return 1
    done
    echo "RERUN: ${#again[@]} test(s) passed on their second run."
}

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
    # In batches on every core: one clang-format over two thousand files takes a quarter minute.
    if [ -n "$files" ] && ! echo "$files" | xargs -P "$jobs" -n 100 clang-format --dry-run --Werror 2>/tmp/q4-format.$$; then
        head -40 /tmp/q4-format.$$ >&2
        rm -f /tmp/q4-format.$$
        echo "Formatting differs from .clang-format (see above); run clang-format -i on those files." >&2
        exit 1
    fi
    rm -f /tmp/q4-format.$$
    read -r t0 c0 < <(echo "$(date +%s) $(cpu_now)")
    test_configure
    cmake --build build/test -j "$jobs"
    build_line=$(stage build "$t0" "$c0")
    # The leak checker walks each thread's dynamic TLS blocks as it saw them through
    # __tls_get_addr; with this C library it read a block at an address that is no memory
    # and stopped one test shard at exit on every run ("Tracer caught signal 11"). Left
    # uncounted, those blocks are still reached through the thread's own TLS and scanned.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    export XDG_DATA_HOME="$src/build/test/home" XDG_RUNTIME_DIR="$src/build/test/run"
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    rc=0
    read -r t0 c0 < <(echo "$(date +%s) $(cpu_now)")
    run_tests || rc=1
    tests_line=$(stage tests "$t0" "$c0")
    # The readers' fuzz harnesses over their seeds, the same inputs on every machine: a smoke
    # run that every reader still parses what our writers make under the sanitizers. A second
    # of mutation beyond them cost 45 s on two cores and found nothing the long runs,
    # `./build.sh fuzz <seconds>`, do not.
    read -r t0 c0 < <(echo "$(date +%s) $(cpu_now)")
    fuzz_run 0 fixed || rc=1
    fuzz_line=$(stage fuzz "$t0" "$c0")
    grep -E 'tests passed|tests failed' build/test/ctest.log | tail -1
    # A failing shard's output is long and a reader of the run's end sees only its head:
    # the failed tests and their first failing checks are said again here.
    if [ "$rc" != 0 ]; then
        grep -E '^\[  FAILED  \] [A-Za-z]|: Failure$|runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)' \
            build/test/ctest.log | grep -v ' listed below:' | awk '!seen[$0]++' | head -40 || true
    fi
    echo "$build_line"
    echo "$tests_line"
    echo "$fuzz_line"
    echo "total   $(($(date +%s) - start)) s wall on $jobs cores"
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
    fuzz_configure
    cmake --build build/fuzz --target q4_fuzzers -j "$jobs"
    use_fuzz_build
    fuzz_run "${1:-60}" "${2:-}"
    ;;
*)
    echo "usage: $0 run|test|bench|fuzz [seconds [fixed]]" >&2
    exit 2
    ;;
esac
