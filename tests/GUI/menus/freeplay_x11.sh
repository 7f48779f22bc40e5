#!/bin/sh
# The way to a free game in a real window on a private Xvfb display of 1024 x 768 (layout
# points are window pixels there): main menu -> Free play -> the 2014 edition -> the 2014
# free-play menu -> Start. The program then loads "mod:Maps/2014_fp.q4m": with the map it
# shows the loading page, without it the log says "?Map not found or is corrupted" and the
# player stays in the free-play menu with a notice saying why: Return puts it away and
# Start can be pressed again. Either way the program keeps running and ends with 0
# through "quit" typed on its terminal.
# Usage: freeplay_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_FREEPLAY_X11_INNER" ]; then
    Q4_FREEPLAY_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
unset SDL_VIDEODRIVER

# Where the layouts put things (every menu's frame of 1000 x 744 is centred, its left
# buttons 256 wide from x 98): Free play on the main menu's upper panel, the 2014 edition
# on the edition choice, Start on the free-play menu.
freeplay_x=238 freeplay_y=326
edition2014_x=238 edition2014_y=354
start_x=238 start_y=482

name=freeplay
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
log=$XDG_DATA_HOME/q4/q4/q4.log
mkfifo "$work/in"
"$q4" <"$work/in" >"$work/out" 2>&1 &
pid=$!
exec 3>"$work/in"

fail() {
    echo "$name: $1"
    cat "$work/out"
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    exit 1
}

i=0
until grep -q "menu_backdrop" "$log" 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 240 ] || ! kill -0 $pid 2>/dev/null; then fail "the main menu did not open"; fi
    sleep 0.5
done
wid=
i=0
while [ -z "$wid" ] && [ $i -lt 60 ]; do
    wid=$(xdotool search --pid $pid 2>/dev/null | head -1)
    [ -n "$wid" ] || sleep 0.5
    i=$((i + 1))
done
[ -n "$wid" ] || fail "no window"
xdotool windowfocus --sync "$wid" 2>/dev/null
# The panels slide in within a second of frame time; a sanitizer build on a loaded
# machine runs few frames a second.
sleep 8

click() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep "${3:-4}"
}

click $freeplay_x $freeplay_y
click $edition2014_x $edition2014_y
click $start_x $start_y 8

i=0
until grep -q "Loading Map 'mod:Maps/2014_fp.q4m'" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 40 ] && fail "no free game was started"
    sleep 0.5
done
kill -0 $pid 2>/dev/null || fail "ended after the start"
if grep -q "^?Map not found or is corrupted" "$log"; then
    # Still in the free-play menu, told why: Return answers the notice, and Start there
    # loads the map a second time.
    sleep 4
    xdotool key Return
    sleep 3
    click $start_x $start_y 8
    [ "$(grep -c "Loading Map 'mod:Maps/2014_fp.q4m'" "$log")" -ge 2 ] || fail "the free-play menu was not kept"
fi

echo quit >&3
i=0
while kill -0 $pid 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 200 ] && fail "still running after quit"
    sleep 0.1
done
wait $pid
rc=$?
exec 3>&-
[ $rc -eq 0 ] || fail "ended with $rc"
# No complaint but the expected one, the machine's missing sound device and the film
# element's line about the film it opened.
if grep "^?" "$log" | grep -v "successfully opened video file" | grep -v "DirectSoundCreate8" |
    grep -v "^?Map not found or is corrupted" | grep -q .; then
    echo "$name: complaints in the log"
    grep "^?" "$log"
    exit 1
fi
exit 0
