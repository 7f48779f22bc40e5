#version 330 core
// The occlusion's blurs, one direction per pass (BlurSteps: one texel across or down).
// GAUSSIAN   nine taps with binomial weights;
// GAPFILLER  (the adaptive filter) the same taps, but only those whose depth lies near
//            the centre's count, so occlusion does not bleed over depth edges;
// BILATERAL  five or nine taps (TAPS) weighted by bilateralFilterWeights (outer to inner)
//            and by depth: a tap counts 1 / (1 + (depth difference x
//            bilateralFilterParams.x)^2) when the difference is within
//            bilateralFilterParams.y of the far plane, else nothing.
// COPY       the blurred occlusion as it is, for the pass that multiplies the picture.
in vec2 vUv;
layout(location = 0) out vec4 oColour;
uniform sampler2D SSAOTexture;
#if !defined(COPY)
uniform sampler2D DepthSpecBuffer;
uniform vec4 BlurSteps;
#endif
#if defined(BILATERAL)
uniform vec4 bilateralFilterParams;
uniform vec4 bilateralFilterWeights;
#endif

void main() {
#if defined(COPY)
    oColour = vec4(texture(SSAOTexture, vUv).rgb, 1.0);
#else
    vec2 step = BlurSteps.xy;
    float centreDepth = texture(DepthSpecBuffer, vUv).r;
    float sum = 0.0, weights = 0.0;
#if defined(BILATERAL)
    const int reach = TAPS / 2;
    for (int i = -reach; i <= reach; ++i) {
        int k = 3 - (abs(i) * 4) / (reach + 1);
        float w = bilateralFilterWeights[clamp(k, 0, 3)];
        vec2 uv = vUv + step * float(i);
        float diff = abs(texture(DepthSpecBuffer, uv).r - centreDepth);
        if (diff > bilateralFilterParams.y && i != 0) continue;
        float e = diff * bilateralFilterParams.x;
        w /= 1.0 + e * e;
        sum += texture(SSAOTexture, uv).r * w;
        weights += w;
    }
#else
    const float kWeights[5] = float[](70.0, 56.0, 28.0, 8.0, 1.0);
    for (int i = -4; i <= 4; ++i) {
        vec2 uv = vUv + step * float(i);
        float w = kWeights[abs(i)];
#if defined(GAPFILLER)
        if (i != 0 && abs(texture(DepthSpecBuffer, uv).r - centreDepth) > 0.005) continue;
#endif
        sum += texture(SSAOTexture, uv).r * w;
        weights += w;
    }
#endif
    float ao = sum / max(weights, 1e-6);
    oColour = vec4(ao, ao, ao, 1.0);
#endif
}
