/*
 * Keeps the route finder's register of obstacles: it turns actors into collision shapes, files
 * them in spatial grids and answers collision, distance and line queries against them. The owner
 * map holds each registered actor's shapes and is where they are deleted from, while the grids and
 * the id map only point at them. Registering fills these tables together and removal empties them
 * together, so a shape must leave the grids before it is deleted. Placement queries never move the
 * stored boxes: they copy each into a scratch box, enlarge and place the copy, and test that. An
 * object that is not registered can still be asked about, with shapes built for the length of one
 * query. The passes near the end work over the whole register: they drop redundant props, limit
 * corner offsets and merge boxes.
 */
#include "Game/routefinder/environment.h"

#include "Game/mission/EMission.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routerobject.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vprofiling.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Null for a null actor and for actors without the router interface, so callers test the result
// instead of the actor's type.
ERouterObject* AsObject(Actor* actor) {
    return dynamic_cast<ERouterObject*>(actor);
}

// The box stores half extents, so the height passed on is doubled: a half height of 75 gives 150.
void SetBoundsFromBox(ERouterObject* object, const ECollisionBox& b) {
    object->SetBoundingSphere(b.mBox.GetCenter(), b.mBox.GetBoundingRadius(), b.mBox.GetBoundingRadiusXY(),
                              2.0f * b.mBox.GetExtents().z);
}

// Components are cut to eight bits, so they must lie within 0 to 255 (256 would wrap to 0). Alpha
// is fixed at opaque.
VColorRef EnvironmentColour(int r, int g, int b) {
    return VColorRef(uint8_t(r), uint8_t(g), uint8_t(b), 255);
}

} // namespace

ERouterEnvironment::ERouterEnvironment()
    : mObstacleGrid(std::make_unique<ERouterGrid>()), mAreaGrid(std::make_unique<ERouterGrid>()) {
    // Both graphs are handed the same area grid as a plain pointer; the environment keeps
    // ownership, and volumes added later become visible to both.
    for (int kind = 0; kind < 2; ++kind) {
        mStreetGraphs[kind] = std::make_unique<ERouterStreetGraph>(kind);
        mStreetGraphs[kind]->SetAreaGrid(mAreaGrid.get());
    }
}

// The owner map holds raw pointers, so the shapes have to be deleted by hand before the members
// go.
ERouterEnvironment::~ERouterEnvironment() {
    Clear();
}

// ---- registration ----

bool ERouterEnvironment::IsRegistered(const Actor* object) const {
    return object && mRegistered.count(object) != 0;
}

// Null means not registered. The pointer leads into the owner map, so it must not be kept across a
// removal or an editor update of that object. The const_cast is there only because the map is
// keyed by non-const actors.
const std::vector<ECollisionObject*>* ERouterEnvironment::GetShapes(const Actor* object) const {
    if (!IsRegistered(object)) return nullptr;
    auto it = mOwners.find(const_cast<Actor*>(object));
    return it == mOwners.end() ? nullptr : &it->second;
}

int ERouterEnvironment::GetShapeCount(const Actor* object) const {
    const auto* shapes = GetShapes(object);
    return shapes ? int(shapes->size()) : 0;
}

ECollisionObject* ERouterEnvironment::GetShapeById(int32_t id) const {
    auto it = mShapeIds.find(id);
    return it == mShapeIds.end() ? nullptr : it->second;
}

void ERouterEnvironment::InsertShape(ECollisionObject* shape) {
    mObstacleGrid->Insert(shape);
    // emplace does not overwrite: if two shapes carried the same id, the one filed first would
    // keep the entry.
    mShapeIds.emplace(shape->GetID(), shape);
}

// Takes one shape out of every index and deletes it. The owner's list is not touched, so the
// caller must erase that entry afterwards or it would hold dead pointers.
void ERouterEnvironment::ReleaseShape(ECollisionObject* shape) {
    // The listener is told first, while the shape is still alive and can be read.
    if (mShapeReleased) mShapeReleased(shape);
    mObstacleGrid->Remove(shape);
    // Only volumes are ever put into the area grid, so boxes need no removal there.
    if (shape->GetKind() == ECollisionObject::kVolume) mAreaGrid->Remove(shape);
    auto it = mShapeIds.find(shape->GetID());
    // The pointer is compared as well as the id, so that releasing a shape with a duplicate id
    // cannot unlist the other one.
    if (it != mShapeIds.end() && it->second == shape) mShapeIds.erase(it);
    delete shape;
}

