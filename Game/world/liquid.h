#pragma once
// A water surface on the map (actor type 32): an area inside a closed outline (kind 0) or
// a river, a strip of given width along an open centre line (kind 1). Its mesh lies 10
// units above its points with one texture repeat per 2048 units, and fades out over an
// optional border; missions fade the whole surface through its opacity factor. The
// scene grid lists it in the cells it covers and may raise their ground to its surface.
//
// Map chunk (after the actor part, little-endian), version 273:
//   i32 version | points (polygon file form) | f32 width | f32 border width | i32 kind |
//   effect name (string) | u8 activated | i32 reserved | u8 update height |
//   "propset" (string, read and dropped; only versions 262 and up) | f32 flow speed |
//   f32 texture scale | f32 sky reflection | base texture, normal map, cube map (strings) |
//   f32 opacity | i32 paint order | f32 flow x | f32 flow y | u8 fullbright
// Older versions stop earlier (fields gated from 257 to 273); newer ones read as 273.
// Save form (archive values after the actor part): points, width, border width, kind,
// effect name, activated, reserved, update height, opacity, flow speed, flow x, flow y,
// texture scale, sky reflection, spare, paint order, fullbright (archives from 289),
// base texture, normal map, cube map and their three folders.

#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "re_dodeziz/array.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class ESceneGrid;
class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class VTextureObject;

// One surface vertex as the mesh holds it (48 bytes).
struct ELiquidVertex {
    float x = 0, y = 0, z = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
    float tx = 0, ty = 0, tz = 0; // tangent
    float nx = 0, ny = 0, nz = 1;
};
static_assert(sizeof(ELiquidVertex) == 48);

struct ELiquidTriangle {
    ELiquidVertex v[3];
};

class ELiquid : public Actor {
public:
    static constexpr int32_t kMapVersion = 273;
    static constexpr int kVertexBytes = 48;
    static constexpr float kSurfaceLift = 10.0f;
    static constexpr float kTextureScale = 1.0f / 2048.0f;
    // How far beyond its width a river still covers the ground.
    static constexpr float kCoverageMargin = 64.0f;
    // Translucency stage; a higher paint order sorts lower and draws on top.
    static constexpr unsigned kRenderOrder = 128;
    static constexpr int kBaseSubOrder = 6549;
    static constexpr int kMaxPaintOrder = 50;
    static constexpr int kMinPaintOrder = -49;

    ELiquid();
    ~ELiquid() override;
    ELiquid(const ELiquid&) = delete;
    ELiquid& operator=(const ELiquid&) = delete;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    void Hide() override;
    void Show() override;

    // ---- the surface ----
    // Builds by kind (activated liquids only), then renews the technique.
    void Rebuild();
    void BuildAreaMesh();
    void BuildRiverMesh();
    // The inner and outer border vertex at b, between its neighbours a and c.
    void BuildBorderCorner(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c, bool ccw,
                           ELiquidVertex& inner, ELiquidVertex& outer) const;
    // The five vertices across the river at c (side s, normal m, coordinate v).
    void BuildRiverSection(const VisVector_cl& c, const VisVector_cl& s, const VisVector_cl& m, float v,
                           ELiquidVertex out[5]) const;
    // Whether the ground point lies on the liquid: inside an area's outline, or within
    // width + 64 of a river's line.
    bool CoversPoint(float x, float y) const;
    // The water surface: the highest z of the points (-1e30 without points).
    float GetSurfaceZ() const;

    // ---- switches ----
    void SetActivated(bool on);
    bool IsActivated() const { return mActivated; }
    // Visible means not hidden; the grid entry follows (activated liquids only).
    void SetVisible(bool visible);
    bool IsVisible() const { return !mHidden; }

