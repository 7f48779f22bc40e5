#!/bin/sh
# Four people play one town together, each at his own (headless) q4 on this machine, kept to
# 127.0.0.1 (Q4_NET_LOOPBACK_ONLY=1). Every step is a player's: clicks, keys and typing go
# into each program's window-system queue through its terminal ("click", "keyboard",
# "typing"), aimed where the program says the element or the unit is ("where", "locate").
# Anna hosts: main menu -> Play together -> the 2014 edition -> Host a game -> her name and
# the game's -> the lobby. Ben, Cleo and Dan, all at once, each find her game by the local
# search, select it, type their names, join and mark themselves ready; the lobby shows all
# four names. Anna
# starts; all four load the same town, and her Start on the loading page starts the match
# for everyone. Each buys a unit and calls it into the town, the three guests at the same
# moment; every town has all four units under the same identifiers, and each unit drives in
# to the point its owner called it to. Each guest then selects his unit by a click on it and
# sends it off with the right button; on Anna's screen each of them drives away. The four
# purchases are paid from the one budget Anna's program keeps: every screen shows her money.
# Ben says something in the chat, and all four programs show his line. The incidents
# Anna's scheduler started stand in every player's list the same (numbers, names, ratings
# and points), each screen shows her score: the match's first one and the solved ones'
# points; the supervisor's alert of an incident comes on every screen. Ben's pause button does nothing; Anna's stops every world, each screen under its
# pause page, and her click on her page sets all four going again. At each of these steps every guest
# has compared his world with the digests Anna's program sends and found none differing.
# Then Dan's program dies: the three left see him leave, his unit is another player's on
# each screen and their worlds agree on; his program started again does not find the
# running match among the games it may join. All leave ("quit") and end with 0.
# Usage: playfour_headless.sh <q4 executable>. With Q4_PLAYFOUR_KEEP naming a folder the
# programs' logs and terminals are kept there.
q4=$1
. "$(dirname "$0")/../support/x11menu.sh"
# The shared helpers are the window scripts'; here every program runs headless.
export SDL_VIDEODRIVER=dummy Q4_NET_LOOPBACK_ONLY=1
started=$(date +%s)
# Ports of this run's own, as a player may set them in his configuration: other programs on
# the machine may hold the game's default ones. They lie below the system's range of passing
# ports (32768 and up), which it hands to every outgoing connection (one of them took the
# host's port now and then), and below the network tests' own (20000 and up).
game_port=$((12000 + $$ % 4000))
search_port=$((game_port + 4000))

x11_fail() {
    echo "$name: $1"
    [ -f "$work/$name.out" ] && grep -v '^uistate \|^inputs \|^text' "$work/$name.out" | tail -40
    return 1
}

finish() {
    for p in $pids; do own_kill "$p" 2>/dev/null; done
    if [ -n "$Q4_PLAYFOUR_KEEP" ]; then
        for who in anna ben cleo dan; do
            cp "$work/$who/data/q4/q4/q4.log" "$Q4_PLAYFOUR_KEEP/$who.log" 2>/dev/null
            grep -v '^uistate \|^inputs ' "$work/$who.out" >"$Q4_PLAYFOUR_KEEP/$who.out" 2>/dev/null
        done
    fi
    rm -rf "$work"
}
trap finish EXIT
trap "exit 1" INT TERM

# phase <what>: the seconds since the start, for a look at where a slow run spent them.
phase() {
    echo "$(($(date +%s) - started)) s: $1"
}

# launch <name> <fd>: q4 in its own data folders, its terminal on that descriptor.
pids=
launch() {
    name=$1
    mkdir -p "$work/$name/data" "$work/$name/run"
    chmod 700 "$work/$name/run"
    mkfifo "$work/$name.in"
    XDG_DATA_HOME=$work/$name/data XDG_RUNTIME_DIR=$work/$name/run "$q4" <"$work/$name.in" >"$work/$name.out" 2>&1 &
    eval "pid_$name=$!"
    pids="$pids $!"
    eval "exec $2>\"$work/$name.in\""
}

