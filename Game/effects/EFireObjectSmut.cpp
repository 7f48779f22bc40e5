// The soot patch of a fire object: a mesh laid over its parent's surface (the grid of a
// prototype fire child) whose blackness grows while the fire burns.

#include "Game/effects/EFireObject.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/scene/scene.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"
#include "re_dodeziz/string.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Shared by all fires and not owned. While it is null, SubmitSmutMesh still tests visibility but
// adds nothing.
VisMeshBufferObjectCollection_cl* s_smutCollection = nullptr;

// Vertex layout: position, normal, texture coordinates, tangent, colour.
constexpr int kPosOfs = 0, kNormalOfs = 12, kUvOfs = 24, kTangentOfs = 32, kColourOfs = 44;

// The cell holds the bits of a float, so they are copied rather than converted as a number.
float CellFloat(const ESootCell& cell, int i) {
    float f = 0.0f;
    std::memcpy(&f, &cell.mValues[i], 4);
    return f;
}

// A tangent across the normal: along x where the normal stands up or down, else the
// horizontal direction around it.
VisVector_cl TangentOf(const VisVector_cl& n) {
    // The cross product of the axis and the normal. A normal of (0, 0, 1) takes the y axis and
    // gives (1, 0, 0); a normal of (1, 0, 0) takes the z axis and gives (0, 1, 0). A zero normal
    // has no direction and falls back to x.
    const VisVector_cl axis = std::fabs(n.z) > 0.999f ? VisVector_cl(0, 1, 0) : VisVector_cl(0, 0, 1);
    VisVector_cl t(axis.y * n.z - axis.z * n.y, axis.z * n.x - axis.x * n.z, axis.x * n.y - axis.y * n.x);
    const float length = t.GetLength();
    return length > 1e-6f ? t * (1.0f / length) : VisVector_cl(1, 0, 0);
}

} // namespace

void EFireObject::SetSmutRenderCollection(VisMeshBufferObjectCollection_cl* collection) {
    s_smutCollection = collection;
}

// Has to match what the loops of RefreshSmutMesh write. Each of the height - 1 strips takes 2 *
// width + 1 vertices, and each but the first one more: width 4 and height 3 give 9 + 10 = 19, as
// does 4 * 5 - 1. A single row spans no surface and gives 0.
int EFireObject::SmutVertexCount(int width, int height) {
    if (width <= 0 || height < 2) return 0;
    return (2 * height - 2) * (width + 1) - 1;
}

// The target takes each new value, while the shown soot follows only in steps of at least 0.02,
// which spares rewriting the mesh. Small steps are not lost, because the comparison is with the
// shown value: from 0.50, a call with 0.51 changes nothing visible, a later 0.53 does.
void EFireObject::SetSmut(float value) {
    mSootTarget = std::min(std::max(value, 0.0f), 1.0f);
    if (std::fabs(mSootTarget - mSootShown) < 0.02f) return;
    mSootShown = mSootTarget;
    if (mSootMeshObject) {
        RefreshSmutMesh();
    } else if (mSootGrid && mSootWidth > 0) {
        BuildSmutMesh();
    }
}

// The grid is not copied, so the caller has to keep it alive as long as the patch uses it. Passing
// the fire's own grid must not clear it, hence the test. Pointer and sizes are set together or all
// reset.
void EFireObject::SetSmutPatch(const ESootCell* grid, int width, int height) {
    const bool own = !mOwnSootGrid.empty() && grid == mOwnSootGrid.data();
    if (!own) mOwnSootGrid.clear();
    const bool usable = grid && width > 0 && height > 0;
    mSootGrid = usable ? grid : nullptr;
    mSootWidth = usable ? width : 0;
    mSootHeight = usable ? height : 0;
    if (EScene::IsEditorRunning() && mSootMeshObject) mSootMeshObject->SetPosition(VisVector_cl(0, 0, 0));
}

void EFireObject::SetSmutPosition(const VisVector_cl& position) {
    // Stored as well as passed on, because a mesh built later takes its place from here.
    mSootPosition = VisVector_cl(position.x, position.y, position.z, 1.0f);
    if (mSootMeshObject) mSootMeshObject->SetPosition(VisVector_cl(position.x, position.y, position.z));
}

