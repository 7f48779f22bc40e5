/*
 * Keeps a place where a bridge can be laid, described by an oriented box. From the box come the
 * two end points, the approach positions for vehicles, the test for free ground and the two
 * barricade areas that block the site and its approach. A ring of marker quads around the first
 * end shows while a bridge layer is idle and the point is neither installed nor barricaded. Each
 * editor step takes the point out of the scene grid, changes the box and files it again through
 * Refile, which also renews the derived values.
 */
#include "Game/world/bridgeinstallpoint.h"

#include "Game/common/archive.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/markermesh.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kEndOffset = 50.0f;
constexpr float kSideOffset = 400.0f;
constexpr float kMarkerSize = 60.0f;
constexpr int kRingPoints = 360;
// Position, texture coordinates and colour.
constexpr int kMarkerStride = 24;

// Multiplying a unit vector by the box's orientation gives that box axis in world space.
VisVector_cl AxisOf(const VisMatrix3x3_cl& m, const VisVector_cl& local) {
    return m * local;
}

// The highest floor around the marker, queried from high above; nothing found counts as
// the floor's "no height".
float MarkerHeight(ESceneGrid* grid, float x, float y) {
    float height = -42424244.0f;
    if (grid)
        for (float dx : {-kMarkerSize, kMarkerSize})
            for (float dy : {-kMarkerSize, kMarkerSize}) {
                const float h = grid->GetFloorHeight(VisVector_cl(x + dx, y + dy, 32000.0f));
                // Samples that found no floor are skipped, so one valid corner is enough to set
                // the height.
                if (h > -42424244.0f) height = std::max(height, h);
            }
    return height + 50.0f;
}

} // namespace

EBridgeInstallPoint::EBridgeInstallPoint()
    : Actor(kActorBridgeInstallPoint), mMarkers(std::make_unique<EMarkerMesh>()) {}