// Derives the object's containment zone from its prototype's volume. Does nothing without such a
// volume or when the object already has a zone.
void ERouterEnvironment::MakeZone(ERouterObject* object) {
    const EPrototype* prototype = object->GetRouterPrototype();
    if (!prototype || !prototype->mContainmentVolume || mZones.count(object)) return;
    const EOrientedBox& c = *prototype->mContainmentVolume;
    const VisMatrix3x3_cl& o = object->GetRotation();
    const VisMatrix3x3_cl turn = c.GetOrientation() * o;
    // The local centre is turned by the volume's own orientation, then by the object's rotation,
    // and only then moved to the object's position.
    const VisVector_cl centre = object->GetLogicalPosition() + o * (c.GetOrientation() * c.GetCenter());
    EOrientedBox zone(c.GetExtents(), centre, turn);
    // Upright with the container's heading; as tall as the turned container stands.
    VisVector_cl extents = zone.GetExtents();
    // Half the world height of the turned box. With half extents 300, 100, 50 tipped a quarter
    // turn about the long axis, the box stands 200 high, so z becomes 100, while x and y stay 300
    // and 100.
    extents.z = 0.5f * (zone.GetBoundsMax().z - zone.GetBoundsMin().z);
    VisMatrix3x3_cl upright;
    SetRotationMatrixZ(upright, HeadingFromMatrix(turn));
    mZones.emplace(object, EOrientedBox(extents, centre, upright));
}

// Registers an actor and returns its shapes. Calling it again for a registered actor returns the
// existing list without rebuilding. Null means that the actor has no router interface or that no
// boxes could be built; in both cases nothing has been filed.
const std::vector<ECollisionObject*>* ERouterEnvironment::AddObject(Actor* actor) {
    ERouterObject* object = AsObject(actor);
    if (!object) return nullptr;
    if (IsRegistered(actor)) return GetShapes(actor);
    std::vector<ECollisionBox*> boxes;
    BuildShapes(actor, boxes);
    if (boxes.empty()) return nullptr;
    MakeZone(object);
    std::vector<ECollisionObject*> shapes(boxes.begin(), boxes.end());
    for (ECollisionObject* shape : shapes) InsertShape(shape);
    auto& entry = mOwners[actor] = std::move(shapes);
    mRegistered.insert(actor);
    // The second flag tells the object whether a single box describes it. Only then are its
    // bounding values taken from the box; with several boxes they are left as they were.
    object->SetRouterRegistration(true, boxes.size() == 1);
    if (boxes.size() == 1) SetBoundsFromBox(object, *boxes[0]);
    return &entry;
}

void ERouterEnvironment::AddVirtualObject(EVirtualObject* object) {
    if (!object || IsRegistered(object)) return;
    // Terrain that restricts nobody gets no shape at all, so such an object stays unregistered and
    // a later removal simply returns.
    if (ETerrainTypes::IsUnrestricted(object->mTerrainType)) return;
    auto* volume = new ECollisionVObject(object);
    InsertShape(volume);
    // A volume is filed twice: among the obstacles by InsertShape and here in the area grid that
    // the street graphs read. ReleaseShape undoes both.
    mAreaGrid->InsertVolume(volume);
    mOwners[object] = {volume};
    mRegistered.insert(object);
}

void ERouterEnvironment::RemoveObject(Actor* actor) {
    if (!actor) return;
    if (IsRegistered(actor)) {
        auto it = mOwners.find(actor);
        if (it != mOwners.end()) {
            for (ECollisionObject* shape : it->second) ReleaseShape(shape);
            mOwners.erase(it);
        }
        mZones.erase(actor);
        mRegistered.erase(actor);
    }
    // Done even when the actor was not registered, so the object's own flags are cleared in every
    // case.
    if (ERouterObject* object = AsObject(actor)) {
        object->SetRouterRegistration(false, false);
    }
}

