#pragma once
// The dog incidents: one rabid dog of the map that bites civilians one after another, a
// pack of savage dogs that runs at a person lying injured in the street, and a rabies
// outbreak whose dogs each pick a passer-by. Observers steer the dogs; the events choose
// and count the victims and decide the end.

#include "Game/freeplay/events/EFPEvent.h"

#include <utility>
#include <vector>

class EPerson;

class EFPRabidDog : public EFPEvent {
public:
    EFPRabidDog();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;
    // Ends the running event and forgets the dog.
    virtual void Conclude(bool success);

    // One unhurt civilian (not housed, of a plain person class, at a usable position)
    // within range of the person, by the candidate rule; null when none.
    EPerson* FindVictim(EPerson* person, float range);
    // Sets the dog on the victim: animal role, fleeing, speed 5, a walk to the victim and
    // a bite; the victim becomes the current one.
    void AttackVictim(EPerson* dog, EPerson* victim);

    float mMaxDistance = 50.0f;
    float mResistance = 100.0f;
    int32_t mDogId = -1;
    int32_t mVictimId = -1;
};

class EFPSavageDogs : public EFPEvent {
public:
    static constexpr int32_t kNoVictim = -2;
    static constexpr int32_t kLostVictim = -3;
    static constexpr int32_t kLostVictimRetarget = -4;

    EFPSavageDogs();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Hides the templates ("savagedog1".."savagedog4" + anything) and collects them.
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // An injured, not dead person lying free at a usable position; stored as the victim.
    // kNoVictim when none.
    int32_t FindInjuredVictim();
    // A person near the dog within AttackRadius (held by nobody, no animal, in no vehicle
    // or house); stored as the victim. kLostVictim when none.
    int32_t FindPreyNear(EPerson* dog);

    std::vector<std::pair<int32_t, int32_t>> mTemplates; // person, group 0..3
    std::vector<int32_t> mDogs;
    int32_t mRetarget = 0;
    int32_t mVictimId = kNoVictim;
    float mAttackRadius = 250.0f;
    uint8_t mAttackInjured = 0;
    // Victims the dogs counted (a dead victim each); not saved, as the observers count anew.
    int32_t mVictimCount = 0;
};

class EFPHydrophobia : public EFPEvent {
public:
    EFPHydrophobia();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Hides the templates ("hydrophobiadog" + anything) and collects them.
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    void AddVictim(int32_t id) { mVictims.push_back(id); }
    bool IsVictim(int32_t id) const;

    std::vector<int32_t> mTemplates;
    std::vector<int32_t> mDogs;
    std::vector<int32_t> mVictims;
    int32_t mCountSpawnDogs = 4;
    float mAttackRadius = 10.0f;
    int32_t mMapType = 1;
};

namespace fpcommon {
void RegisterDogEvents();
// The suicide and dog events and the observers of suicides, dogs and contamination.
void RegisterSuicidesDogsContamination();
// The freeplay mission's one object of each dog event (null without a mission or row).
EFPRabidDog* FindRabidDogEvent();
EFPSavageDogs* FindSavageDogsEvent();
EFPHydrophobia* FindHydrophobiaEvent();
// Hides a template person of the map: actions cleared, flag 0x2000, hidden.
void HideTemplatePerson(EPerson* person);
} // namespace fpcommon
