#!/bin/sh
# The way to the server browser in a real window on a private Xvfb display of 1024 x 768:
# main menu -> Play together -> the 2014 edition -> the browser, in front and drawn (its
# frame is centred, not the dialog), in internet mode, where no service is asked and no
# query leaves the machine; Look again -> still the browser; Back -> the edition choice ->
# Back -> the main menu -> Leave -> OK. The program ends with 0 and no complaint in its log.
# Usage: matchmaking_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb, xdotool or xwd.
q4=$1
for tool in xvfb-run xdotool xwd od; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_MATCHMAKING_X11_INNER" ]; then
    Q4_MATCHMAKING_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put things (the boxes of 1000 x 744 are centred): the main menu's Play
# together and Leave, the choice's 2014 and Back, the browser's Look again and Back, the
# notice's OK.
multiplayer_x=238 multiplayer_y=272
e2014_x=238 e2014_y=354
refresh_x=238 refresh_y=320
browser_back_x=238 browser_back_y=464
choice_back_x=238 choice_back_y=482
leave_x=238 leave_y=632
ok_x=636 ok_y=456

start matchmaking || exit 1

snap() { xwd -root -silent | od -An -v -tx1 | md5sum; }
step() {
    before=$(snap)
    click "$1" "$2" || exit 1
    xdotool mousemove 1000 20
    settle || exit 1
    [ "$(snap)" != "$before" ] || { echo "$3: nothing changed"; failed=1; }
}
in_front() { case ",$front," in *,$1,*) return 0 ;; esac; return 1; }

failed=0
step $multiplayer_x $multiplayer_y "Play together"
step $e2014_x $e2014_y "2014"
in_front ServerBrowser || { echo "the browser is not in front: $front"; failed=1; }
click $refresh_x $refresh_y || exit 1
in_front ServerBrowser || { echo "Look again left the browser: $front"; failed=1; }
step $browser_back_x $browser_back_y "the browser's Back"
in_front ServerBrowser && { echo "Back left the browser open: $front"; failed=1; }
step $choice_back_x $choice_back_y "the choice's Back"
click $leave_x $leave_y || exit 1
press $ok_x $ok_y || exit 1
ends 10 || exit 1
exit $failed
