#pragma once
// The host's events as its clients get them, for the tests of what clients do with them:
// one event's record bytes, and a batch written by the host and run on this process's
// game and scene (an honest host's batch: nothing in it may count as a violation). Each
// starts from an empty serial string table, as a match does.

#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "net/bitstream.h"
#include "net/game/mpeventtable.h"
#include "net/mpevent.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace hostevents {

inline std::vector<uint8_t> RecordOf(MPEvent* event) {
    ESerialStringTable::Get()->Reset();
    EMemoryArchive a;
    WriteMPEvent(std::unique_ptr<MPEvent>(event), a);
    std::vector<uint8_t> b(size_t(a.GetByteCount()));
    if (!b.empty()) a.CopyBytes(b.data());
    return b;
}

inline MPBatchResult RunOnClient(std::vector<MPEvent*> events) {
    ESerialStringTable::Get()->Reset();
    EMemoryArchive out;
    for (MPEvent* e : events) WriteMPEvent(std::unique_ptr<MPEvent>(e), out);
    ESerialStringTable::Get()->Reset();
    EMemoryArchive in(*out.GetStream());
    const MPBatchResult result = ReadMPEventBatch(in, -1);
    EXPECT_FALSE(result.IsViolation());
    return result;
}

} // namespace hostevents
