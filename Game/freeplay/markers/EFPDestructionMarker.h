#pragma once
// The base of the destruction markers: what an incident leaves behind (a wreck, a dead
// person, a burnt object) is cleaned up once the player no longer sees it. For now only
// what the freeplay mission's list needs: the type id and the destructor; the waiting,
// the visibility checks and the kinds come with the markers.

#include <cstdint>

class EFPDestructionMarker {
public:
    static constexpr int32_t kTypeCount = 13;

    explicit EFPDestructionMarker(int32_t typeId) : mTypeId(typeId) {}
    virtual ~EFPDestructionMarker() = default;
    EFPDestructionMarker(const EFPDestructionMarker&) = delete;
    EFPDestructionMarker& operator=(const EFPDestructionMarker&) = delete;

    int32_t GetTypeId() const { return mTypeId; }

protected:
    int32_t mTypeId = -1;
};

namespace fpmarkers {

using Factory = EFPDestructionMarker* (*)();

// The class name of a type id (0-12), null outside the table.
const char* GetTypeName(int32_t typeId);
// A new marker of the type; null while its class is not built (or outside the table).
EFPDestructionMarker* Create(int32_t typeId);
Factory SetFactory(int32_t typeId, Factory factory);

} // namespace fpmarkers
