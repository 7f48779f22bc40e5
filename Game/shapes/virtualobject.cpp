/*
 * Implements a polygon area with a height that lists the actors inside it and gives the route
 * finder a terrain type. The polygon's change count drives the work: UpdateShape compares it with
 * mLastPointsChange and, only when they differ, renews the bounding box, the grid registration and
 * the editor's prism. The route finder is refreshed after that, since it has to follow the shape.
 * Loading, height changes and activation run both steps, while SetPoints leaves them to a later
 * refresh. Two callbacks shared by all objects link them to the editor.
 */
#include "Game/shapes/virtualobject.h"

#include "Game/shapes/areatest.h"

#include "Game/common/serialstringtable.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Helpers.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/os/random.h"
#include "re_dodeziz/array.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <cmath>

namespace {

EVirtualObject::EditorListSink gVirtualObjectEditorList = nullptr;
EVirtualObject::EditedObjectSource gVirtualObjectEdited = nullptr;

// Without a running editor or a source for the edited object this is false, so SetActive and
// SetShown refuse nothing in a game.
bool IsEditedInEditor(const EVirtualObject* object) {
    return EScene::IsEditorRunning() && gVirtualObjectEdited && gVirtualObjectEdited() == object;
}

constexpr unsigned kVirtualObjectEditorOrder = 512;

// Null while there is no scene, so callers test the result first.
ESceneGrid* SceneGrid() {
    EScene* scene = GetScene();
    return scene ? &scene->GetGrid() : nullptr;
}

} // namespace

// Taking over the polygon's own count marks the new polygon as handled: UpdateShape does nothing
// until the points change or the mark is reset.
EVirtualObject::EVirtualObject() : Actor(kActorVirtualObject), mTerrainType(ETerrainTypes::GetDefaultType()) {
    mLastPointsChange = mPolygon.GetChangeCount();
}

EVirtualObject::~EVirtualObject() {
    // Returns early for an inactive object and is refused for the edited one, so the steps below
    // do not rely on it.
    SetActive(false);
    // Also when the object never reached the scene's removal (a reader's newcomer).
    if (ESceneGrid* grid = SceneGrid(); grid && mCellMinX >= 0) grid->RemoveActor(this, true);
    GetRouter().RemoveVirtualObject(this);
    mInside.clear();
}

// Any car factor above 0 rules water out, whatever the others are. Car 0 with boat 0.5 is water;
// car 0.1 with boat 0.5 is not, and neither is an area with all four at 0.
bool EVirtualObject::IsWater() const {
    const ETerrainType& t = mTerrainType;
    return t.GetFactor(ETerrainType::kCar) <= 0.0f &&
           (t.GetFactor(ETerrainType::kBoat) > 0.0f || t.GetFactor(ETerrainType::kShip) > 0.0f ||
            t.GetFactor(ETerrainType::kDiver) > 0.0f);
}

bool EVirtualObject::IsVirtualFloor() const {
    return mTerrainType.GetFactor(ETerrainType::kVirtualFloor) > 0.0f;
}

void EVirtualObject::SetTerrainType(const char* name) {
    if (!name || !*name) return;
    // The type is held by value, so the object does not point into the registry. The route finder
    // is not told here; callers do that afterwards.
    if (const ETerrainType* type = GetTerrainTypes()->Find(name)) mTerrainType = *type;
}

void EVirtualObject::SetPoints(const EPolygon& points) {
    mPolygon.CopyPoints(points);
}

void EVirtualObject::SetHeight(float height) {
    mHeight = height;
    // The height is no part of the polygon, so the change count does not show it. Without this
    // reset UpdateShape could return at once and leave the box at the old height.
    mLastPointsChange = -1;
    UpdateShape();
    GetRouter().RefreshVirtualObject(this);
}

void EVirtualObject::RefreshIfChanged() {
    if (mPolygon.GetChangeCount() == mLastPointsChange) return;
    UpdateShape();
    GetRouter().RefreshVirtualObject(this);
}

// Unlike RefreshIfChanged this tells the route finder even when the points are the same, for
// changes the count does not show, such as another terrain type.
void EVirtualObject::RefreshRouter() {
    UpdateShape();
    GetRouter().RefreshVirtualObject(this);
}