# use <name>: the following steps go to that player's program.
use() {
    name=$1
    eval "pid=\$pid_$name"
    case $1 in
        anna) exec 3>&5 ;;
        ben) exec 3>&6 ;;
        cleo) exec 3>&7 ;;
        dan) exec 3>&8 ;;
    esac
    log=$work/$name/data/q4/q4/q4.log
}

# menu: this program's main menu is up and settled.
menu() {
    i=0
    until ask "where multiplayer" && [ "$(echo "$answer" | cut -d' ' -f3)" != - ]; do
        i=$((i + 1))
        [ $i -gt 600 ] && { x11_fail "the main menu did not open"; return 1; }
        sleep 0.2
    done
    settle
}

# setvar <variable> <value>: set on this program's terminal, and read back.
setvar() {
    echo "set $1 $2" >&3
    echo "set $1" >&3
    i=0
    until grep -q "^$1 = \"$2\"" "$work/$name.out"; do
        i=$((i + 1))
        [ $i -gt 200 ] && { x11_fail "$1 was not set"; return 1; }
        sleep 0.05
    done
}

# hands: every input step the terminal queued has gone into the program's queue.
hands() {
    i=0
    until ask inputs && [ "$answer" = "inputs 0" ]; do
        i=$((i + 1))
        [ $i -gt 600 ] && { x11_fail "the input was not taken"; return 1; }
        sleep 0.05
    done
}

# click <x> <y> [button]: the pointer there, the button pressed and let go, the interface
# settled again.
click() {
    ask "click $1 $2 ${3:-1}" || return 1
    hands || return 1
    settle
}

# hit <path>: a click on the middle of the element the program says is there.
hit() {
    ask "where $1" || return 1
    set -- $answer
    [ "$3" != - ] || { x11_fail "$2 is not on the screen"; return 1; }
    click "$3" "$4"
}

# where <path>: $x $y the middle of the element; false when it is not on the screen.
where() {
    ask "where $1" || return 1
    set -- $answer
    [ "$3" != "-" ] || return 1
    x=$3 y=$4
}

# type_into <path> <text>: the field clicked, emptied and typed into.
type_into() {
    hit "$1" || return 1
    # The terminal runs its lines in order: the typing's answer comes after the keys'.
    echo "keyboard End" >&3
    for k in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24; do
        echo "keyboard Backspace" >&3
    done
    ask "typing $2" || return 1
    hands || return 1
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
        [ $n -lt 100 ] || { x11_fail "\"$missing\" is not shown"; return 1; }
        sleep 0.2
    done
}

# loaded: this player's program has loaded a town.
loaded() {
    i=0
    until grep -q "^Map '.*' loaded" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 1500 ] && { x11_fail "the town was not loaded"; return 1; }
        kill -0 $pid 2>/dev/null || { x11_fail "ended while loading the town"; return 1; }
        sleep 0.2
    done
}

# joined: this guest's program has connected to the host.
joined() {
    i=0
    until grep -q "^connected to server at " "$log" 2>/dev/null; do
        i=$((i + 1))
        grep -q "^failed connecting to server\|^disconnected because" "$log" 2>/dev/null && { x11_fail "could not join"; return 1; }
        [ $i -gt 300 ] && { x11_fail "did not connect"; return 1; }
        sleep 0.1
    done
}

# join <name> <Name>: the guest finds the host's game by the local search and joins it.
join() {
    use "$1"
    hit multiplayer || return 1
    hit btnSV_sw2014 || return 1
    # The browser opens on the internet's list: one arrow turns it to the local network.
    hit MatchmakingBtnConnectionTypeRight || return 1
    shows "Annas town" || return 1
    hit listServers/btnSelect || return 1
    type_into editPlayerName "$2" || return 1
    hit MatchmakingBtnEnter || return 1
    joined || return 1
    shows Anna "$2" || return 1
    settle || return 1
    hit LobbyBtnPlayerReady
}

