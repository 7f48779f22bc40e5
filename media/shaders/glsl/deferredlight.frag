#version 330 core
// One light added into the accumulation buffer from the G-buffer:
//   position = eye + (UpperLeftCorner + u RightDir + v DownDir) x depth fraction
//   (u, v from the top left of the screen, depth fraction = view depth / far clip);
//   diffuse = albedo x LightColor x attenuation x max(n.l, 0);
//   specular = multiplier x LightColor x attenuation x max(n.h, 0)^exponent (Blinn-Phong).
// Point and spot lights attenuate by AttenuationTex's red channel at u = d / r (nothing
// beyond the radius); spot and projected lights multiply by ProjectionTex at (s/q, t/q)
// of the projection planes, nothing outside the cone. Directional lights shine along
// LightDir without attenuation.
// SHADOW: the light's depth shadow map ("RefPlane*" project a point into it, "clipPlanes"
// turn its distance into the stored form), CASCADED picks the inner map where it covers
// the point and the outer one elsewhere, both fading out towards the outer map's edge.
// Filters: PCF4 2 x 2 taps (one tap on the outer map), PCF8 8 Poisson taps, PCF16 a 4 x 4 grid, PCSS16 a 16-tap blocker
// search first: the maps only answer depth comparisons, so the blockers' mean distance above
// the receiver is read from the share of taps closer than three steps of 50 units; the 4 x 4
// grid then widens by the light size (ShadowParameters.x texels) per 100 units of that
// distance, so shadows soften away from their casters.
uniform sampler2D DiffuseBuffer;
uniform sampler2D NormalBuffer;
uniform sampler2D DepthSpecBuffer;
uniform sampler2D AttenuationTex;
uniform sampler2D ProjectionTex;
uniform sampler2D FadeTex;
uniform sampler2DShadow ShadowTex;
uniform sampler2DShadow ShadowTex2;

uniform vec4 LightPos;
uniform vec4 LightRadius;
uniform vec4 LightColor;
uniform vec4 ProjPlaneS;
uniform vec4 ProjPlaneT;
uniform vec4 ProjPlaneQ;
uniform vec4 LightDir;
uniform vec4 ShadowParameters;
uniform vec4 InvTexSizeMask;
uniform vec4 UpperLeftCorner;
uniform vec4 RightDir;
uniform vec4 DownDir;
uniform vec4 clipPlanes;
uniform vec4 InvTexSize;
uniform vec4 RefPlaneS;
uniform vec4 RefPlaneT;
uniform vec4 RefPlaneQ;
uniform vec4 RefPlaneS2;
uniform vec4 RefPlaneT2;
uniform vec4 RefPlaneQ2;
uniform vec4 uEyePos;

out vec4 oColor;

#if defined(SHADOW)
// Where a point falls in a shadow map: (u, v) and its distance in the map's depth form.
vec3 ShadowCoord(vec4 p, vec4 s, vec4 t, vec4 q) {
    float depth = dot(q, p);
    vec2 st = vec2(dot(s, p), dot(t, p)) / max(depth, 1e-4);
    float range = clipPlanes.z > 0.0 ? clipPlanes.z : 1.0;
    // The map's u runs to the light camera's right (against its left axis), v upwards.
    return vec3(0.5 - 0.5 * st.x, 0.5 + 0.5 * st.y, (depth - clipPlanes.x) / range);
}

