#version 330 core
// The thermal camera's screen quads, in pixels of the current context.
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv0;
uniform mat4 uMatWorldViewProj;
out vec2 vUv;
void main() {
    vUv = aUv0;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
