/*
 * Computes the force a spherical field exerts at a point, and lets fields and prism volumes be
 * edited, undone, stored and previewed as meshes. An editing setter first pushes a snapshot of the
 * parameters for undo, then stores its value, and many setters then call Update. Update turns the
 * stored values into marker meshes, a bounding box and a refreshed grid entry. A field does this
 * work on every call, while a volume compares its outline's change count with the count it last
 * built for and skips the work when they match. Map chunks and save games hold the values in a
 * fixed order without tags, so a writer and its reader must change together.
 */
#include "Game/world/forcefield.h"

#include "Game/common/archive.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/undo.h"
#include "Game/shapes/markermesh.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/array.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const uint8_t kArrowColour[4] = {255, 255, 0, 64};
const uint8_t kBodyColour[4] = {200, 200, 255, 64};
constexpr int kArrowSegments = 10;

// The meshes show only while no game runs.
bool GameRunning() {
    return GameState::Current() != nullptr;
}

// Makes one vertex per point with no index list, so callers must pass whole triangles as
// consecutive triples. If the lock fails, the mesh is still returned, with its vertices unwritten.
VisMeshBuffer_cl* MeshOf(const BLArray<VisVector_cl>& points, const uint8_t colour[4]) {
    VisMeshBuffer_cl* mesh = NewPositionColorMesh(points.GetCount());
    if (auto* v = static_cast<uint8_t*>(mesh->LockVertices())) {
        for (int i = 0; i < points.GetCount(); ++i) {
            WritePositionColorVertex(v, points[i], colour);
            v += kMarkerVertexStride;
        }
        mesh->UnLockVertices();
    }
    return mesh;
}

// The length passed in is the element's force, so a stronger force shows as a longer arrow. The
// old mesh is released before the new one is adopted.
void BuildArrow(EMarkerMesh& arrow, const VisVector_cl& direction, float length) {
    BLArray<VisVector_cl> points;
    BuildArrowCone(direction, length, kArrowSegments, points);
    arrow.Release();
    arrow.Adopt(MeshOf(points, kArrowColour), "PositionColor");
}

// 10 rings by 10 sectors, two triangles a cell.
void BuildSphere(EMarkerMesh& sphere, float radius) {
    // theta steps by a tenth of pi from pole to pole and phi by a fifth of pi around the z axis.
    // Indices run to 10 inclusive: i = 10 is the lower pole, and j = 10 comes back to j = 0 apart
    // from rounding.
    auto at = [radius](int i, int j) {
        const float theta = float(i) * 0.31415927f, phi = float(j) * 0.62831855f;
        return VisVector_cl(radius * std::cos(phi) * std::sin(theta),
                            radius * std::sin(phi) * std::sin(theta), radius * std::cos(theta));
    };
    BLArray<VisVector_cl> points;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            // The two triangles share the diagonal from (i + 1, j) to (i, j + 1). At the poles one
            // triangle of the cell collapses, since all points of that ring coincide. In total 10
            // * 10 * 6 = 600 vertices are made.
            const VisVector_cl cell[6] = {at(i, j),         at(i + 1, j), at(i, j + 1),
                                          at(i + 1, j + 1), at(i, j + 1), at(i + 1, j)};
            for (const VisVector_cl& p : cell) points.Append(p);
        }
    sphere.Release();
    sphere.Adopt(MeshOf(points, kBodyColour), "PositionColor");
}

// An empty name reads as no bytes, so only the values after it tell a cut save apart.
bool ReadName(EArchive& archive, BLWString& name) {
    // The result of the read is dropped and true returned so that an empty name does not break the
    // && chain in SerializeFrom.
    archive.Read(name);
    return true;
}

// Copies the positions out, so the result stays valid when the polygon's points are later changed
// or replaced.
std::vector<VisVector_cl> PointsOf(const EPolygon& polygon) {
    std::vector<VisVector_cl> points;
    for (int i = 0; i < polygon.GetPointCount(); ++i) points.push_back(polygon.GetPoint(i)->GetPosition());
    return points;
}

