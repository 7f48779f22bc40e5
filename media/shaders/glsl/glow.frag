#version 330 core
// Glow. DOWNSAMPLE: the average of 2 x 2 (SIXTEEN: 4 x 4) full-size texels around the
// working texel (StepSize: one full-size texel), kept only where it is bright: per channel
// scale x max(c - bias, 0)^exponent (GlowParams: bias, exponent, scale), alpha 1. BLUR:
// nine taps with binomial weights along BlurSteps (one working texel across or down).
in vec2 vUv;
layout(location = 0) out vec4 oColour;
uniform sampler2D SourceTexture;
#if defined(DOWNSAMPLE)
uniform vec4 GlowParams;
uniform vec4 StepSize;
#else
uniform vec4 BlurSteps;
#endif

void main() {
#if defined(DOWNSAMPLE)
#if defined(SIXTEEN)
    const int n = 4;
#else
    const int n = 2;
#endif
    vec3 sum = vec3(0.0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            vec2 offset = (vec2(float(x), float(y)) - float(n - 1) * 0.5) * StepSize.xy;
            sum += texture(SourceTexture, vUv + offset).rgb;
        }
    vec3 c = sum / float(n * n);
    vec3 bright = GlowParams.z * pow(max(c - GlowParams.x, vec3(0.0)), vec3(max(GlowParams.y, 1e-3)));
    oColour = vec4(bright, 1.0);
#else
    const float kWeights[5] = float[](70.0, 56.0, 28.0, 8.0, 1.0);
    vec3 sum = vec3(0.0);
    for (int i = -4; i <= 4; ++i)
        sum += texture(SourceTexture, vUv + BlurSteps.xy * float(i)).rgb * kWeights[abs(i)];
    oColour = vec4(sum / 256.0, 1.0);
#endif
}
