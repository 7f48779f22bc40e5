/*
 * Lays a hose from an anchor at its end object to the hand of the person at its start, as a chain
 * of curved ribbons with up to two corners on the ground. Update finds both ends, decides how many
 * corners there are, fills the control points, samples the curves and writes ribbons that face the
 * camera. Control points carry over between steps: a laid corner stays where it is, and the
 * previous step's points help decide the next corner. The save form holds this state together with
 * the identifiers of the two objects.
 */
#include "Game/effects/EFireHose.h"

#include "Game/common/archive.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vshader.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The last identifier given out; it is raised before use, so the first new hose gets 1.
int32_t s_hoseCounter = 0;
float s_textureCounter = 0.0f;

constexpr const char* kCornerModel = "mod:/Models/Objects/Equipment/firehose_connector02.MODEL";
constexpr const char* kCouplingModel = "mod:/Models/Objects/Equipment/firehose_connector01.MODEL";
constexpr int kPlainEntity = 2;
// Each sample point gives two strip vertices, one for each edge of the ribbon.
constexpr int kVertices = 2 * EFireHose::kSegmentPoints;
// The fire engine with four connectors: its hose leaves from the front of its own box.
constexpr int32_t kHeavyEngineType = 200;
constexpr float kHalfWidth = 3.5f;
constexpr float kAboveFloor = 3.5f;
constexpr float kMaxTangent = 400.0f;

// The result may be null, so the users of a connector test it first. A mask of 0 creates it
// hidden.
VisBaseEntity_cl* MakeConnector(const char* model, unsigned int mask) {
    VisBaseEntity_cl* e = CreateEngineEntity(kPlainEntity, VisVector_cl(0, 0, 0), model, nullptr);
    if (e) e->SetVisibleBitmask(mask);
    return e;
}

void RemoveConnector(VisBaseEntity_cl*& e) {
    if (e && Vision::Game.IsEntityAlive(e)) Vision::Game.RemoveEntity(e);
    e = nullptr;
}

// Stored points carry w = 1 and directions w = 0; results of vector arithmetic go through these
// two helpers to set w again.
VisVector_cl Point(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z, 1.0f);
}

VisVector_cl Direction(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z, 0.0f);
}

// The heading of a direction in degrees (0 along +x, positive towards +y).
float Heading(const VisVector_cl& d) {
    VisVector_cl flat(d.x, d.y, 0.0f);
    // A vertical or zero direction has no heading, and normalizing it would divide by almost
    // nothing.
    if (flat.GetLength() < 1e-6f) return 0.0f;
    flat.Normalize();
    // Rounding can push x just past 1, where acos has no result. The angle has no sign of its own,
    // so y supplies it: (0, -1) gives 90 and then -90.
    const float yaw = std::acos(std::clamp(flat.x, -1.0f, 1.0f)) * 57.29578f;
    return flat.y < 0.0f ? -yaw : yaw;
}

// The cubic Hermite curve from p0 to p1 with tangents t0 and t1.
struct Hermite {
    // Coefficients of a s^3 + b s^2 + c s + d. At s = 0 this is p0 with slope t0; at s = 1 the
    // terms add up to p1 with slope t1.
    VisVector_cl a, b, c, d;
    Hermite(const VisVector_cl& p0, const VisVector_cl& t0, const VisVector_cl& p1, const VisVector_cl& t1)
        : a(p0 * 2.0f - p1 * 2.0f + t0 + t1), b(p1 * 3.0f - p0 * 3.0f - t0 * 2.0f - t1), c(t0), d(p0) {}
    VisVector_cl At(float s) const { return a * (s * s * s) + b * (s * s) + c * s + d; }
    VisVector_cl SlopeAt(float s) const { return a * (3.0f * s * s) + b * (2.0f * s) + c; }
};

Hermite CurveBetween(const VisVector_cl& p0, const VisVector_cl& d0, const VisVector_cl& p1,
                     const VisVector_cl& d1) {
    // The directions are expected at unit length. Tangents grow with the distance up to the cap,
    // so ends 1000 apart get tangents of 400.
    const float length = std::min((p1 - p0).GetLength(), kMaxTangent);
    return Hermite(p0, d0 * length, p1, d1 * length);
}

