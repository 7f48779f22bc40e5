#!/bin/sh
# The campaign's first mission played with the mouse in a real window on a private Xvfb
# display of 800 x 600 (the settings' smallest: the fewest pixels to draw), as a new
# player with the training switched off meets it: main menu -> Campaign -> the first
# edition, which takes a new player straight into the first mission; its loading page's
# Start; once the squad has driven in, each of its three vehicles selected by a click on
# it and its crew let out with the command bar's button, which does the mission's first
# task (the next one, the extinguisher, stands in the objectives then); the game saved
# through the in-game menu into a new slot; the game left for the main menu and the save
# loaded from the campaign menu's load and save menu; the loaded game goes on with the
# crews out. Where things are is asked on the program's terminal ("where", "locate",
# "unit"), as a player looks before clicking.
# A screenshot is taken at each step and looked at: no magenta of a missing texture, and
# in the running game the world drawn.
# Usage: campaignplay_x11.sh <q4 executable> <xwdcheck executable>. Exits 77 (skipped)
# without Xvfb, xdotool or xwd. With Q4_X11_SHOTS naming a folder, the screenshots are kept
# there (window dumps).
q4=$1
xwdcheck=$2
for tool in xvfb-run xdotool xwd; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_CAMPAIGNPLAY_X11_INNER" ]; then
    Q4_CAMPAIGNPLAY_X11_INNER=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"
. "$(dirname "$0")/../../support/x11player.sh"
failed=0
W=800 H=600
# Two frames a second while the walk waits on the game (a map loading, the squad driving
# in), ten around the player's hands.
x11_wait_rate=2

shots=${Q4_X11_SHOTS:-$work/shots}
mkdir -p "$shots"

# loaded <map>: the map's loading page is there to be started.
loaded() {
    i=0
    waiting
    until grep -q "Loading Map 'mod:/Maps/$1.q4m'" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 240 ] && { x11_fail "the map $1 was not loaded"; return 1; }
        kill -0 $pid 2>/dev/null || { x11_fail "ended while loading $1"; return 1; }
        sleep 0.5
    done
    settle 180
}

walk() {
    start campaignplay || return 1
    echo "set q4_tutorialenabled 0" >&3
    shot 01-main-menu
    hit MainMenu/campaign || return 1
    shot 02-edition
    hit SelectGameVersion/btnSV_za2012 || return 1
    loaded 2012_m01 || return 1
    shot 03-loading
    hit LoadingPage/LoadingMissionBtnStart || return 1

    # The squad drives in from the map's edge during the opening flight and stops.
    ids=
    for v in RKLAmbulanceSmall RKLAmbulance RKLFiredepartment; do
        unit named $v || { bad "no $v on the map"; return 1; }
        ids="$ids $u_id"
    done
    for id in $ids; do
        wait_unit 400 "id $id" '[ "$u_idle" = idle ] && [ "$u_still" = still ]' || { bad "vehicle $id did not arrive"; return 1; }
    done
    task "Get the crews out of the vehicles" || bad "the first task is not in the objectives"
    shot 04-arrived game

    # Each vehicle chosen by a click on it, its crew let out from the command bar.
    # The unit bar shows the vehicle's crew: a click on a crew member's seat lets that one
    # out (the bar rolled down by the opening flight opens with the selection, else by its
    # tab); in this first mission the command bar offers no orders yet.
    letout() {
        if where Infobar/btnOpen; then click "$x" "$y" || return 1; fi
        l_n=0
        while [ $l_n -lt 6 ]; do
            l_n=$((l_n + 1))
            unit id "$1" || return 1
            [ "$u_passengers" = 0 ] && return 0
            l_before=$u_passengers
            where Infobar/dlg/passengers/seat0 || { echo "$name: no crew seat shows for $1"; return 1; }
            click "$x" "$y" || return 1
            wait_unit 20 "id $1" "[ \"\$u_passengers\" -lt $l_before ]" || return 1
        done
        [ "$u_passengers" = 0 ]
    }
    n=5
    for id in $ids; do
        attempt "0$n-selected" choose id "$id" || return 1
        shot "0$n-selected" game
        attempt "0$n-crew-out" letout "$id" || return 1
        n=$((n + 1))
    done
    settle || return 1
    task "Fetch an extinguisher" || bad "the next task did not come"
    shows "Get the crews out of the vehicles" && bad "the first task is still open"
    shot 08-first-task-done game

    # Saved through the in-game menu into a new slot.
    ingame_menu || return 1
    shot 09-ingame-menu
    hit MainMenuInGame/savegames || return 1
    row row GameFiles/listSavegames 0 || return 1
    xdotool type --delay 40 "Crews out"
    settle || return 1
    shot 10-saving
    hit GameFiles/save || return 1
    slotfile=$(find "$XDG_DATA_HOME" -name 'savegame*.qsg' | head -1)
    [ -n "$slotfile" ] || { bad "nothing saved below $XDG_DATA_HOME"; return 1; }

    # Left for the main menu; the campaign, still without a finished mission, takes the
    # player straight into the first mission again, whose game starts afresh with the crews
    # in their vehicles; there the save is loaded through the in-game menu.
    ingame_menu || return 1
    hit MainMenuInGame/menu || return 1
    if where Notice/btnOk; then click "$x" "$y" || return 1; fi
    settle || return 1
    shot 11-main-menu
    hit MainMenu/campaign || return 1
    hit SelectGameVersion/btnSV_za2012 || return 1
    waiting
    settle 180 || return 1
    shot 12-loading-again
    hit LoadingPage/LoadingMissionBtnStart || return 1
    ids=
    for v in RKLAmbulanceSmall RKLAmbulance RKLFiredepartment; do
        unit named $v || { bad "no $v on the map"; return 1; }
        ids="$ids $u_id"
        wait_unit 400 "id $u_id" '[ "$u_idle" = idle ] && [ "$u_still" = still ]' || bad "$v did not arrive again"
    done
    task "Get the crews out of the vehicles" || bad "the fresh game's first task did not come"
    unit id $(echo $ids | cut -d' ' -f1)
    [ "$u_passengers" != 0 ] || bad "the fresh game's first vehicle came without its crew"
    shot 13-fresh-game game
    ingame_menu || return 1
    hit MainMenuInGame/loadgames || return 1
    row row GameFiles/listSavegames 0 || return 1
    shot 14-load-dialog
    where GameFiles/load || { bad "the load dialog's Load is not on the screen"; return 1; }
    press "$x" "$y"
    waiting
    sleep 3
    settle 180 || return 1
    shot 15-loaded
    hit LoadingPage/LoadingMissionBtnStart || return 1
    settle || return 1
    # The loaded game goes on where it was saved: the crews out, the next task open.
    for id in $ids; do
        unit id "$id" || { bad "vehicle $id is gone after the load"; continue; }
        [ "$u_passengers" = 0 ] || bad "vehicle $id has its crew back in after the load"
    done
    task "Fetch an extinguisher" || { ask uistate; bad "the loaded game's task is not shown ($answer)"; }
    # Nothing stands in front of the going game: no pause page left from the menu.
    ask uistate
    case "$answer" in *PausePage*) bad "the pause page stands in front of the loaded game" ;; esac
    shot 16-going-on game
}

walk || failed=1
quit 30 || failed=1
exit $failed