EBridgeInstallPoint::~EBridgeInstallPoint() {
    // A negative mCellMinX skips the removal from the grid.
    if (EScene* scene = GetScene(); scene && mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
}

// Derives both ends from the box, so it must run after each change to it. With the centre at the
// origin, no rotation and an x extent of 500, the ends are (550, 400) and (-550, 400).
void EBridgeInstallPoint::UpdateEnds() {
    const VisMatrix3x3_cl& m = mBox.GetOrientation();
    const VisVector_cl x = AxisOf(m, VisVector_cl(1, 0, 0)), y = AxisOf(m, VisVector_cl(0, 1, 0));
    const VisVector_cl& c = mBox.GetCenter();
    const float l = mBox.GetExtents().x;
    mEndA = c + x * (l + kEndOffset) + y * kSideOffset;
    mEndB = c - x * (l + kEndOffset) + y * kSideOffset;
    mEndA.w = mEndB.w = 1.0f;
}

// Answers the three approach kinds of this point and leaves the others to Actor. The distance kept
// from the end grows with the approaching actor's radius.
VisVector_cl& EBridgeInstallPoint::GetApproachPosition(VisVector_cl& out, Actor* other, int kind,
                                                       VisVector_cl* hint) {
    if (kind != kApproachSide && kind != kApproachEndA && kind != kApproachEndB)
        return Actor::GetApproachPosition(out, other, kind, hint);
    // A radius of 200 gives 210. With an x extent of 500 at the origin, the side approach is then
    // (760, 400), end A (760, 0) and end B (-760, 0): taking kSideOffset off again returns the two
    // end approaches to the box's middle line. With no actor the distance is 200 in the editor and
    // 0 in the game.
    const float b = other ? 1.05f * other->GetRadius() : (EScene::IsEditorRunning() ? 200.0f : 0.0f);
    const VisMatrix3x3_cl& m = mBox.GetOrientation();
    const VisVector_cl x = AxisOf(m, VisVector_cl(1, 0, 0)), y = AxisOf(m, VisVector_cl(0, 1, 0));
    if (kind == kApproachSide)
        out = mEndA + x * b;
    else if (kind == kApproachEndA)
        out = mEndA + x * b - y * kSideOffset;
    else
        out = mEndB - x * b - y * kSideOffset;
    out.w = 1.0f;
    // The hint is the box's x axis for all three kinds.
    if (hint) {
        *hint = x;
        hint->w = 1.0f;
    }
    return out;
}

// The tested box covers in plan the same ground as the two barricades together. With a y extent of
// 100 the half width is 130 + 325 = 455 around a centre moved by 325, so it reaches from -130 to
// 780. A hit in the router means the area is not free.
bool EBridgeInstallPoint::IsInstallAreaFree() {
    const VisMatrix3x3_cl& m = mBox.GetOrientation();
    const VisVector_cl& e = mBox.GetExtents();
    const VisVector_cl centre = mBox.GetCenter() + m * VisVector_cl(0, 325.0f, -e.z);
    const VisVector_cl half(e.x, 1.3f * e.y + 325.0f, 2.0f * e.z);
    return !GetRouter().TestBox(half, centre, m, 10, 8);
}

// Makes two areas of barricade terrain and keeps their IDs. Nothing is made without a scene or a
// game, in the editor, or once the bridge is installed.
void EBridgeInstallPoint::BuildBarricades() {
    EScene* scene = GetScene();
    if (!scene || !GameState::Current() || EScene::IsEditorRunning() || mInstalled) return;
    const VisMatrix3x3_cl& m = mBox.GetOrientation();
    const VisVector_cl& e = mBox.GetExtents();
    const VisVector_cl& c = mBox.GetCenter();
    const VisVector_cl shift(c.x, c.y, c.z - 256.0f);
    // The site is 1.3 times as wide as the box: a y extent of 100 gives 130 to either side.
    const float w = 1.3f * e.y;
    const VisVector_cl k1 = m * VisVector_cl(-e.x, -w, -e.z) + shift,
                       k2 = m * VisVector_cl(e.x, -w, -e.z) + shift,
                       k3 = m * VisVector_cl(e.x, w, -e.z) + shift,
                       k4 = m * VisVector_cl(-e.x, w, -e.z) + shift;
    // The approach runs 650 further along the box's y axis, twice the 325 by which
    // IsInstallAreaFree moves its centre.
    const VisVector_cl d = m * VisVector_cl(0, 650.0f, 0);
    auto make = [&](std::initializer_list<VisVector_cl> outline) -> int32_t {
        auto* area = new EVirtualObject();
        // Undo recording is switched off before the first point is added. The outline and terrain
        // type are complete before the area joins the scene, and shape and router are brought up
        // to date after that.
        area->mPolygon.mRecordUndo = false;
        for (const VisVector_cl& p : outline) area->mPolygon.AddPoint(p, false);
        area->SetTerrainType("Barricade");
        scene->AddActor(area, false);
        area->UpdateShape();
        area->RefreshRouter();
        return area->mID;
    };
    mSiteBarricade = make({k1, k2, k3, k4});
    // Starts on the site's edge k3 to k4, so the two areas meet without a gap. The points go round
    // the outline in order; swapping the last two would make its sides cross.
    mApproachBarricade = make({k3, k4, k4 + d, k3 + d});
}

namespace {

// Barricades are held by ID and looked up at each use, so one that has left the scene gives null
// instead of a stale pointer. -1 stands for none.
EVirtualObject* FindBarricade(int32_t id) {
    EScene* scene = GetScene();
    if (!scene || id == -1) return nullptr;
    return dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id));
}

} // namespace

EVirtualObject* EBridgeInstallPoint::GetSiteBarricade() const {
    return FindBarricade(mSiteBarricade);
}

EVirtualObject* EBridgeInstallPoint::GetApproachBarricade() const {
    return FindBarricade(mApproachBarricade);
}

void EBridgeInstallPoint::SetBarricaded(bool barricaded) {
    mBarricaded = barricaded;
    if (barricaded) {
        BuildBarricades();
        return;
    }
    // Only the approach is opened; the site's barricade and its ID stay. GetScene cannot be null
    // here, since the lookup just found the area through it.
    if (EVirtualObject* approach = GetApproachBarricade()) GetScene()->RemoveActor(approach);
    mApproachBarricade = -1;
}

