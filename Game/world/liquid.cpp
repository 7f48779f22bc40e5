/*
 * Turns a list of outline points into a translucent triangle mesh, either a closed area (kind 0)
 * or a strip along an open line (kind 1), with a border that fades out. Changes of shape or
 * opacity run through Rebuild, which picks one of the two mesh builders; both end in
 * CompleteBuild, which uploads the vertices and files the liquid in the scene grid. Changes of
 * look only ask for a new technique, and the camera position and running time are handed to its
 * shader separately. While a liquid is being filed, one file-wide row cache speeds up its coverage
 * answers. Both stored forms are read into locals first, then applied and followed by a rebuild.
 */
#include "Game/world/liquid.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameVariables.h"
#include "Game/state/Helpers.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kPlacedTypes = 0x201E; // object, house, vehicle, person, open house
// Render-state flag the builds clear; transparency mode 2 blends by alpha.
constexpr unsigned kStateClearedOnBuild = 0x10u;

// CompleteBuild copies ELiquidVertex into the mesh as raw bytes, so these offsets have to match
// that struct. The tangent travels as a second, three-component texture coordinate at byte 24, and
// the normal at 36 ends at byte 48.
VisMBVertexDescriptor_t LiquidVertexLayout() {
    VisMBVertexDescriptor_t d;
    d.m_iStride = ELiquid::kVertexBytes;
    d.m_iPosOfs = 0;
    d.m_iColorOfs = 12;
    d.m_iTexCoordOfs[0] = 16;
    d.m_iTexCoordOfs[1] = 24;
    d.m_iTexCoordDims[1] = 3;
    d.m_iNormalOfs = 36;
    return d;
}

float Clamp(float value, float lo, float hi) {
    return weather::ClampUpperFirst(value, lo, hi);
}

