#!/bin/sh
# The window scripts' ask: the answer taken is the one that came after the question, whole
# even when the program wrote its line in two pieces, also from a second program of the
# same name (its output file begun anew) and from one of two programs running at once.
. "$(dirname "$0")/x11menu.sh"
fails=0
bad() {
    echo "ask: $1"
    fails=1
}

# answerer <name> [old]: a stand-in for the program on its terminal: "state N" answered
# "state N ok", "split N" answered in two writes a moment apart ("split N" and " whole");
# with "old" an answer to "state 1" is there before any question.
answerer() {
    name=$1
    rm -f "$work/$name.in"
    mkfifo "$work/$name.in"
    # (Begun anew here, as the program's redirection does, before anyone looks at it.)
    : >"$work/$name.out"
    {
        [ "$2" != old ] || echo "state 1 stale"
        while read -r cmd arg; do
            case $cmd in
                state) echo "uistate frame 1" && echo "state $arg ok" ;;
                split)
                    printf 'split %s' "$arg"
                    sleep 0.3
                    echo " whole"
                    ;;
                quit) break ;;
            esac
        done
    } <"$work/$name.in" >"$work/$name.out" &
    pid=$!
    exec 3>"$work/$name.in"
    if [ "$2" = old ]; then
        until grep -q stale "$work/$name.out"; do sleep 0.05; done
    fi
}

answerer one old
ask "state 1" && [ "$answer" = "state 1 ok" ] || bad "after an earlier answer: '$answer'"
ask "state 2" && [ "$answer" = "state 2 ok" ] || bad "the second question: '$answer'"
ask "split 3" && [ "$answer" = "split 3 whole" ] || bad "a line written in two pieces: '$answer'"
# A question asked from a subshell leaves the next one's answer to the shell.
sub=$(ask "state 4" && echo "$answer")
[ "$sub" = "state 4 ok" ] || bad "from a subshell: '$sub'"
ask "state 5" && [ "$answer" = "state 5 ok" ] || bad "after a subshell's question: '$answer'"
echo quit >&3
wait $pid

# The same name again: the output file is begun anew.
answerer one
ask "state 6" && [ "$answer" = "state 6 ok" ] || bad "a second program of the same name: '$answer'"
first=$pid
exec 5>&3

# Two at once: the second is asked while the first still runs.
answerer two
ask "state 7" && [ "$answer" = "state 7 ok" ] || bad "the second of two programs: '$answer'"
ask "split 8" && [ "$answer" = "split 8 whole" ] || bad "the second of two, in two pieces: '$answer'"
second=$pid
exec 6>&3
name=one pid=$first
exec 3>&5
ask "state 9" && [ "$answer" = "state 9 ok" ] || bad "back at the first of two: '$answer'"
echo quit >&3
wait $first
echo quit >&6
wait $second
[ $fails = 0 ] && echo "ask: passed"
exit $fails