// Forgets the site barricade's ID without removing the area from the scene. From here on
// BuildBarricades makes nothing and DriveMarkers hides the ring.
void EBridgeInstallPoint::MarkInstalled() {
    mInstalled = true;
    mSiteBarricade = -1;
}

namespace {
// Shared by all install points and null until set. Without the query DriveMarkers shows no
// markers, and without the sink a point read in the editor is not reported.
EBridgeInstallPoint::IdleBridgeLayerQuery gIdleBridgeLayer = nullptr;
EBridgeInstallPoint::EditorListSink gEditorList = nullptr;
} // namespace

void EBridgeInstallPoint::SetIdleBridgeLayerQuery(IdleBridgeLayerQuery query) {
    gIdleBridgeLayer = query;
}

void EBridgeInstallPoint::SetEditorListSink(EditorListSink sink) {
    gEditorList = sink;
}

void EBridgeInstallPoint::DriveMarkers() {
    const bool show = gIdleBridgeLayer && gIdleBridgeLayer() && !mInstalled && !mBarricaded;
    ShowMarkers(show, show);
}

// Rebuilds the marker mesh when either flag changes and returns at once otherwise, so repeated
// calls with the same state cost almost nothing. The whole ring has a marker every 10 degrees; the
// partial one marks only the stretch inside virtual objects and closes it with a straight row.
void EBridgeInstallPoint::ShowMarkers(bool show, bool wholeRing) {
    if (show == mMarkersShown && wholeRing == mWholeRing) return;
    mMarkersShown = show;
    mWholeRing = wholeRing;
    // The old mesh is dropped and the count cleared first, so each early return below leaves no
    // markers behind.
    mMarkers->Release();
    mMarkerCount = 0;
    if (!show) return;
    EScene* scene = GetScene();
    ESceneGrid* grid = scene ? &scene->GetGrid() : nullptr;
    // One ring point a degree.
    std::vector<VisVector_cl> ring(kRingPoints);
    for (int i = 0; i < kRingPoints; ++i) {
        const float a = float(i) * 6.2831855f / float(kRingPoints);
        ring[size_t(i)] =
            VisVector_cl(mEndA.x + mMarkerRadius * std::cos(a), mEndA.y + mMarkerRadius * std::sin(a), 0.0f);
    }
    std::vector<VisVector_cl> spots;
    if (wholeRing) {
        // 360 points in steps of 10 give 36 markers.
        for (int i = 0; i < kRingPoints; i += 10) spots.push_back(ring[size_t(i)]);
    } else {
        std::vector<bool> inside(kRingPoints);
        for (int i = 0; i < kRingPoints; ++i)
            inside[size_t(i)] =
                grid && grid->IsInsideVirtualObject(ring[size_t(i)].x, ring[size_t(i)].y, 0.0f, true);
        // Entry is the first point of an inside stretch and exit its last. With points 40 to 80
        // inside, the arc gets markers at 40, 50, 60, 70 and 80, and the chord from 80 back to
        // 40's side adds 17, making 22. With several stretches the last entry and exit found are
        // used; a ring wholly inside has neither and gets no chord.
        int entry = -1, exit = -1;
        for (int i = 0; i < kRingPoints; ++i) {
            if (!inside[size_t(i)]) continue;
            if (i % 10 == 0) spots.push_back(ring[size_t(i)]);
            if (i > 0 && !inside[size_t(i - 1)]) entry = i;
            if (i + 1 < kRingPoints && !inside[size_t(i + 1)]) exit = i;
        }
        if (entry >= 0 && exit >= 0) {
            const VisVector_cl from = ring[size_t(entry)], to = ring[size_t(exit)];
            // Integer steps: 0.01, 0.07, ... 0.97.
            for (int s = 0; s <= 16; ++s) spots.push_back(from + (to - from) * (0.01f + 0.06f * float(s)));
        }
    }
    if (spots.empty()) return;

    VisMBVertexDescriptor_t desc;
    desc.m_iStride = kMarkerStride;
    desc.m_iPosOfs = 0;
    desc.m_iTexCoordOfs[0] = 12;
    desc.m_iColorOfs = 20;
    // Two triangles for each marker make six vertices, so 36 markers need 216.
    auto* mesh = new VisMeshBuffer_cl(desc, int(spots.size()) * 6, MB_PRIMTYPE_TRILIST);
    mesh->AddRef();
    if (auto* v = static_cast<uint8_t*>(mesh->LockVertices())) {
        const uint8_t white[4] = {255, 255, 255, 255};
        // Each pair serves both as the offset from the spot, in units of kMarkerSize, and as the
        // texture coordinate. The corner {1, 0} lies 60 units along x with u = 1.
        const float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
        for (const VisVector_cl& s : spots) {
            // One height serves all six vertices, so each marker lies flat even on sloping ground.
            const float z = MarkerHeight(grid, s.x, s.y);
            for (const auto& c : corners) {
                const float data[5] = {s.x + c[0] * kMarkerSize, s.y + c[1] * kMarkerSize, z, c[0], c[1]};
                std::memcpy(v, data, 20);
                std::memcpy(v + 20, white, 4);
                v += kMarkerStride;
            }
        }
        mesh->UnLockVertices();
    }
    mesh->SetBaseTexture(Vision::TextureManager.Load2DTexture("base:textures/bridgeinstall.tga"));
    mMarkers->Adopt(mesh, "hardparticle_alpha");
    if (VisMeshBufferObject_cl* object = mMarkers->GetObject()) object->SetOrder(8388608, 0);
    mMarkerCount = int(spots.size());
}