// The collision box of the coupling object: its model's, or its own without an entity.
VisVector_cl CouplingExtent(const EGameObjectBase& object) {
    if (object.mEntity && object.mEntity->GetMesh()) {
        VisBoundingBox_cl box;
        object.mEntity->GetMesh()->GetCollisionBoundingBox(box);
        // An entity without a mesh, or a model whose box is not valid, also falls through to the
        // object's own box.
        if (box.IsValid()) return box.GetSize();
    }
    return object.mBoxMax - object.mBoxMin;
}

} // namespace

int32_t EFireHose::GetCounter() {
    return s_hoseCounter;
}

void EFireHose::SetCounter(int32_t value) {
    s_hoseCounter = value;
}

float EFireHose::GetTextureCounter() {
    return s_textureCounter;
}

// A negative identifier asks for a new one; a given one is kept and leaves the counter alone.
EFireHose::EFireHose(int32_t id) : mID(id < 0 ? ++s_hoseCounter : id) {
    for (auto& e : mCornerConnectors) e = MakeConnector(kCornerModel, 0);
    mCouplingConnector = MakeConnector(kCouplingModel, 1);
    mTechnique = Vision::Shaders.CreateTechnique("InitialPass_Diff_Nrm_Spec");
    // The hose holds its own reference on the technique and on each mesh, which the destructor
    // gives back.
    if (mTechnique) mTechnique->AddRef();
    VisMBVertexDescriptor_t desc;
    desc.m_iStride = kVertexBytes;
    desc.m_iPosOfs = 0;
    desc.m_iTexCoordOfs[0] = 12;
    desc.m_iColorOfs = 20;
    for (int i = 0; i < kSegments; ++i) {
        mMeshes[i] = new VisMeshBuffer_cl(desc, kVertices, MB_PRIMTYPE_TRISTRIP);
        mMeshes[i]->AddRef();
        mMeshes[i]->SetChannelTexture("base:textures/firehose_c.dds", 0);
        mMeshes[i]->SetChannelTexture("base:textures/firehose_n.dds", 1);
        mMeshes[i]->SetChannelTexture("base:textures/firehose_s.dds", 2);
        mMeshes[i]->SetDefaultTechnique(mTechnique);
        mMeshObjects[i] = new VisMeshBufferObject_cl(mMeshes[i]);
        mMeshObjects[i]->SetOrder(8, -1999);
        // Ribbons stay hidden until Update has points for them.
        mMeshObjects[i]->SetVisibleBitmask(0);
    }
    for (auto& segment : mSegmentPoints)
        for (VisVector_cl& p : segment) p = VisVector_cl(0, 0, 0, 1);
    for (int i = 0; i < 4; ++i) {
        mControl[i] = VisVector_cl(0, 0, 0, 1);
        mControlDir[i] = VisVector_cl(0, 0, 0, 0);
        mGuides[i] = VisVector_cl(0, 0, 0, 1);
    }
}

EFireHose::~EFireHose() {
    for (auto& e : mCornerConnectors) RemoveConnector(e);
    RemoveConnector(mCouplingConnector);
    for (int i = 0; i < kSegments; ++i) {
        // The mesh object goes before the mesh it was made with.
        delete mMeshObjects[i];
        mMeshObjects[i] = nullptr;
        if (mMeshes[i]) mMeshes[i]->Release();
        mMeshes[i] = nullptr;
    }
    if (mTechnique) mTechnique->Release();
    // The object may have been given another hose since, so its pointer is cleared only while it
    // still names this one.
    if (mStart && mStart->mHose == this) mStart->mHose = nullptr;
    if (mEnd && mEnd->mHose == this) mEnd->mHose = nullptr;
}

void EFireHose::SetStartObject(EGameObjectBase* object) {
    mStart = object;
    if (object) object->mHose = this;
}

void EFireHose::SetEndObject(EGameObjectBase* object) {
    mEnd = object;
    if (object) object->mHose = this;
}

// The hose keeps plain pointers that Update and the destructor follow, so this has to be called
// before an end object is deleted. Only addresses are compared here.
void EFireHose::ForgetObject(const EGameObjectBase* object) {
    if (object && mStart == object) mStart = nullptr;
    if (object && mEnd == object) mEnd = nullptr;
}

float EFireHose::FloorAt(const VisVector_cl& p) const {
    EScene* scene = GetScene();
    if (!scene) return 0.0f;
    return scene->GetGrid().GetFloorHeight(VisVector_cl(p.x, p.y, p.z + 50.0f));
}

