#!/bin/sh
# The training as a new player finds it, in a real window on a private Xvfb display of
# 1024 x 768: main menu -> Campaign -> the first edition -> New campaign. The training
# starts on its own map, its intro flight runs, and the instructor's first words stand in
# the instruction box, and the scenery's crane is at work; the program then ends with 0
# and no complaint in its log.
# Usage: tutorial_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_TUTORIAL_X11_INNER" ]; then
    Q4_TUTORIAL_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put things (the boxes of 1000 x 744 are centred): the main menu's
# Campaign, the edition choice's first edition, the campaign menu's New campaign, the
# loading page's Start.
campaign_x=238 campaign_y=218
loading_start_x=860 loading_start_y=702
edition_x=238 edition_y=246
new_x=238 new_y=266

start tutorial || exit 1
click $campaign_x $campaign_y || exit 1
click $edition_x $edition_y || exit 1
click $new_x $new_y || exit 1

i=0
until grep -q "Loading Map 'mod:/Maps/tutorial.q4m'" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 60 ] && { x11_fail "the training was not started"; exit 1; }
    sleep 0.5
done
# The loading page's Start (bottom right), pressed until the page has gone: it takes the
# press once the map is read.
i=0
while :; do
    click $loading_start_x $loading_start_y || exit 1
    xdotool mousemove 1000 20
    ask texts || exit 1
    set -- $(grep -n "^texts " "$work/$name.out" | tail -2 | head -1 | cut -d: -f1) 0
    tail -n +"$1" "$work/$name.out" | grep -q "^text Getting ready" || break
    i=$((i + 1))
    [ $i -gt 120 ] && { x11_fail "the loading page did not take its Start"; exit 1; }
    sleep 1
done
# The intro flight over the ground ends in the instructor's welcome.
i=0
while :; do
    ask texts || exit 1
    grep -q "^text Welcome to the training ground" "$work/$name.out" && break
    i=$((i + 1))
    [ $i -gt 240 ] && { x11_fail "the instructor's welcome was not shown"; exit 1; }
    sleep 0.5
done
# Around the ground the scenery works: the first crane is busy with its stones.
ask "unit named Q4_Crane1" || exit 1
case "$answer" in
    *" -"|*"action -") x11_fail "the crane does not work: $answer"; exit 1 ;;
esac
# The training's crews are units the media's catalogue names without a person yet.
x11_expected="?Prototype not found: _upgraded2"
quit 20 || exit 1
exit 0