// ---- editor steps ----

void EBridgeInstallPoint::Refile() {
    UpdateEnds();
    mBox.UpdateBounds();
    ResetBoundingBox();
    ExtendBoundingBox(mBox.GetBoundsMin(), mBox.GetBoundsMax());
    if (EScene* scene = GetScene()) scene->GetGrid().AddActor(this);
}

void EBridgeInstallPoint::SetBox(const EOrientedBox& box) {
    // Taken out of the grid while the box still has its old place; Refile adds the point back with
    // the new one. The other editor steps keep the same order.
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
    mBox = box;
    Refile();
}

void EBridgeInstallPoint::Move(const VisVector_cl& offset) {
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
    mBox.SetCenter(mBox.GetCenter() + offset);
    Refile();
}

void EBridgeInstallPoint::AddLength(float delta) {
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
    VisVector_cl extents = mBox.GetExtents();
    // The extent reaches from the centre to one end, so a delta of 50 lengthens the box by 100 in
    // all. It stops at 1: an extent of 30 with a delta of -50 becomes 1, not -20.
    extents.x = std::max(extents.x + delta, 1.0f);
    mBox.SetExtents(extents);
    Refile();
}

void EBridgeInstallPoint::Rotate(float degrees) {
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
    const float radians = degrees * 0.017453292f;
    // Multiplied on the right, the turn is about the box's own z axis.
    mBox.SetOrientation(mBox.GetOrientation() * MatrixFromAxisAngle(VisVector_cl(0, 0, 1), radians));
    Refile();
}

// ---- stored forms ----

bool EBridgeInstallPoint::WriteMapChunk(BLFile* file) {
    // Version, actor part, box, radius and the two bank bytes follow in the order ReadMapChunk
    // expects, and the first failed write ends the chunk with false.
    if (!file || !file->WriteU32(kMapChunkVersion) || !Actor::WriteMapChunk(file) || !mBox.WriteToFile(file))
        return false;
    return WriteF32ToFile(file, mMarkerRadius) && file->Write(&mBankAreaA, 1) == 1 &&
           file->Write(&mBankAreaB, 1) == 1;
}

