#version 330 core
// Static: the noise picture's grain, moved to another place at each drawing, as grey.
in vec2 vUv;
uniform vec4 offset;
uniform sampler2D NoiseTexture;
out vec4 fragColor;
void main() {
    vec4 n = texture(NoiseTexture, vUv + offset.xy);
    float grain = clamp(dot(n.rgb, vec3(0.333)) * 0.6 + n.a * 0.4, 0.0, 1.0);
    fragColor = vec4(vec3(grain), 1.0);
}
