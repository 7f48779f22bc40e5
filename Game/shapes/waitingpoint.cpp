/*
 * Keeps a spherical waiting place with a queue of units, its editing with undo, its editor display
 * and its stored forms. Most editing setters first record the old state through RecordUndo, then
 * change a field and call Rebuild, which renews the ball and the grid registration from the centre
 * and the two radii. The ball and the catchment ring are meshes built for one set of values, so a
 * change of radius releases them before they are built again. Units leave the queue one by one, or
 * together through ReleaseUnits, which can call a releaser shared by all points.
 */
#include "Game/shapes/waitingpoint.h"

#include "Game/prototypes/prototype.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/undo.h"
#include "Game/state/Helpers.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace {

// Null until SetReleaser is called; ReleaseUnits then only empties the list.
EWaitingPointReleaser gReleaser = nullptr;
EWaitingPoint::EditorListSink gWaitingEditorList = nullptr;

constexpr float kTwoPi = 6.2831855f;
// The engine's codes of the two Ctrl keys.
constexpr unsigned kEngineKeyLeftCtrl = 66, kEngineKeyRightCtrl = 67;

// The state of a point before one editing step; undo and redo swap it with the point's.
class EWaitingPointUndo : public EUndoEntry {
public:
    EWaitingPointUndo(EWaitingPoint* target, const char* change) : mTarget(target) {
        mDescription.Format("Edit WaitingPoint %s%s", change ? ": " : "", change ? change : "");
        // Not displayed and copied without a rebuild, so the stored state gets no ball and no
        // place in the grid.
        mCopy.mDisplayed = false;
        mCopy.CopyState(*target, false);
    }
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    int GetSize() const override { return int(sizeof(*this)); }

private:
    // Undo and redo are the same exchange. If the radius went from 50 to 80, the copy holds 50;
    // undo gives the point 50 and the copy 80, and redo turns that round again.
    void Swap() {
        EWaitingPoint previous;
        previous.mDisplayed = false;
        previous.CopyState(*mTarget, false);
        // Only the real point is rebuilt, since its ball and grid box have to follow the restored
        // values.
        mTarget->CopyState(mCopy, true);
        mCopy.CopyState(previous, false);
    }
    EWaitingPoint* mTarget;
    EWaitingPoint mCopy;
};

} // namespace

EWaitingPoint::EWaitingPoint() : Actor(kActorWaitingPoint) {}

