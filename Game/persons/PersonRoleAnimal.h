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

    int32_t mAnimalKind = 0;
    int32_t mAnimalState = 0;
    float mIdleTime = 5.0f;
    int32_t mAnimalTargetId = -1;
    VisVector_cl mAnimalTarget{0, 0, 0, 1};
};