# buys <order menu button> <department> <unit> <x> <y> <thing> [known ids]: the unit bought
# and sent to that point of the window; $bought its identifier once this player's town has
# it (the first such unit that is none of the known ones).
buys() {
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
        [ $i -gt 200 ] && { x11_fail "the bought $3 is not in the town"; return 1; }
        for nth in 0 1 2 3; do
            ask "unit $6 $nth" || return 1
            bought=$(echo "$answer" | awk '{ print $5 }')
            case " $7 " in *" $bought "*) bought=- ;; *) break ;; esac
        done
        [ "$bought" != - ] || sleep 0.3
    done
}

# has <id>: this player's town has the unit (it may still be driving in).
has() {
    i=0
    while :; do
        ask "locate id $1" || return 1
        [ "$(echo "$answer" | awk '{ print $NF }')" = - ] || return 0
        i=$((i + 1))
        [ $i -gt 100 ] && { x11_fail "unit $1 is not in this town"; return 1; }
        sleep 0.3
    done
}

# standing <id>: the unit stands still here (asked twice in a row without a move).
standing() {
    i=0 calm=0
    while [ $calm -lt 2 ]; do
        i=$((i + 1))
        [ $i -gt 600 ] && { x11_fail "$1 never stood still here: $answer"; return 1; }
        ask "unit id $1" || return 1
        if [ "$(echo "$answer" | cut -d' ' -f6)" = still ]; then calm=$((calm + 1)); else calm=0; fi
        sleep 0.3
    done
}

