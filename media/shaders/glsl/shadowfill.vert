#version 330 core
// Shadow casters seen from the light camera: the distance along the light's axis.
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv0;

uniform mat4 uMatWorld;
uniform mat4 uMatView;
uniform mat4 uMatWorldViewProj;

out vec2 vUv;
out float vLightDepth;

void main() {
    vUv = aUv0;
    vLightDepth = -(uMatView * (uMatWorld * vec4(aPosition, 1.0))).z;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
