#!/bin/sh
# A button held down while its pop-up goes by itself, in a real window on a private Xvfb
# display of 1024 x 768: the end of the town's free game up to the best results, where
# the first place's honour pops up in front; the pointer presses the pop-up's OK and
# keeps the button down until the pop-up's time is up and it closes (a slow frame does the
# same to a quick click). The pop-up goes, the program lives on, and the best results'
# Main menu leads back to the main menu.
# Usage: honourhold_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_HONOURHOLD_X11_INNER" ]; then
    Q4_HONOURHOLD_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Where the layouts put the honour pop-up's OK, centred on the screen, and the best
# results' Main menu at 1024 x 768.
honourok_x=512 honourok_y=462
mainmenu_x=291 mainmenu_y=647
# Longer than the pop-up stays.
hold_seconds=12

start honourhold || exit 1
shift_to_best_results || exit 1
xdotool mousemove $honourok_x $honourok_y
settle || exit 1
xdotool mousedown 1
sleep $hold_seconds
kill -0 $pid 2>/dev/null || { x11_fail "ended while the button was held"; exit 1; }
xdotool mouseup 1
front_has ShowLocalHighscoreDialog || exit 1
click $mainmenu_x $mainmenu_y || exit 1
front_has MainMenu || exit 1
quit 20 || exit 1
exit 0
