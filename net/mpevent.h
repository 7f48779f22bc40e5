#pragma once
// Base of every multiplayer event: a type number fixed at construction, and the
// operations each event class answers, in this order: the class name, the execution on
// the receiving side, writing and reading the payload, and whether the event carries
// its sender. Queued events are owned by the game until they are sent.
//
// A record on the wire is the type number (32 bits) followed by what Write writes; the
// sender of a client event is not part of it (the host stamps it on reading).

#include <cstdint>

class EMemoryArchive;

class MPEvent {
public:
    explicit MPEvent(int32_t type) : mType(type) {}
    virtual ~MPEvent() = default;
    MPEvent(const MPEvent&) = delete;
    MPEvent& operator=(const MPEvent&) = delete;

    // The class name, for example "MPPingEvent".
    virtual const char* GetName() const = 0;
    // Applies the event on the receiving side.
    virtual void Execute() {}
    // The payload; the base writes and reads nothing and answers false.
    virtual bool Write(EMemoryArchive& /*archive*/) { return false; }
    virtual bool Read(EMemoryArchive& /*archive*/) { return false; }
    // Whether the event carries the index of the player who sent it.
    virtual bool HasSender() const { return false; }

    int32_t GetType() const { return mType; }

private:
    int32_t mType;
};

// An event a client sends to the host: it carries the sending player's index, -1 until
// the host reads it.
class MPClientEvent : public MPEvent {
public:
    explicit MPClientEvent(int32_t type) : MPEvent(type) {}
    bool HasSender() const override { return true; }
    int32_t GetSender() const { return mSender; }
    void SetSender(int32_t sender) { mSender = sender; }

private:
    int32_t mSender = -1;
};
