#version 330 core
// A flame's heat: the particle's shape (its texture's and colour's opacity) as brightness.
in vec2 vUv;
in float vAlpha;
uniform vec4 lightness;
uniform sampler2D BaseTexture;
out vec4 fragColor;
void main() {
    float shape = texture(BaseTexture, vUv).a * vAlpha;
    fragColor = vec4(vec3(lightness.x * shape), shape);
}
