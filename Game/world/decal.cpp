/*
 * Drapes a textured rectangle over the ground as a grid mesh and stores the finished mesh in maps
 * and saved games. Build traces the ground under each grid point, derives normals and tangents,
 * fills the mesh buffer and then renews the boxes and the scene grid entry. The two readers
 * restore a stored mesh without tracing, and check its counts and indices before they replace the
 * current one. Vertices are relative to the decal's position and already turned, so a changed size
 * or rotation reaches the mesh only through another Build.
 */
#include "Game/world/decal.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Helpers.h"
#include "Game/world/terrain.h"
#include "Game/world/tgaimage.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The rotation's turn in degrees as the decal has always turned: divided by 3.141, not
// pi, so pi radians turn slightly more than 180 degrees.
constexpr float kDegreesPerRadian = 180.0f / 3.141f;
// Rays run from this height down to its negative, so ground outside -16000 to 16000 is not found.
constexpr float kRayTop = 16000.0f;
// Raises each traced vertex above the hit point, so that the mesh does not coincide with the
// surface it follows.
constexpr float kLift = 8.0f;
// Null until the editor installs a function; ReadMapChunk checks for that before calling.
EDecal::EditorListSink gDecalEditorList = nullptr;

// Describes the record EncodeVertex writes: position at 0, texture coordinates at 12, normal at 20
// and the tangent at 32 as a second, three-component texture coordinate set. The offsets and the
// order of the floats there must change together.
VisMBVertexDescriptor_t VertexLayout() {
    VisMBVertexDescriptor_t d;
    d.m_iStride = EDecal::kVertexBytes;
    d.m_iPosOfs = 0;
    d.m_iTexCoordOfs[0] = 12;
    d.m_iNormalOfs = 20;
    d.m_iTexCoordOfs[1] = 32;
    d.m_iTexCoordDims[1] = 3;
    return d;
}

int MemoryUsage() {
    return EScene::IsEditorRunning() ? 2 : 0;
}

// Stores the float's bits lowest byte first whatever the machine's own order, so map and
// saved-game bytes are the same everywhere.
void PutF32(uint8_t* at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    at[0] = uint8_t(v), at[1] = uint8_t(v >> 8), at[2] = uint8_t(v >> 16), at[3] = uint8_t(v >> 24);
}

float GetF32(const uint8_t* at) {
    const uint32_t v = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

void EncodeVertex(const EDecalVertex& v, uint8_t* out) {
    const float f[11] = {v.x, v.y, v.z, v.u, v.v, v.nx, v.ny, v.nz, v.tx, v.ty, v.tz};
    for (int i = 0; i < 11; ++i) PutF32(out + 4 * i, f[i]);
}

// A record of 44 bytes, or of 32 (older maps: no tangent).
EDecalVertex DecodeVertex(const uint8_t* in, bool withTangent) {
    EDecalVertex v;
    float* f[11] = {&v.x, &v.y, &v.z, &v.u, &v.v, &v.nx, &v.ny, &v.nz, &v.tx, &v.ty, &v.tz};
    // Eight floats make the 32-byte record, eleven the 44-byte one; without a tangent those three
    // members keep their initial values.
    for (int i = 0; i < (withTangent ? 11 : 8); ++i) *f[i] = GetF32(in + 4 * i);
    return v;
}

int64_t DecalRemaining(BLFile* file) {
    return int64_t(file->GetLength()) - int64_t(file->GetPosition());
}

// Finds the part anywhere in the text, ignoring case. The casts to unsigned char matter because
// tolower is undefined for negative values other than EOF.
bool ContainsNoCase(const std::string& text, const char* part) {
    const size_t m = std::strlen(part);
    for (size_t i = 0; i + m <= text.size(); ++i) {
        size_t k = 0;
        while (k < m && std::tolower((unsigned char)text[i + k]) == std::tolower((unsigned char)part[k])) ++k;
        if (k == m) return true;
    }
    return false;
}

// Equal corners count as valid, so a flat box passes; an inverted box, the mark of an empty mesh,
// fails, and so does one with a NaN.
bool BoxValid(const VisVector_cl& lo, const VisVector_cl& hi) {
    return hi.x >= lo.x && hi.y >= lo.y && hi.z >= lo.z;
}

} // namespace

