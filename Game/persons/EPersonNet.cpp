// The person's multiplayer sync record: a change bit per value, followed by the value
// when it changed, compared against the copy of what was sent last. The vehicle link and
// the seat come before the generic record, the person's values and its role's record
// after it.

#include "Game/effects/EFireObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace {

// The values of the record as last sent: those of the net copy, or the defaults of a
// fresh person without one.
struct Sent {
    // These defaults matter when there is no net copy: a value equal to its default is then
    // treated as already sent and gets only a clear bit.
    int32_t transportVehicle = -1;
    bool inVehicle = false;
    int32_t lifeState = EPerson::kHealthy;
    bool beingTreated = false, treatmentAssigned = false, treated = false, statusFlag = false;
    int32_t equipment = 0;
    bool idleAnimationPlaying = false;
    BLWString twoHanded;
    bool contaminated[EPerson::kContaminationKinds] = {};
    int32_t dangerReactionState = 0;
    int32_t injuryReason = EPerson::kReasonUnknown;
    float health = 1000.0f, life = 1000.0f;
    int32_t roleType = EPerson::kRoleNone;
    int32_t repairTarget = -1, treatTarget = -1;
    int32_t fireId = -1;
    bool aiming = false;
    int32_t followTarget = -1;
    bool holdPose = false;

    // Flags stored as bytes are reduced to bool, so the comparisons in WriteNetState concern zero
    // against non-zero and not the exact byte.
    void From(const EPerson& p) {
        transportVehicle = p.mTransportVehicleId;
        inVehicle = p.mInVehicle != 0;
        lifeState = p.mLifeState;
        beingTreated = p.mBeingTreated != 0, treatmentAssigned = p.mTreatmentAssigned != 0;
        treated = p.mTreated != 0, statusFlag = p.mStatusFlag != 0;
        equipment = p.mEquipment;
        idleAnimationPlaying = p.mIdleAnimationPlaying != 0;
        twoHanded = p.mTwoHandedModelName;
        for (int i = 0; i < EPerson::kContaminationKinds; ++i) contaminated[i] = p.mContaminated[i] != 0;
        dangerReactionState = p.mDangerReactionState;
        injuryReason = p.mInjuryReason;
        health = p.mHealth, life = p.mLife;
        roleType = p.GetRoleType();
        repairTarget = p.mRepairTargetId, treatTarget = p.mTreatTargetId;
        // Taken from the copy's stored id, not its object pointer. WriteNetState compares it with
        // the id of the live person's fire object.
        fireId = p.mFireObjectId;
        aiming = p.mAiming != 0;
        followTarget = p.mFollowTargetId;
        holdPose = p.mHoldPose != 0;
    }
    // The role type is the one value not written back here, since a role has to be set through
    // SetRole; ApplyRoleToCopy does that when the role is sent.
    void To(EPerson& p) const {
        p.mTransportVehicleId = transportVehicle;
        p.mInVehicle = inVehicle;
        p.mLifeState = lifeState;
        p.mBeingTreated = beingTreated, p.mTreatmentAssigned = treatmentAssigned;
        p.mTreated = treated, p.mStatusFlag = statusFlag;
        p.mEquipment = equipment;
        p.mIdleAnimationPlaying = idleAnimationPlaying;
        p.mTwoHandedModelName = twoHanded;
        for (int i = 0; i < EPerson::kContaminationKinds; ++i) p.mContaminated[i] = contaminated[i];
        p.mDangerReactionState = dangerReactionState;
        p.mInjuryReason = injuryReason;
        p.mHealth = health, p.mLife = life;
        p.mRepairTargetId = repairTarget, p.mTreatTargetId = treatTarget;
        p.mFireObjectId = fireId;
        p.mAiming = aiming;
        p.mFollowTargetId = followTarget;
        p.mHoldPose = holdPose;
    }
};

// The id is derived from the object pointer, so a person without a fire object counts as -1
// whatever mFireObjectId holds.
int32_t FireId(const EPerson& p) {
    return p.mFireObject ? p.mFireObject->mID : -1;
}

bool ContaminationDiffers(const EPerson& p, const bool sent[]) {
    for (int i = 0; i < EPerson::kContaminationKinds; ++i)
        if ((p.mContaminated[i] != 0) != sent[i]) return true;
    return false;
}

