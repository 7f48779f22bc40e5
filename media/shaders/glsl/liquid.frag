#version 330 core
// Water: base texture x (sun x max(n.l, 0) + ambient), or the base texture alone when
// fullbright (gAttribs2.z = 0); then the sky mixed in by reflection x (1 - n.v)^2, the sky
// being the cube map read along the view ray mirrored on the rippled normal (the cube's
// faces in world axes, +z up). Alpha = texture alpha x vertex alpha, so borders and the
// opacity factor fade the water out.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
in vec3 vTangent;
in vec3 vWorldPos;

uniform sampler2D BaseTexture;
uniform sampler2D NormalMap;
uniform samplerCube CubeMap;
uniform vec4 gAttribs;
uniform vec4 gAttribs2;
uniform vec4 gCamWorldPos;
uniform vec4 uSunDir;
uniform vec4 uSunColor;
uniform vec4 uGlobalAmbient;

layout(location = 0) out vec4 oColour;

void main() {
    vec4 albedo = texture(BaseTexture, vUv);
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    if (length(vTangent) > 0.0) {
        vec3 t = normalize(vTangent - n * dot(n, vTangent));
        vec3 b = cross(n, t);
        n = normalize(mat3(t, b, n) * (texture(NormalMap, vUv).xyz * 2.0 - 1.0));
    }
    vec3 sun = uSunColor.rgb * uSunColor.a;
    vec3 lit = albedo.rgb * (sun * max(dot(n, -normalize(uSunDir.xyz)), 0.0) + uGlobalAmbient.rgb);
    vec3 colour = mix(albedo.rgb, lit, gAttribs2.z);
    vec3 toEye = gCamWorldPos.xyz - vWorldPos;
    float facing = length(toEye) > 0.0 ? abs(dot(n, normalize(toEye))) : 1.0;
    float reflection = gAttribs.z * (1.0 - facing) * (1.0 - facing);
    vec3 ray = length(toEye) > 0.0 ? reflect(-normalize(toEye), n) : n;
    colour = mix(colour, texture(CubeMap, ray).rgb, reflection);
    oColour = vec4(colour, albedo.a * vColor.a);
}
