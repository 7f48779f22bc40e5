# The start settings the window walks give the program they start (sourced).
# x11_low_detail: the start settings of the options' weakest machine in $XDG_DATA_HOME's
# configuration: the town drawn at half the window's size, without shadows and without
# post-processing, and at most 10 frames a second. The walks test a player's ways, not the
# picture: a software renderer under the sanitizers drawing the town is most of their work
# (they wait on the program's state, so every frame drawn meanwhile costs without telling),
# and the render tests check each level. A script that looks at the picture's detail sets
# x11_detail=full first.
x11_low_detail() {
    mkdir -p "$XDG_DATA_HOME/q4/q4"
    cat >"$XDG_DATA_HOME/q4/q4/q4.cfg" <<'EOF'
<?xml version="1.0" ?>
<Q4Config Version="1">
    <Var Name="start_upscale" Value="1" />
    <Var Name="start_shadowdetail" Value="1" />
    <Var Name="start_postdetail" Value="1" />
    <Var Name="start_maxframerate" Value="10" />
</Q4Config>
EOF
}
