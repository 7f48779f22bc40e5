/*
 * Describes an upright prism, a closed polygon with a height, and finds the actors standing in it.
 * Evaluate takes candidates from the scene grid, tests them against the polygon and leaves the
 * hits in mInside; Accepts is a separate check by kind, squad and name. The grid entry depends on
 * the bounding box, so UpdateShape renews both together and, in the editor, the meshes as well.
 * Map reads and archive reads replace the polygon after their data has been read in full.
 */
#include "Game/shapes/trigger.h"

#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/areatest.h"
#include "Game/state/Helpers.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/array.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/mapstream.h"

#include <cmath>

namespace {

const char16_t kAreaLightPrototype[] = u"mod:Prototypes/Objects/Dummy/arealight.q4p";
constexpr unsigned kEditorOrder = 512;

std::vector<VisVector_cl> PointsOf(const EPolygon& polygon) {
    std::vector<VisVector_cl> points;
    for (auto* n = polygon.mPointList.GetHead(); n; n = n->next) points.push_back(n->value->GetPosition());
    return points;
}

} // namespace

ETrigger::ETrigger() : Actor(kActorTrigger) {
    mPolygon.mClosed = true;
}

ETrigger::~ETrigger() {
    // A negative cell index means the trigger has no place in the grid, so there is nothing to
    // remove.
    if (EScene* scene = GetScene(); scene && mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
}

// A coarse filter by kind. A name may belong to an object, a vehicle or a person, so kByName asks
// for the three of them; squad membership and the name itself are left to Accepts.
int ETrigger::GetActorKindMask() const {
    int mask = 0;
    if (mFlags & (kObjects | kByName)) mask |= kActorObject;
    if (mFlags & (kVehicles | kByName | kVehicleSquads)) mask |= kActorVehicle;
    if (mFlags & (kPersons | kByName | kPersonSquads)) mask |= kActorPerson;
    return mask;
}

bool ETrigger::Accepts(int32_t flags, const BLWString& ownName, const BLWString& nameFilter, Actor& actor) {
    bool match = false;
    switch (actor.GetType()) {
        case kActorObject: match = (flags & kObjects) != 0; break;
        case kActorVehicle:
            match = (flags & kVehicles) || ((flags & kVehicleSquads) && actor.IsSquadUnit());
            break;
        case kActorPerson:
            match = (flags & kPersons) || ((flags & kPersonSquads) && actor.IsSquadUnit());
            break;
        default: return false;
    }
    // With kByName as the sole flag, the actor's name is compared with ownName and its kind
    // doesn't matter among the three above. Combined with other flags it narrows them by
    // nameFilter: kVehicles with kByName takes a vehicle of that name but refuses a person who has
    // it.
    if (flags == kByName) return actor.GetName() == ownName;
    if (match && (flags & kByName)) return actor.GetName() == nameFilter;
    return match;
}

// The return value is 0 on every path; the result is mInside, which is cleared first so that an
// exhausted trigger reports nobody. Entries are chosen by typeMask and area, and Accepts isn't
// applied here.
int ETrigger::Evaluate(int typeMask) {
    mInside.clear();
    if ((mTriggerMode == kOnce && mTriggerCount > 0) ||
        (mTriggerMode == kLimited && mTriggerCount >= mMaxTriggers))
        return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    ESceneGrid& grid = scene->GetGrid();
    if (grid.FindActorsNearActor(this, 0.0f, uint32_t(typeMask)) && grid.GetResultCount() > 0) {
        // The grid's result list is shared: copy it before looking at the actors.
        const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
        for (Actor* actor : found)
            if (actor && actor != this && IsActorInArea(mPolygon, *this, *actor)) mInside.push_back(actor);
    }
    // Counts evaluations that found someone, not actors: five actors inside at once add 1. With
    // kLimited and a maximum of 3, the search is skipped after three such evaluations.
    if (!mInside.empty()) ++mTriggerCount;
    return 0;
}

void ETrigger::SetPoints(const EPolygon& points) {
    // The outline alone changes here. The box, grid entry and meshes follow when UpdateShape next
    // runs.
    mPolygon.CopyPoints(points);
}

void ETrigger::SetHeight(float height) {
    mHeight = height;
    RefreshShape();
}

void ETrigger::RefreshShape() {
    if (mShown && EScene::IsEditorRunning()) UpdateShape();
}

void ETrigger::UpdateShape() {
    // Fewer than three corners enclose no area: the meshes are hidden, and the box and grid entry
    // stay as they were.
    if (mPolygon.GetPointCount() < 3) {
        mAreaMesh.SetVisible(false);
        mLineMesh.SetVisible(false);
        return;
    }
    EScene* scene = GetScene();
    // The trigger leaves the grid before its box changes and enters again afterwards, so that its
    // cells match the new box.
    if (scene) scene->GetGrid().RemoveActor(this, true);
    ResetBoundingBox();
    for (const VisVector_cl& p : PointsOf(mPolygon)) {
        ExtendBoundingBox(p.x, p.y, p.z);
        // The height is added to each corner's own z, so a corner at 100 with height 300 stretches
        // the box from 100 to 400.
        ExtendBoundingBox(p.x, p.y, p.z + mHeight);
    }
    if (scene) scene->GetGrid().AddActor(this);
    if (EScene::IsEditorRunning()) BuildEditorMesh();
}

void ETrigger::BuildEditorMesh() {
    std::vector<VisVector_cl> points = PointsOf(mPolygon);
    // The walls below are wound for a counterclockwise outline, which turns their fronts outwards.
    // The reversal is done on the copy, and mPolygon keeps its order.
    if (!mPolygon.IsCounterClockwise()) std::reverse(points.begin(), points.end());
    BLArray<VisVector_cl> outline, triangles;
    for (const VisVector_cl& p : points) outline.Append(p);
    TriangulatePolygon(outline, triangles);
    // The lid takes the triangulated vertices and each edge a wall of two triangles. A square
    // split into two triangles needs 6 + 4 * 6 = 30. This must equal what the loops below write,
    // or they would run past the buffer.
    const int count = triangles.GetCount() + int(points.size()) * 6;
    VisMeshBuffer_cl* mesh = NewPositionColorMesh(count);
    if (auto* v = static_cast<uint8_t*>(mesh->LockVertices())) {
        // ARGB (64, 128, 255, 0) in r, g, b, a order.
        const uint8_t colour[4] = {128, 255, 0, 64};
        const VisVector_cl up(0, 0, mHeight);
        for (int i = 0; i < triangles.GetCount(); ++i) {
            WritePositionColorVertex(v, triangles[i] + up, colour);
            v += kMarkerVertexStride;
        }
        for (size_t i = 0; i < points.size(); ++i) {
            const VisVector_cl& a = points[i];
            const VisVector_cl& b = points[(i + 1) % points.size()];
            const VisVector_cl wall[6] = {a, b, b + up, a, b + up, a + up};
            for (const VisVector_cl& w : wall) {
                WritePositionColorVertex(v, w, colour);
                v += kMarkerVertexStride;
            }
        }
        mesh->UnLockVertices();
    }
    mesh->AddRef(); // one reference for each of the two objects
    mAreaMesh.Adopt(mesh, "editor_vobject");
    mLineMesh.Adopt(mesh, "editor_line");
    for (EMarkerMesh* m : {&mAreaMesh, &mLineMesh})
        if (m->GetObject()) m->GetObject()->SetOrder(kEditorOrder);
}

void ETrigger::SetVisible(bool visible) {
    if (visible == mShown) return;
    // The wish is remembered even when there are too few points to show anything, so UpdateShape's
    // callers can act on it once the polygon is complete.
    mShown = visible;
    if (visible && mPolygon.GetPointCount() < 3) return;
    mAreaMesh.SetVisible(visible);
    mLineMesh.SetVisible(visible);
}

void ETrigger::PlaceAreaLights(const BLWString& name, float spacing) {
    const std::vector<VisVector_cl> points = PointsOf(mPolygon);
    EScene* scene = GetScene();
    EPrototypeManager* prototypes = EPrototypeManager::GetInstance();
    // Written as a negated comparison so that NaN is refused along with zero and negative spacing,
    // which would keep the loop below from ending.
    if (points.size() < 2 || !(spacing > 0.0f) || !scene || !prototypes) return;
    EPrototype* prototype = prototypes->GetPrototype(BLWString(kAreaLightPrototype));
    if (!prototype) return;
    for (size_t i = 0; i < points.size(); ++i) {
        const VisVector_cl& a = points[i];
        const VisVector_cl& b = points[(i + 1) % points.size()];
        const VisVector_cl d = b - a;
        const float length = d.GetLength();
        // Points that coincide give no direction, and the division below would be by zero.
        if (!(length > 0.0f)) continue;
        VisMatrix3x3_cl rotation;
        VisMath_cl::MatrixLookAt(rotation, a, b);
        const VisVector_cl unit = d * (1.0f / length);
        // Starts one spacing in and stops before the far corner, so the corners get no light. An
        // edge of 1000 with spacing 250 gets lights at 250, 500 and 750; one no longer than the
        // spacing gets none.
        for (float t = spacing; t < length; t += spacing) {
            auto* object = dynamic_cast<EGameObjectBase*>(scene->AddObjectFromPrototype(prototype, -1));
            if (!object) continue;
            object->SetName(name);
            object->SetTransform(a + unit * t, rotation);
        }
    }
}

// ---- stored forms ----

bool ETrigger::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file) || !file->WriteU32(kMapChunkVersion)) return false;
    if (!WriteFloatsToFile(file, &mHeight, 1) || !file->WriteU32(uint32_t(mFlags))) return false;
    return WriteWStringToFile(file, mNameFilter) && mPolygon.WriteToFile(file);
}

