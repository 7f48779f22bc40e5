#!/bin/sh
# The first campaign mission as a player who has the training switched off finds it, in a
# real window on a private Xvfb display of 800 x 600 (the settings' smallest: the fewest
# pixels to draw): main menu -> Campaign -> the first edition, a new campaign. The
# mission's map loads, its briefing stands on the loading page, the opening flight over
# the burning street runs, and the first task stands in the objectives once its panel is
# opened; then the third mission is started (the console's "mission 3") and its loading
# page shows its briefing and takes its Start, and so do the seventh's ("mission 7"),
# whose towers burn on its map, the sixth's, the eighth's and the ninth's, and the fifth
# mission's loading page shows its briefing; the program then ends with 0 and no complaint
# in its log.
# Usage: mission01_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
# With Q4_X11_SHOTS set to a folder, the screens on the way are written there (xwd).
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_MISSION01_X11_INNER" ]; then
    Q4_MISSION01_X11_INNER=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"
. "$(dirname "$0")/../../support/x11player.sh"
failed=0
W=800 H=600
# Two frames a second while the walk waits on the game (a map loading, an opening flight),
# ten around the player's hands.
x11_wait_rate=2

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

start mission01 || exit 1
# The training is switched off: a new campaign begins with the first mission.
echo "set q4_tutorialenabled 0" >&3
hit MainMenu/campaign || exit 1
hit SelectGameVersion/btnSV_za2012 || exit 1
# A new player's first edition goes straight into its first mission; a campaign menu in
# between would take its New campaign.
if where Campaign/newcampaign; then click "$x" "$y" || exit 1; fi

waiting
i=0
until grep -q "Loading Map 'mod:/Maps/2012_m01.q4m'" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 60 ] && { x11_fail "the first mission was not started"; exit 1; }
    sleep 0.5
done
# The loading page brings the mission's briefing.
i=0
until texts_show "After the storm a car burns"; do
    i=$((i + 1))
    [ $i -gt 120 ] && { x11_fail "the loading page shows no briefing"; exit 1; }
    sleep 0.5
done
shot loading
# Its Start (bottom right), pressed until the page has gone: it takes the press once the
# map is read.
i=0
while :; do
    if where LoadingPage/LoadingMissionBtnStart; then click "$x" "$y" || exit 1; fi
    xdotool mousemove $((W - 24)) 20
    texts_show "Getting ready" || break
    i=$((i + 1))
    [ $i -gt 120 ] && { x11_fail "the loading page did not take its Start"; exit 1; }
    sleep 1
done
shot flight
waiting
# The opening flight takes the first seconds of the game clock; then the objectives panel
# hanging from the top edge is opened by its tab and shows the first task.
i=0
until texts_show "00:3"; do
    i=$((i + 1))
    [ $i -gt 240 ] && { shot stuck; x11_fail "the game clock did not run"; exit 1; }
    sleep 0.5
done
# The objectives panel's tab, where its layout puts it.
if where Objectives/btnOpen || where Objectives/btnClose; then click "$x" "$y" || exit 1; fi
xdotool mousemove $((W - 24)) 300
waiting
i=0
until texts_show "Get the crews out of the vehicles"; do
    i=$((i + 1))
    [ $i -gt 60 ] && { shot stuck; x11_fail "the first task was not shown"; exit 1; }
    sleep 0.5
done
shot task
# mission <number> <ordinal> <briefing words> [start]: the console starts the campaign's
# mission of that number; its own map loads and its loading page shows its briefing; with
# "start", the page takes its Start and the opening flight begins.
mission() {
    waiting
    echo "mission $1" >&3
    i=0
    until grep -q "Loading Map 'mod:/Maps/2012_m0$1.q4m'" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 60 ] && { x11_fail "the $2 mission was not started"; exit 1; }
        sleep 0.5
    done
    i=0
    until texts_show "$3"; do
        i=$((i + 1))
        [ $i -gt 120 ] && { x11_fail "the $2 mission's loading page shows no briefing"; exit 1; }
        sleep 0.5
    done
    shot loading0$1
    [ "$4" = start ] || return 0
    i=0
    while :; do
        if where LoadingPage/LoadingMissionBtnStart; then click "$x" "$y" || exit 1; fi
        xdotool mousemove $((W - 24)) 20
        texts_show "Getting ready" || break
        i=$((i + 1))
        [ $i -gt 120 ] && { x11_fail "the $2 mission's loading page did not take its Start"; exit 1; }
        sleep 1
    done
    shot flight0$1
}
# The campaign's next missions go the same way, each on its own map with its briefing.
mission 3 third "A gas pipe burns" start
mission 7 seventh "Two big towers" start
mission 6 sixth "A protest in the town square" start
mission 8 eighth "A fire spreads through the old district" start
mission 9 ninth "A ship in the harbour leaks" start
mission 5 fifth "A freighter is sinking"
quit 20 || exit 1
exit 0