// A vital value is sent once it moved by more than 5, or at all near zero.
bool VitalChanged(float now, float sent) {
    // The comparison is with the value last sent, so small losses add up: from 800, 797 is held
    // back, but 794 is sent because it is 6 away. A drop from 3 to 0 is sent although it is only
    // 3.
    return std::fabs(now - sent) > 5.0f || (now != sent && now < 0.1f);
}

// 2 (at once), 1 (may wait) or 0 for a vital value.
int VitalRank(float now, float sent) {
    // Non-zero exactly where VitalChanged is true. From 800, a fall to 790 ranks 1 and one to 775
    // ranks 2; reaching 0 from 3 ranks 2 as well.
    const float d = std::fabs(now - sent);
    if (d > 20.0f || (now != sent && now < 0.1f)) return 2;
    return d > 5.0f ? 1 : 0;
}

// Gives the copy the new role without touching the values the record compares.
void ApplyRoleToCopy(EPerson& copy, int32_t type) {
    EScene* scene = GetScene();
    // The scene's flag is raised only around SetRole and then put back to its former value, so a
    // call made while a copy is already being produced does not lower it early.
    const bool making = scene && scene->mMakingNetCopy;
    if (scene) scene->mMakingNetCopy = true;
    // Saved across SetRole and restored afterwards, so that the copy still holds the vital values,
    // life state and reason it had before the role change.
    const int32_t lifeState = copy.mLifeState, reason = copy.mInjuryReason;
    const float health = copy.mHealth, life = copy.mLife;
    copy.SetRole(type, true);
    copy.mLifeState = lifeState, copy.mInjuryReason = reason;
    copy.mHealth = health, copy.mLife = life;
    if (scene) scene->mMakingNetCopy = making;
}

} // namespace

