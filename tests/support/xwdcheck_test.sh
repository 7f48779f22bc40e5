#!/bin/sh
# The window dump reader on dumps written here byte by byte: both byte orders and both
# pixel sizes it takes, a world and a panel it must see and must not see, the colour it
# names read back right, and damaged or unsupported files refused.
# Usage: xwdcheck_test.sh <xwdcheck executable>.
xwdcheck=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# o_<n>: the printf escape of byte n.
n=0
while [ $n -lt 256 ]; do
    eval "o_$n='$(printf '\\%o' $n)'"
    n=$((n + 1))
done

# be32 <value>: four bytes, most significant first (the header's order).
be32() {
    eval "printf \"\$o_$(($1 >> 24 & 255))\$o_$(($1 >> 16 & 255))\$o_$(($1 >> 8 & 255))\$o_$(($1 & 255))\""
}

# dump <file> <image> <bits a pixel> <byte order 0|1> [version] [format]: a 48 x 48 true
# colour dump. Image "varied": a pattern of 120 colours, alike everywhere (the world going
# on); "framed": the same with a flat square of #C86432 from 16 to 32; "blob": the same
# with a square of the missing stand-in's magenta from 16 to 24; "black": all black.
dump() {
    bpp=$3 order=$4
    {
        for v in 100 ${5:-7} ${6:-2} 24 48 48 0 $order 32 0 32 $bpp $((48 * bpp / 8)) 4 \
            16711680 65280 255 8 0 0 48 48 0 0 0; do
            be32 $v
        done
        y=0
        while [ $y -lt 48 ]; do
            x=0
            while [ $x -lt 48 ]; do
                r=$((x % 12 * 20)) g=$((y % 10 * 25)) b=128
                if [ "$2" = black ]; then
                    r=0 g=0 b=0
                elif [ "$2" = framed ] && [ $x -ge 16 ] && [ $x -lt 32 ] && [ $y -ge 16 ] && [ $y -lt 32 ]; then
                    r=200 g=100 b=50
                elif [ "$2" = blob ] && [ $x -ge 16 ] && [ $x -lt 24 ] && [ $y -ge 16 ] && [ $y -lt 24 ]; then
                    r=255 g=0 b=255
                fi
                if [ $bpp = 32 ] && [ $order = 0 ]; then
                    eval "printf \"\$o_$b\$o_$g\$o_$r\$o_0\""
                elif [ $bpp = 32 ]; then
                    eval "printf \"\$o_0\$o_$r\$o_$g\$o_$b\""
                elif [ $order = 0 ]; then
                    eval "printf \"\$o_$b\$o_$g\$o_$r\""
                else
                    eval "printf \"\$o_$r\$o_$g\$o_$b\""
                fi
                x=$((x + 1))
            done
            y=$((y + 1))
        done
    } >"$1"
}

# expect <exit code> <file> [text in the output] -- <check>...
expect() {
    code=$1 file=$2 text=$3
    shift 4
    out=$("$xwdcheck" "$file" "$@")
    rc=$?
    if [ $rc -ne "$code" ]; then
        echo "FAIL: $file $*: exit $rc, not $code"
        printf '%s\n' "$out"
        failed=1
    elif [ -n "$text" ] && ! printf '%s\n' "$out" | grep -q -F "$text"; then
        echo "FAIL: $file $*: no '$text' in:"
        printf '%s\n' "$out"
        failed=1
    fi
}

for form in "32 0" "32 1" "24 0" "24 1"; do
    set -- $form
    tag=$1-$2
    dump "$work/framed-$tag.xwd" framed $1 $2
    dump "$work/varied-$tag.xwd" varied $1 $2
    expect 0 "$work/framed-$tag.xwd" "" -- world 0 0 48 48
    expect 0 "$work/framed-$tag.xwd" "there" -- panel 16 16 32 32
    expect 1 "$work/framed-$tag.xwd" "#C86432 on 256 of 256 pixels" -- world 16 16 32 32
    expect 1 "$work/varied-$tag.xwd" "not there" -- panel 16 16 32 32
    # One failing check of several fails the whole.
    expect 1 "$work/varied-$tag.xwd" "" -- world 0 0 48 48 panel 16 16 32 32
done
# The missing stand-in's magenta: 64 pixels of it are seen, the world's own colours are not
# taken for it, and a region beside the blob holds none.
dump "$work/blob.xwd" blob 32 0
expect 1 "$work/blob.xwd" "64 pixels" -- magenta 0 0 48 48
expect 0 "$work/varied-32-0.xwd" "0 pixels" -- magenta 0 0 48 48
expect 0 "$work/blob.xwd" "0 pixels" -- magenta 24 0 48 48
dump "$work/black.xwd" black 32 0
expect 1 "$work/black.xwd" "#000000 on 2304 of 2304 pixels" -- world 0 0 48 48
# A region reaching out of the image is cut to it.
expect 0 "$work/framed-32-0.xwd" "" -- world -10 -10 100 100

# Damaged and unsupported files, and bad checks.
head -c $((100 + 48 * 48 * 4 - 1)) "$work/framed-32-0.xwd" >"$work/cut.xwd"
head -c 60 "$work/framed-32-0.xwd" >"$work/header.xwd"
dump "$work/v6.xwd" varied 32 0 6
dump "$work/xy.xwd" varied 32 0 7 1
dump "$work/b16.xwd" varied 16 0
expect 2 "$work/cut.xwd" "cut short" -- world 0 0 48 48
expect 2 "$work/header.xwd" "shorter than a header" -- world 0 0 48 48
expect 2 "$work/v6.xwd" "version 7" -- world 0 0 48 48
expect 2 "$work/xy.xwd" "not a ZPixmap" -- world 0 0 48 48
expect 2 "$work/b16.xwd" "16 bits" -- world 0 0 48 48
expect 2 "$work/none.xwd" "cannot open" -- world 0 0 48 48
expect 2 "$work/framed-32-0.xwd" "" -- world 0 0 48
expect 2 "$work/framed-32-0.xwd" "" -- corner 0 0 48 48
expect 2 "$work/framed-32-0.xwd" "" -- world 20 0 10 48
exit $failed
