#pragma once
// What the editor markers of the map share: one engine mesh with its mesh object and the
// technique it is drawn with (released together), the 600-vertex ball of the point
// markers, placing a point on the floor, and the crosses and arrows drawn each frame.

#include "platform/engine/vmath.h"

#include <cstdint>

class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;

class EMarkerMesh {
public:
    EMarkerMesh() = default;
    ~EMarkerMesh() { Release(); }
    EMarkerMesh(const EMarkerMesh&) = delete;
    EMarkerMesh& operator=(const EMarkerMesh&) = delete;

    bool IsBuilt() const { return mMesh != nullptr; }
    // Takes the buffer (one reference, released here later) and makes its object, drawn
    // with the named technique and visible to every render context.
    void Adopt(VisMeshBuffer_cl* mesh, const char* technique);
    void Release();
    void SetPosition(const VisVector_cl& position);
    void SetVisible(bool visible);
    VisMeshBuffer_cl* GetMesh() const { return mMesh; }
    VisMeshBufferObject_cl* GetObject() const { return mObject; }

private:
    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mObject = nullptr;
    VCompiledTechnique* mTechnique = nullptr;
};

// Vertices of position (three floats) and colour (r, g, b, a bytes): 16 bytes each.
constexpr int kMarkerVertexStride = 16;
VisMeshBuffer_cl* NewPositionColorMesh(int vertexCount);
void WritePositionColorVertex(uint8_t* vertex, const VisVector_cl& p, const uint8_t rgba[4]);

// A ball around the origin of 10 bands by 10 sectors, two triangles per patch (600
// vertices), in one colour.
VisMeshBuffer_cl* BuildBallMesh(float radius, const uint8_t rgba[4]);

// A game is running (not the editor).
bool InGame();

// Raised by 150 and dropped onto the highest floor below (the scene grid's).
void PlaceOnFloor(VisVector_cl& position);

// Three lines of 60 units along x, y and z through the point.
void DrawMarkerCross(const VisVector_cl& at, VColorRef colour);
// A line from the point along the direction over length, with two 20-unit barbs at its tip.
void DrawMarkerArrow(const VisVector_cl& from, const VisVector_cl& direction, float length, VColorRef colour,
                     float width);
