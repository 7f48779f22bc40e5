#version 330 core
// Flame particles for the thermal camera: their world positions and texture coordinates.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;
uniform mat4 uMatWorldViewProj;
out vec2 vUv;
out float vAlpha;
void main() {
    vUv = aUv0;
    vAlpha = aColor.a;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
