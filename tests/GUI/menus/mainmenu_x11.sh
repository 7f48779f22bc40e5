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
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put things: the menu's box (1000 x 744) and the notice's window
# (560 x 220) are centred; Leave is the last entry of the lower panel.
leave_x=238 leave_y=632
ok_x=636 ok_y=456
cancel_x=388 cancel_y=456

failed=0
# The first start watches the films before the menu to their end.
watch_films=1
start leave || exit 1
watch_films=
click $leave_x $leave_y || exit 1
press $ok_x $ok_y || exit 1
ends 10 || failed=1

start cancel || exit 1
key Escape || exit 1
click $cancel_x $cancel_y || exit 1
quit 20 || failed=1

start keys || exit 1
key Escape Escape || exit 1
key Up Return || exit 1
xdotool key Return
ends 15 || failed=1
exit $failed
