#!/bin/sh
# The campaign's second to fifth missions as a player who has won the first four reaches
# them, in one real window on a private Xvfb display of 800 x 600 (the settings' smallest:
# the fewest pixels to draw), each from the campaign menu: main menu -> Campaign -> the
# first edition -> the campaign menu, whose list offers the played missions with their
# efficiency and the next one to play, and no mission beyond it. The second mission is
# chosen with a click on its row and the menu's Start; the third with a double click on
# its row; the fourth, whose units are bought first, with its row and Start, which bring
# up the transport menu over the mission's picture with the mission's budget, whose Send
# starts it with the units the mission brings along (and the mission's panels, which the
# menus had put away); the fifth with the menu's Continue. Each mission's map loads and
# its briefing stands on the loading page, which takes its Start; the mission runs (its
# clock on the navigator goes on, the world is drawn) and the objectives panel, opened by
# its tab, shows its first task; the in-game menu then takes the player back to the main
# menu. Leaving the missions unfinished loses none of the progress: the list offers the
# same missions each time and the progress file still holds the four won ones.
# Usage: campaignmissions_x11.sh <q4 executable> <xwdcheck executable>. Exits 77 (skipped)
# without Xvfb, xdotool or xwd. With Q4_X11_SHOTS naming a folder, the screenshots are
# kept there (window dumps).
q4=$1
xwdcheck=$2
for tool in xvfb-run xdotool xwd; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "$Q4_CAMPAIGNMISSIONS_X11_INNER" ]; then
    Q4_CAMPAIGNMISSIONS_X11_INNER=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi
. "$(dirname "$0")/../../support/x11menu.sh"
. "$(dirname "$0")/../../support/x11player.sh"
failed=0
W=800 H=600
# Two frames a second while the walk waits on the game (a map loading, an opening flight),
# ten around the player's hands.
x11_wait_rate=2

shots=${Q4_X11_SHOTS:-$work/shots}
mkdir -p "$shots"

# The player has won the first four missions (a score, an efficiency and a medal each).
progress_dir=$work/campaignmissions/data/q4/q4
mkdir -p "$progress_dir"
{
    printf '<?xml version="1.0" ?>\n<progress><missions>'
    for index in 1 2 3 4; do
        printf '<mission index="%s" score="1000" efficiency="80.000000" missionmedal="1" questSolved="0" />' $index
    done
    printf '</missions><medals /><TutorialDone value="1" /><GildraStarted value="0" /><UnitUpgrades /></progress>\n'
} >"$progress_dir/campaignprogress.xml"

# texts_now: the texts the interface shows now, one "text <text>" a line, in
# $work/texts.txt.
texts_now() {
    t_before=$(wc -l <"$work/$name.out")
    ask texts || return 1
    tail -n +$((t_before + 1)) "$work/$name.out" | grep "^text" >"$work/texts.txt"
}

# campaign_menu: main menu -> Campaign -> the first edition -> its campaign menu, whose
# list shows the four won missions, each with its efficiency, and the fifth to play, and
# nothing after it.
campaign_menu() {
    hit MainMenu/campaign || return 1
    hit SelectGameVersion/btnSV_za2012 || return 1
    where Campaign/listMissions || { bad "the first edition gave no campaign menu"; return 1; }
    texts_now || return 1
    cp "$work/texts.txt" "$work/listed.txt"
    for title in "Mission 1: After the storm" "Mission 2: The town on fire" "Mission 3: Gas and power" \
        "Mission 4: Snowbound" "Mission 5: The river"; do
        grep -q "^text $title" "$work/listed.txt" || bad "the campaign menu does not list \"$title\""
    done
    grep -q "^text Mission 6" "$work/listed.txt" && bad "the campaign menu offers the sixth mission before the fifth is won"
    [ "$(grep -c "^text 80%" "$work/listed.txt")" = 4 ] || bad "the four won missions do not show their 80%"
    return 0
}

