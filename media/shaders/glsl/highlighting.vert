#version 330 core
// Screen sprites whose corners already are clip-space positions.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv0;
    vColor = aColor;
    gl_Position = vec4(aPosition.xy, 0.0, 1.0);
}