float Filter(sampler2DShadow map, vec3 c, float radius) {
    vec2 texel = InvTexSize.xy;
#if defined(PCF4)
    float sum = 0.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            sum += texture(map, vec3(c.xy + (vec2(i, j) - 0.5) * texel, c.z));
    return sum * 0.25;
#elif defined(PCF8)
    const vec2 taps[8] = vec2[8](vec2(-0.613, 0.617), vec2(0.170, -0.040), vec2(-0.299, 0.791),
                                 vec2(0.645, 0.493), vec2(-0.651, -0.718), vec2(0.421, 0.027),
                                 vec2(-0.817, -0.271), vec2(0.977, -0.108));
    // The four outermost taps and the point itself first, as for the grid below.
    float outer = 0.0;
    for (int i = 0; i < 8; i += 4)
        outer += texture(map, vec3(c.xy + taps[i] * radius * texel, c.z)) +
                 texture(map, vec3(c.xy + taps[i + 3] * radius * texel, c.z));
    float centre = texture(map, c);
    if ((outer == 0.0 && centre == 0.0) || (outer == 4.0 && centre == 1.0)) return centre;
    float sum = outer;
    for (int i = 1; i < 7; ++i)
        if (i != 3 && i != 4) sum += texture(map, vec3(c.xy + taps[i] * radius * texel, c.z));
    return sum * 0.125;
#else
#if defined(PCSS16)
    float range = clipPlanes.z > 0.0 ? clipPlanes.z : 1.0;
    float step = 50.0 / range;
    float blockers = 0.0, deeper = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            vec2 at = c.xy + (vec2(i, j) - 1.5) * (radius * 2.0 / 1.5) * texel;
            blockers += 1.0 - texture(map, vec3(at, c.z));
            for (int k = 1; k <= 3; ++k) deeper += 1.0 - texture(map, vec3(at, c.z - float(k) * step));
        }
    if (blockers <= 0.0) return 1.0;
    // Mean blocker distance above the receiver in world units (steps of 50, at most 150).
    float distance = 50.0 * (deeper / blockers + 0.5);
    radius = clamp(ShadowParameters.x * distance / 100.0, 1.0, 8.0 * max(ShadowParameters.x, 1.0));
#endif
    // The grid's four corners and the point itself first: where they agree the point lies
    // wholly in light or wholly in shadow (most of the screen), and the twelve inner taps
    // would only repeat them. The centre keeps shadows smaller than the grid.
    vec2 spacing = (radius / 1.5) * texel;
    float corners = texture(map, vec3(c.xy - 1.5 * spacing, c.z)) +
                    texture(map, vec3(c.xy + vec2(1.5, -1.5) * spacing, c.z)) +
                    texture(map, vec3(c.xy + vec2(-1.5, 1.5) * spacing, c.z)) +
                    texture(map, vec3(c.xy + 1.5 * spacing, c.z));
    float centre = texture(map, c);
    if ((corners == 0.0 && centre == 0.0) || (corners == 4.0 && centre == 1.0)) return centre;
    float sum = corners;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if ((i == 1 || i == 2) || (j == 1 || j == 2))
                sum += texture(map, vec3(c.xy + (vec2(i, j) - 1.5) * spacing, c.z));
    return sum * 0.0625;
#endif
}

float ShadowTerm(vec3 pos) {
    vec4 p = vec4(pos, 1.0);
    float radius = max(ShadowParameters.x, 1.0);
    vec3 c0 = ShadowCoord(p, RefPlaneS, RefPlaneT, RefPlaneQ);
    // Points the maps do not cover, or where the shadow has faded out, are lit without
    // filtering.
    if (c0.z >= 1.0) return 1.0;
#if defined(CASCADED)
    vec3 c1 = ShadowCoord(p, RefPlaneS2, RefPlaneT2, RefPlaneQ2);
    if (any(lessThan(c1.xy, vec2(0.0))) || any(greaterThan(c1.xy, vec2(1.0)))) return 1.0;
    float fade = textureLod(FadeTex, c1.xy, 0.0).r;
    if (fade <= 0.0) return 1.0;
    bool inner = all(greaterThan(c0.xy, vec2(0.02))) && all(lessThan(c0.xy, vec2(0.98)));
#if defined(PCF4)
    // A software renderer runs both sides of the choice for every pixel, so the outer map's
    // filter costs what the inner one's does. Its texels are three times as wide: one
    // filtered tap there (2 x 2 of them) already blurs wider on the ground than the inner
    // map's four taps (3 x 3 of its own), at a quarter of the reads.
    float lit = inner ? Filter(ShadowTex, c0, radius) : texture(ShadowTex2, c1);
#else
    float lit = inner ? Filter(ShadowTex, c0, radius) : Filter(ShadowTex2, c1, max(ShadowParameters.y, 1.0));
#endif
#else
    if (any(lessThan(c0.xy, vec2(0.0))) || any(greaterThan(c0.xy, vec2(1.0)))) return 1.0;
    float fade = textureLod(FadeTex, c0.xy, 0.0).r;
    if (fade <= 0.0) return 1.0;
    float lit = Filter(ShadowTex, c0, radius);
#endif
    return mix(1.0, lit, fade);
}
#endif