// Argument order sets the direction: x cross y gives +z. For a direction crossed with up this
// yields its right-hand side, on which the border and river code relies.
VisVector_cl Cross(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Unit length unless shorter than 0.000001: degenerate input stays as it is (zero
// vectors stay zero) instead of becoming NaN.
VisVector_cl LiquidNormalised(VisVector_cl v) {
    NormalizeVector(v.x, v.y, v.z);
    return v;
}

float Length(const VisVector_cl& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Of n x z and n x y the second, unless the first is strictly longer.
VisVector_cl TangentFor(const VisVector_cl& n) {
    // Two axes are tried because the product vanishes when the normal is parallel to one of them.
    // For the flat normal (0, 0, 1) the first is zero and the second is (-1, 0, 0), which becomes
    // the tangent.
    const VisVector_cl a = Cross(n, VisVector_cl(0, 0, 1));
    const VisVector_cl b = Cross(n, VisVector_cl(0, 1, 0));
    return LiquidNormalised(Length(a) > Length(b) ? a : b);
}

ELiquidVertex MakeVertex(const VisVector_cl& p, uint8_t alpha, float u, float v, const VisVector_cl& tangent,
                         const VisVector_cl& normal) {
    ELiquidVertex out;
    out.x = p.x;
    out.y = p.y;
    // The lift is added here and nowhere else, so callers pass points at their plain height.
    out.z = p.z + ELiquid::kSurfaceLift;
    out.a = alpha;
    out.u = u;
    out.v = v;
    out.tx = tangent.x, out.ty = tangent.y, out.tz = tangent.z;
    out.nx = normal.x, out.ny = normal.y, out.nz = normal.z;
    return out;
}

std::vector<VisVector_cl> PointList(const EPolygon& polygon) {
    std::vector<VisVector_cl> out;
    out.reserve(size_t(polygon.GetPointCount()));
    // Walked node by node: asking for each index from the head would cost the square.
    for (auto* node = polygon.mPointList.GetHead(); node; node = node->next)
        out.push_back(node->value->GetPosition());
    return out;
}

float GroundDistance(float x, float y, const VisVector_cl& p) {
    return std::hypot(p.x - x, p.y - y);
}

bool LiquidReadU8(BLFile* file, bool& value) {
    return ReadBoolFromFile(file, value);
}

// Beyond this many points an outline is not ear-clipped, as with the detail polygons:
// clipping ears costs up to the cube of the point count, and no hand draws such a lake.
// Its border ring is still built.
constexpr int kLiquidMaxEarClipPoints = 1000;

// Called for each liquid that ReadMapChunk has read while the editor runs; null means nobody is
// told.
ELiquid::EditorListSink gLiquidEditorList = nullptr;

// While a liquid files itself in the grid, which asks about every cell of one row before
// the next, an area answers from the sorted crossings of the current row with its
// outline: one walk of the outline per row instead of one per cell.
struct RowCrossings {
    // Set only for the time of FileInGrid. Queries to any other liquid, or at any other time, see
    // a different owner and compute their answer directly.
    const ELiquid* owner = nullptr;
    // False until the first row is collected; without it a first row at the y left from an earlier
    // filing would be answered from old crossings.
    bool valid = false;
    float y = 0.0f;
    // Ascending, as the binary search in CoversPoint needs it.
    std::vector<float> xs;
    // The surface height, asked for every covered cell.
    float surfaceZ = 0.0f;
} gRows;

// The console's "liquidfactor": every liquid of the scene takes the factor.
bool LiquidFactor(const BLCommand& command) {
    EScene* scene = GetScene();
    if (!scene) return false;
    // Text that does not start with a number gives 0, which sets the alpha of all liquids to 0.
    // Larger or negative values are limited by SetFactor.
    const float factor = float(std::atof(command.GetArgs().GetText()));
    for (auto* node = scene->mLiquids.First(); node; node = scene->mLiquids.Next(node))
        if (auto* liquid = dynamic_cast<ELiquid*>(node->GetValue())) liquid->SetFactor(factor);
    return true;
}

BLCommand liquidFactorCommand("liquidfactor", LiquidFactor);

} // namespace

void RebuildLiquids() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Deactivated liquids are visited too, but their Rebuild returns at once; list entries that
    // are not liquids are passed over.
    for (auto* node = scene->mLiquids.First(); node; node = scene->mLiquids.Next(node))
        if (auto* liquid = dynamic_cast<ELiquid*>(node->GetValue())) liquid->Rebuild();
}

// The mesh and its object are made before the two updates, which hand their settings to them.
// There are no points yet, so nothing is built or filed in the grid here.
ELiquid::ELiquid() : Actor(kActorLiquid) {
    mPoints.mRecordUndo = false;
    mPoints.SetClosed(true);
    mMesh = new VisMeshBuffer_cl(LiquidVertexLayout(), 0, MB_PRIMTYPE_TRILIST, 0, -1, 0, true, true);
    // This reference is the liquid's own and is given back in the destructor.
    mMesh->AddRef();
    mMesh->SetFilename("<ELiquid_mesh>");
    mMeshObject = new VisMeshBufferObject_cl(mMesh);
    UpdateRenderState();
    UpdateTechnique();
}

// The grid was given this pointer, so the liquid leaves it first. The mesh object draws from the
// mesh and is therefore deleted before the mesh reference is released.
ELiquid::~ELiquid() {
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
    delete mMeshObject;
    if (mMesh) mMesh->Release();
    if (mTechnique) mTechnique->Release();
}

const ELiquidVertex* ELiquid::GetVertices() const {
    // An empty array has no element 0 to take the address of, hence null.
    return mVertices.GetCount() ? &mVertices[0] : nullptr;
}

int ELiquid::GetVertexCount() const {
    return mMesh ? mMesh->GetVertexCount() : 0;
}

// ---- technique and render state ----

void ELiquid::UpdateTechnique() {
    // The settings are part of the technique's parameter text, so a changed value needs a new
    // request. Speed 0.025, scale 1 and reflection 0.55 give "gAttribs=0.02500000,1.0000,0.5500;".
    // The last value of gAttribs2 is inverted: fullbright sends 0.
    std::snprintf(mTechniqueParams, sizeof mTechniqueParams,
                  "gAttribs=%.8f,%.4f,%.4f; gAttribs2=%.8f,%.4f,%.4f;", double(mFlowSpeed),
                  double(mTextureScale), double(mSkyReflection), double(mFlowDirectionX),
                  double(mFlowDirectionY), mFullbright ? 0.0 : 1.0);
    VCompiledTechnique* technique = Vision::Shaders.CreateTechnique("liquid", mTechniqueParams, nullptr, 0);
    // If the same technique comes back, the reference count stays as it is. Otherwise the new one
    // is referenced before the old one is released. A null result is stored too, and the per-frame
    // methods then skip their work.
    if (technique != mTechnique) {
        if (technique) technique->AddRef();
        if (mTechnique) mTechnique->Release();
        mTechnique = technique;
    }
    if (!mMesh) return;
    mMesh->SetDefaultTechnique(mTechnique);
    // Folder and name are joined without a separator, so the folder text has to end in its own
    // slash.
    mMesh->SetChannelTexture((std::string(mBaseTextureFolder.GetText()) + mBaseTexture.GetText()).c_str(), 0);
    mMesh->SetChannelTexture((std::string(mNormalMapFolder.GetText()) + mNormalMap.GetText()).c_str(), 1);
    const std::string cube = std::string(mCubeMapFolder.GetText()) + mCubeMap.GetText();
    mMesh->SetCubeMapTexture(Vision::TextureManager.LoadCubemapTexture(cube.c_str(), 0));
}

void ELiquid::UpdateRenderState() {
    if (!mMeshObject) return;
    // The paint order is subtracted: raising it by one lowers the sub order by one.
    mMeshObject->SetOrder(kRenderOrder, kBaseSubOrder - mPaintOrder);
    // The application offers no forward render collection: shown liquids take mask 1.
    mMeshObject->SetVisibleBitmask(mHidden ? 0u : 1u);
    // Never culled by the engine's visibility test.
    mMeshObject->SetVisibilityBoundingBox(nullptr);
    mMeshObject->SetUseVisibilityTest(false);
}

void ELiquid::UpdateCameraPosition() {
    UpdateRenderState();
    if (!mTechnique || mHidden || mTechnique->GetShaderCount() == 0) return;
    const VisContextCamera_cl* camera = Vision::GetMainCamera();
    if (!camera) return;
    const VisVector_cl& p = camera->GetPosition();
    const float values[4] = {p.x, p.y, p.z, 0.0f};
    // Written on each call, so a technique that UpdateTechnique has swapped in since then gets its
    // camera position the next time round.
    mTechnique->GetShader(0)->GetConstantBuffer().SetSingleParameterF("gCamWorldPos", values, 1);
}

void ELiquid::PrepareRender() {
    // Time runs on before the early return, so a hidden liquid keeps its clock going. It follows
    // the game speed: a 0.02 second frame at speed 2 adds 0.04, and at speed 0 the flow stands
    // still.
    mTime += weather::GetFrameTime() * GetGameSpeed();
    if (!mTechnique || mHidden || mTechnique->GetShaderCount() == 0) return;
    mTechnique->GetShader(0)->GetConstantBuffer().SetSingleParameterF("gTime", &mTime, -1);
}

// ---- switches ----

void ELiquid::Hide() {
    if (mHidden) return;
    Actor::Hide();
    // Comes after Actor::Hide because the visibility mask is made from mHidden.
    UpdateRenderState();
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
}

void ELiquid::Show() {
    if (!mHidden) return;
    Actor::Show();
    UpdateRenderState();
    // The mesh was kept while hidden, so filing is enough to bring the liquid back to the grid. A
    // deactivated one stays out of it even when shown.
    if (EScene* scene = GetScene()) {
        if (mActivated)
            FileInGrid(scene->GetGrid());
        else
            scene->GetGrid().RemoveActor(this, true);
    }
}

void ELiquid::SetActivated(bool on) {
    if (on == mActivated) return;
    // Set before Rebuild, which does nothing for a deactivated liquid. Settings changed in the
    // meantime were only stored, and they take effect with this rebuild, which also files the
    // liquid in the grid.
    mActivated = on;
    if (on) {
        Rebuild();
        Actor::Show();
        UpdateRenderState();
        return;
    }
    Actor::Hide();
    UpdateRenderState();
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
}

void ELiquid::SetVisible(bool visible) {
    // The two flags are opposites, so equality here means the liquid is already in the wanted
    // state.
    if (visible == !mHidden) return;
    if (visible) {
        Actor::Show();
        UpdateRenderState();
        if (EScene* scene = GetScene()) {
            if (mActivated)
                FileInGrid(scene->GetGrid());
            else
                scene->GetGrid().RemoveActor(this, true);
        }
    } else {
        Actor::Hide();
        UpdateRenderState();
        if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
    }
}

// ---- settings ----

void ELiquid::SetFactor(float factor) {
    // Kept within 0 to 1 because CompleteBuild multiplies an alpha byte by it; 255 times 2 would
    // no longer fit.
    mOpacity = Clamp(factor, 0.0f, 1.0f);
    RebuildIfActivated();
}

void ELiquid::SetKind(int32_t kind) {
    if (kind == mKind) return;
    mKind = kind;
    // The outline has to be open or closed before the rebuild, since filing asks CoversPoint,
    // which chooses its test by that. Other kinds leave the outline as it is, and Rebuild makes no
    // mesh for them.
    if (kind == 0) mPoints.SetClosed(true);
    if (kind == 1) mPoints.SetClosed(false);
    RebuildIfActivated();
}

void ELiquid::SetWidth(float width) {
    mWidth = width;
    RebuildIfActivated();
}

void ELiquid::SetBorderWidth(float width) {
    // At 0 or less both builders leave the border out.
    mBorderWidth = width;
    RebuildIfActivated();
}

void ELiquid::SetUpdateHeight(bool on) {
    mUpdateHeight = on;
    RebuildIfActivated();
}

void ELiquid::SetFlowSpeed(float speed) {
    // Like the other setters of the look, this one changes the technique but neither vertices nor
    // the grid entry, so no rebuild is needed.
    mFlowSpeed = Clamp(speed, 0.0f, 1.0f);
    UpdateTechnique();
}

void ELiquid::SetFlowDirectionX(float x) {
    mFlowDirectionX = Clamp(x, -1.0f, 1.0f);
    UpdateTechnique();
}

void ELiquid::SetFlowDirectionY(float y) {
    mFlowDirectionY = Clamp(y, -1.0f, 1.0f);
    UpdateTechnique();
}

void ELiquid::SetTextureScale(float scale) {
    mTextureScale = Clamp(scale, 0.0f, 20.0f);
    UpdateTechnique();
}

void ELiquid::SetSkyReflection(float intensity) {
    mSkyReflection = Clamp(intensity, 0.0f, 1.0f);
    UpdateTechnique();
}

void ELiquid::SetFullbright(bool on) {
    mFullbright = on;
    UpdateTechnique();
}

void ELiquid::SetBaseTexture(const BLString& name) {
    mBaseTexture = name;
    UpdateTechnique();
}

void ELiquid::SetNormalMap(const BLString& name) {
    mNormalMap = name;
    UpdateTechnique();
}

void ELiquid::SetCubeMap(const BLString& name) {
    mCubeMap = name;
    UpdateTechnique();
}

void ELiquid::SetShaderEffectName(const BLString& name) {
    // An empty name is ignored and the present one stays.
    if (name.GetLength() > 0) mShaderEffectName = name;
}

void ELiquid::IncreasePaintOrder() {
    // Stops at the limit without wrapping. The value enters only the sort key, so the mesh is left
    // alone.
    if (mPaintOrder < kMaxPaintOrder) ++mPaintOrder;
    UpdateRenderState();
}

void ELiquid::DecreasePaintOrder() {
    if (mPaintOrder > kMinPaintOrder) --mPaintOrder;
    UpdateRenderState();
}

// ---- building ----

void ELiquid::Rebuild() {
    // Methods may call this after any change; a deactivated liquid just keeps its settings until
    // SetActivated builds it.
    if (!mActivated) return;
    if (mKind == 0)
        BuildAreaMesh();
    else if (mKind == 1)
        BuildRiverMesh();
    UpdateTechnique();
}

void ELiquid::EmptySurface() {
    // Used when the outline has too few points. Without it the surface built earlier would still
    // be drawn and still be found through the grid.
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
    UpdateRenderState();
    mVertices.SetSize(0, true);
    if (!mMesh) return;
    mMesh->FreeVertices();
    mMesh->FreeIndexList();
    mMesh->SetPrimitiveCount(0);
}

// Makes the border's inner and outer vertex at corner b, from the edges a-b and b-c. The outer one
// lies mBorderWidth away along the bisector of the two outward normals, measured on the diagonal.
// For the counter-clockwise corner (0,0), (100,0), (100,100) and a width of 50 it lands at about
// (135.4, -35.4).
void ELiquid::BuildBorderCorner(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c, bool ccw,
                                ELiquidVertex& inner, ELiquidVertex& outer) const {
    const VisVector_cl up(0, 0, 1);
    VisVector_cl na = LiquidNormalised(Cross(b - a, up));
    VisVector_cl nb = LiquidNormalised(Cross(c - b, up));
    // Edge cross up points to the right of the walking direction, which is outward for a
    // counter-clockwise outline. A clockwise one needs both normals turned round, or the border
    // would grow inward.
    if (!ccw) {
        na = -na;
        nb = -nb;
    }
    const VisVector_cl n(0, 0, 1);
    const VisVector_cl t = TangentFor(n);
    inner = MakeVertex(b, 255, b.x * kTextureScale, b.y * kTextureScale, t, n);
    // If the line doubles back on itself the normals cancel out, the bisector stays zero and the
    // outer vertex falls onto the inner one.
    const VisVector_cl bisector = LiquidNormalised((na + nb) * 0.5f);
    const VisVector_cl o = b + bisector * mBorderWidth;
    outer = MakeVertex(VisVector_cl(o.x, o.y, b.z), 0, o.x * kTextureScale, o.y * kTextureScale, t, n);
}

void ELiquid::BuildAreaMesh() {
    const std::vector<VisVector_cl> points = PointList(mPoints);
    const int p = int(points.size());
    if (p < 3) {
        EmptySurface();
        return;
    }
    const VisVector_cl n(0, 0, 1);
    const VisVector_cl t = TangentFor(n);
    BLArray<VisVector_cl> corners;
    // Above the limit the corner list stays empty, so there are no interior triangles and just the
    // border ring remains.
    if (p <= kLiquidMaxEarClipPoints) TriangulatePolygon(points.data(), p, corners);
    const int tri = corners.GetCount() / 3;
    // Keeps the interior without the border at full alpha; the opacity is applied later, to the
    // copy that CompleteBuild takes.
    mInteriorTriangles.SetSize(tri, true);
    for (int i = 0; i < tri; ++i)
        for (int k = 0; k < 3; ++k) {
            const VisVector_cl& c = corners[i * 3 + k];
            mInteriorTriangles[i].v[k] = MakeVertex(c, 255, c.x * kTextureScale, c.y * kTextureScale, t, n);
        }

    const bool border = mBorderWidth > 0.0f;
    // Each of the p edges adds a border quad of two triangles. A square with 2 interior triangles
    // comes to 2 + 2 * 4 = 10 triangles, or 30 vertices.
    const int triangles = border ? tri + 2 * p : tri;
    BLArray<ELiquidVertex> vertices;
    vertices.SetSize(triangles * 3, true);
    int at = 0;
    for (int i = 0; i < tri; ++i)
        for (const ELiquidVertex& v : mInteriorTriangles[i].v) vertices[at++] = v;
    if (border) {
        const bool ccw = mPoints.IsCounterClockwise();
        for (int i = 0; i < p; ++i) {
            // Pass i builds the quad along the edge b-c, and the corners at its two ends need the
            // neighbours a and d. The modulo wraps round the outline; with three points d is a
            // again.
            const VisVector_cl& a = points[size_t(i)];
            const VisVector_cl& b = points[size_t((i + 1) % p)];
            const VisVector_cl& c = points[size_t((i + 2) % p)];
            const VisVector_cl& d = points[size_t((i + 3) % p)];
            ELiquidVertex i1, o1, i2, o2;
            BuildBorderCorner(a, b, c, ccw, i1, o1);
            BuildBorderCorner(b, c, d, ccw, i2, o2);
            // Outward lies on opposite sides of the edge for the two outline directions, so the
            // vertex order differs. Either way the triangles run counter-clockwise seen from
            // above.
            const ELiquidVertex quad[2][6] = {{i1, i2, o1, i2, o2, o1}, {i1, o1, i2, o1, o2, i2}};
            for (const ELiquidVertex& v : quad[ccw ? 1 : 0]) vertices[at++] = v;
        }
    }
    const VisVector_cl& lo = mPoints.GetBoundsMin();
    const VisVector_cl& hi = mPoints.GetBoundsMax();
    // The ring reaches beyond the outline by up to the border width, so the box has to grow with
    // it.
    const float grow = border ? mBorderWidth : 0.0f;
    CompleteBuild(vertices, triangles, VisVector_cl(lo.x - grow, lo.y - grow, lo.z),
                  VisVector_cl(hi.x + grow, hi.y + grow, hi.z));
}

// One cross-section of the river, five vertices along the side vector s. mWidth counts from the
// middle line to one edge: width 150 and border 50 give offsets -200, -150, 0, 150 and 200, with
// alpha 0 at the two ends and 255 between.
void ELiquid::BuildRiverSection(const VisVector_cl& c, const VisVector_cl& s, const VisVector_cl& m, float v,
                                ELiquidVertex out[5]) const {
    const float d = mWidth + mBorderWidth, w = mWidth;
    const float across[5] = {-d, -w, 0.0f, w, d};
    const VisVector_cl t = TangentFor(m);
    for (int k = 0; k < 5; ++k)
        out[k] =
            MakeVertex(c + s * across[k], (k == 0 || k == 4) ? 0 : 255, across[k] * kTextureScale, v, t, m);
}

void ELiquid::BuildRiverMesh() {
    const std::vector<VisVector_cl> points = PointList(mPoints);
    const int n = int(points.size());
    if (n < 2) {
        EmptySurface();
        return;
    }
    const bool border = mBorderWidth > 0.0f;
    const int quads = border ? 4 : 2;
    // Without a border the outer vertices coincide with the edge ones, so the strips start at
    // vertex 1 and cover just -w to 0 and 0 to w.
    const int first = border ? 0 : 1;
    const int segments = n - 1;
    BLArray<ELiquidVertex> vertices;
    // Six vertices per quad: three points with a border make 2 * 4 * 6 = 48 vertices, which match
    // the 16 triangles passed on below.
    vertices.SetSize(segments * quads * 6, true);
    const VisVector_cl up(0, 0, 1);
    auto frame = [&](const VisVector_cl& direction, VisVector_cl& side, VisVector_cl& normal) {
        // The side is always level, while the normal tilts with the slope and points upward. A
        // vertical segment gives a zero side, and its cross-section shrinks to a point.
        side = LiquidNormalised(Cross(direction, up));
        normal = LiquidNormalised(Cross(side, direction));
    };
    int at = 0;
    float v = 0.0f;
    for (int i = 0; i < segments; ++i) {
        const VisVector_cl& p0 = points[size_t(i)];
        const VisVector_cl& p1 = points[size_t(i + 1)];
        const VisVector_cl dir = p1 - p0;
        VisVector_cl s, m;
        frame(dir, s, m);
        ELiquidVertex a[5], b[5];
        BuildRiverSection(p0, s, m, v, a);
        // The texture coordinate grows with the length travelled, so long and short segments show
        // the texture at the same scale.
        v += Length(dir) * kTextureScale;
        // The far section already takes the direction of the next segment. That segment starts
        // with the same point, direction and v, so the two meet without a gap at the bend. The
        // last segment has no successor and uses its own direction.
        const VisVector_cl next = i + 2 < n ? points[size_t(i + 2)] - p1 : dir;
        frame(next, s, m);
        BuildRiverSection(p1, s, m, v, b);
        for (int q = 0; q < quads; ++q) {
            const int k = first + q;
            const ELiquidVertex quad[6] = {a[k], a[k + 1], b[k], a[k + 1], b[k + 1], b[k]};
            for (const ELiquidVertex& vertex : quad) vertices[at++] = vertex;
        }
    }
    const VisVector_cl& lo = mPoints.GetBoundsMin();
    const VisVector_cl& hi = mPoints.GetBoundsMax();
    const float grow = mWidth + mBorderWidth;
    CompleteBuild(vertices, segments * quads * 2, VisVector_cl(lo.x - grow, lo.y - grow, lo.z),
                  VisVector_cl(hi.x + grow, hi.y + grow, hi.z));
}

// The common end of both builders. The box passed in must enclose the whole surface including its
// border, because the liquid is filed in the grid with it.
void ELiquid::CompleteBuild(const BLArray<ELiquidVertex>& vertices, int triangles, const VisVector_cl& boxMin,
                            const VisVector_cl& boxMax) {
    // Every alpha scaled by the opacity (truncated): inner 255 x factor, border 0.
    mVertices = vertices;
    // With opacity 0.5 the inner 255 becomes 127.
    for (int i = 0; i < mVertices.GetCount(); ++i) mVertices[i].a = uint8_t(float(mVertices[i].a) * mOpacity);
    if (mMesh) {
        mMesh->AllocateVertices(LiquidVertexLayout(), mVertices.GetCount(), 0, true);
        mMesh->SetPrimitiveCount(triangles);
        // The lock may yield null, and then there is nothing to unlock. An empty vertex list is
        // locked and unlocked without a copy, as it has no first element.
        if (void* bytes = mMesh->LockVertices(); bytes && mVertices.GetCount() > 0) {
            std::memcpy(bytes, &mVertices[0], size_t(mVertices.GetCount()) * kVertexBytes);
            mMesh->UnLockVertices();
        } else if (bytes) {
            mMesh->UnLockVertices();
        }
        VSimpleRenderState_t state = mMesh->GetDefaultRenderState();
        state.m_iTransparency = 2;
        state.m_iFlags &= ~kStateClearedOnBuild;
        mMesh->SetDefaultRenderState(state);
    }
    UpdateRenderState();

    EScene* scene = GetScene();
    const bool editor = scene && EScene::IsEditorRunning();
    // Collected while the liquid still has its old box: actors that the new shape no longer
    // reaches must be placed again as well.
    std::vector<Actor*> around;
    if (editor && scene->GetGrid().FindActorsNearActor(this, 0.0f, kPlacedTypes))
        for (int i = 0; i < scene->GetGrid().GetResultCount(); ++i)
            around.push_back(scene->GetGrid().GetResult(i));

    // The liquid leaves the grid under its old box and is filed again after the new one is set.
    if (scene) scene->GetGrid().RemoveActor(this, true);
    ResetBoundingBox();
    ExtendBoundingBox(VisVector_cl(boxMin.x, boxMin.y, boxMin.z, 1.0f),
                      VisVector_cl(boxMax.x, boxMax.y, boxMax.z, 1.0f));
    UpdateRenderState();
    if (scene) FileInGrid(scene->GetGrid());

    if (!editor) return;
    auto place = [](Actor* actor) {
        if (actor) actor->UpdatePlacement();
    };
    for (Actor* actor : around) place(actor);
    // The second query uses the new box and finds actors the liquid has just reached. One that is
    // in both lists is placed twice.
    if (scene->GetGrid().FindActorsNearActor(this, 0.0f, kPlacedTypes)) {
        // Copied out first: a placement may run grid queries of its own.
        std::vector<Actor*> now(scene->GetGrid().GetResults(),
                                scene->GetGrid().GetResults() + scene->GetGrid().GetResultCount());
        for (Actor* actor : now) place(actor);
    }
}

// Opens the row cache for this liquid, lets the grid ask its questions and closes it again. There
// is one cache for all liquids, so two filings must not overlap.
void ELiquid::FileInGrid(ESceneGrid& grid) {
    gRows.owner = this;
    // The outline may have changed since the last filing, so crossings kept from then must not be
    // used.
    gRows.valid = false;
    gRows.surfaceZ = mPoints.GetHighestZ();
    grid.AddActor(this);
    // From here on the answers come from the outline itself, so later edits to the points show up
    // at once.
    gRows.owner = nullptr;
    gRows.xs.clear();
}

float ELiquid::GetSurfaceZ() const {
    return gRows.owner == this ? gRows.surfaceZ : mPoints.GetHighestZ();
}

bool ELiquid::CoversPoint(float x, float y) const {
    if (mPoints.IsClosed() && gRows.owner == this) {
        // The even-odd rule of EPolygon::ContainsPoint, crossing by crossing the same.
        if (!gRows.valid || gRows.y != y) {
            gRows.xs.clear();
            const auto* head = mPoints.mPointList.GetHead();
            for (auto* node = head; node; node = node->next) {
                const EPolygonPoint& a = *node->value;
                const EPolygonPoint& b = *(node->next ? node->next : head)->value;
                // One end of the edge counts and the other does not: an edge from y 0 to 10 is
                // crossed at 0 but not at 10. A corner passed by two rising edges thus counts
                // once, and a level edge is never counted, which also keeps the division below
                // from dividing by zero.
                if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
                    gRows.xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(gRows.xs.begin(), gRows.xs.end());
            gRows.valid = true;
            gRows.y = y;
        }
        // Counts the crossings strictly to the right of x. With crossings at 10 and 40, x = 20 has
        // one beyond it and is inside, while x = 5 has two and x = 50 none, so both are outside.
        const auto beyond = gRows.xs.end() - std::upper_bound(gRows.xs.begin(), gRows.xs.end(), x);
        return beyond % 2 == 1;
    }
    if (mPoints.IsClosed()) return mPoints.ContainsPoint(x, y);
    const std::vector<VisVector_cl> points = PointList(mPoints);
    if (points.empty()) return false;
    // An open line covers what lies within its half width plus a margin; the faded border does not
    // count.
    const float reach = mWidth + kCoverageMargin;
    const float z = (mPoints.GetBoundsMin().z + mPoints.GetBoundsMax().z) * 0.5f;
    const VisVector_cl probe(x, y, z);
    // Only the nearest point and the segments on its two sides are tested, not the whole line. The
    // nearest is chosen in three dimensions at the middle height of the outline, while the reach
    // is measured on the ground.
    size_t nearest = 0;
    float best = 1e30f;
    for (size_t i = 0; i < points.size(); ++i) {
        const float d = Length(points[i] - probe);
        if (d < best) best = d, nearest = i;
    }
    if (GroundDistance(x, y, points[nearest]) < reach) return true;
    const VisVector_cl flat(x, y, 0.0f);
    auto segmentCovers = [&](const VisVector_cl& s0, const VisVector_cl& s1) {
        const VisVector_cl a(s0.x, s0.y, 0.0f), b(s1.x, s1.y, 0.0f);
        return GroundDistance(x, y, ClosestPointOnSegment(flat, a, b)) < reach;
    };
    // The index tests spare the missing neighbour at either end of the line.
    if (nearest + 1 < points.size() && segmentCovers(points[nearest], points[nearest + 1])) return true;
    if (nearest > 0 && segmentCovers(points[nearest], points[nearest - 1])) return true;
    return false;
}

// ---- stored forms ----

bool ELiquid::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file)) return false;
    // The chain stops at the first write that fails. The order is the format: a new field belongs
    // at the end, with a higher kMapVersion and a version test of its own in ReadMapChunk. The
    // fixed "propset" text fills a place that the reader reads and drops.
    return WriteI32ToFile(file, kMapVersion) && mPoints.WriteToFile(file) && WriteF32ToFile(file, mWidth) &&
           WriteF32ToFile(file, mBorderWidth) && WriteI32ToFile(file, mKind) &&
           WriteStringToFile(file, mShaderEffectName) && WriteBoolToFile(file, mActivated) &&
           WriteI32ToFile(file, mReserved) && WriteBoolToFile(file, mUpdateHeight) &&
           WriteStringToFile(file, BLString("propset")) && WriteF32ToFile(file, mFlowSpeed) &&
           WriteF32ToFile(file, mTextureScale) && WriteF32ToFile(file, mSkyReflection) &&
           WriteStringToFile(file, mBaseTexture) && WriteStringToFile(file, mNormalMap) &&
           WriteStringToFile(file, mCubeMap) && WriteF32ToFile(file, mOpacity) &&
           WriteI32ToFile(file, mPaintOrder) && WriteF32ToFile(file, mFlowDirectionX) &&
           WriteF32ToFile(file, mFlowDirectionY) && WriteBoolToFile(file, mFullbright);
}

