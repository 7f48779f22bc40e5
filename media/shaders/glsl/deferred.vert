#version 330 core
// Opaque surfaces for the G-buffer pass: world normal, texture coordinates and the
// distance along the view axis.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aUv0;

uniform mat4 uMatWorld;
uniform mat4 uMatView;
uniform mat4 uMatWorldViewProj;

out vec2 vUv;
out vec3 vNormal;
out vec3 vWorldPos;
out float vViewDepth;

void main() {
    vUv = aUv0;
    vec4 world = uMatWorld * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(uMatWorld) * aNormal;
    // The GL eye space looks along -z.
    vViewDepth = -(uMatView * world).z;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
