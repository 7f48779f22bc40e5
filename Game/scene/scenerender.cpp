// The scene's part of a rendered frame: the editor's overlays after the update, the render
// preparation before the frame, and the collection of entities in the visible cells.

#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/actor.h"
#include "Game/scene/editorview.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/state/GameState.h"
#include "Game/world/liquid.h"
#include "audio/voicegrid.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vlight.h"
#include "re_dodeziz/variable.h"

namespace {

// Decides about path drawing only outside the editor and only while a game state exists; in the
// editor the kNoPaths bit decides instead.
BLVariable gShowPaths("q4_showpaths", false, 2);

// Bits of the editor's view flags. A set bit hides its overlay, so a flags value of 0 draws all
// three kinds.
constexpr uint32_t kNoParticleSourceBoxes = 0x1000;
constexpr uint32_t kNoPaths = 0x2000;
constexpr uint32_t kNoStoppingPoints = 0x10000;

// Every actor of the map, gathered first: drawing may not change the map under the walk.
template <typename T>
std::vector<T*> All(const EScene::ActorMap& map) {
    // The list holds plain pointers and skips actors of other classes, so it is good only while
    // the actors in it live.
    std::vector<T*> out;
    for (auto* n = map.First(); n; n = map.Next(n))
        if (auto* actor = dynamic_cast<T*>(n->GetValue())) out.push_back(actor);
    return out;
}

// Draws a box of 60 units a side around the position, a 40-unit line along the rotation's third
// column and a 20-unit line centred on the position along the first. Green stands for selected,
// blue for the rest.
void DrawParticleSource(const EGenericObject& object) {
    const VisVector_cl& p = object.mPosition;
    const VisVector_cl reach(30, 30, 30);
    const VColorRef colour = VColorRef::FromARGB(object.IsSelected() ? 0xff00ff00u : 0xff0000ffu);
    Vision::Game.DrawBoundingBox(VisBoundingBox_cl(p - reach, p + reach), colour, 1.0f);
    const VisVector_cl z = object.mRotation.GetColumn(2), x = object.mRotation.GetColumn(0);
    Vision::Game.DrawSingleLine(p, p + z * 40.0f, colour, 1.0f);
    Vision::Game.DrawSingleLine(p - x * 10.0f, p + x * 10.0f, colour, 1.0f);
}

// An entity the engine would draw.
void Add(std::vector<VisBaseEntity_cl*>& out, VisBaseEntity_cl* entity) {
    // Null is accepted, so callers pass optional entities such as a person's equipment without a
    // test of their own.
    if (entity && entity->GetVisibleBitmask() != 0) out.push_back(entity);
}

void AddChildModels(std::vector<VisBaseEntity_cl*>& out, const std::map<int32_t, EChildState>& children) {
    for (const auto& [id, child] : children)
        if (child.mEnabled) Add(out, child.mEntity);
}

// An object without a prototype counts as not plain, as does one whose prototype has any flag set;
// both stay out of the collection where this is asked.
bool HasPlainPrototype(const EGenericObject& object) {
    return object.mPrototype && object.mPrototype->mFlags == 0;
}

} // namespace

void EScene::DrawEditorOverlays() {
    const bool editor = IsEditorRunning();
    const uint32_t flags = GetEditorViewFlags();
    if (editor) {
        for (EGenericObject* object : All<EGenericObject>(mPersons)) object->DrawDebugOverlay();
        // The editor runs no game frame: the persons' bars and icons follow the view here.
        for (EPerson* person : All<EPerson>(mPersons)) person->UpdateOverheadDisplay();
        for (EGenericObject* object : All<EGenericObject>(mVehicles)) object->DrawDebugOverlay();
        for (EOpenHouse* house : All<EOpenHouse>(mOpenHouses)) house->DebugDraw();
        if (!(flags & kNoParticleSourceBoxes))
            for (EGenericObject* object : All<EGenericObject>(mGameObjects))
                if (object->GetType() == kActorObject && object->mPrototype &&
                    object->mPrototype->mIsParticle)
                    DrawParticleSource(*object);
        if (!(flags & kNoStoppingPoints))
            for (EStoppingPoint* point : All<EStoppingPoint>(mStoppingPoints))
                point->DrawAreas(point == EStoppingPoint::GetHighlighted());
    }
    const bool inGame = GameState::Current() != nullptr;
    // In the editor a clear kNoPaths bit is enough. Elsewhere both a current game state and the
    // console variable are needed.
    if ((editor && !(flags & kNoPaths)) || (!editor && inGame && gShowPaths.GetBool()))
        for (EPath* path : All<EPath>(mPaths)) path->Draw(false);
}