namespace {
ETrigger::EditorListSink gTriggerEditorList = nullptr;
}

bool ETrigger::ReadMapChunk(BLFile* file) {
    SerializeScope scope("Trigger");
    if (!Actor::ReadMapChunk(file)) return false;
    uint32_t version = 0, flags = 0;
    float height = mHeight;
    if (!file->ReadU32(version) || !ReadFloatsFromFile(file, &height, 1) || !file->ReadU32(flags))
        return false;
    BLWString filter;
    // Chunks older than 257 hold no filter, and the empty text then replaces the current one.
    if (version >= 258) {
        if (!ReadWStringFromFile(file, filter)) return false;
    } else if (version == 257) {
        BLString narrow;
        if (!ReadStringFromFile(file, narrow)) return false;
        filter = narrow.ToWide();
    }
    EPolygon polygon;
    if (!polygon.ReadFromFile(file)) return false;
    mHeight = height;
    mFlags = int32_t(flags);
    mNameFilter = filter;
    mPolygon.CopyPoints(polygon);
    if (mShown && EScene::IsEditorRunning()) UpdateShape();
    // Called last, so the receiver sees the trigger with its new values.
    if (gTriggerEditorList) gTriggerEditorList(this);
    return true;
}

void ETrigger::SetEditorListSink(EditorListSink sink) {
    gTriggerEditorList = sink;
}

