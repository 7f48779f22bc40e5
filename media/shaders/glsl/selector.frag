#version 330 core
// The ground marker under a selected unit: its ring texture times the marker's colour,
// blended by alpha over the lit scene. The depth test is made here against the scene's
// stored view depth (DepthTexture, the G-buffer's depth / far clip): the marker shows in
// full where it lies in front of what was drawn and fades out over SINK units behind
// it, so that a ring on a slope stays whole where the ground rises a little through it,
// while a house, a tree or a car in front of it still hides it. Where no depth was
// stored (the sky, or no depth texture given: plain white) it shows in full.
in vec2 vUv;
in vec4 vColor;
in float vViewDepth;

uniform sampler2D BaseTexture;
uniform sampler2D DepthTexture;
uniform vec4 uScreenSize;
uniform float uFarClip;

layout(location = 0) out vec4 oColour;

const float SINK = 20.0;

void main() {
    vec4 c = texture(BaseTexture, vUv) * vColor;
    float stored = texture(DepthTexture, gl_FragCoord.xy * uScreenSize.zw).r;
    float scene = stored * (uFarClip > 0.0 ? uFarClip : 1.0);
    c.a *= clamp(1.0 - (vViewDepth - scene) / SINK, 0.0, 1.0);
    oColour = c;
}
