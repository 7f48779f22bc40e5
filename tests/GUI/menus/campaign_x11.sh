#!/bin/sh
# The way into the campaign in a real window on a private Xvfb display of 1024 x 768:
# main menu -> Campaign -> the 2014 edition -> its campaign menu (a new player without
# campaign missions gets the menu) -> Load a game -> the load and save menu -> Back -> the
# campaign menu -> Back -> the edition choice -> Back -> the main menu -> Leave -> OK. The program ends with 0 and no complaint in its log, and each screen
# on the way changed what the window shows.
# Usage: campaign_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb, xdotool or xwd.
q4=$1
for tool in xvfb-run xdotool xwd od; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_CAMPAIGN_X11_INNER" ]; then
    Q4_CAMPAIGN_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
unset SDL_VIDEODRIVER
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
log=$XDG_DATA_HOME/q4/q4/q4.log

# Where the layouts put things (the boxes of 1000 x 744 are centred): the main menu's
# Campaign and Leave, the choice's 2014 and Back, the campaign menu's Load and Back, the
# load and save menu's Back, the notice's OK.
campaign_x=238 campaign_y=218
load_x=238 load_y=374
loadsave_back_x=238 loadsave_back_y=464
e2014_x=238 e2014_y=354
choice_back_x=238 choice_back_y=482
campaign_back_x=238 campaign_back_y=520
leave_x=238 leave_y=632
ok_x=636 ok_y=456

"$q4" >"$work/q4.out" 2>&1 &
pid=$!
i=0
until grep -q "menu_backdrop" "$log" 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 240 ] || ! kill -0 $pid 2>/dev/null; then
        echo "the main menu did not open"
        cat "$work/q4.out"
        kill $pid 2>/dev/null
        exit 1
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
[ -n "$wid" ] || { echo "no window"; kill $pid; exit 1; }
xdotool windowfocus --sync "$wid" 2>/dev/null
# Slides last about a second of frame time; a sanitizer build on a loaded machine runs
# few frames a second.
sleep 8

# The whole screen's pixels, for telling one screen from the next.
snap() { xwd -root -silent | od -An -v -tx1 | md5sum; }
step() {
    before=$(snap)
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool click 1
    # Away from the buttons, so that only the screen's change is compared.
    xdotool mousemove 1000 20
    sleep 8
    if ! kill -0 $pid 2>/dev/null; then
        echo "$3: the program ended"
        cat "$work/q4.out"
        exit 1
    fi
    [ "$(snap)" != "$before" ] || { echo "$3: nothing changed"; failed=1; }
}

failed=0
step $campaign_x $campaign_y "Campaign"
step $e2014_x $e2014_y "2014"
step $load_x $load_y "the campaign menu's Load"
step $loadsave_back_x $loadsave_back_y "the load and save menu's Back"
step $campaign_back_x $campaign_back_y "the campaign menu's Back"
step $choice_back_x $choice_back_y "the choice's Back"
xdotool mousemove $leave_x $leave_y
sleep 0.3
xdotool click 1
sleep 3
xdotool mousemove $ok_x $ok_y
sleep 0.3
xdotool click 1
i=0
while kill -0 $pid 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then
        echo "still running after Leave and OK"
        kill $pid
        wait $pid
        exit 1
    fi
    sleep 0.1
done
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "ended with $rc"; cat "$work/q4.out"; exit 1; }
if grep "^?" "$log" | grep -v "successfully opened video file" | grep -v "DirectSoundCreate8" | grep -q .; then
    echo "complaints in the log"
    grep "^?" "$log"
    exit 1
fi
exit $failed