void EFireObject::SetSmutRotation(const VisMatrix3x3_cl& rotation) {
    mSootRotation = rotation;
    if (mSootMeshObject) mSootMeshObject->SetRotationMatrix(rotation);
}

void EFireObject::ReleaseSmutTexture() {
    if (mSootTextureObject) mSootTextureObject->Release();
    mSootTextureObject = nullptr;
}

void EFireObject::SetSmutTexture(const char* name) {
    mSootTexture = name ? name : "";
    ReleaseSmutTexture();
    BLString file("mod:/Textures/Smut/");
    file += mSootTexture;
    mSootTextureObject = Vision::TextureManager.Load2DTexture(file.GetText());
    // This reference is the one ReleaseSmutTexture gives back. Loading may come before the mesh
    // exists; ApplySmutTextures then does nothing and BuildSmutMesh calls it again.
    if (mSootTextureObject) mSootTextureObject->AddRef();
    ApplySmutTextures();
}

void EFireObject::ApplySmutTextures() {
    if (!mSootMesh) return;
    mSootMesh->SetChannelTexture(mSootTextureObject, 0);
    // A neutral normal map leaves the vertex normals as they are.
    mSootMesh->SetChannelTexture(Vision::TextureManager.GetNeutralNormalMapTexture(), 1);
}

void EFireObject::ReleaseSmutMesh() {
    // The mesh object goes before the buffer it draws from. Pointers are cleared so that a second
    // call does nothing, and the emptied bounds keep a new mesh from being submitted before
    // RefreshSmutMesh has measured it.
    delete mSootMeshObject;
    mSootMeshObject = nullptr;
    if (mSootMesh) mSootMesh->Release();
    mSootMesh = nullptr;
    if (mSootTechnique) mSootTechnique->Release();
    mSootTechnique = nullptr;
    mSootBounds.SetEmpty();
}

void EFireObject::BuildSmutMesh() {
    ReleaseSmutMesh();
    const int count = SmutVertexCount(mSootWidth, mSootHeight);
    if (!mSootGrid || count <= 0) return;
    VisMBVertexDescriptor_t desc;
    // The offsets add up to 12 + 12 + 8 + 12 = 44 bytes before the colour and 48 with it, which
    // the stride has to cover.
    desc.m_iStride = kSmutVertexBytes;
    desc.m_iPosOfs = kPosOfs;
    desc.m_iNormalOfs = kNormalOfs;
    desc.m_iTexCoordOfs[0] = kUvOfs;
    desc.m_iTexCoordOfs[1] = kTangentOfs;
    // The tangent travels as a second texture coordinate with three components.
    desc.m_iTexCoordDims[1] = 3;
    desc.m_iColorOfs = kColourOfs;
    mSootMesh = new VisMeshBuffer_cl(desc, count, MB_PRIMTYPE_TRISTRIP);
    mSootMesh->AddRef();
    BLString name;
    // The fire's address keeps the names of different patches apart.
    name.Format("<fireobject_smut_mesh_%p>", static_cast<void*>(this));
    mSootMesh->SetFilename(name.GetText());
    mSootMeshObject = new VisMeshBufferObject_cl(mSootMesh);
    mSootMeshObject->SetPosition(VisVector_cl(mSootPosition.x, mSootPosition.y, mSootPosition.z));
    mSootMeshObject->SetRotationMatrix(mSootRotation);

    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    BLString params;
    // The resolution is fixed when the technique is created, as 0,0 if there is no main context.
    params.Format("gScreenResolution=%d,%d;", main ? main->GetWidth() : 0, main ? main->GetHeight() : 0);
    mSootTechnique = Vision::Shaders.CreateTechnique("smutpatch", params.GetText());
    if (mSootTechnique) mSootTechnique->AddRef();
    mSootMesh->SetDefaultTechnique(mSootTechnique);
    if (!mSootTextureObject) SetSmutTexture(mSootTexture.GetText());
    ApplySmutTextures();
    RefreshSmutMesh();
}

