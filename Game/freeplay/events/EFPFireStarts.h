#pragma once
// The fire starts: an object of the map catches fire, either anywhere (random fire) or near
// a passer-by (a dropped cigarette and its kin). The event tags the fire object it lit with
// its number and runs until none of its tagged fire objects burns; it succeeds when one of
// them was put out before it burnt down.

#include "Game/freeplay/events/EFPEvent.h"

class EFireObject;

class EFPFireStartEvent : public EFPEvent {
public:
    struct Variant {
        const char16_t* mTextId;
        const char16_t* mSupervisorStart;
    };

    EFPFireStartEvent(const char16_t* className, const Variant* variants, int variantCount,
                      uint32_t typeMask);

    float GetFrequency() override { return mAverageFrequency; }
    int32_t GetScore() override;
    void Update() override;

    // Sets the text identifier and supervisor start of the variant.
    void TakeVariant(int variant);
    // The key the freeplay files the started event under: class name and text identifier.
    BLWString GetEventKey() const;

protected:
    // Steps 2 to 5 of every start once the object is chosen: its fire object, the variant
    // (chooseVariant), the key check, the ignition and the tag.
    int IgniteChosen(EGenericObject* object, VisVector_cl& position,
                     void (*chooseVariant)(EFPFireStartEvent&));

    const Variant* mVariants;
    int mVariantCount;
    uint32_t mTypeMask;
};

class EFPRandomFire : public EFPFireStartEvent {
public:
    EFPRandomFire();
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;

    int32_t mMapType = 0;
};

class EFPRandomFireNoHouses : public EFPFireStartEvent {
public:
    EFPRandomFireNoHouses();
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
};

class EFPEventCigaretteBase : public EFPFireStartEvent {
public:
    EFPEventCigaretteBase(const char16_t* className, const Variant* variants, uint32_t typeMask);
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;

    // Half the side of the square around the person searched for a target (world units).
    float mMaxDropDistance = 2500.0f;
};

class EFPEventCigarette : public EFPEventCigaretteBase {
public:
    EFPEventCigarette();
};

class EFPEventCigaretteNoHouses : public EFPEventCigaretteBase {
public:
    EFPEventCigaretteNoHouses();
};

namespace fpcommon {
void RegisterFireStartEvents();
}