// The shorter counterpart for virtual objects: they have no zone and no registration flags to
// reset.
void ERouterEnvironment::RemoveVirtualObject(Actor* object) {
    if (!IsRegistered(object)) return;
    auto it = mOwners.find(object);
    if (it != mOwners.end()) {
        for (ECollisionObject* shape : it->second) ReleaseShape(shape);
        mOwners.erase(it);
    }
    mRegistered.erase(object);
}

// Brings the shapes in line with the owner's current pose. Outside the editor, true means that the
// object has exactly one shape; false after a successful lookup still means that its several
// shapes were moved.
bool ERouterEnvironment::UpdateObject(Actor* actor) {
    ERouterObject* object = AsObject(actor);
    if (!object || !IsRegistered(actor)) return false;
    auto it = mOwners.find(actor);
    if (it == mOwners.end()) return false;
    // In the editor the shapes are rebuilt from scratch instead of moved, so shape pointers and
    // ids taken before this call are no longer valid.
    if (EScene::IsEditorRunning()) {
        RemoveObject(actor);
        AddObject(actor);
        return true;
    }
    for (ECollisionObject* shape : it->second) {
        if (auto* box = dynamic_cast<ECollisionBox*>(shape)) {
            box->SetPlacement(object->GetLogicalPosition(), object->GetRotation(), true);
            box->Refresh();
        }
        // The grid is updated after the box has its new placement and kind, since it files the
        // shape by what it finds there.
        mObstacleGrid->Update(shape);
    }
    if (it->second.size() != 1) return false;
    if (auto* box = dynamic_cast<ECollisionBox*>(it->second[0])) SetBoundsFromBox(object, *box);
    return true;
}

// Empties everything without calling the release listener, unlike ReleaseShape. It also serves the
// destructor.
void ERouterEnvironment::Clear() {
    // The grids go first because they point at the shapes deleted below.
    mObstacleGrid->Clear();
    mAreaGrid->Clear();
    mObstacleGrid->ResetSpeedCache();
    mAreaGrid->ResetSpeedCache();
    for (auto& [owner, shapes] : mOwners)
        for (ECollisionObject* shape : shapes) delete shape;
    mOwners.clear();
    mRegistered.clear();
    mShapeIds.clear();
    mZones.clear();
    mTemporary.clear();
    mTemporaryOwned.clear();
    mFreeLog.clear();
    mNearLog.clear();
    for (auto& graph : mStreetGraphs) graph->Clear();
    // The mission hook of the route option answers whether traffic keeps left.
    EMission* mission = GetRunningMission();
    // Read anew at each clearing; without a running mission traffic keeps right.
    mLeftHandTraffic = mission && mission->IsRouteOptionSet();
}

// ---- queries ----

// Temporary shapes of an unregistered object live until the query ends.
struct ERouterEnvironment::TemporaryScope {
    // Must be created before ShapesFor is called. Being declared first it is destroyed last, after
    // the query's local list of pointers is finished with.
    explicit TemporaryScope(ERouterEnvironment& e) : env(e) {}
    ~TemporaryScope() {
        // The raw pointers are dropped before their owners delete the boxes.
        env.mTemporary.clear();
        env.mTemporaryOwned.clear();
    }
    ERouterEnvironment& env;
};

// Returns the stored shapes of a registered object, otherwise builds temporary ones from its
// prototype data. Null gives an empty list. There is one temporary set per environment, so a
// second call for another unregistered object deletes the boxes of the first.
const std::vector<ECollisionObject*>& ERouterEnvironment::ShapesFor(Actor* object) {
    if (const auto* shapes = GetShapes(object)) return *shapes;
    mTemporaryOwned.clear();
    mTemporary.clear();
    std::vector<ECollisionBox*> boxes;
    if (object) BuildShapes(object, boxes);
    for (ECollisionBox* box : boxes) {
        mTemporaryOwned.emplace_back(box);
        mTemporary.push_back(box);
    }
    return mTemporary;
}

