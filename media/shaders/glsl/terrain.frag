#version 330 core
// Ground tile into the four G-buffer targets: accumulation (ambient-lit albedo), diffuse
// albedo, world normal packed to 0..1, and depth with the specular settings. FLATGROUND:
// a tile without a normal map of its own keeps the mesh's normal.
in vec2 vUv;
in vec3 vNormal;
in vec3 vTangent;
in float vViewDepth;

uniform sampler2D BaseTexture;
uniform sampler2D NormalMap;
uniform vec4 specexp;
uniform vec4 specmul;
uniform vec4 uGlobalAmbient;
uniform float uFarClip;

layout(location = 0) out vec4 oAccumulation;
layout(location = 1) out vec4 oDiffuse;
layout(location = 2) out vec4 oNormal;
layout(location = 3) out vec4 oDepthSpec;

// The specular settings as the opaque surfaces pack them beside the depth (deferred.frag).
float PackSpecular(float multiplier, float exponent) {
    float e = floor(clamp(exponent, 0.0, 4095.0 / 16.0) * 16.0 + 0.5);
    float m = floor(clamp(multiplier, 0.0, 4095.0 / 512.0) * 512.0 + 0.5);
    return e * 4096.0 + m;
}

void main() {
    vec3 albedo = texture(BaseTexture, vUv).rgb;
    vec3 n = normalize(vNormal);
#if defined(FLATGROUND)
    vec3 world = n;
#else
    vec3 t = normalize(vTangent - n * dot(n, vTangent));
    vec3 b = cross(n, t);
    vec3 m = texture(NormalMap, vUv).xyz * 2.0 - 1.0;
    vec3 world = normalize(t * m.x + b * m.y + n * m.z);
#endif
    oAccumulation = vec4(albedo * uGlobalAmbient.rgb, 1.0);
    oDiffuse = vec4(albedo, 1.0);
    oNormal = vec4(world * 0.5 + 0.5, 1.0);
    float far = uFarClip > 0.0 ? uFarClip : 1.0;
    oDepthSpec = vec4(vViewDepth / far, PackSpecular(specmul.x, specexp.x), 0.0, 0.0);
}
