/*
 * Implements what scene objects share: a name, an axis-aligned box, a map form, a save form and a
 * network state. Position, radii and distances are worked out from the box on each call, so
 * whatever changes the box moves the actor for these queries. Both stored forms carry the type,
 * and their readers refuse one that differs from the object's own. WriteNetState sends differences
 * against mNetCopy, and ReadNetState takes them in the same order. The synchronisation class is a
 * small state machine: ClassifyNetSync sets it, and the methods at the end move it while keeping
 * the scene's mSyncList in step.
 */
#include "Game/scene/actor.h"

#include "Game/common/serialstringtable.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// One flag of the network state: false alone when it equals the net copy's, else
// true and the value, which the copy then takes. Without a copy every flag counts
// as changed. True when the value was sent.
bool WriteNetFlag(EArchive& archive, bool value, bool* copy) {
    if (copy && *copy == value) {
        archive.Write(false);
        return false;
    }
    archive.Write(true);
    archive.Write(value);
    if (copy) *copy = value;
    return true;
}

// Not empty and not "Unnamed" in any mix of letter case.
bool HasRealName(const BLWString& name) {
    return !name.IsEmpty() && name.Compare(u"Unnamed") != 0;
}

} // namespace

// The default name counts as no name in HasRealName, so a liquid that keeps it is classified as
// kSyncNever.
Actor::Actor(uint32_t type) : mType(type), mName(u"Unnamed") {}

Actor::~Actor() = default;

uint64_t Actor::NextSerial() {
    // Incremented before it is returned: the first serial is 1, which leaves 0 unused.
    static uint64_t next = 0;
    return ++next;
}

// ---- name and box ----

void Actor::SetName(const BLWString& name) {
    mName = name;
    // Makes the next WriteNetState report and send the name. The readers below assign mName
    // directly and leave this flag alone.
    mNameChanged = true;
}

// The reference is to a member that is converted afresh on each call, so a later call after a
// rename changes the text seen through an earlier reference.
BLString& Actor::GetNarrowName() {
    mNarrowName = mName.ToNarrow();
    return mNarrowName;
}

void Actor::ExtendBoundingBox(float x, float y, float z) {
    // The first point replaces the zeros of an empty box. Without this, a first point of (100,
    // 200, 0) would give a box stretching back to the origin.
    if (mBoxEmpty) {
        mBoxMin = VisVector_cl(x, y, z);
        mBoxMax = VisVector_cl(x, y, z);
        mBoxEmpty = false;
        return;
    }
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (mBoxMin[i] > p[i])
            mBoxMin[i] = p[i];
        else if (p[i] > mBoxMax[i])
            mBoxMax[i] = p[i];
    }
}

void Actor::ExtendBoundingBox(const VisVector_cl& point) {
    ExtendBoundingBox(point.x, point.y, point.z);
}

// Each corner is added as a point of its own, so the two may come in either order.
void Actor::ExtendBoundingBox(const VisVector_cl& boxMin, const VisVector_cl& boxMax) {
    ExtendBoundingBox(boxMin);
    ExtendBoundingBox(boxMax);
}

void Actor::ResetBoundingBox() {
    mBoxMin = VisVector_cl(0, 0, 0);
    mBoxMax = VisVector_cl(0, 0, 0);
    // The getters below do not look at this flag: after a reset they give the origin as position
    // and 0 as radius.
    mBoxEmpty = true;
}

VisVector_cl& Actor::GetPosition(VisVector_cl& out) {
    out.x = mBoxMin.x + (mBoxMax.x - mBoxMin.x) * 0.5f;
    out.y = mBoxMin.y + (mBoxMax.y - mBoxMin.y) * 0.5f;
    out.z = mBoxMin.z + (mBoxMax.z - mBoxMin.z) * 0.5f;
    out.w = 1.0f;
    return out;
}

