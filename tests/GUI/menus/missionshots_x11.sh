#!/bin/sh
# Pictures of every campaign mission for a person to look at, taken from the real window on
# a private Xvfb display of 1024 x 768: each mission in the campaign's order is started from
# the terminal ("mission <n>", as the campaign starts it); its loading page is kept once its
# map has loaded, then its Start is pressed; once the mission's clock has run a few seconds
# on its map the opening is kept; the mission then ends in success ("forceresult 1") and its
# result screen is kept. Not part of the test command: a run takes most of an hour.
# Usage: missionshots_x11.sh <q4 executable> [folder] [index...]. The pictures (PNG) go to
# the folder (build/test/shots next to the executable's bin folder by default) as
# m<index>-loading.png, m<index>-opening.png and m<index>-result.png; without indexes every
# campaign mission is taken. Exits 77 without Xvfb, xdotool, xwd or python3.
q4=$1
for tool in xvfb-run xdotool xwd python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_MISSIONSHOTS_X11_INNER" ]; then
    Q4_MISSIONSHOTS_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/x11menu.sh"
shots=${2:-$(cd "$(dirname "$q4")/.." && pwd)/shots}
mkdir -p "$shots"
[ $# -gt 2 ] && shift 2 && missions=$* || missions="20 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 21 22 23 24 0"
# The options' weakest machine's settings unless Q4_SHOTS_DETAIL=full asks for the town at the
# window's size with shadows (much slower in a software renderer).
[ "$Q4_SHOTS_DETAIL" = full ] && x11_detail=full
failed=0
loading_start_x=860 loading_start_y=702

# png <name>: the screen kept as <name>.png.
png() {
    xwd -root -silent >"$work/shot.xwd" && python3 "$here/../../support/xwd2png.py" "$work/shot.xwd" "$shots/$1.png"
}

# shows <text>: the interface shows a text starting so now.
shows() {
    ask texts || return 1
    set -- "$1" $(grep -n "^texts " "$work/$name.out" | tail -2 | head -1 | cut -d: -f1) 0
    tail -n +"$2" "$work/$name.out" | grep -q "^text $1"
}

# waitfor <half seconds> <shell condition>: true once the condition holds.
waitfor() {
    w_i=0
    until eval "$2"; do
        w_i=$((w_i + 1))
        [ $w_i -gt "$1" ] && return 1
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.5
    done
}

# onpage: the loading page's Start is on the screen.
onpage() {
    ask "where LoadingPage/LoadingMissionBtnStart" || return 1
    set -- $answer
    [ "$3" != "-" ]
}

# Each mission in a program of its own, started afresh: the pictures show the mission as a
# player meets it from the campaign, not after the screens of the one before.
for m in $missions; do
    start "m$m" || { failed=1; continue; }
    mark=$(wc -l <"$log")
    echo "mission $m" >&3
    if ! waitfor 600 "tail -n +$((mark + 1)) \"\$log\" | grep -q 'Loading Map'" || ! waitfor 600 onpage; then
        echo "mission $m: not started"
        failed=1
        quit 30 >/dev/null
        continue
    fi
    # The page's Start, pressed until the page has gone: it takes the press once the map is
    # read. The page is kept before each press, so the last picture is the loaded page.
    i=0
    while onpage; do
        png "m$m-loading"
        click $loading_start_x $loading_start_y || break
        xdotool mousemove 1000 20
        i=$((i + 1))
        [ $i -gt 300 ] && { echo "mission $m: the loading page did not take its Start"; failed=1; break; }
        sleep 1
    done
    # The mission on its map, its clock past a few seconds.
    waitfor 240 'shows "00:\(0[3-9]\|[1-5][0-9]\)"' || echo "mission $m: its clock did not show"
    png "m$m-opening"
    echo "forceresult 1" >&3
    if waitfor 240 'shows "Mission accomplished"'; then
        sleep 2
        png "m$m-result"
    else
        echo "mission $m: no result screen"
        png "m$m-result"
        failed=1
    fi
    echo "mission $m: done"
    # The log's complaints are the mission's to answer, not this script's.
    quit 30 >/dev/null
done
exit $failed
