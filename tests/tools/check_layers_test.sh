#!/usr/bin/env bash
# The layer check on small trees: includes down the order and within a library pass; an
# include up the order, or across libraries of one level, fails and names the include.
set -u
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# tree <name> <file:include>...: a tree whose files each include one header.
tree() {
    local dir=$tmp/$1 pair file inc
    shift
    mkdir -p "$dir"
    for pair in "$@"; do
        file=${pair%%:*} inc=${pair#*:}
        mkdir -p "$dir/$(dirname "$file")"
        printf '#pragma once\n#include "%s"\n' "$inc" >>"$dir/$file"
    done
    echo "$dir"
}

expect() { # <want: pass|fail> <expected text or -> <tree...>
    local want=$1 text=$2 dir out rc
    shift 2
    dir=$(tree "case$RANDOM$RANDOM" "$@")
    out=$(bash "$check" "$dir" 2>&1)
    rc=$?
    if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -eq 0 ]; }; then
        echo "expected $want for: $*"
        echo "$out"
        fail=1
    elif [ "$text" != - ] && ! grep -qF "$text" <<<"$out"; then
        echo "expected '$text' for: $*"
        echo "$out"
        fail=1
    fi
}

expect pass - "Game/a.h:ui/b.h" "GUI/c.h:Game/state/Game.h" "app/d.cpp:GUI/e.h" "Game/f.cpp:Game/g.h"
expect pass - "net/game/a.cpp:Game/state/Game.h" "Game/b.cpp:net/game/c.h" "audio/d.cpp:ui/e.h"
expect pass - "platform/engine/a.cpp:platform/os/b.h" "editor/c.cpp:editor/xgui/d.h"
expect fail "Game/a.cpp includes GUI/b.h (Game may not include GUI)" "Game/a.cpp:GUI/b.h"
expect fail "net/game/a.cpp includes GUI/hud/r.h" "net/game/a.cpp:GUI/hud/r.h"
expect fail "net/a.h includes net/game/b.h (net may not include Game)" "net/a.h:net/game/b.h"
expect fail "ui/a.cpp includes render/b.h (ui may not include render)" "ui/a.cpp:render/b.h"
expect fail "platform/os/a.cpp includes re_dodeziz/b.h" "platform/os/a.cpp:re_dodeziz/b.h"
expect fail "editor/xgui/a.cpp includes editor/b.h" "editor/xgui/a.cpp:editor/b.h"
expect fail "1 includes go against" "Game/ok.cpp:Game/x.h" "GUI/a.cpp:app/Game.h"
exit $fail
