#!/bin/sh
# The first edition's first and third extra missions, the 2013 pack's third and the 2014
# pack's second, third and fourth in one real window on a private Xvfb display of 800 x
# 600 (the settings' smallest: the fewest pixels to draw), for a player who has played the
# missions before each: the console's "mission <n>" (as the campaign starts a mission)
# starts each in turn, its map loads and its briefing stands on the loading page, which
# takes its Start; the mission's clock runs on its map (whatever it shows when first
# looked at), and the objectives panel, opened by its tab, shows one of its tasks; the
# 2014 pack's fourth explains its new unit in the help window, which pauses the game until
# its Back closes it; the program then ends with 0 and no complaint in its log.
# Usage: missions_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
# With Q4_X11_SHOTS set to a folder, the screens on the way are written there (xwd).
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_MISSIONS_X11_INNER" ]; then
    Q4_MISSIONS_X11_INNER=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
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

# The player has played every mission before these (a medal each in the progress file).
mkdir -p "$work/missions/data/q4/q4"
{
    printf '<?xml version="1.0" ?>\n<progress><missions>'
    for index in 13 14 16 17 21; do
        printf '<mission index="%s" score="1000" efficiency="80.000000" missionmedal="1" questSolved="0" />' $index
    done
    printf '</missions><medals /><TutorialDone value="1" /><GildraStarted value="0" /><UnitUpgrades /></progress>\n'
} >"$work/missions/data/q4/q4/campaignprogress.xml"
start missions || exit 1

# play <index> <map> <briefing's start> <a task's start>
play() {
    mark=$(wc -l <"$log")
    waiting
    echo "mission $1" >&3
    i=0
    until tail -n +$((mark + 1)) "$log" | grep -q "Loading Map 'mod:/Maps/$2'"; do
        i=$((i + 1))
        [ $i -gt 60 ] && { x11_fail "mission $1 was not started"; return 1; }
        sleep 0.5
    done
    i=0
    until texts_show "$3"; do
        i=$((i + 1))
        [ $i -gt 120 ] && { shot "m$1-stuck"; x11_fail "mission $1's loading page shows no briefing"; return 1; }
        sleep 0.5
    done
    shot "m$1-loading"
    # Its Start, pressed until the page has gone: it takes the press once the map is read.
    i=0
    while :; do
        if where LoadingPage/LoadingMissionBtnStart; then click "$x" "$y" || return 1; fi
        xdotool mousemove $((W - 24)) 20
        texts_show "$3" || break
        i=$((i + 1))
        [ $i -gt 120 ] && { x11_fail "mission $1's loading page did not take its Start"; return 1; }
        sleep 1
    done
    shot "m$1-running"
    # The game clock runs (the navigator shows it).
    clock_runs || { shot "m$1-stuck"; x11_fail "mission $1's clock did not run (it showed $clock_seen)"; return 1; }
    # The panel's tab opens it (or closes it, left open by the mission before): pressed
    # again until the task shows, which it does once the opening flight has given it.
    round=0
    until texts_show "$4"; do
        round=$((round + 1))
        [ $round -gt 12 ] && { shot "m$1-stuck"; x11_fail "mission $1's tasks were not shown"; return 1; }
        if where Objectives/btnOpen || where Objectives/btnClose; then click "$x" "$y" || return 1; fi
        xdotool mousemove $((W - 24)) 300
        waiting
        i=0
        until [ $i -ge 10 ] || texts_show "$4"; do
            i=$((i + 1))
            sleep 0.5
        done
    done
    shot "m$1-tasks"
    [ "$5" = help ] || return 0
    waiting
    # The mission explains its new unit in the help window, which pauses the game with
    # the pause page: the window's Back closes it and the clock goes on from where it
    # stood.
    i=0
    while :; do
        ask "where HelptextWindow/btnBack" || return 1
        set -- "$1" $answer
        [ "$4" != - ] && break
        i=$((i + 1))
        [ $i -gt 240 ] && { shot "m$1-stuck"; x11_fail "mission $1 explained no new unit"; return 1; }
        sleep 0.5
    done
    shot "m$1-help"
    back_x=$4 back_y=$5
    stood=$(reading)
    click "$back_x" "$back_y" || return 1
    xdotool mousemove $((W - 24)) 300
    waiting
    i=0
    while [ "$(reading)" = "$stood" ]; do
        i=$((i + 1))
        [ $i -gt 120 ] && { shot "m$1-stuck"; x11_fail "mission $1's clock stood at $stood after the help"; return 1; }
        sleep 0.5
    done
    ask uistate || return 1
    case "$answer" in *PausePage* | *HelptextWindow*) x11_fail "mission $1 still paused: $answer"; return 1 ;; esac
}

# reading: the navigator's clock now (the first "mm:ss" text shown).
reading() {
    r_before=$(wc -l <"$work/$name.out")
    ask texts >/dev/null || return 1
    tail -n +$((r_before + 1)) "$work/$name.out" | grep -m1 "^text [0-9][0-9]:[0-9][0-9]$"
}

play 13 2012_d01.q4m "Fire has broken out in the research park" "Treat all the injured" || exit 1
play 15 2012_d03.q4m "A storm has hit the lakeside" "Bring the three people in danger" || exit 1
play 18 2013_m03.q4m "Extremists have planted four bombs" "Defuse the bombs" || exit 1
play 22 2014_m02.q4m "Fires burn all over the town" "Care for the injured" || exit 1
play 23 2014_m03.q4m "A shower of meteors has hit the town" "Free the trapped" || exit 1
play 24 2014_m04.q4m "A rocket stands ready on its tower" "Put out every fire" help || exit 1
quit 20 || exit 1
exit 0
