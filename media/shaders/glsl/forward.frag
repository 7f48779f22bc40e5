#version 330 core
// Translucent surfaces over the lit picture, lit by the sun and the global ambient only:
// colour = albedo x (sun x max(n.l, 0) + ambient) (+ Blinn-Phong specular with SPECULAR),
// alpha = the texture's; FULLBRIGHT keeps the albedo. NORMALMAP bends the normal with a
// tangent frame from the screen derivatives, SPECMAP scales the specular multiplier,
// ALPHATEST drops texels below the threshold, FADE scales the alpha by gFadeAlpha.x,
// FADE2CAM by the distance from the eye: gFadeRange.z at gFadeRange.x and nearer, rising
// to 1 at gFadeRange.y.
in vec2 vUv;
in vec3 vNormal;
in vec3 vWorldPos;

uniform sampler2D BaseTexture;
uniform sampler2D NormalMap;
uniform sampler2D SpecularMap;
uniform vec4 MaterialParams;
uniform vec4 AlphaThreshold;
uniform vec4 uSunDir;
uniform vec4 uSunColor;
uniform vec4 uGlobalAmbient;
uniform vec4 uEyePos;
#if defined(FADE)
uniform vec4 gFadeAlpha;
#endif
#if defined(FADE2CAM)
uniform vec4 gFadeRange;
#endif

layout(location = 0) out vec4 oColour;

void main() {
    vec4 albedo = texture(BaseTexture, vUv);
#if defined(FADE)
    albedo.a *= clamp(gFadeAlpha.x, 0.0, 1.0);
#endif
#if defined(FADE2CAM)
    float away = clamp((length(uEyePos.xyz - vWorldPos) - gFadeRange.x) / max(gFadeRange.y - gFadeRange.x, 1e-3),
                       0.0, 1.0);
    albedo.a *= mix(clamp(gFadeRange.z, 0.0, 1.0), 1.0, away);
#endif
#if defined(ALPHATEST)
    if (albedo.a < AlphaThreshold.x) discard;
#endif
#if defined(FULLBRIGHT)
    oColour = albedo;
#else
    vec3 n = normalize(vNormal);
#if defined(NORMALMAP)
    vec3 dp1 = dFdx(vWorldPos), dp2 = dFdy(vWorldPos);
    vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
    vec3 t = dp1 * duv2.y - dp2 * duv1.y;
    vec3 b = dp2 * duv1.x - dp1 * duv2.x;
    float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
    n = normalize(mat3(t * scale, b * scale, n) * (texture(NormalMap, vUv).xyz * 2.0 - 1.0));
#endif
    vec3 toLight = -normalize(uSunDir.xyz);
    vec3 sun = uSunColor.rgb * uSunColor.a;
    vec3 colour = albedo.rgb * (sun * max(dot(n, toLight), 0.0) + uGlobalAmbient.rgb);
#if defined(SPECULAR)
    float mul = MaterialParams.x;
#if defined(SPECMAP)
    mul *= texture(SpecularMap, vUv).r;
#endif
    vec3 h = normalize(toLight + normalize(uEyePos.xyz - vWorldPos));
    colour += sun * mul * pow(max(dot(n, h), 0.0), max(MaterialParams.y, 0.0001));
#endif
    oColour = vec4(colour, albedo.a);
#endif
}
