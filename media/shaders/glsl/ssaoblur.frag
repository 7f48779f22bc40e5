#version 330 core
// The occlusion's blurs, one direction per pass (BlurSteps: one texel across or down).
// Each texel holds the occlusion in red and the pixel's depth fraction in green (its high
// 8 bits) and blue (the next 8), as the occlusion pass packs it (glsl/ssao.frag); a blur
// keeps its centre's depth, so every pass finds the depths in the one texel it reads.
// GAUSSIAN   nine taps with binomial weights;
// GAPFILLER  (the adaptive filter) the same taps, but only those whose depth lies near
//            the centre's count, so occlusion does not bleed over depth edges;
// BILATERAL  five or nine taps (TAPS) weighted by bilateralFilterWeights (outer to inner)
//            and by depth: a tap counts 1 / (1 + (depth difference x
//            bilateralFilterParams.x)^2) when the difference is within
//            bilateralFilterParams.y of the far plane, else nothing.
// COPY       the blurred occlusion (red) as grey, for the pass that multiplies the picture.
in vec2 vUv;
layout(location = 0) out vec4 oColour;
uniform sampler2D SSAOTexture;
#if !defined(COPY)
uniform vec4 BlurSteps;
#endif
#if defined(BILATERAL)
uniform vec4 bilateralFilterParams;
uniform vec4 bilateralFilterWeights;
#endif

#if !defined(COPY)
// The texel a tap falls in, unfiltered (edges clamped): the taps lie on texel centres,
// where a filtered read gives the same at four times the reads on a software renderer.
vec4 Tap(vec2 uv) {
    ivec2 size = textureSize(SSAOTexture, 0);
    return texelFetch(SSAOTexture, clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1), 0);
}

float Depth(vec4 texel) {
    return texel.g + texel.b / 255.0;
}
#endif

void main() {
#if defined(COPY)
    oColour = vec4(vec3(texture(SSAOTexture, vUv).r), 1.0);
#else
    vec2 step = BlurSteps.xy;
    vec4 centre = Tap(vUv);
    float centreDepth = Depth(centre);
    float sum = 0.0, weights = 0.0;
#if defined(BILATERAL)
    const int reach = TAPS / 2;
    for (int i = -reach; i <= reach; ++i) {
        int k = 3 - (abs(i) * 4) / (reach + 1);
        float w = bilateralFilterWeights[clamp(k, 0, 3)];
        vec4 tap = Tap(vUv + step * float(i));
        float diff = abs(Depth(tap) - centreDepth);
        if (diff > bilateralFilterParams.y && i != 0) continue;
        float e = diff * bilateralFilterParams.x;
        w /= 1.0 + e * e;
        sum += tap.r * w;
        weights += w;
    }
#else
    const float kWeights[5] = float[](70.0, 56.0, 28.0, 8.0, 1.0);
    for (int i = -4; i <= 4; ++i) {
        vec4 tap = Tap(vUv + step * float(i));
        float w = kWeights[abs(i)];
#if defined(GAPFILLER)
        if (i != 0 && abs(Depth(tap) - centreDepth) > 0.005) continue;
#endif
        sum += tap.r * w;
        weights += w;
    }
#endif
    oColour = vec4(sum / max(weights, 1e-6), centre.g, centre.b, 1.0);
#endif
}
