#!/bin/sh
# The training played by a new player with the mouse and the keys in a real window on a
# private Xvfb display of 1024 x 768: main menu -> Campaign -> the first edition -> New
# campaign, the loading page's Start; the intro's message box put away with its button;
# the view moved (D), turned (Q) and raised (the wheel) as the instructor asks, each task
# ticked in the objectives as it is done; the fire engine, come round the corner, selected
# by a click on it and its crew let out with the command bar's button; the firefighter the
# instructor names chosen by a click on him beside the other, his hose taken from the
# engine and the burning house put out, up to the call to hose the house next door. What
# the player reads is asked on the
# program's terminal ("texts", "tasks"), where things are as well ("where", "locate",
# "unit"), as a player looks before clicking; a step that did not come off is tried again.
# Usage: tutorialplay_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
# With Q4_X11_SHOTS naming a folder, a window dump of each step is kept there.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_TUTORIALPLAY_X11_INNER" ]; then
    Q4_TUTORIALPLAY_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/x11menu.sh"
failed=0
W=1024 H=768
. "$here/../../support/x11player.sh"

shot() {
    [ -n "$Q4_X11_SHOTS" ] && xwd -root -silent >"$Q4_X11_SHOTS/$1.xwd"
    return 0
}

# shows <text>: the interface shows a text starting so now.
shows() {
    ask texts || return 1
    set -- "$1" $(grep -n "^texts " "$work/$name.out" | tail -2 | head -1 | cut -d: -f1) 0
    tail -n +"$2" "$work/$name.out" | grep -q "^text $1"
}

# until_shows <seconds> <text>: waits until the interface shows the text.
until_shows() {
    u_limit=$(($(date +%s) + $1))
    until shows "$2"; do
        [ "$(date +%s)" -le "$u_limit" ] || { bad "\"$2\" was not shown"; return 1; }
        kill -0 $pid 2>/dev/null || { bad "ended while waiting for \"$2\""; return 1; }
        sleep 0.5
    done
}

# ticked <task>: the objectives list the task as done.
ticked() {
    ask tasks || return 1
    set -- "$1" $(grep -n "^tasks " "$work/$name.out" | tail -2 | head -1 | cut -d: -f1) 0
    tail -n +"$2" "$work/$name.out" | grep -q "^task done $1"
}

# until_ticked <seconds> <task>
until_ticked() {
    t_limit=$(($(date +%s) + $1))
    until ticked "$2"; do
        [ "$(date +%s)" -le "$t_limit" ] || return 1
        sleep 0.5
    done
}

# hold <key> <seconds>: a key held down, as a player holds it to move the view.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
    settle
}

way() {
    start tutorialplay || return 1
    # Where the layouts put them: the main menu's Campaign, the edition choice's first
    # edition, the campaign menu's New campaign.
    click 238 218 || return 1
    click 238 246 || return 1
    click 238 266 || return 1
    i=0
    until grep -q "Loading Map 'mod:/Maps/tutorial.q4m'" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 60 ] && { x11_fail "the training was not started"; return 1; }
        sleep 0.5
    done
    # The loading page's Start, pressed until the page has gone: it takes the press once
    # the map is read.
    i=0
    while :; do
        click 860 702 || return 1
        xdotool mousemove 1000 20
        shows "Getting ready" || break
        i=$((i + 1))
        [ $i -gt 120 ] && { x11_fail "the loading page did not take its Start"; return 1; }
        sleep 1
    done
    shot 01-intro

    # The intro flight, then the instructor's message box: its button goes on.
    i=0
    until where TutorialMessageDialog/btnAbort; do
        i=$((i + 1))
        [ $i -gt 240 ] && { x11_fail "the intro's message box did not come"; return 1; }
        sleep 0.5
    done
    shot 02-message
    hit TutorialMessageDialog/btnAbort || return 1

    # The view lessons, each as the instruction says.
    until_shows 60 "Move the view: push the mouse" || return 1
    shot 03-move
    moved() { hold d 0.6 && until_ticked 3 "Move the view"; }
    attempt 03-move moved || return 1
    until_shows 30 "Now turn the view" || return 1
    turned() { hold q 0.6 && until_ticked 3 "Turn the view"; }
    attempt 04-turn turned || return 1
    until_shows 30 "Now raise or lower the view" || return 1
    raised() {
        xdotool mousemove $((W / 2)) $((H / 2))
        xdotool click 4 click 4 click 4
        settle && until_ticked 3 "Raise or lower the view"
    }
    attempt 05-raise raised || return 1
    shot 05-raised

    # The fire training: the engine drives in; selected with a click, its crew let out.
    until_shows 90 "Select the fire engine" || return 1
    wait_unit 60 "named Fire_Car" '[ "$u_still" = still ]' || { bad "the fire engine did not stop"; return 1; }
    attempt 06-engine choose named Fire_Car || return 1
    ticked "Select the fire engine" || bad "selecting the engine left its task open"
    letout() { command EmptyCar named Fire_Car && wait_unit 30 "named Fire_Car" '[ "$u_passengers" = 0 ]'; }
    attempt 07-crew letout || return 1
    shot 07-crew
    until_shows 30 "Select a firefighter" || return 1
    ticked "Let the crew get out" || bad "the crew's task was not ticked"
    # Out of the engine, the two firefighters stand by it.
    for n in 0 1; do
        unit crew Fire_Car $n || { bad "no firefighter $n by the engine"; continue; }
        [ "$u_inside" = 0 ] || bad "firefighter $n is still aboard"
    done
    # The firefighter the instructor names, marked among the two, chosen by a click on his
    # figure where he stands beside the other; the hose from the engine, the house put out.
    unit marked || { bad "no firefighter is marked"; return 1; }
    ff=$u_id
    attempt 08-firefighter choose id "$ff" || return 1
    ticked "Select a firefighter" || bad "choosing the firefighter left its task open"
    until_shows 30 "A firefighter needs a hose" || return 1
    hosed() { command GetFirehose named Fire_Car && wait_unit 30 "id $ff" '[ "$u_equipment" = 256 ]'; }
    attempt 09-hose hosed || return 1
    until_ticked 10 "Take a hose from the fire engine" || bad "the hose's task was not ticked"
    shot 09-hose
    doused() {
        unit id "$ff" && [ "$u_sel" = selected ] || choose id "$ff" || return 1
        order Extinguish named Fire_House_Burning && wait_unit 20 "id $ff" '[ "$u_action" != - ]'
    }
    attempt 10-extinguish doused || return 1
    # At work on the fire he is no longer the player's: the instructor turns to the second.
    until_shows 30 "Give a second firefighter a hose" || return 1
    shot 10-extinguish
    x11_expected="?Prototype not found: _upgraded2"
    quit 20
}

way || { failed=1; echo "$name: the way stopped after the step $step"; }
[ "$failed" = 0 ] && echo "passed" || echo "failed"
exit $failed