// The element's parameters before one editing step; undo and redo swap them with the
// element's.
template <class Element>
class ESwapUndoEntry : public EUndoEntry {
public:
    // The copy is taken here, so the entry must be built before the setter changes its member. The
    // target is held as a plain pointer and has to outlive the entry. A null label leaves just the
    // kind in the description.
    ESwapUndoEntry(Element* target, const char* kind, const char* label)
        : mTarget(target), mCopy(target->GetParameters()) {
        mDescription.Format("Edit %s%s%s", kind, label ? ": " : "", label ? label : "");
    }
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    int GetSize() const override { return int(sizeof(*this)); }

private:
    // One operation serves both directions because the entry keeps whatever it replaced. For a
    // radius edited from 50 to 80 the entry holds 50; undo puts 50 back and keeps 80, and redo
    // does the reverse. The current values must be read before SetParameters overwrites them, and
    // SetParameters itself must not record undo, or undoing would push new steps.
    void Swap() {
        typename Element::Parameters previous = mTarget->GetParameters();
        mTarget->SetParameters(mCopy);
        mCopy = std::move(previous);
    }
    Element* mTarget;
    typename Element::Parameters mCopy;
};

} // namespace

// ---- EForceField ----

EForceField::EForceField()
    : Actor(kActorForceField), mSphere(std::make_unique<EMarkerMesh>()),
      mArrow(std::make_unique<EMarkerMesh>()) {}

// The type stays 0 and the force type kFalloffNone from the member defaults. mVisualised is still
// false, so this Update builds no meshes, which keeps short-lived fields cheap.
EForceField::EForceField(const VisVector_cl& position, float radius, float force)
    : Actor(kActorForceField), mPosition(position.x, position.y, position.z), mRadius(radius),
      mDirection(0, 0, 1), mForce(force), mForceFactor(1.0f), mSphere(std::make_unique<EMarkerMesh>()),
      mArrow(std::make_unique<EMarkerMesh>()) {
    Update();
}

