#!/bin/sh
# The way into the campaign in a real window on a private Xvfb display of 1024 x 768:
# main menu -> Campaign -> the 2014 edition -> its campaign menu (a player with campaign
# progress gets the menu; a new one goes straight into the edition's first mission) -> Load a game -> the load and save menu -> Back -> the
# campaign menu -> Back -> the edition choice -> Back -> the main menu -> Leave -> OK. The program ends with 0 and no complaint in its log, and each screen
# on the way changed what the window shows.
# Usage: campaign_x11.sh <q4 executable>. Exits 77 (skipped) without Xvfb, xdotool or xwd.
q4=$1
for tool in xvfb-run xdotool xwd od; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_CAMPAIGN_X11_INNER" ]; then
    Q4_CAMPAIGN_X11_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"

# Where the layouts put things (the boxes of 1000 x 744 are centred): the main menu's
# Campaign and Leave, the choice's 2014 and Back, the campaign menu's Load and Back, the
# load and save menu's Back, the notice's OK.
campaign_x=238 campaign_y=218
load_x=238 load_y=374
loadsave_back_x=238 loadsave_back_y=464
e2014_x=238 e2014_y=354
choice_back_x=238 choice_back_y=482
campaign_back_x=238 campaign_back_y=520
leave_x=238 leave_y=632
ok_x=636 ok_y=456

# The player has played the 2014 edition's first mission (a medal in the progress file).
mkdir -p "$work/campaign/data/q4/q4"
cat >"$work/campaign/data/q4/q4/campaignprogress.xml" <<'EOF_PROGRESS'
<?xml version="1.0" ?>
<progress><missions><mission index="21" score="1000" efficiency="80.000000" missionmedal="1" questSolved="0" /></missions><medals /><TutorialDone value="1" /><GildraStarted value="0" /><UnitUpgrades /></progress>
EOF_PROGRESS
start campaign || exit 1

# The whole screen's pixels, for telling one screen from the next.
snap() { xwd -root -silent | od -An -v -tx1 | md5sum; }
step() {
    before=$(snap)
    click "$1" "$2" || exit 1
    # Away from the buttons, so that only the screen's change is compared.
    xdotool mousemove 1000 20
    settle || exit 1
    [ "$(snap)" != "$before" ] || { echo "$3: nothing changed"; failed=1; }
}

failed=0
step $campaign_x $campaign_y "Campaign"
step $e2014_x $e2014_y "2014"
step $load_x $load_y "the campaign menu's Load"
step $loadsave_back_x $loadsave_back_y "the load and save menu's Back"
step $campaign_back_x $campaign_back_y "the campaign menu's Back"
step $choice_back_x $choice_back_y "the choice's Back"
click $leave_x $leave_y || exit 1
press $ok_x $ok_y || exit 1
ends 10 || exit 1
exit $failed