bool ELiquid::ReadMapChunk(BLFile* file) {
    SerializeScope scope("Liquid");
    if (!Actor::ReadMapChunk(file)) return false;
    int32_t version = 0;
    if (!ReadI32FromFile(file, version)) return false;
    // An outline the polygon reader refuses leaves the stream out of step: stop there.
    EPolygon points;
    points.mRecordUndo = false;
    if (!points.ReadFromFile(file)) return false;

    // Read into locals first: a chunk cut short changes nothing.
    float width = 150.0f, border = 50.0f, flowSpeed = 0.025f, textureScale = 1.0f, reflection = 0.55f;
    float opacity = 1.0f, flowX = 1.0f, flowY = 1.0f;
    int32_t kind = 0, reserved = 1, paintOrder = 0;
    bool activated = true, updateHeight = true, fullbright = false;
    // The names start from the present ones, so a chunk older than 263 keeps the textures the
    // liquid already has.
    BLString effect, propset, base = mBaseTexture, normal = mNormalMap, cube = mCubeMap;
    // Each group is read only if the chunk's version has it; otherwise the defaults above stand. A
    // chunk of version 262 ends after the propset text and gets flow speed 0.025 and opacity 1.
    if (version >= 257 &&
        (!ReadF32FromFile(file, width) || !ReadF32FromFile(file, border) || !ReadI32FromFile(file, kind)))
        return false;
    if (version >= 258 && !ReadStringFromFile(file, effect)) return false;
    if (version >= 259 && !LiquidReadU8(file, activated)) return false;
    if (version >= 260 && !ReadI32FromFile(file, reserved)) return false;
    if (version >= 261 && !LiquidReadU8(file, updateHeight)) return false;
    if (version >= 262 && !ReadStringFromFile(file, propset)) return false;
    if (version >= 263 && (!ReadF32FromFile(file, flowSpeed) || !ReadF32FromFile(file, textureScale) ||
                           !ReadF32FromFile(file, reflection) || !ReadStringFromFile(file, base) ||
                           !ReadStringFromFile(file, normal) || !ReadStringFromFile(file, cube)))
        return false;
    if (version >= 264 && !ReadF32FromFile(file, opacity)) return false;
    if (version >= 265 && !ReadI32FromFile(file, paintOrder)) return false;
    if (version >= 272 && (!ReadF32FromFile(file, flowX) || !ReadF32FromFile(file, flowY))) return false;
    if (version >= 273 && !LiquidReadU8(file, fullbright)) return false;

    mPoints.CopyPoints(points);
    mWidth = width;
    mBorderWidth = border;
    mKind = kind;
    // The kind decides here, whatever the stored outline says about being closed.
    mPoints.SetClosed(kind == 0);
    mShaderEffectName = effect;
    mActivated = activated;
    mReserved = reserved;
    mUpdateHeight = updateHeight;
    mFlowSpeed = flowSpeed;
    mTextureScale = textureScale;
    mSkyReflection = reflection;
    mBaseTexture = base;
    mNormalMap = normal;
    mCubeMap = cube;
    // Held as the setters hold them: an alpha byte and a sort key are made from these.
    mOpacity = Clamp(opacity, 0.0f, 1.0f);
    mPaintOrder = std::clamp(paintOrder, kMinPaintOrder, kMaxPaintOrder);
    mFlowDirectionX = flowX;
    mFlowDirectionY = flowY;
    mFullbright = fullbright;
    if (mActivated) Rebuild();
    if (EScene::IsEditorRunning() && gLiquidEditorList) gLiquidEditorList(this);
    return true;
}

