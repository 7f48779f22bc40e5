#!/bin/sh
# The main menu in a real window on a private Xvfb display of 1024 x 768 (the window is
# the interface's own canvas there, so layout points are window pixels): Leave, then OK
# on the question ends the program with 0 within 10 s (a sanitizer build on a loaded
# machine shuts down slowly) and no complaint in its log; a second
# run answers Escape's question with Cancel, is still running, and ends through "quit"
# typed on its terminal. Then the keyboard alone: Escape asks, Escape answers No; Up
# brings the focus round to Leave, Return presses it and Return answers its question Yes.
# Usage: mainmenu_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_MAINMENU_X11_INNER" ]; then
    Q4_MAINMENU_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
unset SDL_VIDEODRIVER

# Where the layouts put things: the menu's box (1000 x 744) and the notice's window
# (560 x 220) are centred; Leave is the last entry of the lower panel.
leave_x=238 leave_y=632
ok_x=636 ok_y=456
cancel_x=388 cancel_y=456

# start <name>: starts q4 with its terminal on a pipe, waits for the backdrop's film (the
# main menu has opened), then for its slide-in and the window.
start() {
    name=$1
    export XDG_DATA_HOME=$work/$name/data XDG_RUNTIME_DIR=$work/$name/run
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    log=$XDG_DATA_HOME/q4/q4/q4.log
    mkfifo "$work/$name.in"
    "$q4" <"$work/$name.in" >"$work/$name.out" 2>&1 &
    pid=$!
    exec 3>"$work/$name.in"
    i=0
    until grep -q "menu_backdrop" "$log" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 240 ] || ! kill -0 $pid 2>/dev/null; then
            echo "$name: the main menu did not open"
            cat "$work/$name.out"
            kill $pid 2>/dev/null
            return 1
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
    [ -n "$wid" ] || { echo "$name: no window"; kill $pid; return 1; }
    xdotool windowfocus --sync "$wid" 2>/dev/null
    # The panels slide in within a second of frame time; a loaded machine with a
    # sanitizer build runs few frames a second.
    sleep 8
}

click() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep 3
}

# ends <name> <seconds>: the program ends by itself with 0 within that time.
ends() {
    i=0
    while kill -0 $pid 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt $(($2 * 10)) ]; then
            echo "$1: still running"
            kill $pid
            wait $pid
            return 1
        fi
        sleep 0.1
    done
    wait $pid
    rc=$?
    exec 3>&-
    [ $rc -eq 0 ] || { echo "$1: ended with $rc"; cat "$work/$1.out"; return 1; }
    # No complaint, but for the machine's missing sound device and the film element's own
    # line about the film it opened.
    if grep "^?" "$log" | grep -v "successfully opened video file" | grep -v "DirectSoundCreate8" | grep -q .; then
        echo "$1: complaints in the log"
        grep "^?" "$log"
        return 1
    fi
}

failed=0
start leave || exit 1
click $leave_x $leave_y
click $ok_x $ok_y
ends leave 10 || failed=1

start cancel || exit 1
xdotool key Escape
sleep 3
click $cancel_x $cancel_y
sleep 1
if ! kill -0 $pid 2>/dev/null; then
    echo "cancel: ended on Cancel"
    failed=1
fi
echo quit >&3
ends cancel 20 || failed=1

start keys || exit 1
xdotool key Escape
sleep 3
xdotool key Escape
sleep 3
if ! kill -0 $pid 2>/dev/null; then
    echo "keys: Escape on the question ended the program"
    failed=1
fi
xdotool key Up
sleep 2
xdotool key Return
sleep 4
xdotool key Return
ends keys 15 || failed=1
exit $failed