void TranslateBoundingBox(VisBoundingBox_cl& box, const VisVector_cl& offset) {
    box.m_vMin += offset;
    box.m_vMax += offset;
}

// Derives both texture files from one name. "a/road.tga" gives "a/road_c.tga" and "a/road_n.tga";
// "a/road_c.dds" already names the diffuse texture and gives "a/road_c.tga" and "a/road_n.tga".
// The results always end in ".tga".
void EDecal::GetTexturePaths(const BLString& name, BLString& diffuse, BLString& normal) {
    const std::string path = name.GetText();
    const size_t slash = path.find_last_of("/\\:");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is looked for in the file name alone, so a dot in a folder name cuts nothing off.
    if (const size_t dot = file.find_last_of('.'); dot != std::string::npos) file.resize(dot);
    if (ContainsNoCase(path, "_c.tga") || ContainsNoCase(path, "_c.dds")) {
        diffuse = BLString((folder + file + ".tga").c_str());
        // Takes the "_c" off the stem before "_n" is added.
        const std::string stem = file.size() >= 2 ? file.substr(0, file.size() - 2) : std::string();
        normal = BLString((folder + stem + "_n.tga").c_str());
    } else {
        diffuse = BLString((folder + file + "_c.tga").c_str());
        normal = BLString((folder + file + "_n.tga").c_str());
    }
}

// Splits a side into full cells plus one shorter cell for the rest. A side of two cells and 10
// units gives three entries, the last of them 10; a rest below 1 is dropped rather than made into
// a sliver.
std::vector<float> EDecal::CellSizes(float length) {
    std::vector<float> sizes;
    // Written as a negation so that NaN also gives no cells, as zero and negative lengths do.
    if (!(length > 0.0f)) return sizes;
    const float rest = std::fmod(length, kCellSize);
    const int whole = int(std::floor(length / kCellSize));
    for (int i = 0; i < whole; ++i) sizes.push_back(kCellSize);
    if (rest >= 1.0f) sizes.push_back(rest);
    return sizes;
}

// Makes an empty mesh, its technique and the object that shows it. The decal takes a reference to
// the mesh and the technique and gives both back in its destructor; the mesh object it owns
// outright. Vertices come later, from Build or a reader.
void EDecal::CreateMesh(unsigned visibleMask) {
    mMesh = new VisMeshBuffer_cl(VertexLayout(), 0, MB_PRIMTYPE_INDEXED_TRILIST, 0, -1, MemoryUsage(), true,
                                 true);
    mMesh->AddRef();
    mMesh->SetFilename("<EDecal_mesh>");
    mMesh->SetDefaultRenderState(VSimpleRenderState_t(2, 0));
    mTechnique = Vision::Shaders.CreateTechnique("editor_decal");
    // The technique may be missing, in which case the decal goes on without one.
    if (mTechnique) mTechnique->AddRef();
    mMesh->SetDefaultTechnique(mTechnique);
    mMeshObject = new VisMeshBufferObject_cl(mMesh);
    mMeshObject->SetVisibleBitmask(visibleMask);
    ApplySortKey();
}

EDecal::EDecal() : Actor(kActorDecal) {
    CreateMesh(1u);
}

// Identifier, scene grid cells and network copy belong to the original's place in its
// scene; name and box are shared until the editor places the clone.
EDecal::EDecal(const EDecal& other) : Actor(kActorDecal) {
    mName = other.mName;
    mBoxMin = other.mBoxMin;
    mBoxMax = other.mBoxMax;
    mBoxEmpty = other.mBoxEmpty;
    mPaintOrder = other.mPaintOrder;
    // The mesh has to exist before SetTexture can give it its textures. It has no vertices yet:
    // the geometry is not copied.
    CreateMesh(0xFFFFFFFFu);
    SetTexture(other.mTextureName);
    // Must follow SetTexture, which replaces the size with one taken from the texture.
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mRotation = other.mRotation;
}

