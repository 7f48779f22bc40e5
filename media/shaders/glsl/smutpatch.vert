#version 330 core
// A soot patch lying on its object's surface: each point is lifted a little along its
// normal, so that the patch stays in front of the very surface it was traced on.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;

uniform mat4 uMatWorldViewProj;

out vec2 vUv;
out vec4 vColor;

const float LIFT = 1.0;

void main() {
    vUv = aUv0;
    vColor = aColor;
    float length2 = dot(aNormal, aNormal);
    vec3 lift = length2 > 1e-12 ? aNormal * (LIFT * inversesqrt(length2)) : vec3(0.0);
    gl_Position = uMatWorldViewProj * vec4(aPosition + lift, 1.0);
}