void EFireObject::RefreshSmutMesh() {
    if (!mSootMeshObject || !mSootMesh || !mSootGrid) return;
    const int count = SmutVertexCount(mSootWidth, mSootHeight);
    // The loops below write as many vertices as the grid asks for, so a buffer made for another
    // size must not be locked and filled.
    if (count <= 0 || mSootMesh->GetVertexCount() != count) return;
    auto* out = static_cast<uint8_t*>(mSootMesh->LockVertices());
    if (!out) return;
    // Soot becomes the vertex alpha: 0.5 gives 127.5, rounded to 128.
    const uint8_t alpha = uint8_t(std::lround(std::min(std::max(mSootShown, 0.0f), 1.0f) * 255.0f));
    const uint8_t colour[4] = {255, 255, 255, alpha};
    VisBoundingBox_cl extent;
    uint8_t* at = out;
    const uint8_t* last = nullptr;
    auto put = [&](int row, int column) {
        // Cells lie row by row. Values 0 to 2 are the position, 4 to 6 the normal, 8 and 9 the
        // texture coordinates; 3 and 7 are not used here.
        const ESootCell& cell = mSootGrid[size_t(row) * size_t(mSootWidth) + size_t(column)];
        const VisVector_cl p(CellFloat(cell, 0), CellFloat(cell, 1), CellFloat(cell, 2));
        const VisVector_cl n(CellFloat(cell, 4), CellFloat(cell, 5), CellFloat(cell, 6));
        const VisVector_cl t = TangentOf(n);
        const float values[11] = {p.x, p.y, p.z, n.x, n.y, n.z, CellFloat(cell, 8), CellFloat(cell, 9),
                                  t.x, t.y, t.z};
        std::memcpy(at, values, sizeof(values));
        std::memcpy(at + kColourOfs, colour, 4);
        extent.Inflate(p);
        last = at;
        at += kSmutVertexBytes;
    };
    auto repeat = [&]() {
        std::memmove(at, last, kSmutVertexBytes);
        last = at;
        at += kSmutVertexBytes;
    };
    // One strip joins all rows. A row ends with its last vertex doubled, and the next begins with
    // its first one doubled, so the triangles between them have no area. Each row thus adds 2 *
    // width + 2 vertices, an even number, and the winding stays the same from row to row.
    for (int i = 0; i + 1 < mSootHeight; ++i) {
        if (i > 0) put(i, 0);
        for (int j = 0; j < mSootWidth; ++j) {
            put(i, j);
            put(i + 1, j);
        }
        repeat();
    }
    mSootMesh->UnLockVertices();

    const VisVector_cl size = extent.GetSize();
    const float largest = std::max(std::max(size.x, size.y), size.z);
    const VisVector_cl centre = mSootMeshObject->GetRotationMatrix() * extent.GetCenter();
    // The full largest edge serves as half size, so the box holds the patch at any rotation: half
    // the diagonal of a box with edges up to L is at most 0.87 L. The patch position is not
    // included.
    const VisVector_cl half(largest, largest, largest);
    mSootBounds.Set(centre - half, centre + half);
    mSootMeshObject->SetVisibleBitmask(float(alpha) > 0.0f ? 0xFFFFFFFFu : 0u);
    SubmitSmutMesh();
}

// True means the patch is visible and inside the view, even when no collection is set to receive
// it.
bool EFireObject::SubmitSmutMesh() {
    if (!mSootMeshObject) return false;
    mSootMeshObject->SetOrder(128, -4);
    mSootMeshObject->SetUseVisibilityTest(false);
    if (mSootMeshObject->GetVisibleBitmask() == 0 || !mSootBounds.IsValid()) return false;
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    const VisVisibilityCollector_cl* collector = main ? main->GetVisibilityCollector() : nullptr;
    if (!collector) return false;
    VisBoundingBox_cl box = mSootBounds;
    // The bounds are kept without the position and only this copy is moved, so shifting the patch
    // needs no new measurement.
    box.Translate(VisVector_cl(mSootPosition.x, mSootPosition.y, mSootPosition.z));
    if (!collector->GetViewFrustum().Overlaps(box)) return false;
    if (s_smutCollection) s_smutCollection->AppendEntry(mSootMeshObject);
    return true;
}
