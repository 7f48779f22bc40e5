#version 330 core
// The water jet's fins: world positions, a colour whose alpha fades the fin's edge and
// the stream texture's coordinates.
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
}
