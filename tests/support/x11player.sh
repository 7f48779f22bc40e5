# What the scripts that play in the window share, on top of x11menu.sh: where an element,
# a unit or a command button is on the screen (asked on the program's terminal: "where",
# "locate", "unit"), the camera brought to a unit, a unit chosen by a click on its figure,
# an order from the command bar, and a step tried again when it did not come off, as a
# person looks before clicking and tries again. Sourced after x11menu.sh; the caller sets
# $W and $H (the window's size) and $failed.

# A step's failure: said, and the run goes on where it can (a later step that needs it
# fails on its own).
bad() {
    echo "$name: $1"
    failed=1
}

# where <path>: $x $y the middle of the element, $rect its "x y w h"; false when it is not
# on the screen.
where() {
    ask "where $1" || return 1
    set -- $answer
    [ "$3" != "-" ] || return 1
    x=$3 y=$4 rect="$5 $6 $7 $8"
}

# locate <thing...>: $x $y of the thing on the screen; false when it is not in the window.
locate() {
    ask "locate $*" || return 1
    set -- $answer
    shift $(($# - 3))
    [ "$3" = in ] || [ "$3" = out ] || return 1
    x=$1 y=$2
    [ "$3" = in ]
}

# hit <path>: a click on the element; false when it is not on the screen.
hit() {
    hands
    where "$1" || { bad "$1 is not on the screen"; return 1; }
    click "$x" "$y"
}

# aim <thing...>: the camera moved with W, A, S and D until the thing lies in the middle of
# the window, then $x $y; false when it never came there.
aim() {
    i=0 lastx= lasty= a_what="$*" a_best= a_stuck=0
    # The player looks for the thing to click it: the interface at the hands' rate.
    hands
    # An instruction at the top of the view hides what lies under it: the middle is taken
    # below it, as a player looks past it.
    a_top=$((H / 4)) a_bottom=$((H * 6 / 10)) a_edge=$((H / 3))
    ask "where TutorialInstruction" || return 1
    set -- $answer
    if [ "$3" != "-" ] && [ $(($6 + $8)) -ge "$a_top" ]; then
        a_top=$(($6 + $8 + 10))
        [ "$a_bottom" -ge $((a_top + H / 5)) ] || a_bottom=$((a_top + H / 5))
        [ "$a_edge" -ge "$a_top" ] || a_edge=$a_top
    fi
    while [ $i -lt 20 ]; do
        i=$((i + 1))
        ask "locate $a_what" || return 1
        ax=$(echo "$answer" | awk '{ print $(NF - 2) }')
        ay=$(echo "$answer" | awk '{ print $(NF - 1) }')
        side=$(echo "$answer" | awk '{ print $NF }')
        [ "$side" = in ] || [ "$side" = out ] || { echo "$name: $a_what is not in front of the camera: $answer"; return 1; }
        if [ "$ax" -gt $((W * 3 / 10)) ] && [ "$ax" -lt $((W * 7 / 10)) ] &&
            [ "$ay" -gt "$a_top" ] && [ "$ay" -lt "$a_bottom" ]; then
            x=$ax y=$ay
            return 0
        fi
        # Where the camera goes no further (the map's edge), a place clear of the panels
        # at the window's bottom and sides does: the thing stands still, or three presses
        # in a row brought it no nearer the middle (at its limit the view may sway back and
        # forth by a few pixels with each press).
        a_off=$(awk -v x="$ax" -v y="$ay" -v l=$((W * 3 / 10)) -v r=$((W * 7 / 10)) -v t="$a_top" -v b="$a_bottom" \
            'BEGIN { d = 0; if (x <= l) d += l - x; if (x >= r) d += x - r; if (y <= t) d += t - y; if (y >= b) d += y - b; print d }')
        if [ -n "$a_best" ] && [ "$a_off" -ge "$a_best" ]; then a_stuck=$((a_stuck + 1)); else a_stuck=0 a_best=$a_off; fi
        if { { [ "$ax" = "$lastx" ] && [ "$ay" = "$lasty" ]; } || [ "$a_stuck" -ge 3 ]; } && [ "$ax" -gt $((W / 5)) ] &&
            [ "$ax" -lt $((W * 4 / 5)) ] && [ "$ay" -gt "$a_edge" ] && [ "$ay" -lt $((H * 3 / 4)) ]; then
            x=$ax y=$ay
            return 0
        fi
        lastx=$ax lasty=$ay
        if [ "$ax" -le $((W * 3 / 10)) ]; then k=a; elif [ "$ax" -ge $((W * 7 / 10)) ]; then k=d
        elif [ "$ay" -le "$a_top" ]; then k=w; else k=s; fi
        xdotool keydown $k
        sleep 0.3
        xdotool keyup $k
        settle || return 1
    done
    echo "$name: $a_what did not come into the middle: last at $ax $ay"
    return 1
}

# at <thing...>: a left click on the thing, aimed first.
at() {
    aim "$@" || { bad "$* is not on the screen"; return 1; }
    if unitthing "$@"; then seen "$@" || { bad "$* does not show: $seen_last"; return 1; }; fi
    click "$x" "$y"
}

# command <order> [thing...]: the command bar's button of the order clicked; an order meant
# for the unit itself that then waits for its target takes a click on the thing.
command() {
    order=$1
    shift
    hands
    ask "locate command $order" || return 1
    [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ] || { bad "the command bar offers no button for $order"; return 1; }
    click "$(echo "$answer" | awk '{ print $(NF - 5) }')" "$(echo "$answer" | awk '{ print $(NF - 4) }')" || return 1
    [ $# -gt 0 ] || return 0
    ask "locate armed" || return 1
    [ "$(echo "$answer" | awk '{ print $NF }')" = "$order" ] || return 0
    at "$@"
}

# order <order> [wait] <thing...>: the order given on the thing as a player gives it: with
# the bar's button when the bar shows one, then a click on the thing; otherwise (the orders
# the pointer chooses by what it is over) the pointer held on the thing until the order's
# cursor shows (at most [wait] seconds, a number), then the order click (the right button).
order() {
    order=$1
    shift
    hands
    wait=0
    case $1 in [0-9]*) wait=$1; shift ;; esac
    ask "locate command $order" || return 1
    if [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ]; then
        click "$(echo "$answer" | awk '{ print $(NF - 5) }')" "$(echo "$answer" | awk '{ print $(NF - 4) }')" || return 1
        at "$@"
        return
    fi
    # The pointer moved a little about the place until its cursor shows the order, as a
    # person moves the mouse over the thing; for [wait] seconds more when it does not yet.
    # When it never does there, the view is turned a little (Q) and the thing looked for
    # anew: from another side another thing may no longer stand in the way.
    o_end=$(($(date +%s) + wait)) o_what="$*" o_turn=0
    while :; do
        aim $o_what || { bad "$o_what is not on the screen"; return 1; }
        if unitthing $o_what; then seen $o_what || { bad "$o_what does not show: $seen_last"; return 1; }; fi
        o_x=$x o_y=$y
        for o_d in "0 0" "0 -1" "0 1" "-1 0" "1 0" "0 -2" "0 2" "-2 0" "2 0" "0 -4" "0 4" "-4 0" "4 0" \
            "0 -8" "0 8"; do
            set -- $o_d
            xdotool mousemove $((o_x + $1)) $((o_y + $2))
            sleep 0.2
            settle || return 1
            ask "locate armed" || return 1
            if [ "$(echo "$answer" | awk '{ print $NF }')" = "$order" ]; then
                xdotool click 3
                settle
                return
            fi
        done
        if [ "$(date +%s)" -lt "$o_end" ]; then
            sleep 1
        elif [ $o_turn -lt 3 ]; then
            o_turn=$((o_turn + 1))
            xdotool keydown q
            sleep 0.6
            xdotool keyup q
            settle || return 1
        else
            break
        fi
    done
    o_armed=$answer
    ask "locate target"
    o_target=$answer
    unit $o_what
    bad "no button for $order and the pointer about $o_x $o_y offers: $o_armed ($o_target; the thing is $u_id)"
    return 1
}

# unit <thing...>: how the unit stands ("unit" on the terminal) in $u_id (- without it),
# $u_idle (idle or busy), $u_still (still or moving since the question before), $u_sel
# (selected or -), $u_equipment, $u_carrying, $u_hose, $u_treated, $u_inside,
# $u_passengers, $u_transport, $u_tall (how many pixels a person there stands tall) and
# $u_action (what it does now, - nothing); false without the unit.
unit() {
    u_id=-
    ask "unit $*" || return 1
    set -- $answer
    [ "$#" -ge 23 ] && [ "$(eval echo \${$(($# - 1))})" = action ] || return 1
    shift $(($# - 22))
    u_id=$1 u_idle=$2 u_still=$3 u_sel=$4 u_equipment=$6 u_carrying=$8 u_hose=${10} u_treated=${12}
    u_inside=${14} u_passengers=${16} u_transport=${18} u_tall=${20} u_action=${22}
}

# wait_unit <seconds> <thing> <condition>: the unit asked after until the shell condition
# on its fields holds; false when it never did or the unit is gone.
wait_unit() {
    w_limit=$(($(date +%s) + $1))
    waiting
    while [ "$(date +%s)" -le "$w_limit" ]; do
        unit $2 || return 1
        eval "$3" && { hands; return 0; }
        sleep 0.5
    done
    return 1
}

# zoomto <thing...>: the wheel turned over the unit until a person there stands at least
# 40 pixels tall, or the camera comes no nearer.
zoomto() {
    z_last= z_n=0
    while [ $z_n -lt 16 ]; do
        z_n=$((z_n + 1))
        unit "$@" || return 1
        [ "$u_tall" -lt 40 ] && [ "$u_tall" != "$z_last" ] || return 0
        z_last=$u_tall
        aim "$@" || return 1
        xdotool mousemove "$x" "$y"
        xdotool click 4
        sleep 0.3
        settle || return 1
    done
}

# seen <thing...>: $x $y a pixel where the unit's figure shows, clear of the panels and
# of what stands in front of it; while a house or a tree hides it, the camera is turned a
# little about the place looked at (Q), the unit brought back into the middle, and looked
# at again. False when it never showed ($seen_last: the last answer, what hid it).
seen() {
    s_what="$*" s_n=0 s_last=
    while [ $s_n -lt 16 ]; do
        s_n=$((s_n + 1))
        ask "locate seen $s_what" || return 1
        seen_last=$answer
        set -- $answer
        if [ "$(eval echo \${$#})" = in ]; then
            shift $(($# - 3))
            x=$1 y=$2
            # A still picture: the same place asked twice (the camera may still glide).
            [ "$s_last" = "$x $y" ] && return 0
            s_last="$x $y"
            sleep 0.2
            continue
        fi
        s_last=
        xdotool keydown q
        sleep 0.4
        xdotool keyup q
        settle || return 1
        aim $s_what || return 1
    done
    return 1
}

# unitthing <thing...>: whether "seen" finds the thing (a unit, the victim, the flat she
# collapsed in, the burning object, the hydrant).
unitthing() { case $1 in id | victim | home | person | vehicle | fire | hydrant | named | crew | marked) return 0 ;; esac; return 1; }

# choose <thing...>: the unit selected alone by a left click on it, as a player clicks: he
# waits until it stands still, brings it near and into the middle, looks again where its
# figure shows right before the click and, when the click missed, looks at the screen
# anew and tries again a little higher or lower on the figure.
choose() {
    c_n=0
    for c_dy in 0 -3 3 -6; do
        c_n=$((c_n + 1))
        wait_unit 30 "$*" '[ "$u_idle" = idle ] && [ "$u_still" = still ]' || unit "$@" || return 1
        hands
        zoomto "$@"
        aim "$@" || { bad "$* is not on the screen"; return 1; }
        seen "$@" || { echo "$name: $* does not show"; continue; }
        click "$x" "$((y + c_dy))" || return 1
        unit "$@" || return 1
        [ "$u_sel" = selected ] && return 0
        echo "$name: the click at $x $((y + c_dy)) did not select $*; looked again"
        shot "${a_step:-walk}-missed-$c_n"
    done
    bad "no click selected $*"
    return 1
}

# disarm: an order left waiting on the pointer for its target put away again with its
# button, as a player presses it a second time.
disarm() {
    ask "locate armed" || return 1
    d_order=$(echo "$answer" | awk '{ print $NF }')
    [ "$d_order" != - ] || return 0
    ask "locate command $d_order" || return 1
    [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ] || return 0
    click "$(echo "$answer" | awk '{ print $(NF - 5) }')" "$(echo "$answer" | awk '{ print $(NF - 4) }')"
}

# attempt <step> <function...>: the step done, tried again up to twice when what it should
# have done did not come (a person sees that and tries again).
attempt() {
    a_step=$1
    shift
    a_n=0 a_failed=$failed
    while [ $a_n -lt 3 ]; do
        a_n=$((a_n + 1))
        step=$a_step
        # What went wrong in a try that is tried again is said, and does not fail the walk.
        "$@" && { failed=$a_failed; return 0; }
        [ $a_n -lt 3 ] && echo "$name: $a_step: $* did not come off (try $a_n; $answer); again"
        disarm
        settle || return 1
    done
    bad "$a_step: $* did not come off in three tries"
    return 1
}


# row <thing...>: a click on the row "locate" finds ("row <list path> <item>").
row() {
    hands
    ask "locate $*" || return 1
    [ "$(echo "$answer" | awk '{ print $NF }')" != "-" ] || { bad "no row: $answer"; return 1; }
    click "$(echo "$answer" | awk '{ print $(NF - 5) }')" "$(echo "$answer" | awk '{ print $(NF - 4) }')"
}

# shows <text>: the interface shows a text starting so now.
shows() {
    ask texts || return 1
    set -- "$1" $(grep -n "^texts " "$work/$name.out" | tail -2 | head -1 | cut -d: -f1) 0
    tail -n +"$2" "$work/$name.out" | grep -q "^text $1"
}

# task <text>: the objectives panel shows the task, opened by its tab as a player opens it
# when it is rolled up (the tab it shows then); false when it never showed.
task() {
    t_n=0
    while [ $t_n -lt 60 ]; do
        waiting
        shows "$1" && { hands; return 0; }
        if [ $((t_n % 10)) = 0 ]; then
            if where Objectives/btnOpen || where Objectives/btnClose; then click "$x" "$y" || return 1; fi
        fi
        t_n=$((t_n + 1))
        sleep 0.5
    done
    return 1
}

# ingame_menu: the in-game menu opened with Escape (a key the game took for a panel is
# pressed again, as a player presses it again).
ingame_menu() {
    m_n=0
    while [ $m_n -lt 3 ]; do
        m_n=$((m_n + 1))
        key Escape || return 1
        where MainMenuInGame/savegames && return 0
    done
    bad "Escape opened no in-game menu"
    return 1
}

# shot <name> [game]: the screen kept in $shots and looked at with $xwdcheck: no magenta of
# a missing texture in the window of $W x $H; with "game" the world drawn in its middle. A
# storm lights the whole screen white for a moment: a player looks again once the flash has
# gone, and so does the check (three looks a third of a second apart).
shot() {
    settle || return 1
    file=$shots/$1.xwd
    checks="magenta 0 0 $W $H"
    [ "$2" = game ] && checks="$checks world $((W / 4)) $((H / 4)) $((W * 3 / 4)) $((H * 3 / 5))"
    for look in 1 2 3; do
        xwd -root -silent >"$file" || { bad "xwd failed at $1"; return 1; }
        "$xwdcheck" "$file" $checks >"$work/check.txt" && return 0
        [ $look = 3 ] || sleep 0.3
    done
    bad "$1: the screen is not as it should be"
    cat "$work/check.txt"
}
