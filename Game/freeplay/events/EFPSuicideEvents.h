#pragma once
// The suicide incidents: a civilian walks into the water or onto the railway track, or a
// new person appears at a window of a house. The start sets the person up and leaves an
// observer to stage the act; the event watches the person until it is gone (success) or
// lies dead for too long (failure).

#include "Game/freeplay/events/EFPEvent.h"

class EPerson;

// The two walks to a place of the map: a civilian near a path of the prefix follows it to
// its end, where the observer takes over.
class EFPPathSuicideEvent : public EFPEvent {
public:
    EFPPathSuicideEvent(const char16_t* className, const char16_t* textId, const char* pathPrefix);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // A person the walk may take.
    bool IsCandidate(const EPerson* person);

    int32_t mPersonId = -1;
    float mMaxDistance = 2500.0f;
    float mChanceChangeMind = 25.0f;

protected:
    virtual bool HasChance() const { return false; }
    virtual void AddObserverFor(EPerson* person) = 0;

private:
    const char* mPathPrefix;
};

class EFPEventSuicideDrowning : public EFPPathSuicideEvent {
public:
    EFPEventSuicideDrowning();

protected:
    void AddObserverFor(EPerson* person) override;
};

class EFPEventSuicideTrack : public EFPPathSuicideEvent {
public:
    EFPEventSuicideTrack();

protected:
    bool HasChance() const override { return true; }
    void AddObserverFor(EPerson* person) override;
};

class EFPEventSuicideWindow : public EFPEvent {
public:
    static constexpr int kPrototypeCount = 22;
    static const char* const kPrototypes[kPrototypeCount];

    EFPEventSuicideWindow();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Hides the window markers (hidden persons named "person_suicide_window").
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;
    // Ends the running event and forgets the person.
    virtual void Conclude(bool success);

    int32_t mPersonId = -1;
    float mChanceChangeMind = 25.0f;
    float mWaitingTime = 120.0f;
    float mWaitingTimeIncrease = 300.0f;
};

namespace fpcommon {
void RegisterSuicideEvents();
}
