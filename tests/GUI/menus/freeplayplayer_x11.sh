#!/bin/sh
# The whole way of a free play with the mouse and keys in a real window on a private Xvfb
# display of 800 x 600 (the settings' smallest), driven by xdotool: main menu -> Free play -> the 2012 edition ->
# the town -> Start; the loading page's Start; the fire started from the terminal
# ("fpevent", as a player may type it on the console); the camera flown to it from the
# objectives panel; a fire truck bought and sent with GO and a click on the street; a save
# into a new slot; the truck selected by a click, its crew let out from the command bar; a
# firefighter fetches an extinguisher and turns it on the fire, another takes the hose,
# couples it to a hydrant and turns it on the fire too, the time run fast with the
# navigator's speed buttons until the fire is out; then the heart attack started from the terminal, an
# intensive-care ambulance (whose paramedics heal) bought and sent to it, its crew let out, a paramedic treats the victim, carries the
# victim and puts the victim in; the ambulance sent home; both incidents rated (points
# change, a ticker line each, the budget moved only by what was bought); the game saved
# over the first slot after the question; the shift ended to the main menu (the finished
# screen, the name entry, the best results); the save loaded from the campaign menu's load
# and save menu; the game as it was saved. Where things are is asked on the program's
# terminal ("where" for a layout's element, "locate" for a unit, an incident or a command
# button, "unit" for how a unit stands, "state" for the clock, money and units), as a
# player looks before clicking; a step that did not come off is tried again as a person
# tries again.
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
    Q4_FREEPLAYPLAYER_X11_INNER=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
strings=$here/../../../media-src/strings/en.tsv
. "$here/../../support/x11menu.sh"
failed=0
W=800 H=600

. "$here/../../support/x11player.sh"

# state: the free play's state line in $state.
state() {
    ask state || return 1
    state=$answer
}
field() { echo "$state" | awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }'; }

# until_state <seconds> <awk condition on the state line's fields>: waits for it, that
# many seconds of the game's own clock (a busy machine's game runs slower than the wall
# clock; a wall limit of four times as much and a minute keeps a stopped game from hanging).
until_state() {
    waiting
    state || return 1
    g_limit=$(echo "$state" | awk -v n="$1" '{ print int($3) + n }')
    limit=$(($(date +%s) + $1 * 4 + 60))
    while [ "$(date +%s)" -le "$limit" ]; do
        echo "$state" | awk "{ exit !($2) }" && { hands; return 0; }
        echo "$state" | awk -v g="$g_limit" '{ exit !($3 > g) }' && return 1
        sleep 1
        state || return 1
    done
    return 1
}

# While the walk only waits on the game (the time run fast, a unit driving or working, the
# camera's flight, a map loading) the town is drawn once a second: the frames the program
# draws while nobody looks cost the machine and prove nothing. Around clicks and camera
# moves it draws five (x11menu.sh's hands and waiting): the program answers the looks on
# its terminal while it waits for its next frame ("terminal_quickanswers"), so a look
# costs no frame; at ten a second the frames drawn while the script only thought between
# its looks were most of the walk's.
x11_wait_rate=1
x11_hand_rate=5
# speed <0-3>: the navigator's speed button, as a player runs the time fast while his
# units drive or work and back at normal speed before he picks one.
speed() {
    hit "Navigator/btnSpeed$1" || return 1
    [ "$1" != 3 ] || waiting
}
# fast <command...>: the time run fast while the player only waits for his units to walk
# or work, back at normal speed once they are done (or the wait gave up): a machine that
# draws few frames a second spends a third of them on each game second so.
fast() {
    speed 3 || return 1
    "$@"
    f_rc=$?
    speed 1 || return 1
    return $f_rc
}

