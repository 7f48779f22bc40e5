#version 330 core
// The crosshair quad: its positions are clip-space already.
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv0;

out vec2 vUv;

void main() {
    vUv = aUv0;
    gl_Position = vec4(aPosition, 1.0);
}