// The coupling connector is not hidden here, as it belongs to the end object's side and stays in
// view when nobody holds the hose.
void EFireHose::HideAll() {
    for (auto* o : mMeshObjects)
        if (o) o->SetVisibleBitmask(0);
    for (auto* e : mCornerConnectors)
        if (e) e->SetVisibleBitmask(0);
}

void EFireHose::LayCorner(int index, const VisVector_cl& carrier, const VisVector_cl& carrierDir) {
    // The curve starts at the control point before this one, so corners have to be laid in rising
    // order.
    const VisVector_cl& from = mControl[index - 1];
    const Hermite curve = CurveBetween(from, mControlDir[index - 1], carrier, carrierDir);
    // At s = 0.8: 0.512 a + 0.64 b + 0.8 c + d, slope 1.92 a + 1.6 b + c.
    VisVector_cl point = curve.At(0.8f);
    point.z = FloorAt(point) + kAboveFloor;
    mControl[index] = Point(point);
    // The corner takes over the curve's slope, so the next stretch leaves in the direction in
    // which this one arrives.
    mControlDir[index] = Direction(curve.SlopeAt(0.8f).GetNormalized());
}

void EFireHose::BuildSegment(int i) {
    const VisVector_cl &p0 = mControl[i], &p1 = mControl[i + 1];
    const VisVector_cl &d0 = mControlDir[i], &d1 = mControlDir[i + 1];
    const VisVector_cl* with = mBuiltWith[i];
    // Sampling asks for the floor at each point, so a segment whose ends and directions are
    // unchanged keeps its points.
    if (mBuilt[i] && with[0] == p0 && with[1] == p1 && with[2] == d0 && with[3] == d1) return;
    mBuiltWith[i][0] = p0, mBuiltWith[i][1] = p1, mBuiltWith[i][2] = d0, mBuiltWith[i][3] = d1;
    mBuilt[i] = true;
    ++mRebuilds;
    const float length = (p1 - p0).GetLength();
    const Hermite curve = CurveBetween(p0, d0, p1, d1);
    for (int j = 0; j < kSegmentPoints; ++j) {
        // s runs from 0 to 1 with both ends included, so neighbouring segments share the sample at
        // their common control point and the ribbon has no gap.
        const float s = float(j) / float(kSegmentPoints - 1);
        VisVector_cl p = curve.At(s);
        // The hose hangs between its ends: a tenth of its length at the middle.
        p.z += ((s - 0.5f) * (s - 0.5f) - 0.25f) * length * 0.4f;
        // The sag may reach below the ground: over 200 units the middle drops by 20. Such points
        // are lifted to lie on the floor.
        p.z = std::max(p.z, FloorAt(p) + kAboveFloor);
        mSegmentPoints[i][j] = Point(p);
    }
}

void EFireHose::WriteSegmentMesh(int i, const VisVector_cl& camera) {
    VisMeshBuffer_cl* mesh = mMeshes[i];
    if (!mesh) return;
    auto* out = static_cast<uint8_t*>(mesh->LockVertices());
    if (!out) return;
    const uint8_t colour[4] = {255, 255, 255, 255};
    for (int j = 0; j < kSegmentPoints; ++j) {
        const VisVector_cl& p = mSegmentPoints[i][j];
        // The first and last samples have a neighbour on one side only; the segment's control
        // point stands in for the other.
        const VisVector_cl& prev = j > 0 ? mSegmentPoints[i][j - 1] : mControl[i];
        const VisVector_cl& next = j + 1 < kSegmentPoints ? mSegmentPoints[i][j + 1] : mControl[i + 1];
        // The side is at right angles to both the view line and the hose, which turns the flat
        // ribbon towards the camera.
        VisVector_cl side = (p - camera).Cross(next - prev);
        // Looking straight along the hose makes the product nearly zero; it is then left as it is,
        // and the ribbon narrows to a line there.
        if (side.GetLength() > 1e-6f) side.Normalize();
        s_textureCounter += 0.1f;
        const VisVector_cl corners[2] = {p - side * kHalfWidth, p + side * kHalfWidth};
        for (int k = 0; k < 2; ++k) {
            // Position and texture coordinates fill bytes 0 to 19 and the colour follows at 20,
            // matching the descriptor set up in the constructor.
            const float values[5] = {corners[k].x, corners[k].y, corners[k].z, float(k), s_textureCounter};
            std::memcpy(out, values, sizeof(values));
            std::memcpy(out + 20, colour, 4);
            out += kVertexBytes;
        }
    }
    mesh->UnLockVertices();
}

