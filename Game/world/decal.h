#pragma once
// A textured rectangle projected onto whatever lies below it (actor type 0x100000): a
// grid of 64-unit cells over the rectangle, each grid point dropped by a vertical ray onto
// the physics scene. The editor projects; maps and save games carry the finished mesh, so
// the game never casts a ray for a decal. The floor composition stamps the same decal into
// the floor tiles from its CPU-side pictures.
//
// Map chunk (after the actor part, little-endian), version 260:
//   i32 version | texture name (i32 n, 2n + 2 bytes UTF-16) | f32 rotation | f32 width |
//   f32 height | position 3 x f32 | i32 paint order | i32 V | i32 I | i32 primitives |
//   V x 44-byte vertices | I x u16 | mesh box min 3 x f32 | max 3 x f32
// Vertex: position 3 x f32 | u, v | normal 3 x f32 | tangent 3 x f32.

#include "Game/scene/actor.h"
#include "Game/scene/decalzones.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class ETgaImage;
class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;

struct EDecalVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    float nx = 0, ny = 0, nz = 0;
    float tx = 0, ty = 0, tz = 0;
};

class EDecal : public Actor, public EDecalZones {
public:
    static constexpr int32_t kMapVersion = 260;
    static constexpr int kVertexBytes = 44;
    static constexpr int kOldVertexBytes = 32;
    static constexpr float kCellSize = 64.0f;
    // 16-bit indices address this many vertices at most.
    static constexpr int kMaxVertices = 65536;
    static constexpr int kMaxPaintOrder = 50;
    static constexpr int kMinPaintOrder = -49;
    static constexpr unsigned kRenderOrder = 0x8000;
    static constexpr int kBaseSubOrder = -1649;

    EDecal();
    // The editor's clone (no identifier, in no scene): own mesh, the source's name, box,
    // paint order, texture, size and rotation; neither position nor mesh.
    EDecal(const EDecal& other);
    EDecal& operator=(const EDecal&) = delete;
    ~EDecal() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;

    void SetRotation(float radians) { mRotation = radians; }
    void SetWidth(float width) { mWidth = width; }
    void SetHeight(float height) { mHeight = height; }
    void SetPosition(const VisVector_cl& position) {
        mPosition = VisVector_cl(position.x, position.y, position.z);
    }
    // Projects the rectangle onto the ground and builds the mesh.
    void Build();
    // Textures and pictures from the name; the size becomes twice the texture's pixels.
    void SetTexture(const BLWString& name);
    void RaisePaintOrder();
    void LowerPaintOrder();
    void SetPaintOrder(int32_t order);
    void SetVisible(bool visible);
    void SetEditorDisplay(bool shown) override { SetVisible(shown); }
    // The visibility grouping of the scene (EScene::MergeDecalBounds); each change flags
    // the visibility object for an update.
    VisVisibilityObject_cl* GetVisibilityObject() const override;
    const VisVector_cl& GetMeshPosition() const override { return mPosition; }
    void SetVisibilityBox(const VisBoundingBox_cl& box) override;
    void SetVisibilityObject(VisVisibilityObject_cl* object) override;

    // The editor's decal list hears of every decal a map read brings while the editor runs.
    using EditorListSink = void (*)(EDecal* decal);
    static void SetEditorListSink(EditorListSink sink);

    // The width of each column (or height of each row) of a side of this length.
    static std::vector<float> CellSizes(float length);
    // The diffuse and normal picture paths of a texture path.
    static void GetTexturePaths(const BLString& path, BLString& diffuse, BLString& normal);

    VisMeshBuffer_cl* GetMeshBuffer() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mMeshObject; }
    // The vertices of the mesh as stored.
    std::vector<EDecalVertex> GetVertices() const;
    int GetSubOrder() const;

    // ---- members, in their declared order ----
    BLWString mTextureName;
    float mRotation = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    int32_t mPrimitiveCount = 0;
    VisVector_cl mPosition{0, 0, 0, 1};
    const ETgaImage* mDiffuseImage = nullptr;
    const ETgaImage* mNormalImage = nullptr;
    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mMeshObject = nullptr;
    VisVector_cl mMeshBoxMin{3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 1};
    VisVector_cl mMeshBoxMax{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 1};
    int32_t mPaintOrder = 0;

private:
    // "editor_decal", held by reference.
    VCompiledTechnique* mTechnique = nullptr;
    void CreateMesh(unsigned visibleMask);
    void ApplySortKey();
    void MarkTerrainDirty();
    // The actor's box from the mesh box moved by the position.
    void PlaceBox();
    void ApplyMeshBox();
};

// Adds the vector to both corners of the box.
void TranslateBoundingBox(VisBoundingBox_cl& box, const VisVector_cl& offset);
