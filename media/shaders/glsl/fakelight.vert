#version 330 core
// Batched light geometry in world space: position, texture coordinate and colour.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;

uniform mat4 uMatWorldViewProj;

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv0;
    vColor = aColor;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
#ifdef DEPTH_BIAS
    // A corona sits inside its lamp: a small step towards the camera keeps it in front.
    gl_Position.z -= 0.002 * gl_Position.w;
#endif
}