bool EBridgeInstallPoint::ReadMapChunk(BLFile* file) {
    SerializeScope scope("BridgeInstallPoint");
    EScene* scene = GetScene();
    if (scene) scene->GetGrid().RemoveActor(this, true);
    uint32_t version = 0;
    if (!file || !file->ReadU32(version)) return false;
    // A chunk newer than this code knows is refused, as its layout is unknown.
    if (version > kMapChunkVersion) {
        ConPrintAndLog("?Invalid EBridgeInstallPoint version");
        return false;
    }
    if (!Actor::ReadMapChunk(file)) return false;
    EOrientedBox box;
    if (!box.ReadFromFile(file)) return false;
    // Defaults for older chunks: below version 257 the radius stays 200, and below 258 both bank
    // bytes stay 0.
    float radius = 200.0f;
    uint8_t bankA = 0, bankB = 0;
    if (version >= 257 && !ReadF32FromFile(file, radius)) return false;
    if (version >= 258 && (file->Read(&bankA, 1) != 1 || file->Read(&bankB, 1) != 1)) return false;
    // The point's own fields are set only after the whole chunk has been read, so a short file
    // does not leave them half changed.
    mBox = box;
    mMarkerRadius = radius;
    mBankAreaA = bankA;
    mBankAreaB = bankB;
    Refile();
    if (EScene::IsEditorRunning() && gEditorList) gEditorList(this);
    return true;
}

// The field order is the saved form and must match SerializeFrom. Barricades are written by ID,
// with -1 for one that can no longer be found in the scene.
bool EBridgeInstallPoint::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive) || !mBox.SerializeTo(archive)) return false;
    archive.Write(mInstalled);
    archive.Write(mEndA);
    EVirtualObject* site = GetSiteBarricade();
    EVirtualObject* approach = GetApproachBarricade();
    archive.Write(int32_t(site ? site->mID : -1));
    archive.Write(mCrossing);
    archive.Write(mMarkerRadius);
    archive.Write(mEndB);
    archive.Write(mBarricaded);
    archive.Write(mMarkersShown);
    archive.Write(mWholeRing);
    archive.WriteUInt8(mBankAreaA);
    archive.WriteUInt8(mBankAreaB);
    archive.Write(int32_t(approach ? approach->mID : -1));
    return true;
}

bool EBridgeInstallPoint::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    EOrientedBox box;
    if (!box.SerializeFrom(archive)) return false;
    bool installed = false, crossing = false, barricaded = false, shown = false, whole = false;
    VisVector_cl endA, endB;
    int32_t site = -1, approach = -1;
    float radius = 200.0f;
    unsigned char bankA = 0, bankB = 0;
    // The && chain reads from left to right and stops at the first failure, so its order must
    // follow the writes in SerializeTo. Values go into locals, and the point's own fields are set
    // only once all reads succeed.
    const bool ok = archive.Read(installed) > 0 && archive.Read(endA) > 0 && archive.Read(site) > 0 &&
                    archive.Read(crossing) > 0 && archive.Read(radius) > 0 && archive.Read(endB) > 0 &&
                    archive.Read(barricaded) > 0 && archive.Read(shown) > 0 && archive.Read(whole) > 0 &&
                    archive.ReadUInt8(bankA) > 0 && archive.ReadUInt8(bankB) > 0 &&
                    archive.Read(approach) > 0;
    if (!ok) {
        ConPrintAndLog("?EBridgeInstallPoint::SerializeFrom failed");
        return false;
    }
    mBox = box;
    mInstalled = installed;
    mEndA.Set(endA.x, endA.y, endA.z);
    mEndB.Set(endB.x, endB.y, endB.z);
    mCrossing = crossing;
    mMarkerRadius = radius;
    mBarricaded = barricaded;
    mBankAreaA = bankA;
    mBankAreaB = bankB;
    // Only the IDs are restored; the areas themselves are looked up in the scene when they are
    // next needed.
    mSiteBarricade = site;
    mApproachBarricade = approach;
    // Shown again as they were: the stored flags are what the ring is built for.
    mMarkersShown = !shown;
    // ShowMarkers returns early when both flags already match. The inverted flag set just before
    // rules that out, so a saved ring really gets its mesh. The ends and the radius have to be
    // restored by now, because the ring is built from them.
    ShowMarkers(shown, whole);
    return true;
}
