#!/bin/sh
# Two people play together on one machine, each at his own window: two q4 processes, each on
# a private Xvfb display of 1024 x 768 (one window a display, so neither covers the other),
# kept to 127.0.0.1 (Q4_NET_LOOPBACK_ONLY=1).
# The host: main menu -> Play together -> the 2014 edition -> Host a game -> his name and
# the game's name -> the lobby. The guest: main menu -> Play together -> the 2014 edition ->
# the browser switched to the local network, where the search finds the host's game ->
# select it -> his name -> Join -> the lobby, which shows both names on both screens ->
# Ready. The host's Start: both load the same town; the host's Start on the loading page
# starts the match, the guest's page goes with it, and each screenshot shows the town drawn
# with its panels. The host buys a fire truck and the guest an ambulance, each sent into
# his own view; each town has the other's unit, and each screen shows it. The guest sends
# the host's truck and his own ambulance elsewhere: only the ambulance goes. Then both leave
# The host's pause button puts both screens under the pause page and his click on it sets
# both going again. Then both leave ("quit" on each terminal) and end with 0.
# Every element is aimed at where the program says it is ("where" on its terminal), as a
# player aims by looking.
# Usage: playtogether_x11.sh <q4 executable> <xwdcheck executable>. Exits 77 (skipped)
# without Xvfb, xdotool or xwd. With Q4_X11_SHOTS naming a folder (the test command names
# build/test/shots/net), a window dump of each step of both windows is kept there, numbered
# in the walk's order (<nn>-<step>-host.xwd, <nn>-<step>-guest.xwd), with both programs'
# logs and terminals.
q4=$1
xwdcheck=$2
for tool in xvfb-run Xvfb xdotool xwd; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_PLAYTOGETHER_X11_INNER" ]; then
    Q4_PLAYTOGETHER_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"
export Q4_NET_LOOPBACK_ONLY=1

