#!/bin/sh
# The training played by a new player with the mouse and the keys in a real window on a
# private Xvfb display of 1024 x 768: main menu -> Campaign -> the first edition -> New
# campaign, the loading page's Start; the intro's message box put away with its button;
# the view moved (D), turned (Q) and raised (the wheel) as the instructor asks; the fire
# engine selected by a click on it and its crew let out from the command bar; a
# firefighter selected, the blinking hose button and the engine; the burning house put out
# with a right click; the second firefighter's hose and the house next door cooled; each
# task ticked in the objectives as it is done. What the player reads is asked on the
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

# aimorder <order> <thing...>: the order given with the right button on the thing, once the
# pointer there shows that order's cursor (the pointer moved a little about the place as a
# person moves it); false when it never does.
aimorder() {
    a_order=$1
    shift
    aim "$@" || return 1
    if unitthing "$@"; then seen "$@" || return 1; fi
    a_x=$x a_y=$y
    for a_d in "0 0" "0 -6" "0 6" "-6 0" "6 0" "0 -12" "0 12" "-12 0" "12 0" "0 -20" "0 20"; do
        set -- $a_d
        xdotool mousemove $((a_x + $1)) $((a_y + $2))
        sleep 0.2
        settle || return 1
        ask "locate armed" || return 1
        if [ "$(echo "$answer" | awk '{ print $NF }')" = "$a_order" ]; then
            xdotool click 3
            settle
            return
        fi
    done
    return 1
}

# pick <thing...>: the unit selected with a click, unless it is selected already (a player
# does not click again on the unit he has just chosen).
pick() {
    unit "$@" || return 1
    [ "$u_sel" = selected ] || choose "$@"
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
    # The two firefighters aboard, whom the player keeps his eyes on once they are out.
    unit crew Fire_Car 0 || return 1
    first=$u_id
    unit crew Fire_Car 1 || return 1
    second=$u_id
    letout() { command EmptyCar named Fire_Car && wait_unit 30 "named Fire_Car" '[ "$u_passengers" = 0 ]'; }
    attempt 07-crew letout || return 1
    shot 07-crew
    until_shows 30 "Select a firefighter" || return 1
    [ "$first" != - ] && [ "$second" != - ] || { bad "no two firefighters out of the engine"; return 1; }
    hose() {
        pick id "$1" && command GetFirehose &&
            wait_unit 40 "id $1" '[ "$u_equipment" = 256 ] && [ "$u_idle" = idle ]'
    }
    # The one the instructor lets the player choose glows; the other one waits for later.
    keep=$failed
    choose id "$first" >/dev/null 2>&1 || { t=$first first=$second second=$t; }
    failed=$keep
    attempt 08-hose hose "$first" || return 1
    shot 08-hose
    douse() { pick id "$first" && aimorder Extinguish named Fire_House_Burning; }
    attempt 09-extinguish douse || return 1
    until_shows 30 "Give a second firefighter a hose" || return 1
    attempt 10-second-hose hose "$second" || return 1
    coolright() { pick id "$second" && aimorder Cool named Fire_House_Coolable; }
    attempt 11-cool coolright || return 1
    until_ticked 60 "Cool the neighbouring house" || { bad "the cooling was not done"; return 1; }
    until_ticked 10 "Put out the burning house" || bad "the burning house was not put out"
    shot 11-cooled

    # The road accident: the helicopter comes in once the view has flown over the road.
    until_shows 120 "Select the rescue helicopter" || return 1
    shot 12-accident
    x11_expected="?Prototype not found: _upgraded2"
    quit 20
}

way || { failed=1; echo "$name: the way stopped after the step $step"; }
[ "$failed" = 0 ] && echo "passed" || echo "failed"
exit $failed