void ELiquid::SetEditorListSink(EditorListSink sink) {
    gLiquidEditorList = sink;
}

// The archive form has its own field order, with the opacity ahead of the flow values. It also
// holds the texture folders and the spare value, which the map chunk lacks. The two forms
// therefore cannot share a reader, and SerializeFrom has to follow this order.
bool ELiquid::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive)) return false;
    if (!mPoints.SerializeTo(archive)) return false;
    archive.WriteFloat(mWidth);
    archive.WriteFloat(mBorderWidth);
    archive.WriteInt(mKind);
    archive.WriteString(mShaderEffectName);
    archive.WriteBool(mActivated);
    archive.WriteInt(mReserved);
    archive.WriteBool(mUpdateHeight);
    archive.WriteFloat(mOpacity);
    archive.WriteFloat(mFlowSpeed);
    archive.WriteFloat(mFlowDirectionX);
    archive.WriteFloat(mFlowDirectionY);
    archive.WriteFloat(mTextureScale);
    archive.WriteFloat(mSkyReflection);
    archive.WriteFloat(mSpare);
    archive.WriteInt(mPaintOrder);
    archive.WriteBool(mFullbright);
    archive.WriteString(mBaseTexture);
    archive.WriteString(mNormalMap);
    archive.WriteString(mCubeMap);
    archive.WriteString(mBaseTextureFolder);
    archive.WriteString(mNormalMapFolder);
    archive.WriteString(mCubeMapFolder);
    return !archive.IsDamaged();
}

