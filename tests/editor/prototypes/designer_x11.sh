#!/bin/sh
# A designer's way in a real window on a private Xvfb display, by mouse and keys: Alt+O
# opens "Modifications", a click on "Create a new mod...", a typed name and "Create" make
# a modification (and its folder beside the game's media); F1 shows the prototype browser,
# "Houses" and "Residential" show that group's gallery, and a double click on a tile opens
# the prototype object editor over the view for that prototype; its "Ok" writes the
# modification's own copy of the stock prototype. In the fire department's gallery the fire
# truck is cloned ("Clone", a typed name) into the modification and kept with the object
# editor's Ok. Ctrl+S and a typed "mod:" name save the map into the modification as its
# first town, and Ctrl+Q ends the program with 0 and no complaint in its log. The modder adds
# the new truck's unit and the town's base file by hand; then the game: Settings,
# Modifications, the new one clicked; free play on the first town loads the modification's
# map, and the fire department's vehicle browser opens over the running town.
# Usage: designer_x11.sh <q4 executable> [folder to keep the screenshots in].
# Exits 77 (skipped) without Xvfb, xdotool, xwd or python3.
q4=$1
shots=$2
for tool in xvfb-run xdotool xwd od awk python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_DESIGNER_X11_INNER" ]; then
    Q4_DESIGNER_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
# The game's part walks the menus with the menu scripts' helpers.
. "$(dirname "$0")/../../support/x11menu.sh"
modname=XTown$$
mods=$(cd "$(dirname "$q4")/.." && pwd)/mods
media=$(cd "$(dirname "$q4")/.." && pwd)/media
trap 'rm -rf "$work" "$mods/$modname"' EXIT
# A modification an earlier run left behind (it was killed before its end) would stand in
# the list's row this walk chooses: those whose run has ended go.
for left in "$mods"/XTown*; do
    [ -d "$left" ] || continue
    kill -0 "${left##*/XTown}" 2>/dev/null || rm -rf "$left"
done
export XDG_DATA_HOME=$work/editor/data XDG_RUNTIME_DIR=$work/editor/run
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
# The editor's view draws the default map at the weakest machine's settings: the designer's
# way is walked, not the picture.
x11_low_detail
log=$XDG_DATA_HOME/q4/q4/q4.log

