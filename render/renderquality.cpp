#include "render/renderquality.h"

float GetRenderScale(int upscaleLevel) {
    // The pixels drawn are what a software renderer pays for most: a half of each side is
    // a quarter of the work.
    return upscaleLevel == 1 ? 0.5f : upscaleLevel == 2 ? 0.75f : 1.0f;
}

RenderQuality GetRenderQuality(int shadowDetail, int postDetail, int antialias) {
    RenderQuality q;
    // Shadows: none at the lowest level; from 2 to 5 the filters PCF4, PCF8, PCF16 and
    // PCSS16 and a sun shadow reaching 2500 to 4500 units.
    static constexpr float kShadowRanges[] = {2500.0f, 3000.0f, 3500.0f, 4500.0f};
    q.sunShadows = shadowDetail != 1;
    if (shadowDetail >= 2 && shadowDetail <= 5) {
        q.shadowFilter = shadowDetail - 2;
        q.sunShadowRange = kShadowRanges[shadowDetail - 2];
    }
    // Each cascade's map is filled texel by texel on a software renderer: below the two
    // highest levels a side of 1024 (some 5 cm a texel over the nearer cascade, finer
    // than the filter's blur) costs a quarter of 2048's.
    q.sunShadowMapSize = shadowDetail == 4 || shadowDetail == 5 ? 2048 : 1024;
    // Post-processing: the lowest level keeps only the picture (no occlusion, smoothing,
    // glow or heat haze, a plain copy at the end); the second adds smoothing and an occlusion of 8
    // samples; the middle one (and an unset level) 16 samples and the glow, 32 and 64 above.
    q.ambientOcclusion = postDetail != 1;
    q.antiAlias = postDetail != 1 && antialias == 1;
    q.occlusionSamples = postDetail == 1 || postDetail == 2 ? 0
                         : postDetail == 4                  ? 2
                         : postDetail == 5                  ? 3
                                                            : 1;
    q.glow = postDetail != 1 && postDetail != 2;
    q.toneMapping = postDetail != 1;
    q.heatHaze = postDetail != 1;
    return q;
}
