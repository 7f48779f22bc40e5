#pragma once
// A textured mesh laid over the ground (actor type 0x8000): a filled area inside a closed
// outline (mode 0) or a strip along an open path (mode 1), each with an optional border
// that fades out. The mesh follows the ground through the grid mesher; the editor's floor
// composition paints the same element into the terrain's floor tiles from its outline,
// settings and CPU-side pictures.
//
// Map chunk (after the actor part, little-endian), version 263:
//   i32 version | outline (polygon file form) | i32 paint order | f32 width |
//   f32 border width | i32 mode | i32 blend mode | texture name (i32 n, n + 1 bytes) |
//   f32 height offset | u8 only normal map | u8 ignore specular | f32 scale |
//   f32 x offset | f32 y offset | f32 rotation | u8 global offset | i32 t |
//   t x 3 vertex records of 36 bytes
// Save form (archive values after the actor part): outline, spare polygon, width, border
// width, mode, blend mode, texture name, height offset, paint order, the two flags,
// scale, offsets, rotation, global offset, t, then 3 t blobs of 36 bytes.

#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "re_dodeziz/array.h"

#include <cstdint>

class ETgaImage;
class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class VTextureObject;

// One mesh vertex as it sits in memory, in the map chunk and in the save form.
struct EDetailPolygonVertex {
    float x = 0, y = 0, z = 0;
    uint32_t color = 0xFFFFFFFFu; // ARGB: blue in the lowest byte, alpha in the highest
    float u = 0, v = 0;
    float nx = 0, ny = 0, nz = 0;
};
static_assert(sizeof(EDetailPolygonVertex) == 36);

struct EDetailPolygonTriangle {
    EDetailPolygonVertex v[3];
};

class EDetailPolygon : public Actor {
public:
    static constexpr int32_t kMapVersion = 263;
    static constexpr int kVertexBytes = 36;
    static constexpr float kCellSize = 128.0f;
    static constexpr int kMaxPaintOrder = 50;
    static constexpr int kMinPaintOrder = -49;
    // Stage and base sort key of the mesh object: higher paint orders sort lower and so
    // draw later, on top.
    static constexpr unsigned kRenderOrder = 0x8000;
    static constexpr int kBaseSubOrder = -1549;

    EDetailPolygon();
    ~EDetailPolygon() override;
    EDetailPolygon(const EDetailPolygon&) = delete;
    EDetailPolygon& operator=(const EDetailPolygon&) = delete;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // The editor's list of them: told of every one a map reader reads (null: nobody).
    using EditorListSink = void (*)(EDetailPolygon* polygon);
    static void SetEditorListSink(EditorListSink sink);

    // ---- building ----
    // Builds the mesh by mode (editor, or q4_detaillevel 2 and above), else hides it.
    void Rebuild();
    void BuildFilled();
    void BuildStrip();
    // Copies the triangle list into the mesh buffer, shows it and re-files the element in
    // the scene grid; the floor under the old and the new area is marked for composing.
    void UploadMesh();
    void MarkTerrainDirty();

    // ---- settings ----
    void SetMode(int32_t mode);
    void SetWidth(float width);
    void SetBorderWidth(float width);
    void SetTextureScale(float scale);
    void SetTextureOffsetX(float offset);
    void SetTextureOffsetY(float offset);
    void SetRotation(float degrees);
    void SetGlobalOffset(bool on);
    void SetUseOnlyNormalMap(bool on);
    void SetIgnoreSpecular(bool on);
    void SetBlendMode(int32_t mode);
    // Name below "base:Textures/Detailpoly/"; the second argument is not used.
    void SetTexture(const BLString& name, int unused = 0);
    void RaisePaintOrder();
    void LowerPaintOrder();
    // Whether the element wants its mesh shown (independent of the actor's hidden flag).
    void SetVisible(bool show);
    bool IsVisible() const { return mVisible; }
    void ApplyBlendMode();
    void ApplyEditorTechnique();

    // The technique name and parameter text that draw this blend mode in the game.
    static void GetBlendTechnique(int32_t blendMode, const char*& technique, const char*& params);
    // The diffuse and normal picture paths of a texture name.
    static void GetTexturePaths(const BLString& name, BLString& diffuse, BLString& normal);

    // ---- the ground grid mesher ----
    // Appends the polygon's triangles (three points each, w 1) following the ground;
    // false when a cell cannot be cut (the triangles of the cells before it stay), or at once
    // when the outline spans more than 2^20 cells (far more than any map holds).
    static bool ClipToGrid(const EPolygon& polygon, BLArray<VisVector_cl>& out);
    // Puts one cell's points into a convex walk; false when no next point can be chosen.
    static bool OrderCellPoints(BLArray<VisVector_cl>& points);
    // The grid lines the mesher walks over lo..hi: cells first .. end - 1 (times 128).
    static void GetGridRange(float lo, float hi, int& first, int& end);
    // The ground below (x, y) through the physics scene; 0 / the zero vector over nothing.
    static float GroundHeightAt(float x, float y);
    static VisVector_cl GroundNormalAt(const VisVector_cl& p);

    // ---- geometry helpers ----
    // The outline point P1 and P1 moved outward by the border width along the corner's
    // bisector.
    void BorderOffset(const VisVector_cl& p0, const VisVector_cl& p1, const VisVector_cl& p2, bool ccw,
                      VisVector_cl& onOutline, VisVector_cl& outside) const;
    float DistanceToOutline(const VisVector_cl& p) const;

    // The visible sort key the element has now.
    int GetSubOrder() const;
    VisMeshBuffer_cl* GetMeshBuffer() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mMeshObject; }
    int GetVertexCount() const { return mTriangles.GetCount() * 3; }

    // ---- members, in their declared order ----
    int32_t mMode = 0;
    int32_t mBlendMode = 0;
    EPolygon mOutline;
    EPolygon mSparePolygon;
    float mWidth = 150.0f;
    float mBorderWidth = 0.0f;
    BLArray<EDetailPolygonTriangle> mTriangles;
    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mMeshObject = nullptr;
    VCompiledTechnique* mEditorTechnique = nullptr;
    // Off until something asks for the mesh to be shown.
    bool mVisible = false;
    const ETgaImage* mDiffuseImage = nullptr;
    const ETgaImage* mNormalImage = nullptr;
    VTextureObject* mDiffuseTexture = nullptr;
    BLString mTextureName{"detail.tga"};
    float mHeightOffset = 1.0f;
    float mTextureScale = 2.0f;
    float mTextureOffsetX = 0.0f;
    float mTextureOffsetY = 0.0f;
    bool mGlobalOffset = true;
    float mRotation = 0.0f;
    bool mUseOnlyNormalMap = false;
    bool mIgnoreSpecular = false;
    int32_t mPaintOrder = 0;

private:
    // The technique the game draws this blend mode with (held by reference).
    VCompiledTechnique* mBlendTechnique = nullptr;
    // The outline's box grown by the border (and the strip's width in mode 1).
    bool GetPaintedArea(VisBoundingBox_cl& box) const;
    void HideMesh(bool freeVertices);
    // Settles the triangle list from a point list (three points per triangle).
    void SetTriangleCount(int count);
};

// Rebuilds every detail polygon of the scene (after q4_detaillevel changed).
void RebuildDetailPolygons();
