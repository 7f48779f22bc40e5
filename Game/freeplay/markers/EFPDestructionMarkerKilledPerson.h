#pragma once
// The trace of a death: the dead person is taken away once nobody looks and no unit
// stands near. A person is restarted three times before it may go (an animal at once),
// and it waits while it is carried, hidden, attached, selected, or the cadaver of the
// running animal-cadaver incident.

#include "Game/freeplay/markers/EFPDestructionMarker.h"

class EPerson;

class EFPDestructionMarkerKilledPerson : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 1;

    EFPDestructionMarkerKilledPerson() : EFPDestructionMarker(kTypeId) {}
    explicit EFPDestructionMarkerKilledPerson(EPerson* person);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int CheckObject() override;
    int CheckSurroundings() override;
    void Execute() override;
    bool RemovesObject() override { return true; }

    int32_t mCountdown = 0;
};