// Whether the object would collide if it stood at the given pose. The margin widens the box in the
// ground plane only: half extents 200, 100, 80 with margin 25 are tested as 225, 125, 80. The
// first box that meets something ends the search.
bool ERouterEnvironment::HasCollision(Actor* object, const VisVector_cl& position,
                                      const VisMatrix3x3_cl& rotation, int32_t flags, float margin,
                                      bool useClass, int32_t terrainClass) {
    TemporaryScope scope(*this);
    const std::vector<ECollisionObject*> shapes = ShapesFor(object);
    ECollisionBox scratch;
    for (ECollisionObject* shape : shapes) {
        auto* box = dynamic_cast<ECollisionBox*>(shape);
        if (!box) continue;
        // Copied afresh for each box, so the margin is added to the original extents and never
        // builds up. The copy keeps id and owner.
        scratch = *box;
        const VisVector_cl& e = box->mBox.GetExtents();
        scratch.SetExtents(VisVector_cl(e.x + margin, e.y + margin, e.z), false);
        scratch.SetPlacement(position, rotation, false);
        // The extents and placement were set without marking the outline dirty, so it has to be
        // rebuilt here before the grid tests it.
        scratch.RefreshOutline();
        if (mObstacleGrid->TestShape(object, scratch, flags, useClass, terrainClass)) return true;
    }
    return false;
}

// Like HasCollision, but it collects what is met in result, adds the margin to the height as well,
// and goes through all boxes instead of stopping at the first hit.
bool ERouterEnvironment::FindCollisions(Actor* object, const VisVector_cl& position,
                                        const VisMatrix3x3_cl& rotation, ECollisionSet& result, int32_t flags,
                                        float margin) {
    if (!mProfilingRegistered) {
        mProfilingRegistered = true;
        // Takes the first free profiling id, counting from 1, once per environment.
        int id = 1;
        while (VisProfiling_cl::GetElement(id)) ++id;
        VisProfiling_cl::AddElement(id, "ERouterEnvironment::FindCollisions", 1);
    }
    TemporaryScope scope(*this);
    const std::vector<ECollisionObject*> shapes = ShapesFor(object);
    ECollisionBox scratch;
    bool any = false;
    for (ECollisionObject* shape : shapes) {
        auto* box = dynamic_cast<ECollisionBox*>(shape);
        if (!box) continue;
        scratch = *box;
        const VisVector_cl& e = box->mBox.GetExtents();
        scratch.SetExtents(VisVector_cl(e.x + margin, e.y + margin, e.z + margin), false);
        scratch.SetPlacement(position, rotation, false);
        scratch.RefreshOutline();
        if (mObstacleGrid->FindShapeCollisions(object, scratch, result, flags, false, 20)) any = true;
    }
    return any;
}

namespace {

// Fills out with enlarged copies of the boxes and skips volumes. The copies belong to the caller,
// so they outlast the temporary shapes they may have been made from.
void Enlarged(const std::vector<ECollisionObject*>& shapes, std::vector<std::unique_ptr<ECollisionBox>>& out,
              float margin, bool vertical) {
    out.clear();
    for (ECollisionObject* shape : shapes) {
        auto* box = dynamic_cast<ECollisionBox*>(shape);
        if (!box) continue;
        auto copy = std::make_unique<ECollisionBox>(*box);
        const VisVector_cl& e = box->mBox.GetExtents();
        copy->SetExtents(VisVector_cl(e.x + margin, e.y + margin, vertical ? e.z + margin : e.z), true);
        copy->RefreshOutline();
        out.push_back(std::move(copy));
    }
}

} // namespace

void ERouterEnvironment::GetShapesEnlarged(std::vector<std::unique_ptr<ECollisionBox>>& out, Actor* object,
                                           float margin) {
    TemporaryScope scope(*this);
    Enlarged(ShapesFor(object), out, margin, true);
}

void ERouterEnvironment::GetShapesEnlarged2D(std::vector<std::unique_ptr<ECollisionBox>>& out, Actor* object,
                                             float margin) {
    TemporaryScope scope(*this);
    Enlarged(ShapesFor(object), out, margin, false);
}

