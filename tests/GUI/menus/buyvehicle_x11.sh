#!/bin/sh
# The player's way to a bought vehicle with the mouse, in a real window on a private Xvfb
# display of 1024 x 768: main menu -> Free play -> the 2012 edition -> the town -> Start;
# the loading page until the map is loaded, its Start; the running game, whose screenshot
# must show the world drawn and the order menu and the navigator where the layouts put
# them; the order menu's fire department button opens the vehicle browser, its first
# vehicle the vehicle info, BUY asks in the buy and sell dialog and its OK takes ten times
# the vehicle's catalogue price (free play's rate) from the budget, GO sends it. The money is asked on the program's terminal.
# The pointer is asked of the display (a window dump leaves it out): an arrow over the town,
# the cross hairs while the sent vehicle waits for its place, the arrow again once a right
# click called the order off.
# Usage: buyvehicle_x11.sh <q4 executable> <xwdcheck executable> <xcursor executable>. Exits 77 (skipped)
# without Xvfb, xdotool or xwd. With Q4_X11_SHOTS naming a folder, a screenshot of each
# step is kept there (window dumps: "ffmpeg -i running.xwd running.png" shows one).
q4=$1
xwdcheck=$2
xcursor=$3
for tool in xvfb-run xdotool xwd; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_BUYVEHICLE_X11_INNER" ]; then
    Q4_BUYVEHICLE_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put things at 1024 x 768: Free play on the main menu's upper panel, the
# 2012 edition on the edition choice, the town in the free-play menu's map list and its
# Start; the loading page's Start; the order menu's fire department button; the vehicle
# browser's first vehicle; the vehicle info's BUY, the buy and sell dialog's OK and GO.
freeplay_x=238 freeplay_y=326
edition2012_x=238 edition2012_y=246
town_x=578 town_y=300
start_x=238 start_y=482
loadingstart_x=860 loadingstart_y=702
fd_x=35 fd_y=672
vehicle_x=75 vehicle_y=92
buy_x=236 buy_y=525
buyok_x=414 buyok_y=478
go_x=418 go_y=567
# Regions of the running game's screenshot: the world between the panels, the navigator
# bottom right and the order menu bottom left.
world="world 260 300 760 620"
navigator="panel 772 614 1020 764"
ordermenu="panel 2 642 232 706"
# The free game's budget and the first vehicle's catalogue price.
budget=65000 price=1200

# looks <hot x> <hot y> <what>: the pointer shown is a picture with that hot spot and more than
# a few pixels a person sees.
looks() {
    seen=$("$xcursor") || { x11_fail "the display tells nothing of its pointer: $seen"; return 1; }
    set -- "$@" $seen
    [ "${13}" -gt 40 ] || { x11_fail "no pointer to be seen $3: $seen"; return 1; }
    [ "${10} ${11}" = "$1 $2" ] || { x11_fail "not the pointer $3: $seen"; return 1; }
}

# money: the running mission's money, asked on the terminal.
money() {
    ask money || return 1
    echo "$answer" | cut -d' ' -f2
}

# keep <name>: the screen as it is now, kept when asked for.
keep() {
    [ -z "$Q4_X11_SHOTS" ] || xwd -root -silent >"$Q4_X11_SHOTS/$1.xwd"
}

# The reader tells a blank screen from the running game: the empty display is no world.
xwd -root -silent >"$work/blank.xwd" || { echo "xwd failed"; exit 1; }
"$xwdcheck" "$work/blank.xwd" $world $navigator >"$work/blank.txt"
[ $? -eq 1 ] || { echo "the empty display passed for the running game"; cat "$work/blank.txt"; exit 1; }

start buyvehicle || exit 1
click $freeplay_x $freeplay_y || exit 1
click $edition2012_x $edition2012_y || exit 1
click $town_x $town_y || exit 1
# The map loads within one frame: nothing answers on the terminal until it is done.
press $start_x $start_y || exit 1
i=0
until grep -q "^Map '.*' loaded" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 600 ] && { x11_fail "the map was not loaded"; exit 1; }
    kill -0 $pid 2>/dev/null || { x11_fail "ended while loading the map"; exit 1; }
    sleep 0.5
done
grep -q "^?Map not found or is corrupted" "$log" && { x11_fail "the town's map is missing"; exit 1; }
settle 120 || exit 1
keep loaded
click $loadingstart_x $loadingstart_y || exit 1

xwd -root -silent >"$work/running.xwd" || { x11_fail "xwd failed"; exit 1; }
[ -z "$Q4_X11_SHOTS" ] || cp "$work/running.xwd" "$Q4_X11_SHOTS/"
"$xwdcheck" "$work/running.xwd" $world $navigator $ordermenu || { x11_fail "not the running game"; exit 1; }
m=$(money) || exit 1
[ "$m" = $budget ] || { x11_fail "a budget of $m at the start, not $budget"; exit 1; }
looks 1 2 "over the running town (the arrow)" || exit 1

click $fd_x $fd_y || exit 1
keep browser
click $vehicle_x $vehicle_y || exit 1
keep vehicle
click $buy_x $buy_y || exit 1
keep asked
m=$(money) || exit 1
[ "$m" = $budget ] || { x11_fail "a budget of $m before the purchase was confirmed, not $budget"; exit 1; }
click $buyok_x $buyok_y || exit 1
keep bought
m=$(money) || exit 1
[ "$m" = $((budget - 10 * price)) ] || { x11_fail "a budget of $m after buying, not $((budget - 10 * price))"; exit 1; }
click $go_x $go_y || exit 1
keep sent
looks 16 16 "while the vehicle waits for its place (the cross hairs)" || exit 1
m=$(money) || exit 1
[ "$m" = $((budget - 10 * price)) ] || { x11_fail "a budget of $m after sending, not $((budget - 10 * price))"; exit 1; }
xdotool mousemove 600 560
settle || exit 1
xdotool click 3
settle || exit 1
looks 1 2 "once the order was called off (the arrow)" || exit 1

# No complaint ("?") nor warning ("!") in the log but the machine's missing sound device.
x11_expected="!No sound: no sound output could be opened"
quit 60 || exit 1
warnings=$(grep "^!" "$log" | grep -v -F "$x11_expected")
[ -z "$warnings" ] || { echo "$name: warnings in the log"; printf '%s\n' "$warnings"; exit 1; }
exit 0
