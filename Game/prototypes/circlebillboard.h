#pragma once
// A flat disc with a ring around it, turned towards a facing point (or the main camera),
// drawn with vertex colours: the editor marks radii with it (fire objects, bridge install
// points, prototype parts). The disc and the inner ring are red, the outer ring yellow and
// fainter; an inner radius of 0 leaves a filled ring from the centre to the outer radius.

#include "platform/engine/vmath.h"
#include "platform/engine/vmeshbuffer.h"

#include <cstdint>
#include <vector>

class VCompiledTechnique;

// The mesh object of a circle: it keeps the centre, the radii, the facing point and a
// copy of what it wrote into its buffer (vertices of position and colour, 16-bit indices).
class ECircleMeshObject : public VisMeshBufferObject_cl {
public:
    struct Vertex {
        float x, y, z;
        uint8_t colour[4];
    };
    static constexpr int kStride = 16;

    ECircleMeshObject(VisMeshBuffer_cl* mesh, const VisVector_cl& centre, float inner, float outer,
                      int segments, const VisVector_cl* facing);
    void Rebuild();
    void BuildVertices();
    void BuildIndices();

    VisVector_cl mCentre{0, 0, 0, 1};
    float mInnerRadius = 0.0f, mOuterRadius = 0.0f;
    const VisVector_cl* mFacing = nullptr; // owned by the caller
    int mSegments = 0;
    VisBoundingBox_cl mBounds;
    std::vector<Vertex> mVertices;  // 2 x segments + 1
    std::vector<uint16_t> mIndices; // 9 x segments
};

class ECircleBillboard {
public:
    ECircleBillboard(const VisVector_cl& centre, float inner, float outer, int segments,
                     const VisVector_cl* facing = nullptr);
    ~ECircleBillboard();
    ECircleBillboard(const ECircleBillboard&) = delete;
    ECircleBillboard& operator=(const ECircleBillboard&) = delete;

    void SetCentre(const VisVector_cl& centre);
    void SetInnerRadius(float radius);
    void SetOuterRadius(float radius);
    void SetSize(float outerRadius) { SetOuterRadius(outerRadius); }
    // All bits shown, 0 hidden.
    void SetVisible(bool visible);
    bool IsVisible() const { return mObject && mObject->GetVisibleBitmask() != 0; }
    void Release();
    ECircleMeshObject* GetMeshObject() const { return mObject; }
    VisMeshBuffer_cl* GetMesh() const { return mMesh; }

private:
    VisMeshBuffer_cl* mMesh = nullptr;
    ECircleMeshObject* mObject = nullptr;
    VCompiledTechnique* mTechnique = nullptr;
};
