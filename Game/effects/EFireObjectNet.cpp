// The replicated state of a fire object: what a multiplayer server sends its clients. The
// heat travels only when it crosses a mark that changes what a client shows, so that a
// burning fire does not fill the line with every small step.

#include "Game/common/archive.h"
#include "Game/common/serialstringtable.h"
#include "Game/effects/EFireObject.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/material.h"

#include <algorithm>
#include <cmath>

namespace {

// The mark itself belongs to the upper side, and direction does not matter: for a mark of 90,
// going from 89 to 90 crosses it, from 90 to 95 does not.
bool Crossed(float a, float b, float mark) {
    return (a >= mark) != (b >= mark);
}

// Here zero belongs to the lower side, so fuel that falls from 5 to exactly 0 counts. Crossed with
// a mark of 0 would miss that.
bool CrossedZero(float a, float b) {
    return (a > 0.0f) != (b > 0.0f);
}

} // namespace

// Which of the fire's own fields differ from what was sent last.
struct EFireObject::NetChanges {
    // One flag for each field WriteNetState may send. The soot difference is kept as a number
    // because its size decides how urgent the update is.
    bool heat = false, fuel = false, burning = false, active = false, soot = false, material = false;
    float sootDifference = 0.0f;
};

EFireObject::NetChanges EFireObject::CompareNetState() const {
    NetChanges c;
    // mNetCopy holds the values sent last. Without such a copy all flags stay false, and
    // WriteNetState relies on this: it uses the copy only behind a set flag.
    const auto* sent = dynamic_cast<const EFireObject*>(mNetCopy);
    if (!sent) return c;
    if (mMaterial) {
        const float was = sent->mHeat, now = mHeat;
        if (mBurning) {
            const float m = mMaterial->mMaxTemp;
            // With a maximum of 1000, a burning fire reports its heat at 900, at 1000 and at zero.
            c.heat = Crossed(was, now, 0.9f * m) || Crossed(was, now, m) || CrossedZero(was, now);
        } else if (!Actor::AsPerson(mLinkedUnit)) {
            const float combustion = mMaterial->mCombustion;
            // Before it burns, the marks are about one and two thirds of the combustion value. For
            // 300 they are 99 and 198: heat going from 50 to 150 is sent, from 110 to 190 it is
            // not.
            c.heat = Crossed(was, now, 0.33f * combustion) || Crossed(was, now, 0.66f * combustion);
        }
    }
    c.fuel = CrossedZero(sent->mFuel, mFuel);
    c.burning = sent->mBurning != mBurning;
    c.active = sent->mActive != mActive;
    if (mSootMeshObject) {
        c.sootDifference = std::fabs(mSootShown - sent->mSootShown);
        // The same step as in SetSmut, through which the client takes the value and which ignores
        // smaller ones.
        c.soot = c.sootDifference > 0.02f;
    }
    c.material = sent->mMaterial != mMaterial;
    return c;
}

int EFireObject::WriteNetState(EArchive& archive, int mode) {
    // Compared first: the actor's part brings the copy's burning flag up to date.
    const NetChanges c = CompareNetState();
    int result = Actor::WriteNetState(archive, mode);
    // Mode 0 asks how urgent an update is, and none of the fields below are written: 2 for a
    // change of state or a soot jump above 0.2, at least 1 for heat or lesser soot.
    if (mode == 0) {
        if (c.fuel || c.burning || c.active || c.sootDifference > 0.2f || c.material) return 2;
        if (c.heat || c.soot) return std::max(result, 1);
        return result;
    }
    auto* sent = dynamic_cast<EFireObject*>(mNetCopy);
    // Each field is a flag, followed by the value only if the flag is set; ReadNetState has to
    // keep this order. The copy takes over each value as it is written, so the next comparison
    // starts from what was sent.
    archive.Write(c.heat);
    if (c.heat) {
        archive.Write(mHeat);
        sent->mHeat = mHeat;
    }
    archive.Write(c.fuel);
    if (c.fuel) {
        archive.Write(mFuel);
        sent->mFuel = mFuel;
    }
    archive.Write(c.burning);
    if (c.burning) {
        archive.Write(mBurning);
        sent->mBurning = mBurning;
    }
    archive.Write(c.active);
    if (c.active) {
        archive.Write(mActive);
        sent->mActive = mActive;
    }
    archive.Write(c.soot);
    if (c.soot) {
        archive.Write(mSootShown);
        sent->mSootShown = mSootShown;
    }
    archive.Write(c.material);
    if (c.material) {
        // The material travels as a name, since a pointer means nothing on another machine; no
        // material is sent as an empty name.
        ESerialStringTable::Get()->WriteStringObject(archive, mMaterial ? mMaterial->mName : BLString());
        sent->mMaterial = mMaterial;
        sent->mMaterialName = mMaterialName;
    }
    if (c.heat || c.fuel || c.burning || c.active || c.soot || c.material) {
        mNetWaitCount = 0;
        result = 1;
    }
    return result;
}

// Mirrors the writing part of WriteNetState. The first failed read ends it, and fields taken over
// before that keep their new values.
void EFireObject::ReadNetState(EArchive& archive) {
    Actor::ReadNetState(archive);
    bool changed = false;
    if (!archive.Read(changed)) return;
    if (changed && !archive.Read(mHeat)) return;
    if (!archive.Read(changed)) return;
    if (changed && !archive.Read(mFuel)) return;
    if (!archive.Read(changed)) return;
    if (changed) {
        bool burning = mBurning;
        if (!archive.Read(burning)) return;
        mBurning = burning;
        // A fire that starts to burn joins the update list; one that goes out is not removed from
        // it here.
        if (burning) EnterUpdateList();
    }
    if (!archive.Read(changed)) return;
    if (changed) {
        bool active = mActive;
        if (!archive.Read(active)) return;
        mActive = active;
        if (!active) {
            StopEffects(kSmall);
            StopEffects(kLarge);
        }
    }
    if (!archive.Read(changed)) return;
    if (changed) {
        float soot = 0.0f;
        if (!archive.Read(soot)) return;
        // Goes through SetSmut instead of setting the field, so that the mesh is built or
        // recoloured along with it.
        SetSmut(soot);
    }
    if (!archive.Read(changed)) return;
    if (changed) {
        BLString name;
        if (!ESerialStringTable::Get()->ReadStringObject(archive, name)) return;
        ApplyMaterialName(name.GetText());
    }
}
