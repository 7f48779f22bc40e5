#version 330 core
// Entities that always stay in the foreground, drawn with their own projection.
layout(location = 0) in vec3 aPosition;
uniform mat4 uMatWorldViewProj;
void main() { gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0); }
