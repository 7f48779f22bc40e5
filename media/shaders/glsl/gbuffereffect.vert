#version 330 core
// The renderer's screen mesh, already in clip space; pixels read the G-buffer at their
// own screen position (gl_FragCoord x InvTexSize).
layout(location = 0) in vec3 aPosition;
void main() {
    gl_Position = vec4(aPosition.xy, 0.0, 1.0);
}
