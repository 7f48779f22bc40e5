// The 2D interface on real GL: pixels of textured, solid and blended quads over a known
// picture, the scissor rectangle, nearest against bilinear sampling, clamping, batching
// order and quads drawn with a shader pass.

#include "media_fixture.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vrender2d_gl.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvideo.h"

#include "gl_fixture.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kW = 64, kH = 48;

class OverlayApp : public VisionApp_cl {
public:
    VGL2DInterface overlay;
    // A second interface that keeps nothing, for the same calls drawn directly.
    VGL2DInterface plain;
    bool usePlain = false;
    std::function<void(VGL2DInterface&)> draw;
    std::vector<uint8_t> window;
    unsigned int glError = 0;
    int draws = 0;
    int canvasW = 0, canvasH = 0; // 0: the window's own pixels
    void OnRenderOverlay() override {
        VGL2DInterface& o = usePlain ? plain : overlay;
        if (draw) draw(o);
        o.Flush(kW, kH, canvasW, canvasH);
        draws = o.GetLastDrawCount();
    }
    void OnFinishScene() override {
        VVideo::ReadPixels(0, 0, kW, kH, window);
        glError = glGetError();
    }
};

struct RGBA {
    int r, g, b, a;
};

const VColorRef kWhite(255, 255, 255, 255);
const VSimpleRenderState_t kOpaque(0, VRENDER2D_FLAG_CLAMP);
const VSimpleRenderState_t kAlpha(2, VRENDER2D_FLAG_CLAMP);

// A pass that paints everything one colour, so its use is visible in the pixels.
const char* kVert = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMatWorldViewProj;
void main() { gl_Position = uMatWorldViewProj * vec4(aPos, 1.0); }
)";
const char* kFrag = R"(#version 330 core
out vec4 outColour;
void main() { outColour = vec4(1.0, 0.0, 1.0, 1.0); }
)";
const char* kLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="Magenta">
    <Technique name="Magenta">
      <Pass vertex="glsl/magenta.vert" fragment="glsl/magenta.frag"/>
    </Technique>
  </Effect>
  <Effect name="Broken">
    <Technique name="Broken">
      <Pass vertex="glsl/none.vert" fragment="glsl/none.frag"/>
    </Technique>
  </Effect>
</ShaderLibrary>
)";

class Render2DGL : public MediaTest {
protected:
    OverlayApp app;
    OffscreenGL gl;

    void SetUp() override {
        MediaTest::SetUp();
        Vision::Shaders.ResetProgramCache();
        streams.Put("shaders/glsl/magenta.vert", kVert);
        streams.Put("shaders/glsl/magenta.frag", kFrag);
        streams.Put("shaders/Overlay.ShaderLib", kLibrary);
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/Overlay"));
        gl.Start(app, kW, kH);
    }
    void TearDown() override {
        if (app.IsEngineInitialized()) {
            app.overlay.ReleaseGL();
            app.plain.ReleaseGL();
            app.DeInitEngine();
        }
        MediaTest::TearDown();
    }
    // One frame with the draw calls over an opaque dark-blue picture.
    void Frame(const std::function<void(VGL2DInterface&)>& calls) {
        app.draw = [&](VGL2DInterface& r) {
            r.SetScissorRect(-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f);
            r.DrawSolidQuad({0, 0}, {float(kW), float(kH)}, VColorRef(0, 0, 200, 255), kOpaque);
            calls(r);
        };
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.glError, unsigned(GL_NO_ERROR));
    }
    RGBA At(int x, int y) const {
        const uint8_t* p = &app.window[(size_t(y) * kW + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void ExpectAt(int x, int y, RGBA want, int tolerance = 0) const {
        const RGBA got = At(x, y);
        EXPECT_NEAR(got.r, want.r, tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, tolerance) << "blue at " << x << "," << y;
    }
    static VTextureObject* Texture(const char* name, int w, int h, const std::vector<uint8_t>& rgba) {
        VTextureObject* t = Vision::TextureManager.Create2DTextureObject(name, w, h, 1, VTF_R8G8B8A8, 0);
        EXPECT_TRUE(t->UpdateRect(0, 0, 0, w, h, w * 4, rgba.data()));
        return t;
    }
};

TEST_F(Render2DGL, SolidQuadsKeepTheirColourBytes) {
    if (!gl.Started()) return;
    const VColorRef colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 120, 230, 255}};
    Frame([&](VGL2DInterface& r) {
        for (int i = 0; i < 4; ++i)
            r.DrawSolidQuad({float(i * 16), 0}, {float(i * 16 + 16), 16}, colours[i], kOpaque);
    });
    for (int i = 0; i < 4; ++i) ExpectAt(i * 16 + 8, 8, {colours[i].r, colours[i].g, colours[i].b, 255});
    // Below the quads the picture is untouched.
    ExpectAt(32, 40, {0, 0, 200, 255});
}