// Needs mEnd to be set. Update calls it only while there are no corners, so the end object and its
// coupling stop turning once the hose is laid out.
void EFireHose::PlaceEntities(const VisVector_cl& forward, bool atHeavyEngine) {
    const float yaw = Heading(forward);
    if (mEnd->mEntity) mEnd->mEntity->SetOrientation(VisVector_cl(yaw, 0, 0));
    if (mCouplingConnector) {
        VisVector_cl at = mEnd->mPosition;
        if (atHeavyEngine) {
            at = mAnchor + forward * 4.0f;
        } else {
            at.x += forward.x * 19.0f;
            at.y += forward.y * 19.0f;
            at.z += 45.0f;
        }
        mCouplingConnector->SetPosition(VisVector_cl(at.x, at.y, at.z));
        mCouplingConnector->SetOrientation(VisVector_cl(yaw, 0, 0));
    }
}

void EFireHose::Update() {
    mSpare = 0;
    if (!mStart || !mEnd) return;

    VisVector_cl forward = mEnd->mRotation * VisVector_cl(1, 0, 0);
    if (forward.GetLength() > 1e-6f) forward.Normalize();
    forward = Direction(forward);
    const bool heavyEngine = mEnd->GetType() == kActorVehicle && mEnd->GetVehicleType() == kHeavyEngineType;
    // The anchor follows the end object only until the first corner is laid; after that it stays
    // fixed.
    if (mCornerCount == 0) {
        if (heavyEngine) {
            mAnchor = Point(mEnd->mPosition + forward * (mEnd->mBoxMax.x - mEnd->mBoxMin.x));
        } else {
            const VisVector_cl extent = CouplingExtent(*mEnd);
            // A box 40 long and 50 high puts the anchor 34 ahead and 30 up. With mCentreAnchor set
            // it is raised only.
            mAnchor = Point(mEnd->mPosition + forward * (mCentreAnchor ? 0.0f : extent.x * 0.85f));
            mAnchor.z += 0.6f * extent.z;
        }
    }

    const VisBaseEntity_cl* hand = mStart->GetType() == kActorPerson ? mStart->GetEquipmentEntity() : nullptr;
    // Without a person holding equipment there is no carrier point; corners and control points are
    // kept for when the hose is picked up again.
    if (!hand) {
        HideAll();
        return;
    }
    const VisMatrix3x3_cl& handRotation = hand->GetRotationMatrix();
    // The hose meets the hand entity 10 units behind its origin along its own x axis.
    mCarrierPoint = Point(hand->GetPosition() + handRotation * VisVector_cl(-10, 0, 0));
    VisVector_cl carrierDir = handRotation * VisVector_cl(1, 0, 0);
    if (carrierDir.GetLength() > 1e-6f) carrierDir.Normalize();
    carrierDir = Direction(carrierDir);
    const float toAnchor = (mCarrierPoint - mAnchor).GetLength();
    // mControl[1] still holds the previous step's value here. With no corner laid that is the last
    // carrier point, so the distance is just the movement since then and does not call for a
    // second corner.
    const float toCorner = (mCarrierPoint - mControl[1]).GetLength();

    const int32_t before = mCornerCount;
    if (mReset) {
        mCornerCount = 0;
        mReset = 0;
    } else {
        // Later tests override earlier ones: a carrier near the anchor but still far from the
        // first corner ends with two corners. Coming back within reach of the first corner drops
        // the second.
        if (toAnchor < kCornerDistance) mCornerCount = 0;
        if (toAnchor > kCornerDistance) mCornerCount = 1;
        if (toCorner > kCornerDistance) mCornerCount = 2;
    }
    if (mCornerCount == 0) PlaceEntities(forward, heavyEngine);

    mControl[0] = mAnchor;
    mControlDir[0] = forward;
    // Only corners added in this step are laid. Going from 0 to 2 lays corner 1 between anchor and
    // carrier, then corner 2 between corner 1 and carrier; going from 2 to 1 lays nothing and
    // keeps corner 1.
    for (int k = before; k < mCornerCount; ++k) LayCorner(k + 1, mCarrierPoint, carrierDir);
    // The remaining control points all move to the carrier, so the segment after the last corner
    // ends in the hand and later ones have no length. The next step's distance test relies on this
    // too.
    for (int i = mCornerCount + 1; i < 4; ++i) {
        mControl[i] = mCarrierPoint;
        mControlDir[i] = carrierDir;
    }
    // Guides of corners that are not laid rest on the anchor. Each laid corner has a pair on the
    // floor, 100 units behind it and 150 ahead along its direction.
    for (VisVector_cl& guide : mGuides) guide = mAnchor;
    for (int k = 0; k < mCornerCount; ++k) {
        const VisVector_cl& corner = mControl[k + 1];
        const VisVector_cl& dir = mControlDir[k + 1];
        VisVector_cl behind = corner - dir * 100.0f, ahead = corner + dir * 150.0f;
        behind.z = FloorAt(behind) + kAboveFloor;
        ahead.z = FloorAt(ahead) + kAboveFloor;
        mGuides[2 * k] = Point(behind);
        mGuides[2 * k + 1] = Point(ahead);
    }

    for (int i = 0; i < kSegments; ++i) BuildSegment(i);
    const VisContextCamera_cl* camera = Vision::GetMainCamera();
    const VisVector_cl eye = camera ? camera->GetPosition() : VisVector_cl(0, 0, 0);
    for (int i = 0; i < kSegments; ++i) {
        // The vertices depend on the camera and are written at every step, even when the points
        // were kept. One corner shows segments 0 and 1.
        if (i <= mCornerCount) WriteSegmentMesh(i, eye);
        if (mMeshObjects[i]) mMeshObjects[i]->SetVisibleBitmask(i <= mCornerCount ? 0xFFFFFFFFu : 0u);
    }
    for (int k = 0; k < kMaxCorners; ++k) {
        VisBaseEntity_cl* e = mCornerConnectors[k];
        if (!e) continue;
        const VisVector_cl& dir = mControlDir[k + 1];
        const VisVector_cl at = mControl[k + 1] + dir * 5.0f;
        e->SetPosition(VisVector_cl(at.x, at.y, at.z));
        e->SetOrientation(VisVector_cl(Heading(dir), 0, 0));
        e->SetVisibleBitmask(k < mCornerCount ? 1u : 0u);
    }
}

