#!/bin/sh
# The training played by a new player with the mouse and the keys in a real window on a
# private Xvfb display of 800 x 600: main menu -> Campaign -> the first edition (a new
# player's campaign starts with the training), the loading page's Start; the intro's
# message box put away with its button; the view moved (D), turned (Q) and raised (the
# wheel) as the instructor asks, each task ticked in the objectives as it is done; the fire
# engine selected by a click on it and its crew let out with the command bar's button; the
# firefighter the instructor marks chosen by a click on him beside the other, his hose taken
# from the engine and the burning house put out, the second one's hose and the house next
# door cooled; the helicopter selected and landed on its mark with the mark in the middle
# of the view, its crew let out; the road crew's cutter fetched from its truck and the
# crashed car cut open, the driver lifted out by the other firefighter and laid down on the
# street's mark; the flight doctor's treatment, the stretcher and the helicopter; the end
# notice's OK and the main menu. Where the lessons wait on the clock it runs fast (the key
# 3). What the player reads is asked on the program's terminal ("texts", "tasks"), where
# things are as well ("where", "locate", "unit"), as a player looks before clicking; a step
# that did not come off is tried again. While an instruction shows, every task the
# objectives list is readable beside it (four in the view lessons, six in the fire lesson),
# and the fire lesson's view shows the engine and both houses clear of the panels and of
# the instruction.
# Usage: tutorialplay_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
# With Q4_X11_SHOTS naming a folder, a window dump of each lesson is kept there.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_TUTORIALPLAY_X11_INNER" ]; then
    Q4_TUTORIALPLAY_X11_INNER=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../support/x11menu.sh"
failed=0
W=800 H=600
. "$here/../../support/x11player.sh"
# Two frames a second while the walk waits on the lessons (the clock run fast, a film, a
# unit at work), ten around the player's hands.
x11_wait_rate=2

shot() {
    [ -n "$Q4_X11_SHOTS" ] && xwd -root -silent >"$Q4_X11_SHOTS/$1.xwd"
    return 0
}

# lesson <name>: a lesson reached; its window dump kept, and when it came (the walk's
# seconds so far).
began=$(date +%s)
lesson() {
    echo "$name: $1 at $(($(date +%s) - began)) s"
    shot "$1"
}

# marking <name>: the ground marking is drawn; its middle in $x $y.
marking() {
    ask "locate marking $1" || return 1
    [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ]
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
    waiting
    until shows "$2"; do
        [ "$(date +%s)" -le "$u_limit" ] || { bad "\"$2\" was not shown"; return 1; }
        kill -0 $pid 2>/dev/null || { bad "ended while waiting for \"$2\""; return 1; }
        sleep 0.5
    done
    hands
}

# ticked <task>: the objectives list the task as done.
ticked() {
    ask tasks || return 1
    set -- "$1" $(grep -an "^tasks " "$work/$name.out" | tail -2 | head -1 | cut -d: -f1) 0
    tail -n +"$2" "$work/$name.out" | grep -q "^task done $1"
}

# until_ticked <seconds> <task>
until_ticked() {
    t_limit=$(($(date +%s) + $1))
    waiting
    until ticked "$2"; do
        [ "$(date +%s)" -le "$t_limit" ] || return 1
        sleep 0.5
    done
    hands
}

# legible <row>: the objectives panel shows its task row <row> (from 0) of its six-row list
# and no instruction lies over it.
legible() {
    where "Objectives/ob_text_vis6_$1" || { bad "the task row $1 is not shown"; return 1; }
    set -- "$1" $rect
    where TutorialInstruction || return 0
    set -- "$@" $rect
    [ $(($3 + $5)) -le "$7" ] || [ "$3" -ge $(($7 + $9)) ] ||
        { bad "the instruction ($6 $7 $8 $9) lies over the task row $1 ($2 $3 $4 $5)"; return 1; }
}

