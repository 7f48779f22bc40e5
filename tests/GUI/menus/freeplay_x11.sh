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
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put things (every menu's frame of 1000 x 744 is centred, its left
# buttons 256 wide from x 98): Free play on the main menu's upper panel, the 2014 edition
# on the edition choice, Start on the free-play menu.
freeplay_x=238 freeplay_y=326
edition2014_x=238 edition2014_y=354
start_x=238 start_y=482

start freeplay || exit 1
click $freeplay_x $freeplay_y || exit 1
click $edition2014_x $edition2014_y || exit 1
click $start_x $start_y || exit 1

i=0
until grep -q "Loading Map 'mod:Maps/2014_fp.q4m'" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 40 ] && { x11_fail "no free game was started"; exit 1; }
    sleep 0.5
done
if grep -q "^?Map not found or is corrupted" "$log"; then
    # Still in the free-play menu, told why: Return answers the notice, and Start there
    # loads the map a second time.
    key Return || exit 1
    click $start_x $start_y || exit 1
    [ "$(grep -c "Loading Map 'mod:Maps/2014_fp.q4m'" "$log")" -ge 2 ] || { x11_fail "the free-play menu was not kept"; exit 1; }
fi
# No complaint but the expected one.
x11_expected="?Map not found or is corrupted"
quit 20 || exit 1
exit 0
