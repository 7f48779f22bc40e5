// What the editor shows and records of a fire object: the radius circle, the marker, the
// lines along which heat would spread, and the undo steps of its editing operations.

#include "Game/effects/EFireObject.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/undo.h"
#include "Game/shapes/markermesh.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"

#include <utility>
#include <vector>

namespace {

constexpr int kCircleSegments = 10;
constexpr int kMarkerCircleSegments = 20;
const VColorRef kSpreadLineColour(255, 128, 0, 255);

// One editing step: the fire object and its position, radii and material before the step.
// Undo and redo exchange them with the object's.
class EFireObjectUndo : public EUndoEntry {
public:
    // The constructor copies the fire's present values, so the entry has to be built before the
    // edit touches them. The step name only shapes the description: "Move" gives "Edit Fire-Object
    // : Move", a null step leaves the part after "Edit Fire-Object " empty.
    EFireObjectUndo(EFireObject* fire, const char* step)
        : mFire(fire), mPosition(fire->mPosition), mInner(fire->mInnerRadius), mOuter(fire->mOuterRadius),
          mMaterial(fire->GetMaterialName()) {
        mDescription.Format("Edit Fire-Object %s%s", step ? ": " : "", step ? step : "");
    }
    // Undo and Redo are the same exchange, because the entry always holds the state the object
    // does not have. If a move took x from 10 to 14, the entry holds 10; Undo gives the object 10
    // and keeps 14, and Redo swaps them back. This works as long as the two calls alternate.
    void Undo() override { mFire->SwapEditorValues(mPosition, mInner, mOuter, mMaterial); }
    void Redo() override { mFire->SwapEditorValues(mPosition, mInner, mOuter, mMaterial); }
    int GetSize() const override { return int(sizeof(*this)) + mMaterial.GetLength(); }

private:
    // Not owned. The fire has to outlive the entry, since both directions go through this pointer.
    EFireObject* mFire;
    VisVector_cl mPosition;
    float mInner, mOuter;
    BLString mMaterial;
};

} // namespace

// mUndoing is raised while SwapEditorValues runs, so nothing called from there can push a further
// entry for the step being undone.
bool EFireObject::RecordsUndo() const {
    if (!EScene::IsEditorRunning() || mUndoing) return false;
    // Fires of objects and units follow their carrier; only placed fires are edited.
    if (mParent || mLinkedUnit) return false;
    // Values set while a map is read or a network copy is made are not edits. A fire without a
    // scene passes this test.
    const EScene* scene = GetScene();
    return !(scene && (scene->mReadingMap || scene->mMakingNetCopy));
}

// Call this before changing anything: the entry reads the fire's values as they are at this
// moment.
void EFireObject::RecordUndo(const char* step) {
    if (RecordsUndo()) EUndoDialog::Push(std::make_unique<EFireObjectUndo>(this, step));
}

// The parameters go both ways: they bring the values to set and return with those the fire had.
// The old ones are therefore copied first, the material name included, before ApplyMaterialName is
// called.
void EFireObject::SwapEditorValues(VisVector_cl& position, float& inner, float& outer, BLString& material) {
    mUndoing = true;
    const VisVector_cl oldPosition = mPosition;
    const float oldInner = mInnerRadius, oldOuter = mOuterRadius;
    const BLString oldMaterial = mMaterialName;
    mPosition = VisVector_cl(position.x, position.y, position.z, 1.0f);
    // The outer radius first when it grows, so that the inner one is never clamped by
    // the old outer radius (and the other way round).
    mOuterRadius = outer;
    mInnerRadius = inner;
    ApplyMaterialName(material.GetText());
    // Effects, bounds and circle follow from the position and the radii, so they are renewed after
    // both are in place. The moving operations below end with the same three calls.
    PlaceEffects();
    UpdateBounds();
    UpdateCircle();
    position = oldPosition;
    inner = oldInner;
    outer = oldOuter;
    material = oldMaterial;
    mUndoing = false;
}

void EFireObject::Move(const VisVector_cl& offset) {
    RecordUndo("Move");
    mPosition += VisVector_cl(offset.x, offset.y, offset.z);
    // The sum may have changed w; a position keeps w at 1.
    mPosition.w = 1.0f;
    PlaceEffects();
    UpdateBounds();
    UpdateCircle();
}

void EFireObject::MoveToFloor() {
    RecordUndo("Move To Floor");
    // Raised by the inner radius, so that the inner sphere rests on the floor: floor height 2 and
    // inner radius 1.5 give z = 3.5, where MoveCenterToFloor gives 2. Without a scene the height
    // stays.
    if (EScene* scene = GetScene()) mPosition.z = scene->GetGrid().GetFloorHeight(mPosition) + mInnerRadius;
    PlaceEffects();
    UpdateBounds();
    UpdateCircle();
}

