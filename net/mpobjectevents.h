#pragma once
// The events a hosting game sends when a game object's physics, prototype, child models
// or attached sounds change, and when a vehicle explodes or a blood spot is laid. The
// clients apply the same change to the object with the same identifier; an identifier
// they do not know makes the event do nothing.

#include "net/mpevent.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

#define Q4_MP_EVENT_BODY                                                                                     \
    void Execute() override;                                                                                 \
    bool Write(EMemoryArchive& archive) override;                                                            \
    bool Read(EMemoryArchive& archive) override;

// An object's identifier and its pose; the pose travels as a quaternion.
class MPPhysicsPoseEvent : public MPEvent {
public:
    MPPhysicsPoseEvent(int32_t type, int32_t id, const VisVector_cl& position,
                       const VisQuaternion_cl& rotation)
        : MPEvent(type), mID(id), mPosition(position), mRotation(rotation) {}
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mID;
    VisVector_cl mPosition;
    VisQuaternion_cl mRotation;
};

// The object is put under physics at a pose (type 28): placed first, then switched on.
class MPEnablePhysicsEvent : public MPPhysicsPoseEvent {
public:
    static constexpr int32_t kType = 28;
    MPEnablePhysicsEvent(int32_t id = -1, const VisVector_cl& position = {},
                         const VisQuaternion_cl& rotation = {})
        : MPPhysicsPoseEvent(kType, id, position, rotation) {}
    const char* GetName() const override { return "MPEnablePhysicsEvent"; }
    void Execute() override;
};

// The object is taken out of physics at a pose (type 29): switched off first, then placed.
class MPDisablePhysicsEvent : public MPPhysicsPoseEvent {
public:
    static constexpr int32_t kType = 29;
    MPDisablePhysicsEvent(int32_t id = -1, const VisVector_cl& position = {},
                          const VisQuaternion_cl& rotation = {})
        : MPPhysicsPoseEvent(kType, id, position, rotation) {}
    const char* GetName() const override { return "MPDisablePhysicsEvent"; }
    void Execute() override;
};

// Never raised (type 30): read with its pose and answered by looking the object up.
class MPFreezePhysicsEvent : public MPPhysicsPoseEvent {
public:
    static constexpr int32_t kType = 30;
    MPFreezePhysicsEvent(int32_t id = -1, const VisVector_cl& position = {},
                         const VisQuaternion_cl& rotation = {})
        : MPPhysicsPoseEvent(kType, id, position, rotation) {}
    const char* GetName() const override { return "MPFreezePhysicsEvent"; }
    void Execute() override;
};

// Never raised (type 31).
class MPUnfreezePhysicsEvent : public MPEvent {
public:
    static constexpr int32_t kType = 31;
    explicit MPUnfreezePhysicsEvent(int32_t id = -1) : MPEvent(kType), mID(id) {}
    const char* GetName() const override { return "MPUnfreezePhysicsEvent"; }
    Q4_MP_EVENT_BODY
    int32_t mID;
};

// A force on the whole object (type 32).
class MPApplyForceEvent : public MPEvent {
public:
    static constexpr int32_t kType = 32;
    explicit MPApplyForceEvent(int32_t id = -1, const VisVector_cl& force = {})
        : MPEvent(kType), mID(id), mForce(force) {}
    const char* GetName() const override { return "MPApplyForceEvent"; }
    Q4_MP_EVENT_BODY
    int32_t mID;
    VisVector_cl mForce;
};

// A force at a point of one body of the object (type 33).
class MPApplyBodyForceEvent : public MPEvent {
public:
    static constexpr int32_t kType = 33;
    MPApplyBodyForceEvent(int32_t id = -1, uint32_t body = 0xFFFFFFFFu, const VisVector_cl& force = {},
                          const VisVector_cl& point = {})
        : MPEvent(kType), mID(id), mBody(body), mForce(force), mPoint(point) {}
    const char* GetName() const override { return "MPApplyBodyForceEvent"; }
    Q4_MP_EVENT_BODY
    int32_t mID;
    uint32_t mBody;
    VisVector_cl mForce;
    VisVector_cl mPoint;
};

// The host's vehicle exploded (type 55): the clients show the explosion only; the host
// has counted its injured and dead.
class MPExplodeVehicleEvent : public MPEvent {
public:
    static constexpr int32_t kType = 55;
    explicit MPExplodeVehicleEvent(int32_t id = -1) : MPEvent(kType), mID(id) {}
    const char* GetName() const override { return "MPExplodeVehicleEvent"; }
    Q4_MP_EVENT_BODY
    int32_t mID;
};

// A child model of the object is switched on or off (type 100).
class MPChildEnabledEvent : public MPEvent {
public:
    static constexpr int32_t kType = 100;
    MPChildEnabledEvent(int32_t id = -1, int32_t childId = -1, bool enabled = false)
        : MPEvent(kType), mID(id), mChildId(childId), mEnabled(enabled) {}
    const char* GetName() const override { return "MPChildEnabledEvent"; }
    Q4_MP_EVENT_BODY
    int32_t mID;
    int32_t mChildId;
    bool mEnabled;
};

// The object takes another prototype (type 74).
class MPChangePrototypeEvent : public MPEvent {
public:
    static constexpr int32_t kType = 74;
    MPChangePrototypeEvent() : MPEvent(kType), mID(-1) {}
    MPChangePrototypeEvent(int32_t id, const BLWString& prototype)
        : MPEvent(kType), mID(id), mPrototype(prototype) {}
    const char* GetName() const override { return "MPChangePrototypeEvent"; }
    Q4_MP_EVENT_BODY
    int32_t mID;
    BLWString mPrototype;
};

// A blood spot was laid (type 81): its owner (may be missing on the client), position,
// the size it was made with, its lifetime in seconds and whether it showed at full size
// at once.
class MPAddBloodspotEvent : public MPEvent {
public:
    static constexpr int32_t kType = 81;
    MPAddBloodspotEvent(int32_t personId = -1, const VisVector_cl& position = {}, float size = 0.0f,
                        float lifetime = 0.0f, bool fullSize = false)
        : MPEvent(kType), mPersonID(personId), mPosition(position), mSize(size), mLifetime(lifetime),
          mFullSize(fullSize) {}
    const char* GetName() const override { return "MPAddBloodspotEvent"; }
    Q4_MP_EVENT_BODY
    int32_t mPersonID;
    VisVector_cl mPosition;
    float mSize;
    float mLifetime;
    bool mFullSize;
};

// A playing sound follows the object from now on (type 82).
class MPAttachSoundEvent : public MPEvent {
public:
    static constexpr int32_t kType = 82;
    MPAttachSoundEvent(int32_t id = -1, int32_t sound = -1) : MPEvent(kType), mID(id), mSound(sound) {}
    const char* GetName() const override { return "MPAttachSoundEvent"; }
    Q4_MP_EVENT_BODY
    int32_t mID;
    int32_t mSound;
};

// The sound no longer follows the object (type 83).
class MPUnattachSoundEvent : public MPEvent {
public:
    static constexpr int32_t kType = 83;
    MPUnattachSoundEvent(int32_t id = -1, int32_t sound = -1) : MPEvent(kType), mID(id), mSound(sound) {}
    const char* GetName() const override { return "MPUnattachSoundEvent"; }
    Q4_MP_EVENT_BODY
    int32_t mID;
    int32_t mSound;
};
