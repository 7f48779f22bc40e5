// The decals' visibility grouping after a map or save game is read.

#include "Game/scene/actor.h"
#include "Game/scene/decalzones.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/engine/vmath.h"

void EScene::MergeDecalBounds() {
    ESceneGrid& grid = GetGrid();
    for (auto* n = mDecals.First(); n; n = mDecals.Next(n)) {
        Actor* actor = n->GetValue();
        auto* decal = dynamic_cast<EDecalZones*>(actor);
        // Only decals the grid holds: one never filed has no cells to search around.
        if (!decal || actor->mCellMinX < 0) continue;
        VisBoundingBox_cl box(actor->mBoxMin, actor->mBoxMax);
        VisVisibilityObject_cl* zone = decal->GetVisibilityObject();
        if (grid.FindActorsNearActor(actor, 500.0f, kActorDecal)) {
            for (int i = 0; i < grid.GetResultCount(); ++i) {
                Actor* other = grid.GetResult(i);
                if (other == actor) continue;
                box.Inflate(VisBoundingBox_cl(other->mBoxMin, other->mBoxMax));
                if (auto* near = dynamic_cast<EDecalZones*>(other)) near->SetVisibilityObject(zone);
            }
        }
        actor->mQueryStamp = 0;
        const VisVector_cl& at = decal->GetMeshPosition();
        const VisVector_cl offset(at.x, at.y, at.z);
        decal->SetVisibilityBox(VisBoundingBox_cl(box.m_vMin - offset, box.m_vMax - offset));
    }
}