bool EFireHose::IsTooFar(const VisVector_cl& point) const {
    // With two corners this measures from the second; with one, mControl[2] is the last carrier
    // point.
    return mCornerCount > 0 && (point - mControl[2]).GetLength() > kCornerDistance;
}

int EFireHose::GetSegmentAt(float x, float y) const {
    VisVector_cl p(x, y, 0.0f);
    p.z = FloorAt(p);
    auto before = [&p](const VisVector_cl& from, const VisVector_cl& to) {
        const VisVector_cl along = to - from;
        const float squared = along.GetLengthSquared();
        // Compares the projection onto the stretch with its length, both multiplied by that
        // length. On a stretch of 100, a point 40 along gives 4000 < 10000 and passes, while one
        // at 120 gives 12000 and fails. Points before the start pass as well.
        return squared > 0.0f && (p - from).Dot(along) < squared;
    };
    if (mCornerCount >= 1 && before(mControl[0], mControl[1])) return 1;
    if (mCornerCount >= 2 && before(mControl[1], mControl[2])) return 2;
    // 0 stands for the stretch after the last corner and for a hose without corners.
    return 0;
}

bool EFireHose::GetCornerData(int k, VisVector_cl& behind, VisVector_cl& ahead) const {
    if (k < 1 || k > kMaxCorners) return false;
    // Corners count from 1 here, so corner 2 reads guides 2 and 3.
    behind = mGuides[2 * (k - 1)];
    ahead = mGuides[2 * (k - 1) + 1];
    return true;
}

// control must hold count + 1 points, beginning with the hose's start, and guides two for each
// corner. Nothing changes when the arguments are refused.
bool EFireHose::SetCorners(int count, const VisVector_cl* control, const VisVector_cl* guides) {
    if (count < 0 || count > kMaxCorners || !control || (count > 0 && !guides)) return false;
    mCornerCount = count;
    for (int i = 0; i <= count; ++i) mControl[i] = control[i];
    for (int i = 0; i < 2 * count; ++i) mGuides[i] = guides[i];
    // A reset still pending would make the next Update drop these corners.
    mReset = 0;
    return true;
}

