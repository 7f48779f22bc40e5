/*
 * Holds mesh data on the CPU and copies it to GL only when a draw asks for it. Changing or
 * unlocking vertices or indices sets two dirty flags, one for the vertex array in the mesh's own
 * layout and one for the renderer's draw buffer; each getter clears its own flag when it next
 * brings its copy up to date. Mesh-buffer objects share a mesh by reference count and enter
 * themselves in one global list while they live. GL calls are made only when the renderer reports
 * that it has GL.
 */
#include "platform/engine/vmeshbuffer.h"

#include "platform/engine/vrender.h"
#include "platform/engine/vtexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

// Every mesh buffer object in the order of its making, which is the order they are drawn
// in. One that goes leaves a hole, and the holes close up when the list is next read: a
// scene of thousands torn down one by one would otherwise shift the list thousands of
// times.
struct MeshObjectList {
    // May hold nulls between a removal and the next call of Closed, so read it through Closed.
    std::vector<VisMeshBufferObject_cl*> items;
    size_t holes = 0;

    static MeshObjectList& Get() {
        // Made on first use and never deleted, so objects destroyed during program exit still find
        // the list to leave it.
        static auto* list = new MeshObjectList();
        return *list;
    }
    void Add(VisMeshBufferObject_cl* object) {
        object->m_iListIndex = items.size();
        items.push_back(object);
    }
    // The stored index makes removal a single step with no search. The identity test leaves the
    // list alone when the slot no longer holds this object.
    void Remove(VisMeshBufferObject_cl* object) {
        if (object->m_iListIndex < items.size() && items[object->m_iListIndex] == object) {
            items[object->m_iListIndex] = nullptr;
            ++holes;
        }
    }
    // Moves the survivors down in order and rewrites their indices: from A, null, C the object C
    // goes to slot 1 and the size becomes 2. The write position never passes the read position, so
    // nothing unread is overwritten.
    std::vector<VisMeshBufferObject_cl*>& Closed() {
        if (holes == 0) return items;
        size_t to = 0;
        for (VisMeshBufferObject_cl* object : items)
            if (object) {
                object->m_iListIndex = to;
                items[to++] = object;
            }
        items.resize(to);
        holes = 0;
        return items;
    }
};

namespace {

// A negative offset means the attribute is absent and passes. With a stride of 32, two floats at
// offset 24 end at 32 and fit; at 28 they would run into the next vertex.
bool Fits(int ofs, int bytes, int stride) {
    return ofs < 0 || (ofs + bytes <= stride);
}

} // namespace

bool VisMBVertexDescriptor_t::IsValid() const {
    if (m_iStride <= 0 || m_iStride > 1024) return false;
    if (!Fits(m_iPosOfs, 12, m_iStride) || !Fits(m_iNormalOfs, 12, m_iStride) ||
        !Fits(m_iColorOfs, 4, m_iStride))
        return false;
    // The dimensions are tested for absent channels too, so a descriptor must keep 2 or 3 in all
    // sixteen entries.
    for (int i = 0; i < 16; ++i) {
        if (m_iTexCoordDims[i] != 2 && m_iTexCoordDims[i] != 3) return false;
        if (!Fits(m_iTexCoordOfs[i], 4 * m_iTexCoordDims[i], m_iStride)) return false;
    }
    return true;
}

// ---- VisMeshBuffer_cl ----

VisMeshBuffer_cl::VisMeshBuffer_cl() : VManagedResource(nullptr) {}

// The constructor can't report a refused layout or count; the mesh is then left without vertices.
// The index list is made only for a positive count.
VisMeshBuffer_cl::VisMeshBuffer_cl(const VisMBVertexDescriptor_t& desc, int vertexCount, int primType,
                                   int indexCount, int primCount, int usage, bool dblV, bool dblI)
    : VManagedResource(nullptr) {
    AllocateVertices(desc, vertexCount, usage, dblV);
    if (indexCount > 0) AllocateIndexList(indexCount, usage, dblI);
    m_iPrimType = primType;
    m_iPrimCount = primCount;
}

VisMeshBuffer_cl::~VisMeshBuffer_cl() {
    FreeGL();
    for (VTextureObject*& t : m_channels)
        if (t) t->Release(), t = nullptr;
    if (m_pCube) m_pCube->Release();
}

