#pragma once
// The base of the destruction markers: what an incident leaves behind (a wreck, a dead
// person, a burnt object) is cleaned up some minutes later, once no player looks at the
// spot. A marker waits the minimum wait, then tests its object on every cycle and its
// surroundings at most every 10 seconds; a spot in view holds it, but not beyond the
// maximum wait since the spot was last out of view. All its times are application-clock
// seconds (they do not follow the game speed or a pause).

#include "Game/common/archive.h"
#include "platform/engine/vmath.h"

#include <cstdint>

struct EFreeplayCleanup;

class EFPDestructionMarker : public ESerializable {
public:
    static constexpr int32_t kTypeCount = 13;

    // For the save-game loader: position (0, 0, 0, 1), the rest from SerializeFrom.
    explicit EFPDestructionMarker(int32_t typeId);
    // Made now: due after the minimum wait, last unseen now, never checked, radius 0.
    EFPDestructionMarker(const VisVector_cl& position, int32_t objectId, int32_t typeId);
    ~EFPDestructionMarker() override = default;
    EFPDestructionMarker(const EFPDestructionMarker&) = delete;
    EFPDestructionMarker& operator=(const EFPDestructionMarker&) = delete;

    // Creation time, position, radius, object, last unseen, last check, type id.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // 0 go on, 1 wait, 2 start the wait anew. The base waits while the spot is seen;
    // every kind asks it first.
    virtual int CheckObject() { return WaitWhileSeen(); }
    // 0 carry out, 1 wait, 2 start the wait anew.
    virtual int CheckSurroundings() { return 0; }
    virtual void Execute() {}
    // True for the kinds whose cleanup deletes their object.
    virtual bool RemovesObject() { return false; }

    bool IsDue() const;
    // The verdict of this cycle: the object check, then (at most every 10 s) the
    // surroundings.
    int Check();
    void Restart();
    // Virtual so that a kind (or a test) may see the spot by other means.
    virtual bool IsVisible() const;
    int WaitWhileSeen();

    int32_t GetTypeId() const { return mTypeId; }
    int32_t GetObjectId() const { return mObjectId; }

    // The application clock the markers read (seconds).
    static float Now();

    // Whether the route finder files under the area from corner a to corner b a person
    // or vehicle that the local player controls.
    static bool AnyUnitInArea(const VisVector_cl& a, const VisVector_cl& b);
    // The same for any person or vehicle; a casualty (injured or dead, neither attached
    // nor held); a vehicle that keeps a linked person; a burning plain object, house or
    // open house; and one of those burning or burnt out.
    static bool AnyPersonOrVehicleInArea(const VisVector_cl& a, const VisVector_cl& b);
    static bool AnyCasualtyInArea(const VisVector_cl& a, const VisVector_cl& b);
    static bool AnyLinkedVehicleInArea(const VisVector_cl& a, const VisVector_cl& b);
    static bool AnyFireInArea(const VisVector_cl& a, const VisVector_cl& b);
    static bool AnyFireOrRuinInArea(const VisVector_cl& a, const VisVector_cl& b);
    // The square area of half-size d around a centre, from corner a to corner b.
    static void SquareAround(const VisVector_cl& centre, float d, VisVector_cl& a, VisVector_cl& b);
    // The running freeplay's cleanup values (the defaults without one).
    static const EFreeplayCleanup& MarkerCleanupValues();

    float mCreationTime = 0.0f;
    VisVector_cl mPosition{0, 0, 0, 1};
    int32_t mObjectId = -1;
    float mRadius = 0.0f;
    float mLastUnseen = 0.0f;
    float mLastCheck = 0.0f;

protected:
    // A kind's read: the base part, then the kind's own (own() answers whether it read
    // whole). When either fails the base part is put back as it was, so that a failed read
    // changes nothing.
    template <typename Own>
    bool ReadWithBase(EArchive& archive, Own own) {
        const float creation = mCreationTime, radius = mRadius, unseen = mLastUnseen, check = mLastCheck;
        const VisVector_cl position = mPosition;
        const int32_t object = mObjectId, type = mTypeId;
        if (EFPDestructionMarker::SerializeFrom(archive) && own()) return true;
        mCreationTime = creation;
        mRadius = radius;
        mLastUnseen = unseen;
        mLastCheck = check;
        mPosition = position;
        mObjectId = object;
        mTypeId = type;
        return false;
    }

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