// ---- save form ---------------------------------------------------------------------------

bool EFireHose::SerializeTo(EArchive& archive) {
    // The order and types written here have to match SerializeFrom exactly.
    archive.Write(mID);
    archive.Write(mReset);
    for (const VisVector_cl& p : mControl) archive.Write(p);
    archive.Write(mEnd ? mEnd->GetID() : int32_t(-1));
    archive.Write(mStart ? mStart->GetID() : int32_t(-1));
    archive.Write(mAnchor);
    for (const auto& segment : mSegmentPoints)
        for (const VisVector_cl& p : segment) archive.Write(p);
    archive.Write(mCarrierPoint);
    for (const VisVector_cl& d : mControlDir) archive.Write(d);
    for (const VisVector_cl& g : mGuides) archive.Write(g);
    archive.Write(mCornerCount);
    // A missing entity still writes a position and a rotation, so the form keeps its length.
    auto entity = [&archive](const VisBaseEntity_cl* e) {
        archive.Write(e ? e->GetPosition() : VisVector_cl(0, 0, 0));
        archive.Write(e ? e->GetRotationMatrix() : VisMatrix3x3_cl());
    };
    entity(mCouplingConnector);
    for (const VisBaseEntity_cl* e : mCornerConnectors) entity(e);
    archive.Write(mSpare);
    return !archive.IsDamaged();
}

bool EFireHose::SerializeFrom(EArchive& archive) {
    // Everything is read into locals first, so a damaged archive leaves the hose unchanged.
    int32_t id = mID, endId = -1, startId = -1, corners = 0;
    uint8_t reset = 1, spare = 1;
    VisVector_cl control[4], directions[4], guides[4], anchor, carrier;
    VisVector_cl points[kSegments][kSegmentPoints];
    archive.Read(id);
    archive.Read(reset);
    for (VisVector_cl& p : control) archive.Read(p);
    archive.Read(endId);
    archive.Read(startId);
    archive.Read(anchor);
    for (auto& segment : points)
        for (VisVector_cl& p : segment) archive.Read(p);
    archive.Read(carrier);
    for (VisVector_cl& d : directions) archive.Read(d);
    for (VisVector_cl& g : guides) archive.Read(g);
    archive.Read(corners);
    VisVector_cl positions[3];
    VisMatrix3x3_cl rotations[3];
    for (int k = 0; k < 3; ++k) {
        archive.Read(positions[k]);
        archive.Read(rotations[k]);
    }
    // Older archives end before this byte, and spare then keeps its 1.
    if (archive.GetVersion() >= 263) archive.Read(spare);
    // The corner count is used as an array index later, so a value out of range is refused here.
    if (archive.IsDamaged() || corners < 0 || corners > kMaxCorners) return false;

    mID = id;
    mReset = reset;
    mSpare = spare;
    mCornerCount = corners;
    mAnchor = Point(anchor);
    mCarrierPoint = Point(carrier);
    for (int i = 0; i < 4; ++i) {
        mControl[i] = Point(control[i]);
        mControlDir[i] = Direction(directions[i]);
        mGuides[i] = Point(guides[i]);
    }
    for (int i = 0; i < kSegments; ++i) {
        for (int j = 0; j < kSegmentPoints; ++j) mSegmentPoints[i][j] = Point(points[i][j]);
        // The inputs the points were built with are not saved, so the next Update has to sample
        // each segment afresh.
        mBuilt[i] = false;
    }
    EScene* scene = GetScene();
    // Both objects have to be in the scene before the hose is read; an identifier that is not
    // found leaves that end empty, and Update then does nothing.
    EGameObjectBase* end = scene ? scene->FindGameObject(endId) : nullptr;
    EGameObjectBase* start = scene ? scene->FindGameObject(startId) : nullptr;
    mEnd = nullptr;
    mStart = nullptr;
    if (end) SetEndObject(end);
    if (start) SetStartObject(start);
    // The same order as in SerializeTo: the coupling first, then the two corners.
    VisBaseEntity_cl* entities[3] = {mCouplingConnector, mCornerConnectors[0], mCornerConnectors[1]};
    for (int k = 0; k < 3; ++k) {
        if (!entities[k]) continue;
        entities[k]->SetPosition(positions[k]);
        entities[k]->SetRotationMatrix(rotations[k]);
    }
    return true;
}