bool VisMeshBuffer_cl::AllocateVertices(const VisMBVertexDescriptor_t& desc, int count, int usage, bool dbl) {
    (void)usage, (void)dbl;
    // A locked mesh is refused because the new storage would leave the caller's locked pointer
    // dangling.
    if (!desc.IsValid() || count < 0 || count > (1 << 24) || m_bVLocked) return false;
    m_desc = desc;
    m_iVertexCount = count;
    // The product is taken in size_t: 2^24 vertices of 1024 bytes come to 2^34, past the range of
    // int.
    m_vertices.assign(size_t(count) * size_t(desc.m_iStride), 0);
    m_bGLDirty = m_bDrawDirty = true;
    SetLoaded(true);
    return true;
}

void VisMeshBuffer_cl::FreeVertices() {
    m_vertices.clear();
    m_iVertexCount = 0;
    m_bGLDirty = m_bDrawDirty = true;
}

bool VisMeshBuffer_cl::AllocateIndexList(int count, int usage, bool dbl) {
    (void)usage, (void)dbl;
    if (count < 0 || count > (1 << 24) || m_bILocked) return false;
    m_indices.assign(size_t(count), 0);
    m_bGLDirty = m_bDrawDirty = true;
    return true;
}

void VisMeshBuffer_cl::FreeIndexList() {
    m_indices.clear();
    m_bGLDirty = m_bDrawDirty = true;
}

// Only one vertex lock can be open at a time. The pointer goes straight into the mesh's storage,
// so it is good only until the unlock, and an empty mesh gives null.
void* VisMeshBuffer_cl::LockVertices(int flags, int first, int count) {
    (void)flags;
    if (m_bVLocked || first < 0 || first > m_iVertexCount) return nullptr;
    if (count >= 0 && first + count > m_iVertexCount) return nullptr;
    if (m_vertices.empty()) return nullptr;
    m_bVLocked = true;
    return m_vertices.data() + size_t(first) * size_t(m_desc.m_iStride);
}

void VisMeshBuffer_cl::UnLockVertices() {
    // An unlock without a lock changes nothing. After a real one both GL copies are refreshed at
    // their next use.
    if (m_bVLocked) m_bGLDirty = m_bDrawDirty = true;
    m_bVLocked = false;
}

uint16_t* VisMeshBuffer_cl::LockIndices(int flags, int first, int count) {
    (void)flags;
    // The vertex and index locks are independent, so both may be open together.
    if (m_bILocked || m_indices.empty() || first < 0 || first > int(m_indices.size())) return nullptr;
    if (count >= 0 && first + count > int(m_indices.size())) return nullptr;
    m_bILocked = true;
    return m_indices.data() + first;
}

void VisMeshBuffer_cl::UnLockIndices() {
    if (m_bILocked) m_bGLDirty = m_bDrawDirty = true;
    m_bILocked = false;
}

// A strip needs two elements to start and one for each triangle, a list three for each: 4
// triangles take 6 or 12.
int VisMeshBuffer_cl::GetElementCountForPrimitives(int prims) const {
    if (prims <= 0) return 0;
    const bool strip = m_iPrimType == MB_PRIMTYPE_TRISTRIP || m_iPrimType == MB_PRIMTYPE_INDEXED_TRISTRIP;
    return strip ? prims + 2 : prims * 3;
}

int VisMeshBuffer_cl::GetCalcPrimitiveCount() const {
    const bool indexed =
        m_iPrimType == MB_PRIMTYPE_INDEXED_TRILIST || m_iPrimType == MB_PRIMTYPE_INDEXED_TRISTRIP;
    const bool strip = m_iPrimType == MB_PRIMTYPE_TRISTRIP || m_iPrimType == MB_PRIMTYPE_INDEXED_TRISTRIP;
    const int elements = indexed ? int(m_indices.size()) : m_iVertexCount;
    // Ten elements give 8 triangles as a strip and 3 as a list, the odd element being left out.
    // Fewer than two in a strip give 0, not a negative count.
    const int most = strip ? std::max(elements - 2, 0) : elements / 3;
    return m_iPrimCount < 0 ? most : std::min(m_iPrimCount, most);
}

void VisMeshBuffer_cl::SetChannelTexture(VTextureObject* t, int channel) {
    if (channel < 0 || channel >= 16) return;
    // The new reference is taken before the old one is dropped, so setting the same texture again
    // can't free it in between.
    if (t) t->AddRef();
    if (m_channels[channel]) m_channels[channel]->Release();
    m_channels[channel] = t;
}