EForceField::~EForceField() {
    // A cell index of zero or more marks the actor as entered in the grid. The entry has to go
    // before the object does, or the grid would keep a pointer to a destroyed actor.
    if (EScene* scene = GetScene(); scene && mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
}

// Worked example: radius 100, force 50, factor 0.5 and a point 50 from the centre give t = 0.5, e
// = 0.5 and a = 0.75. Linear falloff yields 0.75 * 0.5 * 50 = 18.75, quadratic 9.375, and no
// falloff the full 50.
VisVector_cl EForceField::GetForceAt(const VisVector_cl& point) const {
    // A field without a positive radius (or with a NaN one) covers nothing.
    if (!(mRadius > 0.0f)) return VisVector_cl(0, 0, 0);
    const VisVector_cl d(point.x - mPosition.x, point.y - mPosition.y, point.z - mPosition.z);
    // The test that follows is written as a negated comparison so that a NaN distance also ends in
    // zero force.
    const float r = d.GetLength();
    // A point exactly on the sphere still feels the (vanishing) force.
    if (!(r <= mRadius)) return VisVector_cl(0, 0, 0);
    // The checks above keep the divisor positive and t between 0 at the centre and 1 on the
    // sphere.
    const float t = r / mRadius;
    const float e = 1.0f - t;
    // Runs from 1 at the centre down to mForceFactor at the edge. With linear or quadratic falloff
    // e still brings the force to zero there, so the factor shapes the curve in between.
    const float a = 1.0f - t * (1.0f - mForceFactor);
    // The full force stands for kFalloffNone and also for any value outside the enum; mForceFactor
    // has no effect in that case.
    float f = mForce;
    if (mForceType == kFalloffLinear)
        f = a * e * mForce;
    else if (mForceType == kFalloffQuadratic)
        f = a * e * e * mForce;
    VisVector_cl direction = mDirection;
    // The radial direction is the offset scaled to unit length. At the centre r is 0 and the
    // division would give NaN, so a zero vector is used instead.
    if (mType != 0) direction = r > 0.0f ? VisVector_cl(d.x / r, d.y / r, d.z / r) : VisVector_cl(0, 0, 0);
    return VisVector_cl(direction.x * f, direction.y * f, direction.z * f);
}

// Call this before changing any member, because the entry snapshots the current parameters.
// Outside the editor nothing is recorded, so the setters then just store and update.
void EForceField::RecordUndo(const char* label) {
    if (EScene::IsEditorRunning())
        EUndoDialog::Push(std::make_unique<ESwapUndoEntry<EForceField>>(this, "ForceField", label));
}

void EForceField::SetPosition(const VisVector_cl& position) {
    RecordUndo("Position");
    mPosition.Set(position.x, position.y, position.z);
    Update();
}

// The radius feeds both the sphere mesh and the bounding box, so Update has to follow the store.
void EForceField::SetRadius(float radius) {
    RecordUndo("Radius");
    mRadius = radius;
    Update();
}

void EForceField::SetType(int32_t type) {
    RecordUndo("Type");
    mType = type;
}

void EForceField::SetDirection(const VisVector_cl& direction) {
    RecordUndo("Direction");
    mDirection.Set(direction.x, direction.y, direction.z);
    Update();
}

// Neither the meshes nor the box use this value, so no Update is needed.
void EForceField::SetDirectionVariation(float variation) {
    RecordUndo("Direction Variation");
    mDirectionVariation = variation;
}

// The force sets the arrow's length, which is why this setter updates although the box does not
// depend on it.
void EForceField::SetForce(float force) {
    RecordUndo("Force");
    mForce = force;
    Update();
}

void EForceField::SetForceVariation(float variation) {
    RecordUndo("Force Variation");
    mForceVariation = variation;
}

void EForceField::SetForceType(int32_t forceType) {
    RecordUndo("Force Type");
    mForceType = forceType;
}

void EForceField::SetForceFactor(float factor) {
    RecordUndo("Force Factor");
    mForceFactor = factor;
}

void EForceField::SetDuration(uint32_t duration) {
    RecordUndo("Duration");
    mDuration = duration;
}

void EForceField::SetForceVolumeName(const BLWString& name) {
    RecordUndo("ForceVolume");
    mForceVolumeName = name;
}

// A new editable value must be added here, in SetParameters and in the struct, or undo will lose
// it. mVisualised and mSpareCount are left out, so undo does not touch them.
EForceField::Parameters EForceField::GetParameters() const {
    Parameters p;
    p.position = mPosition;
    p.radius = mRadius;
    p.type = mType;
    p.direction = mDirection;
    p.directionVariation = mDirectionVariation;
    p.force = mForce;
    p.forceVariation = mForceVariation;
    p.forceType = mForceType;
    p.forceFactor = mForceFactor;
    p.duration = mDuration;
    p.forceVolumeName = mForceVolumeName;
    return p;
}

// Stores directly instead of going through the setters: that avoids recording undo steps and runs
// a single Update once all the values are consistent.
void EForceField::SetParameters(const Parameters& p) {
    mPosition = p.position;
    mRadius = p.radius;
    mType = p.type;
    mDirection = p.direction;
    mDirectionVariation = p.directionVariation;
    mForce = p.force;
    mForceVariation = p.forceVariation;
    mForceType = p.forceType;
    mForceFactor = p.forceFactor;
    mDuration = p.duration;
    mForceVolumeName = p.forceVolumeName;
    Update();
}

void EForceField::UpdateGridEntry() {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    // The field is added back only if the removal reports that it was entered, so an update never
    // puts an unentered field into the grid. Update calls this last, when the box already has its
    // new extent.
    if (grid.RemoveActor(this, false)) grid.AddActor(this);
}

void EForceField::Update() {
    // Just the meshes depend on this condition. The box and the grid entry below are refreshed
    // during a game too.
    if (mVisualised && !GameRunning()) {
        BuildArrow(*mArrow, mDirection, mForce);
        mArrow->SetPosition(mPosition);
        // A radial field has no single direction to show, so its arrow is hidden.
        mArrow->SetVisible(mType == 0);
        BuildSphere(*mSphere, mRadius);
        mSphere->SetPosition(mPosition);
        mSphere->SetVisible(true);
    }
    // Without the reset the box could only grow, and a reduced radius would keep the old extent.
    // Two opposite corners are enough: position x 10 with radius 5 gives 5 to 15.
    ResetBoundingBox();
    ExtendBoundingBox(mPosition.x - mRadius, mPosition.y - mRadius, mPosition.z - mRadius);
    ExtendBoundingBox(mPosition.x + mRadius, mPosition.y + mRadius, mPosition.z + mRadius);
    UpdateGridEntry();
}

// The floats go out in two runs because the integer type sits between them. The && chain stops at
// the first write that fails.
bool EForceField::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file) || !file->WriteU32(kMapChunkVersion)) return false;
    const float head[4] = {mPosition.x, mPosition.y, mPosition.z, mRadius};
    const float middle[6] = {mDirection.x,        mDirection.y, mDirection.z,
                             mDirectionVariation, mForce,       mForceVariation};
    return WriteFloatsToFile(file, head, 4) && WriteI32ToFile(file, mType) &&
           WriteFloatsToFile(file, middle, 6) && WriteI32ToFile(file, mForceType) &&
           WriteF32ToFile(file, mForceFactor) && file->WriteU32(mDuration) &&
           WriteWStringToFile(file, mForceVolumeName);
}