EWaitingPoint::~EWaitingPoint() {
    ReleaseUnits(false);
    if (EScene* scene = GetScene(); scene && mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
}

void EWaitingPoint::SetEditorListSink(EditorListSink sink) {
    gWaitingEditorList = sink;
}

void EWaitingPoint::SetReleaser(EWaitingPointReleaser releaser) {
    gReleaser = releaser;
}

// With gazersOnly just the two gazer kinds hand their units to the releaser; otherwise the kinds
// numbered between them do so too. The list is empty afterwards for every kind.
void EWaitingPoint::ReleaseUnits(bool gazersOnly) {
    const bool gazers = mKind == kGazerLocation || mKind == kGazerTarget;
    const bool releases = gazersOnly ? gazers : (mKind >= kGazerLocation && mKind <= kGazerTarget);
    if (releases && gReleaser)
        for (EGenericObject* unit : std::vector<EGenericObject*>(mWaitingUnits))
            if (Actor::AsPerson(AsGameObjectBase(unit))) gReleaser(unit, this);
    mWaitingUnits.clear();
}

void EWaitingPoint::SetEnabled(bool enabled) {
    mEnabled = enabled;
    if (!enabled && InGame()) ReleaseUnits(true);
}

// Does not look for duplicates: a unit added twice stands in the list twice, and RemoveWaitingUnit
// takes out one entry per call.
void EWaitingPoint::AddWaitingUnit(EGenericObject* unit) {
    mWaitingUnits.push_back(unit);
}

bool EWaitingPoint::RemoveWaitingUnit(EGenericObject* unit) {
    auto it = std::find(mWaitingUnits.begin(), mWaitingUnits.end(), unit);
    if (it == mWaitingUnits.end()) return false;
    mWaitingUnits.erase(it);
    return true;
}

bool EWaitingPoint::HasWaitingUnit(const EGenericObject* unit) const {
    return unit && std::find(mWaitingUnits.begin(), mWaitingUnits.end(), unit) != mWaitingUnits.end();
}

// Units are added at the back and taken from the front, so the one waiting longest comes first;
// null when nobody waits.
EGenericObject* EWaitingPoint::TakeFirstWaitingUnit() {
    if (mWaitingUnits.empty()) return nullptr;
    EGenericObject* unit = mWaitingUnits.front();
    mWaitingUnits.erase(mWaitingUnits.begin());
    return unit;
}

// Has to be called before the field changes, because the entry copies the state at this moment.
// Outside the editor nothing is recorded.
void EWaitingPoint::RecordUndo(const char* change) {
    if (EScene::IsEditorRunning()) EUndoDialog::Push(std::make_unique<EWaitingPointUndo>(this, change));
}

// Needs no Rebuild: neither the ball nor the grid box depends on the direction.
void EWaitingPoint::SetDirection(const VisVector_cl& direction) {
    RecordUndo("Direction");
    mDirection = direction;
}

void EWaitingPoint::SetPosition(const VisVector_cl& position) {
    RecordUndo("Position");
    mCenter = position;
    Rebuild();
}

void EWaitingPoint::SetRadius(float radius) {
    RecordUndo("Radius");
    mRadius = radius;
    mBall.Release(); // the ball is built for one radius
    Rebuild();
}

void EWaitingPoint::SetCatchmentRadius(float radius) {
    RecordUndo("CatchmentRadius");
    mCatchmentRadius = radius;
    // The ring was built for the old radius. Dropping it also clears mRingShown, so the next
    // DrawEditorInfo of a displayed point builds it anew.
    if (EScene::IsEditorRunning()) ShowCatchmentArea(false, mRingInside);
}

void EWaitingPoint::Move(const VisVector_cl& offset) {
    RecordUndo("Move");
    mCenter += offset;
    Rebuild();
}

// Lifts the centre by the radius so that the sphere rests on the ground: surface 100 and radius 50
// give z 150. MoveCenterToFloor would give 100.
void EWaitingPoint::MoveToFloor() {
    RecordUndo("MoveToFloor");
    if (EScene* scene = GetScene())
        mCenter.z = scene->GetGrid().GetSurfaceHeight(mCenter.x, mCenter.y) + mRadius;
    Rebuild();
}

void EWaitingPoint::MoveCenterToFloor() {
    RecordUndo("MoveCenterToFloor");
    if (EScene* scene = GetScene()) mCenter.z = scene->GetGrid().GetSurfaceHeight(mCenter.x, mCenter.y);
    Rebuild();
}

void EWaitingPoint::SetProbability(float probability) {
    // A value outside 0 to 1 is ignored, not clamped: 1.5 leaves the old probability in place.
    if (probability >= 0.0f && probability <= 1.0f) mProbability = probability;
}

void EWaitingPoint::SetDisplayed(bool displayed) {
    if (displayed == mDisplayed) return;
    mDisplayed = displayed;
    if (displayed)
        Rebuild();
    else
        mBall.Release();
}

void EWaitingPoint::Rebuild() {
    if (EScene::IsEditorRunning() && mDisplayed) {
        // An existing ball is only moved, so whoever changes the radius has to release it before
        // calling here.
        if (!mBall.IsBuilt()) {
            const uint8_t colour[4] = {200, 200, 255, 64};
            mBall.Adopt(BuildBallMesh(mRadius, colour), "PositionColor");
        }
        mBall.SetPosition(mCenter);
        mBall.SetVisible(true);
    }
    EScene* scene = GetScene();
    // Taken out under the old box before the box changes, then added again under the new one.
    if (scene) scene->GetGrid().RemoveActor(this, true);
    // The box covers the larger of the two radii: with 50 and 100 and a centre x of 500 it runs
    // from 400 to 600.
    const float r = std::max(mRadius, mCatchmentRadius);
    ResetBoundingBox();
    ExtendBoundingBox(mCenter.x - r, mCenter.y - r, mCenter.z - r);
    ExtendBoundingBox(mCenter.x + r, mCenter.y + r, mCenter.z + r);
    if (scene) scene->GetGrid().AddActor(this);
}

void EWaitingPoint::ShowCatchmentArea(bool shown, bool inside) {
    // DrawEditorInfo asks for the ring at every call, so an unchanged request has to end here;
    // otherwise each call would repeat the 361 grid queries and build a new mesh.
    if (!EScene::IsEditorRunning() || (shown == mRingShown && inside == mRingInside)) return;
    mRingShown = shown;
    mRingInside = inside;
    if (!shown) {
        mRing.Release();
        return;
    }
    EScene* scene = GetScene();
    constexpr int kSamples = 360;
    VisVector_cl samples[kSamples + 1];
    bool counts[kSamples + 1];
    // Sample 360 falls on the direction of sample 0, so the loop over neighbours below also
    // notices a change between 359 and 0.
    for (int i = 0; i <= kSamples; ++i) {
        const float a = float(i) * kTwoPi / float(kSamples);
        samples[i] = VisVector_cl(mCenter.x + mCatchmentRadius * std::cos(a),
                                  mCenter.y + mCatchmentRadius * std::sin(a), 0.0f);
        // A sample counts when being covered by a virtual object matches the wanted side. Without
        // a scene no sample counts and no ring is built.
        counts[i] =
            scene && scene->GetGrid().IsInsideVirtualObject(samples[i].x, samples[i].y, 0.0f, true) == inside;
    }
    std::vector<VisVector_cl> strip;
    // The one-degree samples serve to find the edges exactly; only every tenth is drawn, at most
    // 37 points.
    for (int i = 0; i <= kSamples; i += 10)
        if (counts[i]) strip.push_back(samples[i]);
    // Where the counting samples start again and where they stop: the gap between is
    // bridged by a straight run of points.
    int starts = -1, stops = -1;
    // The last change of each sort wins. If samples 90 to 270 count, starts is 90 and stops is
    // 270; if the whole circle counts, both stay -1 and no bridge is needed.
    for (int i = 1; i <= kSamples; ++i) {
        if (counts[i] && !counts[i - 1]) starts = i;
        if (!counts[i] && counts[i - 1]) stops = i - 1;
    }
    if (starts >= 0 && stops >= 0)
        for (float t = 0.01f; t <= 1.0f; t += 0.06f)
            strip.push_back(samples[starts] + (samples[stops] - samples[starts]) * t);
    mRing.Release();
    if (strip.empty()) return;
    // Each point becomes a flat square of 10 by 10 units made of two triangles, hence 6 vertices;
    // 37 points take 222.
    VisMeshBuffer_cl* mesh = NewPositionColorMesh(int(strip.size()) * 6);
    if (auto* v = static_cast<uint8_t*>(mesh->LockVertices())) {
        const uint8_t colour[4] = {255, 255, 255, 255};
        for (const VisVector_cl& p : strip) {
            const VisVector_cl q[6] = {p + VisVector_cl(-5, -5, 0), p + VisVector_cl(5, -5, 0),
                                       p + VisVector_cl(5, 5, 0),   p + VisVector_cl(-5, -5, 0),
                                       p + VisVector_cl(5, 5, 0),   p + VisVector_cl(-5, 5, 0)};
            for (const VisVector_cl& c : q) {
                WritePositionColorVertex(v, c, colour);
                v += kMarkerVertexStride;
            }
        }
        mesh->UnLockVertices();
    }
    mesh->SetBaseTexture(Vision::TextureManager.Load2DTexture("base:textures/bridgeinstall.tga"));
    mRing.Adopt(mesh, "hardparticle_alpha");
}

void EWaitingPoint::DrawEditorInfo() {
    if (!mDisplayed) {
        ShowCatchmentArea(false, mRingInside);
        return;
    }
    const VColorRef yellow(255, 255, 0, 255), white(255, 255, 255, 255);
    VisVector_cl anchor = mCenter;
    if (EScene* scene = GetScene()) anchor.z = scene->GetGrid().GetSurfaceHeight(mCenter.x, mCenter.y) + 2.5f;
    DrawMarkerCross(anchor, yellow);
    DrawMarkerArrow(anchor, mDirection, mRadius + 20.0f, yellow, 1.0f);
    DrawGroundCircle(mCenter, mRadius, 20, 255, 255, 0, 1.0f);
    if (mKind == kGazerLocation || mKind == kGazerTarget || mKind == kLargeLandingStage ||
        mKind == kSmallLandingStage)
        DrawGroundCircle(mCenter, mCatchmentRadius, 20, 0, 255, 0, 1.0f);
    DrawMarkerCross(mCenter, white);
    VKeyboardPC& keys = VInputDeviceManagerPC::GetKeyboard();
    const bool ctrl = keys.GetControlValue(kEngineKeyLeftCtrl) || keys.GetControlValue(kEngineKeyRightCtrl);
    // Shows the part of the circle inside virtual objects, or the part outside them while Ctrl is
    // held; changing the key state rebuilds the ring.
    ShowCatchmentArea(true, !ctrl);
}

void EWaitingPoint::CopyState(const EWaitingPoint& from, bool rebuild) {
    mDirection = from.mDirection;
    mCenter = from.mCenter;
    // Compared before mRadius is overwritten, because a ball of another size cannot be reused by
    // Rebuild.
    if (mRadius != from.mRadius) mBall.Release();
    mRadius = from.mRadius;
    mCatchmentRadius = from.mCatchmentRadius;
    mProbability = from.mProbability;
    mDuration = from.mDuration;
    mEnabled = from.mEnabled;
    mKind = from.mKind;
    mWaitingUnits = from.mWaitingUnits;
    if (rebuild) Rebuild();
}

// ---- stored forms ----

bool EWaitingPoint::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file) || !file->WriteU32(kMapChunkVersion)) return false;
    const float head[7] = {mDirection.x, mDirection.y, mDirection.z, mCenter.x,
                           mCenter.y,    mCenter.z,    mRadius};
    if (!WriteFloatsToFile(file, head, 7)) return false;
    const uint8_t enabled = mEnabled ? 1 : 0;
    if (file->Write(&enabled, 1) != 1 || !file->WriteU32(uint32_t(mKind))) return false;
    const float tail[4] = {mProbability, mDuration, mDurationVariance, mCatchmentRadius};
    return WriteFloatsToFile(file, tail, 4);
}

