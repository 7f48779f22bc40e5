#!/bin/sh
# The whole way of a free play with the mouse and keys in a real window on a private Xvfb
# display of 1280 x 720, driven by xdotool: main menu -> Free play -> the 2012 edition ->
# the town -> Start; the loading page's Start; the two incidents started from the terminal
# ("fpevent", as a player may type it on the console); the camera flown to each from the
# objectives panel; a fire truck and an ambulance bought and sent with GO and a click on the
# street; a save into a new slot; the truck selected by a click, its crew let out from the
# command bar; a firefighter fetches an extinguisher and puts the fire out, another takes
# the hose and couples it to a hydrant; the ambulance's crew let out, a paramedic treats the
# victim, carries the victim and puts the victim in; the ambulance sent home; both
# incidents rated (points and money change, a ticker line each); the game saved over the
# first slot after the question; the shift ended to the main menu (the finished screen, the
# name entry, the best results); the save loaded from the campaign menu's load and save
# menu; the game as it was saved. Where things are is asked on the program's
# terminal ("where" for a layout's element, "locate" for a unit, an incident or a command
# button, "state" for the clock, money and units), as a player looks before clicking.
#
# A screenshot is taken after each step and looked at: no magenta of a missing texture or
# effect anywhere, and in the running game the world drawn and the navigator, the order
# menu and the objectives panel where their layouts put them; the texts on the screen
# ("texts") hold no text id of the string table nor a name of an identifier's shape.
# The frame time in the running town is printed; with "quality" as the third argument the
# script instead starts the town once at each of the picture settings' five quality levels
# and prints the frame time measured at each.
# Usage: freeplayplayer_x11.sh <q4 executable> <xwdcheck executable> [quality]. Exits 77 (skipped)
# without Xvfb, xdotool or xwd. With Q4_X11_SHOTS naming a folder, the screenshots are kept
# there (window dumps: "ffmpeg -i 05-running.xwd 05-running.png" shows one).
q4=$1
xwdcheck=$2
for tool in xvfb-run xdotool xwd; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_FREEPLAYPLAYER_X11_INNER" ]; then
    Q4_FREEPLAYPLAYER_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
strings=$here/../../../media-src/strings/en.tsv
. "$here/../../support/x11menu.sh"
failed=0
W=1280 H=720

# A step's failure: said, and the run goes on where it can (a later step that needs it
# fails on its own).
bad() {
    echo "$name: $1"
    failed=1
}

# where <path>: $x $y the middle of the element, $rect its "x y w h"; false when it is not
# on the screen.
where() {
    ask "where $1" || return 1
    set -- $answer
    [ "$3" != "-" ] || return 1
    x=$3 y=$4 rect="$5 $6 $7 $8"
}

