/*
 * Turns an actor's mesh into a plain list of world-space triangle corners for the scene grid.
 * CarriesFloors first decides by type, prototype flag and burn state; then the model's vertices
 * and indices are copied out and each corner is scaled, rotated and moved by the entity's
 * transform. The result is unindexed, so three consecutive entries make one triangle.
 */
#include "Game/objects/objectfloors.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"

namespace {

bool CarriesFloors(const EGenericObject& object) {
    if (object.mType == kActorOpenHouse) return true;
    if (object.mType != kActorObject) return false;
    const EPrototype* prototype = object.mPrototype;
    if (!prototype || !(prototype->mFlags & EPrototype::kWalkable)) return false;
    // Each burn state has its own terrain slot, so an object can lose or gain its floor as it
    // burns.
    switch (object.mBurnState) {
        case EGenericObject::kBurnNormal: return prototype->mTerrainTypes[0] != nullptr;
        case EGenericObject::kBurnHalf: return prototype->mTerrainTypes[1] != nullptr;
        case EGenericObject::kBurnFull: return prototype->mTerrainTypes[2] != nullptr;
        default: return false;
    }
}

} // namespace

bool GetObjectFloorTriangles(Actor* actor, std::vector<VisVector_cl>& corners) {
    // Emptied before the first check, so a false result never leaves corners of an earlier call
    // behind.
    corners.clear();
    EGenericObject* object = actor ? actor->AsGameObject() : nullptr;
    if (!object || !CarriesFloors(*object)) return false;
    const VisBaseEntity_cl* entity = object->mEntity;
    const VisModel_cl* model = entity ? entity->GetMesh() : nullptr;
    if (!model) return false;
    const int vertexCount = model->GetNumOfVertices();
    const int triangleCount = model->GetNumOfTriangles();
    if (vertexCount <= 0 || triangleCount <= 0) return false;
    std::vector<float> vertices(size_t(vertexCount) * 3);
    std::vector<int> indices(size_t(triangleCount) * 3);
    const int copiedVertices = model->CopyModelVertices(vertices.data(), vertexCount);
    const int copiedTriangles = model->CopyModelTriangleIndices(indices.data(), triangleCount);
    // World = position + R (S local): the entity's own transform.
    const VisMatrix3x3_cl& rotation = entity->GetRotationMatrix();
    const VisVector_cl& scale = entity->GetScaling();
    const VisVector_cl& position = entity->GetPosition();
    corners.reserve(size_t(copiedTriangles) * 3);
    for (int t = 0; t < copiedTriangles; ++t) {
        const int* tri = &indices[size_t(t) * 3];
        // Indices are checked against the number of vertices really copied, not the number asked
        // for; a triangle with one bad index is dropped whole, which keeps the list a multiple of
        // three.
        if (tri[0] < 0 || tri[1] < 0 || tri[2] < 0 || tri[0] >= copiedVertices || tri[1] >= copiedVertices ||
            tri[2] >= copiedVertices)
            continue;
        for (int c = 0; c < 3; ++c) {
            const float* v = &vertices[size_t(tri[c]) * 3];
            corners.push_back(position +
                              rotation * VisVector_cl(v[0] * scale.x, v[1] * scale.y, v[2] * scale.z));
        }
    }
    return !corners.empty();
}