TEST_F(Render2DGL, TexturedQuadShowsTheImageTopRowFirst) {
    if (!gl.Started()) return;
    // Red, green on the top row; blue, white below.
    VTextureObject* t =
        Texture("<quad 2x2>", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    Frame([&](VGL2DInterface& r) {
        r.DrawTexturedQuad({8, 8}, {40, 40}, t, {0, 0}, {1, 1}, kWhite, kOpaque);
    });
    ExpectAt(16, 16, {255, 0, 0, 255});
    ExpectAt(32, 16, {0, 255, 0, 255});
    ExpectAt(16, 32, {0, 0, 255, 255});
    ExpectAt(32, 32, {255, 255, 255, 255});
    // The quad's edges: one pixel outside is the picture.
    ExpectAt(7, 16, {0, 0, 200, 255});
    ExpectAt(16, 40, {0, 0, 200, 255});

    // The colour multiplies the image; a part of the image by its coordinates.
    Frame([&](VGL2DInterface& r) {
        r.DrawTexturedQuad({0, 0}, {16, 16}, t, {0.5f, 0.5f}, {1, 1}, VColorRef(128, 255, 0, 255), kOpaque);
    });
    ExpectAt(8, 8, {128, 255, 0, 255}, 1);
}

TEST_F(Render2DGL, TransparencyTwoBlendsByAlphaAndZeroReplaces) {
    if (!gl.Started()) return;
    Frame([&](VGL2DInterface& r) {
        r.DrawSolidQuad({0, 0}, {16, 16}, VColorRef(255, 255, 255, 128), kAlpha);
        r.DrawSolidQuad({16, 0}, {32, 16}, VColorRef(255, 255, 255, 128), kOpaque);
        r.DrawSolidQuad({32, 0}, {48, 16}, VColorRef(255, 0, 0, 0), kAlpha);
    });
    const float a = 128.0f / 255.0f;
    const int blue = int(200.0f * (1.0f - a) + 255.0f * a + 0.5f);
    const int other = int(255.0f * a + 0.5f);
    ExpectAt(8, 8, {other, other, blue, 255}, 2);
    ExpectAt(24, 8, {255, 255, 255, 255});
    // Fully transparent draws nothing.
    ExpectAt(40, 8, {0, 0, 200, 255});
}

TEST_F(Render2DGL, ScissorRectangleClipsUntilChanged) {
    if (!gl.Started()) return;
    Frame([&](VGL2DInterface& r) {
        r.SetScissorRect(10, 12, 20, 30);
        r.DrawSolidQuad({0, 0}, {float(kW), float(kH)}, VColorRef(255, 0, 0, 255), kOpaque);
        r.SetScissorRect(-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f);
        r.DrawSolidQuad({40, 40}, {48, 48}, VColorRef(0, 255, 0, 255), kOpaque);
    });
    struct Probe {
        int x, y;
        RGBA want;
    };
    for (const Probe& p : {
             Probe{10, 12, {255, 0, 0, 255}},                                 // the corners inside
             Probe{19, 29, {255, 0, 0, 255}}, Probe{9, 20, {0, 0, 200, 255}}, // just outside each edge
             Probe{20, 20, {0, 0, 200, 255}}, Probe{15, 11, {0, 0, 200, 255}},
             Probe{15, 30, {0, 0, 200, 255}},
             Probe{44, 44, {0, 255, 0, 255}}, // after the reset: everywhere again
         })
        ExpectAt(p.x, p.y, p.want);
}

TEST_F(Render2DGL, ACanvasOfOtherSizeIsStretchedOverTheWindowScissorIncluded) {
    if (!gl.Started()) return;
    // A canvas twice the window's width and one and a half its height.
    app.canvasW = kW * 2;
    app.canvasH = kH * 3 / 2;
    Frame([&](VGL2DInterface& r) {
        r.DrawSolidQuad({0, 0}, {float(kW * 2), float(kH * 3 / 2)}, VColorRef(0, 0, 200, 255), kOpaque);
        // The canvas's right half, top third.
        r.DrawSolidQuad({float(kW), 0}, {float(kW * 2), float(kH / 2)}, VColorRef(255, 0, 0, 255), kOpaque);
        // Clipped to canvas (16, 36)-(48, 72): window (8, 24)-(24, 48).
        r.SetScissorRect(16, 36, 48, 72);
        r.DrawSolidQuad({0, 0}, {float(kW * 2), float(kH * 3 / 2)}, VColorRef(0, 255, 0, 255), kOpaque);
    });
    struct Probe {
        int x, y;
        RGBA want;
    };
    for (const Probe& p : {
             Probe{kW / 2, 0, {255, 0, 0, 255}},
             Probe{kW - 1, kH / 3 - 1, {255, 0, 0, 255}},
             Probe{kW / 2 - 1, 4, {0, 0, 200, 255}},
             Probe{kW - 1, kH / 3, {0, 0, 200, 255}},
             Probe{8, 24, {0, 255, 0, 255}},
             Probe{23, 47, {0, 255, 0, 255}},
             Probe{7, 30, {0, 0, 200, 255}},
             Probe{24, 30, {0, 0, 200, 255}},
             Probe{12, 23, {0, 0, 200, 255}},
         })
        ExpectAt(p.x, p.y, p.want);
}

TEST_F(Render2DGL, NearestBilinearAndClampingBySamplingFlags) {
    if (!gl.Started()) return;
    // Black | white, stretched over the width: 32 pixels a texel.
    VTextureObject* t = Texture("<black-white>", 2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    struct Case {
        unsigned int flags;
        int x;
        int want;
    };
    // Pixel centre x + 0.5 samples texel coordinate (x + 0.5) / 32 - 0.5 under bilinear.
    const Case cases[] = {
        {0, 24, 0},                                                // nearest: black
        {0, 40, 255},                                              // nearest: white
        {VRENDER2D_FLAG_FILTERING | VRENDER2D_FLAG_CLAMP, 24, 68}, // 0.27 of the way
        {VRENDER2D_FLAG_FILTERING | VRENDER2D_FLAG_CLAMP, 2, 0},   // clamped at the edge
        {VRENDER2D_FLAG_FILTERING, 2, 108},                        // wrapped: white leaks in
    };
    for (const Case& c : cases) {
        Frame([&](VGL2DInterface& r) {
            r.DrawTexturedQuad({0, 0}, {float(kW), 16}, t, {0, 0}, {1, 1}, kWhite,
                               VSimpleRenderState_t(0, c.flags));
        });
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags << std::dec << " x " << c.x);
        ExpectAt(c.x, 8, {c.want, c.want, c.want, 255}, 3);
    }
}

TEST_F(Render2DGL, CallsDrawInOrderAndShareDrawsOfOneState) {
    if (!gl.Started()) return;
    Frame([&](VGL2DInterface& r) {
        r.DrawSolidQuad({0, 0}, {32, 32}, VColorRef(255, 0, 0, 255), kOpaque);
        r.DrawSolidQuad({16, 16}, {48, 48}, VColorRef(0, 255, 0, 255), kOpaque);
        // A triangle list in the same state: the lower-right half of (40, 0)-(56, 16).
        Overlay2DVertex_t v[3];
        const float xy[3][2] = {{56, 0}, {56, 16}, {40, 16}};
        for (int i = 0; i < 3; ++i)
            v[i].screenPos[0] = xy[i][0], v[i].screenPos[1] = xy[i][1],
            v[i].color = VColorRef(255, 255, 0, 255);
        r.Draw2DBuffer(3, v, nullptr, kOpaque);
    });
    ExpectAt(8, 8, {255, 0, 0, 255});
    ExpectAt(24, 24, {0, 255, 0, 255}); // the later quad lies on top
    ExpectAt(54, 14, {255, 255, 0, 255});
    ExpectAt(42, 2, {0, 0, 200, 255}); // the other half of the triangle's square
    // The picture, the two quads and the triangle: one state, one draw.
    EXPECT_EQ(app.draws, 1);
}

TEST_F(Render2DGL, ShaderQuadsUseTheirPassOrFallBackToThePlainImage) {
    if (!gl.Started()) return;
    VCompiledTechnique* magenta = Vision::Shaders.CreateTechnique("Magenta");
    VCompiledTechnique* broken = Vision::Shaders.CreateTechnique("Broken");
    ASSERT_NE(magenta, nullptr);
    ASSERT_NE(broken, nullptr);
    magenta->AddRef();
    broken->AddRef();
    VTextureObject* t = Texture("<green>", 1, 1, {0, 255, 0, 255});
    Frame([&](VGL2DInterface& r) {
        r.DrawTexturedQuadWithShader({0, 0}, {16, 16}, t, {0, 0}, {1, 1}, kWhite, *magenta->GetShader(0));
        r.DrawTexturedQuadWithShader({16, 0}, {32, 16}, t, {0, 0}, {1, 1}, kWhite, *broken->GetShader(0));
        // After a pass the overlay's own drawing goes on as before.
        r.DrawSolidQuad({32, 0}, {48, 16}, VColorRef(255, 0, 0, 255), kOpaque);
    });
    ExpectAt(8, 8, {255, 0, 255, 255});
    ExpectAt(24, 8, {0, 255, 0, 255});
    ExpectAt(40, 8, {255, 0, 0, 255});
    ExpectAt(8, 24, {0, 0, 200, 255});
    g_reports.clear(); // the broken pass's missing files were reported
    magenta->Release();
    broken->Release();
}

// A texture drawn at its size or larger (a film over the screen) needs no smaller levels:
// without them it shows the same pixels, and the GL holds its first level alone; drawn
// smaller it still shows its image.
TEST_F(Render2DGL, ATextureWithoutSmallerLevelsShowsTheSamePictureMagnified) {
    if (!gl.Started()) return;
    std::vector<uint8_t> rgba(8 * 8 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t((i * 37 + i / 4 * 11) % 256) | (i % 4 == 3 ? 255 : 0);
    VTextureObject* chain = Texture("<with levels>", 8, 8, rgba);
    VTextureObject* first = Texture("<first level>", 8, 8, rgba);
    first->SetMipmapsMade(false);
    const VSimpleRenderState_t filtered(0, VRENDER2D_FLAG_CLAMP | VRENDER2D_FLAG_FILTERING);
    auto draw = [&](VTextureObject* t, float w, float h) {
        Frame([&](VGL2DInterface& r) {
            r.DrawTexturedQuad({0, 0}, {w, h}, t, {0, 0}, {1, 1}, kWhite, filtered);
        });
        return app.window;
    };
    EXPECT_EQ(draw(chain, float(kW), float(kH)), draw(first, float(kW), float(kH)));
    EXPECT_EQ(draw(chain, 8, 8), draw(first, 8, 8)) << "at its own size";
    for (auto [t, levels] : {std::pair{chain, true}, std::pair{first, false}}) {
        glBindTexture(GL_TEXTURE_2D, t->GetGLHandle());
        GLint maxLevel = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (levels)
            EXPECT_GT(maxLevel, 0);
        else
            EXPECT_EQ(maxLevel, 0) << "the first level alone";
    }
    // Drawn at a quarter of its size it is read from its first level: not black.
    draw(first, 2, 2);
    const RGBA c = At(0, 0);
    EXPECT_GT(c.r + c.g + c.b, 0);
}

// A menu over a film: an opaque picture, the film (a texture with new pixels each frame),
// three blended layers over the whole window and a small draw on top that changes too.
// With the still layers kept, the three are drawn into their picture once and laid over the
// film as one quad; the pixels are those of drawing every layer, but for rounding.
TEST_F(Render2DGL, StillLayersOverAFilmAreDrawnOnceAndShowTheSamePicture) {
    if (!gl.Started()) return;
    VTextureObject* film = Texture("<film>", 2, 2, std::vector<uint8_t>(16, 0));
    VTextureObject* panel =
        Texture("<panel>", 2, 2, {200, 120, 40, 90, 10, 20, 30, 250, 255, 255, 255, 0, 90, 160, 220, 170});
    int frame = 0;
    VColorRef tint(20, 60, 120, 100);
    auto menu = [&](VGL2DInterface& r) {
        const uint8_t g = uint8_t(frame * 40);
        const std::vector<uint8_t> pixels = {g, 0, 0, 255, 0, g, 0, 255, 0, 0, g, 255, g, g, g, 255};
        ASSERT_TRUE(film->UpdateRect(0, 0, 0, 2, 2, 8, pixels.data()));
        r.DrawTexturedQuad({0, 0}, {float(kW), float(kH)}, film, {0, 0}, {1, 1}, kWhite,
                           VSimpleRenderState_t(0, VRENDER2D_FLAG_CLAMP | VRENDER2D_FLAG_FILTERING));
        r.DrawSolidQuad({-8, -8}, {float(kW + 8), float(kH + 8)}, tint, kAlpha);
        r.DrawTexturedQuad({4, 4}, {float(kW - 4), float(kH - 4)}, panel, {0, 0}, {1, 1},
                           VColorRef(255, 255, 255, 200), kAlpha);
        r.SetScissorRect(0, 0, float(kW / 2), float(kH));
        r.DrawSolidQuad({0, 0}, {float(kW), float(kH)}, VColorRef(250, 200, 0, 60), kAlpha);
        r.SetScissorRect(-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f);
        // The glowing button.
        r.DrawSolidQuad({40, 30}, {50, 40}, VColorRef(255, 255, 255, uint8_t(60 + frame * 30)), kAlpha);
    };
    auto direct = [&] {
        app.usePlain = true;
        Frame(menu);
        app.usePlain = false;
        return app.window;
    };
    auto expectSame = [&](const std::vector<uint8_t>& want) {
        int worst = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (i % 4 != 3) worst = std::max(worst, std::abs(int(want[i]) - int(app.window[i])));
        EXPECT_LE(worst, 2) << "frame " << frame;
    };

    app.overlay.SetStillLayersKept(true);
    // The first frame has nothing to compare with; in the second the layers came again.
    Frame(menu);
    EXPECT_FALSE(app.overlay.LastFlushUsedStillLayers());
    // The film covers the frame's first quad: it is left out.
    EXPECT_EQ(app.draws, 5);
    EXPECT_EQ(app.overlay.GetLastHiddenBatchCount(), 1);
    frame = 1;
    Frame(menu);
    EXPECT_TRUE(app.overlay.LastFlushUsedStillLayers());
    EXPECT_EQ(app.overlay.GetStillLayerRenders(), 1);
    for (frame = 2; frame < 5; ++frame) {
        Frame(menu);
        EXPECT_TRUE(app.overlay.LastFlushUsedStillLayers()) << frame;
        // The film with the layers' picture in one pass, and the button.
        EXPECT_EQ(app.draws, 2) << frame;
        EXPECT_TRUE(app.overlay.LastFlushDrewUnderStillLayers()) << frame;
        const std::vector<uint8_t> kept = app.window;
        const std::vector<uint8_t> want = direct();
        EXPECT_EQ(app.draws, 5);
        app.window = kept;
        expectSame(want);
    }
    EXPECT_EQ(app.overlay.GetStillLayerRenders(), 1) << "the still layers were drawn once";
    // A layer that changes is drawn directly in that frame; once it stands again its new
    // picture is made.
    tint = VColorRef(120, 20, 20, 140);
    Frame(menu);
    EXPECT_FALSE(app.overlay.LastFlushUsedStillLayers());
    ++frame;
    Frame(menu);
    EXPECT_TRUE(app.overlay.LastFlushUsedStillLayers());
    EXPECT_EQ(app.overlay.GetStillLayerRenders(), 2);
    const std::vector<uint8_t> kept = app.window;
    const std::vector<uint8_t> want = direct();
    app.window = kept;
    expectSame(want);
    app.overlay.SetStillLayersKept(false);
}

// Under a film that does not reach around the still layers (a letterboxed one) their
// picture is laid over it as its own quad; either way the picture is what drawing every
// layer gives.
TEST_F(Render2DGL, StillLayersGoIntoTheFilmsPassOnlyWhereItCoversThem) {
    if (!gl.Started()) return;
    VTextureObject* film = Texture("<film>", 2, 2, std::vector<uint8_t>(16, 0));
    struct Case {
        const char* what;
        float left, top, right, bottom;
        unsigned int flags;
        float scissor; // the film's scissor this far inside the canvas (0: none)
        bool onePass;
    };
    for (const Case& c :
         {Case{"over the canvas", 0, 0, kW, kH, VRENDER2D_FLAG_CLAMP | VRENDER2D_FLAG_FILTERING, 0, true},
          Case{"around the layers", 2, 2, kW - 2, kH - 2, VRENDER2D_FLAG_CLAMP, 0, true},
          Case{"cut around the layers", 0, 0, kW, kH, VRENDER2D_FLAG_CLAMP, 3, true},
          Case{"letterboxed", 0, 8, kW, kH - 8, VRENDER2D_FLAG_CLAMP | VRENDER2D_FLAG_FILTERING, 0, false}}) {
        int frame = 0;
        auto menu = [&](VGL2DInterface& r) {
            const uint8_t g = uint8_t(40 + frame * 50);
            const std::vector<uint8_t> pixels = {g, 0, 90, 255, 0, g, 0, 255, 30, 0, g, 255, g, g, g, 255};
            ASSERT_TRUE(film->UpdateRect(0, 0, 0, 2, 2, 8, pixels.data()));
            if (c.scissor > 0) r.SetScissorRect(c.scissor, c.scissor, kW - c.scissor, kH - c.scissor);
            r.DrawTexturedQuad({c.left, c.top}, {c.right, c.bottom}, film, {0, 0}, {1, 1},
                               VColorRef(255, 230, 200, 255), VSimpleRenderState_t(0, c.flags));
            r.SetScissorRect(-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f);
            r.DrawSolidQuad({4, 4}, {float(kW - 4), float(kH - 4)}, VColorRef(20, 60, 120, 100), kAlpha);
            r.DrawSolidQuad({6, 6}, {float(kW - 6), float(kH - 6)}, VColorRef(200, 160, 20, 90), kAlpha);
        };
        app.overlay.SetStillLayersKept(true);
        for (frame = 0; frame < 3; ++frame) Frame(menu);
        EXPECT_TRUE(app.overlay.LastFlushUsedStillLayers()) << c.what;
        EXPECT_EQ(app.overlay.LastFlushDrewUnderStillLayers(), c.onePass) << c.what;
        const std::vector<uint8_t> kept = app.window;
        --frame;
        app.usePlain = true;
        Frame(menu);
        app.usePlain = false;
        int worst = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            if (i % 4 != 3) worst = std::max(worst, std::abs(int(kept[i]) - int(app.window[i])));
        EXPECT_LE(worst, 2) << c.what;
        app.overlay.SetStillLayersKept(false);
    }
}

// A changing draw among the still layers that none of the later ones overlaps (a glowing
// button among still ones) is drawn after their picture, which stays; one that a later
// layer overlaps ends the layers kept there. Either way the picture is what drawing every
// layer gives.
TEST_F(Render2DGL, AChangingDrawAmongStillLayersFloatsOverTheirPicture) {
    if (!gl.Started()) return;
    VTextureObject* film = Texture("<film>", 2, 2, std::vector<uint8_t>(16, 0));
    struct Case {
        const char* what;
        float glowLeft; // the glowing quad spans [glowLeft, glowLeft + 10] x [20, 30]
        int floating;
    };
    for (const Case& c : {Case{"apart", 44, 1}, Case{"under a later layer", 10, 0}}) {
        int frame = 0, glow = -1; // the glow follows the frame unless held
        auto menu = [&](VGL2DInterface& r) {
            const uint8_t g = uint8_t(40 + frame * 50);
            const std::vector<uint8_t> pixels = {g, 0, 90, 255, 0, g, 0, 255, 30, 0, g, 255, g, g, g, 255};
            ASSERT_TRUE(film->UpdateRect(0, 0, 0, 2, 2, 8, pixels.data()));
            r.DrawTexturedQuad({0, 0}, {float(kW), float(kH)}, film, {0, 0}, {1, 1}, kWhite,
                               VSimpleRenderState_t(0, VRENDER2D_FLAG_CLAMP));
            r.DrawSolidQuad({2, 2}, {float(kW - 2), float(kH - 2)}, VColorRef(20, 60, 120, 100), kAlpha);
            r.DrawSolidQuad({c.glowLeft, 20}, {c.glowLeft + 10, 30},
                            VColorRef(255, 255, 255, uint8_t(60 + (glow < 0 ? frame : glow) * 40)),
                            VSimpleRenderState_t(2, 0));
            r.DrawSolidQuad({4, 4}, {40, float(kH - 4)}, VColorRef(200, 160, 20, 90), kAlpha);
        };
        app.overlay.SetStillLayersKept(true);
        const int renders = app.overlay.GetStillLayerRenders();
        for (frame = 0; frame < 4; ++frame) {
            Frame(menu);
            if (frame < 2) continue;
            EXPECT_EQ(app.overlay.GetLastFloatingCount(), c.floating) << c.what << " " << frame;
            const std::vector<uint8_t> kept = app.window;
            app.usePlain = true;
            Frame(menu);
            app.usePlain = false;
            int worst = 0;
            for (size_t i = 0; i < kept.size(); ++i)
                if (i % 4 != 3) worst = std::max(worst, std::abs(int(kept[i]) - int(app.window[i])));
            EXPECT_LE(worst, 2) << c.what << " " << frame;
        }
        if (c.floating) {
            EXPECT_TRUE(app.overlay.LastFlushDrewUnderStillLayers()) << c.what;
            EXPECT_EQ(app.overlay.GetStillLayerRenders() - renders, 1) << "the picture stays";
            // Held for a frame, the glow floats on: the picture stays.
            glow = frame - 1;
            Frame(menu);
            EXPECT_EQ(app.overlay.GetLastFloatingCount(), 1);
            EXPECT_EQ(app.overlay.GetStillLayerRenders() - renders, 1);
            // Held for a second, it joins the picture, made anew once.
            for (int i = 0; i < 30; ++i) Frame(menu);
            EXPECT_EQ(app.overlay.GetLastFloatingCount(), 0);
            EXPECT_EQ(app.overlay.GetStillLayerRenders() - renders, 2);
        }
        app.overlay.SetStillLayersKept(false);
    }
}

// What an opaque quad over the whole canvas covers is not drawn at all; a quad that lets
// any of it through leaves it drawn.
TEST_F(Render2DGL, DrawsUnderAnOpaqueQuadOverTheCanvasAreLeftOut) {
    if (!gl.Started()) return;
    struct Case {
        const char* what;
        float left, top, right, bottom;
        int transparency;
        bool scissored;
        int hidden;
    };
    for (const Case& c :
         {Case{"opaque over the canvas", -4, -4, kW + 4, kH + 4, 0, false, 2},
          Case{"blended", 0, 0, kW, kH, 2, false, 0}, Case{"a pixel short", 0, 0, kW - 1, kH, 0, false, 0},
          Case{"cut by its scissor", 0, 0, kW, kH, 0, true, 0}}) {
        Frame([&](VGL2DInterface& r) {
            // Each in a draw of its own (the sampling flags tell them apart).
            r.DrawSolidQuad({10, 10}, {30, 30}, VColorRef(255, 0, 0, 200), VSimpleRenderState_t(2, 0));
            if (c.scissored) r.SetScissorRect(0, 0, kW / 2, kH);
            r.DrawSolidQuad({c.left, c.top}, {c.right, c.bottom}, VColorRef(0, 200, 0, 255),
                            VSimpleRenderState_t(uint8_t(c.transparency), VRENDER2D_FLAG_CLAMP));
            r.SetScissorRect(-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f);
            r.DrawSolidQuad({40, 30}, {50, 40}, VColorRef(0, 0, 255, 255),
                            VSimpleRenderState_t(2, VRENDER2D_FLAG_CLAMP | VRENDER2D_FLAG_FILTERING));
        });
        EXPECT_EQ(app.overlay.GetLastHiddenBatchCount(), c.hidden) << c.what;
        EXPECT_EQ(app.draws, 4 - c.hidden) << c.what;
        // What comes after it is drawn either way.
        ExpectAt(45, 35, {0, 0, 255, 255});
        if (c.hidden) {
            ExpectAt(20, 20, {0, 200, 0, 255});
            ExpectAt(2, 2, {0, 200, 0, 255});
        }
    }
}

// Layers that cover little more than the rectangle around them (a pointer, a tooltip)
// would cost their picture's quad more than themselves: they are drawn as they are.
TEST_F(Render2DGL, SmallOrUnallowedStillLayersAreDrawnAsTheyAre) {
    if (!gl.Started()) return;
    int frame = 0;
    auto calls = [&](bool big) {
        return [&frame, big](VGL2DInterface& r) {
            r.DrawSolidQuad({0, 0}, {float(kW), float(kH)}, VColorRef(uint8_t(frame), 0, 0, 255), kOpaque);
            r.DrawSolidQuad({10, 10}, {20, 20}, VColorRef(0, 255, 0, 128), kAlpha);
            r.DrawSolidQuad({12, 12}, {22, 22}, VColorRef(0, 0, 255, 128), VSimpleRenderState_t(2, 0));
            if (big) {
                r.DrawSolidQuad({0, 0}, {float(kW), float(kH)}, VColorRef(9, 9, 9, 30),
                                VSimpleRenderState_t(2, 0x200));
                r.DrawSolidQuad({0, 0}, {float(kW), float(kH)}, VColorRef(9, 9, 9, 30), kAlpha);
            }
        };
    };
    struct Case {
        const char* what;
        bool allowed, big, used;
    };
    for (const Case& c : {Case{"small", true, false, false}, Case{"not allowed", false, true, false},
                          Case{"large and allowed", true, true, true}}) {
        app.overlay.SetStillLayersKept(c.allowed);
        for (frame = 0; frame < 3; ++frame) Frame(calls(c.big));
        EXPECT_EQ(app.overlay.LastFlushUsedStillLayers(), c.used) << c.what;
        app.overlay.SetStillLayersKept(false);
    }
    // A render target is filled by the GL without a new version: layers showing one are
    // drawn every frame.
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = 4, cfg.m_iHeight = 4;
    VisRenderableTexture_cl* target = Vision::TextureManager.CreateRenderableTexture("<layer target>", cfg);
    ASSERT_NE(target, nullptr);
    app.overlay.SetStillLayersKept(true);
    for (frame = 0; frame < 3; ++frame)
        Frame([&](VGL2DInterface& r) {
            r.DrawSolidQuad({0, 0}, {float(kW), float(kH)}, VColorRef(uint8_t(frame), 0, 0, 255), kOpaque);
            for (int i = 0; i < 3; ++i)
                r.DrawTexturedQuad({0, 0}, {float(kW), float(kH)}, target, {0, 0}, {1, 1},
                                   VColorRef(255, 255, 255, 40), VSimpleRenderState_t(2, i == 1 ? 0x200 : 0));
        });
    EXPECT_FALSE(app.overlay.LastFlushUsedStillLayers());
    app.overlay.SetStillLayersKept(false);
}

} // namespace

namespace {

// The digest of one frame's calls, drawn into an interface of its own (no GL needed:
// the calls are only kept).
template <class Calls>
uint64_t DigestOf(Calls calls) {
    VGL2DInterface r;
    calls(r);
    const uint64_t digest = r.GetPendingDigest();
    r.DiscardPending();
    return digest;
}

} // namespace

TEST_F(Render2DGL, TheDigestTellsWhetherAFrameShowsTheSamePicture) {
    VTextureObject* image = Texture("digest_image", 2, 2, std::vector<uint8_t>(16, 90));
    auto frame = [&](float x, VColorRef colour, float scissorRight) {
        return [=](VGL2DInterface& r) {
            r.SetScissorRect(0, 0, scissorRight, 100);
            r.DrawTexturedQuad({x, 0}, {x + 10, 10}, image, {0, 0}, {1, 1}, colour, kAlpha);
            r.DrawSolidQuad({20, 20}, {30, 30}, VColorRef(1, 2, 3, 255), kOpaque);
        };
    };
    const VColorRef white(255, 255, 255, 255);
    const uint64_t base = DigestOf(frame(0, white, 100));
    EXPECT_EQ(DigestOf(frame(0, white, 100)), base) << "the same calls, the same picture";
    struct Change {
        const char* what;
        uint64_t digest;
    };
    for (const Change& c : {Change{"moved", DigestOf(frame(1, white, 100))},
                            Change{"recoloured", DigestOf(frame(0, VColorRef(255, 255, 255, 254), 100))},
                            Change{"clipped otherwise", DigestOf(frame(0, white, 99))}})
        EXPECT_NE(c.digest, base) << c.what;
    // New pixels in the same texture (a film's next frame) are a new picture too.
    ASSERT_TRUE(image->UpdateRect(0, 0, 0, 2, 2, 8, std::vector<uint8_t>(16, 91).data()));
    EXPECT_NE(DigestOf(frame(0, white, 100)), base);
}

TEST_F(Render2DGL, SeeThroughDrawsAreLeftOut) {
    const uint64_t without = DigestOf([](VGL2DInterface& r) {
        r.DrawSolidQuad({0, 0}, {10, 10}, VColorRef(9, 9, 9, 255), kOpaque);
    });
    VGL2DInterface r;
    r.DrawSolidQuad({0, 0}, {10, 10}, VColorRef(9, 9, 9, 255), kOpaque);
    r.DrawSolidQuad({0, 0}, {640, 480}, VColorRef(0, 0, 0, 0), kAlpha);
    EXPECT_EQ(r.GetPendingBatchCount(), 1) << "a faded-out layer over the screen costs nothing";
    EXPECT_EQ(r.GetPendingDigest(), without);
    // Unblended, alpha 0 still replaces what is under it: it is drawn.
    r.DrawSolidQuad({0, 0}, {10, 10}, VColorRef(0, 0, 0, 0), kOpaque);
    EXPECT_NE(r.GetPendingDigest(), without);
    r.DiscardPending();
    EXPECT_EQ(r.GetPendingBatchCount(), 0);
}
