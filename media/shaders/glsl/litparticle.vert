#version 330 core
// Lit particle quads: world positions (the layer's mesh stands at the origin), the quad's
// normal towards the viewer, one texture coordinate set, the quad's tangent and the
// particle's colour.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec3 aTangent;

uniform mat4 uMatWorld;
uniform mat4 uMatWorldViewProj;

out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vTangent;

void main() {
    vUv = aUv0;
    vColor = aColor;
    vWorld = (uMatWorld * vec4(aPosition, 1.0)).xyz;
    vNormal = mat3(uMatWorld) * aNormal;
    vTangent = mat3(uMatWorld) * aTangent;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
