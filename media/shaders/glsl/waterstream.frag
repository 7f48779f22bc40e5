#version 330 core
// The stream texture x vertex colour over the picture behind it, that picture shifted by
// the texture's red and green around their middle (a light bend through the water). The
// stream keeps at least half its own colour where it is opaque, so it shows over a
// picture of the same tone.
in vec2 vUv;
in vec4 vColor;

uniform sampler2D BaseTexture;
uniform sampler2D RenderNodeTexture;
uniform vec4 uScreenSize;

layout(location = 0) out vec4 oColour;

void main() {
    vec4 water = texture(BaseTexture, vUv) * vColor;
    vec2 bend = (water.rg - vec2(0.5)) * 0.03;
    vec3 behind = texture(RenderNodeTexture, gl_FragCoord.xy * uScreenSize.zw + bend).rgb;
    oColour = vec4(mix(behind, water.rgb, 0.6), water.a);
}
