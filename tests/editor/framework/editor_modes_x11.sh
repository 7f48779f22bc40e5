#!/bin/sh
# The map editor in a real window on a private Xvfb display, showing its default map,
# driven by keys: F2 enters the terrain mode and F1 goes back to the first mode (each
# says so in the log with editor_log on), Shift+F9 opens the map properties, F9 enters
# the spawn points mode where a click on the dialog's "New" makes a point (and so do the
# waiting points' and the fire objects' windows after Shift+F3 and F6), F7 the paths
# mode where a click on "New" makes a path (then the streets, liquids and detail polygons
# modes), Ctrl+Z on an
# empty history changes nothing, Ctrl+Shift+Z opens the history window over the view,
# the toolbar lies light along the bottom of the window, a click on the toolbar's
# "Hide/Show" opens its menu, the Up key moves the camera, a left
# drag over empty view draws the green selection rectangle, a prototype picked in the
# browser's gallery is placed by a click in the view, a click on it and Ctrl+P show its
# properties, their traits button opens the traits editor and its Ok closes it, the
# properties' Cancel closes them, Ctrl+Shift+R shows and hides "Reset Traits" with the
# object listed, Ctrl+S saves the map under a typed name and Ctrl+L loads it again (the
# replace walk asking nothing), Ctrl+N starts a new map, Shift+Ctrl+O and "Write info"
# write the map's prototype list, and Ctrl+Q ends the program
# with 0 and no complaint in its log.
# Usage: editor_modes_x11.sh <q4 executable> [folder to keep the screenshot in].
# Exits 77 (skipped) without Xvfb, xdotool or xwd.
q4=$1
shots=$2
for tool in xvfb-run xdotool xwd od awk; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_EDITOR_MODES_X11_INNER" ]; then
    Q4_EDITOR_MODES_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../../support/ownkill.sh"
. "$(dirname "$0")/../../support/lowdetail.sh"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
unset SDL_VIDEODRIVER
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
# The view draws the default map at the weakest machine's settings: the modes are walked,
# not the picture.
x11_low_detail
log=$XDG_DATA_HOME/q4/q4/q4.log

fail() {
    echo "editor-modes: $1"
    [ -f "$log" ] && grep -E "^\?|editor" "$log" | tail -20
    own_kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    exit 1
}

# clearfield: empties the focused name field of a file requester, wherever its cursor
# stands: End, then more BackSpaces than the folder ("base:") it starts with.
clearfield() {
    xdotool key --delay 80 End
    for i in $(seq 24); do xdotool key --delay 40 BackSpace; done
}

