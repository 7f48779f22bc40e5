#version 330 core
// Depth of field. The blur factor of a pixel is how far its view depth lies from the
// focus point, in focus depths: 0 sharp, 1 (and beyond) the full blur radius.
//   factor = clamp(|depth - vFocalBlurParams.x| x vFocalBlurParams.y, 0, 1)
// with depth = DepthSpec.r x far clip (vClipPlanes.y); empty pixels count as far.
// COPY: colour to target 0, factor to target 1 (DOWNSAMPLE averages the four texels of
// the full-size picture under a half-size pixel). BLUR: a disc of taps of radius
// fBlurParam.x x factor pixels; taps weigh by their own factor so that sharp pixels do not
// bleed into blurred ones (ALPHA keeps the factor in alpha for the overlay). OVERLAY: the
// blurred picture over the sharp one with the full-resolution factor as alpha.
in vec2 vUv;
uniform vec4 vFocalBlurParams;
uniform vec4 vClipPlanes;
uniform vec4 fInvScreenSize;
uniform vec4 fBlurParam;
#if defined(COPY)
uniform sampler2D SceneTexture;
uniform sampler2D DepthSpecBuffer;
layout(location = 0) out vec4 oColour;
layout(location = 1) out vec4 oFactor;
#elif defined(BLUR)
uniform sampler2D ColorTexture;
uniform sampler2D BlurFactorTexture;
layout(location = 0) out vec4 oColour;
#else
uniform sampler2D BlurredTexture;
uniform sampler2D DepthSpecBuffer;
layout(location = 0) out vec4 oColour;
#endif

#if defined(COPY) || defined(OVERLAY)
float BlurFactor(vec2 uv) {
    float d = texture(DepthSpecBuffer, uv).r * vClipPlanes.y;
    return clamp(abs(d - vFocalBlurParams.x) * vFocalBlurParams.y, 0.0, 1.0);
}
#endif

#if defined(BLUR)
const int kTaps = 12;
const vec2 kDisc[kTaps] = vec2[](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457),
                                 vec2(-0.203, 0.621), vec2(0.962, -0.195), vec2(0.473, -0.480),
                                 vec2(0.519, 0.767), vec2(0.185, -0.893), vec2(0.507, 0.064),
                                 vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));
#endif

void main() {
#if defined(COPY)
#if defined(DOWNSAMPLE)
    vec2 h = 0.5 * fInvScreenSize.xy;
    vec2 taps[4] = vec2[](vec2(-h.x, -h.y), vec2(h.x, -h.y), vec2(-h.x, h.y), vec2(h.x, h.y));
    vec4 c = vec4(0.0);
    float f = 0.0;
    for (int i = 0; i < 4; ++i) {
        c += texture(SceneTexture, vUv + taps[i]);
        f += BlurFactor(vUv + taps[i]);
    }
    oColour = c * 0.25;
    oFactor = vec4(f * 0.25, 0.0, 0.0, 1.0);
#else
    oColour = texture(SceneTexture, vUv);
    oFactor = vec4(BlurFactor(vUv), 0.0, 0.0, 1.0);
#endif
#elif defined(BLUR)
    float centre = texture(BlurFactorTexture, vUv).r;
    vec2 radius = fBlurParam.x * centre * fInvScreenSize.xy;
    vec3 sum = texture(ColorTexture, vUv).rgb;
    float weight = 1.0;
    for (int i = 0; i < kTaps; ++i) {
        vec2 uv = vUv + kDisc[i] * radius;
        float w = texture(BlurFactorTexture, uv).r;
        sum += texture(ColorTexture, uv).rgb * w;
        weight += w;
    }
#if defined(ALPHA)
    oColour = vec4(sum / weight, centre);
#else
    oColour = vec4(sum / weight, 1.0);
#endif
#else
    oColour = vec4(texture(BlurredTexture, vUv).rgb, BlurFactor(vUv));
#endif
}
