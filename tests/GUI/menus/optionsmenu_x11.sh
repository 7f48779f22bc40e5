#!/bin/sh
# The options menu in a real window on a private Xvfb display of 1024 x 768 (layout points
# are window pixels): from the main menu to the options, the sound tab, a click on the
# music slider's track, a drag of the sounds slider's knob, Back, then Leave and OK on the main menu. The configuration file
# written at the end holds the new music volume, and the log has no complaint. A second run
# types into the fire department's lettering field at a typist's speed (several keys a
# frame on a slow build), builds the lettering and leaves by the keyboard alone (Escape
# out of the settings, Escape and Return on the main menu): the configuration holds the
# text as typed.
# Usage: optionsmenu_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb or xdotool.
q4=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_OPTIONSMENU_X11_INNER" ]; then
    Q4_OPTIONSMENU_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put things: both menus' boxes (1000 x 744) are centred, the notice's
# window (560 x 220) as well. Options is the first entry of the main menu's lower panel,
# the sound tab the third of the options' upper panel, Back the lower panel's second entry; the
# music slider's track runs from x 686 to 938 at y 238 (the sound page rests at 432, 162).
options_x=238 options_y=470
sound_x=238 sound_y=332
music_x=900 music_y=238
sounds_knob_x=930 sounds_y=282
back_x=238 back_y=536
leave_x=238 leave_y=632
# The lettering tab is the fourth of the upper panel; its page rests at 432, 162, the fire
# department's field at 218, 92 in it (256 x 32), Build at 330, 280 (152 x 40).
lettering_x=238 lettering_y=386
fire_x=778 fire_y=270
build_x=838 build_y=462
ok_x=636 ok_y=456

failed=0
start music || exit 1
click $options_x $options_y || exit 1
click $sound_x $sound_y || exit 1
click $music_x $music_y || exit 1
# The sounds' knob rests at the right end (full volume): dragged most of the way left,
# each step of the pointer seen by the program before the next.
xdotool mousemove $sounds_knob_x $sounds_y
settle || exit 1
xdotool mousedown 1
settle || exit 1
for x in 900 860 820 780 740 710; do
    xdotool mousemove $x $sounds_y
    settle || exit 1
done
xdotool mouseup 1
settle || exit 1
click $back_x $back_y || exit 1
click $leave_x $leave_y || exit 1
press $ok_x $ok_y || exit 1
ends 10 || failed=1
# The configuration is UTF-16 text: its ASCII is read with the zero bytes dropped.
config=$XDG_DATA_HOME/q4/q4/q4.cfg
volume=$(tr -d '\000' <"$config" 2>/dev/null | grep -o 'Name="a_musicvolume" Value="[0-9.]*"' | grep -o '[0-9.]*"$' | tr -d '"')
# The click lands near the right end of the track: far above the default 0.3.
if ! awk -v v="$volume" 'BEGIN { exit !(v > 0.6 && v <= 1.0) }'; then
    echo "music: a_musicvolume is '$volume' in $config"
    failed=1
fi
sounds=$(tr -d '\000' <"$config" 2>/dev/null | grep -o 'Name="a_3dvolume" Value="[0-9.]*"' | grep -o '[0-9.]*"$' | tr -d '"')
# Dragged from the right end to near the left one: well below the default 1.
if ! awk -v v="$sounds" 'BEGIN { exit !(v >= 0.0 && v < 0.3) }'; then
    echo "music: the dragged a_3dvolume is '$sounds' in $config"
    failed=1
fi

# The lettering's build below paints the four services' pictures where the game looks for
# them first, the build's media folder (no modification is active), each beside the mark that
# it did and the stock picture kept aside. However the script ends from here on, they are put
# back, so that the media folder stays as the generator made it (the support's own clean-up
# runs after).
media=$(dirname "$q4")/../media
restore_lettering() {
    find "$media" -name '*.dds.lettered' | while read -r mark; do
        picture=${mark%.lettered}
        rm -f "$mark" "$picture"
        if [ -f "$picture.stock" ]; then mv "$picture.stock" "$picture"; fi
    done
}
trap 'restore_lettering; rm -rf "$work"' EXIT

start typing || exit 1
click $options_x $options_y || exit 1
click $lettering_x $lettering_y || exit 1
click $fire_x $fire_y || exit 1
xdotool type --delay 30 "FIRE DEPT"
settle || exit 1
click $build_x $build_y || exit 1
key Escape Escape || exit 1
xdotool key Return
ends 15 || failed=1
config=$XDG_DATA_HOME/q4/q4/q4.cfg
text=$(tr -d '\000' <"$config" 2>/dev/null | grep -o 'Name="q4_vehicletext_fd" Value="[^"]*"' | sed 's/.*Value="//; s/"$//')
if [ "$text" != "FIRE DEPT" ]; then
    echo "typing: q4_vehicletext_fd is '$text' in $config"
    failed=1
fi
# The build lettered the four services' pictures (put back on the way out).
built=$(find "$media" -name '*.dds.lettered' | wc -l)
if [ "$built" -ne 4 ]; then
    echo "typing: the build lettered $built pictures, not the four services'"
    failed=1
fi
exit $failed
