#version 330 core
// A unit's outline through what hides it: the flat glow colour, its alpha the blend. The
// pass compares "greater", so only the parts behind the stored depth are drawn; the
// fragment is moved a hair towards the camera so that the unit's own visible surfaces,
// whose depth this pass reproduces, never count as behind themselves.
uniform vec4 GlowColor;

layout(location = 0) out vec4 oColour;

void main() {
    oColour = vec4(GlowColor.rgb, clamp(GlowColor.a, 0.0, 1.0));
    gl_FragDepth = max(gl_FragCoord.z - 1.0e-5, 0.0);
}