// The field's own values are read into locals and assigned after the last read succeeds, so a
// failed read leaves them as they were. The actor part has already been read by then.
bool EForceField::ReadMapChunk(BLFile* file) {
    SerializeScope scope("ForceField");
    if (!Actor::ReadMapChunk(file)) return false;
    uint32_t version = 0;
    if (!file->ReadU32(version) || version > kMapChunkVersion) return false;
    float head[4], middle[6], factor = 1.0f;
    int32_t type = 0, forceType = 0;
    uint32_t duration = 0;
    BLWString name;
    if (!ReadFloatsFromFile(file, head, 4) || !ReadI32FromFile(file, type) ||
        !ReadFloatsFromFile(file, middle, 6) || !ReadI32FromFile(file, forceType) ||
        !ReadF32FromFile(file, factor) || !file->ReadU32(duration))
        return false;
    // Versions below 257 hold the name as a narrow string, which is widened here so that the rest
    // of the code sees one form.
    if (version >= 257) {
        if (!ReadWStringFromFile(file, name)) return false;
    } else {
        BLString narrow;
        if (!ReadStringFromFile(file, narrow)) return false;
        name = narrow.ToWide();
    }
    mPosition.Set(head[0], head[1], head[2]);
    mRadius = head[3];
    mType = type;
    mDirection.Set(middle[0], middle[1], middle[2]);
    mDirectionVariation = middle[3];
    mForce = middle[4];
    mForceVariation = middle[5];
    mForceType = forceType;
    mForceFactor = factor;
    mDuration = duration;
    mForceVolumeName = name;
    Update();
    return true;
}

// The order must match the reads in SerializeFrom. Unlike the map chunk, a save also carries
// mVisualised and mSpareCount.
bool EForceField::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive)) return false;
    archive.Write(mPosition);
    archive.Write(mRadius);
    archive.Write(mType);
    archive.Write(mDirection);
    archive.Write(mDirectionVariation);
    archive.Write(mForce);
    archive.Write(mForceVariation);
    archive.Write(mForceType);
    archive.Write(mForceFactor);
    archive.Write(mDuration);
    archive.Write(mForceVolumeName);
    archive.Write(mVisualised);
    archive.Write(mSpareCount);
    return true;
}

bool EForceField::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    // A save cut short changes nothing.
    Parameters p;
    bool visualised = false;
    uint32_t spare = 0;
    // Evaluation stops at the first read that returns nothing, so later values are not taken from
    // the wrong place. The two reads after the name are what reveal data that ends at the name.
    const bool ok = archive.Read(p.position) > 0 && archive.Read(p.radius) > 0 && archive.Read(p.type) > 0 &&
                    archive.Read(p.direction) > 0 && archive.Read(p.directionVariation) > 0 &&
                    archive.Read(p.force) > 0 && archive.Read(p.forceVariation) > 0 &&
                    archive.Read(p.forceType) > 0 && archive.Read(p.forceFactor) > 0 &&
                    archive.Read(p.duration) > 0 && ReadName(archive, p.forceVolumeName) &&
                    archive.Read(visualised) > 0 && archive.Read(spare) > 0;
    if (!ok) {
        ConPrintAndLog("?EForceField::SerializeFrom failed");
        return false;
    }
    // Must be set before SetParameters, whose Update checks mVisualised to decide whether to build
    // meshes.
    mVisualised = visualised;
    mSpareCount = spare;
    SetParameters(p);
    return true;
}

// ---- EForceVolume ----

EForceVolume::EForceVolume()
    : Actor(kActorForceVolume), mBuiltChangeCount(mOutline.GetChangeCount()),
      mPrism(std::make_unique<EMarkerMesh>()), mArrow(std::make_unique<EMarkerMesh>()) {}

