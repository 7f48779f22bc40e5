/*
 * Keeps a roadside stop's position and rotation and derives its world-space trigger polygon from
 * them, so code that moves or turns a stop goes through SetPosition or SetRotation, which both end
 * in UpdateArea. Map and archive reads take the polygon as stored instead of deriving it again. A
 * map read in a running game also makes the waiting point, while an archive read finds the
 * existing one by its id. The editor sink and the highlighted point are file-level state shared by
 * the stops.
 */
#include "Game/shapes/stoppingpoint.h"

#include "Game/scene/scene.h"
#include "Game/shapes/markermesh.h"
#include "Game/shapes/path.h"
#include "Game/shapes/waitingpoint.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

namespace {

const char16_t kNoPath[] = u"none";

// Turns the local x axis into world space. Under a pure rotation the result has length 1, so
// callers can scale it straight to a distance.
VisVector_cl AxisX(const VisMatrix3x3_cl& r) {
    return r * VisVector_cl(1, 0, 0);
}

VisVector_cl AxisY(const VisMatrix3x3_cl& r) {
    return r * VisVector_cl(0, 1, 0);
}

} // namespace

namespace {
EStoppingPoint::EditorListSink gStoppingEditorList = nullptr;
const EStoppingPoint* gStoppingHighlighted = nullptr;
} // namespace

void EStoppingPoint::SetEditorListSink(EditorListSink sink) {
    gStoppingEditorList = sink;
}

void EStoppingPoint::SetHighlighted(const EStoppingPoint* point) {
    gStoppingHighlighted = point;
}

const EStoppingPoint* EStoppingPoint::GetHighlighted() {
    return gStoppingHighlighted;
}

EStoppingPoint::EStoppingPoint() : Actor(kActorStoppingPoint) {
    // The trigger area follows the point: its rebuilds are no editing steps of their own.
    mTriggerArea.mRecordUndo = false;
}

EStoppingPoint::~EStoppingPoint() {
    // Without this the shared pointer would outlive the stop it refers to.
    if (gStoppingHighlighted == this) gStoppingHighlighted = nullptr;
}

bool EStoppingPoint::IsInArea(const VisVector_cl& p) const {
    // Height plays no part: a position far above the outline is inside if its x and y are.
    return mTriggerArea.ContainsPoint(p.x, p.y);
}

void EStoppingPoint::SetPosition(const VisVector_cl& p) {
    mPosition = p;
    // The floor step must come before UpdateArea, because the areas are measured from mPosition.
    PlaceOnFloor(mPosition);
    UpdateArea();
}

void EStoppingPoint::SetRotation(const VisMatrix3x3_cl& rotation) {
    mRotation = rotation;
    UpdateArea();
}

// Lays a 1000 by 250 rectangle centred 250 back along local y. For an unrotated stop at (0, 0) the
// centre is (0, -250) and the corners span x -500 to 500 and y -375 to -125. DrawAreas repeats
// these sizes in its own numbers, so a change here has to be made there too.
void EStoppingPoint::UpdateArea() {
    const VisVector_cl x500 = AxisX(mRotation) * 500.0f;
    const VisVector_cl y125 = AxisY(mRotation) * 125.0f;
    mTriggerCentre = mPosition - y125 * 2.0f;
    const VisVector_cl& c = mTriggerCentre;
    mTriggerArea.Clear();
    // The corners go round the rectangle in order; a crosswise order would make the outline cut
    // itself.
    mTriggerArea.AddPoint(c - x500 - y125, false);
    mTriggerArea.AddPoint(c - x500 + y125, false);
    mTriggerArea.AddPoint(c + x500 + y125, false);
    mTriggerArea.AddPoint(c + x500 - y125, false);
}

// Both sizes are full edge lengths, with y before x; they are halved here because the corners are
// measured from the centre.
void EStoppingPoint::DrawRectangle(const VisVector_cl& centre, float sizeY, float sizeX,
                                   const VisMatrix3x3_cl& rotation, bool highlighted) {
    const VisVector_cl x = AxisX(rotation) * (sizeX * 0.5f), y = AxisY(rotation) * (sizeY * 0.5f);
    const VisVector_cl corners[4] = {centre - x - y, centre - x + y, centre + x + y, centre + x - y};
    const VColorRef colour = highlighted ? VColorRef(255, 10, 10, 255) : VColorRef(255, 130, 130, 255);
    for (int i = 0; i < 4; ++i) Vision::Game.DrawSingleLine(corners[i], corners[(i + 1) % 4], colour, 2.0f);
}

void EStoppingPoint::DrawAreas(bool highlighted) {
    // The areas are drawn from position and rotation, not from mTriggerArea, so a polygon read
    // from a map isn't what appears here.
    const VisVector_cl y = AxisY(mRotation) * 250.0f;
    const struct {
        VisVector_cl centre;
        float sizeX;
        const char* label;
    } areas[3] = {{mPosition - y, 1000.0f, "Trigger area"},
                  {mPosition, 600.0f, "Halt area"},
                  {mPosition + y, 600.0f, "Wait area"}};
    for (const auto& a : areas) {
        DrawRectangle(a.centre, 250.0f, a.sizeX, mRotation, highlighted);
        Vision::Game.DrawMessage3D(a.label, a.centre);
    }
}

const EAnimationInfo* EStoppingPoint::GetAnimation() const {
    EScene* scene = GetScene();
    // The record is looked up on each call and not kept, so there is no pointer to save or restore
    // with the stop.
    return scene && mKind == kCarHalt && InGame() ? scene->FindAnimationInfo(kDeliveryAnimation) : nullptr;
}