bool EWaitingPoint::ReadMapChunk(BLFile* file) {
    if (!Actor::ReadMapChunk(file)) return false;
    uint32_t version = 0;
    if (!file->ReadU32(version)) return false;
    if (version > kMapChunkVersion) {
        ConPrintAndLog("?Invalid waiting point version");
        return false;
    }
    float head[7];
    if (!ReadFloatsFromFile(file, head, 7)) return false;
    // These defaults stand for fields an older chunk lacks: a version 258 chunk brings its own
    // probability and duration but gets variance 3 and catchment radius 100. Reading into locals
    // leaves the point's own fields unchanged when a read fails.
    bool enabled = true;
    int32_t kind = kCivilWait;
    float probability = 1.0f, duration = 5.0f, variance = 3.0f, catchment = 100.0f;
    if (version >= 257 && (!ReadBoolFromFile(file, enabled) || !ReadI32FromFile(file, kind))) return false;
    if (version >= 258 && (!ReadF32FromFile(file, probability) || !ReadF32FromFile(file, duration)))
        return false;
    if (version >= 259 && !ReadF32FromFile(file, variance)) return false;
    if (version >= 260 && !ReadF32FromFile(file, catchment)) return false;
    mDirection.Set(head[0], head[1], head[2]);
    mCenter.Set(head[3], head[4], head[5]);
    mRadius = head[6];
    mEnabled = enabled;
    mKind = kind;
    mProbability = probability;
    mDuration = duration;
    mDurationVariance = variance;
    mCatchmentRadius = catchment;
    Rebuild();
    // Needs the centre and radius set above, since the seat is searched around them.
    if (mKind == kSeating) FindSeat();
    if (gWaitingEditorList && EScene::IsEditorRunning()) gWaitingEditorList(this);
    return true;
}

