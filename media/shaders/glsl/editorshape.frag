#version 330 core
// An area of the map as the editor shows it: a translucent body in the vertex colour,
// blended by its alpha; OUTLINE draws its edges in the same colour at full strength.
in vec4 vColor;

layout(location = 0) out vec4 oColour;

void main() {
#if defined(OUTLINE)
    oColour = vec4(vColor.rgb, 1.0);
#else
    oColour = vColor;
#endif
}
