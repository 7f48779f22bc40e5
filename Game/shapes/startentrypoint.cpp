/*
 * Keeps a start point's fields, its editor marker and its place in the scene grid in step. An
 * editing call first records an undo entry and then changes the fields; calls that move the point
 * end in UpdateMarker, which builds the ball if needed and registers the point anew. An undo entry
 * holds a second, hidden point as its snapshot and trades state with the live one through
 * CopyFrom. A point read from a map chunk or an archive takes the same way through UpdateMarker,
 * except while a network copy is being made.
 */
#include "Game/shapes/startentrypoint.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/undo.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <memory>

namespace {

// The point's state before one editing step; undo and redo are the same swap.
class EStartEntryPointUndo : public EUndoEntry {
public:
    // Must be built before the edit, as it copies the state the point has now. It keeps a plain
    // pointer, so the point has to outlive the entry.
    EStartEntryPointUndo(EStartEntryPoint* point, const char* operation) : mPoint(point) {
        mDescription.Format("Edit StartEntryPoint %s%s", operation ? ": " : "", operation ? operation : "");
        // With the marker off and update false, the snapshot builds no ball and does not enter the
        // grid as a second point.
        mSnapshot.mShowMarker = false;
        mSnapshot.CopyFrom(*point, false);
    }
    ~EStartEntryPointUndo() override {
        // The snapshot is a member and goes away with the entry, so the grid must not be left
        // holding its address.
        if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(&mSnapshot, true);
    }
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    int GetSize() const override { return 236; }

private:
    // Trades the live state with the snapshot, so the next call reverses it. With the live point
    // at x 50 and the snapshot at 10, undo leaves them at 10 and 50, and redo restores 50 and 10.
    // Only the live point refreshes its marker and grid entry.
    void Swap() {
        EStartEntryPoint previous;
        previous.mShowMarker = false;
        previous.CopyFrom(*mPoint, false);
        mPoint->CopyFrom(mSnapshot, true);
        mSnapshot.CopyFrom(previous, false);
    }
    EStartEntryPoint* mPoint;
    EStartEntryPoint mSnapshot;
};

} // namespace

namespace {
EStartEntryPoint::EditorListSink gStartEntryEditorList = nullptr;
} // namespace

void EStartEntryPoint::SetEditorListSink(EditorListSink sink) {
    gStartEntryEditorList = sink;
}

EStartEntryPoint::EStartEntryPoint() : Actor(kActorStartEntryPoint) {}

