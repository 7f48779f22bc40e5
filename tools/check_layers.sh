#!/usr/bin/env bash
# Fails when a source file includes a header of a library above its own (or of another
# library on the same level). The levels are those of the root CMakeLists.txt, bottom up;
# a file's library is the first pattern its path matches.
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
    awk -v layers="$layers" '
    BEGIN {
        n = split(layers, rows, "\n")
        for (i = 1; i <= n; i++) {
            if (split(rows[i], f, " ") < 3) continue
            k++; lvl[k] = f[1]; lib[k] = f[2]; pat[k] = f[3]
        }
    }
    function which(path,   i) {
        for (i = 1; i <= k; i++) if (path ~ pat[i]) return i
        return 0
    }
    {
        a = which($1); b = which($2)
        if (!a || !b || lib[a] == lib[b]) next
        if (lvl[b] < lvl[a]) next
        printf "%s includes %s (%s may not include %s)\n", $1, $2, lib[a], lib[b]
        bad++
    }
    END {
        if (bad) { printf "%d includes go against the layer order (root CMakeLists.txt)\n", bad; exit 1 }
    }'