# wait_work <seconds> <thing> <condition>: as wait_unit, for a unit set to a piece of work
# by an order: false as soon as it stands idle and still, doing nothing, with nothing
# about it changing for six looks in a row before the work is done (an order that did
# not take, or a crew member left in his seat), as a person sees that and gives the
# order again rather than waiting on.
wait_work() {
    ww_limit=$(($(date +%s) + $1)) ww_last= ww_same=0
    waiting
    while [ "$(date +%s)" -le "$ww_limit" ]; do
        unit $2 || return 1
        eval "$3" && { hands; return 0; }
        ww_now="$u_idle $u_still $u_action $u_equipment $u_hose $u_passengers $u_carrying"
        if [ "$u_idle $u_still $u_action" = "idle still -" ] && [ "$ww_now" = "$ww_last" ]; then
            ww_same=$((ww_same + 1))
            [ $ww_same -lt 6 ] || return 1
        else
            ww_same=0
        fi
        ww_last=$ww_now
        sleep 0.5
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
    # A panel sliding in (the ticker's strip after a rating) is waited for, as a person
    # looks once it stands.
    settle || return 1
    xwd -root -silent >"$file" || { bad "xwd failed at $step"; return 1; }
    checks="magenta 0 0 $W $H"
    if [ "$2" = game ]; then
        checks="$checks world $((W / 4)) $((H / 4)) $((W * 3 / 4)) $((H * 3 / 5))"
        # An open vehicle browser stands in front of what is under it (on a screen of 4:3
        # over the objectives panel's title bar): a panel under it is not looked for.
        covers=
        for front in VehicleBrowser/browser VehicleInfo/info; do
            if where "$front"; then covers="$covers $rect"; fi
        done
        # The navigator, the order menu's buttons and the objectives panel's frame.
        for panel in Navigator/navigator Ordermenu/btnFireDept Ordermenu/btnTHW Objectives/objectives; do
            if where "$panel"; then
                set -- $rect $covers
                p_x=$1 p_y=$2 p_w=$3 p_h=$4
                shift 4
                p_under=0
                while [ $# -ge 4 ]; do
                    [ "$p_x" -lt $(($1 + $3)) ] && [ $((p_x + p_w)) -gt "$1" ] &&
                        [ "$p_y" -lt $(($2 + $4)) ] && [ $((p_y + p_h)) -gt "$2" ] && p_under=1
                    shift 4
                done
                [ $p_under = 0 ] || continue
                set -- $p_x $p_y $p_w $p_h
                # A panel rolled up to its title bar (the objectives' is 44 high then) leaves
                # too little to tell from the town around it.
                [ "$4" -ge 60 ] || continue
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
    # The picture settings at their lowest level, as a player on a slow machine set them
    # in an earlier session (the configuration the options page writes): at the sanitized
    # build's frame at the default level the player's clicks fall behind the town's clock.
    x11_detail=full
    mkdir -p "$work/player/data/q4/q4"
    {
        echo '<?xml version="1.0" ?>'
        echo '<Q4Config Version="1">'
        for v in start_lightingdetail start_upscale start_shadowdetail start_postdetail start_effectdetail; do
            echo "    <Var Name=\"$v\" Value=\"1\" />"
        done
        # and the frames held to ten a second, which the player's clicks keep up with.
        echo '    <Var Name="start_maxframerate" Value="10" />'
        echo '</Q4Config>'
    } >"$work/player/data/q4/q4/q4.cfg"
    # The player has played the 2014 edition's first mission (a medal in the progress file),
    # so that Campaign -> 2014 opens that edition's menu rather than its first mission.
    cat >"$work/player/data/q4/q4/campaignprogress.xml" <<'EOF_PROGRESS'
<?xml version="1.0" ?>
<progress><missions><mission index="21" score="1000" efficiency="80.000000" missionmedal="1" questSolved="0" /></missions><medals /><TutorialDone value="1" /><GildraStarted value="0" /><UnitUpgrades /></progress>
EOF_PROGRESS
    start player || return 1
    # The looks answered while the window waits for its next frame (see x11_hand_rate).
    echo "set terminal_quickanswers 1" >&3
    shot 01-main-menu
    hit MainMenu/freeplay || return 1
    shot 02-edition
    hit SelectGameVersion/btnSV_za2012 || return 1
    shot 03-freeplay-menu
    hit FreeplayDialog/mapButton1 || return 1
    # The map loads within the frame of the click: nothing answers on the terminal until then.
    where FreeplayDialog/btnOk || return 1
    press "$x" "$y" || return 1
    waiting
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
    # (Measured without the frame limit, which holds the walk's frames.)
    x11_rate 0
    echo "frame time at the lowest quality: $(frametime 2)"
    hands
    state
    money0=$(field money) points0=$(field points)

    # The fire, typed on the console as "fpevent" when the player is ready for it; the heart
    # attack follows once the fire is dealt with, so that a slow machine's clicks do not
    # fall behind the town's clock while the second incident waits.
    state
    [ "$(field fire)" = 1 ] || echo "fpevent EFPRandomFire" >&3
    until_state 20 '$9 == 1' || bad "the fire did not start: $state"
    settle || return 1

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
        # The camera's flight there.
        waiting
        sleep 2
        settle
    }
    # buy <objective> <order menu button> <department> <unit> <shot>: the vehicle bought in
    # the department's browser and sent with GO and a click on the street by the incident.
    buy() {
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

    # The fire truck, bought and sent to the fire.
    buy fire btnFireDept "Fire Dept" FireTruck 06-truck
    until_state 120 '$13 >= 1' || bad "the truck did not come: $state"
    unit vehicle firetruck || return 1
    truck=$u_id
    [ "$truck" != - ] || { bad "no fire truck in the town"; return 1; }

    # A first save into a new slot.
    key Escape || return 1
    shot 07-quit-dialog
    hit FreeplayQuitDialog/btnSave || return 1
    row row GameFiles/listSavegames 0
    xdotool type --delay 40 "Player"
    settle || return 1
    shot 08-saving
    hit GameFiles/save || return 1
    # (Named apart from the helpers' own variables: settle keeps a "first" frame.)
    slotfile=$(find "$XDG_DATA_HOME" -name 'savegame*.qsg' | head -1)
    [ -n "$slotfile" ] || bad "nothing saved below $XDG_DATA_HOME"
    firsttime=$(stat -c %Y.%y "$slotfile" 2>/dev/null)

    # The truck's crew: the truck, parked by the fire, selected by a click; the crew let out
    # from the command bar.
    speed 3 || return 1
    wait_unit 180 "id $truck" '[ "$u_idle" = idle ] && [ "$u_still" = still ]' || bad "the truck did not arrive"
    speed 1 || return 1
    attempt 09-truck-selected choose id "$truck" || return 1
    shot 09-truck-selected game
    letout() { command EmptyCar id "$1" && fast wait_work 30 "id $1" '[ "$u_passengers" = 0 ]'; }
    attempt 10-crew-out letout "$truck" || return 1
    # The two firefighters the player keeps his eyes on.
    unit person GetExtinguisher 0 || return 1
    firefighter=$u_id
    unit person GetExtinguisher 1 || return 1
    hoseman=$u_id
    [ "$firefighter" != - ] && [ "$hoseman" != - ] || { bad "no two firefighters out of the truck"; return 1; }
    shot 10-crew-out game

    # fetch <person> <order> <vehicle>: the person, selected by a click, takes the equipment
    # of the order from the vehicle.
    fetch() {
        choose id "$1" || return 1
        order "$2" id "$3" || return 1
        fast wait_work 40 "id $1" '[ "$u_idle" = idle ] && [ "$u_equipment" != 0 ]'
    }
    # An order came off when the unit sets out or sets to work.
    acting='[ "$u_still" = moving ] || [ "$u_action" != - ]'
    # The fire's rating: its points and the ticker's line.
    state
    points1=$(field points) tickers1=$(field ticker)
    # The second firefighter sent for the hose first, so that he fetches it while the
    # first takes his extinguisher: a fire spreads to what stands near while it burns.
    sendfor() { choose id "$1" && order "$2" id "$3" && wait_unit 20 "id $1" "$acting"; }
    attempt 11-extinguisher sendfor "$hoseman" GetFirehose "$truck" || return 1
    attempt 11-extinguisher fetch "$firefighter" GetExtinguisher "$truck" || return 1
    shot 11-extinguisher game
    douse() { choose id "$1" && order Extinguish fire && wait_unit 20 "id $1" "$acting"; }
    attempt 12-extinguishing douse "$firefighter" || return 1
    shot 12-extinguishing game

    # While he works, the second firefighter, the hose in his hands (fetched again when he
    # came back without it), couples it to the hydrant and turns its water on the fire too
    # (one extinguisher gains on a burning tree slowly).
    hosed() {
        unit id "$hoseman" || return 1
        [ "$u_equipment" != 0 ] || fetch "$hoseman" GetFirehose "$truck"
    }
    attempt 14-hose hosed || return 1
    couple() { choose id "$hoseman" && order AttachFireHose hydrant && fast wait_work 60 "id $hoseman" '[ "$u_hose" = 1 ]'; }
    attempt 14-hose couple || return 1
    state
    if [ "$(field fire)" = 1 ]; then attempt 14-hose douse "$hoseman" || return 1; fi
    shot 14-hose game

    # The time run fast while they work. A fire spreads to what stands near: when the part
    # one was on is out and another still burns, he stops, and the player sends him there.
    fire_out() {
        speed 3 || return 1
        f_end=$(($(date +%s) + 300))
        while [ "$(date +%s)" -le "$f_end" ]; do
            state || return 1
            [ "$(field fire)" = 0 ] && { speed 1; return 0; }
            for f_man in "$firefighter" "$hoseman"; do
                unit id "$f_man" || return 1
                if [ "$u_action" = - ] && [ "$u_still" = still ]; then
                    state || return 1
                    [ "$(field fire)" = 0 ] && { speed 1; return 0; }
                    speed 1 || return 1
                    attempt 13-fire-out douse "$f_man" || return 1
                    speed 3 || return 1
                fi
            done
            sleep 1
        done
        speed 1
        return 1
    }
    fire_out || bad "the fire still burns: $state"
    shot 13-fire-out game
    state
    [ "$(field points)" != "$points1" ] || bad "the fire's rating left the points as they were: $state"
    [ "$(field ticker)" -gt "$tickers1" ] || bad "no ticker line told the fire's rating: $tickers1 before, $state"

    # The heart attack, typed on the console; the intensive-care ambulance, which brings the
    # paramedics who heal, bought and sent to it.
    # (The town's own scheduler may have started one meanwhile: then that one is played.)
    state
    [ "$(field heart)" = 1 ] || echo "fpevent EFPEventHeartAttack" >&3
    until_state 20 '$11 == 1' || bad "the heart attack did not start: $state"
    settle || return 1
    unit victim || return 1
    victim=$u_id
    buy heart btnAmbulance Ambulance IntensiveCare 15-ambulance
    until_state 120 '$13 >= 2' || bad "the ambulance did not come: $state"
    unit vehicle 20 || return 1
    ambulance=$u_id
    [ "$ambulance" != - ] || { bad "no ambulance in the town"; return 1; }
    speed 3 || return 1
    wait_unit 180 "id $ambulance" '[ "$u_idle" = idle ] && [ "$u_still" = still ]' || bad "the ambulance did not arrive"
    speed 1 || return 1
    attempt 16-paramedics choose id "$ambulance" || return 1
    attempt 16-paramedics letout "$ambulance" || return 1
    unit person Heal 0 || return 1
    medic=$u_id
    [ "$medic" != - ] || { bad "no paramedic out of the ambulance"; return 1; }
    shot 16-paramedics game

    # The paramedic treats the victim, lifts and carries the victim (offered once the
    # treatment has made the victim stable enough) and puts the victim in the ambulance;
    # the ambulance is sent home.
    # A victim the paramedic already treats is no target for a second treatment: the
    # crew let out beside the victim sets to work of itself, while the player picks one.
    treated() { unit victim && [ "$u_treated" = 1 ]; }
    # A victim who collapsed at home lies behind the closed flat: the paramedic is first sent
    # into it with the order on the flat, and the flat, opened by him, shows the victim.
    athome() { ask "locate home" && [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ]; }
    medic_in=
    treat() {
        treated && return 0
        choose id "$medic" || return 1
        treated && return 0
        if [ -z "$medic_in" ] && athome; then
            order EnterHouse 10 home && wait_unit 20 "id $medic" "$acting" || return 1
            wait_unit 60 "id $medic" '[ "$u_idle" = idle ] && [ "$u_still" = still ]' || return 1
            medic_in=1
        fi
        order Heal victim && wait_unit 20 "id $medic" "$acting"
    }
    attempt 17-treating treat || return 1
    shot 17-treating game
    speed 3 || return 1
    wait_unit 120 victim '[ "$u_treated" = 1 ]' || bad "the victim was not treated"
    wait_unit 60 "id $medic" '[ "$u_idle" = idle ]' || bad "the paramedic did not finish the treatment"
    speed 1 || return 1
    lift() { choose id "$medic" && order Lift 60 victim && fast wait_unit 40 "id $medic" '[ "$u_carrying" = "$victim" ] && [ "$u_idle" = idle ]'; }
    attempt 18-carrying lift || return 1
    shot 18-carrying game
    load() { choose id "$medic" && order PutInCar id "$ambulance" && fast wait_unit 40 "id $ambulance" '[ "$u_transport" = 1 ]'; }
    attempt 19-in-ambulance load || return 1
    shot 19-in-ambulance game
    state
    points2=$(field points) tickers2=$(field ticker) money2=$(field money)
    # (An ambulance parked near the town's exit may have left it by the next look.)
    home() {
        choose id "$ambulance" && command GoHomeButton id "$ambulance" &&
            { wait_unit 20 "id $ambulance" '[ "$u_still" = moving ]' || [ "$u_id" = - ]; }
    }
    attempt 20-rated home || return 1
    speed 3 || return 1
    until_state 180 '$11 == 0' || bad "the heart attack was not rated: $state"
    speed 1 || return 1
    shot 20-rated game
    state
    [ "$(field points)" != "$points2" ] || bad "the heart attack's rating left the points as they were: $state"
    [ "$(field ticker)" -gt "$tickers2" ] || bad "no ticker line told the heart attack's rating: $tickers2 before, $state"
    # A free play pays no money for an incident: the budget moved by what was bought.
    [ "$(field money)" = "$money2" ] || bad "the heart attack's rating changed the budget: $money2 before, $state"
    [ "$(field money)" -lt "$money0" ] || bad "the two vehicles cost nothing: $money0 at the start, $state"

    # Saved over the first slot: the question, Yes.
    key Escape || return 1
    hit FreeplayQuitDialog/btnSave || return 1
    # The new entry heads the list; the first save, the newest, follows it.
    row row GameFiles/listSavegames 1
    [ "$(stat -c %Y.%y "$slotfile" 2>/dev/null)" = "$firsttime" ] ||
        bad "the slot was written after its save: $firsttime then, $(stat -c %Y.%y "$slotfile" 2>/dev/null) now"
    slottime=$(stat -c %Y.%y "$slotfile" 2>/dev/null)
    hit GameFiles/save || return 1
    shot 21-overwrite-question
    [ "$(stat -c %Y.%y "$slotfile" 2>/dev/null)" = "$slottime" ] || bad "the slot was written over before the question"
    # The game stands still behind the question: the world now is the one its Yes saves.
    state
    saved=$state
    hit Notice/btnOk || bad "no question before saving over the slot"
    settle
    [ "$(stat -c %Y.%y "$slotfile" 2>/dev/null)" != "$slottime" ] || bad "the slot was not written over"

    # The main menu, and the save loaded from the campaign menu's load and save menu.
    key Escape || return 1
    # The shift ended: End the shift, Yes, the finished screen, the name entry, the best
    # results' Main menu.
    hit FreeplayQuitDialog/btnFinish || return 1
    hit Notice/btnOk || return 1
    shot 22-finished
    hit FreeplayFinishedDialog/btnContinue || return 1
    hit NewHighscoreDialog/btnNext || return 1
    if where AchievementWindow/btnContinue; then click "$x" "$y"; fi
    hit ShowLocalHighscoreDialog/btnMainMenu || return 1
    shot 23-main-menu
    hit MainMenu/campaign || return 1
    hit SelectGameVersion/btnSV_sw2014 || return 1
    hit Campaign/loadsavegame || return 1
    shot 24-load-menu
    row row LoadSave/listSavegames 0
    if where LoadSave/LoadSaveBtnLoadGame; then
        press "$x" "$y"
    else
        # (A click the list took as a double click loads the save at once.)
        ask uistate
        echo "$name: the load menu's Load is not on the screen: $answer"
    fi
    waiting
    # The save loads within the frame of the click: the terminal answers once it is read,
    # with the free play it holds.
    i=0
    state || return 1
    while [ "$state" = "state -" ]; do
        i=$((i + 1))
        [ $i -gt 300 ] && { x11_fail "the save was not loaded"; return 1; }
        sleep 0.2
        state || return 1
    done
    settle 120 || return 1
    shot 25-loaded
    state
    for k in money points fire heart vehicles persons; do
        a=$(echo "$saved" | awk -v k=$k '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }')
        b=$(field $k)
        [ "$a" = "$b" ] || bad "$k is $b after the load, $a when saved"
    done
    [ "$(echo "$saved" | cut -d' ' -f2 | cut -c1-5)" = "$(echo "$state" | cut -d' ' -f2 | cut -c1-5)" ] ||
        bad "the clock reads $(echo "$state" | cut -d' ' -f2), $(echo "$saved" | cut -d' ' -f2) when saved"
    hit LoadingPage/LoadingMissionBtnStart
    shot 26-going-on game

    # The town's walkers find a path of theirs blocked now and then by the vehicles the
    # player parked in the street: the spawn point says so and waits.
    x11_expected='!No sound: no sound output could be opened
" is blocked.'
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
        # Each level's own frame time: no frame limit.
        echo "set start_maxframerate 0" >&3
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
        # The click raised the frame limit to the hands' rate: the level's own frame time
        # is measured without one.
        x11_rate 0
        echo "frame time at quality level $level: $(frametime 5)"
        quit 60 || failed=1
    done
}

# "quality" as the third argument runs the sweep alone, else the way alone.
if [ "$3" = quality ]; then
    quality
else
    way || { failed=1; echo "$name: the way stopped after the step $step"; }
fi
[ "$failed" = 0 ] && echo "passed" || echo "failed"
exit $failed
