/*
 * Turns an outline drawn in the editor into a textured ground mesh, either a filled area (mode 0)
 * or a strip along the line (mode 1), and keeps scene grid, terrain and draw order in step with
 * it. Setters that affect the shape store their value and call Rebuild, which builds triangles if
 * the editor runs or the detail level is 2 or more, and otherwise hides the mesh. UploadMesh
 * carries mTriangles into the vertex buffer, then renews sort order, blend technique, bounds and
 * grid entry. Maps and save games store the finished triangles next to the settings, so loading
 * normally uploads them without building again.
 */
#include "Game/world/detailpolygon.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/state/Helpers.h"
#include "Game/world/terrain.h"
#include "Game/world/tgaimage.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"
#include "re_dodeziz/variable.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Shared by all polygons and null until SetEditorListSink is called; ReadMapChunk tests it before
// each call.
EDetailPolygon::EditorListSink gDetailPolygonEditorList = nullptr;

// Three 36-byte vertices, so 108 bytes per triangle in a map chunk.
constexpr int kTriangleBytes = 3 * EDetailPolygon::kVertexBytes;
constexpr const char* kTextureFolder = "base:Textures/Detailpoly/";
// Render-state word bits the mesh keeps (0 and 1) and the one an upload clears.
constexpr unsigned kStateBits = 1u | 2u;
constexpr unsigned kStateClearedOnUpload = 0x10u;

// Describes the same 36 bytes that DetailpolygonEncodeVertex writes, so the two must change
// together. The normal ends the record: 24 + 12 = 36. Both texture coordinate sets point at offset
// 16, so the two texture channels share one u, v pair.
VisMBVertexDescriptor_t DetailpolygonVertexLayout() {
    VisMBVertexDescriptor_t d;
    d.m_iStride = EDetailPolygon::kVertexBytes;
    d.m_iPosOfs = 0;
    d.m_iColorOfs = 12;
    d.m_bColorBGRA = true;
    d.m_iNormalOfs = 24;
    d.m_iTexCoordOfs[0] = 16;
    d.m_iTexCoordOfs[1] = 16;
    return d;
}

bool EditorRuns() {
    return EScene::IsEditorRunning();
}

int DetailpolygonMemoryUsage() {
    return EditorRuns() ? 2 : 0;
}