EDecal::~EDecal() {
    // Comes first, while the box still tells which terrain the decal covered.
    MarkTerrainDirty();
    // A negative cell means the decal is not filed in the grid.
    if (EScene* scene = GetScene(); scene && mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
    // The object that shows the mesh goes before the reference to the mesh is released.
    delete mMeshObject;
    if (mMesh) mMesh->Release();
    if (mTechnique) mTechnique->Release();
}

int EDecal::GetSubOrder() const {
    return mMeshObject ? mMeshObject->GetSubOrder() : 0;
}

// The paint order is subtracted: raising it by 1 lowers the engine's sub-order by 1. Each change
// of mPaintOrder needs this call to reach the mesh object.
void EDecal::ApplySortKey() {
    if (mMeshObject) mMeshObject->SetOrder(kRenderOrder, kBaseSubOrder - mPaintOrder);
}

void EDecal::RaisePaintOrder() {
    // At the limit the order stays as it is, so repeated calls do no harm.
    if (mPaintOrder < kMaxPaintOrder) ++mPaintOrder;
    ApplySortKey();
}

void EDecal::LowerPaintOrder() {
    if (mPaintOrder > kMinPaintOrder) --mPaintOrder;
    ApplySortKey();
}

void EDecal::SetPaintOrder(int32_t order) {
    // Takes the value as given; the limits apply only to the single steps up and down.
    mPaintOrder = order;
    ApplySortKey();
}

void EDecal::SetVisible(bool visible) {
    if (mMeshObject) mMeshObject->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
}

void EDecal::MarkTerrainDirty() {
    EScene* scene = GetScene();
    // Without a filled, valid box there is no area to mark, and a decal outside a scene or in one
    // without terrain has nothing to tell.
    if (mBoxEmpty || !BoxValid(mBoxMin, mBoxMax) || !scene || !scene->GetTerrain()) return;
    scene->GetTerrain()->MarkDirtyInBox(VisBoundingBox_cl(mBoxMin, mBoxMax));
}

// Makes the world box from the mesh box by adding the position alone, since the vertices already
// contain the rotation. For an empty mesh the box is merely reset.
void EDecal::PlaceBox() {
    ResetBoundingBox();
    if (BoxValid(mMeshBoxMin, mMeshBoxMax))
        ExtendBoundingBox(mMeshBoxMin + mPosition, mMeshBoxMax + mPosition);
}

// Hands over the box in the mesh's own coordinates, without the position; PlaceBox makes the world
// version.
void EDecal::ApplyMeshBox() {
    SetVisibilityBox(VisBoundingBox_cl(mMeshBoxMin, mMeshBoxMax));
}

VisVisibilityObject_cl* EDecal::GetVisibilityObject() const {
    return mMeshObject ? mMeshObject->GetVisibilityObject() : nullptr;
}

void EDecal::SetVisibilityBox(const VisBoundingBox_cl& box) {
    if (!mMeshObject) return;
    mMeshObject->SetVisibilityBoundingBox(&box);
    // The visibility object has to be told, or it would go on with what it worked out from the
    // former box.
    if (VisVisibilityObject_cl* object = GetVisibilityObject()) object->SetNeedsUpdate(true);
}

void EDecal::SetVisibilityObject(VisVisibilityObject_cl* object) {
    if (!mMeshObject || !object) return;
    // Leaves the former visibility object first, so that the mesh object is not registered with
    // two.
    if (VisVisibilityObject_cl* old = GetVisibilityObject(); old && old != object)
        old->RemoveObject3D(mMeshObject);
    object->AddObject3D(mMeshObject);
    object->SetNeedsUpdate(true);
}

// Loads the images and mesh textures for a name and, as a side effect, resets the decal's size.
// Callers that have a size of their own must set it afterwards.
void EDecal::SetTexture(const BLWString& name) {
    mTextureName = name;
    BLString diffuse, normal;
    GetTexturePaths(name.ToNarrow(), diffuse, normal);
    mDiffuseImage = &ETgaImageCache::Get(BLWString(diffuse.GetText()));
    mNormalImage = &ETgaImageCache::Get(BLWString(normal.GetText()));
    if (!mMesh) return;
    mMesh->SetChannelTexture(diffuse.GetText(), 0);
    mMesh->SetChannelTexture(normal.GetText(), 1);
    // Two units per texel: a 256 x 128 texture gives a decal of 512 x 256. If the texture is
    // missing the size stays.
    if (VTextureObject* texture = mMesh->GetChannelTexture(0)) {
        mWidth = 2.0f * float(texture->GetTextureWidth());
        mHeight = 2.0f * float(texture->GetTextureHeight());
    }
}

// Rebuilds the mesh from size, rotation and position. The checks come before any change, so a
// refused build leaves the old mesh, boxes and grid entry in place. A size too small for a single
// cell is not refused: it empties the mesh.
void EDecal::Build() {
    if (!mMesh) return;
    const float w = mWidth, h = mHeight;
    // Nothing sensible can be projected from an undefined turn or position.
    if (!std::isfinite(mRotation) || !std::isfinite(mPosition.x) || !std::isfinite(mPosition.y) ||
        !std::isfinite(mPosition.z))
        return;
    const std::vector<float> columns = CellSizes(w), rows = CellSizes(h);
    const int nx = int(columns.size()), ny = int(rows.size());
    // Each direction has one more line of vertices than cells: 3 x 2 cells need 4 * 3 = 12
    // vertices. The product is 64 bits wide so that it cannot overflow before the limit is
    // checked.
    const int64_t vertexCount = nx > 0 && ny > 0 ? int64_t(nx + 1) * (ny + 1) : 0;
    if (vertexCount > kMaxVertices) {
        ConPrintAndLog("!Decal of %.0f x %.0f units needs %lld vertices, more than %d: the old mesh stays",
                       double(w), double(h), (long long)vertexCount, kMaxVertices);
        return;
    }

    // Marks the terrain under the old box, before PlaceBox replaces it; the call at the end marks
    // the new one. Leaving either out would miss the ground the decal left or the ground it now
    // covers.
    MarkTerrainDirty();
    EScene* scene = GetScene();
    // Leaves the grid while the old box is still in place; the decal is added again once the new
    // one is known.
    if (scene) scene->GetGrid().RemoveActor(this, true);

    const VisMatrix3x3_cl turn = VisMath_cl::EulerToMatrix(mRotation * kDegreesPerRadian, 0.0f, 0.0f);
    // The corners a, b, c, d go round the rectangle from its low x, low y corner. Only X, Y and
    // the starting corner c are used for the grid.
    const VisVector_cl a = turn * VisVector_cl(-w / 2, -h / 2, 0) + mPosition;
    const VisVector_cl b = turn * VisVector_cl(-w / 2, h / 2, 0) + mPosition;
    const VisVector_cl c = turn * VisVector_cl(w / 2, h / 2, 0) + mPosition;
    const VisVector_cl d = turn * VisVector_cl(w / 2, -h / 2, 0) + mPosition;
    const VisVector_cl X = (d - a).GetNormalized(), Y = (b - a).GetNormalized();

    std::vector<EDecalVertex> vertices(static_cast<size_t>(vertexCount));
    // Starts inverted, so the first vertex sets both corners.
    VisVector_cl lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    float lastZ = 0.0f;
    float passedHeight = 0.0f;
    // The grid starts at corner c, high x and high y, and walks back along X and Y.
    VisVector_cl rowStart = c;
    size_t k = 0;
    for (int i = 0; vertexCount > 0 && i <= ny; ++i) {
        VisVector_cl g = rowStart;
        float passedWidth = 0.0f;
        for (int j = 0; j <= nx; ++j) {
            EDecalVertex& v = vertices[k++];
            // Texture coordinates follow the distance walked, not the vertex number, so a short
            // last cell gets a matching share. With a width of 400, the vertex 100 units along has
            // u = 1 - 100 / 400 = 0.75.
            v.u = 1.0f - passedWidth / w;
            v.v = passedHeight / h;
            TraceHitRecord hit;
            if (TraceRay(VisVector_cl(g.x, g.y, kRayTop), VisVector_cl(g.x, g.y, -kRayTop), TRACE_PHYSICS,
                         hit)) {
                // Vertices are stored relative to the position, which the mesh object adds again
                // when drawn.
                v.x = hit.point.x - mPosition.x;
                v.y = hit.point.y - mPosition.y;
                v.z = hit.point.z - mPosition.z + kLift;
                lastZ = v.z;
            } else {
                v.x = g.x - mPosition.x;
                v.y = g.y - mPosition.y;
                // With no ground below, the height of the last hit is used again, lift included;
                // before the first hit it is 0, the decal's own height.
                v.z = lastZ;
            }
            const float p[3] = {v.x, v.y, v.z};
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = std::fmin(lo[axis], p[axis]);
                hi[axis] = std::fmax(hi[axis], p[axis]);
            }
            // The last vertex of a row has no cell after it, so there is no step to take.
            if (j < nx) {
                g -= X * columns[size_t(j)];
                passedWidth += columns[size_t(j)];
            }
        }
        if (i < ny) {
            rowStart -= Y * rows[size_t(i)];
            passedHeight += rows[size_t(i)];
        }
    }

    std::vector<uint16_t> indices(size_t(6) * size_t(nx) * size_t(ny), 0);
    size_t n = 0;
    for (int i = 0; i < ny; ++i)
        for (int j = 0; j < nx; ++j) {
            // W is the cell's first vertex. With nx = 2, cell i = 1, j = 0 has W = 3 and the
            // triangles 3, 4, 7 and 3, 7, 6, which share the diagonal from 3 to 7.
            const int W = i * (nx + 1) + j;
            const int tri[6] = {W, W + 1, W + nx + 2, W, W + nx + 2, W + nx + 1};
            for (int t = 0; t < 6; t += 3) {
                EDecalVertex& p0 = vertices[size_t(tri[t])];
                EDecalVertex& p1 = vertices[size_t(tri[t + 1])];
                EDecalVertex& p2 = vertices[size_t(tri[t + 2])];
                const VisVector_cl e1(p0.x - p1.x, p0.y - p1.y, p0.z - p1.z);
                const VisVector_cl e2(p0.x - p2.x, p0.y - p2.y, p0.z - p2.z);
                // On level ground this order of edges makes the normal point up. Its length grows
                // with the triangle's area, so larger triangles weigh more in the sum.
                const VisVector_cl face = e1.Cross(e2);
                // Adds to all three corners, so a vertex shared by several triangles collects all
                // their normals; the sum is normalized below.
                for (EDecalVertex* p : {&p0, &p1, &p2}) p->nx += face.x, p->ny += face.y, p->nz += face.z;
            }
            for (int index : tri) indices[n++] = uint16_t(index);
        }
    for (EDecalVertex& v : vertices) {
        VisVector_cl normal(v.nx, v.ny, v.nz);
        normal.Normalize();
        v.nx = normal.x, v.ny = normal.y, v.nz = normal.z;
        // Two candidates, because either may vanish: for level ground the normal (0, 0, 1) gives
        // t1 = 0 and t2 = (-1, 0, 0). Taking the longer avoids normalizing a zero vector.
        const VisVector_cl t1 = normal.Cross(VisVector_cl(0, 0, 1));
        const VisVector_cl t2 = normal.Cross(VisVector_cl(0, 1, 0));
        VisVector_cl tangent = t1.GetLengthSquared() > t2.GetLengthSquared() ? t1 : t2;
        tangent.Normalize();
        v.tx = tangent.x, v.ty = tangent.y, v.tz = tangent.z;
    }

    if (vertexCount > 0)
        mMesh->AllocateVertices(VertexLayout(), int(vertexCount), 0);
    else
        mMesh->FreeVertices();
    if (!indices.empty())
        mMesh->AllocateIndexList(int(indices.size()), 0);
    else
        mMesh->FreeIndexList();
    // The lock gives null when there is nothing to fill, and the copy is then skipped.
    if (auto* bytes = static_cast<uint8_t*>(mMesh->LockVertices())) {
        for (const EDecalVertex& v : vertices) {
            EncodeVertex(v, bytes);
            bytes += kVertexBytes;
        }
        mMesh->UnLockVertices();
    }
    if (uint16_t* out = mMesh->LockIndices()) {
        std::memcpy(out, indices.data(), indices.size() * sizeof(uint16_t));
        mMesh->UnLockIndices();
    }
    if (vertexCount > 0) {
        mMeshBoxMin = VisVector_cl(lo.x, lo.y, lo.z);
        mMeshBoxMax = VisVector_cl(hi.x, hi.y, hi.z);
    } else {
        // An inverted box marks the mesh as empty; BoxValid refuses it, so PlaceBox leaves the
        // world box reset.
        mMeshBoxMin = VisVector_cl(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
        mMeshBoxMax = VisVector_cl(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
    }
    ApplyMeshBox();
    PlaceBox();
    // Two triangles for each cell.
    mPrimitiveCount = 2 * nx * ny;
    mMesh->SetPrimitiveCount(mPrimitiveCount);
    mMeshObject->SetPosition(mPosition);
    // Filed again only now that PlaceBox has set the new world box.
    if (scene) scene->GetGrid().AddActor(this);
    MarkTerrainDirty();
}

// Decodes the mesh buffer back into vertices; empty when there is no mesh or no vertex data. Both
// writers use it.
std::vector<EDecalVertex> EDecal::GetVertices() const {
    std::vector<EDecalVertex> out;
    if (!mMesh || !mMesh->GetVertexData()) return out;
    const uint8_t* bytes = mMesh->GetVertexData();
    for (int i = 0; i < mMesh->GetVertexCount(); ++i)
        out.push_back(DecodeVertex(bytes + i * kVertexBytes, true));
    return out;
}

// ---- stored forms ----

bool EDecal::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file)) return false;
    const int vertexCount = mMesh ? mMesh->GetVertexCount() : 0;
    const int indexCount = mMesh ? mMesh->GetIndexCount() : 0;
    bool ok = WriteI32ToFile(file, kMapVersion) && WriteWStringToFile(file, mTextureName) &&
              WriteF32ToFile(file, mRotation) && WriteF32ToFile(file, mWidth) &&
              WriteF32ToFile(file, mHeight) && WriteVectorToFile(file, mPosition) &&
              WriteI32ToFile(file, mPaintOrder) && WriteI32ToFile(file, vertexCount) &&
              WriteI32ToFile(file, indexCount) && WriteI32ToFile(file, mPrimitiveCount);
    const std::vector<EDecalVertex> vertices = GetVertices();
    uint8_t record[kVertexBytes];
    for (size_t i = 0; ok && i < vertices.size(); ++i) {
        EncodeVertex(vertices[i], record);
        ok = file->Write(record, kVertexBytes) == kVertexBytes;
    }
    for (int i = 0; ok && i < indexCount; ++i) {
        const uint16_t index = mMesh->GetIndexData()[i];
        // Split by hand, lowest byte first, to match how ReadMapChunk joins them.
        const uint8_t le[2] = {uint8_t(index), uint8_t(index >> 8)};
        ok = file->Write(le, 2) == 2;
    }
    return ok && WriteVectorToFile(file, mMeshBoxMin) && WriteVectorToFile(file, mMeshBoxMax);
}

