#pragma once
// Small equipment taken with one button, out of the unit's own kit where it stands:
// barrier tape, gloves, handcuffs, a megaphone and a hand-held redirect sign. The
// target is the unit itself (the equipment group's automatic choice finds no source
// for them); a firefighter dragging a hose who takes the gloves hands it back first.

#include "Game/objects/ECommand.h"

#include <cstdint>

class EPerson;

// Neither seated in a vehicle, nor attached to an object, nor standing in a ladder's
// basket or hanging on a helicopter's rope (both keep the vehicle as the ride link): the
// kit's orders and the catching orders need such a person.
bool CommandPersonNotRiding(const EPerson& person);

class ECommandGetKitBase : public ECommand {
public:
    int GetDefaultOrderLevel() const override { return -1; }
    // These commands replace the common target rules with their own test.
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;

protected:
    ECommandGetKitBase(const char* name, const char* icon, int32_t taken);
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;

    int32_t mTaken = 0;
    // Gloves and the redirect sign may be taken with a hose in the hands.
    bool mHoseAllowed = false;
};

class ECommandGetBarrierTape : public ECommandGetKitBase {
public:
    ECommandGetBarrierTape();
};

class ECommandGetGloves : public ECommandGetKitBase {
public:
    ECommandGetGloves();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandGetHandcuffs : public ECommandGetKitBase {
public:
    ECommandGetHandcuffs();
};

class ECommandGetMegaphone : public ECommandGetKitBase {
public:
    ECommandGetMegaphone();
};

class ECommandGetRedirectSign : public ECommandGetKitBase {
public:
    ECommandGetRedirectSign();
};