// Whether some box of the object, placed at the given pose, has more than half of its outline
// corners inside virtual objects. False without a scene.
bool ERouterEnvironment::IsInsideVolumes(Actor* object, const VisVector_cl& position,
                                         const VisMatrix3x3_cl& rotation, float margin, bool uniform) {
    EScene* scene = GetScene();
    if (!scene) return false;
    TemporaryScope scope(*this);
    const std::vector<ECollisionObject*> shapes = ShapesFor(object);
    ECollisionBox scratch;
    for (ECollisionObject* shape : shapes) {
        auto* box = dynamic_cast<ECollisionBox*>(shape);
        if (!box) continue;
        scratch = *box;
        const VisVector_cl& e = box->mBox.GetExtents();
        const float g = box->mBox.GetBoundingRadiusXY();
        // The uniform form uses the ground-plane radius on all axes, which covers the box at any
        // heading: a radius of 50 with margin 10 gives 60 each way.
        scratch.SetExtents(uniform ? VisVector_cl(g + margin, g + margin, g + margin)
                                   : VisVector_cl(e.x + margin, e.y + margin, e.z + margin),
                           true);
        scratch.SetPlacement(position, rotation, true);
        const ERouterOutline& outline = scratch.GetOutline();
        const int n = outline.GetPointCount();
        int inside = 0;
        for (int i = 0; i < n; ++i) {
            const VisVector_cl& p = outline.GetPoint(i);
            if (scene->GetGrid().IsInsideVirtualObject(p.x, p.y, p.z, true)) ++inside;
        }
        // A strict majority: of four corners three are enough (1 < 3), two are not (2 < 2 fails).
        // An empty outline never counts as inside.
        if (n - inside < inside) return true;
    }
    return false;
}

namespace {

// The shortest excess vector from point to the object's boxes (volumes left out), with
// each box first moved to (position, rotation) when a placement is given.
bool NearestBoxExcess(const std::vector<ECollisionObject*>& shapes, const VisVector_cl& point,
                      const VisVector_cl* position, const VisMatrix3x3_cl* rotation, VisVector_cl* nearest,
                      float* distance) {
    // Starts at the largest float, so the first finite distance wins. Of equal distances the
    // earlier box is kept.
    float best = 3.4028235e38f;
    bool found = false;
    VisVector_cl bestVector;
    ECollisionBox scratch;
    for (ECollisionObject* shape : shapes) {
        auto* box = dynamic_cast<ECollisionBox*>(shape);
        if (!box || shape->GetKind() == ECollisionObject::kVolume) continue;
        const ECollisionBox* tested = box;
        if (position) {
            scratch = *box;
            scratch.SetPlacement(*position, *rotation, false);
            tested = &scratch;
        }
        const VisVector_cl v = tested->mBox.GetExcessVector(point);
        const float d = v.GetLength();
        if (std::isfinite(d) && d < best) {
            best = d;
            bestVector = v;
            found = true;
        }
    }
    // Without a usable box the caller's outputs stay untouched.
    if (!found) return false;
    if (nearest) *nearest = bestVector;
    if (distance) *distance = best;
    return true;
}

} // namespace

// Uses registered shapes only: unlike the collision queries it builds no temporary ones, so an
// unregistered object gives false.
bool ERouterEnvironment::GetShapeDistance(Actor* object, const VisVector_cl& point, VisVector_cl* nearest,
                                          float* distance) {
    const auto* shapes = GetShapes(object);
    return shapes && NearestBoxExcess(*shapes, point, nullptr, nullptr, nearest, distance);
}

bool ERouterEnvironment::GetShapeDistanceAt(Actor* object, const VisVector_cl& position,
                                            const VisMatrix3x3_cl& rotation, const VisVector_cl& point,
                                            VisVector_cl* nearest, float* distance) {
    const auto* shapes = GetShapes(object);
    return shapes && NearestBoxExcess(*shapes, point, &position, &rotation, nearest, distance);
}

