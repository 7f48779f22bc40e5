#pragma once
// A placed thing: a bench, a barrel, a grenade, a vehicle or house part set down by
// itself (type 2; prototypes of class 0, 4 and 6). It adds to the generic object only its
// map section, a class version behind the generic part, and the smoke of a thrown
// flash grenade.

#include "Game/objects/EGenericObject.h"

class ParticleEffect;

class EObject : public EGenericObject {
public:
    static constexpr uint32_t kSectionVersion = 257;

    // The factory form: no prototype.
    explicit EObject(bool flag = false) : EGenericObject(kActorObject, flag) {}
    EObject(EPrototype* prototype, bool flag) : EGenericObject(kActorObject, prototype, flag) {}
    // The smoke effect goes with the object.
    ~EObject() override;

    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // On clients the replicated flash-grenade action drives the smoke effect.
    bool UpdateOnClient() override;

    // The smoke of a thrown flash grenade: one effect at most, at the object's position.
    void StartSmokeEffect();
    void UpdateSmokeEffect();
    void StopSmokeEffect();
    ParticleEffect* GetSmokeEffect() const { return mSmokeEffect; }

private:
    ParticleEffect* mSmokeEffect = nullptr; // owned through the particle manager
};

// The class section shared by plain objects and houses: version 257; versions below it
// carry an old name text that is read and dropped, newer ones read like 257.
bool WriteObjectSection(BLFile* file);
bool ReadObjectSection(BLFile* file);
