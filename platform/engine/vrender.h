#pragma once
// The GL side of the frame: clearing a context's viewport and drawing the debug queue.
// Every call is a no-op without a GL context (headless mode).

class VisRenderContext_cl;
class VisGame_cl;

// Compiles the line shader and buffers; false when GL is unusable.
bool VisRenderer_InitGL();
void VisRenderer_DeInitGL();
bool VisRenderer_HasGL();
// Compiles and links a vertex and fragment shader pair; 0, with a warning naming what
// (e.g. "Forward shader does not link"), when either stage fails.
unsigned int VisRenderer_BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what);
// Viewport to the whole window and clear to black (start of a frame).
void VisRenderer_BeginFrame(int width, int height);
// Viewport to the context and, unless it is a GUI context, clear to its colour.
void VisRenderer_BeginContext(const VisRenderContext_cl& ctx);
// Screen-space lines queued with VisGame_cl::DrawLine2D.
void VisRenderer_DrawDebugQueue2D(const VisGame_cl& game, int width, int height);
