#version 330 core
// The thermal picture's passes (one define each):
//   GLOW   the picture with a soft halo of its warm parts,
//   GRADE  white-hot grading: dark stays dark, warmth rises steeply, the rim darkens,
//   SIGNAL the grain scrolling over the picture, the interference's roll, and the fade
//          between the static and the picture ("visibility" x; y the interference).
in vec2 vUv;
uniform sampler2D SourceTexture;
#if defined(SIGNAL)
uniform sampler2D PerlinTexture;
uniform vec4 offset;
uniform vec4 visibility;
#endif
out vec4 fragColor;

float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main() {
#if defined(GLOW)
    vec2 texel = 1.0 / vec2(textureSize(SourceTexture, 0));
    float centre = Luma(texture(SourceTexture, vUv).rgb);
    float halo = 0.0;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) halo += Luma(texture(SourceTexture, vUv + vec2(i, j) * texel * 1.5).rgb);
    halo /= 25.0;
    fragColor = vec4(vec3(max(centre, centre * 0.7 + halo * 0.6)), 1.0);
#elif defined(GRADE)
    float heat = Luma(texture(SourceTexture, vUv).rgb);
    float graded = smoothstep(0.02, 0.9, heat);
    vec2 d = vUv - 0.5;
    float rim = 1.0 - 0.6 * dot(d, d);
    fragColor = vec4(vec3(0.08 + graded * 0.92) * rim, 1.0);
#else
    float v = clamp(visibility.x, 0.0, 1.0);
    float roll = visibility.y;
    // Interference shifts rows sideways and brightens bands of them.
    float row = texture(PerlinTexture, vec2(offset.z, vUv.y * 0.5 + offset.y)).r;
    vec2 at = vUv + vec2((row - 0.5) * roll * 4.0, 0.0);
    vec3 picture = texture(SourceTexture, at).rgb;
    float grain = texture(PerlinTexture, vUv * 3.0 + offset.zw).r;
    vec3 signal = picture + vec3((grain - 0.5) * 0.12 + roll * 2.0 * row);
    vec3 stat = vec3(grain);
    fragColor = vec4(mix(stat, clamp(signal, 0.0, 1.0), v), 1.0);
#endif
}