    // ---- settings (clamps test the upper bound first: NaN ends there) ----
    void SetFactor(float factor);
    float GetFactor() const { return mOpacity; }
    void SetKind(int32_t kind);
    int32_t GetKind() const { return mKind; }
    void SetWidth(float width);
    void SetBorderWidth(float width);
    void SetUpdateHeight(bool on);
    bool RaisesGround() const { return mUpdateHeight; }
    void SetFlowSpeed(float speed);
    void SetFlowDirectionX(float x);
    void SetFlowDirectionY(float y);
    void SetTextureScale(float scale);
    void SetSkyReflection(float intensity);
    void SetFullbright(bool on);
    void SetBaseTexture(const BLString& name);
    void SetNormalMap(const BLString& name);
    void SetCubeMap(const BLString& name);
    BLString GetBaseTexture() const { return mBaseTexture; }
    BLString GetNormalMap() const { return mNormalMap; }
    BLString GetCubemap() const { return mCubeMap; }
    // An empty name keeps the old one.
    void SetShaderEffectName(const BLString& name);
    void IncreasePaintOrder();
    void DecreasePaintOrder();

    // The editor's liquid list: a liquid read from a map while the editor runs is handed
    // to this sink (null: none).
    using EditorListSink = void (*)(ELiquid* liquid);
    static void SetEditorListSink(EditorListSink sink);

    // ---- per frame ----
    // Render state, then the camera position into the shader while shown.
    void UpdateCameraPosition();
    // Advances the shader time by the frame time x q4_gamespeed (also while hidden) and
    // hands it to the shader while shown.
    void PrepareRender();

    void UpdateTechnique();
    void UpdateRenderState();

    VisMeshBuffer_cl* GetMeshBuffer() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mMeshObject; }
    VCompiledTechnique* GetTechnique() const { return mTechnique; }
    // The technique's parameter text as last formatted.
    const char* GetTechniqueParams() const { return mTechniqueParams; }
    // The vertices of the last build, three per triangle.
    const ELiquidVertex* GetVertices() const;
    int GetVertexCount() const;

    // ---- members, in their declared order ----
    int32_t mKind = 0;
    EPolygon mPoints;
    float mWidth = 150.0f;
    float mBorderWidth = 50.0f;
    BLString mShaderEffectName{"water_forward_default"};
    bool mActivated = true;
    int32_t mReserved = 1;
    bool mUpdateHeight = true;
    float mOpacity = 1.0f;
    float mSpare = 0.0f;
    BLArray<ELiquidTriangle> mInteriorTriangles;
    float mFlowSpeed = 0.025f;
    float mFlowDirectionX = 1.0f;
    float mFlowDirectionY = 1.0f;
    float mTextureScale = 1.0f;
    float mSkyReflection = 0.55f;
    bool mFullbright = false;
    float mTime = 0.0f;
    BLString mBaseTexture{"liquid6.dds"};
    BLString mNormalMap{"water_normal1.dds"};
    BLString mCubeMap{"___japan_sky.dds"};
    BLString mBaseTextureFolder{"base:textures/water/base/"};
    BLString mNormalMapFolder{"base:textures/water/normal/"};
    BLString mCubeMapFolder{"base:textures/skyboxes/"};
    int32_t mPaintOrder = 0;

private:
    // Writes the vertices into the mesh and renews the box, the grid entry and (in the
    // editor) the placement of the objects around the old and the new box.
    void CompleteBuild(const BLArray<ELiquidVertex>& vertices, int triangles, const VisVector_cl& boxMin,
                       const VisVector_cl& boxMax);
    void EmptySurface();
    // Adds the liquid to the grid's cells it covers.
    void FileInGrid(ESceneGrid& grid);
    void RebuildIfActivated() {
        if (mActivated) Rebuild();
    }

    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mMeshObject = nullptr;
    VCompiledTechnique* mTechnique = nullptr;
    BLArray<ELiquidVertex> mVertices;
    char mTechniqueParams[128] = {};
};

// Rebuilds every liquid of the scene (after q4_detaillevel changed).
void RebuildLiquids();
