#include "platform/engine/vrender.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/verror.h"

#include <epoxy/gl.h>

#include <vector>

namespace {

struct GLState {
    bool ready = false;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint mvp = -1;
};
GLState g_gl;

struct Vertex {
    float x, y, z;
    float r, g, b, a;
};

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uMVP;
out vec4 vColor;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); vColor = aColor; }
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

GLuint Compile(GLenum kind, const char* src, const char* what) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Vision::Error.Warning("%s shader does not compile: %s", what, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void PushVertex(std::vector<Vertex>& out, const VisVector_cl& p, VColorRef c, float alpha) {
    out.push_back({p.x, p.y, p.z, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha});
}

void Draw(const std::vector<Vertex>& v, GLenum mode, const VisMatrix4x4_cl& mvp) {
    if (v.empty()) return;
    glUseProgram(g_gl.program);
    // Our matrices are stored row by row for column vectors: GL wants them transposed.
    glUniformMatrix4fv(g_gl.mvp, 1, GL_TRUE, mvp.m);
    glBindVertexArray(g_gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g_gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(v.size()));
    glBindVertexArray(0);
}

} // namespace

unsigned int VisRenderer_BuildProgram(const char* vertexSource, const char* fragmentSource,
                                      const char* what) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, what);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, what);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Vision::Error.Warning("%s shader does not link", what);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool VisRenderer_InitGL() {
    if (g_gl.ready) return true;
    g_gl.program = VisRenderer_BuildProgram(kVertexShader, kFragmentShader, "Debug line");
    if (!g_gl.program) return false;
    g_gl.mvp = glGetUniformLocation(g_gl.program, "uMVP");
    glGenVertexArrays(1, &g_gl.vao);
    glGenBuffers(1, &g_gl.vbo);
    glBindVertexArray(g_gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g_gl.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    g_gl.ready = true;
    return true;
}

void VisRenderer_DeInitGL() {
    if (!g_gl.ready) return;
    glDeleteBuffers(1, &g_gl.vbo);
    glDeleteVertexArrays(1, &g_gl.vao);
    glDeleteProgram(g_gl.program);
    g_gl = GLState();
}

bool VisRenderer_HasGL() {
    return g_gl.ready;
}

void VisRenderer_BeginFrame(int width, int height) {
    if (!g_gl.ready) return;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void VisRenderer_BeginContext(const VisRenderContext_cl& ctx) {
    if (!g_gl.ready) return;
    glViewport(0, 0, ctx.GetWidth(), ctx.GetHeight());
    if (ctx.IsGuiContext()) return;
    const VColorRef c = ctx.GetClearColor();
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void VisRenderer_DrawDebugQueue(const VisGame_cl& game, const VisRenderContext_cl& ctx) {
    if (!g_gl.ready) return;
    const VisMatrix4x4_cl mvp = ctx.GetProjectionMatrix() * ctx.GetViewMatrix();
    std::vector<Vertex> v;
    v.reserve(game.GetQueuedLines().size() * 2);
    for (const VisDebugLine_t& l : game.GetQueuedLines()) {
        PushVertex(v, l.a, l.color, l.color.a / 255.0f);
        PushVertex(v, l.b, l.color, l.color.a / 255.0f);
    }
    glEnable(GL_DEPTH_TEST);
    Draw(v, GL_LINES, mvp);
    v.clear();
    for (const VisDebugTriangle_t& t : game.GetQueuedTriangles()) {
        const float alpha = (1.0f - t.transparency) * (t.color.a / 255.0f);
        PushVertex(v, t.a, t.color, alpha);
        PushVertex(v, t.b, t.color, alpha);
        PushVertex(v, t.c, t.color, alpha);
    }
    if (!v.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Draw(v, GL_TRIANGLES, mvp);
        glDisable(GL_BLEND);
    }
    glDisable(GL_DEPTH_TEST);
}

void VisRenderer_DrawDebugQueue2D(const VisGame_cl& game, int width, int height) {
    if (!g_gl.ready || game.GetQueuedLines2D().empty() || width <= 0 || height <= 0) return;
    // Pixels (top-left origin) to clip space.
    VisMatrix4x4_cl ortho;
    ortho(0, 0) = 2.0f / float(width);
    ortho(0, 3) = -1.0f;
    ortho(1, 1) = -2.0f / float(height);
    ortho(1, 3) = 1.0f;
    std::vector<Vertex> v;
    for (const VisDebugLine_t& l : game.GetQueuedLines2D()) {
        PushVertex(v, l.a, l.color, l.color.a / 255.0f);
        PushVertex(v, l.b, l.color, l.color.a / 255.0f);
    }
    glViewport(0, 0, width, height);
    Draw(v, GL_LINES, ortho);
}
