#version 330 core
// Ground tile: world position, normal and tangent for the G-buffer pass.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec3 aTangent;

uniform mat4 uMatWorld;
uniform mat4 uMatView;
uniform mat4 uMatWorldViewProj;

out vec2 vUv;
out vec3 vNormal;
out vec3 vTangent;
out float vViewDepth;

void main() {
    vec2 uv = aUv0;
#ifdef MIRROR_X
    uv.x = 1.0 - uv.x;
#endif
#ifdef MIRROR_Y
    uv.y = 1.0 - uv.y;
#endif
    vUv = uv;
    vNormal = normalize(mat3(uMatWorld) * aNormal);
    vTangent = normalize(mat3(uMatWorld) * aTangent);
    vec4 view = uMatView * (uMatWorld * vec4(aPosition, 1.0));
    // Column 0 of the camera looks ahead: view space keeps the distance along the view axis.
    vViewDepth = length(view.xyz) > 0.0 ? abs(view.z) : 0.0;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
