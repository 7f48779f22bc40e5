#version 330 core
// Weather meshes: positions relative to the layer's mesh object, a vertex colour and one
// (two for the storm haze) texture coordinate sets.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;

uniform mat4 uMatWorldViewProj;

out vec2 vUv0;
out vec2 vUv1;
out vec4 vColor;

void main() {
    vUv0 = aUv0;
    vUv1 = aUv1;
    vColor = aColor;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