EForceVolume::~EForceVolume() {
    if (EScene* scene = GetScene(); scene && mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
}

// The snapshot includes a copy of all outline points, so an undo step restores the shape along
// with the scalar values.
void EForceVolume::RecordUndo(const char* label) {
    if (EScene::IsEditorRunning())
        EUndoDialog::Push(std::make_unique<ESwapUndoEntry<EForceVolume>>(this, "ForceVolume", label));
}

// The prism's vertices are in outline coordinates and mPosition is applied as the mesh's offset,
// so moving needs no rebuild. The arrow and the box are derived from the outline alone.
void EForceVolume::SetPosition(const VisVector_cl& position) {
    RecordUndo("Position");
    mPosition.Set(position.x, position.y, position.z);
    mPrism->SetPosition(mPosition);
}

// No rebuild is forced here: Update acts if copying the points has moved the outline's change
// count.
void EForceVolume::SetPolygon(const EPolygon& outline) {
    RecordUndo("Polygon");
    mOutline.CopyPoints(outline);
    Update();
}

void EForceVolume::SetHeight(float height) {
    RecordUndo("Height");
    mHeight = height;
    // A new height does not alter the outline's change count, so Update would see nothing to do.
    // Storing one less forces a mismatch: with the count at 7, 6 is stored, Update rebuilds and
    // then records 7.
    mBuiltChangeCount = mOutline.GetChangeCount() - 1;
    Update();
}

void EForceVolume::SetDirection(const VisVector_cl& direction) {
    RecordUndo("Direction");
    float x = direction.x, y = direction.y, z = direction.z;
    // Works on copies because the vector is normalised in place and the argument is const. Unlike
    // a field's direction, this one is not meant to carry strength in its length.
    NormalizeVector(x, y, z);
    mDirection.Set(x, y, z);
    // Marks the meshes as stale without rebuilding, so the arrow turns at the next Update.
    mBuiltChangeCount = mOutline.GetChangeCount() - 1;
}

void EForceVolume::SetForce(float force) {
    RecordUndo("Force");
    mForce = force;
    mBuiltChangeCount = mOutline.GetChangeCount() - 1;
    Update();
}

EForceVolume::Parameters EForceVolume::GetParameters() const {
    Parameters p;
    p.position = mPosition;
    p.outline = PointsOf(mOutline);
    p.height = mHeight;
    p.direction = mDirection;
    p.force = mForce;
    return p;
}

void EForceVolume::SetParameters(const Parameters& p) {
    mPosition = p.position;
    // A scratch outline records no steps of its own: a step pushed while an undo runs
    // would cut the history under it.
    EPolygon outline;
    outline.mRecordUndo = false;
    for (const VisVector_cl& point : p.outline) outline.AddPoint(point, false);
    mOutline.CopyPoints(outline);
    mHeight = p.height;
    mDirection = p.direction;
    mForce = p.force;
    // Height, direction or force may differ even where the points do not, so the rebuild is
    // forced.
    mBuiltChangeCount = mOutline.GetChangeCount() - 1;
    Update();
}

void EForceVolume::ReleaseMeshes() {
    mPrism->Release();
    mArrow->Release();
}

void EForceVolume::Update() {
    // Leaves before the count is recorded, so a change made during a game stays pending and is
    // built by the first Update after it.
    if (GameRunning()) return;
    if (mOutline.GetChangeCount() == mBuiltChangeCount) return;
    // Recorded before the early exit below, so an outline with too few points is handled once and
    // not on every call. Changing mVisualised does not move the count; code that does so must also
    // make the counts differ for Update to react.
    mBuiltChangeCount = mOutline.GetChangeCount();
    EScene* scene = GetScene();
    const std::vector<VisVector_cl> points = PointsOf(mOutline);
    // Fewer than three points enclose no area, so there is nothing to triangulate.
    if (points.size() <= 2 || !mVisualised) {
        ReleaseMeshes();
        if (scene && mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
        return;
    }
    VisVector_cl centre;
    mOutline.GetCenter(centre);
    BuildArrow(*mArrow, mDirection, mForce);
    mArrow->SetPosition(centre);
    mArrow->SetVisible(true);

    BLArray<VisVector_cl> outline, triangles;
    for (const VisVector_cl& p : points) outline.Append(p);
    TriangulatePolygon(outline, triangles);
    const VisVector_cl up(0, 0, mHeight);
    BLArray<VisVector_cl> prism;
    // Top cap, then the bottom cap facing down.
    for (int i = 0; i < triangles.GetCount(); ++i) prism.Append(triangles[i] + up);
    // Swapping the last two corners reverses the winding: a top triangle 0, 1, 2 becomes 0, 2, 1
    // and faces down. The bound i + 2 keeps the loop to whole triples.
    for (int i = 0; i + 2 < triangles.GetCount(); i += 3) {
        prism.Append(triangles[i]);
        prism.Append(triangles[i + 2]);
        prism.Append(triangles[i + 1]);
    }
    // The walls, counter-clockwise.
    std::vector<VisVector_cl> ring = points;
    // The wall triangles face outward only for a counter-clockwise ring. The reversal is done on a
    // copy, so the outline keeps its own point order.
    if (!mOutline.IsCounterClockwise()) std::reverse(ring.begin(), ring.end());
    for (size_t k = 0; k < ring.size(); ++k) {
        const VisVector_cl& a = ring[k];
        // The modulo closes the ring: with four points the last wall joins point 3 to point 0.
        const VisVector_cl& b = ring[(k + 1) % ring.size()];
        prism.Append(a + up), prism.Append(a), prism.Append(b + up);
    }
    // The first loop added one triangle of each wall and this one adds the other, sharing the edge
    // from a to b + up. A square outline gives 6 vertices per cap and 4 * 6 for the walls, 36 in
    // all.
    for (size_t k = 0; k < ring.size(); ++k) {
        const VisVector_cl& a = ring[k];
        const VisVector_cl& b = ring[(k + 1) % ring.size()];
        prism.Append(b + up), prism.Append(a), prism.Append(b);
    }
    mPrism->Release();
    mPrism->Adopt(MeshOf(prism, kBodyColour), "PositionColor");
    mPrism->SetPosition(mPosition);
    mPrism->SetVisible(true);

    // Each point adds its foot and its top, so uneven ground is covered: with height 50, points at
    // z 0 and 10 give a box from 0 to 60.
    ResetBoundingBox();
    for (const VisVector_cl& p : points) {
        ExtendBoundingBox(p.x, p.y, p.z);
        ExtendBoundingBox(p.x, p.y, p.z + mHeight);
    }
    // Done after the box is complete, and just for a volume that was already entered in the grid.
    if (scene && scene->GetGrid().RemoveActor(this, false)) scene->GetGrid().AddActor(this);
}

bool EForceVolume::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file) || !file->WriteU32(kMapChunkVersion)) return false;
    const float position[3] = {mPosition.x, mPosition.y, mPosition.z};
    const float tail[4] = {mDirection.x, mDirection.y, mDirection.z, mForce};
    return WriteFloatsToFile(file, position, 3) && mOutline.WriteToFile(file) &&
           WriteF32ToFile(file, mHeight) && WriteFloatsToFile(file, tail, 4);
}

