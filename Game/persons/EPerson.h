#pragma once
// A person (type 16). For now its kind and its role type.

#include "Game/objects/EGenericObject.h"

class EPerson : public EGenericObject {
public:
    // Role type codes.
    enum RoleType : int32_t {
        kRoleNone = 0,
        kRoleCivilian = 1,
        kRoleSquad = 2,
        kRoleGangster = 3,
        kRoleDrowning = 4,
        kRoleAnimal = 5,
    };

    EPerson() : EGenericObject(kActorPerson) {}

    // The role type code, 0 while the person has no role. The role objects with their
    // own state complete SetRole; for now it records the type.
    int32_t GetRoleType() const { return mRoleType; }
    void SetRole(int32_t type, bool /*survive*/) { mRoleType = type; }

    // The identifier of the object the person follows, -1 for none. The person code
    // completes this with the mission's notice.
    int32_t GetFollowTarget() const { return mFollowTarget; }
    void SetFollowTarget(int32_t id) { mFollowTarget = id; }

private:
    int32_t mRoleType = kRoleNone;
    int32_t mFollowTarget = -1;
};