int EPerson::WriteNetState(EArchive& archive, int mode) {
    EPerson* copy = Actor::AsPerson(mNetCopy);
    const int32_t fireId = FireId(*this);

    // Mode 0 only asks how urgent a record is: 2 for at once, 1 for may wait, 0 for nothing to
    // send. None of the person's own values is written or marked as sent on this path.
    if (mode == 0) {
        const int generic = EGenericObject::WriteNetState(archive, 0);
        // Without a copy there is nothing to compare with, so the generic answer stands.
        if (!copy) return generic;
        const EPerson& last = *copy;
        if (mTransportVehicleId != last.mTransportVehicleId || mInVehicle != last.mInVehicle ||
            mLifeState != last.mLifeState || mBeingTreated != last.mBeingTreated ||
            mTreatmentAssigned != last.mTreatmentAssigned || mTreated != last.mTreated ||
            mStatusFlag != last.mStatusFlag || mEquipment != last.mEquipment ||
            mDangerReactionState != last.mDangerReactionState || mInjuryReason != last.mInjuryReason ||
            GetRoleType() != last.GetRoleType() || mRepairTargetId != last.mRepairTargetId ||
            mTreatTargetId != last.mTreatTargetId || fireId != last.mFireObjectId ||
            mAiming != last.mAiming || mFollowTargetId != last.mFollowTargetId ||
            (mHoldPose != 0) != (last.mHoldPose != 0))
            return 2;
        // The largest rank wins, and a 2 returns early because nothing below could raise it
        // further.
        int result = std::max({generic, VitalRank(mHealth, last.mHealth), VitalRank(mLife, last.mLife)});
        if (result == 2) return 2;
        bool contaminationDiffers = false;
        for (int i = 0; i < kContaminationKinds; ++i)
            if ((mContaminated[i] != 0) != (last.mContaminated[i] != 0)) contaminationDiffers = true;
        // Idle animation, contamination and the two-handed model raise the answer to 1 at most, so
        // on their own they never make a record urgent.
        if (mIdleAnimationPlaying != last.mIdleAnimationPlaying || contaminationDiffers ||
            mTwoHandedModelName.Compare(last.mTwoHandedModelName.GetText()) != 0)
            result = std::max(result, 1);
        if (mRole) result = std::max(result, mRole->WriteNetState(archive, 0));
        return result;
    }

    Sent last;
    // Without a copy the defaults stay in place, and what is written below is forgotten on return;
    // values that differ from the defaults are then written again in the next record.
    if (copy) last.From(*copy);
    // Eight values travel only in mode 1; in other modes their bit stays clear and the
    // change waits for a mode-1 record, so that both sides read the same bits.
    const bool full = mode == 1;
    bool any = false;
    // Writes the change bit in both cases, since the reader consumes one bit per value. The calls
    // must keep the same order and number as the changed() calls in ReadNetState, or all later
    // values would be misread.
    auto flag = [&](bool changed) {
        archive.Write(changed);
        any = any || changed;
        return changed;
    };
    if (flag(full && mTransportVehicleId != last.transportVehicle))
        archive.Write(last.transportVehicle = mTransportVehicleId);
    if (flag((mInVehicle != 0) != last.inVehicle)) archive.Write(last.inVehicle = mInVehicle != 0);
    // The generic record sits at this fixed place, and ReadNetState calls its base at the same
    // point.
    const int generic = EGenericObject::WriteNetState(archive, mode);
    if (flag(full && mLifeState != last.lifeState)) {
        last.lifeState = mLifeState;
        // Sent as a single byte and read back as one, so states must fit in 0 to 255. The role
        // type below follows the same rule.
        archive.Write(uint8_t(mLifeState));
    }
    if (flag((mBeingTreated != 0) != last.beingTreated))
        archive.Write(last.beingTreated = mBeingTreated != 0);
    if (flag((mTreatmentAssigned != 0) != last.treatmentAssigned))
        archive.Write(last.treatmentAssigned = mTreatmentAssigned != 0);
    if (flag((mTreated != 0) != last.treated)) archive.Write(last.treated = mTreated != 0);
    if (flag((mStatusFlag != 0) != last.statusFlag)) archive.Write(last.statusFlag = mStatusFlag != 0);
    if (flag(full && mEquipment != last.equipment)) archive.Write(last.equipment = mEquipment);
    if (flag((mIdleAnimationPlaying != 0) != last.idleAnimationPlaying))
        archive.Write(last.idleAnimationPlaying = mIdleAnimationPlaying != 0);
    if (flag(mTwoHandedModelName.Compare(last.twoHanded.GetText()) != 0))
        archive.Write(last.twoHanded = mTwoHandedModelName);
    // One bit covers all contamination kinds: if a single kind differs, the whole set is written.
    if (flag(full && ContaminationDiffers(*this, last.contaminated)))
        for (int i = 0; i < kContaminationKinds; ++i)
            archive.Write(last.contaminated[i] = mContaminated[i] != 0);
    if (flag(full && mDangerReactionState != last.dangerReactionState))
        archive.Write(last.dangerReactionState = mDangerReactionState);
    if (flag(full && mInjuryReason != last.injuryReason)) archive.Write(last.injuryReason = mInjuryReason);
    if (flag(VitalChanged(mHealth, last.health))) archive.Write(last.health = mHealth);
    if (flag(VitalChanged(mLife, last.life))) archive.Write(last.life = mLife);
    const int32_t roleType = GetRoleType();
    if (flag(full && roleType != last.roleType)) {
        archive.Write(uint8_t(roleType));
        last.roleType = roleType;
        // The copy gets its role at once because Sent::To does not carry it over.
        if (copy) ApplyRoleToCopy(*copy, roleType);
    }
    if (flag(mRepairTargetId != last.repairTarget)) archive.Write(last.repairTarget = mRepairTargetId);
    if (flag(mTreatTargetId != last.treatTarget)) archive.Write(last.treatTarget = mTreatTargetId);
    if (flag(full && fireId != last.fireId)) archive.Write(last.fireId = fireId);
    if (flag((mAiming != 0) != last.aiming)) archive.Write(last.aiming = mAiming != 0);
    if (flag(mFollowTargetId != last.followTarget)) archive.Write(last.followTarget = mFollowTargetId);
    // The fist fight's loser keeps his pose on every screen: a client's own animations would
    // clear it. After the generic record, whose animation clears it on the reading side.
    if (flag((mHoldPose != 0) != last.holdPose)) archive.Write(last.holdPose = mHoldPose != 0);
    // Must follow ApplyRoleToCopy, so that anything SetRole changed in the copy among these fields
    // is overwritten with the values last sent.
    if (copy) last.To(*copy);
    const int role = mRole ? mRole->WriteNetState(archive, mode) : 0;
    // Only the person's own values reset the wait count; a record in which just the generic or
    // role part changed leaves it as it is.
    if (any) mNetWaitCount = 0;
    return std::max({any ? 1 : 0, generic, role});
}

