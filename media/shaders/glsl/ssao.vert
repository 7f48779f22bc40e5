#version 330 core
// The renderer's screen mesh, already in clip space, with the screen position as uv.
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv0;
out vec2 vUv;
void main() {
    vUv = aUv0;
    gl_Position = vec4(aPosition.xy, 0.0, 1.0);
}
