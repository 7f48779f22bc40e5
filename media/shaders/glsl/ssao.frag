#version 330 core
// Ambient occlusion from the depth buffer. The pixel's view-space position P comes from
// its depth (a fraction of the far plane, read unfiltered: drawn at half size, a blend of
// the texels under the pixel across an edge would be no surface's depth) and the
// projection (fProjectionParams: the two scale terms; SHEARED: the whole matrix, rows in
// mProjectionMatrix). Each kernel point s (fSpherePoints, world units), turned per pixel
// by the tiled noise normals, gives a point P + s; it counts as occluded when the depth the
// scene shows there lies in front of it by more than the bias (fOcclusionParams.y) but not
// by more than the reach, (1 + range factor x fOcclusionParams.z) times the point's
// distance: nearer occluders than that darken, far-away foregrounds do not. With normals
// the kernel is turned into the hemisphere above the surface and the result is 1 -
// occluded share; without them the whole sphere is sampled, a flat surface hides half of
// it, and 1 - 2 x (share - 1/2) is used. The sky (depth 1) stays unoccluded. Output: (ao,
// ao, ao, 1), multiplied onto the picture at once; with fPackDepth.x 1 (blurs follow) (ao,
// depth in two bytes, 1), so that the blurs find each tap's depth in the one texel they
// read (glsl/ssaoblur.frag).
in vec2 vUv;
layout(location = 0) out vec4 oColour;
uniform vec4 InvTexSizeNoiseNormalMap;
uniform vec4 InvTexSize;
uniform vec4 fOcclusionParams;
uniform vec4 fPackDepth;
#if defined(SHEARED)
uniform vec4 mProjectionMatrix[4];
#else
uniform vec4 fProjectionParams;
#endif
uniform vec4 fSpherePoints[SAMPLES];
uniform float uFarClip;
uniform mat4 uMatView;
uniform sampler2D DepthSpecBuffer;
uniform sampler2D NormalBuffer;
uniform sampler2D NoiseNormalMap;
// The same depths as DepthSpecBuffer, read filtered.
uniform sampler2D DepthSpecFiltered;

// View space: x right, y up, the camera looking along -z; depth d = -z.
vec3 ViewPosition(vec2 uv, float d) {
    vec2 ndc = uv * 2.0 - 1.0;
#if defined(SHEARED)
    vec4 r0 = mProjectionMatrix[0], r1 = mProjectionMatrix[1];
    return vec3((ndc.x * d + r0.z * d - r0.w) / r0.x, (ndc.y * d + r1.z * d - r1.w) / r1.y, -d);
#else
    return vec3(ndc.x * d / fProjectionParams.x, ndc.y * d / fProjectionParams.y, -d);
#endif
}

vec2 ScreenUv(vec3 p) {
#if defined(SHEARED)
    vec4 q = vec4(p, 1.0);
    vec4 clip = vec4(dot(mProjectionMatrix[0], q), dot(mProjectionMatrix[1], q), 0.0,
                     dot(mProjectionMatrix[3], q));
    return clip.xy / max(clip.w, 1e-4) * 0.5 + 0.5;
#else
    float d = max(-p.z, 1e-4);
    return vec2(p.x * fProjectionParams.x, p.y * fProjectionParams.y) / d * 0.5 + 0.5;
#endif
}

// The depth fraction d as its 8 high bits in green and the next 8 in blue.
vec4 Result(float ao, float d) {
    if (fPackDepth.x < 0.5) return vec4(ao, ao, ao, 1.0);
    float scaled = clamp(d, 0.0, 1.0) * 255.0;
    return vec4(ao, floor(scaled) / 255.0, fract(scaled), 1.0);
}

void main() {
    // The centre of the depth texel the pixel reads: its position is that texel's.
    vec2 texels = vec2(textureSize(DepthSpecBuffer, 0));
    vec2 uv = (floor(vUv * texels) + 0.5) / texels;
    float stored = texture(DepthSpecBuffer, uv).r;
    if (stored >= 0.99999) {
        oColour = Result(1.0, 1.0);
        return;
    }
    float depth = stored * uFarClip;
    vec3 p = ViewPosition(uv, depth);
    vec3 turn = texture(NoiseNormalMap, gl_FragCoord.xy * InvTexSizeNoiseNormalMap.xy).xyz * 2.0 - 1.0;
    bool turned = dot(turn, turn) > 0.01;
    turn = turned ? normalize(turn) : turn;
#if !defined(NONORMALS)
    vec3 n = normalize(mat3(uMatView) * (texture(NormalBuffer, uv).xyz * 2.0 - 1.0));
#endif
    float occluded = 0.0;
    for (int i = 0; i < SAMPLES; ++i) {
        vec3 s = fSpherePoints[i].xyz;
        if (turned) s = reflect(s, turn);
#if !defined(NONORMALS)
        if (dot(s, n) < 0.0) s = -s;
#endif
        vec3 q = p + s;
        vec2 uv = ScreenUv(q);
        // Filtered: the depth between texels is the surface's there. Unfiltered, a
        // surface seen at a grazing angle far off would occlude itself by half a texel's
        // slope.
        float scene = texture(DepthSpecFiltered, clamp(uv, 0.0, 1.0)).r * uFarClip;
        float inFront = -q.z - scene;
        float reach = length(s) * (1.0 + fOcclusionParams.x * fOcclusionParams.z) + fOcclusionParams.y;
        if (inFront > fOcclusionParams.y && inFront < reach) occluded += 1.0;
    }
    float share = occluded / float(SAMPLES);
#if defined(NONORMALS)
    float ao = clamp(1.0 - 2.0 * max(share - 0.5, 0.0), 0.0, 1.0);
#else
    float ao = 1.0 - share;
#endif
    oColour = Result(ao, stored);
}
