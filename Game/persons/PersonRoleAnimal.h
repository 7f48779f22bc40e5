#pragma once
// The animal role: its kind ("Normal" to "Dog"; 0 to 15 accepted, 7 to 9 fly) and the
// state its behaviours keep.

#include "Game/persons/PersonRoleInfo.h"

class PersonRoleAnimal : public PersonRoleInfo {
public:
    static constexpr int32_t kMaxKind = 15;
    static constexpr int32_t kKindHorse = 5;
    static constexpr int32_t kKindDog = 13;

    // Draws the idle time unless drawIdleTime is clear (copies take the original's).
    explicit PersonRoleAnimal(EPerson* person, bool drawIdleTime = true);

    PersonRoleInfo* Clone(EPerson* person) const override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    // A kind out of range reads as 0; a flying kind places the person in the air.
    bool ReadMapChunk(BLFile* file, uint32_t version) override;
    int32_t GetFirstValue() const override { return mAnimalKind; }

    bool IsFlyingAnimal() const { return mAnimalKind >= 7 && mAnimalKind <= 9; }

    // ---- behaviour (PersonRoleAnimalBehaviour.cpp) ----
    // The kind's step: grazing animals and pets roam and call, birds flap and glide, the
    // attacking wolf and the polar bear hunt; kinds 0, 4, 14 and 15 do nothing.
    void Update() override;
    // Dogs walk at 4; otherwise 1 (2 running) times the kind's factor.
    float GetSpeed() override;
    // The kind's cry when hurt.
    void PlayHurtSound();
    // A pause (half the time) or a move of up to 500 each way to a free spot inside the
    // outer map boundary away from fire; true when one started.
    bool Roam();
    // The sample file of the kind's sounds ("mod:Audio/FX/Animals/" + name).
    static BLWString SoundFile(const char* name);
    // The audio is muted: animals (and the rescue dogs) start no calls of their own; what
    // a hurt or attacking animal cries out is heard all the same.
    static bool AreSoundsSuppressed();

    int32_t mAnimalKind = 0;
    int32_t mAnimalState = 0;
    float mIdleTime = 5.0f;
    int32_t mAnimalTargetId = -1;
    VisVector_cl mAnimalTarget{0, 0, 0, 1};

private:
    void GroundStep();
    void BirdStep();
    void WolfStep();
    void BearStep();
    void PlaySound(const char* name);
};
