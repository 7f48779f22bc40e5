#!/bin/sh
# The story screens of the edition mission series in a real window on a private Xvfb
# display of 1024 x 768, brought up from the terminal over the town's free game: the
# survey window comes up in front and its Continue closes it; the 2014 end screen comes
# up in front, runs by itself and hands over to the main menu with the credits.
# Usage: storyscreens_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_STORYSCREENS_X11_INNER" ]; then
    Q4_STORYSCREENS_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Continue of the survey window (800 x 460, centred) at 1024 x 768.
continue_x=512 continue_y=558

start storyscreens || exit 1
echo "freeplay 2012_fp1.q4m" >&3
i=0
until grep -q "Map '2012_fp1.q4m' loaded" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 120 ] && { x11_fail "the town was not loaded"; exit 1; }
    sleep 0.5
done
# The loading page's Start.
click 860 702 || exit 1
ask "storyscreen survey" || exit 1
case "$answer" in *" shown") ;; *) x11_fail "the survey window: $answer"; exit 1 ;; esac
front_has Sw2013ProgressDialog || exit 1
click $continue_x $continue_y || exit 1
settle || exit 1
case ",$front," in *",Sw2013ProgressDialog,"*) x11_fail "the survey window stayed: $front"; exit 1 ;; esac

ask "storyscreen end2014" || exit 1
case "$answer" in *" shown") ;; *) x11_fail "the end screen: $answer"; exit 1 ;; esac
# Ten seconds of fades and holding, then the credits over the main menu.
i=0
while :; do
    settle 30 || exit 1
    case ",$front," in ",Credits,"*) break ;; esac
    i=$((i + 1))
    [ $i -gt 30 ] && { x11_fail "no credits after the end screen, found $front"; exit 1; }
    sleep 0.5
done
quit 20 || exit 1
exit 0