fail() {
    echo "designer: $1"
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
# shot <name>: the window as it is now, kept as <name>.png in the screenshot folder.
shot() {
    xwd -root -silent >"$work/$1.xwd"
    [ -n "$shots" ] || return 0
    convert "xwd:$work/$1.xwd" "$shots/designer_$1.png" 2>/dev/null || cp "$work/$1.xwd" "$shots/designer_$1.xwd"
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
# The toolkit lays out a screen of 1024 x 768 widened or heightened to the window's shape
# and draws it scaled to the window.
scale=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { a = w / 1024; b = h / 768; print (a < b ? a : b) }')
laidwidth=$(awk -v w="$WIDTH" -v s="$scale" 'BEGIN { printf "%d", w / s }')
at() { awk -v s="$scale" -v v="$1" 'BEGIN { printf "%d", v * s }'; }
eclick() {
    xdotool mousemove --window "$wid" $(at $1) $(at $2)
    sleep 0.3
    xdotool click 1
}

# Alt+O opens "M&odifications" below its entry on the menu bar; its first item is
# "Create a new mod...".
opened=
for attempt in 1 2 3 4 5; do
    xdotool key --delay 80 alt+o
    sleep 1
    [ $attempt -eq 1 ] && shot modifications
    eclick 263 32
    waitlog "|editor: new modification, create at " 4 && opened=1 && break
    xdotool key Escape
done
[ -n "$opened" ] || fail "Alt+O and a click on its first item opened no new modification dialog"
shot new-modification
# The name box has the focus; "Create" is where the log says.
xdotool type --delay 60 "$modname"
set -- $(grep -F "|editor: new modification, create at " "$log" | tail -1 | sed 's/.*create at //')
eclick $1 $2
waitlog "|editor: modification $modname created" 5 || fail "Create made no modification $modname"
[ -f "$mods/$modname/q4mod.info" ] || fail "no $mods/$modname/q4mod.info"
sleep 0.5
shot modification-created
# Return closes the notice.
xdotool key Return
sleep 1

# F1 (the first mode again) shows the prototype browser at the right edge; "Houses" lists
# the house groups (the browser logs where each row shows) and "Residential" shows its
# gallery.
bx=$((laidwidth - 312 + 2)) by=41
shown=
for attempt in 1 2 3 4; do
    xdotool key --delay 80 F1
    sleep 1
    mark=$(wc -l <"$log")
    eclick $((bx + 116)) $((by + 17))
    sleep 1
    row=$(tail -n +$((mark + 1)) "$log" | grep -F "|editor: group row Residential at " | tail -1 | sed 's/.* at //')
    if [ -z "$row" ]; then
        # Scrolled out of the list's view: a click on the scroll bar's track below its thumb
        # pages the list down, and a click on a row shown then lists the rows where they
        # show now.
        set -- $(tail -n +$((mark + 1)) "$log" | grep -F "|editor: group list pages down at " | tail -1 | sed 's/.* at //')
        [ $# -eq 2 ] || continue
        eclick $1 $2
        sleep 0.5
        eclick $1 $2
        sleep 0.5
        mark=$(wc -l <"$log")
        set -- $(tail -n 40 "$log" | grep -F "|editor: group row " | tail -1 | sed 's/.* at //')
        [ $# -eq 2 ] || continue
        eclick $((bx + 40)) $(( $2 - 2 ))
        sleep 1
        row=$(tail -n +$((mark + 1)) "$log" | grep -F "|editor: group row Residential at " | tail -1 | sed 's/.* at //')
        [ -n "$row" ] || continue
    fi
    eclick $row
    waitlog "|editor: loaded group Residential" 5 && shown=1 && break
done
[ -n "$shown" ] || fail "the browser showed no Residential gallery"
shot gallery
xwd -id "$wid" -silent >"$work/before.xwd"
# A double click on the gallery's second tile (a press starts placing its prototype, the
# second press within the double-click time opens the object editor).
edited=
for attempt in 1 2 3; do
    xdotool mousemove --window "$wid" $(at $((bx + 100))) $(at $((by + 287)))
    sleep 0.5
    xdotool mousedown 1
    sleep 0.12
    xdotool mouseup 1
    sleep 0.15
    xdotool mousedown 1
    sleep 0.12
    xdotool mouseup 1
    waitlog "|editor: object editor of " 5 && edited=1 && break
    xdotool click 3
    sleep 1
done
[ -n "$edited" ] || fail "a double click on a tile opened no object editor"
protoname=$(grep -F "|editor: object editor of " "$log" | tail -1 | sed 's/.*object editor of //; s/, ok at.*//')
# The dialog lies over the view's middle: what was there changed (a loaded machine draws
# it some frames after the log says it opened).
drawn=
for attempt in $(seq 1 20); do
    sleep 0.5
    xwd -id "$wid" -silent >"$work/editor.xwd"
    [ "$(pixel "$work/editor.xwd" $(at 420) $(at 300))" != "$(pixel "$work/before.xwd" $(at 420) $(at 300))" ] &&
        drawn=1 && break
done
shot object-editor
[ -n "$drawn" ] || fail "no object editor over the view at (420, 300)"
set -- $(grep -F "|editor: object editor of $protoname, ok at " "$log" | tail -1 | sed 's/.*ok at //')
copy=$mods/$modname/Prototypes/Houses/Residential/$protoname.q4p
# Ok writes the copy; a click the editor had no frame for yet is given again.
for attempt in 1 2; do
    eclick $1 $2
    i=0
    while [ ! -f "$copy" ] && [ $i -lt 20 ]; do
        sleep 0.5
        i=$((i + 1))
    done
    [ -f "$copy" ] && break
done
[ -f "$copy" ] || fail "Ok wrote no modification copy $copy"
# A right click ends placing the prototype the first press picked.
xdotool mousemove --window "$wid" $(at 400) $(at 500)
xdotool click 3
sleep 1

# "Vehicles" and "Fire Department" (its row where the browser logs it) show the fire trucks; a click on the fourth
# tile ("firetruck") chooses it (a right click ends the placing it starts), "Clone" asks for
# the new file's name over the source's, and the clone opens in the object editor, whose Ok
# writes it.
shown=
for attempt in 1 2 3; do
    mark=$(wc -l <"$log")
    eclick $((bx + 190)) $((by + 17))
    sleep 1
    row=$(tail -n +$((mark + 1)) "$log" | grep -F "|editor: group row Fire Department at " | tail -1 | sed 's/.* at //')
    [ -n "$row" ] || continue
    eclick $row
    waitlog "|editor: loaded group Fire Department" 5 && shown=1 && break
done
[ -n "$shown" ] || fail "the browser showed no Fire Department gallery"
placings=$(grep -c "|editor: placing " "$log")
eclick $((bx + 100)) $((by + 339))
sleep 1
[ "$(grep -c "|editor: placing " "$log")" -gt "$placings" ] || fail "a click on the fourth tile chose nothing"
xdotool mousemove --window "$wid" $(at 400) $(at 500)
sleep 0.3
xdotool click 3
sleep 1
before=$(grep -c "|editor: object editor of " "$log")
eclick $((bx + 258)) $((by + 323))
sleep 1.5
shot clone
xdotool key --delay 20 End
for i in $(seq 70); do xdotool key BackSpace; done
xdotool type --delay 40 "mod:Prototypes/Vehicles/Fire Department/x11truck.q4p"
xdotool key Return
i=0
until [ "$(grep -c "|editor: object editor of " "$log")" -gt "$before" ]; do
    i=$((i + 1))
    [ $i -gt 40 ] && fail "Clone and a name opened no object editor"
    sleep 0.25
done
set -- $(grep -F "|editor: object editor of " "$log" | tail -1 | sed 's/.*ok at //')
eclick $1 $2
sleep 1
truck="$mods/$modname/Prototypes/Vehicles/Fire Department/x11truck.q4p"
[ -f "$truck" ] || fail "the clone was not written as $truck"

# Ctrl+S, the modification's map name typed over the folder ("base:") and Return.
for attempt in 1 2 3; do
    xdotool key --delay 80 ctrl+s
    waitlog "|editor: save requester" 5 && break
done
sleep 1
shot save
clearfield
xdotool type --delay 40 "mod:Maps/2012_fp1.q4m"
xdotool key Return
waitlog "|editor: saved mod:Maps/2012_fp1.q4m" 10 || fail "Ctrl+S and a name did not save the map"
[ -s "$mods/$modname/Maps/2012_fp1.q4m" ] || fail "no map in the modification"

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
[ -z "$complaints" ] || { echo "designer: complaints in the log:"; echo "$complaints"; exit 1; }

# The modder's hand: the stock truck's unit copied as "X11Truck" naming the clone, and the
# town's base file offering it (the texts are UTF-16).
unit="$mods/$modname/Units/Vehicles/Fire Department/X11Truck"
mkdir -p "$unit" "$mods/$modname/Specs"
cp "$media/Units/Vehicles/Fire Department/FireTruck/"* "$unit/"
python3 - "$unit/unit.xml" "$media/Specs/freeplaybase_map1.xml" "$mods/$modname/Specs/freeplaybase_map1.xml" <<'PY'
import sys
unit, base, out = sys.argv[1:4]
t = open(unit, encoding="utf-16").read()
t = t.replace('<unit id="FireTruck"', '<unit id="X11Truck"', 1).replace("Fire Department/firetruck.q4p", "Fire Department/x11truck.q4p")
open(unit, "w", encoding="utf-16").write(t)
b = open(base, encoding="utf-16").read()
b = b.replace("</freeplaybase>", '<vehicle prototype="mod:Prototypes/Vehicles/Fire Department/x11truck.q4p" count="2" /></freeplaybase>')
open(out, "w", encoding="utf-16").write(b)
PY

# The game in a window of 1024 x 768: Options (the first entry of the main menu's lower
# panel), its Modifications (the entry above Back), the modification's row (the second of
# the list, below the plain game) chosen with a click and OK; Back. Free play, the 2012 edition, its first town and Start load the modification's map;
# the loading page's Start runs it and the fire department's button opens its browser.
# until_front <id> <x> <y>: clicked (again while a menu still slides in) until that
# screen is the front-most.
until_front() {
    for attempt in 1 2 3; do
        click $2 $3 || return 1
        case ",$front," in ,$1,*) return 0 ;; esac
    done
    x11_fail "a click at $2, $3 brought no $1 to the front: $front"
}
start game || exit 1
mark=$(grep -c . "$log")
until_front Options 238 470 || exit 1
until_front Mods 238 482 || exit 1
shot modifications-list
click 496 178 || exit 1
# A row chosen with a click; OK (bottom right of the list's window) switches and closes it.
case ",$front," in ,Mods,*) click 684 668 || exit 1 ;; esac
tail -n +$mark "$log" | grep -qF "Loading vehicle mod:Units/Vehicles/Fire Department/X11Truck" ||
    { x11_fail "choosing the modification read no X11Truck unit"; exit 1; }
click 238 536 || exit 1
click 238 326 || exit 1
click 238 246 || exit 1
click 578 300 || exit 1
press 238 482 || exit 1
i=0
until grep -q "^Map '.*' loaded" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 600 ] && { x11_fail "the map was not loaded"; exit 1; }
    kill -0 $pid 2>/dev/null || { x11_fail "ended while loading the map"; exit 1; }
    sleep 0.5
done
grep -q "Loading Map 'mod:Maps/2012_fp1.q4m'" "$log" || { x11_fail "free play loaded another map"; exit 1; }
settle 120 || exit 1
click 860 702 || exit 1
shot town
click 35 672 || exit 1
shot vehicle-browser
quit 30 || exit 1
echo "designer: made modification $modname, opened the object editor of $protoname by a double click and kept its copy with Ok, cloned the fire truck, saved the map into the modification; the game switched to it in Settings, played its map in free play and opened the vehicle browser"
