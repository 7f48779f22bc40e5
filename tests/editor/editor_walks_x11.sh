#!/bin/sh
# The editor's console and modes walks at once, each on an Xvfb of its own: one after
# the other alone they stood in a line at the end with a core idle, and beside the game's
# walks they lost clicks. Usage: editor_walks_x11.sh <q4>. Fails when any walk fails,
# naming it; skips (77) only when every walk skipped.
here=$(dirname "$0")
q4=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/q4-editorwalks.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
set -- editor-x11 "$here/xgui/editor_x11.sh" \
    editormodes-x11 "$here/framework/editor_modes_x11.sh"
names=
while [ $# -ge 2 ]; do
    ( sh "$2" "$q4" >"$work/$1.log" 2>&1; echo $? >"$work/$1.rc" ) &
    names="$names $1"
    shift 2
    # xvfb-run -a takes the first display without a lock: a second start in the same
    # instant could take the same one.
    sleep 1
done
wait
failed= skipped=0 count=0
for n in $names; do
    rc=$(cat "$work/$n.rc" 2>/dev/null || echo 1)
    count=$((count + 1))
    echo "=== $n (exit $rc)"
    cat "$work/$n.log"
    case $rc in
    0) ;;
    77) skipped=$((skipped + 1)) ;;
    *) failed="$failed $n" ;;
    esac
done
if [ -n "$failed" ]; then
    echo "failed:$failed"
    exit 1
fi
[ "$skipped" = "$count" ] && exit 77
exit 0
