#version 330 core
// Heat as brightness: the pass's lightness, shaded by a fifth of the texture's luminance.
in vec2 vUV;
uniform vec4 lightness;
uniform sampler2D BaseTexture;
out vec4 fragColor;
void main() {
    float l = dot(texture(BaseTexture, vUV).rgb, vec3(0.299, 0.587, 0.114));
    float heat = clamp(lightness.x * (0.8 + 0.2 * l), 0.0, 1.0);
    fragColor = vec4(vec3(heat), 1.0);
}