// Makes the first matching game object in the square the owner; without a match mOwner stays as it
// is. Only objects already in the grid can be found.
void EWaitingPoint::FindSeat() {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsInSquare(mCenter.x, mCenter.y, mCenter.z, mRadius, 0xFFFFFFFFu)) return;
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        Actor* found = grid.GetResult(i);
        EGenericObject* object = found ? found->AsGameObject() : nullptr;
        if (!object) continue;
        // "..._seat" and a four-character extension such as ".q4p".
        const BLString name = found->GetPrototypeFile().ToNarrow();
        std::string lower(name.GetText());
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        // The last nine characters are "_seat" and the extension: "bench_seat.q4p" has 14, so the
        // comparison starts at 5. The length test comes first because the unsigned subtraction
        // would wrap for shorter names.
        if (lower.size() >= 9 && lower.compare(lower.size() - 9, 5, "_seat") == 0) {
            mOwner = object;
            return;
        }
    }
}

bool EWaitingPoint::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive)) return false;
    archive.Write(mDirection);
    archive.Write(mCenter);
    archive.Write(mRadius);
    archive.Write(mCatchmentRadius);
    archive.Write(mDisplayed);
    archive.Write(mEnabled);
    archive.Write(mKind);
    archive.Write(int32_t(mWaitingUnits.size()));
    // An empty entry is written as -1, so the number of ids still equals the count written before
    // them.
    for (EGenericObject* unit : mWaitingUnits)
        archive.Write(unit ? AsGameObjectBase(unit)->GetID() : int32_t(-1));
    archive.Write(mProbability);
    archive.Write(mDuration);
    archive.Write(mDurationVariance);
    archive.Write(mRingShown);
    archive.Write(mRingInside);
    return true;
}