// Reads all versions into locals first and changes the decal's own mesh and settings only after
// the last check, so a damaged chunk leaves those as they were. Later versions added, in turn, the
// wide texture name (257), the mesh box (258), the tangent (259) and the paint order (260).
bool EDecal::ReadMapChunk(BLFile* file) {
    SerializeScope scope("Decals");
    if (!Actor::ReadMapChunk(file)) return false;
    int32_t version = 0;
    if (!ReadI32FromFile(file, version)) return false;
    BLWString name;
    if (version >= 257) {
        if (!ReadWStringFromFile(file, name)) return false;
    } else {
        BLString narrow;
        if (!ReadStringFromFile(file, narrow)) return false;
        name = BLWString(narrow.GetText());
    }
    float rotation = 0, width = 0, height = 0;
    VisVector_cl position(0, 0, 0, 1);
    int32_t paintOrder = 0, vertexCount = 0, indexCount = 0, primitives = 0;
    if (!ReadF32FromFile(file, rotation) || !ReadF32FromFile(file, width) || !ReadF32FromFile(file, height) ||
        !ReadVectorFromFile(file, position))
        return false;
    // Older decals get paint order 0.
    if (version >= 260 && !ReadI32FromFile(file, paintOrder)) return false;
    if (!ReadI32FromFile(file, vertexCount) || !ReadI32FromFile(file, indexCount) ||
        !ReadI32FromFile(file, primitives))
        return false;
    // Maps before 259 hold no tangent; their records are shorter and are brought to the full
    // layout when written into the mesh.
    const int record = version >= 259 ? kVertexBytes : kOldVertexBytes;
    // Counts are checked against what the file still holds before anything is allocated.
    if (vertexCount < 0 || indexCount < 0 || vertexCount > kMaxVertices ||
        int64_t(vertexCount) * record + int64_t(indexCount) * 2 > DecalRemaining(file))
        return false;
    std::vector<EDecalVertex> vertices(static_cast<size_t>(vertexCount));
    std::vector<uint8_t> bytes(static_cast<size_t>(record));
    for (EDecalVertex& v : vertices) {
        if (file->Read(bytes.data(), record) != record) return false;
        v = DecodeVertex(bytes.data(), record == kVertexBytes);
    }
    std::vector<uint16_t> indices(static_cast<size_t>(indexCount));
    for (uint16_t& index : indices) {
        uint8_t le[2];
        if (file->Read(le, 2) != 2) return false;
        index = uint16_t(le[0] | le[1] << 8);
        // An index past the vertices would make the renderer read beyond them.
        if (index >= vertexCount) return false;
    }
    // Maps before 258 hold no box, so they get a flat one 128 units square, 8 above the position.
    VisVector_cl boxMin(-64, -64, 8), boxMax(64, 64, 8);
    if (version >= 258 && (!ReadVectorFromFile(file, boxMin) || !ReadVectorFromFile(file, boxMax)))
        return false;

    mRotation = rotation;
    mPosition = VisVector_cl(position.x, position.y, position.z);
    mPaintOrder = paintOrder;
    if (vertexCount > 0)
        mMesh->AllocateVertices(VertexLayout(), vertexCount, MemoryUsage());
    else
        mMesh->FreeVertices();
    if (indexCount > 0)
        mMesh->AllocateIndexList(indexCount, MemoryUsage());
    else
        mMesh->FreeIndexList();
    if (auto* out = static_cast<uint8_t*>(mMesh->LockVertices())) {
        for (const EDecalVertex& v : vertices) {
            EncodeVertex(v, out);
            out += kVertexBytes;
        }
        mMesh->UnLockVertices();
    }
    if (uint16_t* out = mMesh->LockIndices()) {
        std::memcpy(out, indices.data(), indices.size() * sizeof(uint16_t));
        mMesh->UnLockIndices();
    }
    mMeshBoxMin = VisVector_cl(boxMin.x, boxMin.y, boxMin.z);
    mMeshBoxMax = VisVector_cl(boxMax.x, boxMax.y, boxMax.z);
    // The assumed box of older maps is not passed on to the visibility system; it serves only for
    // the world box.
    if (version >= 258) ApplyMeshBox();
    mPrimitiveCount = primitives;
    mMesh->SetPrimitiveCount(primitives);
    mMeshObject->SetPosition(mPosition);
    // Sets the size from the texture, so the stored width and height must be assigned after it.
    SetTexture(name);
    mWidth = width;
    mHeight = height;
    ApplySortKey();
    // Needs both the position and the mesh box, and comes before the decal is filed in the grid.
    PlaceBox();
    if (EScene* scene = GetScene()) scene->GetGrid().AddActor(this);
    if (EScene::IsEditorRunning() && gDecalEditorList) gDecalEditorList(this);
    return true;
}

