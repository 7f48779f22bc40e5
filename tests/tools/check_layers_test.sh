#!/usr/bin/env bash
# The layer check on small trees: includes down the order and within a library pass; an
# include up the order, or across libraries of one level, fails and names the include.
# Inside the game library the same holds for its rooms, except for the upward includes a
# tree lists in its tools/game_rooms_known.txt ("known=file include").
set -u
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# tree <name> <file:include | known=file include>...: a tree whose files each include one
# header, and its list of known upward includes.
tree() {
    local dir=$tmp/$1 pair file inc
    shift
    mkdir -p "$dir"
    for pair in "$@"; do
        if [ "${pair#known=}" != "$pair" ]; then
            mkdir -p "$dir/tools"
            echo "${pair#known=}" >>"$dir/tools/game_rooms_known.txt"
            continue
        fi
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
expect pass - "net/game/a.cpp:Game/state/Game.h" "Game/run/b.cpp:net/game/c.h" "audio/d.cpp:ui/e.h"
expect pass - "platform/engine/a.cpp:platform/os/b.h" "editor/c.cpp:editor/xgui/d.h"
expect fail "Game/a.cpp includes GUI/b.h (Game may not include GUI)" "Game/a.cpp:GUI/b.h"
expect fail "net/game/a.cpp includes GUI/hud/r.h" "net/game/a.cpp:GUI/hud/r.h"
expect fail "net/a.h includes net/game/b.h (net may not include Game)" "net/a.h:net/game/b.h"
expect fail "ui/a.cpp includes render/b.h (ui may not include render)" "ui/a.cpp:render/b.h"
expect fail "platform/os/a.cpp includes re_dodeziz/b.h" "platform/os/a.cpp:re_dodeziz/b.h"
expect fail "editor/xgui/a.cpp includes editor/b.h" "editor/xgui/a.cpp:editor/b.h"
expect fail "1 includes go against" "Game/ok.cpp:Game/x.h" "GUI/a.cpp:app/Game.h"

# The rooms of the game library.
expect pass - "Game/scene/a.cpp:Game/state/b.h" "Game/objects/c.cpp:Game/objects/d.h" "Game/e.h:re_dodeziz/f.h"
expect pass - "net/game/a.cpp:Game/commands/b.h" "Game/run/c.cpp:net/game/d.h" "Game/common/e.h:Game/f.h"
expect fail "Game/scene/a.cpp includes Game/objects/EHouse.h (scene may not include objects)" \
    "Game/scene/a.cpp:Game/objects/EHouse.h"
expect fail "Game/a.cpp includes net/game/b.h (root may not include netgame)" "Game/a.cpp:net/game/b.h"
expect fail "(state may not include run)" "Game/state/a.cpp:Game/run/b.h"
expect fail "(commands may not include netgame)" "Game/commands/a.cpp:net/game/b.h"
# A listed upward include passes; a second file with the same include is not covered by it.
expect pass - "Game/scene/a.cpp:Game/objects/b.h" "known=Game/scene/a.cpp Game/objects/b.h"
expect pass - "Game/scene/a.cpp:Game/objects/b.h" "known=# a comment" "known=" "known=Game/scene/a.cpp Game/objects/b.h"
expect fail "Game/scene/c.cpp includes Game/objects/b.h" "Game/scene/a.cpp:Game/objects/b.h" \
    "Game/scene/c.cpp:Game/objects/b.h" "known=Game/scene/a.cpp Game/objects/b.h"
# A listed line whose include is gone, or now points down, fails until it is deleted.
expect fail "lists Game/scene/a.cpp Game/objects/b.h, which no longer includes upward" \
    "Game/scene/a.cpp:Game/state/c.h" "known=Game/scene/a.cpp Game/objects/b.h"
expect fail "lists Game/objects/a.cpp Game/scene/b.h, which no longer" \
    "Game/objects/a.cpp:Game/scene/b.h" "known=Game/objects/a.cpp Game/scene/b.h"
# Headers are never listed: an upward include in one fails even when the list holds it.
expect fail "Game/scene/a.h includes Game/objects/b.h (scene may not include objects)" \
    "Game/scene/a.h:Game/objects/b.h" "known=Game/scene/a.h Game/objects/b.h"
expect fail "a header may not include upward at all" "Game/scene/a.inc:Game/world/b.h" \
    "known=Game/scene/a.inc Game/world/b.h"
expect fail "not a \"file include\" line" "Game/scene/a.cpp:Game/objects/b.h" \
    "known=Game/scene/a.cpp Game/objects/b.h extra"
exit $fail