// ---- the 36-byte vertex record, field by field ----
void PutU32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}
// The bits are copied with memcpy, because reading a float through an integer pointer is undefined
// in C++. The value comes back bit for bit.
void DetailpolygonPutF32(uint8_t* at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(at, v);
}
uint32_t GetU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
float DetailpolygonGetF32(const uint8_t* at) {
    const uint32_t v = GetU32(at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// One encoder serves the vertex buffer, the map chunk and the save game. A changed offset here
// therefore alters the stored formats as well as the layout the mesh is drawn with.
void DetailpolygonEncodeVertex(const EDetailPolygonVertex& v, uint8_t* out) {
    DetailpolygonPutF32(out + 0, v.x);
    DetailpolygonPutF32(out + 4, v.y);
    DetailpolygonPutF32(out + 8, v.z);
    PutU32(out + 12, v.color);
    DetailpolygonPutF32(out + 16, v.u);
    DetailpolygonPutF32(out + 20, v.v);
    DetailpolygonPutF32(out + 24, v.nx);
    DetailpolygonPutF32(out + 28, v.ny);
    DetailpolygonPutF32(out + 32, v.nz);
}

void DetailpolygonDecodeVertex(const uint8_t* in, EDetailPolygonVertex& v) {
    v.x = DetailpolygonGetF32(in + 0);
    v.y = DetailpolygonGetF32(in + 4);
    v.z = DetailpolygonGetF32(in + 8);
    v.color = GetU32(in + 12);
    v.u = DetailpolygonGetF32(in + 16);
    v.v = DetailpolygonGetF32(in + 20);
    v.nx = DetailpolygonGetF32(in + 24);
    v.ny = DetailpolygonGetF32(in + 28);
    v.nz = DetailpolygonGetF32(in + 32);
}

// Both values are widened to signed 64 bits before subtracting, so a position past the end gives a
// negative number that fails the size check in ReadMapChunk.
int64_t DetailpolygonRemaining(BLFile* file) {
    return int64_t(file->GetLength()) - int64_t(file->GetPosition());
}

// Writes exactly 0 or 1, while the readers take any nonzero byte as true.
bool WriteByte(BLFile* file, bool value) {
    const uint8_t b = value ? 1 : 0;
    return file->Write(&b, 1) == 1;
}

bool ReadByte(BLFile* file, uint8_t& value) {
    return file->Read(&value, 1) == 1;
}

bool DetailpolygonContainsNoCase(const char* text, const char* part) {
    const size_t n = std::strlen(text), m = std::strlen(part);
    // The bound is written as i + m <= n because sizes are unsigned: n - m would wrap to a huge
    // number when the part is longer than the text. The cast to unsigned char keeps tolower
    // defined for characters above 127.
    for (size_t i = 0; i + m <= n; ++i) {
        size_t k = 0;
        while (k < m && std::tolower((unsigned char)text[i + k]) == std::tolower((unsigned char)part[k])) ++k;
        if (k == m) return true;
    }
    return false;
}

// Changes the field directly and rebuilds once per polygon. The doubled scale is kept even where
// Rebuild only hides the mesh, and repeated commands multiply: 2 becomes 4, then 8.
bool DoubleScaling(const BLCommand&) {
    if (EScene* scene = GetScene()) {
        for (auto* node = scene->mDetailPolygons.First(); node; node = scene->mDetailPolygons.Next(node))
            if (auto* polygon = dynamic_cast<EDetailPolygon*>(node->GetValue())) {
                polygon->mTextureScale *= 2.0f;
                polygon->Rebuild();
            }
    }
    return true;
}

BLCommand g_doubleScaling("dpDoubleScaling", DoubleScaling);

} // namespace

// Rebuild looks at the detail level itself, so one pass over the scene both builds meshes and
// hides them, depending on the current setting.
void RebuildDetailPolygons() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* node = scene->mDetailPolygons.First(); node; node = scene->mDetailPolygons.Next(node))
        if (auto* polygon = dynamic_cast<EDetailPolygon*>(node->GetValue())) polygon->Rebuild();
}

EDetailPolygon::EDetailPolygon() : Actor(kActorDetailPolygon) {
    // The buffer starts with no vertices and the object below with an empty visibility mask, so
    // nothing is drawn until UploadMesh has filled the one and opened the other. The reference
    // taken here is given back in the destructor.
    mMesh = new VisMeshBuffer_cl(DetailpolygonVertexLayout(), 0, MB_PRIMTYPE_TRILIST, 0, -1,
                                 DetailpolygonMemoryUsage(), true, true);
    mMesh->AddRef();
    mMesh->SetFilename("<EDetailPolygon_mesh>");
    mMesh->SetDefaultRenderState(VSimpleRenderState_t(0, kStateBits));
    mMeshObject = new VisMeshBufferObject_cl(mMesh);
    mMeshObject->SetOrder(kRenderOrder, kBaseSubOrder);
    mMeshObject->SetVisibleBitmask(0);
    // Neither polygon records undo steps. The local outlines used while loading switch this off in
    // the same way.
    mOutline.mRecordUndo = false;
    mSparePolygon.mRecordUndo = false;
    // Must come after the mesh exists, since SetTexture returns at once without one.
    SetTexture(mTextureName);
    ApplyEditorTechnique();
}

