#!/usr/bin/env python3
"""Plants small faults, one at a time, in the files a change touched and lists the ones no
test caught: a tool for finding weak tests before an issue is closed, not a gate.

Each fault is one of: a comparison turned (< to <=, == to !=, ...), a bound moved by one,
a statement dropped, two arguments of a call swapped, a value left out of a saved form
(a Write or Read of a SerializeTo/SerializeFrom dropped). For each planted fault the test
build's target is rebuilt and its tests run; a fault that does not compile is skipped and
another is drawn. The file is put back after each fault, also when the run is stopped.

    tools/plantfaults.py --target Game_tests --filter 'CareTest.*:LoadingTest.*' \\
        --count 20 Game/actions/rescue/Care.cpp Game/actions/rescue/Loading.cpp

A file may be narrowed to lines, FILE:FROM-TO (e.g. Game/vehicles/EVehicleObject.cpp:130-160),
to plant only in the code a change added. Without files, the .cpp files changed since --base (default: the merge base with
origin/main, else HEAD~1) are taken. The build folder is the sanitizer test build
(build/test, configured by ./build.sh test); the test program runs from
build/test/tests with the test command's environment.
"""

import argparse
import os
import random
import re
import signal
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

COMPARISONS = [(" < ", " <= "), (" <= ", " < "), (" > ", " >= "), (" >= ", " > "), (" == ", " != "),
               (" != ", " == ")]
CODE_LINE = re.compile(r"^\s+[^/#*\s]")
BOUND = re.compile(r"(\s[<>]=?\s)(\d+)\b")
CALL_TWO = re.compile(r"\b([A-Za-z_]\w*)\(([A-Za-z_][\w.>-]*), ([A-Za-z_][\w.>-]*)\)")
STATEMENT = re.compile(r"^\s+[A-Za-z_][\w.>:-]*(\(.*\)|\s*[-+*/]?=\s*.+);\s*$")
SAVED_VALUE = re.compile(r"^\s+\w+\.(Write|Read)\w*\(.*\);\s*$")


