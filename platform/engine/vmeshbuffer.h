#pragma once
// Mesh buffers (vertices in a layout the program describes, optional 16-bit indices,
// textures per channel, a render state) and the 3D objects that place them in the world.
// The forward render loop draws every visible mesh-buffer object after the entities,
// exactly the primitives its buffer holds.

#include "platform/engine/ventity.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vresource.h"

#include <cstdint>
#include <memory>
#include <vector>

class VTextureObject;

// Vertex layout: byte offsets (-1 = absent) in a vertex of m_iStride bytes. Positions and
// normals are 3 floats; the colour is 4 bytes (r, g, b, a in memory, or b, g, r, a with
// m_bColorBGRA); texture coordinates are 2 or 3 floats (m_iTexCoordDims).
struct VisMBVertexDescriptor_t {
    int m_iStride = 0;
    int m_iPosOfs = -1;
    int m_iColorOfs = -1;
    bool m_bColorBGRA = false;
    int m_iNormalOfs = -1;
    int m_iTexCoordOfs[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int m_iTexCoordDims[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // Offsets inside the stride and the stride large enough for what it holds.
    bool IsValid() const;
};

enum VisMBPrimitiveType_e {
    MB_PRIMTYPE_TRILIST = 0,
    MB_PRIMTYPE_TRISTRIP = 1,
    MB_PRIMTYPE_INDEXED_TRILIST = 2,
    MB_PRIMTYPE_INDEXED_TRISTRIP = 3,
};

// Lock flags.
enum {
    VIS_LOCKFLAG_DISCARDABLE = 1,
    VIS_LOCKFLAG_READONLY = 2,
};

// A simple render state: transparency (0 opaque, 2 alpha blended, 4 alpha test, 5
// additive) and flags (bit 16: depth write off).
struct VSimpleRenderState_t {
    int m_iTransparency = 0;
    unsigned int m_iFlags = 0;
    VSimpleRenderState_t() = default;
    VSimpleRenderState_t(int transparency, unsigned int flags)
        : m_iTransparency(transparency), m_iFlags(flags) {}
};

class VisMeshBuffer_cl : public VManagedResource {
public:
    VisMeshBuffer_cl();
    // primCount -1 derives the count from the vertices or indices.
    VisMeshBuffer_cl(const VisMBVertexDescriptor_t& desc, int vertexCount, int primType, int indexCount = 0,
                     int primCount = -1, int usage = 0, bool doubleBufferVertices = false,
                     bool doubleBufferIndices = false);
    ~VisMeshBuffer_cl() override;

    // Replaces the vertices (contents zero); false for a bad layout or count.
    bool AllocateVertices(const VisMBVertexDescriptor_t& desc, int count, int usage = 0,
                          bool doubleBuffer = false);
    void FreeVertices();
    bool AllocateIndexList(int count, int usage = 0, bool doubleBuffer = false);
    void FreeIndexList();

    // The vertex bytes from vertex 'first' on (count -1: to the end); null when out of
    // range or already locked. Changes count once unlocked.
    void* LockVertices(int flags = VIS_LOCKFLAG_DISCARDABLE, int first = 0, int count = -1);
    void UnLockVertices();
    uint16_t* LockIndices(int flags = VIS_LOCKFLAG_DISCARDABLE, int first = 0, int count = -1);
    void UnLockIndices();
    bool IsLocked() const { return m_bVLocked || m_bILocked; }

    int GetVertexCount() const { return m_iVertexCount; }
    int GetIndexCount() const { return int(m_indices.size()); }
    const VisMBVertexDescriptor_t& GetVertexDescriptor() const { return m_desc; }
    const uint8_t* GetVertexData() const { return m_vertices.data(); }
    const uint16_t* GetIndexData() const { return m_indices.data(); }

    void SetPrimitiveType(int t) { m_iPrimType = t; }
    int GetPrimitiveType() const { return m_iPrimType; }
    // -1: derived from the count of vertices (or indices when indexed).
    void SetPrimitiveCount(int n) { m_iPrimCount = n; }
    int GetPrimitiveCount() const { return m_iPrimCount; }
    // The primitives drawn: the set count (capped by the data), else derived.
    int GetCalcPrimitiveCount() const;
    // Vertices or indices those primitives take.
    int GetElementCountForPrimitives(int prims) const;

    // Texture channel 0..15 (0 diffuse, 1 normal map, 2 specular map), by object or file.
    void SetChannelTexture(VTextureObject* t, int channel);
    void SetChannelTexture(const char* file, int channel);
    VTextureObject* GetChannelTexture(int channel) const;
    void SetBaseTexture(VTextureObject* t) { SetChannelTexture(t, 0); }
    VTextureObject* GetBaseTexture() const { return GetChannelTexture(0); }
    void SetCubeMapTexture(VTextureObject* t);
    VTextureObject* GetCubeMapTexture() const { return m_pCube; }
    // The technique the program assigns (an opaque pointer until shaders use it).
    void SetDefaultTechnique(void* technique) { m_pTechnique = technique; }
    void* GetDefaultTechnique() const { return m_pTechnique; }
    void SetDefaultRenderState(const VSimpleRenderState_t& s) { m_state = s; }
    const VSimpleRenderState_t& GetDefaultRenderState() const { return m_state; }

    // The box of the positions (empty without positions).
    VisBoundingBox_cl CalcBoundingBox() const;

    // GL buffers brought up to date (0 without GL).
    unsigned int GetGLVertexArray();
    void FreeGL();
    // Vertex i as the renderer's draws take it (the missing attributes at their defaults).
    VisRenderVertex_t ReadRenderVertex(int i) const;
    // An indexed triangle list's vertices and indices kept in GL for the renderer's draws,
    // brought up to date; null without GL, for other kinds and for a list with an index
    // past its vertices (such a list is drawn up to that index, vertex by vertex).
    const VisRenderVertexBuffer* GetDrawBuffer();

private:
    VisMBVertexDescriptor_t m_desc;
    int m_iVertexCount = 0;
    std::vector<uint8_t> m_vertices;
    std::vector<uint16_t> m_indices;
    int m_iPrimType = MB_PRIMTYPE_TRILIST;
    int m_iPrimCount = -1;
    bool m_bVLocked = false, m_bILocked = false;
    VTextureObject* m_channels[16] = {};
    VTextureObject* m_pCube = nullptr;
    void* m_pTechnique = nullptr;
    VSimpleRenderState_t m_state;
    unsigned int m_glVao = 0, m_glVbo = 0, m_glIbo = 0;
    bool m_bGLDirty = true;
    std::unique_ptr<VisRenderVertexBuffer> m_pDrawBuffer;
    bool m_bDrawDirty = true;
};

class VisMeshBufferObject_cl : public VisObject3D_cl {
public:
    explicit VisMeshBufferObject_cl(VisMeshBuffer_cl* mesh = nullptr);
    ~VisMeshBufferObject_cl() override;

    void SetMeshBuffer(VisMeshBuffer_cl* mesh);
    VisMeshBuffer_cl* GetMeshBuffer() const { return m_pMesh; }
    // Render stage (hook constant) and the sort key within it.
    void SetOrder(unsigned int order, int subOrder = 0) { m_iOrder = order, m_iSubOrder = subOrder; }
    unsigned int GetOrder() const { return m_iOrder; }
    int GetSubOrder() const { return m_iSubOrder; }
    void SetVisibleBitmask(unsigned int m) { m_iVisibleBitmask = m; }
    unsigned int GetVisibleBitmask() const { return m_iVisibleBitmask; }
    // A box for the visibility test (object space); null: the buffer's own box.
    void SetVisibilityBoundingBox(const VisBoundingBox_cl* box);
    VisBoundingBox_cl GetLocalBoundingBox() const;
    // Taken out of the automatic visibility test (always drawn when the mask fits).
    void SetUseVisibilityTest(bool on) { m_bVisTest = on; }
    bool GetUseVisibilityTest() const { return m_bVisTest; }
    // A technique of the object's own, drawn in place of its mesh's (objects over one mesh
    // may each look their own way); null: the mesh's. Not held: the caller keeps it.
    void SetTechnique(void* technique) { m_pTechnique = technique; }
    void* GetTechnique() const { return m_pTechnique; }

    // Every object alive, in creation order.
    static int GetObjectCount();
    static VisMeshBufferObject_cl* GetObject(int i);

private:
    friend struct MeshObjectList;
    VisMeshBuffer_cl* m_pMesh = nullptr;
    void* m_pTechnique = nullptr;
    // Where this object stands in the list of all of them.
    size_t m_iListIndex = 0;
    unsigned int m_iOrder = 0;
    int m_iSubOrder = 0;
    unsigned int m_iVisibleBitmask = 0xFFFFFFFFu;
    bool m_bHasVisBox = false;
    VisBoundingBox_cl m_visBox;
    bool m_bVisTest = true;
};

// A growable list of mesh-buffer objects (not owning).
class VisMeshBufferObjectCollection_cl {
public:
    explicit VisMeshBufferObjectCollection_cl(int initial = 16, int grow = 16) {
        (void)grow;
        m_list.reserve(size_t(initial > 0 ? initial : 0));
    }
    void AppendEntry(VisMeshBufferObject_cl* o) { m_list.push_back(o); }
    void Clear() { m_list.clear(); }
    int GetNumEntries() const { return int(m_list.size()); }
    VisMeshBufferObject_cl* GetEntry(int i) const { return m_list[size_t(i)]; }

private:
    std::vector<VisMeshBufferObject_cl*> m_list;
};
