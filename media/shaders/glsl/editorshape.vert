#version 330 core
// The editor's shapes of map areas (triggers, virtual objects): position and colour.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;

uniform mat4 uMatWorldViewProj;

out vec4 vColor;

void main() {
    vColor = aColor;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
