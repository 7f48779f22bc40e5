#!/bin/sh
# Editor mode in a real window on a private Xvfb display: F10 opens the console window,
# "quit" typed there and Return end the program with 0; a second run ends through Ctrl+Q.
# Usage: editor_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_EDITOR_X11_INNER" ]; then
    Q4_EDITOR_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
# The test command runs everything without a video device; this test needs the window.
unset SDL_VIDEODRIVER

# run <name> <keys...>: starts the editor, waits for the toolkit, sends the keys and
# expects the program to end by itself with 0 within 30 s.
run() {
    name=$1
    shift
    export XDG_DATA_HOME=$work/$name/data XDG_RUNTIME_DIR=$work/$name/run
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    "$q4" -editor >"$work/$name.out" 2>&1 &
    pid=$!
    log=$XDG_DATA_HOME/q4/q4/q4.log
    i=0
    until grep -q "Init XGUI..." "$log" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 240 ] || ! kill -0 $pid 2>/dev/null; then
            echo "$name: the toolkit did not start"
            cat "$work/$name.out"
            kill $pid 2>/dev/null
            return 1
        fi
        sleep 0.5
    done
    # Looked for a while, not forever: a window that never comes fails the run.
    wid=
    i=0
    while [ -z "$wid" ] && [ $i -lt 60 ]; do
        wid=$(xdotool search --pid $pid 2>/dev/null | head -1)
        [ -n "$wid" ] || sleep 0.5
        i=$((i + 1))
    done
    if [ -z "$wid" ]; then
        echo "$name: no window"
        kill $pid 2>/dev/null
        return 1
    fi
    xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 1
    for k in "$@"; do
        case $k in
        type:*) xdotool type --delay 80 "${k#type:}" ;;
        *) xdotool key --delay 80 "$k" ;;
        esac
        sleep 0.5
    done
    i=0
    while kill -0 $pid 2>/dev/null; do
        i=$((i + 1))
        # A loaded machine may drop a lone chord sent while the window settles: a run
        # that asks for it sends its keys once more after 10 s.
        if [ $i -eq 20 ] && [ -n "$resend" ]; then
            xdotool windowfocus --sync "$wid" 2>/dev/null
            for k in "$@"; do xdotool key --delay 80 "$k"; done
        fi
        if [ $i -gt 60 ]; then
            echo "$name: still running after the keys"
            kill $pid
            wait $pid
            return 1
        fi
        sleep 0.5
    done
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || { echo "$name: ended with $rc"; cat "$work/$name.out"; return 1; }
    echo "$name: ended with 0"
}

resend= run console F10 type:quit Return && resend=1 run ctrlq ctrl+q
