#pragma once
// The observers of two gang incidents: the murderer of a homicide draws accomplices from
// the bystanders, and the whole gang flees once a unit examines the victim; each escaped
// prisoner of a jailbreak runs for the nearest escape path, and one that gets to its end
// fails the jailbreak.

#include "Game/freeplay/observers/EFPObserver.h"

#include <cstdint>

class EPerson;

class EFPObserverHomicide : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 26;

    EFPObserverHomicide();
    EFPObserverHomicide(EPerson* murderer, int32_t victim, float attractorRadius);

    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mFinished = false;
    int32_t mVictim = -1;
    float mAttractorRadius = 0.0f;
};

class EFPObserverJailbreak : public EFPObserver {
public:
    static constexpr int32_t kTypeId = 28;

    EFPObserverJailbreak();
    explicit EFPObserverJailbreak(EPerson* prisoner);

    int Update() override;
    int OnPathEnd(EPath* path, EGenericObject* object) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    bool mFinished = false;
    int32_t mPrisoner = -1;
    // Not saved: a loaded prisoner is already on his way.
    bool mMustFlee = false;
};

namespace fpobservers {
void RegisterGangObservers();
}