void EStoppingPoint::CreateWaitingPoint() {
    EScene* scene = GetScene();
    // Car halts leave here without a waiting point, and mWaitingPoint keeps its value.
    if (!scene || (mKind != kBusStop && mKind != kTaxiStand)) return;
    EWaitingPoint* point = scene->CreateWaitingPoint();
    if (!point) return;
    mWaitingPoint = point;
    point->mMadeForGame = true;
    const VisVector_cl y = AxisY(mRotation);
    // The point sits in the middle of the wait area, 250 along +y, and faces -y, back towards the
    // halt area. Its radius of 125 is half that area's depth of 250.
    point->mDirection = -y;
    point->mDirection.w = 1.0f;
    point->mCenter = mPosition + y * 250.0f;
    point->mEnabled = true;
    point->mRadius = 125.0f;
    point->mKind = mKind == kBusStop ? EWaitingPoint::kBusStop : EWaitingPoint::kTaxiStation;
    // Rebuild comes last so that it works from the values set above.
    point->Rebuild();
}

// ---- stored forms ----

bool EStoppingPoint::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file) || !file->WriteU32(kMapChunkVersion)) return false;
    if (!WriteVectorToFile(file, mPosition) || !WriteVectorToFile(file, mTriggerCentre) ||
        !WriteMatrixToFile(file, mRotation) || !mTriggerArea.WriteToFile(file))
        return false;
    const BLWString name = mPath ? mPath->GetName() : BLWString(kNoPath);
    if (!WriteWStringToFile(file, name) || !file->WriteU32(uint32_t(mKind))) return false;
    const uint8_t randomHalt = mRandomHalt ? 1 : 0;
    return file->Write(&randomHalt, 1) == 1;
}

bool EStoppingPoint::ReadMapChunk(BLFile* file) {
    if (!Actor::ReadMapChunk(file)) return false;
    uint32_t version = 0;
    if (!file->ReadU32(version)) return false;
    if (version > kMapChunkVersion) {
        ConPrintAndLog("?Invalid stopping point version");
        return false;
    }
    // The stop's own fields are read into locals first, so a chunk that ends early leaves them as
    // they were.
    VisVector_cl position, centre;
    VisMatrix3x3_cl rotation;
    EPolygon area;
    if (!ReadVectorFromFile(file, position) || !ReadVectorFromFile(file, centre) ||
        !ReadMatrixFromFile(file, rotation) || !area.ReadFromFile(file))
        return false;
    BLWString name;
    if (version >= 257) {
        if (!ReadWStringFromFile(file, name)) return false;
    } else {
        BLString narrow;
        if (!ReadStringFromFile(file, narrow)) return false;
        name = narrow.ToWide();
    }
    uint32_t kind = 0;
    if (!file->ReadU32(kind)) return false;
    uint8_t randomHalt = mRandomHalt ? 1 : 0;
    if (version >= 258 && file->Read(&randomHalt, 1) != 1) return false;

    mPosition = position;
    mTriggerCentre = centre;
    mRotation = rotation;
    mTriggerArea.CopyPoints(area);
    mKind = int32_t(kind);
    mRandomHalt = randomHalt != 0;
    mPath = nullptr;
    EScene* scene = GetScene();
    // The link is made by name at this moment, so the path has to be in the scene before the stop
    // is read.
    if (scene && !(name == BLWString(kNoPath))) mPath = static_cast<EPath*>(scene->FindPathByName(name));
    // CreateWaitingPoint reads mKind, mPosition and mRotation, so it can't run before they are
    // assigned.
    if (InGame()) CreateWaitingPoint();
    if (gStoppingEditorList && EScene::IsEditorRunning()) gStoppingEditorList(this);
    return true;
}

bool EStoppingPoint::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive)) return false;
    archive.Write(mPosition);
    archive.Write(mTriggerCentre);
    archive.Write(mRotation);
    // Pointers are stored as ids, with -1 for none; SerializeFrom turns them back into pointers
    // through the scene.
    archive.Write(mWaitingPoint ? mWaitingPoint->GetID() : int32_t(-1));
    if (!mTriggerArea.SerializeTo(archive)) return false;
    archive.Write(mVacant);
    archive.Write(mPath ? mPath->GetID() : int32_t(-1));
    archive.Write(mKind);
    archive.Write(mRandomHalt);
    return true;
}

bool EStoppingPoint::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    int32_t waitingId = -1, pathId = -1;
    EPolygon area;
    // The reads must keep the order of the writes in SerializeTo. The chain stops at the first one
    // that fails.
    bool ok = archive.Read(mPosition) > 0 && archive.Read(mTriggerCentre) > 0 &&
              archive.Read(mRotation) > 0 && archive.Read(waitingId) > 0 && area.SerializeFrom(archive) &&
              archive.Read(mVacant) > 0 && archive.Read(pathId) > 0 && archive.Read(mKind) > 0 &&
              archive.Read(mRandomHalt) > 0;
    if (!ok) {
        ConPrintAndLog("?StoppingPoint::SerializeFrom failed");
        return false;
    }
    mTriggerArea.CopyPoints(area);
    EScene* scene = GetScene();
    mWaitingPoint =
        scene && waitingId >= 0 ? static_cast<EWaitingPoint*>(scene->FindWaitingPoint(waitingId)) : nullptr;
    mPath = scene && pathId >= 0 ? static_cast<EPath*>(scene->FindPath(pathId)) : nullptr;
    return true;
}