// Finds the blocking shape hit nearest to start and returns its owner and hit point. The outputs
// are written only when something is hit.
bool ERouterEnvironment::FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int terrainClass,
                                      int /*mode*/, uint32_t typeMask, Actor** hitObject,
                                      VisVector_cl* hitPoint, Actor* ignored, Actor* secondIgnored) {
    ECollisionSet met;
    mObstacleGrid->QueryLine(start, end, met, 0);
    float best = 3.4028235e38f;
    bool any = false;
    for (ECollisionObject* shape : met) {
        Actor* owner = shape->GetOwner();
        if (owner && (owner == ignored || owner == secondIgnored)) continue;
        // Shapes without an owner can never be reported, as there would be no actor to return.
        if (!owner || !(owner->GetType() & typeMask)) continue;
        // Passable ground for this class is skipped. A class outside the valid range gets factor 0
        // from GetFactor, so every shape then counts as blocking.
        if (shape->GetFactor(terrainClass) > 0.0f) continue;
        VisVector_cl hit;
        if (!shape->IntersectSegment(start, end, &hit)) continue;
        const float d = (hit - start).GetLength();
        // The set is not taken to be sorted along the line, so every hit is compared: hits at 300
        // and then 120 end with the one at 120.
        if (d < best) {
            best = d;
            any = true;
            if (hitObject) *hitObject = owner;
            if (hitPoint) *hitPoint = hit;
        }
    }
    return any;
}

// Where zones overlap, the first in the map's order is returned, not the nearest.
Actor* ERouterEnvironment::FindZoneAt(const VisVector_cl& point) const {
    for (const auto& [owner, zone] : mZones)
        if (zone.Contains(point)) return const_cast<Actor*>(owner);
    return nullptr;
}

// The same search with the height ignored, for points whose z is not meaningful.
Actor* ERouterEnvironment::FindZoneAt2D(const VisVector_cl& point) const {
    for (const auto& [owner, zone] : mZones)
        if (zone.ContainsXY(point)) return const_cast<Actor*>(owner);
    return nullptr;
}

const EOrientedBox* ERouterEnvironment::GetZone(const Actor* object) const {
    auto it = object ? mZones.find(object) : mZones.end();
    return it == mZones.end() ? nullptr : &it->second;
}

// ---- passes ----

void ERouterEnvironment::FinishMapLoad() {
    // First pass: gather the volumes that block every class, leaving classes 14, 16, 17 and 18 out
    // of the test.
    std::vector<ECollisionVObject*> blocking;
    for (auto& [owner, shapes] : mOwners)
        for (ECollisionObject* shape : shapes) {
            if (shape->GetKind() != ECollisionObject::kVolume) continue;
            bool blocks = true;
            for (int c = 0; c < ECollisionObject::kFactorCount && blocks; ++c) {
                if (c == 14 || c == 16 || c == 17 || c == 18) continue;
                if (shape->GetFactor(c) > 0.0f) blocks = false;
            }
            if (blocks) blocking.push_back(static_cast<ECollisionVObject*>(shape));
        }
    std::vector<Actor*> condemned;
    // Second pass: a static prop with a single box wholly inside such a volume adds nothing to
    // what the volume already blocks, so it can be unregistered. Objects with any object flag set
    // are kept.
    for (auto& [owner, shapes] : mOwners) {
        if (shapes.size() != 1 || shapes[0]->GetKind() != ECollisionObject::kStatic) continue;
        if (!owner || owner->GetType() != kActorObject) continue;
        auto* object = dynamic_cast<ERouterObject*>(owner);
        if (!object || object->GetObjectFlags() != 0) continue;
        auto* box = dynamic_cast<ECollisionBox*>(shapes[0]);
        if (!box) continue;
        for (ECollisionVObject* v : blocking) {
            if (!v->ContainsBox(box->mBox)) continue;
            const float v16 = v->GetFactor(16), v17 = v->GetFactor(17);
            // The prop stays if the volume lets class 16 through faster than the prop does: with
            // 0.5 against 0, removing it would open a way. With equal factors it may go. The next
            // line applies the same to class 17, and another volume may still condemn the prop.
            if (v16 > 0.0f && v16 > box->GetFactor(16)) continue;
            if (v17 > 0.0f && v17 > box->GetFactor(17)) continue;
            condemned.push_back(owner);
            break;
        }
    }
    // Removal waits until the loop is over because RemoveObject erases from the map being walked.
    for (Actor* owner : condemned) RemoveObject(owner);
}