void EDecal::SetEditorListSink(EditorListSink sink) {
    gDecalEditorList = sink;
}

// The saved-game form has no version, so SerializeFrom must read the same fields in the same
// order. Vertices and indices go in as two byte blocks, each with its own length.
bool EDecal::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive)) return false;
    const int vertexCount = mMesh ? mMesh->GetVertexCount() : 0;
    const int indexCount = mMesh ? mMesh->GetIndexCount() : 0;
    archive.WriteWideString(mTextureName);
    archive.WriteFloat(mRotation);
    archive.WriteVector(mPosition);
    archive.WriteVector(mMeshBoxMin);
    archive.WriteVector(mMeshBoxMax);
    archive.WriteInt(vertexCount);
    archive.WriteInt(indexCount);
    archive.WriteInt(mPrimitiveCount);
    // Sized from the count and not from the decoded vertices, because the reader demands that
    // block length and count agree.
    std::vector<uint8_t> vertexBytes(size_t(vertexCount) * kVertexBytes);
    const std::vector<EDecalVertex> vertices = GetVertices();
    for (size_t i = 0; i < vertices.size(); ++i)
        EncodeVertex(vertices[i], vertexBytes.data() + i * kVertexBytes);
    archive.WriteBytes(vertexBytes.data(), int(vertexBytes.size()));
    std::vector<uint8_t> indexBytes(size_t(indexCount) * 2);
    for (int i = 0; i < indexCount; ++i) {
        const uint16_t index = mMesh->GetIndexData()[i];
        indexBytes[size_t(i) * 2] = uint8_t(index);
        indexBytes[size_t(i) * 2 + 1] = uint8_t(index >> 8);
    }
    archive.WriteBytes(indexBytes.data(), int(indexBytes.size()));
    archive.WriteFloat(mWidth);
    archive.WriteFloat(mHeight);
    archive.WriteInt(mPaintOrder);
    return !archive.IsDamaged();
}