bool ELiquid::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    EPolygon points;
    points.mRecordUndo = false;
    if (!points.SerializeFrom(archive)) return false;
    float width = 0, border = 0, opacity = 0, flowSpeed = 0, flowX = 0, flowY = 0, scale = 0, reflection = 0,
          spare = 0;
    int32_t kind = 0, reserved = 0, paintOrder = 0;
    bool activated = false, updateHeight = false, fullbright = false;
    BLString effect, base, normal, cube, baseFolder, normalFolder, cubeFolder;
    archive.ReadFloat(width);
    archive.ReadFloat(border);
    archive.ReadInt(kind);
    archive.ReadString(effect);
    archive.ReadBool(activated);
    archive.ReadInt(reserved);
    archive.ReadBool(updateHeight);
    archive.ReadFloat(opacity);
    archive.ReadFloat(flowSpeed);
    archive.ReadFloat(flowX);
    archive.ReadFloat(flowY);
    archive.ReadFloat(scale);
    archive.ReadFloat(reflection);
    archive.ReadFloat(spare);
    archive.ReadInt(paintOrder);
    // Archives before 289 have no such field. Reading it regardless would take bytes from the
    // texture names that follow, so the value stays false.
    if (archive.GetVersion() >= 289) archive.ReadBool(fullbright);
    archive.ReadString(base);
    archive.ReadString(normal);
    archive.ReadString(cube);
    archive.ReadString(baseFolder);
    archive.ReadString(normalFolder);
    archive.ReadString(cubeFolder);
    // The liquid's own fields are untouched up to here, so a damaged archive leaves outline and
    // settings as they were; the Actor part has been read by then.
    if (archive.IsDamaged()) return false;

    mPoints.CopyPoints(points);
    mWidth = width;
    mBorderWidth = border;
    mKind = kind;
    mPoints.SetClosed(kind == 0);
    mShaderEffectName = effect;
    mActivated = activated;
    mReserved = reserved;
    mUpdateHeight = updateHeight;
    // Limited as in SetFactor and the paint order methods, since the values come straight from the
    // archive.
    mOpacity = Clamp(opacity, 0.0f, 1.0f);
    mFlowSpeed = flowSpeed;
    mFlowDirectionX = flowX;
    mFlowDirectionY = flowY;
    mTextureScale = scale;
    mSkyReflection = reflection;
    mSpare = spare;
    mPaintOrder = std::clamp(paintOrder, kMinPaintOrder, kMaxPaintOrder);
    mFullbright = fullbright;
    mBaseTexture = base;
    mNormalMap = normal;
    mCubeMap = cube;
    mBaseTextureFolder = baseFolder;
    mNormalMapFolder = normalFolder;
    mCubeMapFolder = cubeFolder;
    // A copy made through a memory archive gets its mesh from its own rebuild later; a
    // liquid read from a save game (the scene's other flag) is built now.
    EScene* scene = GetScene();
    // Without a scene the liquid is built as well, and a deactivated one is still left unbuilt by
    // Rebuild itself.
    if (!scene || !scene->mMakingNetCopyFx) Rebuild();
    // The running time is not part of the archive, so the flow starts again from 0.
    mTime = 0.0f;
    return true;
}
