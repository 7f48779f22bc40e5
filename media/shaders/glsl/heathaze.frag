#version 330 core
// Heat haze: the picture behind the quad (a copy taken before the haze), read shifted.
// The layer's texture gives the shift: red and green around their middle, the direction
// and share of the largest shift; its alpha times the particle's alpha how much of it.
// The ripples scroll up through the quad over time. The largest shift is HazeStrength.x
// of the screen's height (the same on both axes). Where the texture is clear nothing
// moves: the very texel under the pixel is written back.
in vec2 vUv;
in vec4 vColor;
in float vViewDepth;

uniform sampler2D BaseTexture;
uniform sampler2D SceneTexture;
uniform vec4 uScreenSize;
uniform vec4 HazeStrength;
uniform float uTime;

layout(location = 0) out vec4 oColour;

void main() {
    float mask = texture(BaseTexture, vUv).a * vColor.a;
    vec2 ripple = texture(BaseTexture, vUv + vec2(0.0, uTime * HazeStrength.y)).rg * 2.0 - 1.0;
    vec2 shift = ripple * (HazeStrength.x * mask) * vec2(uScreenSize.y * uScreenSize.z, 1.0);
    vec2 at = gl_FragCoord.xy * uScreenSize.zw + shift;
    oColour = texture(SceneTexture, clamp(at, 0.5 * uScreenSize.zw, vec2(1.0) - 0.5 * uScreenSize.zw));
}
