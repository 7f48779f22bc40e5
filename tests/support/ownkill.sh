# own_kill [-SIGNAL] <pid>...: the signal (TERM by default) only to those of the pids that
# are still this script's children. The number of a child that ended and was waited for is
# free again: on a busy machine it soon names another program (a test running beside this
# one), which a plain kill at clean-up would end.
own_kill() {
    own_signal=TERM
    case $1 in -*) own_signal=${1#-}; shift ;; esac
    for own_pid in "$@"; do
        [ -n "$own_pid" ] || continue
        # The parent's number is the field after the name and state; the name, in
        # parentheses, may hold spaces.
        own_parent=$(sed 's/.*) . //; s/ .*//' "/proc/$own_pid/stat" 2>/dev/null)
        [ "$own_parent" = "$$" ] && kill -s "$own_signal" "$own_pid" 2>/dev/null
    done
    return 0
}
