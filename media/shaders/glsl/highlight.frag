#version 330 core
// A highlight drawn over an object's own surfaces (the pass compares "lequal" against the
// depth they left): "GlowColor" a little over every face and strongest along the rim,
// where the surface turns away from the view, blended by the colour's alpha. With DARKEN
// the pass multiplies the picture under it towards the burnt look of BaseTexture, by
// "Darken" (0 leaves the object as it is, 1 gives it the burnt texture's shade).
in vec2 vUv;
in vec3 vNormal;
in vec3 vWorldPos;

uniform vec4 uEyePos;
#if defined(DARKEN)
uniform sampler2D BaseTexture;
uniform vec4 Darken;
#else
uniform vec4 GlowColor;
#endif

layout(location = 0) out vec4 oColour;

void main() {
#if defined(DARKEN)
    vec3 burnt = texture(BaseTexture, vUv).rgb;
    oColour = vec4(mix(vec3(1.0), burnt, clamp(Darken.x, 0.0, 1.0)), 1.0);
#else
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEyePos.xyz - vWorldPos);
    float rim = 1.0 - abs(dot(n, toEye));
    float strength = clamp(0.35 + 0.65 * rim * rim, 0.0, 1.0) * clamp(GlowColor.a, 0.0, 1.0);
    oColour = vec4(GlowColor.rgb, strength);
#endif
}
