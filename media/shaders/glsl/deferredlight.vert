#version 330 core
// A light's screen area: the full-screen mesh as given (TransformType -1, the camera is
// inside the light) or the light's volume through the view (TransformType 1). Volumes draw
// their back faces only; the screen mesh is mirrored upside down so that its triangles
// face away as well (the picture does not depend on it: pixels read the G-buffer at their
// own screen position).
layout(location = 0) in vec3 aPosition;

uniform mat4 uMatWorldViewProj;
uniform vec4 TransformType;

void main() {
    if (TransformType.x < 0.0)
        gl_Position = vec4(aPosition.x, -aPosition.y, 0.0, 1.0);
    else
        gl_Position = uMatWorldViewProj * vec4(aPosition, 1.0);
}
