#!/bin/sh
# Editor mode in a real window on a private Xvfb display: F10 opens the console window,
# "quit" typed there and Return end the program with 0; a second run ends through Ctrl+Q
# pressed and let go at once.
# A third run looks at the first screen: the menu bar spans the window, the console's
# lines stand out from their ground (4.5 : 1 at least), and what is typed into the
# console and what it answers reach the log; "quit" typed there ends it. A fourth run
# saves a button made in the dialog editor.
# Usage: editor_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb, xdotool or xwd.
q4=$1
for tool in xvfb-run xdotool xwd od awk; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_EDITOR_X11_INNER" ]; then
    Q4_EDITOR_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../../support/ownkill.sh"
. "$(dirname "$0")/../../support/lowdetail.sh"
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
    # The view draws the default map at the weakest machine's settings: the toolkit is
    # walked, not the picture.
    x11_low_detail
    "$q4" -editor >"$work/$name.out" 2>&1 &
    pid=$!
    log=$XDG_DATA_HOME/q4/q4/q4.log
    i=0
    until grep -q "Init XGUI..." "$log" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 240 ] || ! kill -0 $pid 2>/dev/null; then
            echo "$name: the toolkit did not start"
            cat "$work/$name.out"
            own_kill $pid 2>/dev/null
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
        own_kill $pid 2>/dev/null
        return 1
    fi
    xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 1
    for k in "$@"; do
        case $k in
        type:*) xdotool type --delay 80 "${k#type:}" ;;
        # A chord pressed and let go at once, as a quick hand on a slow machine gives it:
        # all its key events fall into one frame.
        chord:*) xdotool key --delay 0 "${k#chord:}" ;;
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
            own_kill $pid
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