# loading <map> <briefing's start>: the map read since the mark and its loading page's
# briefing shown, then its Start pressed until the page has gone (it takes the press once
# the map is read).
loading() {
    l_i=0
    waiting
    until tail -n +$((mark + 1)) "$log" | grep -q "Loading Map 'mod:/Maps/$1.q4m'"; do
        l_i=$((l_i + 1))
        [ $l_i -gt 240 ] && { bad "the map $1 was not loaded"; return 1; }
        kill -0 $pid 2>/dev/null || { x11_fail "ended while loading $1"; return 1; }
        sleep 0.5
    done
    settle 180 || return 1
    l_i=0
    until shows "$2"; do
        l_i=$((l_i + 1))
        [ $l_i -gt 120 ] && { bad "the loading page of $1 shows no briefing"; return 1; }
        sleep 0.5
    done
    shot "$1-loading"
    l_i=0
    while where LoadingPage/LoadingMissionBtnStart; do
        click "$x" "$y" || return 1
        xdotool mousemove $((W - 24)) 20
        settle || return 1
        l_i=$((l_i + 1))
        [ $l_i -gt 60 ] && { bad "the loading page of $1 did not take its Start"; return 1; }
        sleep 1
    done
}

# leave: the in-game menu's way back to the main menu, its question answered with OK.
leave() {
    # The opening flight holds the menu back: Escape pressed again once it has flown.
    e_limit=$(($(date +%s) + 150))
    until where MainMenuInGame/savegames; do
        [ "$(date +%s)" -le "$e_limit" ] || { bad "Escape brought no in-game menu after the flight"; return 1; }
        key Escape || return 1
        where MainMenuInGame/savegames && break
        waiting
        sleep 2
    done
    hit MainMenuInGame/menu || return 1
    if where Notice/btnOk; then click "$x" "$y" || return 1; fi
    settle || return 1
    where MainMenu/campaign || { bad "the in-game menu did not lead back to the main menu"; return 1; }
}

# runs <map> <briefing's start> <task's start>: the mission's loading page passed, then the
# mission running on its map with its first task in the objectives.
runs() {
    loading "$1" "$2" || return 1
    clock_runs || { bad "the clock of $1 did not run (it showed $clock_seen)"; return 1; }
    task "$3" || { bad "the objectives of $1 do not show \"$3\""; return 1; }
    shot "$1-running" game
}

walk() {
    start campaignmissions || return 1
    shot 01-main-menu

    # The second mission: its row, then Start.
    campaign_menu || return 1
    shot 02-campaign-menu
    mark=$(wc -l <"$log")
    row row Campaign/listMissions 1 || return 1
    hit Campaign/startmission || return 1
    runs 2012_m02 "At eleven in the morning a fire leaps" "Treat the injured" || return 1
    leave || return 1

    # The third mission: a double click on its row.
    campaign_menu || return 1
    mark=$(wc -l <"$log")
    ask "locate row Campaign/listMissions 2" || return 1
    [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ] || { bad "no row for the third mission"; return 1; }
    xdotool mousemove "$(echo "$answer" | awk '{ print $(NF - 5) }')" "$(echo "$answer" | awk '{ print $(NF - 4) }')"
    settle || return 1
    xdotool click --repeat 2 --delay 80 1
    settle || return 1
    runs 2012_m03 "A gas pipe burns" "Free the trapped people" || return 1
    leave || return 1

    # The fourth mission: its units are bought in the transport menu, whose Send starts it
    # with what the mission brings along.
    campaign_menu || return 1
    mark=$(wc -l <"$log")
    row row Campaign/listMissions 3 || return 1
    hit Campaign/startmission || return 1
    where TransEvacMenu/btnSend || { bad "the fourth mission brought up no transport menu"; return 1; }
    shows "6.000,-" || bad "the transport menu does not offer the fourth mission's budget of 6,000"
    shot 2012_m04-transport
    hit TransEvacMenu/btnSend || return 1
    runs 2012_m04 "A snowstorm has buried a village" "Find the people buried in the snow" || return 1
    leave || return 1

    # The fifth mission, the next to play: Continue.
    campaign_menu || return 1
    mark=$(wc -l <"$log")
    hit Campaign/continuecampaign || return 1
    runs 2012_m05 "A freighter is sinking" "Lift the sunken cars out of the river" || return 1
    leave || return 1

    # The progress is kept: the list still ends at the fifth, the file holds the four won.
    campaign_menu || return 1
    saved=$(find "$XDG_DATA_HOME" -name campaignprogress.xml | head -1)
    for index in 1 2 3 4; do
        grep -q "<mission index=\"$index\" score=\"1000\"" "$saved" ||
            bad "the progress file lost the won mission $index"
    done
}

walk || failed=1
quit 30 || failed=1
exit $failed
