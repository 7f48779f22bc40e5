# What the menu scripts share: starting q4 in a private Xvfb window with its terminal on a
# pipe, waiting until the interface has settled, clicking, typing and ending. Waits are on
# what the program says ("uistate" on its terminal), not on the clock, so a slow machine
# only makes a run longer, never wrong.
# Sourced by a script after it has re-run itself under xvfb-run; it sets $work, $log,
# $pid and $name. Each complaint pattern in $x11_expected (one per line) is allowed in the
# log beside the machine's missing sound device and the film element's line.

export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
unset SDL_VIDEODRIVER
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The scripts that source this one sit one or two folders below tests/.
for x11_support in "$(dirname "$0")/../support" "$(dirname "$0")/../../support"; do
    [ -f "$x11_support/ownkill.sh" ] && . "$x11_support/ownkill.sh" && . "$x11_support/lowdetail.sh" && break
done

x11_fail() {
    echo "$name: $1"
    [ -f "$work/$name.out" ] && grep -v '^uistate ' "$work/$name.out"
    own_kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    return 1
}

# ask <command>: the command typed on the program's terminal; waits until its answer (a
# line starting with the command's name) is there, and leaves that line in $answer.
# The terminal's file is read by the shell itself from a descriptor kept open on it (4), on
# from where the last look stopped: a walk asks thousands of times, and a program started
# for each look (a count over the whole file) cost the machine more than the looks. The
# descriptor follows one program at a time (the first asked, then the next once that one
# has ended); a script that talks to several at once asks the others by counting.
ask() {
    if [ "$ask_pid" != "$pid" ] && { [ -z "$ask_pid" ] || ! kill -0 "$ask_pid" 2>/dev/null; }; then
        exec 4<"$work/$name.out" || return 1
        ask_pid=$pid ask_file=$work/$name.out ask_rest=
    fi
    if [ "$ask_pid" != "$pid" ] || [ "$ask_file" != "$work/$name.out" ]; then
        ask_counting "$1"
        return
    fi
    # What came before the question is no answer to it.
    while ask_line; do :; done
    echo "$1" >&3
    # A counter of its own: the callers' loops count with theirs around the question.
    ask_i=0
    while :; do
        while ask_line; do
            # (The line as read is looked at too: a look from a subshell, $(...), takes the
            # end of a line whose start this shell still keeps.)
            case $ask_got in "$1 "*) answer=$ask_got && return 0 ;; esac
            case $ask_read in "$1 "*) answer=$ask_read && return 0 ;; esac
        done
        ask_i=$((ask_i + 1))
        [ $ask_i -gt 600 ] && { x11_fail "no answer to $1 on the terminal"; return 1; }
        kill -0 $pid 2>/dev/null || { x11_fail "ended while asked $1"; return 1; }
        sleep 0.05
    done
}

# ask_counting <command>: as ask, by counting the answers in the whole file.
ask_counting() {
    before=$(grep -c "^$1 " "$work/$name.out")
    echo "$1" >&3
    ask_i=0
    while [ "$(grep -c "^$1 " "$work/$name.out")" -le "$before" ]; do
        ask_i=$((ask_i + 1))
        [ $ask_i -gt 600 ] && { x11_fail "no answer to $1 on the terminal"; return 1; }
        kill -0 $pid 2>/dev/null || { x11_fail "ended while asked $1"; return 1; }
        sleep 0.05
    done
    answer=$(grep "^$1 " "$work/$name.out" | tail -1)
}

# ask_line: the terminal file's next line in $ask_got; false at the file's end, where the
# start of a line the program has not ended yet is kept for the next look.
ask_line() {
    if IFS= read -r ask_read <&4; then
        ask_got=$ask_rest$ask_read ask_rest=
        return 0
    fi
    ask_rest=$ask_rest$ask_read
    return 1
}

# settle [seconds]: asks the program until two answers from distinct frames, both after
# the frame in which the question was first read, say nothing moves or fades (a screen's
# pending action starts the next one's slide a frame after the first settles). $front is
# the top-level elements shown then.
settle() {
    limit=$(($(date +%s) + ${1:-90}))
    first= last= calm=0
    while :; do
        kill -0 $pid 2>/dev/null || { x11_fail "ended while waiting for the interface"; return 1; }
        [ "$(date +%s)" -le "$limit" ] || { x11_fail "the interface did not settle"; return 1; }
        ask uistate || return 1
        set -- $answer
        frame=$3 state=$4 front=$6
        [ -n "$first" ] || first=$frame
        if [ "$state" = settled ] && [ "$frame" -ge $((first + 2)) ] && [ "$frame" != "$last" ]; then
            calm=$((calm + 1))
            [ $calm -ge 2 ] && return 0
        elif [ "$state" != settled ]; then
            calm=0
        fi
        last=$frame
        sleep 0.1
    done
}

# The frame limit typed on the program's console while it runs. A script that sets
# x11_wait_rate has the town drawn that many frames a second while it only waits on the
# game (a map loading, a flight, units driving or working: the frames drawn while nobody
# looks cost the machine and prove nothing), and x11_hand_rate around the player's hands
# (clicks, keys, the pointer moved), which the interface keeps up with; a wait that saw
# what it waited for raises the limit again, as the player then looks and acts. Without
# x11_wait_rate the limit stays as the start settings have it.
x11_hand_rate=10
x11_rate() {
    [ "$1" != "$x11_rate_now" ] || return 0
    echo "set start_maxframerate $1" >&3
    x11_rate_now=$1
}
hands() {
    [ -z "$x11_wait_rate" ] || x11_rate "$x11_hand_rate"
}
waiting() {
    [ -z "$x11_wait_rate" ] || x11_rate "$x11_wait_rate"
}

