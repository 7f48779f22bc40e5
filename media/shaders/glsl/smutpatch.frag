#version 330 core
// Soot on a burnt wall: the pass multiplies the lit picture under it towards the soot
// texture's shade, by the texel's alpha times the vertex alpha (how far the burning has
// blackened it: 0 leaves the wall as it is). Multiplying never lightens the wall, by day
// or by night.
in vec2 vUv;
in vec4 vColor;

uniform sampler2D BaseTexture;

layout(location = 0) out vec4 oColour;

void main() {
    vec4 soot = texture(BaseTexture, vUv);
    float strength = clamp(soot.a * vColor.a, 0.0, 1.0);
    oColour = vec4(mix(vec3(1.0), soot.rgb * vColor.rgb, strength), 1.0);
}
