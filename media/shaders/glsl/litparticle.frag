#version 330 core
// A particle lit by the scene: texture x particle colour x (the world's ambient colour +
// the lights the pass chose for its layer). The normal map tilts each texel's normal
// within the quad; the quad's frame comes from how position and texture coordinates
// change across the screen, so turned and mirrored particles keep their relief (the vertex
// tangent stands in where that frame vanishes). Half of each light wraps round the
// particle: smoke and steam lit from behind still glow.
// Lights: LightPos (x, y, z, kind: 0 directional, 1 point, 2 spot), LightColor (rgb
// already times the multiplier, w the radius), LightDir (the direction a directional or
// spot light shines along, w the cosine of a spot's half opening). Point and spot lights
// fall off as (1 - d / r)^2.
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vTangent;

uniform sampler2D BaseTexture;
uniform sampler2D NormalMap;
uniform vec4 uGlobalAmbient;
uniform vec4 LightCount;
uniform vec4 LightPos[8];
uniform vec4 LightColor[8];
uniform vec4 LightDir[8];

layout(location = 0) out vec4 oColour;

void main() {
    vec4 c = texture(BaseTexture, vUv) * vColor;
    vec3 n = texture(NormalMap, vUv).xyz * 2.0 - 1.0;
    // No map (black) or a plain white one: the quad's own normal.
    if (dot(n, n) < 0.01 || all(greaterThan(n, vec3(0.98)))) n = vec3(0.0, 0.0, 1.0);
    n = normalize(n);

    vec3 N = normalize(vNormal);
    vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
    vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
    vec3 dp2perp = cross(dp2, N), dp1perp = cross(N, dp1);
    vec3 T = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 B = dp2perp * duv1.y + dp1perp * duv2.y;
    float size = max(dot(T, T), dot(B, B));
    if (size < 1e-20) {
        T = normalize(vTangent);
        B = cross(N, T);
    } else {
        float s = inversesqrt(size);
        T *= s;
        B *= s;
    }
    // Green points up the picture, against the growing v.
    vec3 normal = normalize(T * n.x - B * n.y + N * n.z);

    vec3 light = uGlobalAmbient.rgb;
    int count = int(LightCount.x + 0.5);
    for (int i = 0; i < 8; ++i) {
        if (i >= count) break;
        vec3 L;
        float att = 1.0;
        if (LightPos[i].w < 0.5) {
            L = -normalize(LightDir[i].xyz);
        } else {
            vec3 d = LightPos[i].xyz - vWorld;
            float dist = length(d);
            float f = clamp(1.0 - dist / max(LightColor[i].w, 1e-3), 0.0, 1.0);
            att = f * f;
            L = d / max(dist, 1e-3);
            if (LightPos[i].w > 1.5) {
                float cosine = dot(-L, normalize(LightDir[i].xyz));
                att *= smoothstep(LightDir[i].w, mix(LightDir[i].w, 1.0, 0.2), cosine);
            }
        }
        float wrap = clamp(dot(normal, L) * 0.5 + 0.5, 0.0, 1.0);
        light += LightColor[i].rgb * (att * wrap);
    }
    oColour = vec4(c.rgb * light, c.a);
}