void EPerson::ReadNetState(EArchive& archive) {
    EScene* scene = GetScene();
    EPerson* copy = Actor::AsPerson(mNetCopy);
    auto changed = [&] {
        bool set = false;
        archive.Read(set);
        // A damaged archive counts as no change, so after the first failed read the remaining
        // values are passed over and keep their present state.
        return set && !archive.IsDamaged();
    };
    // Each value is taken only when it arrived whole.
    auto read = [&](auto& value) {
        auto received = value;
        archive.Read(received);
        if (archive.IsDamaged()) return false;
        value = received;
        return true;
    };
    // The flags are bytes in the person but bools in the archive, so they go through a bool and
    // end up as exactly 0 or 1.
    auto readFlag = [&](uint8_t& field) {
        bool value = field != 0;
        if (!read(value)) return false;
        field = value ? 1 : 0;
        return true;
    };

    if (changed()) {
        int32_t id = -1;
        // An id that names no vehicle in this scene becomes -1, so the person never keeps a link
        // to a vehicle unknown here.
        if (read(id)) mTransportVehicleId = id >= 0 && scene && scene->FindVehicle(id) ? id : -1;
    }
    if (changed()) readFlag(mInVehicle);
    // The base reader is not started on a damaged archive.
    if (archive.IsDamaged()) return;
    EGenericObject::ReadNetState(archive);
    if (archive.IsDamaged()) return;

    if (changed()) {
        uint8_t state = 0;
        if (read(state)) mLifeState = state;
    }
    if (changed()) readFlag(mBeingTreated);
    if (changed()) readFlag(mTreatmentAssigned);
    if (changed()) readFlag(mTreated);
    if (changed()) readFlag(mStatusFlag);
    if (changed()) {
        int32_t equipment = 0;
        if (read(equipment)) SetEquipment(equipment);
    }
    if (changed()) {
        bool idle = false;
        if (read(idle)) {
            // The copy takes the received value too, so that a later WriteNetState here does not
            // mistake it for a local change. The two-handed model below is treated the same way.
            if (copy) copy->mIdleAnimationPlaying = idle;
            if (idle != (mIdleAnimationPlaying != 0)) {
                if (idle) PlayIdleAnimation();
                // Assigned after PlayIdleAnimation, so the received value stands whatever that
                // call does to the flag.
                mIdleAnimationPlaying = idle;
            }
        }
    }
    if (changed()) {
        BLWString name;
        if (read(name)) {
            if (copy) copy->mTwoHandedModelName = name;
            // The model is exchanged only when the name differs; an empty name means the hands are
            // free again.
            if (name.Compare(mTwoHandedModelName.GetText()) != 0) {
                if (name.IsEmpty())
                    RemoveTwoHandedObject();
                else
                    SetTwoHandedObject(name.GetText());
            }
        }
    }
    if (changed()) {
        bool flags[kContaminationKinds] = {};
        bool whole = true;
        // All kinds are read before one is applied, and reading stops at the first failure, so a
        // damaged set changes nothing.
        for (bool& f : flags) whole = whole && read(f);
        for (int32_t kind = 0; whole && kind < kContaminationKinds; ++kind) {
            // Only kinds that really differ go through Contaminate or Decontaminate. With current
            // flags 1, 0 and received flags 1, 1, only the second is called for.
            if (flags[kind] == (mContaminated[kind] != 0)) continue;
            if (flags[kind])
                Contaminate(kind);
            else
                Decontaminate(kind);
        }
    }
    if (changed()) read(mDangerReactionState);
    if (changed()) read(mInjuryReason);
    if (changed()) read(mHealth);
    if (changed()) read(mLife);
    if (changed()) {
        uint8_t type = 0;
        if (read(type)) SetRole(type, false);
    }
    if (changed()) read(mRepairTargetId);
    if (changed()) read(mTreatTargetId);
    if (changed()) {
        int32_t id = -1;
        if (read(id)) {
            // The pointer and the id are set together: an id without a matching fire object leaves
            // null and -1.
            mFireObject = id >= 0 && scene ? dynamic_cast<EFireObject*>(scene->FindFireObject(id)) : nullptr;
            mFireObjectId = mFireObject ? id : -1;
        }
    }
    if (changed()) readFlag(mAiming);
    if (changed()) read(mFollowTargetId);
    if (changed()) readFlag(mHoldPose);
    if (archive.IsDamaged()) return;
    // The role's record comes last, after SetRole above has put a newly received role in place to
    // read it.
    if (mRole) mRole->ReadNetState(archive);
}
