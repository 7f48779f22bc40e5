#!/bin/sh
# The end of a free play in a real window on a private Xvfb display of 1024 x 768: the
# town's free game started from the terminal, its loading page's Start, Escape -> End the
# shift -> OK; the finished screen stands in front with the time and points, its Continue
# asks for a name for the town's (empty) table, whose Next shows the town's best results,
# whose Main menu leads back to the main menu.
# Usage: freeplayresult_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_FREEPLAYRESULT_X11_INNER" ]; then
    Q4_FREEPLAYRESULT_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put the best results' Main menu at 1024 x 768.
mainmenu_x=291 mainmenu_y=647

start freeplayresult || exit 1
shift_to_best_results || exit 1
click $mainmenu_x $mainmenu_y || exit 1
front_has MainMenu || exit 1
quit 20 || exit 1
exit 0
