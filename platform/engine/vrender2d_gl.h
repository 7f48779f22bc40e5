#pragma once
// The 2D render interface on GL: every call of a frame is kept in order and Flush draws
// them in one orthographic pass over the window's finished 3D picture, in pixels with the
// origin at the top left. Consecutive calls with the same texture, sampling, blending and
// scissor rectangle share one draw. Untextured quads sample a white texel; a quad with a
// shader pass goes through the renderer with that pass when the pass can be used, else it
// is drawn as a plain textured quad.
// Without a GL context every call is kept and Flush only forgets them.
// With the still-layer picture allowed, the blended draws over the last changing one (a
// menu's panels and texts over its film) are drawn once into a picture of their own while
// they stay the same, and each frame lays that picture over the rest as one quad, or,
// over an opaque quad around them (the film), draws both in one pass. Draws under an
// opaque quad over the whole canvas are left out.

#include "platform/engine/vrender2d.h"

#include <cstdint>
#include <vector>

class VGL2DInterface : public IVRender2DInterface {
public:
    VGL2DInterface() = default;
    ~VGL2DInterface() override;
    VGL2DInterface(const VGL2DInterface&) = delete;
    VGL2DInterface& operator=(const VGL2DInterface&) = delete;

    void DrawTexturedQuad(const VRender2DPoint& p1, const VRender2DPoint& p2, VTextureObject* texture,
                          const VRender2DPoint& uv1, const VRender2DPoint& uv2, VColorRef colour,
                          const VSimpleRenderState_t& state) override;
    void DrawTexturedQuadWithShader(const VRender2DPoint& p1, const VRender2DPoint& p2,
                                    VTextureObject* texture, const VRender2DPoint& uv1,
                                    const VRender2DPoint& uv2, VColorRef colour,
                                    VCompiledShaderPass& pass) override;
    void Draw2DBuffer(int vertexCount, const Overlay2DVertex_t* vertices, VTextureObject* texture,
                      const VSimpleRenderState_t& state) override;

    // Draws everything kept since the last flush onto the window (framebuffer 0) of that
    // size and forgets it. The scissor rectangle stays as it was set. The calls are in the
    // pixels of a canvas of canvasWidth x canvasHeight that is stretched over the whole
    // window (0 or less: the window's own pixels).
    void Flush(int width, int height, int canvasWidth = 0, int canvasHeight = 0);
    // Draws kept so far (one per batch; a shader quad is one of its own).
    int GetPendingBatchCount() const { return int(mBatches.size()); }
    // Draws the last flush made.
    int GetLastDrawCount() const { return mLastDraws; }
    // Gives the GL objects back (the context is going).
    void ReleaseGL();
    // Whether the still layers may be kept in a picture (off at first). Only a caller that
    // already takes a frame's digest for its picture may allow it: a texture filled on the
    // GL's side changes without a new version (render targets, which are never kept, are
    // the ones known), and its picture would stay.
    void SetStillLayersKept(bool on);
    // How often the still layers' picture was drawn anew, and whether the last flush laid
    // it over the frame.
    int GetStillLayerRenders() const { return mStillRenders; }
    bool LastFlushUsedStillLayers() const { return mStillUsed; }
    // Whether the last flush drew the opaque quad under the still layers and their picture
    // in one pass, and how many of its draws it left out under an opaque quad over the
    // whole canvas.
    bool LastFlushDrewUnderStillLayers() const { return mUnderStill; }
    int GetLastHiddenBatchCount() const { return mHiddenBatches; }
    // The changing draws among the still layers the last flush drew after their picture.
    int GetLastFloatingCount() const { return mFloatingDrawn; }
    // A digest of everything kept since the last flush: the vertices, each draw's texture
    // (with its size and the version of its pixels), pass, blending, sampling and scissor.
    // Two frames with the same digest show the same picture.
    uint64_t GetPendingDigest() const;
    // Forgets what was kept without drawing it.
    void DiscardPending() {
        mBatches.clear();
        mVertices.clear();
    }

private:
    struct Batch {
        VTextureObject* texture = nullptr;
        VCompiledShaderPass* pass = nullptr;
        int transparency = 0;
        unsigned int flags = 0;
        VRectanglef scissor;
        int first = 0, count = 0;
    };
    void Add(const Overlay2DVertex_t* v, int count, VTextureObject* texture, int transparency,
             unsigned int flags, VCompiledShaderPass* pass);
    bool InitGL();
    // Whether the batch is one opaque quad of the overlay's own program whose rectangle
    // and scissor hold the box (left, top, right, bottom; canvas pixels).
    bool CoversOpaquely(const Batch& b, const float box[4]) const;
    // False when the pass cannot be used (the batch is then drawn as a plain image).
    // width, height: the canvas.
    bool DrawWithPass(const Batch& b, unsigned int texture, int width, int height);
    // Draws batches [first, last) with the overlay's program; width, height: the window,
    // canvasWidth, canvasHeight: the canvas.
    void DrawBatches(size_t first, size_t last, int width, int height, int canvasWidth, int canvasHeight);
    // The batches [first, last) of the still layers of this frame; false when none are
    // worth a picture. Remembers the frame's batches for the next.
    bool FindStillLayers(int canvasWidth, int canvasHeight, size_t& first, size_t& last);
    // Draws the still layers into their picture when it does not hold them yet.
    bool PrepareStillLayers(size_t first, size_t last, int width, int height, int canvasWidth,
                            int canvasHeight);
    void ReleaseStillLayers();
    // The floating batches of [first, last), after the still layers' picture.
    void DrawFloating(size_t first, size_t last, int width, int height, int canvasWidth, int canvasHeight);

    std::vector<Overlay2DVertex_t> mVertices;
    std::vector<Batch> mBatches;
    int mLastDraws = 0;
    bool mGLReady = false, mGLFailed = false;
    unsigned int mProgram = 0, mVao = 0, mVbo = 0, mWhite = 0;
    unsigned int mSamplers[4] = {0, 0, 0, 0}; // by (filtering, clamping)
    int mScreenLocation = -1, mTextureLocation = -1;
    unsigned int mUnderStillProgram = 0;
    int mUnderStillScreenLocation = -1;
    bool mUnderStill = false;
    int mHiddenBatches = 0;
    // By batch: changing among the still layers, drawn after their picture.
    std::vector<uint8_t> mFloating, mWasFloating;
    std::vector<int> mQuietFrames; // by batch: frames unchanged in a row
    bool mDrawingStill = false;
    int mFloatingDrawn = 0;

    // The still layers: each batch's digest of the last frame, the picture (a texture of
    // the window's size with its framebuffer), the digest of what it holds and the
    // canvas rectangle around the layers (left, top, right, bottom).
    bool mStillAllowed = false, mStillUsed = false;
    std::vector<uint64_t> mLastBatchDigests, mBatchDigests;
    unsigned int mStillFbo = 0, mStillTexture = 0;
    int mStillWidth = 0, mStillHeight = 0;
    uint64_t mStillDigest = 0;
    bool mStillValid = false;
    float mStillCanvasBox[4] = {0, 0, 0, 0};
    int mStillRenders = 0;
};