void main() {
    vec2 uv = gl_FragCoord.xy * InvTexSizeMask.xy;
    // The pixel's own texels, unfiltered: the targets have the light's size, and a filtered
    // read of a float target costs a software renderer four reads for the same value.
    ivec2 texel = ivec2(uv * vec2(textureSize(DiffuseBuffer, 0)));
    vec4 diffuse = texelFetch(DiffuseBuffer, texel, 0);
    vec4 depthSpec = texelFetch(DepthSpecBuffer, texel, 0);
    // Empty pixels (no geometry) and the far plane take no light.
    if (diffuse.a < 0.5 || depthSpec.r >= 1.0) discard;
#if defined(DEBUGLIGHT)
    oColor = vec4(LightColor.rgb, 1.0);
    return;
#endif
    vec3 ray = UpperLeftCorner.xyz + uv.x * RightDir.xyz + (1.0 - uv.y) * DownDir.xyz;
    vec3 pos = uEyePos.xyz + ray * depthSpec.r;
    vec3 n = normalize(texelFetch(NormalBuffer, texel, 0).xyz * 2.0 - 1.0);
    vec3 l;
    float atten = 1.0;
#if defined(LIGHT_DIRECTIONAL)
    l = -normalize(LightDir.xyz);
#else
    vec3 toLight = LightPos.xyz - pos;
    float d = length(toLight);
    l = toLight / max(d, 1e-4);
    if (d >= LightRadius.x) discard;
    float size = float(textureSize(AttenuationTex, 0).x);
    float u = clamp(d * LightRadius.y, 0.5 / size, 1.0 - 0.5 / size);
    atten = textureLod(AttenuationTex, vec2(u, 0.5), 0.0).r;
#endif
#if defined(PROJECTED)
    vec4 p4 = vec4(pos, 1.0);
    float q = dot(ProjPlaneQ, p4);
    if (q <= 0.0) discard;
    vec2 st = vec2(dot(ProjPlaneS, p4), dot(ProjPlaneT, p4)) / q;
    if (any(lessThan(st, vec2(0.0))) || any(greaterThan(st, vec2(1.0)))) discard;
    vec3 projected = textureLod(ProjectionTex, st, 0.0).rgb;
#else
    vec3 projected = vec3(1.0);
#endif
    float nl = max(dot(n, l), 0.0);
    // Surfaces turned away from the light get neither diffuse nor specular light: nothing
    // to add, so no shadow to filter either.
    if (nl <= 0.0) discard;
    float shadow = 1.0;
#if defined(SHADOW)
    shadow = ShadowTerm(pos);
#endif
    vec3 v = normalize(uEyePos.xyz - pos);
    vec3 h = normalize(l + v);
    // The specular settings as the G-buffer packs them (deferred.frag's PackSpecular).
    float exponent = floor(depthSpec.g / 4096.0);
    float multiplier = (depthSpec.g - exponent * 4096.0) / 512.0;
    float spec = multiplier * pow(max(dot(n, h), 0.0), max(exponent / 16.0, 0.0001));
    vec3 light = LightColor.rgb * projected * atten * shadow;
    oColor = vec4(light * (diffuse.rgb * nl + vec3(spec)), 0.0);
}
