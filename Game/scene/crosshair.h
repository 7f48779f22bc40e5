#pragma once
// The scene's one aiming crosshair: a 200 x 200 pixel screen quad that follows the
// cursor while a person aims. The game hides it every frame and an aiming person shows
// it again with the cursor position; the weather component draws it while it is shown.
//
// The quad's four vertices are in clip space already (a strip of two triangles). Channel
// 0 holds the renderer's screen texture when there is one ("crosshair"), else it stays
// empty ("crosshair_simple"); neither technique reads it, since the crosshair draws into
// that very target. Channel 1 is the crosshair's picture.

#include <cstdint>

class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;

class ECrosshair {
public:
    // Stride 28: position (3 floats), texture coordinates of set 0 and set 1 (2 each).
    struct Vertex {
        float x, y, z;
        float u0, v0;
        float u1, v1;
    };
    static constexpr int kStride = 28;
    static constexpr float kSize = 200.0f;
    static constexpr unsigned kRenderOrder = 0x10000000u;
    static constexpr const char* kTexture = "base:textures/crosshair.dds";

    ECrosshair();
    ~ECrosshair();
    ECrosshair(const ECrosshair&) = delete;
    ECrosshair& operator=(const ECrosshair&) = delete;

    void SetShown(bool shown) { mShown = shown ? 1 : 0; }
    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }
    bool IsShown() const { return mShown != 0; }

    // Screen x and y in pixels, then two further components; the quad follows.
    void SetPosition(float x, float y, float z = 0.0f, float w = 1.0f);
    float GetX() const { return mPosition[0]; }
    float GetY() const { return mPosition[1]; }
    // Places the quad around the position on the present screen size.
    void UpdateVertices();

    VisMeshBuffer_cl* GetMesh() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mMeshObject; }
    VCompiledTechnique* GetTechnique() const { return mTechnique; }

private:
    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mMeshObject = nullptr;
    VCompiledTechnique* mTechnique = nullptr;
    int mShown = 0;
    float mPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
