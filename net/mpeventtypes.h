#pragma once
// The table of multiplayer event types: for each type number 0-103 the class name, the
// direction it travels and whether it carries the index of the player who sent it.
// The receiving side uses the direction and sender columns to refuse records that
// could not have come from that peer.

#include <cstdint>

enum class MPDirection : uint8_t {
    kToClients,   // queued by the host for every client
    kToHost,      // queued by a client for the host
    kToOneClient, // written by the host for one client, outside the queues
    kNeverRaised, // built only when one arrives
};

struct MPEventTypeRow {
    int32_t type;
    const char* className;
    MPDirection direction;
    bool hasSender;
};

inline constexpr int32_t kMPEventTypeCount = 104;

// The row of a type number; null outside 0-103.
const MPEventTypeRow* GetMPEventTypeRow(int32_t type);
// The type number of a class name (exact spelling); -1 when none.
int32_t FindMPEventType(const char* className);