# start <name>: q4 in its own data folders, up to the main menu settled in its window.
start() {
    name=$1
    # A program that saved the limit in its settings may start with it: set anew.
    x11_rate_now=
    export XDG_DATA_HOME=$work/$name/data XDG_RUNTIME_DIR=$work/$name/run
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    log=$XDG_DATA_HOME/q4/q4/q4.log
    [ "$x11_detail" = full ] || x11_low_detail
    mkfifo "$work/$name.in"
    "$q4" <"$work/$name.in" >"$work/$name.out" 2>&1 &
    pid=$!
    exec 3>"$work/$name.in"
    i=0
    until grep -q "menu_backdrop" "$log" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 240 ] || ! kill -0 $pid 2>/dev/null; then
            x11_fail "the main menu did not open"
            return 1
        fi
        # The films before the menu are skipped as a player skips them, with a click (in
        # the corner, where the menu has nothing), unless the script watches them
        # (watch_films=1): nine seconds of film a start add up over the scripts.
        if [ -z "$watch_films" ] && xdotool search --pid $pid >/dev/null 2>&1; then
            xdotool mousemove 1 1 click 1 2>/dev/null
        fi
        sleep 0.5
    done
    wid=
    i=0
    while [ -z "$wid" ] && [ $i -lt 60 ]; do
        wid=$(xdotool search --pid $pid 2>/dev/null | head -1)
        [ -n "$wid" ] || sleep 0.5
        i=$((i + 1))
    done
    [ -n "$wid" ] || { x11_fail "no window"; return 1; }
    xdotool windowfocus --sync "$wid" 2>/dev/null
    settle
}

# click <x> <y>: a left click there once the pointer's move has been seen, then the
# interface settled again.
click() {
    hands
    xdotool mousemove "$1" "$2"
    settle || return 1
    xdotool click 1
    settle
}

# press <x> <y>: the click that ends the program (nothing is left to settle).
press() {
    hands
    xdotool mousemove "$1" "$2"
    settle || return 1
    xdotool click 1
}

# key <name>...: keys pressed one after the other, each followed by a settled interface.
key() {
    hands
    for k in "$@"; do
        xdotool key "$k"
        settle || return 1
    done
}

# ends <seconds>: the program ends by itself with 0 within that time, and its log holds no
# complaint but the expected ones.
ends() {
    i=0
    while kill -0 $pid 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt $(($1 * 10)) ]; then
            echo "$name: still running"
            own_kill $pid
            wait $pid
            return 1
        fi
        sleep 0.1
    done
    wait $pid
    rc=$?
    exec 3>&-
    [ $rc -eq 0 ] || { echo "$name: ended with $rc"; grep -v '^uistate ' "$work/$name.out"; return 1; }
    complaints=$(grep "^?" "$log" | grep -v "successfully opened video file" | grep -v "DirectSoundCreate8")
    if [ -n "$x11_expected" ]; then
        complaints=$(printf '%s\n' "$complaints" | grep -v -F "$x11_expected")
    fi
    if printf '%s\n' "$complaints" | grep -q .; then
        echo "$name: complaints in the log"
        printf '%s\n' "$complaints"
        return 1
    fi
}

# quit <seconds>: "quit" typed on the terminal, then as ends.
quit() {
    echo quit >&3
    ends "${1:-20}"
}

# clock_runs: the running mission's clock has gone on from the 00:00 it starts at: the
# navigator's reading (the first "mm:ss" text; a mission's countdown comes after it)
# stands past 00:00. No reading in particular is waited for: a busy machine may take long
# to the first answer, and a mission may have paused its game by then (a help window in
# front), its clock standing where it stopped. False (with $clock_seen the first reading)
# when it never ran.
clock_runs() {
    c_i=0 c_first=
    waiting
    while [ $c_i -lt 240 ]; do
        c_i=$((c_i + 1))
        c_before=$(wc -l <"$work/$name.out")
        ask texts || return 1
        c_now=$(tail -n +$((c_before + 1)) "$work/$name.out" | grep -m1 "^text [0-9][0-9]:[0-9][0-9]$")
        if [ -n "$c_now" ]; then
            [ -n "$c_first" ] || c_first=$c_now
            [ "$c_now" != "text 00:00" ] && return 0
        fi
        sleep 0.5
    done
    clock_seen=${c_first:-nothing}
    return 1
}

# front_has <id>: the interface's front-most shown element is that one.
front_has() {
    settle || return 1
    case ",$front," in
        ",$1,"*) return 0 ;;
    esac
    x11_fail "expected $1 in front, found $front"
}

# shift_to_best_results: in a window of 1024 x 768, the town's free game started from the
# terminal, its loading page's Start, Escape -> End the shift -> OK; the finished screen's
# Continue, the name entry's Next, up to the town's best results with the first place's
# honour popped up in front. Where the layouts put those buttons at that size: the loading
# page's Start, the quit dialog's End the shift, the question's OK, the finished screen's
# Continue and the name entry's Next.
shift_to_best_results() {
    echo "freeplay 2012_fp1.q4m" >&3
    i=0
    until grep -q "Map '2012_fp1.q4m' loaded" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 120 ] && { x11_fail "the town was not loaded"; return 1; }
        sleep 0.5
    done
    click 860 702 || return 1
    key Escape || return 1
    click 510 461 || return 1
    click 636 455 || return 1
    front_has FreeplayFinishedDialog || return 1
    click 511 497 || return 1
    front_has NewHighscoreDialog || return 1
    click 652 508 || return 1
    # First place in the town's table: the achievement's pop-up comes up in front of it.
    front_has AchievementWindow,ShowLocalHighscoreDialog
}