void EFireObject::MoveCenterToFloor() {
    RecordUndo("Move Center To Floor");
    if (EScene* scene = GetScene()) mPosition.z = scene->GetGrid().GetFloorHeight(mPosition);
    PlaceEffects();
    UpdateBounds();
    UpdateCircle();
}

// ---- display -----------------------------------------------------------------------------

void EFireObject::SetCircleVisible(bool visible) {
    // The wish is kept outside the editor too, because SetShown combines it with the visibility of
    // the whole fire.
    mCircleWanted = visible;
    if (!EScene::IsEditorRunning()) return;
    // The circle is made on the first request to show it; hiding one that does not exist creates
    // nothing.
    if (visible && !mCircle) {
        mCircle = std::make_unique<ECircleBillboard>(mPosition, mInnerRadius, mOuterRadius, kCircleSegments);
    }
    if (mCircle) mCircle->SetVisible(visible);
    mCircleShown = visible;
}

void EFireObject::UpdateCircle() {
    if (!mCircle) return;
    mCircle->SetCentre(mPosition);
    // The inner radius goes to 0 first so that the new outer one cannot fall below it. Going from
    // radii 4 and 6 to 1 and 3, an outer radius of 3 would otherwise lie inside the old inner 4
    // for a moment.
    mCircle->SetInnerRadius(0.0f);
    mCircle->SetOuterRadius(mOuterRadius);
    mCircle->SetInnerRadius(mInnerRadius);
}

// Hiding the fire leaves mCircleWanted alone, so showing it again brings back the circle only
// where it was asked for. The soot mesh needs some soot as well as the shown flag.
void EFireObject::SetShown(bool shown) {
    if (mCircle) mCircle->SetVisible(shown && mCircleWanted);
    mCircleShown = shown && mCircleWanted;
    if (mSootMeshObject)
        mSootMeshObject->SetVisibleBitmask(shown && mSootShown * 255.0f > 0.0f ? 0xFFFFFFFFu : 0u);
}

void EFireObject::DrawMarker(VColorRef colour) {
    VisVector_cl at(mPosition.x, mPosition.y, mPosition.z);
    if (EScene* scene = GetScene()) at.z = scene->GetGrid().GetFloorHeight(mPosition);
    DrawMarkerCross(at, colour);
    for (float radius : {mInnerRadius, mOuterRadius})
        DrawGroundCircle(mPosition, radius, kMarkerCircleSegments, colour.r, colour.g, colour.b, 1.0f);
}

void EFireObject::DrawEditorHelpers() {
    const VColorRef white(255, 255, 255, 255);
    DrawMarker(white);
    const ECircleMeshObject* circle = mCircle ? mCircle->GetMeshObject() : nullptr;
    if (!circle || circle->mSegments < 1) return;
    // The outline: the outer ring of the circle.
    const auto& v = circle->mVertices;
    // Outer vertices sit at the even indices from 2 on, and the modulo closes the ring: with 10
    // segments, i = 9 joins vertex 20 to vertex 2.
    for (int i = 0; i < circle->mSegments; ++i) {
        const int j = (i + 1) % circle->mSegments;
        const auto& a = v[size_t(2 * i + 2)];
        const auto& b = v[size_t(2 * j + 2)];
        Vision::Game.DrawSingleLine(VisVector_cl(a.x, a.y, a.z), VisVector_cl(b.x, b.y, b.z), white, 1.0f);
    }
}

void EFireObject::DrawSpreadLines() {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(this, mOuterRadius - mInnerRadius, kActorFireObject)) return;
    // Copied out of the grid, so the loop does not depend on the grid's result buffer staying as
    // it is.
    const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    const VisVector_cl from(mPosition.x, mPosition.y, mPosition.z);
    for (Actor* actor : found) {
        // The cast relies on the search above having asked for kActorFireObject.
        auto* n = static_cast<EFireObject*>(actor);
        if (n == this) continue;
        const VisVector_cl to(n->mPosition.x, n->mPosition.y, n->mPosition.z);
        // Positive while the distance is below this outer radius plus the neighbour's inner one.
        // With outer radius 10 and a neighbour of inner radius 2, distance 7 gives 1 - 5/10 = 0.5
        // and a line; distance 12 gives 0 and none. The negated test below also drops a NaN.
        const float t = 1.0f - ((to - from).GetLength() - n->mInnerRadius) / mOuterRadius;
        if (!(t > 0.0f)) continue;
        Vision::Game.DrawSingleLine(from, to, kSpreadLineColour, 1.0f);
        // The thick half starts at this fire and ends midway, which shows the direction the heat
        // takes.
        Vision::Game.DrawSingleLine(from, (from + to) * 0.5f, kSpreadLineColour, 3.0f);
    }
}