def candidates(path, first=1, last=None):
    """Every fault the file offers between lines first and last: (line index, kind, new line)."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        lines = f.readlines()
    out = []
    in_serial = False
    depth = 0
    for i, line in enumerate(lines):
        stripped = line.strip()
        if re.search(r"::Serialize(To|From)\(|::(Write|Read)(Net)?State\(", line):
            in_serial, depth = True, 0
        if in_serial:
            depth += line.count("{") - line.count("}")
            if depth <= 0 and "}" in line:
                in_serial = False
        if not CODE_LINE.match(line) or stripped.startswith(("//", "case ", "default:")):
            continue
        if i + 1 < first or (last is not None and i + 1 > last):
            continue
        for old, new in COMPARISONS:
            at = line.find(old)
            if at >= 0 and "<<" not in line and "template" not in line:
                out.append((i, "comparison " + old.strip() + " to " + new.strip(), line[:at] + new + line[at + len(old):]))
                break
        m = BOUND.search(line)
        if m and "<<" not in line:
            moved = str(int(m.group(2)) + 1)
            out.append((i, "bound " + m.group(2) + " to " + moved,
                        line[:m.start(2)] + moved + line[m.end(2):]))
        m = CALL_TWO.search(line)
        if m and m.group(2) != m.group(3):
            out.append((i, "arguments of " + m.group(1) + " swapped",
                        line[:m.start(2)] + m.group(3) + ", " + m.group(2) + line[m.end(3):]))
        if in_serial and SAVED_VALUE.match(line):
            out.append((i, "saved value left out", line[:len(line) - len(line.lstrip())] + "// planted\n"))
        elif STATEMENT.match(line) and not stripped.startswith(("return", "auto ", "const ")):
            out.append((i, "statement dropped", line[:len(line) - len(line.lstrip())] + ";\n"))
    return lines, out


def run(cmd, timeout, cwd=None, env=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=timeout)
        return p.returncode
    except subprocess.TimeoutExpired:
        return -1


def changed_files(base):
    if not base:
        probe = subprocess.run(["git", "merge-base", "HEAD", "origin/main"], cwd=ROOT, capture_output=True, text=True)
        base = probe.stdout.strip() if probe.returncode == 0 and probe.stdout.strip() else "HEAD~1"
    names = subprocess.run(["git", "diff", "--name-only", base, "HEAD", "--", "*.cpp"], cwd=ROOT,
                           capture_output=True, text=True, check=True).stdout.split()
    return [n for n in names if not n.startswith(("tests/", "bench/", "fuzz/")) and os.path.exists(os.path.join(ROOT, n))]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("files", nargs="*")
    ap.add_argument("--target", required=True, help="the test program, e.g. Game_tests")
    ap.add_argument("--filter", default="*", help="gtest filter of the area's tests")
    ap.add_argument("--count", type=int, default=20, help="faults to plant")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--base", default="", help="the commit the change starts from")
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "test"))
    ap.add_argument("--timeout", type=int, default=600, help="seconds for one test run")
    ap.add_argument("--list", action="store_true", help="only print the faults the files offer, in drawing order")
    ap.add_argument("--jobs", type=int, default=4, help="ninja's jobs (the machine may be shared)")
    args = ap.parse_args()

    files = args.files or changed_files(args.base)
    pool = []
    originals = {}
    for spec in files:
        m = re.match(r"^(.*):(\d+)-(\d+)$", spec)
        name, first, last = (m.group(1), int(m.group(2)), int(m.group(3))) if m else (spec, 1, None)
        path = os.path.join(ROOT, name)
        lines, faults = candidates(path, first, last)
        originals.setdefault(path, lines)
        pool += [(path, name, f) for f in faults]
    if not pool:
        print("no place to plant a fault in: " + " ".join(files))
        return 1
    random.Random(args.seed).shuffle(pool)
    if args.list:
        for path, name, (index, kind, new_line) in pool:
            print("%s:%d %s: %s" % (name, index + 1, kind, originals[path][index].strip()))
        return 0

    def restore(*_):
        for path, lines in originals.items():
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.writelines(lines)
        if _:
            sys.exit(130)

    signal.signal(signal.SIGINT, restore)
    signal.signal(signal.SIGTERM, restore)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:abort_on_error=1", SDL_VIDEODRIVER="dummy",
               SDL_AUDIODRIVER="dummy", LP_NUM_THREADS="0", Q4_TEST_DATA=os.path.join(ROOT, "tests", "data"),
               XDG_DATA_HOME=os.path.join(args.build, "home"), XDG_RUNTIME_DIR=os.path.join(args.build, "run"))
    os.makedirs(env["XDG_DATA_HOME"], exist_ok=True)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    program = os.path.join(args.build, "tests", args.target)
    tests_dir = os.path.join(args.build, "tests")

    planted = caught = 0
    survivors = []
    try:
        for path, name, (index, kind, new_line) in pool:
            if planted >= args.count:
                break
            lines = list(originals[path])
            lines[index] = new_line
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.writelines(lines)
            built = run(["ninja", "-C", args.build, "-j", str(args.jobs), "tests/" + args.target], 1800) == 0
            restore()  # the program holds the fault now; the source is whole again
            if not built:
                continue  # not a program: draw another
            result = run([program, "--gtest_filter=" + args.filter], args.timeout, cwd=tests_dir, env=env)
            planted += 1
            where = "%s:%d %s" % (name, index + 1, kind)
            if result != 0:
                caught += 1
                print("caught   " + where, flush=True)
            else:
                survivors.append(where)
                print("MISSED   " + where, flush=True)
    finally:
        restore()
        # The test program is rebuilt from the files as they are.
        run(["ninja", "-C", args.build, "-j", str(args.jobs), "tests/" + args.target], 1800)
    if planted:
        print("%d of %d planted faults caught (%d%%)" % (caught, planted, 100 * caught // planted))
    for s in survivors:
        print("  not caught: " + s)
    return 0


if __name__ == "__main__":
    sys.exit(main())
