#pragma once
// The events a hosting game sends when the scene gains or loses an actor, and the one a
// client sends when its player's selection changed. For now only their type numbers and
// fields; the network area adds writing, reading and execution.

#include "net/mpevent.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <utility>
#include <vector>

// A game object was added (type 2): its identifier and prototype file name.
class MPCreateObjectEvent : public MPEvent {
public:
    static constexpr int32_t kType = 2;
    MPCreateObjectEvent() : MPEvent(kType) {}
    MPCreateObjectEvent(int32_t id, const BLWString& prototypeFile)
        : MPEvent(kType), mID(id), mPrototypeFile(prototypeFile) {}
    const char* GetName() const override { return "MPCreateObjectEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mID = -1;
    BLWString mPrototypeFile;
};

// Any other actor was added (type 3): its type bit, identifier and the raise flag.
class MPCreateActorEvent : public MPEvent {
public:
    static constexpr int32_t kType = 3;
    MPCreateActorEvent() : MPEvent(kType) {}
    MPCreateActorEvent(uint32_t actorType, int32_t id, bool raiseId)
        : MPEvent(kType), mActorType(actorType), mID(id), mRaiseId(raiseId) {}
    const char* GetName() const override { return "MPCreateActorEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    uint32_t mActorType = 0;
    int32_t mID = -1;
    bool mRaiseId = false;
};

// An actor was removed (type 4).
class MPRemoveObjectEvent : public MPEvent {
public:
    static constexpr int32_t kType = 4;
    explicit MPRemoveObjectEvent(int32_t id = -1) : MPEvent(kType), mID(id) {}
    const char* GetName() const override { return "MPRemoveObjectEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mID;
};

// A client's selection changed (type 9, client to host): the identifiers of its player's
// selected objects in selection order. The host replaces the sender's selection with it.
class MPSelectionChangedEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 9;
    explicit MPSelectionChangedEvent(std::vector<int32_t> ids = {})
        : MPClientEvent(kType), mIDs(std::move(ids)) {}
    const char* GetName() const override { return "MPSelectionChangedEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::vector<int32_t> mIDs;
};

// A fire hose was laid (type 56): the carrier's and the coupling object's identifiers and
// the hose's identifier. A client lays the same hose.
class MPAddFirehoseEvent : public MPEvent {
public:
    static constexpr int32_t kType = 56;
    MPAddFirehoseEvent(int32_t personId = -1, int32_t objectId = -1, int32_t hoseId = -1)
        : MPEvent(kType), mPersonID(personId), mObjectID(objectId), mHoseID(hoseId) {}
    const char* GetName() const override { return "MPAddFirehoseEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mPersonID;
    int32_t mObjectID;
    int32_t mHoseID;
};

// A fire hose was taken back (type 57).
class MPRemoveFirehoseEvent : public MPEvent {
public:
    static constexpr int32_t kType = 57;
    explicit MPRemoveFirehoseEvent(int32_t hoseId = -1) : MPEvent(kType), mHoseID(hoseId) {}
    const char* GetName() const override { return "MPRemoveFirehoseEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mHoseID;
};

// The host's scene clock for its clients (type 22): hours, minutes, seconds.
class MPUpdateSceneTimeEvent : public MPEvent {
public:
    static constexpr int32_t kType = 22;
    MPUpdateSceneTimeEvent(int32_t hours = 0, int32_t minutes = 0, int32_t seconds = 0)
        : MPEvent(kType), mHours(hours), mMinutes(minutes), mSeconds(seconds) {}
    const char* GetName() const override { return "MPUpdateSceneTimeEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mHours;
    int32_t mMinutes;
    int32_t mSeconds;
};
