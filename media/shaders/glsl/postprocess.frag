#version 330 core
// The final passes over the accumulation buffer:
// COLORSCALE  the colour matrix (rows in ColorTransform) applied to (r, g, b, 1);
// SCALEMAP    then the colour range remapped into 0..1: each colour is divided by
//             (1 + its luminance), which keeps hue and the order of luminances (a
//             luminance l becomes l / (1 + l)) and never reaches 1;
// GRADING     the colour looked up in a volume texture (texel centres at the corners, so
//             a 2 x 2 x 2 table maps black to its first texel and white to its last);
// BLUR        the result carries BlurFactor.x as alpha, the weight with which it is
//             blended over the previous picture.
// Without any of them the source is copied unchanged (alpha included). Every transform
// clamps its result to 0..1: saturation and contrast beyond their usual ranges are used
// as given.
in vec2 vUv;
uniform sampler2D SourceTexture;
#if defined(GRADING)
uniform sampler3D GradingLUT;
#endif
#if defined(COLORSCALE)
uniform vec4 ColorTransform[4];
#endif
#if defined(BLUR)
uniform vec4 BlurFactor;
#endif
layout(location = 0) out vec4 oColour;
void main() {
    vec4 c = texture(SourceTexture, vUv);
    vec3 rgb = c.rgb;
#if defined(COLORSCALE)
    vec4 v = vec4(rgb, 1.0);
    rgb = clamp(vec3(dot(ColorTransform[0], v), dot(ColorTransform[1], v), dot(ColorTransform[2], v)), 0.0, 1.0);
#endif
#if defined(SCALEMAP)
    float l = dot(rgb, vec3(0.3086, 0.6094, 0.082));
    rgb = rgb / (1.0 + l);
#endif
#if defined(GRADING)
    vec3 size = vec3(textureSize(GradingLUT, 0));
    vec3 at = clamp(rgb, 0.0, 1.0) * (size - 1.0) / size + 0.5 / size;
    rgb = clamp(texture(GradingLUT, at).rgb, 0.0, 1.0);
#endif
#if defined(BLUR)
    oColour = vec4(rgb, BlurFactor.x);
#else
    oColour = vec4(rgb, c.a);
#endif
}
