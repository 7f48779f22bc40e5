#pragma once
// The events a hosting game sends when a game object's physics or child models change.
// For now only their type numbers and fields; the network area adds writing, reading and
// execution.

#include "net/mpevent.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

// The object is put under physics at a pose (type 28).
class MPEnablePhysicsEvent : public MPEvent {
public:
    static constexpr int32_t kType = 28;
    MPEnablePhysicsEvent(int32_t id, const VisVector_cl& position, const VisQuaternion_cl& rotation)
        : MPEvent(kType), mID(id), mPosition(position), mRotation(rotation) {}
    const char* GetName() const override { return "MPEnablePhysicsEvent"; }
    int32_t mID;
    VisVector_cl mPosition;
    VisQuaternion_cl mRotation;
};

// The object is taken out of physics at a pose (type 29).
class MPDisablePhysicsEvent : public MPEvent {
public:
    static constexpr int32_t kType = 29;
    MPDisablePhysicsEvent(int32_t id, const VisVector_cl& position, const VisQuaternion_cl& rotation)
        : MPEvent(kType), mID(id), mPosition(position), mRotation(rotation) {}
    const char* GetName() const override { return "MPDisablePhysicsEvent"; }
    int32_t mID;
    VisVector_cl mPosition;
    VisQuaternion_cl mRotation;
};

// A force on the whole object (type 32).
class MPApplyForceEvent : public MPEvent {
public:
    static constexpr int32_t kType = 32;
    MPApplyForceEvent(int32_t id, const VisVector_cl& force) : MPEvent(kType), mID(id), mForce(force) {}
    const char* GetName() const override { return "MPApplyForceEvent"; }
    int32_t mID;
    VisVector_cl mForce;
};

// A force at a point of one body of the object (type 33).
class MPApplyBodyForceEvent : public MPEvent {
public:
    static constexpr int32_t kType = 33;
    MPApplyBodyForceEvent(int32_t id, uint32_t body, const VisVector_cl& force, const VisVector_cl& point)
        : MPEvent(kType), mID(id), mBody(body), mForce(force), mPoint(point) {}
    const char* GetName() const override { return "MPApplyBodyForceEvent"; }
    int32_t mID;
    uint32_t mBody;
    VisVector_cl mForce;
    VisVector_cl mPoint;
};

// A child model of the object is switched on or off (type 100).
class MPChildEnabledEvent : public MPEvent {
public:
    static constexpr int32_t kType = 100;
    MPChildEnabledEvent(int32_t id, int32_t childId, bool enabled)
        : MPEvent(kType), mID(id), mChildId(childId), mEnabled(enabled) {}
    const char* GetName() const override { return "MPChildEnabledEvent"; }
    int32_t mID;
    int32_t mChildId;
    bool mEnabled;
};

// The object takes another prototype (type 74).
class MPChangePrototypeEvent : public MPEvent {
public:
    static constexpr int32_t kType = 74;
    MPChangePrototypeEvent(int32_t id, const BLWString& prototype)
        : MPEvent(kType), mID(id), mPrototype(prototype) {}
    const char* GetName() const override { return "MPChangePrototypeEvent"; }
    int32_t mID;
    BLWString mPrototype;
};

// A playing sound follows the object from now on (type 82).
class MPAttachSoundEvent : public MPEvent {
public:
    static constexpr int32_t kType = 82;
    MPAttachSoundEvent(int32_t id, int32_t sound) : MPEvent(kType), mID(id), mSound(sound) {}
    const char* GetName() const override { return "MPAttachSoundEvent"; }
    int32_t mID;
    int32_t mSound;
};

// The sound no longer follows the object (type 83).
class MPUnattachSoundEvent : public MPEvent {
public:
    static constexpr int32_t kType = 83;
    MPUnattachSoundEvent(int32_t id, int32_t sound) : MPEvent(kType), mID(id), mSound(sound) {}
    const char* GetName() const override { return "MPUnattachSoundEvent"; }
    int32_t mID;
    int32_t mSound;
};