# The guest's display: a second Xvfb, which picks a free number and tells it.
host_display=$DISPLAY
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$work/display" 2>/dev/null &
xvfb_pid=$!
# With Q4_X11_SHOTS the programs' logs and terminals are kept there too; the last run's
# dumps make way for this one's.
finish() {
    own_kill $host_pid $guest_pid 2>/dev/null
    own_kill $xvfb_pid 2>/dev/null
    wait $xvfb_pid 2>/dev/null
    if [ -n "$Q4_X11_SHOTS" ]; then
        for who in host guest; do
            cp "$work/$who/data/q4/q4/q4.log" "$Q4_X11_SHOTS/$who.log" 2>/dev/null
            grep -v '^uistate ' "$work/$who.out" >"$Q4_X11_SHOTS/$who.out" 2>/dev/null
        done
    fi
    rm -rf "$work"
}
trap finish EXIT
if [ -n "$Q4_X11_SHOTS" ]; then
    mkdir -p "$Q4_X11_SHOTS"
    rm -f "$Q4_X11_SHOTS"/*-host.xwd "$Q4_X11_SHOTS"/*-guest.xwd
fi
i=0
until [ -s "$work/display" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && { echo "the second display did not start"; exit 1; }
    sleep 0.1
done
guest_display=:$(head -1 "$work/display")

# Regions of a running game's screenshot: the world between the panels, the navigator
# bottom right and the order menu bottom left.
world="world 260 300 760 620"
navigator="panel 772 614 1020 764"
ordermenu="panel 2 642 232 706"

# use <host|guest>: the following steps go to that player's program and display.
use() {
    name=$1
    if [ "$1" = host ]; then
        pid=$host_pid DISPLAY=$host_display
        exec 3>&5
    else
        pid=$guest_pid DISPLAY=$guest_display
        exec 3>&6
    fi
    export DISPLAY
    log=$work/$name/data/q4/q4/q4.log
}

# hit <path>: a click on the middle of the element the program says is there.
hit() {
    ask "where $1" || return 1
    set -- $answer
    [ "$3" != - ] || { x11_fail "$2 is not on the screen"; return 1; }
    click "$3" "$4"
}

# type_into <path> <text>: the field clicked, emptied and typed into.
type_into() {
    hit "$1" || return 1
    xdotool key ctrl+a BackSpace End
    for k in $(seq 1 40); do xdotool key BackSpace; done
    xdotool type --delay 30 "$2"
    settle
}

# showing <text>...: each text is among those the interface shows now ($missing: the first
# that is not).
showing() {
    lines=$(wc -l <"$work/$name.out")
    ask texts || return 2
    shown=$(tail -n +$((lines + 1)) "$work/$name.out" | grep '^text ')
    for missing in "$@"; do
        printf '%s\n' "$shown" | grep -q -F "$missing" || return 1
    done
}

# shows <text>...: as showing, within a few seconds, or the run fails.
shows() {
    n=0
    while :; do
        showing "$@"
        case $? in
            0) return 0 ;;
            2) return 1 ;;
        esac
        n=$((n + 1))
        [ $n -lt 30 ] || { x11_fail "\"$missing\" is not shown"; return 1; }
        sleep 0.2
    done
}

# keep <step>: both windows as they are now.
shot=0
keep() {
    [ -n "$Q4_X11_SHOTS" ] || return 0
    shot=$((shot + 1))
    step=$(printf '%02d-%s' $shot "$1")
    DISPLAY=$host_display xwd -root -silent >"$Q4_X11_SHOTS/$step-host.xwd"
    DISPLAY=$guest_display xwd -root -silent >"$Q4_X11_SHOTS/$step-guest.xwd"
}

# loaded <town>: this player's program has loaded that map and settled on it.
loaded() {
    i=0
    until grep -q "^Map '.*$1' loaded" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 600 ] && { x11_fail "the town was not loaded"; return 1; }
        kill -0 $pid 2>/dev/null || { x11_fail "ended while loading the town"; return 1; }
        sleep 0.2
    done
}

# where <path>: $x $y the middle of the element; false when it is not on the screen.
where() {
    ask "where $1" || return 1
    set -- $answer
    [ "$3" != "-" ] || return 1
    x=$3 y=$4
}

# standing <thing>: this player's town has the unit, and it stands still (asked twice in a
# row without a move).
standing() {
    i=0 calm=0
    while [ $calm -lt 2 ]; do
        i=$((i + 1))
        [ $i -gt 400 ] && { x11_fail "$1 never stood still here: $answer"; return 1; }
        ask "unit $1" || return 1
        if [ "$(echo "$answer" | cut -d' ' -f6)" = still ]; then
            calm=$((calm + 1))
        else
            calm=0
        fi
        sleep 0.3
    done
}

# seen <thing>: $x $y a pixel where the unit's figure shows on this player's screen; while it
# is out of the middle of the view the camera is moved with the keys, as a player looks for
# it. False when it never showed.
seen() {
    s_what=$1 n=0
    while [ $n -lt 40 ]; do
        n=$((n + 1))
        ask "locate seen $s_what" || return 1
        set -- $answer
        if [ "$(eval echo \${$#})" = in ]; then
            shift $(($# - 3))
            x=$1 y=$2
            return 0
        fi
        ask "locate $s_what" || return 1
        set -- $answer
        side=$(eval echo \${$#})
        [ "$side" = in ] || [ "$side" = out ] || return 1
        shift $(($# - 3))
        # Into the middle; there, hidden behind a house, the camera turns a little (Q).
        if [ "$1" -le 300 ]; then k=a; elif [ "$1" -ge 724 ]; then k=d
        elif [ "$2" -le 250 ]; then k=w; elif [ "$2" -ge 520 ]; then k=s; else k=q; fi
        xdotool keydown $k
        sleep 0.3
        xdotool keyup $k
        settle || return 1
    done
    return 1
}

# buys <order menu button> <department> <unit> <x> <y> <thing>: the unit bought and sent to
# that point of the window; $bought its identifier once this player's town has it.
buys() {
    # The department's browser, opened again when its row does not show (the noon notice of
    # the day's money may have come in front and taken the click).
    n=0
    while :; do
        ask "locate vehiclerow \"$2\" $3" || return 1
        [ "$(echo "$answer" | awk '{ print $NF }')" = - ] || break
        n=$((n + 1))
        [ $n -le 4 ] || { x11_fail "no row of the $3: $answer"; return 1; }
        if where Earning/btnClose; then click "$x" "$y" || return 1; fi
        hit "Ordermenu/$1" || return 1
    done
    click "$(echo "$answer" | awk '{ print $(NF - 5) }')" "$(echo "$answer" | awk '{ print $(NF - 4) }')" || return 1
    # A click on BUY that did not bring its question up is tried again, as a person clicks
    # again.
    n=0
    until where FreeplayBuySellDialog/btnOk; do
        n=$((n + 1))
        [ $n -le 5 ] || { x11_fail "BUY did not ask for the $3"; return 1; }
        [ $n -eq 1 ] || sleep 0.5
        hit VehicleInfo/btnFreeplayBuy || return 1
    done
    click "$x" "$y" || return 1
    hit VehicleInfo/btnTargetOk || return 1
    click "$4" "$5" || return 1
    bought=-
    i=0
    until [ "$bought" != - ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && { x11_fail "the bought $3 is not in the town"; return 1; }
        ask "unit $6" || return 1
        bought=$(echo "$answer" | awk '{ print $4 }')
        [ "$bought" != - ] || sleep 0.3
    done
}

DISPLAY=$host_display
start host || exit 1
host_pid=$pid
exec 5>&3
DISPLAY=$guest_display
start guest || exit 1
guest_pid=$pid
exec 6>&3
keep menu

use host
hit multiplayer || exit 1
hit btnSV_sw2014 || exit 1
hit btnCreateServer || exit 1
type_into editPlayerName Anna || exit 1
type_into editServerName "Annas town" || exit 1
keep hosting
hit CreateServerBtnCreate || exit 1
ask "where LobbyBtnStart" || exit 1
keep lobby
shows Anna || exit 1

use guest
hit multiplayer || exit 1
hit btnSV_sw2014 || exit 1
# The browser opens on the internet's list: one arrow turns it to the local network.
hit MatchmakingBtnConnectionTypeRight || exit 1
shows "Annas town" || exit 1
keep found
hit listServers/btnSelect || exit 1
type_into editPlayerName Ben || exit 1
keep selected
hit MatchmakingBtnEnter || exit 1
shows Anna Ben || exit 1
settle || exit 1
keep joined
# Ready: the host's Start waits for every guest's mark.
hit LobbyBtnPlayerReady || exit 1
keep ready
use host
settle || exit 1
shows Anna Ben || exit 1
hit LobbyBtnStart || exit 1
loaded || exit 1
use guest
loaded || exit 1
settle 120 || exit 1
use host
settle 120 || exit 1
keep loaded
# The host's Start, offered once both have the town; the guest's page goes with it.
hit LoadingMissionBtnStart || exit 1
use guest
i=0
until ask "where LoadingMissionBtnStart" && [ "$(echo "$answer" | cut -d' ' -f3)" = - ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && { x11_fail "the guest's loading page stayed"; exit 1; }
    sleep 0.2
done
settle || exit 1
use host
settle || exit 1
keep running

# The same town on both sides.
town_host=$(grep "^Map '.*' loaded" "$work/host/data/q4/q4/q4.log" | tail -1)
town_guest=$(grep "^Map '.*' loaded" "$work/guest/data/q4/q4/q4.log" | tail -1)
[ "$town_host" = "$town_guest" ] || { x11_fail "two towns: $town_host / $town_guest"; exit 1; }

# Both windows show the town drawn between the panels, the navigator and the order menu.
for who in host guest; do
    use $who
    DISPLAY=$DISPLAY xwd -root -silent >"$work/running-$who.xwd" || { x11_fail "xwd failed"; exit 1; }
    "$xwdcheck" "$work/running-$who.xwd" $world $navigator $ordermenu || { x11_fail "not the running town"; exit 1; }
done

# Each sees the other's unit: the host buys a fire truck, the guest an ambulance, each as a
# player does (the order menu's department, the unit's row, BUY, OK, GO and a click on the
# town in his window); the other's town has it under the same identifier, and once it
# stands still there the other player brings it into view with the keys and sees its
# figure on his screen.
use host
buys btnFireDept "Fire Dept" FireTruck 512 400 "vehicle firetruck" || exit 1
truck=$bought
keep truck
use guest
buys btnAmbulance Ambulance AmbulanceCar 610 270 "vehicle 24" || exit 1
ambulance=$bought
standing "id $truck" || exit 1
seen "id $truck" || { x11_fail "the host's fire truck does not show on the guest's screen"; exit 1; }
use host
standing "id $ambulance" || exit 1
seen "id $ambulance" || { x11_fail "the guest's ambulance does not show on the host's screen"; exit 1; }
keep othersunits

# Units obey only their owner. The guest clicks the host's truck and sends it with the right
# button to another street; he clicks his own ambulance and sends it the same way. On the
# host's screen (whose camera stays) the ambulance sets off and the truck stays.
use host
ask "locate id $truck" || exit 1
truckat=$(echo "$answer" | awk '{ print $(NF - 2), $(NF - 1) }')
ask "locate id $ambulance" || exit 1
ambulanceat=$(echo "$answer" | awk '{ print $(NF - 2), $(NF - 1) }')
use guest
sendto() {
    seen "id $1" || return 1
    click "$x" "$y" || return 1
    xdotool mousemove 600 470
    settle || return 1
    xdotool click 3
    settle
}
sendto "$truck" || exit 1
sendto "$ambulance" || exit 1
ask "unit id $ambulance" || exit 1
[ "$(echo "$answer" | awk '{ print $7 }')" = selected ] || { x11_fail "the guest's click did not select his ambulance: $answer"; exit 1; }
use host
i=0
while :; do
    ask "locate id $ambulance" || exit 1
    [ "$(echo "$answer" | awk '{ print $(NF - 2), $(NF - 1) }')" = "$ambulanceat" ] || break
    i=$((i + 1))
    [ $i -gt 60 ] && { x11_fail "the guest's ambulance did not obey him: $answer"; exit 1; }
    sleep 0.3
done
sleep 2
ask "locate id $truck" || exit 1
[ "$(echo "$answer" | awk '{ print $(NF - 2), $(NF - 1) }')" = "$truckat" ] || { x11_fail "the host's truck obeyed the guest: $truckat, then $answer"; exit 1; }
keep obeyed
for who in host guest; do
    use $who
    DISPLAY=$DISPLAY xwd -root -silent >"$work/others-$who.xwd" || { x11_fail "xwd failed"; exit 1; }
    "$xwdcheck" "$work/others-$who.xwd" $world $navigator $ordermenu || { x11_fail "not the running town"; exit 1; }
done

# The host pauses with his navigator's pause button: both screens go under the pause page
# (the guest's without the invitation to click); the host's click on his page ends it on both.
# paged <0|1>: this player's game is paused with its page up (1) or runs without it (0).
paged() {
    i=0
    until ask incidents && [ "$(echo "$answer" | awk '{ print $10, $12 }')" = "$1 $1" ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && { x11_fail "paused and page are not $1: $answer"; return 1; }
        sleep 0.1
    done
}
use host
where Navigator/btnSpeed0 || hit Navigator/btnOpen || exit 1
hit Navigator/btnSpeed0 || exit 1
paged 1 || exit 1
use guest
paged 1 || exit 1
settle || exit 1
keep paused
use host
hit btnClickDetector || exit 1
paged 0 || exit 1
use guest
paged 0 || exit 1
settle || exit 1
keep resumed

# Both leave: "quit" on each terminal; each ends with 0 and no complaint in its log.
x11_expected="!No sound: no sound output could be opened"
use guest
quit 60 || exit 1
use host
quit 60 || exit 1
exit 0