void VisMeshBuffer_cl::SetChannelTexture(const char* file, int channel) {
    // A null or empty name clears the channel.
    SetChannelTexture(file && *file ? Vision::TextureManager.Load2DTexture(file) : nullptr, channel);
}

VTextureObject* VisMeshBuffer_cl::GetChannelTexture(int channel) const {
    return channel >= 0 && channel < 16 ? m_channels[channel] : nullptr;
}

void VisMeshBuffer_cl::SetCubeMapTexture(VTextureObject* t) {
    if (t) t->AddRef();
    if (m_pCube) m_pCube->Release();
    m_pCube = t;
}

// Walks the vertices on each call and keeps no result, so its cost grows with the mesh.
VisBoundingBox_cl VisMeshBuffer_cl::CalcBoundingBox() const {
    VisBoundingBox_cl box;
    if (m_desc.m_iPosOfs < 0) return box;
    for (int i = 0; i < m_iVertexCount; ++i) {
        float p[3];
        // Copied out byte by byte because the layout need not align the floats.
        std::memcpy(p, m_vertices.data() + size_t(i) * size_t(m_desc.m_iStride) + size_t(m_desc.m_iPosOfs),
                    12);
        box.Inflate(VisVector_cl(p[0], p[1], p[2]));
    }
    return box;
}

// Makes the GL names once and uploads only when the mesh has changed. The mesh's vertex array
// object remembers the layout and the index buffer, so a caller binds just that one object.
unsigned int VisMeshBuffer_cl::GetGLVertexArray() {
    if (!VisRenderer_HasGL() || m_vertices.empty() || m_desc.m_iPosOfs < 0) return 0;
    if (!m_glVao) {
        glGenVertexArrays(1, &m_glVao);
        glGenBuffers(1, &m_glVbo);
        glGenBuffers(1, &m_glIbo);
    }
    if (!m_bGLDirty) return m_glVao;
    glBindVertexArray(m_glVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_glVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size()), m_vertices.data(), GL_DYNAMIC_DRAW);
    // The index buffer binding is stored in the vertex array object, so it must be made while that
    // object is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_glIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * 2), m_indices.data(),
                 GL_DYNAMIC_DRAW);
    const GLsizei stride = m_desc.m_iStride;
    auto at = [](int ofs) { return reinterpret_cast<void*>(size_t(ofs)); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(m_desc.m_iPosOfs));
    if (m_desc.m_iNormalOfs >= 0) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(m_desc.m_iNormalOfs));
    } else {
        // The vertex array object is kept between uploads; an attribute enabled by an earlier
        // layout would stay on if it weren't switched off here.
        glDisableVertexAttribArray(1);
    }
    if (m_desc.m_iTexCoordOfs[0] >= 0) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(m_desc.m_iTexCoordOfs[0]));
    } else {
        glDisableVertexAttribArray(2);
    }
    if (m_desc.m_iColorOfs >= 0) {
        glEnableVertexAttribArray(3);
        // BGRA bytes are swizzled in GL by the BGRA size token.
        glVertexAttribPointer(3, m_desc.m_bColorBGRA ? GL_BGRA : 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              at(m_desc.m_iColorOfs));
    } else {
        glDisableVertexAttribArray(3);
    }
    glBindVertexArray(0);
    m_bGLDirty = false;
    return m_glVao;
}

void VisMeshBuffer_cl::FreeGL() {
    if (VisRenderer_HasGL()) {
        if (m_glVao) glDeleteVertexArrays(1, &m_glVao);
        if (m_glVbo) glDeleteBuffers(1, &m_glVbo);
        if (m_glIbo) glDeleteBuffers(1, &m_glIbo);
    }
    // Without GL the names are only forgotten. The dirty flags make the next getter build
    // everything again from the CPU copy.
    m_glVao = m_glVbo = m_glIbo = 0;
    m_pDrawBuffer.reset();
    m_bGLDirty = m_bDrawDirty = true;
}

