#version 330 core
// A ground overlay lit by the sun and the global ambient only:
// colour = texture x vertex colour x (sun x max(n.l, 0) + ambient), alpha = texture alpha x
// vertex alpha. The pass's blend lays it over the ground (alpha), or multiplies the ground
// by it (dst_color with zero or src_color). NORMALMAP bends the normal by the decal's
// normal texture in the frame of its tangent.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
in vec3 vTangent;

uniform sampler2D BaseTexture;
uniform sampler2D NormalMap;
uniform vec4 uSunDir;
uniform vec4 uSunColor;
uniform vec4 uGlobalAmbient;

layout(location = 0) out vec4 oColour;

void main() {
    vec4 albedo = texture(BaseTexture, vUv) * vColor;
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
#ifdef NORMALMAP
    if (length(vTangent) > 0.0) {
        vec3 t = normalize(vTangent - n * dot(n, vTangent));
        vec3 b = cross(n, t);
        n = normalize(mat3(t, b, n) * (texture(NormalMap, vUv).xyz * 2.0 - 1.0));
    }
#endif
    vec3 toLight = -normalize(uSunDir.xyz);
    vec3 sun = uSunColor.rgb * uSunColor.a;
    oColour = vec4(albedo.rgb * (sun * max(dot(n, toLight), 0.0) + uGlobalAmbient.rgb), albedo.a);
}
