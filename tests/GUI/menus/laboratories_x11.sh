#!/bin/sh
# The first extra mission, the laboratories, in a real window on a private Xvfb display of
# 1024 x 768: started as the campaign starts it (the console's "mission 13"), its own map
# loads and its briefing stands on the loading page, which takes its Start; the opening
# flight over the research park runs and the game clock goes on; the objectives panel,
# opened by its tab, shows its first task; the program then ends with 0 and no complaint
# in its log.
# Usage: laboratories_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
# With Q4_X11_SHOTS set to a folder, the screens on the way are written there (xwd).
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_LABORATORIES_X11_INNER" ]; then
    Q4_LABORATORIES_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put things: the loading page's Start, the objectives panel's tab.
loading_start_x=860 loading_start_y=702
objectives_x=511 objectives_y=8

shot() {
    [ -n "$Q4_X11_SHOTS" ] && xwd -root -silent >"$Q4_X11_SHOTS/$1.xwd"
    return 0
}

# texts_show <text>: the interface shows a text starting so.
texts_show() {
    ask texts || return 1
    set -- "$1" $(grep -n "^texts " "$work/$name.out" | tail -2 | head -1 | cut -d: -f1) 0
    tail -n +"$2" "$work/$name.out" | grep -q "^text $1"
}

start laboratories || exit 1
echo "set q4_tutorialenabled 0" >&3
echo "mission 13" >&3
i=0
until grep -q "Loading Map 'mod:/Maps/2012_d01.q4m'" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 60 ] && { x11_fail "the laboratories were not started"; exit 1; }
    sleep 0.5
done
i=0
until texts_show "Fire has broken out in the research park"; do
    i=$((i + 1))
    [ $i -gt 120 ] && { x11_fail "the loading page shows no briefing"; exit 1; }
    sleep 0.5
done
shot loading
i=0
while :; do
    click $loading_start_x $loading_start_y || exit 1
    xdotool mousemove 1000 20
    texts_show "Getting ready" || break
    i=$((i + 1))
    [ $i -gt 120 ] && { x11_fail "the loading page did not take its Start"; exit 1; }
    sleep 1
done
shot flight
i=0
until texts_show "00:1"; do
    i=$((i + 1))
    [ $i -gt 240 ] && { shot stuck; x11_fail "the game clock did not run"; exit 1; }
    sleep 0.5
done
click $objectives_x $objectives_y || exit 1
xdotool mousemove 1000 300
i=0
until texts_show "Treat all the injured"; do
    i=$((i + 1))
    [ $i -gt 60 ] && { shot stuck; x11_fail "the first task was not shown"; exit 1; }
    sleep 0.5
done
shot task
quit 20 || exit 1
exit 0