// Limits how far each corner of a static outline may be pushed outwards, so that the paths around
// two close obstacles share the gap between them. It works on the stored outlines, which must be
// up to date.
void ERouterEnvironment::ComputeOffsetLimits() {
    for (auto& [owner, shapes] : mOwners)
        for (ECollisionObject* s : shapes) {
            if (s->GetKind() != ECollisionObject::kStatic) continue;
            // Twice the offset of 493.5: two outlines that are each grown by that much can meet
            // when they are up to 987 apart.
            const VisVector_cl gather(987.0f, 987.0f, 0.0f);
            ECollisionSet near;
            mObstacleGrid->QueryBox(s->GetBoundsMin() - gather, s->GetBoundsMax() + gather, near, 0x1);
            ERouterOutline& outline = s->mOutline;
            for (int i = 0; i < outline.GetPointCount(); ++i) {
                const VisVector_cl p = outline.GetOffsetVertex(i, 493.5f, false);
                float best = 1e30f;
                for (ECollisionObject* t : near) {
                    if (t == s || t->GetKind() != ECollisionObject::kStatic) continue;
                    // Grown as a copy, since the neighbour's own outline is still needed for the
                    // distance below.
                    ERouterOutline grown = t->mOutline;
                    grown.Grow(493.5f, false);
                    if (!grown.ContainsPoint(p)) continue;
                    best = std::min(best, t->mOutline.DistanceTo(outline.GetPoint(i), nullptr));
                }
                // Half the gap for each side: a corner 600 from its nearest such neighbour gets
                // the limit 300. If no neighbour's grown outline holds the pushed corner, no limit
                // is set.
                if (best < 1e30f) outline.SetLimit(i, best / 2.0f);
            }
        }
}

// Lets the grid merge boxes, editing the owner and id maps directly. A merged box belongs to just
// one of the two owners, so owners can drop out of the map; the registered set is rebuilt to
// match. Shape pointers taken earlier must be fetched again.
void ERouterEnvironment::OptimizeBoxes() {
    mObstacleGrid->OptimizeBoxes(mOwners, mShapeIds, mShapeReleased);
    mRegistered.clear();
    for (const auto& [owner, shapes] : mOwners) mRegistered.insert(owner);
}

void ERouterEnvironment::DebugDraw() {
    for (auto& [owner, shapes] : mOwners)
        for (ECollisionObject* shape : shapes) shape->DebugDraw(false);
    for (const auto& [owner, zone] : mZones) zone.DebugRender(0, 255, 255, 1.0f);
    // Draws a candidate as a flat cross reaching 20 units each way from its position.
    auto cross = [](const ERouterCandidate& c, VColorRef colour) {
        const VisVector_cl& p = c.mPosition;
        Vision::Game.DrawSingleLine(VisVector_cl(p.x - 20, p.y, p.z), VisVector_cl(p.x + 20, p.y, p.z),
                                    colour, 2.0f);
        Vision::Game.DrawSingleLine(VisVector_cl(p.x, p.y - 20, p.z), VisVector_cl(p.x, p.y + 20, p.z),
                                    colour, 2.0f);
    };
    // The colours tell the two logs apart: near candidates are cyan when blocked and white when
    // not, free ones blue when blocked and pink when not.
    for (const ERouterCandidate& c : mNearLog)
        cross(c, c.mBlocked ? EnvironmentColour(0, 255, 255) : EnvironmentColour(255, 255, 255));
    for (const ERouterCandidate& c : mFreeLog)
        cross(c, c.mBlocked ? EnvironmentColour(0, 0, 255) : EnvironmentColour(255, 128, 128));
    for (auto& graph : mStreetGraphs) graph->DebugDraw();
}