# locate <thing...>: $x $y of the thing on the screen; false when it is not in the window.
locate() {
    ask "locate $*" || return 1
    set -- $answer
    shift $(($# - 3))
    [ "$3" = in ] || [ "$3" = out ] || return 1
    x=$1 y=$2
    [ "$3" = in ]
}

# hit <path>: a click on the element; false when it is not on the screen.
hit() {
    where "$1" || { bad "$1 is not on the screen"; return 1; }
    click "$x" "$y"
}

# aim <thing...>: the camera moved with W, A, S and D until the thing lies in the middle of
# the window, then $x $y; false when it never came there.
aim() {
    i=0 lastx= lasty=
    while [ $i -lt 20 ]; do
        i=$((i + 1))
        ask "locate $*" || return 1
        ax=$(echo "$answer" | awk '{ print $(NF - 2) }')
        ay=$(echo "$answer" | awk '{ print $(NF - 1) }')
        side=$(echo "$answer" | awk '{ print $NF }')
        [ "$side" = in ] || [ "$side" = out ] || return 1
        if [ "$ax" -gt $((W * 3 / 10)) ] && [ "$ax" -lt $((W * 7 / 10)) ] &&
            [ "$ay" -gt $((H / 4)) ] && [ "$ay" -lt $((H * 6 / 10)) ]; then
            x=$ax y=$ay
            return 0
        fi
        # Where the camera goes no further (the map's edge), a place clear of the panels
        # at the window's bottom and sides does.
        if [ "$ax" = "$lastx" ] && [ "$ay" = "$lasty" ] && [ "$ax" -gt $((W / 5)) ] &&
            [ "$ax" -lt $((W * 4 / 5)) ] && [ "$ay" -gt $((H / 3)) ] && [ "$ay" -lt $((H * 3 / 4)) ]; then
            x=$ax y=$ay
            return 0
        fi
        lastx=$ax lasty=$ay
        if [ "$ax" -le $((W * 3 / 10)) ]; then k=a; elif [ "$ax" -ge $((W * 7 / 10)) ]; then k=d
        elif [ "$ay" -le $((H / 4)) ]; then k=w; else k=s; fi
        xdotool keydown $k
        sleep 0.3
        xdotool keyup $k
        settle || return 1
    done
    return 1
}

# at <thing...>: a left click on the thing, aimed first.
at() {
    aim "$@" || { bad "$* is not on the screen"; return 1; }
    click "$x" "$y"
}

# command <order> [thing...]: the command bar's button of the order clicked; an order meant
# for the unit itself that then waits for its target takes a click on the thing.
command() {
    order=$1
    shift
    ask "locate command $order" || return 1
    [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ] || { bad "the command bar offers no button for $order"; return 1; }
    click "$(echo "$answer" | awk '{ print $(NF - 5) }')" "$(echo "$answer" | awk '{ print $(NF - 4) }')" || return 1
    [ $# -gt 0 ] || return 0
    ask "locate armed" || return 1
    [ "$(echo "$answer" | awk '{ print $NF }')" = "$order" ] || return 0
    at "$@"
}

# order <order> [wait] <thing...>: the order given on the thing as a player gives it: with
# the bar's button when the bar shows one, then a click on the thing; otherwise (the orders
# the pointer chooses by what it is over) the pointer held on the thing until the order's
# cursor shows (at most [wait] seconds, a number), then the order click (the right button).
order() {
    order=$1
    shift
    wait=0
    case $1 in [0-9]*) wait=$1; shift ;; esac
    ask "locate command $order" || return 1
    if [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ]; then
        click "$(echo "$answer" | awk '{ print $(NF - 5) }')" "$(echo "$answer" | awk '{ print $(NF - 4) }')" || return 1
        at "$@"
        return
    fi
    aim "$@" || { bad "$* is not on the screen"; return 1; }
    xdotool mousemove "$x" "$y"
    settle || return 1
    i=0
    while :; do
        ask "locate armed" || return 1
        [ "$(echo "$answer" | awk '{ print $NF }')" != "$order" ] || break
        [ $i -lt $((wait * 2)) ] || { bad "no button for $order and the pointer over $* offers: $answer"; return 1; }
        sleep 0.5
        i=$((i + 1))
    done
    xdotool click 3
    settle
}

# state: the free play's state line in $state.
state() {
    ask state || return 1
    state=$answer
}
field() { echo "$state" | awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }'; }

# until_state <seconds> <awk condition on the state line's fields>: waits for it.
until_state() {
    limit=$(($(date +%s) + $1))
    while [ "$(date +%s)" -le "$limit" ]; do
        state || return 1
        echo "$state" | awk "{ exit !($2) }" && return 0
        sleep 1
    done
    return 1
}

# shot <name> [game]: the screen kept and looked at; with "game" the running game's world
# and panels are looked for where the layouts put them.
shots=${Q4_X11_SHOTS:-$work/shots}
mkdir -p "$shots"
shot() {
    step=$1
    file=$shots/$step.xwd
    xwd -root -silent >"$file" || { bad "xwd failed at $step"; return 1; }
    checks="magenta 0 0 $W $H"
    if [ "$2" = game ]; then
        checks="$checks world $((W / 4)) $((H / 4)) $((W * 3 / 4)) $((H * 3 / 5))"
        # The navigator, the order menu's buttons and the objectives panel's frame.
        for panel in Navigator/navigator Ordermenu/btnFireDept Ordermenu/btnTHW Objectives/objectives; do
            if where "$panel"; then
                set -- $rect
                # A panel rolled up to its title bar leaves too little to tell from around it.
                [ "$4" -ge 40 ] || continue
                checks="$checks panel $1 $2 $(($1 + $3)) $(($2 + $4))"
            else
                bad "$step: $panel is not on the screen"
            fi
        done
    fi
    "$xwdcheck" "$file" $checks >"$work/check.txt" || { bad "$step: the screen is not as it should be"; cat "$work/check.txt"; }
    texts "$step"
}

# texts <step>: the screen's texts against the string table: none is a text id, none has
# an identifier's shape (a raw name such as "GoHomeButton" or "Unitgroup5").
cut -f1 "$strings" | sort -u >"$work/ids.txt"
cut -f2- "$strings" | sort -u >"$work/values.txt"
texts() {
    before=$(grep -c "^texts " "$work/$name.out")
    echo texts >&3
    i=0
    while [ "$(grep -c "^texts " "$work/$name.out")" -le "$before" ] && [ $i -lt 600 ]; do
        i=$((i + 1))
        sleep 0.05
    done
    # The answer's text lines are those before its count line.
    awk -v n="$before" '/^texts / { if (++seen > n) exit } seen == n && /^(text|tooltip) / { sub(/^[a-z]+ /, ""); print }' \
        "$work/$name.out" | sort -u >"$work/shown.txt"
    raw=$(awk 'NR == FNR { id[$0] = 1; next } FILENAME ~ /values/ { value[$0] = 1; next }
               { t = $0 } (t in id && !(t in value)) || t ~ /^ID_/ ||
               (t !~ / / && length(t) >= 6 && t ~ /^[A-Za-z][A-Za-z0-9_]*$/ && !(t in value) &&
                (t ~ /_/ || t ~ /[a-z][A-Z]/ || t ~ /[A-Za-z][0-9]+$/)) { print t }' \
        "$work/ids.txt" "$work/values.txt" "$work/shown.txt")
    [ -z "$raw" ] || { bad "$1: raw text ids on the screen:"; printf '    %s\n' $raw; }
}

# frametime <seconds>: the time a frame took, from the frames drawn in that many seconds.
frametime() {
    seconds=$1
    ask uistate || return 1
    set -- $answer
    f0=$3 t0=$(date +%s.%N)
    sleep "$seconds"
    ask uistate || return 1
    set -- $answer
    awk -v f0="$f0" -v f1="$3" -v t0="$t0" -v t1="$(date +%s.%N)" \
        'BEGIN { if (f1 > f0) printf "%.1f ms a frame (%.1f frames a second)", (t1 - t0) * 1000 / (f1 - f0), (f1 - f0) / (t1 - t0); else printf "no frame" }'
}
# way: the player's whole way in one run of the program, step by step; false at the first
# step that leaves the rest without its ground (the program is ended then).
way() {
    # The picture settings at their lowest level first, as a player on a slow machine sets
    # them (kept by a start of its own, read at the next): at the sanitized build's frame
    # at the default level the player's clicks fall behind the town's clock.
    start player || return 1
    for v in start_lightingdetail start_upscale start_shadowdetail start_postdetail start_effectdetail; do
        echo "set $v 1" >&3
    done
    quit 60 || return 1
    rm -f "$log" "$work/player.in" "$work/player.out"
    start player || return 1
    shot 01-main-menu
    hit MainMenu/freeplay || return 1
    shot 02-edition
    hit SelectGameVersion/btnSV_za2012 || return 1
    shot 03-freeplay-menu
    hit FreeplayDialog/mapButton1 || return 1
    # The map loads within the frame of the click: nothing answers on the terminal until then.
    where FreeplayDialog/btnOk || return 1
    press "$x" "$y" || return 1
    i=0
    until grep -q "^Map '.*' loaded" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 600 ] && { x11_fail "the map was not loaded"; return 1; }
        kill -0 $pid 2>/dev/null || { x11_fail "ended while loading the map"; return 1; }
        sleep 0.5
    done
    settle 120 || return 1
    shot 04-loading
    hit LoadingPage/LoadingMissionBtnStart || return 1
    state || return 1
    [ "$state" != "state -" ] || { x11_fail "no free play runs"; return 1; }
    # The noon notice of the first day's money, put away with its OK.
    if where Earning/btnClose; then click "$x" "$y" || return 1; fi
    shot 05-running game
    echo "frame time at the lowest quality: $(frametime 5)"
    state
    money0=$(field money) points0=$(field points)

    # The incidents, typed on the console as "fpevent".
    echo "fpevent EFPRandomFire" >&3
    echo "fpevent EFPEventHeartAttack" >&3
    until_state 20 '$9 == 1 && $11 == 1' || bad "the incidents did not start: $state"
    settle || return 1
    # The lines the message ticker has shown so far, as a player counts them.
    tickers0=$(field ticker)

    # The fire truck, bought and sent to the fire; the ambulance to the heart attack.
    # row <thing...>: a click on the row "locate" finds.
    row() {
        ask "locate $*" || return 1
        [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ] || { bad "no row: $answer"; return 1; }
        click "$(echo "$answer" | awk '{ print $(NF - 5) }')" "$(echo "$answer" | awk '{ print $(NF - 4) }')"
    }
    # objective <fire|heart>: the camera flown to the incident from its row of the objectives
    # panel (opened first when it is rolled up).
    objective() {
        ask "locate objective $1"
        if [ "$(echo "$answer" | awk '{ print $NF }')" = "-" ] && where Objectives/btnOpen; then
            click "$x" "$y" || return 1
        fi
        row objective "$1" || return 1
        sleep 2
        settle
    }
    buy() { # <objective> <order menu button> <department> <unit> <shot>
        objective "$1"
        settle || return 1
        hit "Ordermenu/$2" || return 1
        shot "$5-browser" game
        row vehiclerow "\"$3\"" "$4" || return 1
        hit VehicleInfo/btnFreeplayBuy || return 1
        shot "$5-asked" game
        budget=$(money)
        hit FreeplayBuySellDialog/btnOk || return 1
        after=$(money)
        [ "$after" -lt "$budget" ] || bad "buying cost nothing: $budget before, $after after"
        hit VehicleInfo/btnTargetOk || return 1
        at incident "$1" || return 1
        shot "$5-sent" game
    }
    money() { ask money && echo "$answer" | cut -d' ' -f2; }
    buy fire btnFireDept "Fire Dept" FireTruck 06-truck
    buy heart btnAmbulance Ambulance AmbulanceCar 07-ambulance
    until_state 120 '$13 >= 2' || bad "the two vehicles did not come: $state"

    # A first save into a new slot.
    key Escape || return 1
    shot 08-quit-dialog
    hit FreeplayQuitDialog/btnSave || return 1
    row row GameFiles/listSavegames 0
    xdotool type --delay 40 "Player"
    settle || return 1
    shot 09-saving
    hit GameFiles/save || return 1
    first=$(find "$XDG_DATA_HOME" -name 'savegame*.qsg' | head -1)
    [ -n "$first" ] || bad "nothing saved below $XDG_DATA_HOME"
    firsttime=$(stat -c %Y.%y "$first" 2>/dev/null)

    # The truck's crew: the truck by a click, the crew let out from the command bar.
    sleep 20
    settle || return 1
    at vehicle 4 || return 1
    shot 10-truck-selected game
    command EmptyCar vehicle 4 || return 1
    sleep 8
    settle || return 1
    shot 11-crew-out game
    at person GetExtinguisher 0 || return 1
    order GetExtinguisher vehicle 4
    sleep 10
    at person GetExtinguisher 0 && order Extinguish fire
    shot 12-extinguishing game
    until_state 120 '$9 == 0' || bad "the fire still burns: $state"
    shot 13-fire-out game
    at person GetFirehose 1 && order GetFirehose vehicle 4
    sleep 10
    at person AttachFireHose 0 && order AttachFireHose hydrant
    shot 14-hose game

    # The heart attack.
    at vehicle 24 && command EmptyCar vehicle 24
    sleep 8
    at person Heal 0 && order Heal victim
    shot 15-treating game
    sleep 30
    at person Heal 0 && order Lift 60 victim
    sleep 15
    at person Heal 0 && order PutInCar vehicle 24
    sleep 15
    at vehicle 24 && command GoHomeButton vehicle 24
    until_state 180 '$11 == 0' || bad "the heart attack was not rated: $state"
    shot 16-rated game
    state
    [ "$(field points)" != "$points0" ] || bad "the points did not change: $state"
    [ "$(field money)" != "$money0" ] || bad "the money did not change: $state"
    [ $(($(field ticker) - tickers0)) -ge 2 ] || bad "no ticker line for each rating: $tickers0 before, $state"

    # Saved over the first slot: the question, Yes.
    key Escape || return 1
    hit FreeplayQuitDialog/btnSave || return 1
    # The new entry heads the list; the first save, the newest, follows it.
    row row GameFiles/listSavegames 1
    hit GameFiles/save || return 1
    shot 17-overwrite-question
    [ "$(stat -c %Y.%y "$first" 2>/dev/null)" = "$firsttime" ] || bad "the slot was written over before the question"
    # The game stands still behind the question: the world now is the one its Yes saves.
    state
    saved=$state
    hit Notice/btnOk || bad "no question before saving over the slot"
    settle
    [ "$(stat -c %Y.%y "$first" 2>/dev/null)" != "$firsttime" ] || bad "the slot was not written over"

    # The main menu, and the save loaded from the campaign menu's load and save menu.
    key Escape || return 1
    # The shift ended: End the shift, Yes, the finished screen, the name entry, the best
    # results' Main menu.
    hit FreeplayQuitDialog/btnFinish || return 1
    hit Notice/btnOk || return 1
    shot 18-finished
    hit FreeplayFinishedDialog/btnContinue || return 1
    hit NewHighscoreDialog/btnNext || return 1
    if where AchievementWindow/btnContinue; then click "$x" "$y"; fi
    hit ShowLocalHighscoreDialog/btnMainMenu || return 1
    shot 19-main-menu
    hit MainMenu/campaign || return 1
    hit SelectGameVersion/btnSV_sw2014 || return 1
    hit Campaign/loadsavegame || return 1
    shot 20-load-menu
    row row LoadSave/listSavegames 0
    where LoadSave/LoadSaveBtnLoadGame || return 1
    press "$x" "$y"
    sleep 5
    settle 120 || return 1
    shot 21-loaded
    state
    for k in money points fire heart vehicles persons; do
        a=$(echo "$saved" | awk -v k=$k '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }')
        b=$(field $k)
        [ "$a" = "$b" ] || bad "$k is $b after the load, $a when saved"
    done
    [ "$(echo "$saved" | cut -d' ' -f2 | cut -c1-5)" = "$(echo "$state" | cut -d' ' -f2 | cut -c1-5)" ] ||
        bad "the clock reads $(echo "$state" | cut -d' ' -f2), $(echo "$saved" | cut -d' ' -f2) when saved"
    hit LoadingPage/LoadingMissionBtnStart
    shot 22-going-on game

    x11_expected="!No sound: no sound output could be opened"
    quit 60
}
# quality: the town started once at each of the picture settings' five quality levels
# (set, kept by a start of its own and read at the next), its frame time printed.
quality() {
    for level in 1 2 3 4 5; do
        start "quality$level" || { failed=1; continue; }
        for v in start_lightingdetail start_upscale start_shadowdetail start_postdetail start_effectdetail; do
            echo "set $v $level" >&3
        done
        quit 60 || { failed=1; continue; }
        export XDG_DATA_HOME=$work/quality$level/data
        log=$XDG_DATA_HOME/q4/q4/q4.log
        name=quality$level-run
        mkfifo "$work/$name.in"
        "$q4" <"$work/$name.in" >"$work/$name.out" 2>&1 &
        pid=$!
        exec 3>"$work/$name.in"
        i=0
        until grep -q "menu_backdrop" "$log" 2>/dev/null || [ $i -gt 240 ]; do i=$((i + 1)); sleep 0.5; done
        settle || { failed=1; continue; }
        # The town from the terminal: the menus' way is the way test's.
        echo "freeplay 2012_fp1.q4m" >&3
        i=0
        until grep -q "^Map '.*' loaded" "$log" 2>/dev/null || [ $i -gt 600 ]; do i=$((i + 1)); sleep 0.5; done
        settle 120 && hit LoadingPage/LoadingMissionBtnStart || { failed=1; continue; }
        echo "frame time at quality level $level: $(frametime 5)"
        quit 60 || failed=1
    done
}

# "quality" as the third argument runs the sweep alone, else the way alone.
if [ "$3" = quality ]; then
    quality
else
    way || failed=1
fi
exit $failed
