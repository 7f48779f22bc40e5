#version 330 core
// Copies of the accumulation buffer and of the G-buffer depth: COLOUR copies the colour
// texture on sampler 0, DEPTH writes the depth texture's value as the fragment depth.
in vec2 vUv;
uniform sampler2D ColorTexture;
uniform sampler2D DepthTexture;
layout(location = 0) out vec4 oColour;
void main() {
#if defined(COLOUR)
    oColour = texture(ColorTexture, vUv);
#else
    oColour = vec4(0.0);
#endif
#if defined(DEPTH)
    gl_FragDepth = texture(DepthTexture, vUv).r;
#else
    gl_FragDepth = gl_FragCoord.z;
#endif
}