# u32 <file> <offset>: a big-endian 32-bit field of a window dump's header.
u32() { od -An -tu1 -j "$2" -N 4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
# pixel <file> <x> <y>: "r g b" of a 32-bit ZPixmap window dump.
pixel() {
    hs=$(u32 "$1" 0) order=$(u32 "$1" 28) bpl=$(u32 "$1" 48) nc=$(u32 "$1" 76)
    od -An -tu1 -j $((hs + nc * 12 + $3 * bpl + $2 * 4)) -N 4 "$1" |
        awk -v msb="$order" '{ if (msb == 1) print $2, $3, $4; else print $3, $2, $1 }'
}
# contrast "r g b" "r g b": the contrast ratio of two colours (1 to 21).
contrast() {
    awk -v a="$1" -v b="$2" '
        function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
        function lum(s, p) { split(s, p, " "); return 0.2126 * lin(p[1]) + 0.7152 * lin(p[2]) + 0.0722 * lin(p[3]) }
        BEGIN { x = lum(a); y = lum(b); if (x < y) { t = x; x = y; y = t }; printf "%.2f\n", (x + 0.05) / (y + 0.05) }'
}

looks() {
    name=looks
    export XDG_DATA_HOME=$work/$name/data XDG_RUNTIME_DIR=$work/$name/run
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    # The view draws the default map at the weakest machine's settings: the toolkit is
    # walked, not the picture.
    x11_low_detail
    "$q4" -editor >"$work/$name.out" 2>&1 &
    pid=$!
    log=$XDG_DATA_HOME/q4/q4/q4.log
    i=0
    until grep -q "Init XGUI..." "$log" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 240 ] || ! kill -0 $pid 2>/dev/null; then
            echo "$name: the toolkit did not start"
            own_kill $pid 2>/dev/null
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
    [ -n "$wid" ] || { echo "$name: no window"; own_kill $pid; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool windowfocus --sync "$wid" 2>/dev/null
    failed=0
    # The bar is light across the whole top (the desktop under it is black). A loaded
    # machine may take a while to draw the first frames: looked at until it shows, for up
    # to 30 seconds, and reported from the last look.
    for attempt in $(seq 30); do
        sleep 1
        xwd -id "$wid" -silent >"$work/bar.xwd"
        missing=
        for x in 4 $((WIDTH / 4)) $((WIDTH / 2 + 40)) $((WIDTH - 4)); do
            set -- $(pixel "$work/bar.xwd" $x 10)
            [ $(($1 + $2 + $3)) -gt 150 ] || missing="$missing $x:($*)"
        done
        [ -z "$missing" ] && break
    done
    [ -z "$missing" ] || { echo "$name: no menu bar at x$missing"; failed=1; }
    # F10 opens the console window: the window's middle changes. A loaded machine may
    # miss the first key while the toolkit settles, so it is pressed again until then.
    spot() { pixel "$1" $((WIDTH / 2 + 100)) $((HEIGHT / 2)); }
    desktop=$(spot "$work/bar.xwd")
    opened=
    for attempt in 1 2 3 4 5; do
        xdotool key F10
        sleep 2
        xwd -id "$wid" -silent >"$work/open.xwd"
        [ "$(spot "$work/open.xwd")" != "$desktop" ] && opened=1 && break
    done
    [ -n "$opened" ] || { echo "$name: F10 did not open the console window"; failed=1; }
    # Typed slowly: the order of fast typing is another test's business.
    for line in cmdlist "echo q4probe"; do
        xdotool type --delay 300 "$line"
        xdotool key Return
        sleep 1
    done
    xwd -id "$wid" -silent >"$work/console.xwd"
    # The view's ground: the colour most of a column through the window's middle shows
    # (the console window is centred; its text is sparse that far right).
    ground=$(for y in $(seq $((HEIGHT / 2 - 120)) 8 $((HEIGHT / 2 + 120))); do
        pixel "$work/console.xwd" $((WIDTH / 2 + 100)) $y
    done | sort | uniq -c | sort -rn | head -1 | awk '{ print $2, $3, $4 }')
    [ "$ground" != "$desktop" ] || { echo "$name: no console window over the desktop"; failed=1; }
    ratio=$(contrast "255 255 255" "$ground")
    awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' ||
        { echo "$name: console text on ($ground) has a contrast of $ratio, below 4.5"; failed=1; }
    for want in ">echo q4probe" "q4probe" ">cmdlist"; do
        grep -qxF "$want" "$log" || { echo "$name: \"$want\" is not in the log"; failed=1; }
    done
    xdotool type --delay 300 quit
    xdotool key Return
    i=0
    while kill -0 $pid 2>/dev/null && [ $i -lt 60 ]; do
        sleep 0.5
        i=$((i + 1))
    done
    kill -0 $pid 2>/dev/null && { echo "$name: quit did not end it"; own_kill $pid; failed=1; }
    wait $pid
    [ $failed -eq 0 ] && echo "$name: the menu bar spans the window, the console is legible and logged"
    return $failed
}

# The dialog editor: "&Tools" opens it, a click on "Button" makes a button, "&Edit",
# "&Save" and the name typed into the file requester save it; the file holds that button.
dlgedit() {
    name=dlgedit
    export XDG_DATA_HOME=$work/$name/data XDG_RUNTIME_DIR=$work/$name/run
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    # The view draws the editor's default map: at the options' lowest picture detail, so
    # that frames stay short enough under the sanitizers for the clicks and chords below.
    x11_low_detail
    "$q4" -editor >"$work/$name.out" 2>&1 &
    pid=$!
    log=$XDG_DATA_HOME/q4/q4/q4.log
    i=0
    until grep -q "Init XGUI..." "$log" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 240 ] || ! kill -0 $pid 2>/dev/null; then
            echo "$name: the toolkit did not start"
            own_kill $pid 2>/dev/null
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
    [ -n "$wid" ] || { echo "$name: no window"; own_kill $pid; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool windowfocus --sync "$wid" 2>/dev/null
    # Clicks wait for the default map to be read and drawn: its ground in the view.
    for attempt in $(seq 60); do
        xwd -id "$wid" -silent >"$work/$name.xwd"
        set -- $(pixel "$work/$name.xwd" $((WIDTH / 4)) $((HEIGHT * 3 / 4)))
        [ $(($1 + $2 + $3)) -gt 60 ] && break
        sleep 1
    done
    sleep 2
    # The toolkit lays out on the 1024 x 768 screen fitted into the window's shape and is
    # drawn scaled by the smaller of the two ratios: its points are found in the window so.
    scale=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { a = w / 1024; b = h / 768; print (a < b ? a : b) }')
    at() { xdotool mousemove --window "$wid" $(awk -v s="$scale" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", x * s, y * s }'); sleep 0.3; xdotool click 1; sleep 0.7; }
    # "&Tools" on the frame's bar, then its first entry, "Show &Dialog Editor".
    at 72 9
    at 120 33
    # The editor's window opens at (5, 20); its palette's first button, "Button", lies
    # 48 to 53 points below that (by the font's line height), 9 to 89 across.
    at 54 77
    # Alt+E opens "&Edit", S chooses "&Save": the chord held long enough to be seen.
    xdotool keydown alt
    sleep 0.3
    xdotool key e
    sleep 0.3
    xdotool keyup alt
    sleep 0.7
    xdotool key s
    sleep 1
    # The name field starts with the folder ("base:"), the cursor before it.
    xdotool key --delay 80 Delete Delete Delete Delete Delete
    xdotool type --delay 120 "save:t.xml"
    xdotool key Return
    saved=
    for attempt in $(seq 20); do
        saved=$(find "$XDG_DATA_HOME" -name t.xml 2>/dev/null | head -1)
        [ -n "$saved" ] && break
        sleep 0.5
    done
    failed=0
    if [ -z "$saved" ]; then
        echo "$name: no t.xml was saved"
        failed=1
    else
        # The file is UTF-16: its text is every other byte.
        buttons=$(tr -d '\000' <"$saved" | grep -o "<button " | wc -l)
        elements=$(tr -d '\000' <"$saved" | grep -o "<[a-z]* name=" | wc -l)
        [ "$buttons" -eq 1 ] && [ "$elements" -eq 1 ] ||
            { echo "$name: t.xml holds $buttons buttons in $elements controls"; tr -d '\000' <"$saved"; failed=1; }
    fi
    # "&Tools", then its second entry, "Show Particle Editor": the dialog opens centred
    # with its layer list, whose only row ("L00") is selected, dark red.
    at 72 9
    at 120 51
    sleep 1
    xwd -id "$wid" -silent >"$work/$name-particles.xwd"
    set -- $(pixel "$work/$name-particles.xwd" $(awk -v s="$scale" 'BEGIN { printf "%d %d", 650 * s, 147 * s }'))
    if [ "$1" -lt 60 ] || [ "$2" -gt 40 ] || [ "$3" -gt 40 ]; then
        echo "$name: the particle editor's layer list is not shown (pixel $1 $2 $3)"
        failed=1
    fi
    xdotool keydown ctrl
    sleep 0.3
    xdotool key q
    sleep 0.3
    xdotool keyup ctrl
    i=0
    while kill -0 $pid 2>/dev/null && [ $i -lt 60 ]; do
        sleep 0.5
        i=$((i + 1))
    done
    kill -0 $pid 2>/dev/null && { echo "$name: Ctrl+Q did not end it"; own_kill $pid; failed=1; }
    wait $pid
    [ $failed -eq 0 ] && echo "$name: the dialog editor saved one button to t.xml; the particle editor opened"
    return $failed
}

resend= run console F10 type:quit Return && resend= run ctrlq chord:ctrl+q && looks && dlgedit
