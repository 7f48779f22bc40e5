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

# Where the layouts put things at 1024 x 768: the loading page's Start, the quit dialog's
# End the shift, the question's OK, the finished screen's Continue, the name entry's Next
# and the best results' Main menu.
loadingstart_x=860 loadingstart_y=702
finish_x=510 finish_y=461
ok_x=636 ok_y=455
continue_x=511 continue_y=497
next_x=652 next_y=508
mainmenu_x=291 mainmenu_y=647

# front_has <id>: the interface's front-most shown element is that one.
front_has() {
    settle || return 1
    case ",$front," in
        ",$1,"*) return 0 ;;
    esac
    x11_fail "expected $1 in front, found $front"
}

start freeplayresult || exit 1
echo "freeplay 2012_fp1.q4m" >&3
i=0
until grep -q "Map '2012_fp1.q4m' loaded" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 120 ] && { x11_fail "the town was not loaded"; exit 1; }
    sleep 0.5
done
click $loadingstart_x $loadingstart_y || exit 1
key Escape || exit 1
click $finish_x $finish_y || exit 1
click $ok_x $ok_y || exit 1
front_has FreeplayFinishedDialog || exit 1
click $continue_x $continue_y || exit 1
front_has NewHighscoreDialog || exit 1
click $next_x $next_y || exit 1
# First place in the town's table: the achievement's pop-up comes up in front of it.
front_has AchievementWindow,ShowLocalHighscoreDialog || exit 1
click $mainmenu_x $mainmenu_y || exit 1
front_has MainMenu || exit 1
quit 20 || exit 1
exit 0