// Half the space diagonal: a box of 6 x 8 x 24 gives 0.5 * sqrt(676) = 13. GetRadius leaves out
// the height and gives 5 for the same box.
float Actor::GetBoundingRadius() {
    const VisVector_cl d = mBoxMax - mBoxMin;
    return 0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

float Actor::GetRadius() {
    const float hx = (mBoxMax.x - mBoxMin.x) * 0.5f;
    const float hy = (mBoxMax.y - mBoxMin.y) * 0.5f;
    return std::sqrt(hx * hx + hy * hy);
}

// The gap between the two ground circles, with height ignored. It is negative when they overlap:
// centres 10 apart with radii 6 and 5 give -1. A null actor counts as infinitely far, so a search
// for the nearest passes over it.
float Actor::GetDistanceTo(Actor* other) {
    if (!other) return FLT_MAX;
    VisVector_cl a, b;
    GetPosition(a);
    other->GetPosition(b);
    return std::hypot(b.x - a.x, b.y - a.y) - GetRadius() - other->GetRadius();
}

float Actor::GetDistanceToPoint(VisVector_cl p) {
    VisVector_cl a;
    GetPosition(a);
    return std::hypot(p.x - a.x, p.y - a.y) - GetRadius();
}

void Actor::UpdateNearPlayer(int player, const VisBoundingBox_cl& square) {
    // The mask has 32 bits, and a shift by a negative count or by 32 and more is undefined.
    if (player < 0 || player >= 32) return;
    const uint32_t bit = 1u << player;
    mNearPlayers &= ~bit;
    // The bit is set only when the whole ground rectangle lies inside the square, edges included.
    // A box that merely overlaps it stays cleared; height is not tested.
    if (square.m_vMin.x <= mBoxMin.x && mBoxMax.x <= square.m_vMax.x && square.m_vMin.y <= mBoxMin.y &&
        mBoxMax.y <= square.m_vMax.y)
        mNearPlayers |= bit;
}

// Gives the point where other's centre would stand with both ground circles touching. With this
// actor at x = 0, other at x = 20 on the same height and radii 3 and 2, the result is x = 5.
VisVector_cl& Actor::GetApproachPosition(VisVector_cl& out, Actor* other, int /*kind*/,
                                         VisVector_cl* /*hint*/) {
    GetPosition(out);
    if (!other) return out;
    VisVector_cl there;
    other->GetPosition(there);
    VisVector_cl d = there - out;
    d.Normalize();
    // Without a direction the sum of the radii would have nothing to act along, so the x axis is
    // taken.
    if (d.GetLength() < 0.01f) d.x = 1.0f; // the positions coincide
    const float r1 = GetRadius();
    out.x += r1 * d.x;
    out.y += r1 * d.y;
    const float r2 = other->GetRadius();
    out.x += r2 * d.x;
    out.y += r2 * d.y;
    VisVector_cl mine;
    out.z = GetPosition(mine).z;
    return out;
}

void Actor::DrawBoundingBox(int c1, int c2, int c3) {
    if (mBoxEmpty) return;
    // Opaque alpha, then one byte for each colour: 255, 128, 0 becomes 0xFFFF8000.
    const uint32_t argb =
        0xFF000000u | uint32_t(c1 & 0xFF) << 16 | uint32_t(c2 & 0xFF) << 8 | uint32_t(c3 & 0xFF);
    Vision::Game.DrawBoundingBox(VisBoundingBox_cl(mBoxMin, mBoxMax), VColorRef::FromARGB(argb), 1.0f);
}

// ---- map chunk ----

bool Actor::WriteMapChunk(BLFile* file) {
    if (!file) return false;
    bool ok = file->WriteU32(kMapChunkVersion);
    // The write stands before "&& ok" so that it still runs after an earlier failure; one failed
    // write is enough to make the result false. The order of the fields is the one ReadMapChunk
    // expects.
    ok = file->WriteU32(mType) && ok;
    ok = file->WriteU32(uint32_t(mID)) && ok;
    ok = WriteWStringToFile(file, mName) && ok;
    ok = WriteVectorToFile(file, mBoxMin) && ok;
    ok = WriteVectorToFile(file, mBoxMax) && ok;
    return ok;
}

bool Actor::ReadMapChunk(BLFile* file) {
    if (!file) return false;
    SerializeScope scope("Actor");

    // Everything is read into locals and assigned only at the end, so a refused or damaged chunk
    // leaves the actor's fields as they were.
    uint32_t version = 0;
    if (!file->ReadU32(version)) {
        ConPrintAndLog("?Actor chunk cut short in '%S'", file->GetName().GetText());
        return false;
    }
    if (version > kMapChunkVersion) {
        ConPrintAndLog("?Invalid actor version");
        return false;
    }
    uint32_t type = 0;
    uint32_t id = 0;
    if (!file->ReadU32(type) || !file->ReadU32(id)) {
        ConPrintAndLog("?Actor chunk cut short in '%S'", file->GetName().GetText());
        return false;
    }
    if (version < 258) {
        // Older chunks store the type as its bit number.
        if (type >= 32) {
            ConPrintAndLog("?Invalid actor type %u in '%S'", type, file->GetName().GetText());
            return false;
        }
        // Bit number 3 becomes 8, the mask form that mType uses. The range check above keeps the
        // shift defined.
        type = 1u << type;
    }
    // The kind casts go by the type: a chunk of another kind must not be read into this
    // object, or a cast would take it for a class it is not.
    if (type != mType) {
        ConPrintAndLog("?Invalid actor type %u in '%S'", type, file->GetName().GetText());
        return false;
    }
    BLWString name;
    bool ok;
    // The name was narrow before version 259.
    if (version < 259) {
        BLString narrow;
        ok = ReadStringFromFile(file, narrow);
        if (ok) name = narrow.ToWide();
    } else {
        ok = ReadWStringFromFile(file, name);
    }
    // Chunks before version 257 hold no box; starting from the present one keeps it for them.
    VisVector_cl boxMin = mBoxMin, boxMax = mBoxMax;
    if (ok && version >= 257) ok = ReadVectorFromFile(file, boxMin) && ReadVectorFromFile(file, boxMax);
    if (!ok) {
        ConPrintAndLog("?Actor chunk damaged in '%S'", file->GetName().GetText());
        return false;
    }
    mID = int32_t(id);
    mName = name;
    mBoxMin = boxMin;
    mBoxMax = boxMax;
    return true;
}

// ---- save form ----

bool Actor::SerializeTo(EArchive& archive) {
    // The fields carry no tags, so SerializeFrom must read them in exactly this order and with
    // these types.
    archive.Write(int32_t(mType));
    archive.Write(mID);
    archive.Write(mName);
    archive.Write(mCellMinX);
    archive.Write(mCellMinY);
    archive.Write(mCellMaxX);
    archive.Write(mCellMaxY);
    // The stamp counts the running grid's queries, which start again from 0 in a game read
    // back (every actor joins the grid anew): the form keeps its place, with 0.
    archive.Write(int32_t(0));
    archive.Write(mBoxMin);
    archive.Write(mBoxMax);
    archive.Write(mBoxEmpty);
    archive.Write(mHidden);
    archive.Write(mBurning);
    archive.Write(mSaveValue);
    archive.Write(mNetWaitCount);
    return true;
}

bool Actor::SerializeFrom(EArchive& archive) {
    // Damage from before this call is not blamed on this actor: the check at the end fails only
    // when the archive became damaged during this read.
    const bool damagedBefore = archive.IsDamaged();
    int32_t type = int32_t(mType);
    archive.Read(type);
    // As in the map form: the stored kind must be this object's own.
    if (!archive.IsDamaged() && uint32_t(type) != mType) {
        ConPrintAndLog("?Invalid actor type %u in a saved %s", uint32_t(type),
                       EScene::GetActorTypeName(mType));
        return false;
    }
    // From here on members are read in place, so unlike ReadMapChunk a failed read can leave the
    // actor partly overwritten.
    archive.Read(mID);
    // An empty name is stored as no text: it stays empty, not the new actor's "Unnamed".
    mName = BLWString();
    archive.Read(mName);
    archive.Read(mCellMinX);
    archive.Read(mCellMinY);
    archive.Read(mCellMaxX);
    archive.Read(mCellMaxY);
    int32_t stamp = 0;
    // Read only to step over its place in the form.
    archive.Read(stamp);
    mQueryStamp = 0;
    archive.Read(mBoxMin);
    archive.Read(mBoxMax);
    archive.Read(mBoxEmpty);
    archive.Read(mHidden);
    archive.Read(mBurning);
    // Older archives lack these two values. Reading them anyway would take bytes of whatever
    // follows; the members keep what they have.
    if (archive.GetVersion() >= kSaveValueArchiveVersion) {
        archive.Read(mSaveValue);
        archive.Read(mNetWaitCount);
    }
    // A file that ended inside this actor's form fails the read.
    if (!damagedBefore && archive.IsDamaged()) {
        ConPrintAndLog("?Actor::SerializeFrom failed");
        return false;
    }
    return true;
}

// ---- network state ----

int Actor::WriteNetState(EArchive& archive, int mode) {
    // Mode 0 only asks: it writes nothing and returns 2 when something waits to be sent. Without a
    // net copy only a changed name counts. The other modes return 1 when a change was noted, else
    // 0.
    if (mode == 0) {
        if (mNameChanged) return 2;
        if (!mNetCopy) return 0;
        return (mHidden != mNetCopy->mHidden || mBurning != mNetCopy->mBurning) ? 2 : 0;
    }
    int result = 0;
    // The flag is written even when the name is unchanged, because the reader expects one in each
    // of the three places: name, hidden, burning.
    archive.Write(mNameChanged);
    if (mNameChanged) {
        mNetWaitCount = 0;
        result = 1;
        if (mode == 1) {
            mNameChanged = false;
            ESerialStringTable::Get()->WriteWideStringObject(archive, mName);
            if (mNetCopy) mNetCopy->mName = mName;
        }
    }
    const bool hiddenSent = WriteNetFlag(archive, mHidden, mNetCopy ? &mNetCopy->mHidden : nullptr);
    const bool burningSent = WriteNetFlag(archive, mBurning, mNetCopy ? &mNetCopy->mBurning : nullptr);
    if (hiddenSent || burningSent) {
        mNetWaitCount = 0;
        result = 1;
    }
    return result;
}

void Actor::ReadNetState(EArchive& archive) {
    bool changed = false;
    if (archive.Read(changed) && changed) ESerialStringTable::Get()->ReadWideStringObject(archive, mName);
    changed = false;
    if (archive.Read(changed) && changed) {
        bool hidden = false;
        if (archive.Read(hidden)) {
            // The copy takes the received value as well, so a later WriteNetState compares against
            // what the other side sent.
            if (mNetCopy) mNetCopy->mHidden = hidden;
            if (hidden)
                Hide();
            else
                Show();
        }
    }
    changed = false;
    if (archive.Read(changed) && changed) archive.Read(mBurning);
}

// ---- synchronisation class ----

void Actor::ClassifyNetSync() {
    switch (mType) {
        case kActorUnknown:
        case kActorPath:
        case kActorForceField:
        case kActorForceVolume:
        case kActorTrigger:
        case kActorStreet:
        case kActorSpawnPoint:
        case kActorDetailPolygon:
        case kActorWaitingPoint:
        case kActorAmbientPolygon:
        case kActorBridgeInstallPoint:
        case kActorStoppingPoint:
        case kActorDecal: mNetSyncClass = kSyncNever; return;
        case kActorHouse:
        case kActorVehicle:
        case kActorPerson:
        case kActorOpenHouse: mNetSyncClass = kSyncAlways; return;
        // The name decides here, so it must be set before this call; SetName does not classify
        // again.
        case kActorLiquid: mNetSyncClass = HasRealName(mName) ? kSyncAlways : kSyncNever; return;
        case kActorVirtualObject:
            if (mName.GetLength() >= 7 &&
                std::char_traits<char16_t>::compare(mName.GetText(), u"traffic", 7) == 0)
                mNetSyncClass = kSyncAlways;
            else
                mNetSyncClass = HasRealName(mName) ? kSyncAlways : kSyncNever;
            return;
        case kActorFireObject: mNetSyncClass = kSyncFireDormant; return;
        default: break;
    }
    const int gameType = GameState::GetGameType();
    // Kinds not settled above are always synchronised while a game state exists and its type is
    // neither 1 nor 4. Otherwise only kActorObject has a say, through ClassifyObject, and the rest
    // are never sent.
    if (GameState::Current() && gameType != 1 && gameType != 4)
        mNetSyncClass = kSyncAlways;
    else
        mNetSyncClass = mType == kActorObject ? ClassifyObject() : kSyncNever;
}

bool Actor::IsNetSyncIdle() const {
    return mNetSyncClass == kSyncNever || mNetSyncClass == kSyncDormant || mNetSyncClass == kSyncFireDormant;
}

namespace {

void AddToSyncList(Actor* actor) {
    // Without a scene there is no list to join; the callers change the class all the same.
    if (EScene* scene = GetScene()) scene->mSyncList.Add(actor);
}

void RemoveFromSyncList(Actor* actor) {
    if (EScene* scene = GetScene()) scene->mSyncList.Remove(actor);
}

} // namespace

void Actor::WakeNetSync() {
    switch (mNetSyncClass) {
        case kSyncDormant:
            mNetSyncClass = kSyncAwake;
            AddToSyncList(this);
            break;
        case kSyncFireDormant:
            mNetSyncClass = kSyncFireAwake;
            AddToSyncList(this);
            break;
        // Already on the list since it left kSyncFireDormant, so only the class changes and it is
        // not added a second time.
        case kSyncLastSend: mNetSyncClass = kSyncFireAwake; break;
        default: break;
    }
}

void Actor::ActivateNetSync() {
    switch (mNetSyncClass) {
        case kSyncDormant:
            mNetSyncClass = kSyncAwake;
            AddToSyncList(this);
            break;
        case kSyncFireDormant:
            // Good for a single send: the next OnNetStateSent puts it back to kSyncFireDormant,
            // whereas WakeNetSync keeps it awake until it is released.
            mNetSyncClass = kSyncLastSend;
            AddToSyncList(this);
            break;
        default: break;
    }
}

void Actor::ReleaseNetSync() {
    // The actor stays on the list for one more send, which carries its final state; OnNetStateSent
    // then takes it off.
    if (mNetSyncClass == kSyncFireAwake) mNetSyncClass = kSyncLastSend;
}

void Actor::OnNetStateSent() {
    // kSyncFireAwake is not handled, so sending does not end it. A full round is kSyncFireDormant,
    // WakeNetSync, any number of sends, ReleaseNetSync, one last send, and kSyncFireDormant again.
    switch (mNetSyncClass) {
        case kSyncAwake:
            mNetSyncClass = kSyncDormant;
            RemoveFromSyncList(this);
            break;
        case kSyncLastSend:
            mNetSyncClass = kSyncFireDormant;
            RemoveFromSyncList(this);
            break;
        default: break;
    }
}