void EVirtualObject::UpdateShape() {
    if (mPolygon.GetChangeCount() == mLastPointsChange) return;
    // Stored before the point check, so a polygon with too few points is dealt with once and not
    // at every call.
    mLastPointsChange = mPolygon.GetChangeCount();
    if (mPolygon.GetPointCount() < 3) {
        SetActive(false);
        return;
    }
    // Set directly, because SetActive(true) would lower the mark and call this method again.
    mActive = true;
    if (EScene::IsEditorRunning()) BuildEditorMesh();
    ESceneGrid* grid = SceneGrid();
    // Has to come before the box changes, as the registration was made for the old box; AddActor
    // below enters the object under the new one.
    if (grid) grid->RemoveActor(this, true);
    ResetBoundingBox();
    for (auto* node = mPolygon.mPointList.GetHead(); node; node = node->next) {
        const EPolygonPoint& p = *node->value;
        // Points may lie at different heights, so each adds its own bottom and top: z 10 and 30
        // with height 512 give a box from 10 to 542.
        ExtendBoundingBox(p.x, p.y, p.z);
        ExtendBoundingBox(p.x, p.y, p.z + mHeight);
    }
    if (grid) grid->AddActor(this);
}

// Builds one triangle list for both marker objects. The buffer size is fixed before writing, so it
// has to match the loops exactly: a square has 2 triangles, thus 6 corners, which makes 12
// vertices for top and bottom plus 4 edges times 6, in all 36 vertices or 12 triangles.
void EVirtualObject::BuildEditorMesh() {
    std::vector<VisVector_cl> points;
    for (auto* node = mPolygon.mPointList.GetHead(); node; node = node->next)
        points.push_back(node->value->GetPosition());
    // With counterclockwise points the wall triangles below face outwards; in clockwise order they
    // would face inwards.
    if (!mPolygon.IsCounterClockwise()) std::reverse(points.begin(), points.end());
    BLArray<VisVector_cl> outline, triangles;
    for (const VisVector_cl& p : points) outline.Append(p);
    TriangulatePolygon(outline, triangles);
    // Drops an incomplete last triangle, so the bottom loop can read i + 2 within the array.
    const int corners = triangles.GetCount() - triangles.GetCount() % 3;
    const int count = 2 * corners + int(points.size()) * 6;
    VisMeshBuffer_cl* mesh = NewPositionColorMesh(count);
    if (auto* v = static_cast<uint8_t*>(mesh->LockVertices())) {
        // ARGB (64, 255, 128, 0) in r, g, b, a order.
        const uint8_t colour[4] = {255, 128, 0, 64};
        const VisVector_cl up(0, 0, mHeight);
        auto put = [&](const VisVector_cl& p) {
            WritePositionColorVertex(v, p, colour);
            v += kMarkerVertexStride;
        };
        for (int i = 0; i < corners; ++i) put(triangles[i] + up);
        // The bottom face looks down: each triangle in reverse winding.
        for (int i = 0; i < corners; i += 3) {
            put(triangles[i + 2]);
            put(triangles[i + 1]);
            put(triangles[i]);
        }
        for (size_t i = 0; i < points.size(); ++i) {
            const VisVector_cl& a = points[i];
            // The remainder closes the outline: with 4 points the last wall runs from point 3 back
            // to point 0.
            const VisVector_cl& b = points[(i + 1) % points.size()];
            for (const VisVector_cl& w : {a, b, b + up, a, b + up, a + up}) put(w);
        }
        mesh->UnLockVertices();
    }
    mesh->SetPrimitiveCount(2 * (corners / 3 + int(points.size())));
    mesh->AddRef(); // one reference for each of the two objects
    mAreaMesh.Adopt(mesh, "editor_vobject");
    mLineMesh.Adopt(mesh, "editor_line");
    for (EMarkerMesh* m : {&mAreaMesh, &mLineMesh})
        if (m->GetObject()) m->GetObject()->SetOrder(kVirtualObjectEditorOrder);
    ShowEditorMesh();
}

void EVirtualObject::ShowEditorMesh() {
    const bool visible = mShown && !InGame();
    mAreaMesh.SetVisible(visible);
    mLineMesh.SetVisible(visible);
}

void EVirtualObject::SetShown(bool shown) {
    if (!shown && IsEditedInEditor(this)) return;
    mShown = shown;
    ShowEditorMesh();
}

void EVirtualObject::SetActive(bool on) {
    if (on == mActive) return;
    if (!on && IsEditedInEditor(this)) return;
    mActive = on;
    if (!on) {
        mAreaMesh.Release();
        mLineMesh.Release();
        if (!EScene::IsEditorRunning())
            if (ESceneGrid* grid = SceneGrid()) grid->RemoveActor(this, true);
        return;
    }
    // Makes the mark differ from the polygon's count, 7 becoming 6 for example, so UpdateShape
    // rebuilds what switching off released. With fewer than three points it switches the object
    // off again.
    --mLastPointsChange;
    UpdateShape();
    GetRouter().RefreshVirtualObject(this);
}

