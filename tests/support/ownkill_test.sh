#!/bin/sh
# own_kill signals this script's own children only: a number that is not one of them (a
# child that ended and whose number another program got since) is left alone.
. "$(dirname "$0")/ownkill.sh"
bad() {
    echo "ownkill: $1"
    exit 1
}
# Alive: there and not a zombie (a process whose parent ended may wait long for a reaper).
alive() {
    alive_state=$(sed 's/.*) //; s/ .*//' "/proc/$1/stat" 2>/dev/null)
    [ -n "$alive_state" ] && [ "$alive_state" != Z ]
}

# A program this script did not start: a subshell starts it and ends, so its parent is
# another process.
foreign=$( (sleep 30 >/dev/null 2>&1 & echo $!) )
alive "$foreign" || bad "the foreign sleep did not start"
own_kill "$foreign" || bad "own_kill failed on a foreign number"
sleep 0.2
alive "$foreign" || bad "a program of another parent was ended"
kill "$foreign"

# Its own children: TERM by default, another signal when named.
sleep 30 & term=$!
own_kill "$term"
wait "$term"
[ $? -eq 143 ] || bad "its own child was not ended by TERM"
sleep 30 & hard=$!
own_kill -KILL "$hard"
wait "$hard"
[ $? -eq 137 ] || bad "its own child was not ended by KILL"

# Nothing to signal: no number, a number no process has.
own_kill "" || bad "an empty number failed"
own_kill 4194399 || bad "a free number failed"
echo "ownkill: ok"
