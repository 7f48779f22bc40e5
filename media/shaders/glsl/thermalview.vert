#version 330 core
// The thermal camera's models: placed by the world-view-projection matrix as they are.
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec2 aUV0;
uniform mat4 uMatWorldViewProj;
out vec2 vUV;
void main() {
    gl_Position = uMatWorldViewProj * vec4(aPos, 1.0);
    vUV = aUV0;
}