bool EVirtualObject::Refresh(uint32_t typeMask) {
    mInside.clear();
    // The grid search below starts from this object's box, so the box has to be current first.
    if (mPolygon.GetChangeCount() != mLastPointsChange) {
        UpdateShape();
        GetRouter().RefreshVirtualObject(this);
    }
    ESceneGrid* grid = SceneGrid();
    if (!grid || !grid->FindActorsNearActor(this, 0.0f, typeMask) || grid->GetResultCount() == 0)
        return false;
    // The grid's result list is shared: copy it before looking at the actors.
    const std::vector<Actor*> found(grid->GetResults(), grid->GetResults() + grid->GetResultCount());
    for (Actor* actor : found) {
        if (!actor || actor->mHidden) continue;
        // The grid search was only the rough pass; this test holds each actor against the polygon
        // itself.
        if (IsActorInArea(mPolygon, *this, *actor)) mInside.push_back(actor);
    }
    return !mInside.empty();
}

bool EVirtualObject::ContainsObject(int32_t id) const {
    EScene* scene = GetScene();
    Actor* object = scene ? scene->FindObjectActor(id) : nullptr;
    if (!object) return false;
    VisVector_cl p;
    object->GetPosition(p);
    return mPolygon.ContainsPoint(p.x, p.y);
}

VisVector_cl& EVirtualObject::GetApproachPosition(VisVector_cl& out, Actor* other, int kind,
                                                  VisVector_cl* hint) {
    // An area without points has no first point to fall back on, so it is left to the base class.
    if (kind != kApproachInside || mPolygon.GetPointCount() == 0)
        return Actor::GetApproachPosition(out, other, kind, hint);
    // An area filling half its box misses 11 times in a row in about 1 of 2048 calls; a thin
    // diagonal one misses far more often and then yields its first point.
    for (int attempt = 0; attempt < 11; ++attempt) {
        const float x = mBoxMin.x + float(os::rand()) / 32767.0f * (mBoxMax.x - mBoxMin.x);
        const float y = mBoxMin.y + float(os::rand()) / 32767.0f * (mBoxMax.y - mBoxMin.y);
        if (mPolygon.ContainsPoint(x, y)) {
            out.Set(x, y, mBoxMin.z);
            return out;
        }
    }
    const EPolygonPoint* first = mPolygon.GetPoint(0);
    out.Set(first->x, first->y, mBoxMin.z);
    return out;
}

// ---- network state ----

int EVirtualObject::WriteNetState(EArchive& archive, int mode) {
    int result = Actor::WriteNetState(archive, mode);
    // Without such a copy both change flags stay false, so the assignments through copy below
    // never meet a null pointer.
    auto* copy = dynamic_cast<EVirtualObject*>(mNetCopy);
    const bool terrainChanged =
        copy && copy->mTerrainType.GetName().Compare(mTerrainType.GetName().GetText()) != 0;
    const bool activeChanged = copy && copy->mActive != mActive;
    if (mode == 0) return terrainChanged || activeChanged ? 2 : result;
    // The flag is sent even when false, because ReadNetState needs it to know whether a name
    // follows.
    archive.Write(terrainChanged);
    if (terrainChanged) {
        ESerialStringTable::Get()->WriteStringObject(archive, mTerrainType.GetName());
        // The copy takes what was sent, so the next comparison finds no difference.
        copy->mTerrainType = mTerrainType;
    }
    archive.Write(activeChanged);
    if (activeChanged) {
        archive.Write(mActive);
        copy->mActive = mActive;
    }
    if (terrainChanged || activeChanged) {
        mNetWaitCount = 0;
        result = 1;
    }
    return result;
}

void EVirtualObject::ReadNetState(EArchive& archive) {
    Actor::ReadNetState(archive);
    bool changed = false;
    if (archive.Read(changed) && changed) {
        BLString name;
        if (ESerialStringTable::Get()->ReadStringObject(archive, name)) {
            SetTerrainType(name.GetText());
            GetRouter().UpdateObjectAreas(this);
        }
    }
    changed = false;
    if (archive.Read(changed) && changed) {
        bool active = mActive;
        if (archive.Read(active)) SetActive(active);
    }
}

// ---- stored forms ----