// The ground under the polygon is marked first, while the outline can still tell which area it
// covered. The mesh object was created on the mesh buffer, so it goes before the buffer's
// reference is released. The two pictures are not released, as they belong to the image cache.
EDetailPolygon::~EDetailPolygon() {
    MarkTerrainDirty();
    // RemoveActor is called only for a polygon that holds a grid cell; a negative mCellMinX skips
    // it.
    if (EScene* scene = GetScene(); scene && mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
    delete mMeshObject;
    if (mMesh) mMesh->Release();
    if (mDiffuseTexture) mDiffuseTexture->Release();
    if (mEditorTechnique) mEditorTechnique->Release();
    if (mBlendTechnique) mBlendTechnique->Release();
}

int EDetailPolygon::GetSubOrder() const {
    return mMeshObject ? mMeshObject->GetSubOrder() : 0;
}

// The area is the outline's box widened in x and y, never in z. For an outline from x = 100 to 200
// with border 10 and width 20, mode 1 gives 70 to 230 and mode 0 gives 90 to 210, because only a
// strip extends sideways by its width. Without points it returns false and leaves the box
// untouched.
bool EDetailPolygon::GetPaintedArea(VisBoundingBox_cl& box) const {
    if (mOutline.GetPointCount() == 0) return false;
    const float grow = mBorderWidth + (mMode == 1 ? mWidth : 0.0f);
    const VisVector_cl& lo = mOutline.GetBoundsMin();
    const VisVector_cl& hi = mOutline.GetBoundsMax();
    box = VisBoundingBox_cl(VisVector_cl(lo.x - grow, lo.y - grow, lo.z),
                            VisVector_cl(hi.x + grow, hi.y + grow, hi.z));
    return true;
}

void EDetailPolygon::MarkTerrainDirty() {
    EScene* scene = GetScene();
    if (!scene || !scene->GetTerrain()) return;
    VisBoundingBox_cl box;
    if (GetPaintedArea(box)) scene->GetTerrain()->MarkDirtyInBox(box);
}

// Freeing drops only the vertex buffer's contents. mTriangles stays, so the polygon can still be
// written out, and another UploadMesh can bring the mesh back.
void EDetailPolygon::HideMesh(bool freeVertices) {
    mVisible = false;
    if (mMeshObject) mMeshObject->SetVisibleBitmask(0);
    if (freeVertices && mMesh) mMesh->FreeVertices();
}

void EDetailPolygon::SetTriangleCount(int count) {
    mTriangles.SetSize(count, true);
}

// The editor builds at any detail level. Below level 2 the game only clears visibility and keeps
// outline, settings and triangles. A mode other than 0 or 1 builds nothing.
void EDetailPolygon::Rebuild() {
    if (EditorRuns() || q4_detaillevel.GetInt() >= 2) {
        if (mMode == 0)
            BuildFilled();
        else if (mMode == 1)
            BuildStrip();
        // The texture scale is part of the technique's parameter string, so a changed scale needs
        // a new technique. Outside the editor this call does nothing.
        ApplyEditorTechnique();
        return;
    }
    mVisible = false;
    if (mMeshObject) mMeshObject->SetVisibleBitmask(0);
}

// Expects mTriangles to be complete. The terrain is marked at the start, so that an empty polygon,
// which leaves early, still has its ground redrawn.
void EDetailPolygon::UploadMesh() {
    MarkTerrainDirty();
    if (!mMesh) return;
    const int triangles = mTriangles.GetCount();
    // Triangles share no vertices and there is no index buffer, so every triangle takes three
    // vertices of its own: 10 triangles make 30.
    if (triangles > 0)
        mMesh->AllocateVertices(DetailpolygonVertexLayout(), triangles * 3, 0);
    else
        mMesh->FreeVertices();
    mMesh->SetPrimitiveCount(triangles);
    // An empty mesh stops here, before the bounds below could be passed on with their inverted
    // starting values.
    if (mMesh->GetVertexCount() == 0) return;

    // The corners start inverted, so the first vertex replaces both of them and the box then grows
    // with the others.
    VisVector_cl lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    if (auto* bytes = static_cast<uint8_t*>(mMesh->LockVertices())) {
        for (int t = 0; t < triangles; ++t)
            for (const EDetailPolygonVertex& v : mTriangles[t].v) {
                DetailpolygonEncodeVertex(v, bytes);
                bytes += kVertexBytes;
                const float p[3] = {v.x, v.y, v.z};
                for (int k = 0; k < 3; ++k) {
                    if (p[k] < lo[k]) lo[k] = p[k];
                    if (p[k] > hi[k]) hi[k] = p[k];
                }
            }
        mMesh->UnLockVertices();
    }
    mVisible = true;
    mMeshObject->SetVisibleBitmask(0xFFFFFFFFu);
    // A higher paint order gives a lower sub-order, and a filled area lies one step below a strip
    // of equal paint order. With paint order 3, a strip gets kBaseSubOrder - 3 and a filled area
    // kBaseSubOrder - 4.
    mMeshObject->SetOrder(kRenderOrder, kBaseSubOrder - mPaintOrder - (mMode == 0 ? 1 : 0));
    const VisBoundingBox_cl box(lo, hi);
    mMeshObject->SetVisibilityBoundingBox(&box);
    ApplyBlendMode();
    // The state is read, changed and written back, so bits other than the transparency and the one
    // cleared flag keep their values.
    VSimpleRenderState_t state = mMesh->GetDefaultRenderState();
    state.m_iTransparency = 2;
    state.m_iFlags &= ~kStateClearedOnUpload;
    mMesh->SetDefaultRenderState(state);

    EScene* scene = GetScene();
    // The grid entry is removed before the actor's box changes and added again afterwards, so the
    // polygon is filed under its new area. That box comes from the outline with its borders, not
    // from the vertex bounds gathered above.
    if (scene) scene->GetGrid().RemoveActor(this, true);
    ResetBoundingBox();
    VisBoundingBox_cl area;
    if (GetPaintedArea(area)) ExtendBoundingBox(area.m_vMin, area.m_vMax);
    if (scene) scene->GetGrid().AddActor(this);
    MarkTerrainDirty();
}

// Filled areas need a closed outline and strips an open one, so the flag is set before rebuilding.
// It also decides how many points SetVisible asks for.
void EDetailPolygon::SetMode(int32_t mode) {
    mMode = mode;
    if (mode == 0) mOutline.SetClosed(true);
    if (mode == 1) mOutline.SetClosed(false);
    Rebuild();
}

void EDetailPolygon::SetWidth(float width) {
    mWidth = width;
    Rebuild();
}

void EDetailPolygon::SetBorderWidth(float width) {
    mBorderWidth = width;
    Rebuild();
}

void EDetailPolygon::SetTextureScale(float scale) {
    mTextureScale = scale;
    Rebuild();
}

void EDetailPolygon::SetTextureOffsetX(float offset) {
    mTextureOffsetX = offset;
    Rebuild();
}

void EDetailPolygon::SetTextureOffsetY(float offset) {
    mTextureOffsetY = offset;
    Rebuild();
}

void EDetailPolygon::SetRotation(float degrees) {
    mRotation = degrees;
    Rebuild();
}

void EDetailPolygon::SetGlobalOffset(bool on) {
    mGlobalOffset = on;
    Rebuild();
}

void EDetailPolygon::SetUseOnlyNormalMap(bool on) {
    mUseOnlyNormalMap = on;
    Rebuild();
}

void EDetailPolygon::SetIgnoreSpecular(bool on) {
    mIgnoreSpecular = on;
    Rebuild();
}

// Blending touches no vertex, so only texture and technique are renewed and the triangles stay as
// they are.
void EDetailPolygon::SetBlendMode(int32_t mode) {
    mBlendMode = mode;
    ApplyBlendMode();
}

// At the limit the value stays put and the same order is simply applied again. Raising lowers the
// sub-order by one, without a rebuild.
void EDetailPolygon::RaisePaintOrder() {
    if (mPaintOrder < kMaxPaintOrder) ++mPaintOrder;
    if (mMeshObject) mMeshObject->SetOrder(kRenderOrder, kBaseSubOrder - mPaintOrder);
}

void EDetailPolygon::LowerPaintOrder() {
    if (mPaintOrder > kMinPaintOrder) --mPaintOrder;
    if (mMeshObject) mMeshObject->SetOrder(kRenderOrder, kBaseSubOrder - mPaintOrder);
}

// mVisible records the request even if the mesh cannot be shown. Showing takes at least 3 points
// for a closed outline or 2 for an open one, a mesh with vertices, and detail level 2 or more.
// Hiding has no such conditions.
void EDetailPolygon::SetVisible(bool show) {
    if (show == mVisible) return;
    mVisible = show;
    const int count = mOutline.GetPointCount();
    if (show && count < (mOutline.IsClosed() ? 3 : 2)) return;
    if (show && (!mMesh || mMesh->GetVertexCount() == 0)) return;
    if (mMeshObject) mMeshObject->SetVisibleBitmask(show && q4_detaillevel.GetInt() >= 2 ? 0xFFFFFFFFu : 0u);
}

// A name that already carries the _c suffix keeps it, and others get it added. "grass_c.dds" and
// "grass.tga" both lead to grass_c.tga and grass_n.tga in the texture folder. The extension is
// always replaced by .tga, and subfolders in the name are kept.
void EDetailPolygon::GetTexturePaths(const BLString& name, BLString& diffuse, BLString& normal) {
    const std::string path = std::string(kTextureFolder) + name.GetText();
    // The folder prefix contains slashes, so a separator is always found and slash + 1 is a valid
    // start for the file part.
    const size_t slash = path.find_last_of("/\\:");
    const std::string folder = path.substr(0, slash + 1);
    std::string file = path.substr(slash + 1);
    if (const size_t dot = file.find_last_of('.'); dot != std::string::npos) file.resize(dot);
    if (DetailpolygonContainsNoCase(name.GetText(), "_c.tga") ||
        DetailpolygonContainsNoCase(name.GetText(), "_c.dds")) {
        diffuse = BLString((folder + file + ".tga").c_str());
        // Cuts the two characters of "_c" so that "_n" can take their place.
        const std::string stem = file.size() >= 2 ? file.substr(0, file.size() - 2) : std::string();
        normal = BLString((folder + stem + "_n.tga").c_str());
    } else {
        diffuse = BLString((folder + file + "_c.tga").c_str());
        normal = BLString((folder + file + "_n.tga").c_str());
    }
}

void EDetailPolygon::SetTexture(const BLString& name, int) {
    if (!mMesh) return;
    mTextureName = name;
    BLString diffuse, normal;
    GetTexturePaths(name, diffuse, normal);
    VTextureObject* texture = Vision::TextureManager.Load2DTexture(diffuse.GetText(), 0);
    // The new texture is referenced before the old one is released. When both are the same object,
    // as on every repeated call with an unchanged name, its count never drops to zero in between.
    if (texture) texture->AddRef();
    if (mDiffuseTexture) mDiffuseTexture->Release();
    mDiffuseTexture = texture;
    mDiffuseImage = &ETgaImageCache::Get(BLWString(diffuse.GetText()));
    mNormalImage = &ETgaImageCache::Get(BLWString(normal.GetText()));
    mMesh->SetChannelTexture(mDiffuseTexture, 0);
    // The mesh itself gets a neutral normal map; the polygon's own normal picture is only held in
    // mNormalImage.
    mMesh->SetChannelTexture(Vision::TextureManager.GetNeutralNormalMapTexture(), 1);
}

// Mode 1 adds source times ground twice, so a texture value of 0.5 leaves the ground unchanged,
// while brighter values lighten and darker ones darken it. Mode 2 multiplies once: 1.0 changes
// nothing and 0.5 halves the ground. Any other mode blends by alpha, where 0.25 shows a quarter
// texture and three quarters ground.
void EDetailPolygon::GetBlendTechnique(int32_t blendMode, const char*& technique, const char*& params) {
    switch (blendMode) {
        case 1:
            technique = "DetailPoly";
            params = "blendmode=dst_color,src_color;";
            break;
        case 2:
            technique = "DetailPoly";
            params = "blendmode=dst_color,zero;";
            break;
        default:
            technique = "BlendDetailPoly";
            params = "blendmode=src_alpha,one_minus_src_alpha;";
            break;
    }
}

void EDetailPolygon::ApplyBlendMode() {
    if (!mMesh) return;
    // Binds the texture again by the current mTextureName. Loading code must therefore set a new
    // name after this has run, or set it again.
    SetTexture(mTextureName);
    // In the editor the editor's technique draws; the game draws by blend mode.
    if (EditorRuns()) return;
    const char* name;
    const char* params;
    GetBlendTechnique(mBlendMode, name, params);
    VCompiledTechnique* technique = Vision::Shaders.CreateTechnique(name, params);
    if (technique) technique->AddRef();
    if (mBlendTechnique) mBlendTechnique->Release();
    mBlendTechnique = technique;
    mMesh->SetDefaultTechnique(mBlendTechnique);
}

void EDetailPolygon::ApplyEditorTechnique() {
    if (!EditorRuns() || !mMesh) return;
    char params[128];
    // A scale of 2 gives "gParams=2.0000,0,0,0;".
    std::snprintf(params, sizeof params, "gParams=%.4f,0,0,0;", double(mTextureScale));
    VCompiledTechnique* technique = Vision::Shaders.CreateTechnique("editor_detailpoly", params);
    if (technique) technique->AddRef();
    if (mEditorTechnique) mEditorTechnique->Release();
    mEditorTechnique = technique;
    mMesh->SetDefaultTechnique(mEditorTechnique);
}

// ---- stored forms ----

bool EDetailPolygon::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file)) return false;
    // The chain stops at the first failed write. The order must match what ReadMapChunk takes for
    // its newest version branch; a new field needs a new version number and a condition there.
    bool ok = WriteI32ToFile(file, kMapVersion) && mOutline.WriteToFile(file) &&
              WriteI32ToFile(file, mPaintOrder) && WriteF32ToFile(file, mWidth) &&
              WriteF32ToFile(file, mBorderWidth) && WriteI32ToFile(file, mMode) &&
              WriteI32ToFile(file, mBlendMode) && WriteStringToFile(file, mTextureName) &&
              WriteF32ToFile(file, mHeightOffset) && WriteByte(file, mUseOnlyNormalMap) &&
              WriteByte(file, mIgnoreSpecular) && WriteF32ToFile(file, mTextureScale) &&
              WriteF32ToFile(file, mTextureOffsetX) && WriteF32ToFile(file, mTextureOffsetY) &&
              WriteF32ToFile(file, mRotation) && WriteByte(file, mGlobalOffset) &&
              WriteI32ToFile(file, mTriangles.GetCount());
    uint8_t record[kTriangleBytes];
    for (int t = 0; ok && t < mTriangles.GetCount(); ++t) {
        for (int k = 0; k < 3; ++k) DetailpolygonEncodeVertex(mTriangles[t].v[k], record + k * kVertexBytes);
        ok = file->Write(record, kTriangleBytes) == kTriangleBytes;
    }
    return ok;
}