bool EWaitingPoint::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    int32_t count = 0;
    // The chain stops at the first failed read. It reads straight into the members, so those read
    // before a failure keep their new values.
    bool ok = archive.Read(mDirection) > 0 && archive.Read(mCenter) > 0 && archive.Read(mRadius) > 0 &&
              archive.Read(mCatchmentRadius) > 0 && archive.Read(mDisplayed) > 0 &&
              archive.Read(mEnabled) > 0 && archive.Read(mKind) > 0 && archive.Read(count) > 0 && count >= 0;
    mWaitingUnits.clear();
    EScene* scene = GetScene();
    // Ids arrive one by one, so a damaged count cannot make the list larger than the data.
    for (int32_t i = 0; ok && i < count; ++i) {
        int32_t id = -1;
        ok = archive.Read(id) > 0;
        if (!ok) break;
        Actor* actor = scene ? scene->FindActor(id) : nullptr;
        // An id that no longer leads to a game object is skipped, so the list can end up shorter
        // than the stored count while the order is kept.
        if (EGenericObject* unit = actor ? actor->AsGameObject() : nullptr) mWaitingUnits.push_back(unit);
    }
    bool shown = false, inside = false;
    ok = ok && archive.Read(mProbability) > 0 && archive.Read(mDuration) > 0 &&
         archive.Read(mDurationVariance) > 0 && archive.Read(shown) > 0 && archive.Read(inside) > 0;
    if (!ok) {
        ConPrintAndLog("?WaitingPoint::SerializeFrom failed");
        return false;
    }
    ShowCatchmentArea(shown, inside);
    // While the scene makes a network copy, the point read here is not entered in the grid.
    if (!scene || !scene->mMakingNetCopyFx) Rebuild();
    return true;
}
