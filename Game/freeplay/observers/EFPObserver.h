#pragma once
// The base of the freeplay observers: small script objects an event leaves behind to
// drive its incident once it has started. Each watches one game object (or none, -1) and
// is known by its type id, which is also its tag in save games. For now only what the
// freeplay mission's list needs: the type id, the watched object with its mark, the base
// saved form and the per-tick update; the notification passes come with the observers.

#include "Game/scene/archive.h"

#include <cstdint>

class EFPObserver : public ESerializable {
public:
    static constexpr int32_t kTypeCount = 45;

    // Marks the watched object (its observer-type member := the type id).
    EFPObserver(int32_t typeId, int32_t watchedId);
    // Clears the mark of whatever object has the watched identifier then.
    ~EFPObserver() override;
    EFPObserver(const EFPObserver&) = delete;
    EFPObserver& operator=(const EFPObserver&) = delete;

    // Type id and watched object, int32 each.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // 1 finished, 0 keep going.
    virtual int Update() = 0;

    int32_t GetTypeId() const { return mTypeId; }
    int32_t GetWatchedId() const { return mWatchedId; }

protected:
    int32_t mTypeId = -1;
    int32_t mWatchedId = -1;
};

namespace fpobservers {

using Factory = EFPObserver* (*)();

// The class name of a type id (0-44), null outside the table.
const char* GetTypeName(int32_t typeId);
// A new observer of the type by its default constructor; null while its class is not
// built (or outside the table).
EFPObserver* Create(int32_t typeId);
Factory SetFactory(int32_t typeId, Factory factory);

} // namespace fpobservers