bool EVirtualObject::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file)) return false;
    // The order of the fields from here on has to match ReadOwnChunk.
    bool ok = file->WriteU32(uint32_t(kMapChunkVersion)) && WriteFloatsToFile(file, &mHeight, 1);
    ok = ok && WriteStringToFile(file, mTerrainType.GetName());
    ok = ok && mPolygon.WriteToFile(file);
    ok = ok && WriteBoolToFile(file, mFootPrint) && WriteBoolToFile(file, mSnowEffects) &&
         WriteBoolToFile(file, mDustEffects);
    ok = ok && WriteStringToFile(file, mDustEffectFile);
    return ok;
}

bool EVirtualObject::ReadMapChunk(BLFile* file) {
    SerializeScope scope("VirtualObject");
    if (!Actor::ReadMapChunk(file)) return false;
    if (!ReadOwnChunk(file)) {
        ConPrintAndLog("?Virtual object chunk damaged in '%S'", file->GetName().GetText());
        return false;
    }
    UpdateShape();
    GetRouter().RefreshVirtualObject(this);
    if (gVirtualObjectEditorList) gVirtualObjectEditorList(this);
    return true;
}

void EVirtualObject::SetEditorListSink(EditorListSink sink) {
    gVirtualObjectEditorList = sink;
}

void EVirtualObject::SetEditedObjectSource(EditedObjectSource source) {
    gVirtualObjectEdited = source;
}

// Reads into locals and assigns at the end, so a damaged chunk leaves these fields unchanged. The
// terrain name came with version 257, the footprint with 258, snow with 259 and the two dust
// fields with 260; a 258 chunk therefore keeps the object's present snow and dust settings.
bool EVirtualObject::ReadOwnChunk(BLFile* file) {
    uint32_t version = 0;
    float height = mHeight;
    if (!file->ReadU32(version) || !ReadFloatsFromFile(file, &height, 1)) return false;
    BLString terrain;
    if (version >= 257 && !ReadStringFromFile(file, terrain)) return false;
    EPolygon points;
    if (!points.ReadFromFile(file)) return false;
    bool footPrint = mFootPrint, snow = mSnowEffects, dust = mDustEffects;
    BLString dustFile = mDustEffectFile;
    if (version >= 258 && !ReadBoolFromFile(file, footPrint)) return false;
    if (version >= 259 && !ReadBoolFromFile(file, snow)) return false;
    if (version >= 260 && !(ReadBoolFromFile(file, dust) && ReadStringFromFile(file, dustFile))) return false;

    mHeight = height;
    SetTerrainType(terrain.GetText());
    mPolygon.CopyPoints(points);
    mFootPrint = footPrint;
    mSnowEffects = snow;
    mDustEffects = dust;
    mDustEffectFile = dustFile;
    return true;
}

bool EVirtualObject::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive) || !mPolygon.SerializeTo(archive)) return false;
    archive.Write(mHeight);
    archive.Write(mTerrainType.GetName());
    archive.Write(mFootPrint);
    archive.Write(mActive);
    archive.Write(mSnowEffects);
    archive.Write(mDustEffects);
    archive.Write(mDustEffectFile);
    return true;
}

bool EVirtualObject::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    // Only damage that appears during the reads below counts as this object's failure.
    const bool damagedBefore = archive.IsDamaged();
    EPolygon points;
    if (!points.SerializeFrom(archive)) {
        ConPrintAndLog("?VirtualObject::SerializeFrom failed");
        return false;
    }
    float height = mHeight;
    BLString terrain, dustFile;
    bool footPrint = false, active = false, snow = false, dust = false;
    archive.Read(height);
    archive.Read(terrain);
    archive.Read(footPrint);
    archive.Read(active);
    archive.Read(snow);
    archive.Read(dust);
    archive.Read(dustFile);
    if (!damagedBefore && archive.IsDamaged()) {
        ConPrintAndLog("?VirtualObject::SerializeFrom failed");
        return false;
    }
    mPolygon.CopyPoints(points);
    mPolygon.mClosed = points.mClosed;
    mPolygon.mColor = points.mColor;
    mPolygon.mNextPointID = points.mNextPointID;
    mHeight = height;
    SetTerrainType(terrain.GetText());
    mFootPrint = footPrint;
    mActive = active;
    mSnowEffects = snow;
    mDustEffects = dust;
    mDustEffectFile = dustFile;
    EScene* scene = GetScene();
    // While the scene makes a network copy, the object read here is not entered in the grid or the
    // route finder.
    if (!scene || !scene->mMakingNetCopyFx) {
        UpdateShape();
        GetRouter().RefreshVirtualObject(this);
    }
    return true;
}
