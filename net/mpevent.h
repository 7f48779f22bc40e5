#pragma once
// Base of every multiplayer event: a type number fixed at construction, and the
// operations each event class answers. Queued events are owned by the game until they
// are sent.

#include <cstdint>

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
    // Whether the event carries the index of the player who sent it.
    virtual bool HasSender() const { return false; }

    int32_t GetType() const { return mType; }

private:
    int32_t mType;
};