// Everything is read into locals first, so a chunk that breaks off leaves this class's own fields
// as they were; only the Actor part has been applied by then.
bool EDetailPolygon::ReadMapChunk(BLFile* file) {
    SerializeScope scope("DetailPolygon");
    if (!Actor::ReadMapChunk(file)) return false;
    int32_t version = 0;
    if (!ReadI32FromFile(file, version)) return false;
    // An outline the polygon reader refuses leaves the stream out of step: stop there.
    EPolygon outline;
    outline.mRecordUndo = false;
    if (!outline.ReadFromFile(file)) return false;

    int32_t paintOrder = 0, mode = 0, blend = 0, discarded = 0;
    float width = 0, border = 0;
    // Fields came and went with the version, and each test keeps the stream in step. A version 258
    // chunk has no paint order, then an extra integer before the texture name and an extra byte
    // after the height offset, both dropped. It has no flags and no scale, so the scale stays 2,
    // and its triangles follow directly.
    if (version >= 259 && !ReadI32FromFile(file, paintOrder)) return false;
    if (!ReadF32FromFile(file, width) || !ReadF32FromFile(file, border) || !ReadI32FromFile(file, mode) ||
        !ReadI32FromFile(file, blend))
        return false;
    if (version < 260 && !ReadI32FromFile(file, discarded)) return false;
    BLString texture;
    if (!ReadStringFromFile(file, texture)) return false;
    float heightOffset = 1.0f;
    uint8_t byte = 0;
    if (version >= 257) {
        if (!ReadF32FromFile(file, heightOffset)) return false;
        if (version <= 259 && !ReadByte(file, byte)) return false;
    }
    uint8_t onlyNormal = 0, ignoreSpecular = 0, global = 0;
    if (version >= 262 && !ReadByte(file, onlyNormal)) return false;
    if (version >= 263 && !ReadByte(file, ignoreSpecular)) return false;
    float scale = 2.0f, offsetX = 0.0f, offsetY = 0.0f, rotation = 0.0f;
    if (version >= 260 && (!ReadF32FromFile(file, scale) || !ReadF32FromFile(file, offsetX) ||
                           !ReadF32FromFile(file, offsetY) || !ReadF32FromFile(file, rotation)))
        return false;
    if (version >= 261 && !ReadByte(file, global)) return false;
    int32_t count = 0;
    BLArray<EDetailPolygonTriangle> triangles;
    if (version >= 258) {
        // The count is checked against the bytes left before any memory is reserved. The product
        // needs 64 bits: 20,000,000 triangles times 108 bytes is 2,160,000,000, more than a 32-bit
        // int can hold.
        if (!ReadI32FromFile(file, count) || count < 0 ||
            int64_t(count) * kTriangleBytes > DetailpolygonRemaining(file))
            return false;
        triangles.SetSize(count, true);
        uint8_t record[kTriangleBytes];
        for (int t = 0; t < count; ++t) {
            if (file->Read(record, kTriangleBytes) != kTriangleBytes) return false;
            for (int k = 0; k < 3; ++k)
                DetailpolygonDecodeVertex(record + k * kVertexBytes, triangles[t].v[k]);
        }
    }

    mPaintOrder = paintOrder;
    mWidth = width;
    mBorderWidth = border;
    mMode = mode;
    mBlendMode = blend;
    mHeightOffset = heightOffset;
    mUseOnlyNormalMap = onlyNormal != 0;
    mIgnoreSpecular = ignoreSpecular != 0;
    mTextureScale = scale;
    mTextureOffsetX = offsetX;
    mTextureOffsetY = offsetY;
    mRotation = rotation;
    mGlobalOffset = global != 0;
    mOutline.CopyPoints(outline);
    // The mode decides whether the outline is closed, whatever the stored outline said.
    mOutline.SetClosed(mode == 0);
    if (version >= 258) {
        mTriangles = std::move(triangles);
        UploadMesh();
        // A stored mesh stays hidden where a rebuild would hide it.
        if (GameState::Current() && !EditorRuns() && q4_detaillevel.GetInt() < 2) HideMesh(true);
    } else {
        // Chunks before version 258 hold no triangles, so the mesh is built from the outline,
        // which needs all the fields above in place.
        Rebuild();
    }
    // Comes last because UploadMesh binds the texture under the earlier name through
    // ApplyBlendMode; this call replaces it with the stored one.
    SetTexture(texture);
    // The list hears only of polygons that were read completely.
    if (gDetailPolygonEditorList) gDetailPolygonEditorList(this);
    return true;
}