# seen <id>: $x $y a pixel where the unit's figure shows on this player's screen; while it is
# out of the middle of the view the camera is moved with the keys, as a player looks for it.
seen() {
    s_what=$1 n=0
    while [ $n -lt 40 ]; do
        n=$((n + 1))
        ask "locate seen id $s_what" || return 1
        set -- $answer
        if [ "$(eval echo \${$#})" = in ]; then
            shift $(($# - 3))
            x=$1 y=$2
            return 0
        fi
        ask "locate id $s_what" || return 1
        set -- $answer
        side=$(eval echo \${$#})
        [ "$side" = in ] || [ "$side" = out ] || return 1
        shift $(($# - 3))
        if [ "$1" -le 300 ]; then k=A; elif [ "$1" -ge 724 ]; then k=D
        elif [ "$2" -le 250 ]; then k=W; elif [ "$2" -ge 520 ]; then k=S; else k=Q; fi
        ask "keyboard $k 6" || return 1
        hands || return 1
        settle || return 1
    done
    return 1
}

# at <id>: $place the unit's pixel on this player's screen.
at() {
    ask "locate id $1" || return 1
    place=$(echo "$answer" | awk '{ print $(NF - 2), $(NF - 1) }')
}

# The guests still in the match.
guests="ben cleo dan"

# apart: why this guest's world went apart from Anna's: the actors whose lines differ
# between what his program logged at that step and what hers kept of it ("<" his, ">"
# hers).
apart() {
    guest=$name
    step=$(grep -o "differs from the host's at step [0-9]*" "$log" | head -1 | awk '{ print $NF }')
    [ -n "$step" ] || return 0
    grep "^digestline $step " "$log" | cut -d' ' -f3- | sort >"$work/apart.guest"
    use anna
    lines=$(wc -l <"$work/$name.out")
    ask "digest sent $step" || return 0
    tail -n +$((lines + 1)) "$work/$name.out" | grep '^digestline ' | cut -d' ' -f2- | sort >"$work/apart.host"
    echo "$guest apart at step $step ($answer):"
    diff "$work/apart.guest" "$work/apart.host" | grep '^[<>]' | head -20
    use "$guest"
}

# agree: every guest has compared his world with the digests the host sent since the
# last look (two at least) and found none differing, and read all of the host's object
# data: a record of an actor he lacks would have cost every actor behind it its update.
agree() {
    for who in $guests; do
        use $who
        stopped=$(grep "object data stopped" "$log" 2>/dev/null | head -3)
        [ -z "$stopped" ] || { x11_fail "the host's object data did not reach all his actors: $stopped"; return 1; }
        eval "seen=\${compared_$who:-0}"
        i=0
        while :; do
            ask digest || return 1
            set -- $answer
            [ "$8" = 0 ] || { x11_fail "his world differs from the host's: $answer"; apart; return 1; }
            [ "$6" -ge $((seen + 2)) ] && break
            i=$((i + 1))
            [ $i -gt 100 ] && { x11_fail "the host's digests do not come: $answer"; return 1; }
            sleep 0.3
        done
        eval "compared_$who=$6"
    done
}

# owner <id>: $owner the player the unit belongs to in this player's town, as the world
# digest's line of it says.
owner() {
    digestfield "$1" owner || return 1
    owner=$field
}

# digestfield <id> <key>: $field the value after the key in the unit's line of this
# player's world digest.
digestfield() {
    lines=$(wc -l <"$work/$name.out")
    before=$(grep -c "^digest " "$work/$name.out")
    echo "digest list" >&3
    i=0
    while [ "$(grep -c "^digest " "$work/$name.out")" -le "$before" ]; do
        i=$((i + 1))
        [ $i -gt 600 ] && { x11_fail "no answer to digest list"; return 1; }
        kill -0 $pid 2>/dev/null || { x11_fail "ended while asked digest list"; return 1; }
        sleep 0.05
    done
    field=$(tail -n +$((lines + 1)) "$work/$name.out" |
        awk -v id="$1" -v key="$2" '$1 == "digestline" && $2 == id { for (i = 3; i < NF; ++i) if ($i == key) print $(i + 1) }' |
        tail -1)
    [ -n "$field" ] || { x11_fail "unit $1 is not in the digest's lines"; return 1; }
}

# logged <text> [seconds]: this player's log has a line with the text, within the time.
logged() {
    i=0
    until grep -q -F "$1" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt $((${2:-30} * 5)) ] && return 1
        sleep 0.2
    done
}

# listing: this player's incident list ($list, an "incident <number> <rating> <points>
# <name>" line each, in his panel's order) and the line after it ($summary: count, rated,
# points, money, paused, page, time); "fact <key>" reads a field of that line.
listing() {
    lines=$(wc -l <"$work/$name.out")
    ask incidents || return 1
    summary=$answer
    list=$(tail -n +$((lines + 1)) "$work/$name.out" | grep '^incident ')
    return 0
}
fact() { echo "$summary" | awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }'; }

# alike: every guest's screen lists the incidents Anna's does and shows her score and her
# money (a guest may be a moment behind: he is asked again for a while); $incidents and
# $rated Anna's counts, $points her score.
alike() {
    for who in $guests; do
        i=0
        while :; do
            use anna
            listing || return 1
            mine=$list incidents=$(fact incidents) rated=$(fact rated) points=$(fact points)
            hers="$(fact points) $(fact money)"
            use $who
            listing || return 1
            [ "$list" = "$mine" ] && [ "$(fact points) $(fact money)" = "$hers" ] && break
            i=$((i + 1))
            [ $i -gt 60 ] && { x11_fail "his incidents, score or money are not Anna's: $summary
$list
Anna's: $hers
$mine"; return 1; }
            sleep 0.3
        done
    done
}

# frozen <yes|no>: on every screen the game is paused under the pause page (yes) or runs
# without it (no); $time_<name> each one's game time then.
frozen() {
    want=1
    [ "$1" = yes ] || want=0
    for who in anna ben cleo dan; do
        use $who
        i=0
        until listing && [ "$(fact paused)" = $want ] && [ "$(fact page)" = $want ]; do
            i=$((i + 1))
            [ $i -gt 100 ] && { x11_fail "paused and page are not $want: $summary"; return 1; }
            sleep 0.1
        done
        eval "time_$who=$(fact time)"
    done
}

launch anna 5
launch ben 6
launch cleo 7
launch dan 8
for who in anna ben cleo dan; do
    use $who
    menu || exit 1
    setvar match_making_port $search_port || exit 1
    setvar game_server_port $game_port || exit 1
done

phase "four main menus"
use anna
hit multiplayer || exit 1
hit btnSV_sw2014 || exit 1
hit btnCreateServer || exit 1
type_into editPlayerName Anna || exit 1
type_into editServerName "Annas town" || exit 1
hit CreateServerBtnCreate || exit 1
ask "where LobbyBtnStart" || exit 1
shows Anna || exit 1

# The three come in at once, as three people would.
join ben Ben &
ben_joins=$!
join cleo Cleo &
cleo_joins=$!
join dan Dan &
dan_joins=$!
for j in $ben_joins $cleo_joins $dan_joins; do
    wait $j || exit 1
done
for who in anna ben cleo dan; do
    use $who
    shows Anna Ben Cleo Dan || exit 1
done

phase "the lobby full"
use anna
settle || exit 1
hit LobbyBtnStart || exit 1
for who in anna ben cleo dan; do
    use $who
    loaded || exit 1
done
for who in anna ben cleo dan; do
    use $who
    settle 180 || exit 1
done
phase "four towns loaded"
use anna
hit LoadingMissionBtnStart || exit 1
for who in ben cleo dan; do
    use $who
    i=0
    until ask "where LoadingMissionBtnStart" && [ "$(echo "$answer" | cut -d' ' -f3)" = - ]; do
        i=$((i + 1))
        [ $i -gt 300 ] && { x11_fail "the guest's loading page stayed"; exit 1; }
        sleep 0.2
    done
    settle || exit 1
done

# One town for all four.
town=$(grep "^Map '.*' loaded" "$work/anna/data/q4/q4/q4.log" | tail -1)
for who in ben cleo dan; do
    other=$(grep "^Map '.*' loaded" "$work/$who/data/q4/q4/q4.log" | tail -1)
    [ "$other" = "$town" ] || { echo "$who: another town: $other / $town"; exit 1; }
done

phase "the match running"
agree || exit 1
use anna
ask money || exit 1
money_start=$(echo "$answer" | cut -d' ' -f2)
listing || exit 1
points_start=$(fact points)
# Each buys a unit of his own and calls it into his view; the three guests at the same
# moment, so that their units come in at one entry one after the other.
use anna
buys btnFireDept "Fire Dept" FireTruck 512 400 "vehicle firetruck" || exit 1
truck=$bought
guest_buys() {
    use "$1"
    shift
    buys "$@" || return 1
    echo "$bought" >"$work/$name.bought"
}
guest_buys ben btnAmbulance Ambulance AmbulanceCar 610 270 "vehicle 24" &
ben_buys=$!
guest_buys cleo btnPolice Police PatrolCar 512 400 "vehicle patrolcar" &
cleo_buys=$!
guest_buys dan btnFireDept "Fire Dept" FireTruck 560 330 "vehicle firetruck" "$truck" &
dan_buys=$!
for j in $ben_buys $cleo_buys $dan_buys; do
    wait $j || exit 1
done
ambulance=$(cat "$work/ben.bought") patrol=$(cat "$work/cleo.bought") truck2=$(cat "$work/dan.bought")
[ "$(printf '%s\n' $truck $ambulance $patrol $truck2 | sort -u | wc -l)" -eq 4 ] ||
    { echo "the four units share identifiers: $truck $ambulance $patrol $truck2"; exit 1; }

phase "four units bought"
# One budget: Anna's program paid the four, and every screen shows what is left.
alike || exit 1
use anna
ask money || exit 1
[ "$(echo "$answer" | cut -d' ' -f2)" -lt "$money_start" ] || { x11_fail "the four units cost nothing: $money_start, then $answer"; exit 1; }
# Every town has every player's unit, under the same identifier.
for who in anna ben cleo dan; do
    use $who
    for unit in $truck $ambulance $patrol $truck2; do
        has $unit || exit 1
    done
done

# Each unit drove in to the point its owner called it to (none is left standing at the
# entry), and the clients' worlds agree with the host's. The drive is over when Anna's
# program, whose world moves the units, has the unit out in the town with no order left
# and standing: a unit waiting its turn at the entry behind the others, or for a busy host
# to move it on, stands still on its owner's screen too, short of its point. His screen
# then shows it where he called it, once the host's last places have reached him.
arrived() {
    a_who=$1 a_unit=$2 a_x=$3 a_y=$4
    use anna
    i=0
    while :; do
        standing "$a_unit" || return 1
        digestfield "$a_unit" hidden || return 1
        [ "$field" = 0 ] && [ "$(echo "$answer" | awk '{ print $NF }')" = - ] && break
        i=$((i + 1))
        [ $i -gt 200 ] && { x11_fail "unit $a_unit never ended its drive here: $answer"; return 1; }
        sleep 0.3
    done
    use "$a_who"
    i=0
    while :; do
        standing "$a_unit" || return 1
        at "$a_unit" || return 1
        set -- $place
        dx=$(($1 - a_x)) dy=$(($2 - a_y))
        [ $((dx * dx + dy * dy)) -le $((200 * 200)) ] && return 0
        i=$((i + 1))
        [ $i -gt 20 ] && { x11_fail "unit stands at $1 $2, called to $a_x $a_y"; return 1; }
        sleep 0.5
    done
}
arrived anna "$truck" 512 400 || exit 1
arrived ben "$ambulance" 610 270 || exit 1
arrived cleo "$patrol" 512 400 || exit 1
arrived dan "$truck2" 560 330 || exit 1
phase "every unit at its point"
agree || exit 1

# Each guest sends his own unit off: a click on it where his screen shows it, the right
# button on another street. On Anna's screen (her camera stays) it drives away.
order() {
    use "$1"
    standing "$2" || return 1
    use anna
    standing "$2" || return 1
    at "$2" || return 1
    before=$place
    use "$1"
    seen "$2" || { x11_fail "his own unit does not show on his screen"; return 1; }
    click "$x" "$y" || return 1
    ask "unit id $2" || return 1
    [ "$(echo "$answer" | awk '{ print $7 }')" = selected ] || { x11_fail "the click did not select unit $2: $answer"; return 1; }
    ask "pointer 600 470" || return 1
    hands || return 1
    settle || return 1
    click 600 470 3 || return 1
    use anna
    i=0
    while :; do
        at "$2" || return 1
        [ "$place" = "$before" ] || return 0
        i=$((i + 1))
        [ $i -gt 100 ] && { x11_fail "unit $2 did not obey its owner: $answer"; return 1; }
        sleep 0.3
    done
}
phase "every town has every unit"
order ben "$ambulance" || exit 1
order cleo "$patrol" || exit 1
order dan "$truck2" || exit 1

phase "each guest's unit obeyed him"
agree || exit 1

# Ben chats: T opens the chat's input, he types his line and sends it with Return. The
# host passes it on: every program shows it as Ben's, his own included.
# He types once the field has the keys, as a person looks for its cursor first: the steps
# go into the queue a frame apart, and letters sent before the field took the keyboard
# would go to the game's own keys.
use ben
echo "keyboard T" >&3
hands || exit 1
i=0
until ask keys && [ "$answer" = "keys input" ]; do
    i=$((i + 1))
    [ $i -gt 200 ] && { x11_fail "T did not give the chat's input the keys: $answer"; exit 1; }
    sleep 0.05
done
ask "typing Water on the square" || exit 1
hands || exit 1
echo "keyboard Return" >&3
hands || exit 1
for who in anna ben cleo dan; do
    use $who
    i=0
    until grep -q "^SW3Interface::ShowChatLine(Ben, Water on the square)" "$log" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 300 ]; then
            x11_fail "Ben's chat line did not come"
            use ben
            x11_fail "(Ben's side)"
            tail -n 20 "$log"
            exit 1
        fi
        sleep 0.1
    done
done
phase "every player read Ben's chat line"

# The incidents: Anna's scheduler starts them (the first once the match has run its
# initial wait); every player's list is hers, and the score grew by what her solved ones
# earned.
use anna
i=0
until listing && [ "$(fact incidents)" -ge 1 ]; do
    i=$((i + 1))
    [ $i -gt 200 ] && { x11_fail "no incident came: $summary"; exit 1; }
    sleep 0.3
done
alike || exit 1
use anna
listing || exit 1
sum=$(printf '%s\n' "$list" | awk -v s="$points_start" '$3 == "solved" { s += $4 } END { print s + 0 }')
[ "$(fact incidents)" -ge 20 ] || [ "$(fact points)" = "$sum" ] || { x11_fail "the score is not $points_start and the solved incidents' points: $summary
$list"; exit 1; }
phase "every list shows Anna's $incidents incidents, $rated rated, score $points"

# The alarm: an incident's alert, the supervisor's message Anna's scheduler plays as it
# starts one, comes on every screen; the guests' programs play it from what hers sent.
# An incident without a call of its own (a collapsed passer-by) is announced by the
# control room's general call, and while it runs the match may start no other.
# The scheduler's first announced incident may take minutes of a busy two-core machine.
use anna
i=0
until alert=$(grep -m1 -o -E "^supervisor message lang:Supervisor/(ID_SUPERV_EVENT|FP_EVENT_START)[^ ]*" "$log" 2>/dev/null); do
    i=$((i + 1))
    [ $i -gt 1500 ] && { x11_fail "no incident's alert played on Anna's screen"; exit 1; }
    sleep 0.2
done
for who in $guests; do
    use $who
    logged "$alert" 60 || { x11_fail "the incident's alert did not come: $alert"; exit 1; }
done
phase "every player had the alert ${alert#supervisor message }"

# The pause is the host's: Ben's pause button leaves every world running.
use ben
if where Navigator/btnSpeed0; then
    click "$x" "$y" || exit 1
fi
sleep 1
frozen no || exit 1
# Anna's stops all four: each world stands still (its time and its digest kept) with the
# pause page over each screen.
use anna
where Navigator/btnSpeed0 || hit Navigator/btnOpen || exit 1
hit Navigator/btnSpeed0 || exit 1
frozen yes || exit 1
for who in anna ben cleo dan; do
    use $who
    ask digest || exit 1
    eval "still_$who=\$(echo \"\$answer\" | cut -d' ' -f2)"
done
sleep 1.5
for who in anna ben cleo dan; do
    use $who
    listing || exit 1
    ask digest || exit 1
    eval "was=\$time_$who kept=\$still_$who"
    [ "$(fact time)" = "$was" ] && [ "$(echo "$answer" | cut -d' ' -f2)" = "$kept" ] ||
        { x11_fail "the world moved while paused: $was $kept, then $summary / $answer"; exit 1; }
done
phase "Anna's pause holds every world"
# Her click on her page: every world runs on.
use anna
hit btnClickDetector || exit 1
frozen no || exit 1
for who in anna ben cleo dan; do
    use $who
    eval "was=\$time_$who"
    i=0
    until listing && awk -v a="$(fact time)" -v b="$was" 'BEGIN { exit !(a > b) }'; do
        i=$((i + 1))
        [ $i -gt 100 ] && { x11_fail "the world did not go on after the pause: $summary"; exit 1; }
        sleep 0.1
    done
done
phase "every world runs again"
agree || exit 1

# The soak, only when asked for (Q4_PLAYFOUR_SOAK, seconds): the match plays on with the
# town's incidents coming as they will, each guest sending his unit to another of four
# points of his screen by a click on it and one with the right button, round after round;
# every half minute every guest's world agrees with the host's, every screen lists the
# host's incidents with her score and money, and each program's memory is noted. It fails
# when a world differs, a screen's incidents, score or money are not the host's, or a
# program's memory has grown by half.
rss() {
    awk '/^VmRSS/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0
}
if [ -n "$Q4_PLAYFOUR_SOAK" ]; then
    soak_end=$(($(date +%s) + Q4_PLAYFOUR_SOAK))
    next_look=0 round=0
    for who in anna ben cleo dan; do
        use $who
        eval "rss_first_$who=$(rss $pid)"
    done
    while [ "$(date +%s)" -lt $soak_end ]; do
        round=$((round + 1))
        for pair in "ben $ambulance" "cleo $patrol" "dan $truck2"; do
            set -- $pair
            use "$1"
            seen "$2" || continue
            click "$x" "$y" || exit 1
            case $((round % 4)) in
                0) to="600 470" ;;
                1) to="420 360" ;;
                2) to="640 300" ;;
                *) to="480 500" ;;
            esac
            click $to 3 || exit 1
        done
        if [ "$(date +%s)" -ge $next_look ]; then
            agree || exit 1
            alike || exit 1
            line=
            for who in anna ben cleo dan; do
                use $who
                now=$(rss $pid)
                eval "first=\$rss_first_$who"
                line="$line $who $((now / 1024)) MB"
                [ "$now" -le $((first * 3 / 2)) ] || { x11_fail "memory grew from $first to $now kB"; exit 1; }
            done
            phase "soak round $round:$line; incidents $incidents, rated $rated, score $points"
            next_look=$(($(date +%s) + 30))
        fi
        sleep 2
    done
fi
# A guest drops out: Dan's program ends without a word, as a lost line or a crash leaves
# it. Anna's program lets him go once he has been silent past the time-out: every screen
# left shows his leave line, his unit passes to another player alike on each, and the
# three worlds agree on.
use anna
owner "$truck2" || exit 1
dans=$owner
use dan
own_kill -KILL $pid_dan
wait $pid_dan 2>/dev/null
exec 8>&-
guests="ben cleo"
for who in anna $guests; do
    use $who
    logged "Dan has left the game." 60 || { x11_fail "Dan's leaving is not shown"; exit 1; }
done
use anna
i=0
until owner "$truck2" && [ "$owner" != "$dans" ]; do
    i=$((i + 1))
    [ $i -gt 30 ] && { x11_fail "Dan's unit $truck2 kept its owner $dans"; exit 1; }
    sleep 0.3
done
heir=$owner
for who in $guests; do
    use $who
    i=0
    until owner "$truck2" && [ "$owner" = "$heir" ]; do
        i=$((i + 1))
        [ $i -gt 30 ] && { x11_fail "Dan's unit $truck2 belongs to $owner here, $heir on Anna's"; exit 1; }
        sleep 0.3
    done
done
agree || exit 1
phase "Dan dropped: his unit is player $heir's on every screen left"

# He comes back: his program again, the local search. A match takes no one in: Anna's
# game is not among those offered, the three play on undisturbed.
rm -f "$work/dan.in"
launch dan 8
use dan
menu || exit 1
setvar match_making_port $search_port || exit 1
setvar game_server_port $game_port || exit 1
hit multiplayer || exit 1
hit btnSV_sw2014 || exit 1
hit MatchmakingBtnConnectionTypeRight || exit 1
# As long as the search took to find her lobby before, and more.
sleep 10
showing "Annas town"
case $? in
    0) x11_fail "the running match is offered to join"; exit 1 ;;
    2) exit 1 ;;
esac
agree || exit 1
phase "Dan back at the browser: the running match is closed to him"

# The town's traffic finds a path of its own blocked now and then by the units the
# players left in its streets: the spawn point says so and waits.
x11_expected='" is blocked.'
for who in dan cleo ben anna; do
    use $who
    quit 60 || exit 1
done
echo "four players: $(($(date +%s) - started)) s"
exit 0
