#version 330 core
// Water surfaces: the texture coordinates scaled by the texture scale and moved along the
// flow direction by flow speed x time.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec3 aTangent;

uniform mat4 uMatWorld;
uniform mat4 uMatWorldViewProj;
uniform vec4 gAttribs;
uniform vec4 gAttribs2;
uniform vec4 gTime;

out vec2 vUv;
out vec4 vColor;
out vec3 vNormal;
out vec3 vTangent;
out vec3 vWorldPos;

void main() {
    vUv = aUv0 * gAttribs.y + gAttribs2.xy * (gAttribs.x * gTime.x);
    vColor = aColor;
    vNormal = mat3(uMatWorld) * aNormal;
    vTangent = mat3(uMatWorld) * aTangent;
    vWorldPos = (uMatWorld * vec4(aPosition, 1.0)).xyz;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