// Reads everything into locals and checks once at the end, before the mesh is touched. On failure
// the decal keeps its mesh and settings, apart from what the actor's part has read.
bool EDecal::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    BLWString name;
    float rotation = 0, width = 0, height = 0;
    VisVector_cl position(0, 0, 0, 1), boxMin, boxMax;
    int32_t vertexCount = 0, indexCount = 0, primitives = 0, paintOrder = 0;
    std::vector<uint8_t> vertexBytes, indexBytes;
    archive.ReadWideString(name);
    archive.ReadFloat(rotation);
    archive.ReadVector(position);
    archive.ReadVector(boxMin);
    archive.ReadVector(boxMax);
    archive.ReadInt(vertexCount);
    archive.ReadInt(indexCount);
    archive.ReadInt(primitives);
    // The blob reader checks each length against the rest of the file.
    archive.ReadBytes(vertexBytes);
    archive.ReadBytes(indexBytes);
    archive.ReadFloat(width);
    archive.ReadFloat(height);
    archive.ReadInt(paintOrder);
    // Negative counts are ruled out first, since the conversion to size_t would turn them into
    // huge numbers. The block lengths must then fit exactly: 4 vertices need 4 * 44 = 176 bytes.
    if (archive.IsDamaged() || vertexCount < 0 || indexCount < 0 || vertexCount > kMaxVertices ||
        vertexBytes.size() != size_t(vertexCount) * kVertexBytes ||
        indexBytes.size() != size_t(indexCount) * 2)
        return false;
    std::vector<uint16_t> indices(static_cast<size_t>(indexCount));
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = uint16_t(indexBytes[i * 2] | indexBytes[i * 2 + 1] << 8);
        // As for maps, an index must name an existing vertex.
        if (indices[i] >= vertexCount) return false;
    }

    mRotation = rotation;
    mPosition = VisVector_cl(position.x, position.y, position.z);
    mMeshBoxMin = VisVector_cl(boxMin.x, boxMin.y, boxMin.z);
    mMeshBoxMax = VisVector_cl(boxMax.x, boxMax.y, boxMax.z);
    if (vertexCount > 0)
        mMesh->AllocateVertices(VertexLayout(), vertexCount, 0);
    else
        mMesh->FreeVertices();
    if (indexCount > 0)
        mMesh->AllocateIndexList(indexCount, 0);
    else
        mMesh->FreeIndexList();
    if (auto* out = static_cast<uint8_t*>(mMesh->LockVertices())) {
        // The saved bytes already have the mesh's vertex layout, so they are copied without
        // decoding.
        if (!vertexBytes.empty()) std::memcpy(out, vertexBytes.data(), vertexBytes.size());
        mMesh->UnLockVertices();
    }
    if (uint16_t* out = mMesh->LockIndices()) {
        std::memcpy(out, indices.data(), indices.size() * sizeof(uint16_t));
        mMesh->UnLockIndices();
    }
    ApplyMeshBox();
    mPrimitiveCount = primitives;
    mMesh->SetPrimitiveCount(primitives);
    mMeshObject->SetPosition(mPosition);
    SetTexture(name);
    // After SetTexture for the same reason as in ReadMapChunk: the saved size has to win over the
    // texture's.
    mWidth = width;
    mHeight = height;
    // Goes through the setter so that the mesh object's sort key follows.
    SetPaintOrder(paintOrder);
    if (EScene* scene = GetScene()) scene->GetGrid().AddActor(this);
    return true;
}
