#version 330 core
// The crosshair's picture, blended by its own alpha.
in vec2 vUv;

uniform sampler2D CrosshairTexture;

layout(location = 0) out vec4 oColour;

void main() {
    oColour = texture(CrosshairTexture, vUv);
}
