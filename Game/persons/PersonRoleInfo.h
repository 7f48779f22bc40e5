#pragma once
// The role of a person: what part it plays in the world (civilian, squad member,
// gangster, drowning person, animal), the data of that part, the abilities its
// prototype and commands give it, its behaviour code and the operations through which
// the person runs its behaviour, stores the role and asks for its walking speed.
//
// A drowning person has a plain PersonRoleInfo; the other four kinds have their own
// classes. The person owns its role; the role points back to its person.

#include "Game/common/archive.h"
#include "platform/engine/vmath.h"

#include <cstdint>

class Actor;
class BLFile;
class EGenericObject;
class EPerson;

class PersonRoleInfo : public ESerializable {
public:
    // The newest role version of the map chunk; older ones from 256 on are read.
    static constexpr uint32_t kRoleVersion = 258;
    // The save body version from which a role's save part ends with the values the
    // scripts keep on it (the person's own end at the same version).
    static constexpr int kKeptValuesVersion = 297;

    PersonRoleInfo(EPerson* person, int32_t type);
    ~PersonRoleInfo() override = default;
    PersonRoleInfo(const PersonRoleInfo&) = delete;
    PersonRoleInfo& operator=(const PersonRoleInfo&) = delete;

    // A fresh role of the same class for the same person with every value copied;
    // owned things (water jet, effects, markers, instruments) are not shared.
    virtual PersonRoleInfo* Clone(EPerson* person) const;

    // ---- the role's operations, in their fixed order ----
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    virtual bool WriteMapChunk(BLFile* file);
    // False for a role version of 259 or more and for a chunk cut short.
    virtual bool ReadMapChunk(BLFile* file, uint32_t version);
    // The behaviour step; the base one only uses waiting points.
    virtual void Update();
    virtual bool UpdateOnClient() { return true; }
    virtual bool OnTalkedTo(EGenericObject* /*speaker*/) { return true; }
    virtual bool OnShotAt(EGenericObject* /*shooter*/) { return true; }
    virtual float GetSpeed();
    virtual int WriteNetState(EArchive& archive, int mode);
    virtual void ReadNetState(EArchive& archive);
    virtual void InterpolateNetState() {}
    // The waiting points around the person of the kind (0 also takes seats and the points
    // of objects): false when the person cannot use them now.
    virtual bool UseWaitingPoints(int kind);

    // ---- queries ----
    int32_t GetType() const { return mType; }
    bool CanBark() const { return mCanBark; }
    bool CanHeal() const { return mCanHeal; }
    bool CanAimedShot() const { return mCanAimedShot; }
    bool CanGetFlashgrenade() const { return mCanGetFlashgrenade; }
    bool IsStretcherBearer() const { return mIsStretcherBearer; }
    bool CanDive() const { return mCanDive; }
    bool CanCallDog() const { return mCanCallDog; }
    bool CanNegotiate() const { return mCanNegotiate; }
    bool IsZombie() const;
    bool IsIceSkater() const;
    // A civilian skater out on the rink (behaviour state 2).
    bool IsSkating() const;
    // The first value of the subclass's own fields (behaviour, squad type or kind); -1
    // for the plain role.
    virtual int32_t GetFirstValue() const { return -1; }

    int32_t mType;
    bool mFleeing = false;
    EPerson* mPerson;
    int32_t mWaitingPointId = -1;
    VisVector_cl mReturnPosition{0, 0, 0, 1};
    bool mCanBark = false;
    bool mCanHeal = false;
    bool mCanAimedShot = false;
    bool mCanGetFlashgrenade = false;
    bool mIsStretcherBearer = false;
    bool mCanDive = false;
    bool mCanCallDog = false;
    bool mCanNegotiate = false;

protected:
    // The base values of another role (type, fleeing, waiting point, return position and
    // the ability flags); the person link stays.
    void CopyBase(const PersonRoleInfo& other);
    bool WriteBaseChunk(BLFile* file);
    bool ReadBaseChunk(BLFile* file, uint32_t version);
    bool SerializeBaseTo(EArchive& archive);
    bool SerializeBaseFrom(EArchive& archive);
};
