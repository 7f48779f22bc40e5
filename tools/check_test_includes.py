#!/usr/bin/env python3
"""Checks that test files compile on their own, as they would without the batches.

The test build compiles its test files in batches (cmake/q4.cmake); a file that uses a
header only a neighbour in its batch includes compiles there and fails on its own, as in a
build without batches. This parses each given test file alone (clang's -fsyntax-only, a
fraction of a compile) with its batch's flags and precompiled header of the test framework
and the standard library, as a build without batches has it; with --no-pch without that
header too, so that a file's own standard includes are checked as well (slower).

    tools/check_test_includes.py build/test                    # the files a change touched
    tools/check_test_includes.py build/test --all -j 4         # every test file
    tools/check_test_includes.py build/test tests/GUI/hud/messageticker_test.cpp

The files a change touched: the test .cpp files changed since --base (default: the merge
base with origin/main or main, on the main line HEAD~1), and those that include a header
the change touched under tests/. Prints each file that does not compile with its first errors; fails then.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def git(*args):
    run = subprocess.run(["git", *args], cwd=ROOT, capture_output=True, text=True)
    return run.stdout if run.returncode == 0 else None


def changed_files(base):
    if not base:
        head = (git("rev-parse", "HEAD") or "").strip()
        for branch in ("origin/main", "main"):
            probe = (git("merge-base", "HEAD", branch) or "").strip()
            if probe and probe != head:
                base = probe
                break
        else:
            # On the main line itself: the last commit (a merge's whole change).
            base = "HEAD~1"
    names = git("diff", "--name-only", base, "HEAD", "--", "tests")
    if names is None:
        return None
    # Work not committed yet counts too.
    names += git("diff", "--name-only", "HEAD", "--", "tests") or ""
    changed = {n for n in names.split() if os.path.exists(os.path.join(ROOT, n))}
    files = {n for n in changed if n.endswith(".cpp")}
    headers = {n[len("tests/"):] for n in changed if n.endswith(".h")} | {n for n in changed if n.endswith(".h")}
    if headers:
        for path in all_test_files():
            with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE_LINE.match(line)
                    if m and m.group(1) in headers:
                        files.add(path)
                        break
    return sorted(files)


def all_test_files():
    out = []
    for top, _, names in os.walk(os.path.join(ROOT, "tests")):
        for n in names:
            if n.endswith(".cpp"):
                out.append(os.path.relpath(os.path.join(top, n), ROOT))
    return sorted(out)


def strip_pch(args, pch):
    """The compile's arguments without its output and its source, and without the
    precompiled header unless pch."""
    out = []
    i = 0
    while i < len(args):
        a = args[i]
        if (not pch and a == "-Xclang" and i + 3 < len(args) and args[i + 1] in ("-include-pch", "-include")
                and args[i + 2] == "-Xclang"):
            i += 4
            continue
        if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a in ("-MD", "-MMD") or (a == "-Winvalid-pch" and not pch):
            i += 1
            continue
        out.append(a)
        i += 1
    return out


def commands(build, pch):
    """For each test file: the compile command of the batch that holds it, or its own."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    by_file = {}
    for e in entries:
        src = os.path.normpath(os.path.join(e["directory"], e["file"]))
        args = e.get("arguments") or shlex.split(e["command"])
        item = (e["directory"], strip_pch(args, pch))
        if src.endswith(".cxx") and "/unity/" in src:
            with open(src, encoding="utf-8") as f:
                for line in f:
                    m = re.match(r'#include "(.+)"', line)
                    if m:
                        by_file[os.path.normpath(m.group(1))] = item
        else:
            by_file[src] = item
    return by_file


def check(path, item):
    directory, args = item
    run = subprocess.run(args + ["-fsyntax-only", path], cwd=directory, capture_output=True, text=True)
    if run.returncode == 0:
        return None
    errors = [l for l in run.stderr.splitlines() if " error: " in l]
    return "\n".join((errors or run.stderr.splitlines())[:5])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", help="the test build's folder (its compile_commands.json)")
    ap.add_argument("files", nargs="*", help="test files to check (default: those a change touched)")
    ap.add_argument("--all", action="store_true", help="every test file")
    ap.add_argument("--base", default="", help="the commit the change starts from")
    ap.add_argument("--no-pch", action="store_true", help="without the precompiled header")
    ap.add_argument("-j", type=int, default=2, help="files parsed at once")
    args = ap.parse_intermixed_args()
    if args.all:
        files = all_test_files()
    elif args.files:
        files = args.files
    else:
        files = changed_files(args.base)
        if files is None:
            print("not a git checkout: no change to check")
            return 0
    by_file = commands(os.path.abspath(args.build), not args.no_pch)
    todo = []
    for f in files:
        path = os.path.normpath(os.path.join(ROOT, f))
        if path in by_file:
            todo.append((path, by_file[path]))
        elif os.path.exists(path):
            # A test file of a program this build does not make (a disabled option).
            print("not built here:", os.path.relpath(path, ROOT))
    failed = 0
    with ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
        for (path, _), err in zip(todo, pool.map(lambda t: check(*t), todo)):
            if err:
                failed += 1
                print("does not compile on its own:", os.path.relpath(path, ROOT))
                print("    " + err.replace("\n", "\n    "))
    print(f"{len(todo)} test file(s) parsed on their own, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
