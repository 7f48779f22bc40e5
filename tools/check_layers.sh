#!/usr/bin/env bash
# Fails when a source file includes a header of a library above its own (or of another
# library on the same level). The levels are those of the root CMakeLists.txt, bottom up;
# a file's library is the first pattern its path matches.
#
# Inside the game library the rooms (the first folder below Game/, and net/game/) stand in
# an order of their own: a room includes only itself and the rooms below it. The upward
# includes still waiting for their cut are listed, one "file include" a line, in
# tools/game_rooms_known.txt; the check fails on an upward include the list does not
# hold and on a listed line that no longer occurs, so the list only shrinks. Headers get
# no place on it: an upward include in a header fails at once.
#   tools/check_layers.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# level  library  path pattern (extended regex on the path from the source root)
layers='
0 platform_os      ^platform/os/
1 platform_engine  ^platform/engine/
1 platform_physics ^platform/physics/
1 platform_sound   ^platform/sound/
2 re_dodeziz       ^re_dodeziz/
3 render           ^render/
3 ui               ^ui/
3 net              ^net/[^/]+$
4 audio            ^audio/
4 xgui             ^editor/xgui/
5 Game             ^(Game|net/game)/
6 GUI              ^GUI/
7 editor           ^editor/
8 app              ^app/
9 tools            ^tools/
'

# level  room  path pattern (game library only, bottom up; one level per room)
rooms='
0  root        ^Game/[^/]+$
1  common      ^Game/common/
2  physics     ^Game/physics/
3  state       ^Game/state/
4  particles   ^Game/particles/
5  prototypes  ^Game/prototypes/
6  sound       ^Game/sound/
7  scene       ^Game/scene/
8  shapes      ^Game/shapes/
9  world       ^Game/world/
18 scripts     ^Game/mission/missions/
10 mission     ^Game/mission/
11 routefinder ^Game/routefinder/
12 effects     ^Game/effects/
13 objects     ^Game/objects/
14 persons     ^Game/persons/
15 vehicles    ^Game/vehicles/
16 actions     ^Game/actions/
17 freeplay    ^Game/freeplay/
19 facade      ^Game/facade/
20 commands    ^Game/commands/
21 netgame     ^net/game/
22 run         ^Game/run/
'
# floors:  0 foundation (root, common, physics)   1 game view (state), then the
#          particle core every effect, the weather and the units' emitters draw with, and
#          the prototypes (the object definitions and the records they hold: terrain
#          types, boxes, lights, fire children, animations), and the sound player, voices
#          and supervisor messages every room above may play   2 scene
#          3 map (shapes, world)   4 scenario hooks (mission)   5 movement
#          (routefinder)   6 actors (effects, objects, persons, vehicles)   7 behaviour
#          (actions)   8 play modes (freeplay, then the mission scripts of
#          Game/mission/missions, listed first so that they match before the mission room)
#          9 player and script (facade, commands)
#          then the multiplayer events and 10 run (frame step, session, recordings)
known=tools/game_rooms_known.txt
[ -f "$known" ] || known=/dev/null

# The files git knows when this is the top of a checkout, else every source file below.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    files=$(git ls-files '*.cpp' '*.h' '*.hpp' '*.inc' '*.c')
else
    files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inc' -o -name '*.c' \) -print | sed 's|^\./||')
fi
# Every quoted include of every file: "file include".
echo "$files" | grep -E '^(platform|re_dodeziz|render|ui|net|audio|editor|Game|GUI|app|tools)/' |
    xargs grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"/ /; s/"$//' |
    awk -v layers="$layers" -v rooms="$rooms" -v known="$known" '
    function table(text, l, name, p,   n, rows, f, i, c) {
        n = split(text, rows, "\n")
        for (i = 1; i <= n; i++) {
            if (split(rows[i], f, " ") < 3) continue
            c++; l[c] = f[1]; name[c] = f[2]; p[c] = f[3]
        }
        return c
    }
    function which(path, count, p,   i) {
        for (i = 1; i <= count; i++) if (path ~ p[i]) return i
        return 0
    }
    BEGIN {
        k = table(layers, lvl, lib, pat)
        r = table(rooms, rlvl, room, rpat)
        while ((getline line < known) > 0) {
            if (line ~ /^[[:space:]]*(#|$)/) continue
            if (split(line, f, " ") != 2) { printf "%s: not a \"file include\" line: %s\n", known, line; bad++; continue }
            key = f[1] " " f[2]
            if (f[1] ~ /\.(h|hpp|inc)$/) { printf "%s lists %s: a header may not include upward at all\n", known, key; bad++ }
            listed[key] = 1
        }
    }
    {
        a = which($1, k, pat); b = which($2, k, pat)
        if (!a || !b) next
        if (lib[a] == lib[b]) {
            if (lib[a] != "Game") next
            a = which($1, r, rpat); b = which($2, r, rpat)
            if (!a || !b || room[a] == room[b] || rlvl[b] < rlvl[a]) next
            key = $1 " " $2
            if ((key in listed) && $1 !~ /\.(h|hpp|inc)$/) { seen[key] = 1; next }
            printf "%s includes %s (%s may not include %s)\n", $1, $2, room[a], room[b]
            climbs++
            next
        }
        if (lvl[b] < lvl[a]) next
        printf "%s includes %s (%s may not include %s)\n", $1, $2, lib[a], lib[b]
        bad++
    }
    END {
        for (key in listed) if (!(key in seen)) {
            printf "%s lists %s, which no longer includes upward: delete the line\n", known, key
            stale++
        }
        if (bad) printf "%d includes go against the layer order (root CMakeLists.txt)\n", bad
        if (climbs) printf "%d includes go against the order of the game library'"'"'s rooms (tools/check_layers.sh)\n", climbs
        if (bad || climbs || stale) exit 1
    }'