# u32 <file> <offset>: a big-endian 32-bit field of a window dump's header.
u32() { od -An -tu1 -j "$2" -N 4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
# pixel <file> <x> <y>: "r g b" of a 32-bit ZPixmap window dump.
pixel() {
    hs=$(u32 "$1" 0) order=$(u32 "$1" 28) bpl=$(u32 "$1" 48) nc=$(u32 "$1" 76)
    od -An -tu1 -j $((hs + nc * 12 + $3 * bpl + $2 * 4)) -N 4 "$1" |
        awk -v msb="$order" '{ if (msb == 1) print $2, $3, $4; else print $3, $2, $1 }'
}
bright() { set -- $1; echo $(($1 + $2 + $3)); }

# waitlog <text> <seconds>: the text is a line of the log by then.
waitlog() {
    i=0
    until grep -qF "$1" "$log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt $(($2 * 4)) ] && return 1
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.25
    done
}

mkfifo "$work/in"
"$q4" -editor <"$work/in" >"$work/out" 2>&1 &
pid=$!
exec 3>"$work/in"
waitlog "Init XGUI..." 120 || fail "the toolkit did not start"
wid=
i=0
while [ -z "$wid" ] && [ $i -lt 60 ]; do
    wid=$(xdotool search --pid $pid 2>/dev/null | head -1)
    [ -n "$wid" ] || sleep 0.5
    i=$((i + 1))
done
[ -n "$wid" ] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool windowfocus --sync "$wid" 2>/dev/null
echo "set editor_log 1" >&3
sleep 2

# key <keys> <log line>: pressed (again after a while: a loaded machine may drop a key
# while the toolkit settles) until the line is in the log.
key() {
    for attempt in 1 2 3 4 5; do
        xdotool key --delay 80 "$1"
        waitlog "$2" 5 && return 0
    done
    fail "$1 did not give \"$2\""
}
# keyagain <keys> <log line>: as key, for a line the log holds already: one more of it.
keyagain() {
    seen=$(grep -cF "$2" "$log")
    for attempt in 1 2 3 4 5; do
        xdotool key --delay 80 "$1"
        i=0
        while [ $i -lt 20 ]; do
            [ "$(grep -cF "$2" "$log")" -gt "$seen" ] && return 0
            sleep 0.25
            i=$((i + 1))
        done
    done
    fail "$1 did not give another \"$2\""
}
key F2 "|editor: mode 2"
key F1 "|editor: mode 1"
# Shift+F9 opens the map properties; F3 leaves them for the triggers, F1 comes back.
key shift+F9 "|editor: mode 1024"
key F3 "|editor: mode 128"
keyagain F1 "|editor: mode 1"
# F3 enters the triggers mode, whose window sits at the lower left of the laid-out screen;
# a click on its "New" (5, 130 in the window below its title bar) makes a trigger.
keyagain F3 "|editor: mode 128"
scale=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { a = w / 1024; b = h / 768; print (a < b ? a : b) }')
laidheight=$(awk -v w="$WIDTH" -v h="$HEIGHT" -v s="$scale" 'BEGIN { printf "%d", h / s }')
made=
for title in 18 22 14 26; do
    xdotool mousemove --window "$wid" $(awk -v s="$scale" 'BEGIN { printf "%d", 45 * s }') \
        $(awk -v s="$scale" -v v=$((laidheight - 352 + title + 141)) 'BEGIN { printf "%d", v * s }')
    sleep 0.3
    xdotool click 1
    waitlog "|editor: new trigger" 3 && made=1 && break
done
[ -n "$made" ] || fail "a click on the triggers window's New made no trigger"
# Back to the first mode: its line is looked for whole ("mode 128" holds "mode 1").
back=
before=$(grep -cxF "|editor: mode 1" "$log")
for attempt in 1 2 3 4 5; do
    xdotool key --delay 80 F1
    i=0
    until [ "$(grep -cxF "|editor: mode 1" "$log")" -gt "$before" ] || [ $i -gt 20 ]; do
        sleep 0.25
        i=$((i + 1))
    done
    [ "$(grep -cxF "|editor: mode 1" "$log")" -gt "$before" ] && back=1 && break
done
[ -n "$back" ] || fail "F1 did not leave the triggers mode"
lines=$(grep -c . "$log")
# Undo on an empty history: nothing is undone, nothing complains.
xdotool key --delay 80 ctrl+z
sleep 1
kill -0 $pid 2>/dev/null || fail "Ctrl+Z on an empty history ended the program"

# The history window opens at the top left of the view (its list's ground is light).
xwd -id "$wid" -silent >"$work/before.xwd"
# The toolkit lays out a screen of 1024 x 768 widened or heightened to the window's shape
# and draws it scaled to the window.
scale=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { a = w / 1024; b = h / 768; print (a < b ? a : b) }')
laidheight=$(awk -v w="$WIDTH" -v h="$HEIGHT" -v s="$scale" 'BEGIN { printf "%d", h / s }')
at() { awk -v s="$scale" -v v="$1" 'BEGIN { printf "%d", v * s }'; }
# The view shows the map the editor opened on (its default map's ground), not a black
# screen.
for p in "150 600" "400 650" "700 600"; do
    set -- $p
    [ "$(bright "$(pixel "$work/before.xwd" $(at $1) $(at $2))")" -gt 60 ] ||
        fail "the view is dark at ($1, $2): $(pixel "$work/before.xwd" $(at $1) $(at $2))"
done
# F9 enters the spawn points mode: its dialog opens in the middle of the laid-out screen
# and a click on its "New" makes a point; F1 leaves the mode again.
key F9 "|editor: mode 512"
spawnw=$(awk -v w="$WIDTH" -v s="$scale" 'BEGIN { printf "%d", w / s }')
spawnx=$((spawnw / 2 - 210 + 2 + 41)) spawny=$((laidheight / 2 - 235 + 21 + 403))
made=
for attempt in 1 2 3; do
    xdotool mousemove --window "$wid" $(at $spawnx) $(at $spawny)
    sleep 0.3
    xdotool click 1
    waitlog "|editor: spawn point " 5 && made=1 && break
done
[ -n "$made" ] || fail "a click on the spawn points' New made no point"
key F1 "|editor: mode 1"
# F7 enters the paths mode, whose window sits at (2, 20) of the laid-out screen: a click on
# its "New" (62, 151 in the window below its title bar) makes a path. Shift+F7, F4 and
# Shift+F4 enter the streets, liquids and detail polygons modes; F1 goes back.
key F7 "|editor: mode 32"
made=
for title in 18 22 14 26; do
    xdotool mousemove --window "$wid" $(at 64) $(at $((20 + title + 151)))
    sleep 0.3
    xdotool click 1
    waitlog "|editor: new path" 3 && made=1 && break
done
[ -n "$made" ] || fail "a click on the paths window's New made no path"
key shift+F7 "|editor: mode 256"
key F4 "|editor: mode 4"
key shift+F4 "|editor: mode 2048"
keyagain F1 "|editor: mode 1"
# Shift+F3 and F6 open the waiting points' and the fire objects' windows at the top left
# (2, 20); a click on their "New" (55 and 37, 279 below the title bar) makes one.
for tool in "shift+F3|4096|55|waiting point " "F6|16|37|fire object "; do
    IFS='|' read -r keys mode newx line <<EOT
$tool
EOT
    keyagain "$keys" "|editor: mode $mode"
    made=
    for title in 18 22 14 26; do
        xdotool mousemove --window "$wid" $(at $((2 + newx))) $(at $((20 + title + 279)))
        sleep 0.3
        xdotool click 1
        waitlog "|editor: $line" 3 && made=1 && break
    done
    [ -n "$made" ] || fail "a click on the New of mode $mode made nothing"
    keyagain F1 "|editor: mode 1"
done

# The camera answers the arrow keys; a left press where the view holds nothing starts a
# selection rectangle, drawn in green (its top edge along the press) while it is dragged.
key Up "|editor: camera at"
rx=$(at 480) ry=$(at 110) ex=$(at 680) ey=$(at 230)
drawn=
for attempt in 1 2 3; do
    xdotool mousemove --window "$wid" $rx $ry
    sleep 0.3
    xdotool mousedown 1
    if waitlog "|editor: rectangle from" 5; then
        for s in 1 2 3 4 5; do
            xdotool mousemove --window "$wid" $((rx + (ex - rx) * s / 5)) $((ry + (ey - ry) * s / 5))
            sleep 0.1
        done
        sleep 1
        xwd -id "$wid" -silent >"$work/rect.xwd"
        xdotool mouseup 1
        for y in $((ry - 1)) $ry $((ry + 1)); do
            set -- $(pixel "$work/rect.xwd" $(((rx + ex) / 2)) $y)
            [ "$2" -gt 160 ] && [ "$1" -lt 100 ] && [ "$3" -lt 100 ] && drawn=1
        done
        [ -n "$drawn" ] && break
    else
        xdotool mouseup 1
    fi
    sleep 0.5
done
[ -n "$drawn" ] || fail "no green selection rectangle along ($(((rx + ex) / 2)), $ry)"
if [ -n "$shots" ] && command -v convert >/dev/null 2>&1; then
    convert "xwd:$work/rect.xwd" "$shots/editor_rectangle.png" 2>/dev/null
fi

sleep 0.5
xwd -id "$wid" -silent >"$work/before.xwd"
spotx=$(at 80) spoty=$(at 200)
opened=
for attempt in 1 2 3 4 5; do
    xdotool key --delay 80 ctrl+shift+z
    sleep 1.5
    xwd -id "$wid" -silent >"$work/history.xwd"
    [ "$(bright "$(pixel "$work/history.xwd" $spotx $spoty)")" -gt \
        "$(bright "$(pixel "$work/before.xwd" $spotx $spoty)")" ] && opened=1 && break
done
[ -n "$opened" ] || fail "Ctrl+Shift+Z did not open the history window"
# A click on the toolbar's "Hide/Show" opens its menu upwards over the view.
menux=$(at 60) menuy=$(at $((laidheight - 120)))
xdotool mousemove --window "$wid" $(at 12) $(at $((laidheight - 13)))
sleep 0.5
opened=
for attempt in 1 2 3 4 5; do
    xdotool click 1
    sleep 1.5
    xwd -id "$wid" -silent >"$work/menu.xwd"
    [ "$(bright "$(pixel "$work/menu.xwd" $menux $menuy)")" -gt 300 ] && opened=1 && break
done
[ -n "$opened" ] || fail "a click on Hide/Show did not open its menu: $(pixel "$work/menu.xwd" $menux $menuy)"
if [ -n "$shots" ] && command -v convert >/dev/null 2>&1; then
    convert "xwd:$work/history.xwd" "$shots/editor_modes.png" 2>/dev/null
    convert "xwd:$work/menu.xwd" "$shots/editor_hideshow.png" 2>/dev/null
fi
xdotool key Escape
sleep 0.5
# The toolbar: its window's light ground across the bottom of the laid-out screen, seen
# above its controls (27 points high, the controls 20 in its middle).
bottom=$(at $((laidheight - 25)))
for x in $(at 30) $(at 300) $(at 600); do
    [ "$(bright "$(pixel "$work/history.xwd" $x $bottom)")" -gt 300 ] ||
        fail "no toolbar at ($x, $bottom): $(pixel "$work/history.xwd" $x $bottom)"
done

# The prototype browser at the right edge: a click on a row of its group list shows that
# group's gallery once its tiles are loaded, a click on the gallery's first row picks its
# prototype, and a left click in the view places a copy there; a right click ends placing.
laidwidth=$(awk -v w="$WIDTH" -v s="$scale" 'BEGIN { printf "%d", w / s }')
bx=$((laidwidth - 312 + 2)) by=41
# The seventh row of the list (the list starts 32 below the window's client top, rows 15 apart).
clicked=
for attempt in 1 2 3; do
    xdotool mousemove --window "$wid" $(at $((bx + 60))) $(at $((by + 32 + 6 * 15 + 8)))
    sleep 0.3
    xdotool click 1
    waitlog "|editor: loaded group " 5 && clicked=1 && break
done
[ -n "$clicked" ] || fail "a click on the browser's group list loaded no group"
group=$(grep -F "|editor: loaded group " "$log" | tail -1 | sed 's/.*|editor: loaded group //')
picked=
for attempt in 1 2 3; do
    xdotool mousemove --window "$wid" $(at $((bx + 3 + 98))) $(at $((by + 190 + 62 + 12)))
    sleep 0.3
    xdotool click 1
    waitlog "|editor: placing " 5 && picked=1 && break
done
[ -n "$picked" ] || fail "a click on the first row of group \"$group\" picked no prototype"
xdotool mousemove --window "$wid" $(at 420) $(at 470)
sleep 0.5
xdotool mousemove --window "$wid" $(at 430) $(at 480)
sleep 0.5
xwd -id "$wid" -silent >"$work/browser.xwd"
placed=
for attempt in 1 2 3; do
    xdotool click 1
    waitlog "|editor: placed " 5 && placed=1 && break
done
[ -n "$placed" ] || fail "a left click in the view placed nothing"
xdotool click 3
# A slow machine takes a while to end placing: a click before that would place again.
waitlog "|editor: placing ended" 5 || sleep 2
if [ -n "$shots" ] && command -v convert >/dev/null 2>&1; then
    convert "xwd:$work/browser.xwd" "$shots/editor_browser.png" 2>/dev/null
    xwd -id "$wid" -silent | convert xwd:- "$shots/editor_placed.png" 2>/dev/null
fi
# A click on the placed object selects it, Ctrl+P shows its properties and their Cancel
# (where the log says it is) closes them.
props=
for attempt in 1 2 3 4; do
    xdotool mousemove --window "$wid" $(at 430) $(at 480)
    sleep 0.6
    xdotool click 1
    sleep 0.5
    xdotool key --delay 80 ctrl+p
    waitlog "|editor: properties of " 5 && props=1 && break
done
[ -n "$props" ] || fail "a click on the placed object and Ctrl+P showed no properties"
# Their "TraitsEditor" button opens the traits editor of the object's kind over them, and
# its Ok closes it again (each where the log says it is).
clickuntil() {
    done_=
    for attempt in 1 2 3; do
        xdotool mousemove --window "$wid" $(at $1) $(at $2)
        sleep 0.3
        xdotool click 1
        waitlog "$3" 5 && done_=1 && break
    done
    [ -n "$done_" ]
}
set -- $(grep -F "|editor: properties traits at " "$log" | tail -1 | sed 's/.*traits at //')
[ -n "$2" ] || fail "the properties did not say where their traits button is"
clickuntil $1 $2 "|editor: traits editor shown" || fail "the traits button opened no traits editor"
set -- $(grep -F "|editor: traits editor shown" "$log" | tail -1 | sed 's/.*ok at //')
clickuntil $1 $2 "|editor: traits editor closed" || fail "Ok did not close the traits editor"
set -- $(grep -F "|editor: properties of " "$log" | tail -1 | sed 's/.*cancel at //')
closed=
for attempt in 1 2 3; do
    xdotool mousemove --window "$wid" $(at $1) $(at $2)
    sleep 0.3
    xdotool click 1
    waitlog "|editor: properties closed" 5 && closed=1 && break
done
[ -n "$closed" ] || fail "Cancel did not close the properties"
# Ctrl+Shift+R shows "Reset Traits" listing the selected object, and hides it again.
key ctrl+shift+r "|editor: reset traits shown, 1 selected"
key ctrl+shift+r "|editor: reset traits hidden"
# The terrain mode (F2) shows its dialog at the top left; a press and a short drag on the
# ground are one brush stroke. Each mode's line counted, as both were logged before.
modekey() {
    before=$(grep -cF "|editor: mode $2" "$log")
    for attempt in 1 2 3 4 5; do
        xdotool key --delay 80 "$1"
        i=0
        while [ $i -lt 20 ]; do
            [ "$(grep -cF "|editor: mode $2" "$log")" -gt "$before" ] && return 0
            sleep 0.25
            i=$((i + 1))
        done
    done
    fail "$1 did not enter mode $2"
}
modekey F2 2
stroked=
for attempt in 1 2 3; do
    xdotool mousemove --window "$wid" $(at 520) $(at 420)
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mousemove --window "$wid" $(at 540) $(at 430)
    sleep 0.3
    xdotool mouseup 1
    waitlog "|editor: terrain stroke over" 5 && stroked=1 && break
done
[ -n "$stroked" ] || fail "a press and drag in the terrain mode made no brush stroke"
# The decals mode (F8) shows its window at the top left, over the view.
xwd -id "$wid" -silent >"$work/nodecals.xwd"
modekey F8 65536
sleep 1
xwd -id "$wid" -silent >"$work/decals.xwd"
dx=$(at 130) dy=$(at 420)
[ "$(pixel "$work/decals.xwd" $dx $dy)" != "$(pixel "$work/nodecals.xwd" $dx $dy)" ] ||
    fail "F8 showed no decals window at ($dx, $dy)"
modekey F1 1
# Ctrl+S, a name typed into the requester and Return save the map; Ctrl+L, Escape ("no") to
# "Save first?", the same name and Return load it again.
mapname=Maps/x11_$$.q4m
savedmap=$(dirname "$q4")/../media/$mapname
trap 'rm -rf "$work"; rm -f "$savedmap"' EXIT
key ctrl+s "|editor: save requester"
sleep 1
clearfield
xdotool type --delay 40 "base:$mapname"
xdotool key Return
waitlog "|editor: saved base:$mapname" 10 || fail "Ctrl+S and a name did not save the map as base:$mapname"
[ -s "$savedmap" ] || fail "no map file $savedmap"
sleep 0.5
key ctrl+l "|editor: question Save first?"
sleep 0.5
key Escape "|editor: load requester"
# As long as for the save: keys typed before the requester has the focus go to the view.
sleep 1
clearfield
xdotool type --delay 40 "base:$mapname"
xdotool key Return
# The map's own line: "loaded group ..." of the browser is in the log already.
waitlog "|editor: loaded base:$mapname" 10 || fail "Ctrl+L, No and the name did not load the map"
# Nothing of the map misses its prototype: the replace walk asks nothing.
waitlog "|editor: replace walk done" 5 || fail "the load ran no replace walk"
grep -qF "|editor: replace asks" "$log" && fail "the replace walk asked about a map without missing prototypes"
# Ctrl+N, "yes" to "New Map?" and "no" to "Save first?": the default map, nothing saved.
key ctrl+n "|editor: question New Map?"
key y "|editor: question Save first?"
key Escape "|editor: new map"
# Shift+Ctrl+O opens the map objects window in the middle of the laid-out screen; a click
# on its "Write info" writes the list of the map's prototypes beside the program.
xdotool key --delay 80 shift+ctrl+o
objw=$(awk -v w="$WIDTH" -v s="$scale" 'BEGIN { printf "%d", w / s }')
objx=$((objw / 2 - 200 + 2 + 335)) objy=$((laidheight / 2 - 235 + 21 + 436))
dumped=
for attempt in 1 2 3; do
    sleep 0.5
    xdotool mousemove --window "$wid" $(at $objx) $(at $objy)
    sleep 0.3
    xdotool click 1
    waitlog "Dumping info finished!" 5 && dumped=1 && break
done
[ -n "$dumped" ] || fail "Shift+Ctrl+O and a click on Write info wrote no prototype list"
xdotool key --delay 80 shift+ctrl+o

for attempt in 1 2 3; do
    xdotool keydown ctrl
    sleep 0.3
    xdotool key q
    sleep 0.3
    xdotool keyup ctrl
    i=0
    while kill -0 $pid 2>/dev/null && [ $i -lt 20 ]; do
        sleep 0.5
        i=$((i + 1))
    done
    kill -0 $pid 2>/dev/null || break
done
kill -0 $pid 2>/dev/null && fail "Ctrl+Q did not end it"
wait $pid
rc=$?
exec 3>&-
[ $rc -eq 0 ] || fail "ended with $rc"
complaints=$(grep "^?" "$log" | grep -v "DirectSoundCreate8")
[ -z "$complaints" ] || { echo "editor-modes: complaints in the log:"; echo "$complaints"; exit 1; }
echo "editor-modes: F2 and F1 switched modes, F9 made a spawn point through its dialog, the history window and the Hide/Show menu opened over the view, the camera moved, the selection rectangle showed, a prototype of group \"$group\" picked in the browser was placed, Ctrl+Q ended it"
echo "editor-modes: F2, F3 and F1 switched modes, the map properties opened, F9 made a spawn point through its dialog, a waiting point and a fire object were made in their windows, a trigger was made in the triggers window, the history window and the Hide/Show menu opened over the view, the camera moved, the selection rectangle showed, a terrain brush stroke was made, the decals window showed, Reset Traits showed and hid, the map was saved and loaded again with nothing to replace, a new map started, Ctrl+Q ended it"