bool ETrigger::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive) || !mPolygon.SerializeTo(archive)) return false;
    archive.Write(mHeight);
    archive.Write(mFlags);
    archive.Write(mNameFilter);
    archive.Write(mActive);
    archive.Write(mShown);
    archive.Write(mReserved);
    archive.Write(mTriggerMode);
    archive.Write(mMaxTriggers);
    archive.Write(mTriggerCount);
    return true;
}

bool ETrigger::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    EPolygon polygon;
    // Read into a local because SetVisible compares with mShown: had mShown been overwritten
    // directly, the call would see no change and leave the meshes as they were.
    bool shown = mShown;
    // An empty filter reads as no bytes and leaves its target alone: it is read into a
    // text of its own, and only the values after it tell a save cut short.
    BLWString filter;
    const bool ok = polygon.SerializeFrom(archive) && archive.Read(mHeight) > 0 && archive.Read(mFlags) > 0 &&
                    (archive.Read(filter), !archive.IsDamaged()) && archive.Read(mActive) > 0 &&
                    archive.Read(shown) > 0 && archive.Read(mReserved) > 0 &&
                    archive.Read(mTriggerMode) > 0 && archive.Read(mMaxTriggers) > 0 &&
                    archive.Read(mTriggerCount) > 0;
    if (!ok) {
        ConPrintAndLog("?Trigger::SerializeFrom failed");
        return false;
    }
    mNameFilter = filter;
    mPolygon.CopyPoints(polygon);
    // Runs after the polygon is copied, since SetVisible checks the number of points before it
    // shows the meshes.
    SetVisible(shown);
    return true;
}
