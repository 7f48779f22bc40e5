#version 330 core
// Opaque surfaces into the four G-buffer targets:
//   0 accumulation: albedo lit by the global and the material's ambient light
//     (full bright: albedo x MaterialAmbient),
//   1 diffuse: albedo, alpha 1 where geometry is,
//   2 normal: world normal x 0.5 + 0.5,
//   3 depth and specular: distance along the view axis / far clip, and the specular
//     multiplier and exponent packed into one value (PackSpecular).
// Variants: ALPHATEST (texels below the threshold leave the targets alone), NORMALMAP
// (tangent frame from the screen derivatives), PARALLAX (height in the normal map's
// alpha), SPECMAP (specular multiplier scaled by the specular map), FULLBRIGHT.
in vec2 vUv;
in vec3 vNormal;
in vec3 vWorldPos;
in float vViewDepth;

uniform sampler2D BaseTexture;
uniform sampler2D NormalMap;
uniform sampler2D SpecularMap;
uniform vec4 MaterialParams;
uniform vec4 MaterialAmbient;
uniform vec4 fAlphaTestThreshold;
uniform vec4 uGlobalAmbient;
uniform vec4 uEyePos;
uniform float uFarClip;

layout(location = 0) out vec4 oAccumulation;
layout(location = 1) out vec4 oDiffuse;
layout(location = 2) out vec4 oNormal;
layout(location = 3) out vec4 oDepthSpec;

// The depth needs a full float; the specular settings share the second one as two 12-bit
// fixed-point numbers, the exponent in sixteenths up to 255.9375 over the multiplier in
// 512ths up to 7.998: whole numbers below 2^24 are exact in a float, so the lights read
// back what was written, and the target takes half the bytes of four floats.
float PackSpecular(float multiplier, float exponent) {
    float e = floor(clamp(exponent, 0.0, 4095.0 / 16.0) * 16.0 + 0.5);
    float m = floor(clamp(multiplier, 0.0, 4095.0 / 512.0) * 512.0 + 0.5);
    return e * 4096.0 + m;
}

void main() {
    vec2 uv = vUv;
    vec3 n = normalize(vNormal);
#if defined(NORMALMAP)
    vec3 dp1 = dFdx(vWorldPos), dp2 = dFdy(vWorldPos);
    vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
    vec3 t = dp1 * duv2.y - dp2 * duv1.y;
    vec3 b = dp2 * duv1.x - dp1 * duv2.x;
    float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
    mat3 tbn = mat3(t * scale, b * scale, n);
#if defined(PARALLAX)
    vec3 toEye = normalize(transpose(tbn) * (uEyePos.xyz - vWorldPos));
    float height = texture(NormalMap, uv).a * MaterialParams.z + MaterialParams.w;
    uv += toEye.xy * height;
#endif
    vec3 m = texture(NormalMap, uv).xyz * 2.0 - 1.0;
    n = normalize(tbn * m);
#endif
    vec4 albedo = texture(BaseTexture, uv);
#if defined(ALPHATEST)
    if (albedo.a < fAlphaTestThreshold.x) discard;
#endif
#if defined(FULLBRIGHT)
    oAccumulation = vec4(albedo.rgb * MaterialAmbient.rgb, 1.0);
    float specMul = 0.0, specExp = 0.0001;
#else
    oAccumulation = vec4(albedo.rgb * (uGlobalAmbient.rgb + MaterialAmbient.rgb), 1.0);
    float specMul = MaterialParams.x, specExp = MaterialParams.y;
#if defined(SPECMAP)
    specMul *= texture(SpecularMap, uv).r;
#endif
#endif
    oDiffuse = vec4(albedo.rgb, 1.0);
    oNormal = vec4(n * 0.5 + 0.5, 1.0);
    float far = uFarClip > 0.0 ? uFarClip : 1.0;
    oDepthSpec = vec4(vViewDepth / far, PackSpecular(specMul, specExp), 0.0, 0.0);
}