// Works off the lights queued in mCoronaChecks: one whose point projects into the view gets a
// corona fade target of 0, the others keep theirs. The queue is emptied even when there is no view
// or camera, so a light must be queued again for another check.
void EScene::ProcessCoronaChecks() {
    const VisRenderContext_cl* view = Vision::Contexts.GetMainRenderContext();
    if (view && view->GetCamera()) {
        const VisVector_cl facing = view->GetCamera()->GetRotationMatrix().GetColumn(0);
        for (VisLightSource_cl* light : mCoronaChecks) {
            float x, y;
            // The tested point lies 8 units from the light against the camera's first rotation
            // column. Null entries and points that do not project are passed over.
            if (!light || !view->Project2D(light->GetPosition() - facing * 8.0f, x, y)) continue;
            // The upper bounds are exclusive: in a view 800 wide, x = 0 counts as inside and x =
            // 800 does not.
            if (x >= 0.0f && y >= 0.0f && x < float(view->GetWidth()) && y < float(view->GetHeight()))
                light->SetCoronaFadeTarget(0.0f);
        }
    }
    mCoronaChecks.Clear();
}

void EScene::PrepareRender() {
    if (mQuadBatcher) mQuadBatcher->Rebuild();
    for (EGenericObject* object : All<EGenericObject>(mGameObjects)) object->RenderPush();
    for (ELiquid* liquid : All<ELiquid>(mLiquids)) liquid->PrepareRender();
    if (mVoiceGrid) mVoiceGrid->Update();
}

// Appends to the collection and never clears it. False means that no node is visible and nothing
// was added; true only says that there were visible nodes, even if no entity passed the tests.
bool EScene::CollectVisibleEntities(std::vector<VisBaseEntity_cl*>& collection) {
    int counts[32] = {}, visibleCells = 0, burningCells = 0;
    // Only the number of visible nodes matters here; the other two results are filled because the
    // call demands them.
    mGrid->CountVisible(counts, visibleCells, burningCells);
    if (visibleCells == 0) return false;
    mGrid->FindVisibleActors(kActorObject | kActorHouse | kActorVehicle | kActorPerson | kActorOpenHouse);
    // The results live in the grid: copied before any look-up may ask it again.
    std::vector<Actor*> found(mGrid->GetResults(), mGrid->GetResults() + mGrid->GetResultCount());
    for (Actor* actor : found) {
        auto* object = dynamic_cast<EGenericObject*>(actor);
        if (!object) continue;
        switch (actor->GetType()) {
            case kActorObject:
            case kActorHouse:
                if (!HasPlainPrototype(*object)) break;
                Add(collection, object->mEntity);
                AddChildModels(collection, object->mChildModels);
                break;
            case kActorVehicle:
                Add(collection, object->mEntity);
                AddChildModels(collection, object->mChildModels);
                // Attached objects are held by ID, so each is looked up afresh, and one that no
                // longer exists is skipped. Only their main entity is added, not their child
                // models.
                for (int32_t id : object->mAttachedIds)
                    if (EGenericObject* attached = FindObject(id); attached && HasPlainPrototype(*attached))
                        Add(collection, attached->mEntity);
                break;
            case kActorPerson: {
                Add(collection, object->mEntity);
                // The static casts here and for open houses rest on the actor's type value
                // matching its class.
                auto* person = static_cast<EPerson*>(object);
                Add(collection, person->mEquipmentEntity);
                Add(collection, person->mTwoHandedEntity);
                break;
            }
            case kActorOpenHouse: {
                Add(collection, object->mEntity);
                AddChildModels(collection, object->mChildModels);
                AddChildModels(collection, static_cast<EOpenHouse*>(object)->mDoorParts);
                break;
            }
            default: break;
        }
    }
    return true;
}