void EDetailPolygon::SetEditorListSink(EditorListSink sink) {
    gDetailPolygonEditorList = sink;
}

// The archive remembers failures, so the single test at the end covers all writes. Unlike the map
// chunk there is no version number, and the order must equal the one in SerializeFrom.
bool EDetailPolygon::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive)) return false;
    if (!mOutline.SerializeTo(archive) || !mSparePolygon.SerializeTo(archive)) return false;
    archive.WriteFloat(mWidth);
    archive.WriteFloat(mBorderWidth);
    archive.WriteInt(mMode);
    archive.WriteInt(mBlendMode);
    archive.WriteString(mTextureName);
    archive.WriteFloat(mHeightOffset);
    archive.WriteInt(mPaintOrder);
    archive.WriteUInt8(mUseOnlyNormalMap ? 1 : 0);
    archive.WriteUInt8(mIgnoreSpecular ? 1 : 0);
    archive.WriteFloat(mTextureScale);
    archive.WriteFloat(mTextureOffsetX);
    archive.WriteFloat(mTextureOffsetY);
    archive.WriteFloat(mRotation);
    archive.WriteUInt8(mGlobalOffset ? 1 : 0);
    archive.WriteInt(mTriangles.GetCount());
    uint8_t record[kVertexBytes];
    for (int t = 0; t < mTriangles.GetCount(); ++t)
        for (const EDetailPolygonVertex& v : mTriangles[t].v) {
            DetailpolygonEncodeVertex(v, record);
            // Each vertex is a blob of its own with a length field in front, 40 bytes in all,
            // whereas the map chunk writes bare triangles of 108 bytes.
            archive.WriteBytes(record, kVertexBytes);
        }
    return !archive.IsDamaged();
}