// The outline is read into a scratch polygon and the numbers into locals, so a failed read leaves
// the volume's own values unchanged. Lower version numbers are accepted and read with the same
// layout.
bool EForceVolume::ReadMapChunk(BLFile* file) {
    SerializeScope scope("ForceVolume");
    if (!Actor::ReadMapChunk(file)) return false;
    uint32_t version = 0;
    if (!file->ReadU32(version) || version > kMapChunkVersion) return false;
    float position[3], height = 0.0f, tail[4];
    EPolygon outline;
    if (!ReadFloatsFromFile(file, position, 3) || !outline.ReadFromFile(file) ||
        !ReadF32FromFile(file, height) || !ReadFloatsFromFile(file, tail, 4))
        return false;
    mPosition.Set(position[0], position[1], position[2]);
    mOutline.CopyPoints(outline);
    mHeight = height;
    mDirection.Set(tail[0], tail[1], tail[2]);
    mForce = tail[3];
    Update();
    return true;
}

// The outline comes before the position here, while the map chunk has the position first; the two
// layouts are not interchangeable.
bool EForceVolume::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive) || !mOutline.SerializeTo(archive)) return false;
    archive.Write(mPosition);
    archive.Write(mHeight);
    archive.Write(mDirection);
    archive.Write(mForce);
    archive.Write(mVisualised);
    return true;
}

bool EForceVolume::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    EPolygon outline;
    if (!outline.SerializeFrom(archive)) return false;
    VisVector_cl position, direction;
    float height = 0.0f, force = 0.0f;
    bool visualised = true;
    const bool ok = archive.Read(position) > 0 && archive.Read(height) > 0 && archive.Read(direction) > 0 &&
                    archive.Read(force) > 0 && archive.Read(visualised) > 0;
    if (!ok) {
        ConPrintAndLog("?EForceVolume::SerializeFrom failed");
        return false;
    }
    // Assigned directly because SetParameters would force a rebuild. The matching counts set at
    // the end make Update return early until the next edit.
    mOutline.CopyPoints(outline);
    mPosition.Set(position.x, position.y, position.z);
    mHeight = height;
    mDirection.Set(direction.x, direction.y, direction.z);
    mForce = force;
    mVisualised = visualised;
    // A save game builds no meshes.
    mBuiltChangeCount = mOutline.GetChangeCount();
    return true;
}
