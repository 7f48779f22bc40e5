#version 330 core
// Ground overlays (detail polygons, decals): position, normal and texture coordinates of
// a mesh that already follows the ground. Detail polygons carry a vertex colour whose
// alpha fades their borders; decals carry a tangent for their normal map.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec3 aTangent;

uniform mat4 uMatWorld;
uniform mat4 uMatWorldViewProj;
#ifdef TEXTURE_SCALE
uniform vec4 gParams;
#endif

out vec2 vUv;
out vec4 vColor;
out vec3 vNormal;
out vec3 vTangent;

void main() {
    vUv = aUv0;
#ifdef TEXTURE_SCALE
    vUv *= gParams.x;
#endif
#ifdef VERTEX_COLOR
    vColor = aColor;
#else
    vColor = vec4(1.0);
#endif
    vNormal = mat3(uMatWorld) * aNormal;
    vTangent = mat3(uMatWorld) * aTangent;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
