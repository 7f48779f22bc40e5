#version 330 core
// Translucent surfaces lit forward.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aUv0;
uniform mat4 uMatWorld;
uniform mat4 uMatWorldViewProj;
out vec2 vUv;
out vec3 vNormal;
out vec3 vWorldPos;
void main() {
    vUv = aUv0;
    vWorldPos = (uMatWorld * vec4(aPosition, 1.0)).xyz;
    vNormal = mat3(uMatWorld) * aNormal;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