bool EDetailPolygon::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    EPolygon outline, spare;
    outline.mRecordUndo = spare.mRecordUndo = false;
    if (!outline.SerializeFrom(archive) || !spare.SerializeFrom(archive)) return false;
    float width = 0, border = 0, heightOffset = 0, scale = 0, offsetX = 0, offsetY = 0, rotation = 0;
    int32_t mode = 0, blend = 0, paintOrder = 0, count = 0;
    unsigned char onlyNormal = 0, ignoreSpecular = 0, global = 0;
    BLString texture;
    archive.ReadFloat(width);
    archive.ReadFloat(border);
    archive.ReadInt(mode);
    archive.ReadInt(blend);
    archive.ReadString(texture);
    archive.ReadFloat(heightOffset);
    archive.ReadInt(paintOrder);
    archive.ReadUInt8(onlyNormal);
    archive.ReadUInt8(ignoreSpecular);
    archive.ReadFloat(scale);
    archive.ReadFloat(offsetX);
    archive.ReadFloat(offsetY);
    archive.ReadFloat(rotation);
    archive.ReadUInt8(global);
    archive.ReadInt(count);
    // Each vertex blob takes at least its length field and its 36 bytes.
    if (archive.IsDamaged() || count < 0 ||
        int64_t(count) * 3 * (4 + kVertexBytes) > archive.GetRemainingBytes())
        return false;
    BLArray<EDetailPolygonTriangle> triangles;
    triangles.SetSize(count, true);
    uint8_t record[kVertexBytes];
    for (int t = 0; t < count; ++t)
        for (EDetailPolygonVertex& v : triangles[t].v) {
            // Read counts the 4-byte length field too, so a complete vertex returns 40, and a blob
            // of another size ends the load.
            if (archive.Read(record, kVertexBytes) != 4 + kVertexBytes) return false;
            DetailpolygonDecodeVertex(record, v);
        }
    if (archive.IsDamaged()) return false;

    // From here on nothing can fail, so outline, settings and triangles are replaced together.
    // UploadMesh follows once they all agree, and the stored texture comes after it, as in
    // ReadMapChunk.
    mOutline.CopyPoints(outline);
    mSparePolygon.CopyPoints(spare);
    mWidth = width;
    mBorderWidth = border;
    mMode = mode;
    mBlendMode = blend;
    mHeightOffset = heightOffset;
    mPaintOrder = paintOrder;
    mUseOnlyNormalMap = onlyNormal != 0;
    mIgnoreSpecular = ignoreSpecular != 0;
    mTextureScale = scale;
    mTextureOffsetX = offsetX;
    mTextureOffsetY = offsetY;
    mRotation = rotation;
    mGlobalOffset = global != 0;
    mOutline.SetClosed(mode == 0);
    mTriangles = std::move(triangles);
    UploadMesh();
    SetTexture(texture);
    return true;
}
