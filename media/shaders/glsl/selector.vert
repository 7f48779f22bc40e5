#version 330 core
// The selection marker's quad: position, texture coordinate and colour, with the view
// depth the fragment stage compares against the scene's.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;

uniform mat4 uMatWorld;
uniform mat4 uMatView;
uniform mat4 uMatWorldViewProj;

out vec2 vUv;
out vec4 vColor;
out float vViewDepth;

void main() {
    vUv = aUv0;
    vColor = aColor;
    // The GL eye space looks along -z.
    vViewDepth = -(uMatView * (uMatWorld * vec4(aPosition, 1.0))).z;
    gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