// The index isn't checked, so the caller must keep it below the vertex count.
VisRenderVertex_t VisMeshBuffer_cl::ReadRenderVertex(int i) const {
    const VisMBVertexDescriptor_t& d = m_desc;
    const uint8_t* v = m_vertices.data() + size_t(i) * size_t(d.m_iStride);
    VisRenderVertex_t out;
    if (d.m_iPosOfs >= 0) std::memcpy(out.pos, v + d.m_iPosOfs, 12);
    if (d.m_iNormalOfs >= 0) std::memcpy(out.normal, v + d.m_iNormalOfs, 12);
    if (d.m_iColorOfs >= 0) {
        const uint8_t* c = v + d.m_iColorOfs;
        const uint8_t r = d.m_bColorBGRA ? c[2] : c[0], b = d.m_bColorBGRA ? c[0] : c[2];
        // Packs the colour as alpha, red, green, blue from the top byte down: bytes 10 20 30 FF
        // (hex) in RGBA order give FF102030, as do 30 20 10 FF in BGRA order.
        out.color = uint32_t(c[3]) << 24 | uint32_t(r) << 16 | uint32_t(c[1]) << 8 | b;
    }
    if (d.m_iTexCoordOfs[0] >= 0) std::memcpy(out.uv0, v + d.m_iTexCoordOfs[0], 8);
    if (d.m_iTexCoordOfs[1] >= 0)
        std::memcpy(out.uv1, v + d.m_iTexCoordOfs[1], d.m_iTexCoordDims[1] >= 3 ? 12 : 8);
    return out;
}

const VisRenderVertexBuffer* VisMeshBuffer_cl::GetDrawBuffer() {
    if (!VisRenderer_HasGL() || m_iPrimType != MB_PRIMTYPE_INDEXED_TRILIST || IsLocked()) return nullptr;
    // Kept until the mesh changes; one from a GL that was restarted is made again.
    if (!m_bDrawDirty && (!m_pDrawBuffer || m_pDrawBuffer->IsReady())) return m_pDrawBuffer.get();
    // Cleared before the attempt, so a mesh that fails below gives null at once on later calls
    // instead of being checked again until it changes.
    m_bDrawDirty = false;
    m_pDrawBuffer.reset();
    if (m_indices.empty() || m_iVertexCount <= 0 ||
        size_t(m_iVertexCount) * size_t(m_desc.m_iStride) > m_vertices.size())
        return nullptr;
    // One index past the vertices rules out the whole buffer, as GL would read beyond its end.
    for (uint16_t k : m_indices)
        if (int(k) >= m_iVertexCount) return nullptr;
    std::vector<VisRenderVertex_t> v(static_cast<size_t>(m_iVertexCount));
    for (int i = 0; i < m_iVertexCount; ++i) v[size_t(i)] = ReadRenderVertex(i);
    auto buffer = std::make_unique<VisRenderVertexBuffer>();
    if (!buffer->Set(v.data(), m_iVertexCount, m_indices.data(), int(m_indices.size()))) return nullptr;
    m_pDrawBuffer = std::move(buffer);
    return m_pDrawBuffer.get();
}

// ---- VisMeshBufferObject_cl ----

VisMeshBufferObject_cl::VisMeshBufferObject_cl(VisMeshBuffer_cl* mesh) {
    SetMeshBuffer(mesh);
    MeshObjectList::Get().Add(this);
}

VisMeshBufferObject_cl::~VisMeshBufferObject_cl() {
    // Leaves the list before the mesh goes, so the list never holds a half-destroyed object.
    MeshObjectList::Get().Remove(this);
    SetMeshBuffer(nullptr);
}

void VisMeshBufferObject_cl::SetMeshBuffer(VisMeshBuffer_cl* mesh) {
    if (mesh) mesh->AddRef();
    if (m_pMesh) m_pMesh->Release();
    m_pMesh = mesh;
}

void VisMeshBufferObject_cl::SetVisibilityBoundingBox(const VisBoundingBox_cl* box) {
    // The box is copied, so the caller's may go; null returns to the mesh's own box.
    m_bHasVisBox = box != nullptr;
    if (box) m_visBox = *box;
}

VisBoundingBox_cl VisMeshBufferObject_cl::GetLocalBoundingBox() const {
    if (m_bHasVisBox) return m_visBox;
    return m_pMesh ? m_pMesh->CalcBoundingBox() : VisBoundingBox_cl();
}

int VisMeshBufferObject_cl::GetObjectCount() {
    // Counting also closes the holes, so valid indices run from 0 to the count less one.
    // Destroying an object moves the later ones down, which a loop that deletes as it goes must
    // allow for.
    return int(MeshObjectList::Get().Closed().size());
}

VisMeshBufferObject_cl* VisMeshBufferObject_cl::GetObject(int i) {
    return MeshObjectList::Get().Closed()[size_t(i)];
}
