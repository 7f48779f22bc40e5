#!/bin/sh
# The 2014 pack's second mission in a real window on a private Xvfb display of 1024 x 768,
# for a player who has played the pack's first: the console's "mission 22" starts it, its
# map loads and its briefing stands on the loading page, which takes its Start; the game
# clock runs through the opening flight, and the objectives panel, opened by its tab,
# shows the mission's tasks; the program then ends with 0 and no complaint in its log.
# Usage: mission2014_02_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
# With Q4_X11_SHOTS set to a folder, the screens on the way are written there (xwd).
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_MISSION1402_X11_INNER" ]; then
    Q4_MISSION1402_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put things (the boxes of 1000 x 744 are centred): the loading page's
# Start, the objectives panel's tab.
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

# The player has played the pack's first mission (a medal in the progress file).
mkdir -p "$work/mission1402/data/q4/q4"
cat >"$work/mission1402/data/q4/q4/campaignprogress.xml" <<'EOF_PROGRESS'
<?xml version="1.0" ?>
<progress><missions><mission index="21" score="1000" efficiency="80.000000" missionmedal="1" questSolved="0" /></missions><medals /><TutorialDone value="1" /><GildraStarted value="0" /><UnitUpgrades /></progress>
EOF_PROGRESS
start mission1402 || exit 1
echo "mission 22" >&3
i=0
until grep -q "Loading Map 'mod:/Maps/2014_m02.q4m'" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 60 ] && { x11_fail "the meteor mission was not started"; exit 1; }
    sleep 0.5
done
i=0
until texts_show "Fires burn all over the town"; do
    i=$((i + 1))
    [ $i -gt 120 ] && { x11_fail "the loading page shows no briefing"; exit 1; }
    sleep 0.5
done
shot loading
# Its Start, pressed until the page has gone: it takes the press once the map is read.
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
# The opening flight takes the first seconds of the game clock; then the objectives panel
# shows the tasks of the town's fires and of the injured.
i=0
until texts_show "00:3"; do
    i=$((i + 1))
    [ $i -gt 240 ] && { shot stuck; x11_fail "the game clock did not run"; exit 1; }
    sleep 0.5
done
click $objectives_x $objectives_y || exit 1
xdotool mousemove 1000 300
i=0
until texts_show "Care for the injured"; do
    i=$((i + 1))
    [ $i -gt 60 ] && { shot stuck; x11_fail "the mission's tasks were not shown"; exit 1; }
    sleep 0.5
done
shot tasks
quit 20 || exit 1
exit 0