# in_sight <thing...>: the thing's middle lies in the window, under none of the objectives
# panel, the instruction and the unit bar, and a twelfth of the window's height below the
# instruction at least, so that a house's roof is clear of it too.
in_sight() {
    locate "$@" || { bad "$* is not in the window ($answer)"; return 1; }
    s_x=$x s_y=$y s_what="$*"
    for s_panel in Objectives/backgroundSingle TutorialInstruction Infobar/infobar; do
        where "$s_panel" || continue
        set -- $rect
        s_below=0
        [ "$s_panel" = TutorialInstruction ] && s_below=$((H / 12))
        if [ "$s_x" -ge "$1" ] && [ "$s_x" -lt $(($1 + $3)) ] && [ "$s_y" -ge "$2" ] &&
            [ "$s_y" -lt $(($2 + $4 + s_below)) ]; then
            bad "$s_what at $s_x $s_y lies under $s_panel ($rect)"
            return 1
        fi
    done
    x=$s_x y=$s_y
}

# hold <key> <seconds>: a key held down, as a player holds it to move the view.
hold() {
    hands
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
    settle
}

way() {
    start tutorialplay || return 1
    hit MainMenu/campaign || return 1
    # A new player's campaign goes straight to its first lesson, the training.
    hit SelectGameVersion/btnSV_za2012 || return 1
    i=0
    waiting
    until grep -q "Loading Map 'mod:/Maps/tutorial.q4m'" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 60 ] && { x11_fail "the training was not started"; return 1; }
        sleep 0.5
    done
    # The loading page's Start, pressed until the page has gone: it takes the press once
    # the map is read.
    i=0
    while :; do
        where LoadingPage/LoadingMissionBtnStart && click "$x" "$y"
        xdotool mousemove $((W - 20)) 20
        shows "Getting ready" || break
        i=$((i + 1))
        [ $i -gt 120 ] && { x11_fail "the loading page did not take its Start"; return 1; }
        sleep 1
    done
    lesson 01-intro
    # Once the flight over the ground has ended the instructor speaks: from there on the
    # clock runs fast (the key 3), as a player runs it where the lessons wait on it; the
    # films between the lessons run at their own pace and give the speed back after them.
    until_shows 120 "Welcome to the training ground" || return 1
    key 3 || return 1

    # The intro flight, then the instructor's message box: its button goes on.
    i=0
    waiting
    until where TutorialMessageDialog/btnAbort; do
        i=$((i + 1))
        [ $i -gt 240 ] && { x11_fail "the intro's message box did not come"; return 1; }
        sleep 0.5
    done
    lesson 02-message
    hit TutorialMessageDialog/btnAbort || return 1

    # The view lessons, each as the instruction says.
    until_shows 60 "Move the view: push the mouse" || return 1
    lesson 03-move
    moved() { hold d 0.6 && until_ticked 3 "Move the view"; }
    attempt 03-move moved || return 1
    until_shows 30 "Now turn the view" || return 1
    turned() { hold q 0.6 && until_ticked 3 "Turn the view"; }
    attempt 04-turn turned || return 1
    until_shows 30 "Now raise or lower the view" || return 1
    # Four tasks: the fourth is read below the third, clear of the instruction.
    ask tasks || return 1
    [ "$answer" = "tasks 4" ] || bad "the view lessons list $answer"
    legible 3 || return 1
    lesson 05-four-tasks
    raised() {
        hands
        xdotool mousemove $((W / 2)) $((H / 2))
        xdotool click 4 click 4 click 4
        settle && until_ticked 3 "Raise or lower the view"
    }
    attempt 05-raise raised || return 1
    lesson 05-raised

    # The fire training: the engine drives in; selected with a click, its crew let out.
    until_shows 90 "Select the fire engine" || return 1
    wait_unit 60 "named Fire_Car" '[ "$u_still" = still ]' || { bad "the fire engine did not stop"; return 1; }
    # The lesson's view as the film leaves it, before the player moves it: the engine and
    # both houses in sight, clear of the panels and of the instruction.
    for thing in Fire_Car Fire_House_Burning Fire_House_Coolable; do in_sight named $thing; done
    lesson 06-fire-view
    attempt 06-engine choose named Fire_Car || return 1
    ticked "Select the fire engine" || bad "selecting the engine left its task open"
    letout() { command EmptyCar named Fire_Car && wait_unit 30 "named Fire_Car" '[ "$u_passengers" = 0 ]'; }
    attempt 07-crew letout || return 1
    lesson 07-crew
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
    lesson 09-hose
    # The order took once he turns his hose on the house (or the lesson has gone on): one
    # that left him standing on the way is given again, as a player sees and gives it again.
    doused() {
        unit id "$ff" && [ "$u_sel" = selected ] || choose id "$ff" || return 1
        order Extinguish named Fire_House_Burning &&
            wait_unit 40 "id $ff" '[ "$u_action" = EActionExtinguish ] || shows "The house next door is heating up"'
    }
    attempt 10-extinguish doused || return 1
    # At work on the fire he is no longer the player's: the instructor turns to the second.
    until_shows 30 "The house next door is heating up" || return 1
    # Six tasks, the last three below the instruction's place of old: each one readable.
    ask tasks || return 1
    [ "$answer" = "tasks 6" ] || bad "the fire lesson lists $answer"
    for row in 3 4 5; do legible $row; done
    lesson 10-extinguish
    unit marked || { bad "the second firefighter is not marked"; return 1; }
    ff2=$u_id
    [ "$ff2" != "$ff" ] || bad "the firefighter at the fire is marked again"
    attempt 11-second choose id "$ff2" || return 1
    hosed2() { command GetFirehose named Fire_Car && wait_unit 30 "id $ff2" '[ "$u_equipment" = 256 ]'; }
    attempt 12-hose hosed2 || return 1
    until_ticked 10 "Give a second firefighter a hose" || bad "the second hose's task was not ticked"
    cooled() {
        unit id "$ff2" && [ "$u_sel" = selected ] || choose id "$ff2" || return 1
        order Cool named Fire_House_Coolable &&
            wait_unit 40 "id $ff2" '[ "$u_action" = EActionCool ] || ticked "Cool the neighbouring house"'
    }
    attempt 13-cool cooled || return 1
    lesson 13-cool
    until_ticked 60 "Cool the neighbouring house" || bad "the cooling's task was not ticked"

    # The accident: the helicopter comes over the road; selected, landed on its mark with
    # the mark in the middle of the view, its crew let out.
    until_shows 120 "The rescue helicopter is circling" || return 1
    wait_unit 60 "named Street_Heli" '[ "$u_still" = still ]' || bad "the helicopter did not stop"
    attempt 14-heli choose named Street_Heli || return 1
    ticked "Select the rescue helicopter" || bad "selecting the helicopter left its task open"
    until_shows 30 "Land the helicopter" || return 1
    marking Heli_Landemarkierung || { bad "the landing mark is not drawn"; return 1; }
    landed() {
        unit named Street_Heli && [ "$u_sel" = selected ] || choose named Street_Heli || return 1
        order FlyToLanding marking Heli_Landemarkierung && until_ticked 60 "Land on the landing mark"
    }
    attempt 15-landing landed || return 1
    lesson 15-landed
    marking Heli_Landemarkierung && bad "the landing mark is still drawn after the landing"
    heliout() { command EmptyCar named Street_Heli && wait_unit 30 "named Street_Heli" '[ "$u_passengers" = 0 ]'; }
    attempt 16-helicrew heliout || return 1
    until_ticked 10 "Let the helicopter crew get out" || bad "the helicopter crew's task was not ticked"

    # The road crew: one firefighter fetches the cutter from the truck and cuts the car open.
    until_shows 30 "A firefighter of the road crew needs" || return 1
    unit marked || { bad "no road firefighter is marked"; return 1; }
    cutter=$u_id
    attempt 17-cutter choose id "$cutter" || return 1
    sheared() { command GetShears named Street_Fire_Department && wait_unit 30 "id $cutter" '[ "$u_equipment" = 2 ]'; }
    attempt 18-shears sheared || return 1
    until_ticked 10 "Take the hydraulic cutter" || bad "the cutter's task was not ticked"
    cutopen() {
        unit id "$cutter" && [ "$u_sel" = selected ] || choose id "$cutter" || return 1
        order UseShears named Street_Car && wait_unit 20 "id $cutter" '[ "$u_action" != - ]'
    }
    attempt 19-cut cutopen || return 1
    until_ticked 120 "Cut the crashed car open" || { bad "the cutting's task was not ticked"; return 1; }
    lesson 19-cut

    # The other firefighter lifts the driver out and lays him down on the street's mark.
    until_shows 30 "The driver is free" || return 1
    unit marked || { bad "the second road firefighter is not marked"; return 1; }
    carrier=$u_id
    [ "$carrier" != "$cutter" ] || bad "the cutter is marked again"
    attempt 20-carrier choose id "$carrier" || return 1
    unit named Street_Dummy || { bad "no driver"; return 1; }
    driver=$u_id
    lifted() {
        unit id "$carrier" && [ "$u_sel" = selected ] || choose id "$carrier" || return 1
        order Lift id "$driver" && wait_unit 40 "id $carrier" '[ "$u_carrying" = "$driver" ] && [ "$u_idle" = idle ]'
    }
    attempt 21-lift lifted || return 1
    until_ticked 10 "Lift the driver out of the car" || bad "the lift's task was not ticked"
    marking Street_Marker || { bad "the street mark is not drawn"; return 1; }
    lesson 21-lifted
    laid() {
        unit id "$carrier" && [ "$u_sel" = selected ] || choose id "$carrier" || return 1
        order MoveTo marking Street_Marker && wait_unit 20 "id $carrier" '[ "$u_action" != - ]'
    }
    attempt 22-carry laid || return 1
    until_ticked 90 "Lay the driver down on the mark" || { bad "the set-down's task was not ticked"; return 1; }
    lesson 22-laid

    # The flight doctor treats him; the paramedic takes him on the stretcher into the
    # helicopter.
    until_shows 30 "Now select the doctor" || return 1
    unit marked || { bad "the doctor is not marked"; return 1; }
    doctor=$u_id
    attempt 23-doctor choose id "$doctor" || return 1
    treated() {
        unit id "$doctor" && [ "$u_sel" = selected ] || choose id "$doctor" || return 1
        order Heal id "$driver" && wait_unit 20 "id $doctor" '[ "$u_action" != - ]'
    }
    attempt 24-treat treated || return 1
    until_ticked 120 "Treat the driver" || { bad "the treatment's task was not ticked"; return 1; }
    until_shows 30 "The driver can be moved" || return 1
    unit marked || { bad "the paramedic is not marked"; return 1; }
    bearer=$u_id
    attempt 25-bearer choose id "$bearer" || return 1
    stretcher() {
        unit id "$bearer" && [ "$u_sel" = selected ] || choose id "$bearer" || return 1
        order Lift id "$driver" && wait_unit 20 "id $bearer" '[ "$u_action" != - ]'
    }
    attempt 26-stretcher stretcher || return 1
    until_ticked 90 "Put the driver on the stretcher" || { bad "the stretcher's task was not ticked"; return 1; }
    lesson 26-stretcher
    aboard() {
        unit id "$bearer" && [ "$u_sel" = selected ] || choose id "$bearer" || return 1
        order EnterCar named Street_Heli && wait_unit 20 "id $bearer" '[ "$u_action" != - ]'
    }
    attempt 27-aboard aboard || return 1
    until_ticked 90 "Carry the driver into the helicopter" || { bad "the boarding's task was not ticked"; return 1; }

    # The helicopter leaves, the instructor's last words, the notice that the training is
    # done: its OK leads back to the main menu.
    i=0
    waiting
    until where Notice/btnOkSingle; do
        i=$((i + 1))
        [ $i -gt 240 ] && { x11_fail "no notice at the training's end"; return 1; }
        kill -0 $pid 2>/dev/null || { x11_fail "ended before the training's end"; return 1; }
        sleep 0.5
    done
    shows "The training is complete" || bad "the end notice says something else"
    lesson 28-done
    click "$x" "$y" || return 1
    i=0
    until where MainMenu/campaign; do
        i=$((i + 1))
        [ $i -gt 60 ] && { x11_fail "the notice's OK did not lead to the main menu"; return 1; }
        sleep 0.5
    done
    lesson 29-main-menu
    x11_expected="?Prototype not found: _upgraded2"
    quit 20
}

way || { failed=1; echo "$name: the way stopped after the step $step"; }
[ "$failed" = 0 ] && echo "passed" || echo "failed"
exit $failed