EStartEntryPoint::~EStartEntryPoint() {
    // The grid works with the point's address, so the point has to leave it before its memory
    // goes. A negative mCellMinX skips the removal.
    if (EScene* scene = GetScene(); scene && mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
}

// mShowMarker is not copied, so a hidden snapshot stays hidden and the live point keeps its own
// setting.
void EStartEntryPoint::CopyFrom(const EStartEntryPoint& other, bool update) {
    mPosition = other.mPosition;
    // The ball is built to the radius, so a different one makes the mesh useless and UpdateMarker
    // has to build another. The comparison must come before the assignment below.
    if (mRadius != other.mRadius) mMarker.Release();
    mRadius = other.mRadius;
    mBoxRadius = other.mBoxRadius;
    mDirection = other.mDirection;
    mEnabled = other.mEnabled;
    if (update) UpdateMarker();
}

void EStartEntryPoint::UpdateMarker() {
    // Only the ball depends on the editor; the box and the grid entry below are renewed in the
    // running game as well.
    if (mShowMarker && EScene::IsEditorRunning()) {
        if (!mMarker.IsBuilt()) {
            const uint8_t colour[4] = {100, 255, 100, 64};
            mMarker.Adopt(BuildBallMesh(mRadius, colour), "PositionColor");
        }
        mMarker.SetPosition(mPosition);
        mMarker.SetVisible(true);
    }
    EScene* scene = GetScene();
    // The point leaves the grid while its old box still stands and returns only when the new one
    // is complete. The box takes the larger radius: 100 and 150 at x 1000 span 850 to 1150.
    if (scene) scene->GetGrid().RemoveActor(this, true);
    const float r = std::max(mRadius, mBoxRadius);
    ResetBoundingBox();
    ExtendBoundingBox(mPosition.x - r, mPosition.y - r, mPosition.z - r);
    ExtendBoundingBox(mPosition.x + r, mPosition.y + r, mPosition.z + r);
    if (scene) scene->GetGrid().AddActor(this);
}

void EStartEntryPoint::SetShowMarker(bool show) {
    if (show == mShowMarker) return;
    mShowMarker = show;
    if (show)
        UpdateMarker();
    else
        mMarker.Release();
}

void EStartEntryPoint::RecordUndo(const char* operation) {
    // Call this before changing a field, or the entry would record the new state and undo would do
    // nothing. Outside the editor nothing is recorded.
    if (EScene::IsEditorRunning()) EUndoDialog::Push(std::make_unique<EStartEntryPointUndo>(this, operation));
}

void EStartEntryPoint::SetDirection(const VisVector_cl& direction) {
    RecordUndo("Direction");
    // No marker update follows, because neither the ball nor the box depends on the direction.
    mDirection = direction;
}

void EStartEntryPoint::SetPosition(const VisVector_cl& position) {
    RecordUndo("Position");
    mPosition = position;
    PlaceOnFloor(mPosition);
    UpdateMarker();
}

void EStartEntryPoint::Move(const VisVector_cl& delta) {
    RecordUndo("Move");
    // Unlike SetPosition, this does not put the point on the floor, so the height changes by
    // exactly delta.z.
    mPosition += delta;
    UpdateMarker();
}

void EStartEntryPoint::DrawMarker(bool selected) {
    VisVector_cl anchor = mPosition;
    if (EScene* scene = GetScene())
        anchor.z = scene->GetGrid().GetSurfaceHeight(mPosition.x, mPosition.y) + 2.0f;
    if (selected) DrawMarkerCross(anchor, VColorRef(255, 255, 0, 255));
    const uint8_t v = selected ? 255 : 128;
    // The arrow gets 20 more than the radius, 120 for a radius of 100, so that it reaches past the
    // circle. v dims both colour and opacity when the point is not selected.
    DrawMarkerArrow(anchor, mDirection, mRadius + 20.0f, VColorRef(v, v, 0, v), 2.0f);
    DrawGroundCircle(mPosition, mRadius, 20, v, v, 0, 2.0f);
}

void EStartEntryPoint::DrawDebug(bool selected) {
    DrawMarker(selected);
    if (selected) DrawMarkerCross(mPosition, VColorRef(255, 255, 255, 255));
}

// ---- stored forms ----

bool EStartEntryPoint::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file) || !file->WriteU32(kMapChunkVersion)) return false;
    const float v[6] = {mDirection.x, mDirection.y, mDirection.z, mPosition.x, mPosition.y, mPosition.z};
    return WriteFloatsToFile(file, v, 6);
}

bool EStartEntryPoint::ReadMapChunk(BLFile* file) {
    if (!Actor::ReadMapChunk(file)) return false;
    uint32_t version = 0;
    if (!file->ReadU32(version)) return false;
    if (version > kMapChunkVersion) {
        ConPrintAndLog("?Invalid startentry point version");
        return false;
    }
    float v[6];
    if (!ReadFloatsFromFile(file, v, 6)) return false;
    mDirection.Set(v[0], v[1], v[2]);
    mPosition.Set(v[3], v[4], v[5]);
    // UpdateMarker keeps a ball that is already built, so one made for another radius has to be
    // released before the radius returns to 100.
    if (mRadius != 100.0f) mMarker.Release();
    mRadius = 100.0f;
    UpdateMarker();
    // Comes last, so the editor's list receives a point that is fully read and registered.
    if (gStartEntryEditorList && EScene::IsEditorRunning()) gStartEntryEditorList(this);
    return true;
}

bool EStartEntryPoint::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive)) return false;
    archive.Write(mDirection);
    archive.Write(mPosition);
    return true;
}

bool EStartEntryPoint::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    // Both values are read into locals first, so a failed read leaves the old direction and
    // position together.
    VisVector_cl direction = mDirection, position = mPosition;
    if (archive.Read(direction) <= 0 || archive.Read(position) <= 0) {
        ConPrintAndLog("?StartEntryPoint::SerializeFrom failed");
        return false;
    }
    mDirection = direction;
    mPosition = position;
    // Skipping UpdateMarker during a network copy also skips the box and the grid entry, since
    // that call handles all three.
    EScene* scene = GetScene();
    // Only a network copy goes without its marker; one read from a save game shows it.
    if (!scene || !scene->mMakingNetCopyFx) UpdateMarker();
    return true;
}
