#pragma once
// The missing person and the murder it may turn out to be. The map hides templates named
// "missingNN" (with markers of the same name); a start places an injured (7 in 10) or dead
// person of a template there, hidden until a search dog finds it. A dead one that a doctor
// has examined is a murder victim: the homicide event then turns a passer-by into the
// murderer, who walks to the nearest "homicide" spot and gathers accomplices. The homicide
// is never offered by the scheduler; only the missing person starts it.
//
// Saved forms after the base:
//   missing person  int32 person, float InjureFactor, string supervisor text, int32 count,
//                   count x int32 template, int32 count, count x int32 marker
//   homicide        int32 murderer, float AttractorRadius, int32 victim, int32 count,
//                   count x int32 spot

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EFPHomicide : public EFPEvent {
public:
    EFPHomicide();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    // Whatever the file says, the event stays disabled.
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    std::vector<int32_t> mSpots;
    int32_t mMurdererId = -1;
    int32_t mVictimId = -1;
    float mAttractorRadius = 1000.0f;
};

class EFPMissingPerson : public EFPEvent {
public:
    static constexpr uint32_t kHiddenFlag = 0x2000;

    EFPMissingPerson();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    // The supervisor's start message names the place chosen.
    const BLWString& GetSupervisorStart() override { return mSupervisorText; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    std::vector<int32_t> mTemplates;
    std::vector<int32_t> mMarkers;
    int32_t mMissingPersonId = -1;
    float mInjureFactor = 0.5f;
    BLWString mSupervisorText;

private:
    // The person examined dead: the missing person is found, the murder begins.
    void StartHomicide(EPerson* body);
};

namespace fpcommon {
void RegisterMissingPersonEvents();
}
