#pragma once
// The medical incidents: a passer-by collapses in the street and waits for the ambulance
// service. Every class picks one suitable civilian, knocks it down with a class's share of
// its injured life left and watches it until it is taken away (success) or lies dead for
// too long (failure).

#include "Game/freeplay/events/EFPEvent.h"

class EFPMedicalEvent : public EFPEvent {
public:
    // What a class's victim must pass beyond the common civilian test.
    enum Filter : uint32_t {
        kFilterNoTagTest = 1, // a person already claimed by an event may be taken
        kFilterGender = 2,    // prototype "Gender" 0 or 1
        kFilterUnnamed = 4,   // only persons the map left "Unnamed"
    };

    EFPMedicalEvent(const char16_t* className, const char16_t* textId, uint32_t filter, float lifeShare);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    int32_t GetScore() override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // The person may become this class's victim.
    bool IsCandidate(const EPerson* person);

    int32_t mVictimId = -1;

protected:
    // Sets the victim's injured life once it is down.
    virtual void SetInjuredLife(EPerson* victim);
    // The class's own saved fields after the victim.
    virtual void WriteOwn(EArchive& /*archive*/) {}
    virtual void ReadOwn(EArchive& /*archive*/) {}
    virtual void TakeOwn() {}

    uint32_t mFilter;
    float mLifeShare;
};

// The four incidents whose texts a drill map (MapType 2) replaces.
class EFPMapTypeMedicalEvent : public EFPMedicalEvent {
public:
    EFPMapTypeMedicalEvent(const char16_t* className, const char16_t* textId, uint32_t filter,
                           float lifeShare, const char16_t* drillText, const char16_t* drillSupervisor);
    bool LoadParameters(const BLXmlElement* element, bool reset) override;

    int32_t mMapType = 1;

protected:
    void WriteOwn(EArchive& archive) override;
    void ReadOwn(EArchive& archive) override;
    void TakeOwn() override { mMapType = mReadMapType; }

private:
    const char16_t* mDrillText;
    const char16_t* mDrillSupervisor;
    int32_t mReadMapType = 1;
};

class EFPEventHeartAttack : public EFPMedicalEvent {
public:
    EFPEventHeartAttack();
    bool LoadParameters(const BLXmlElement* element, bool reset) override;

    float mLife = 500.0f;
    float mLifeDrain = 2.0f;

protected:
    // A class of the same shape under its own name, texts and victim filter.
    EFPEventHeartAttack(const char16_t* className, const char16_t* textId, uint32_t filter);
    void SetInjuredLife(EPerson* victim) override;
    void WriteOwn(EArchive& archive) override;
    void ReadOwn(EArchive& archive) override;
    void TakeOwn() override;

private:
    float mReadLife = 0.0f;
    float mReadLifeDrain = 0.0f;
};

class EFPEventFall : public EFPMapTypeMedicalEvent {
public:
    EFPEventFall();
};
class EFPEventShock : public EFPMapTypeMedicalEvent {
public:
    EFPEventShock();
};
class EFPEventCirculatoryCollapse : public EFPMapTypeMedicalEvent {
public:
    EFPEventCirculatoryCollapse();
};
class EFPEventFoodPoisoning : public EFPMapTypeMedicalEvent {
public:
    EFPEventFoodPoisoning();
};

class EFPEventStroke : public EFPMedicalEvent {
public:
    EFPEventStroke();
    EFPEventStroke(const char16_t* className, const char16_t* textId, float lifeShare)
        : EFPMedicalEvent(className, textId, kFilterNoTagTest, lifeShare) {}
    bool LoadParameters(const BLXmlElement* element, bool reset) override {
        return LoadBaseParameters(element, reset);
    }
};

// The heat and sport cases: anyone on the street may collapse, whatever claimed or named
// them before, and the base parameters are all they read.
class EFPCramp : public EFPMedicalEvent {
public:
    EFPCramp();
    bool LoadParameters(const BLXmlElement* element, bool reset) override {
        return LoadBaseParameters(element, reset);
    }
};
class EFPSunStroke : public EFPMedicalEvent {
public:
    EFPSunStroke();
    bool LoadParameters(const BLXmlElement* element, bool reset) override {
        return LoadBaseParameters(element, reset);
    }
};
class EFPHeatStroke : public EFPMedicalEvent {
public:
    EFPHeatStroke();
    bool LoadParameters(const BLXmlElement* element, bool reset) override {
        return LoadBaseParameters(element, reset);
    }
};
// The winter and storm cases: anybody of the common civilian test may be struck, even a
// person another incident has claimed (its tag is then overwritten).
class EFPSlippedPerson : public EFPEventStroke {
public:
    EFPSlippedPerson();
};
class EFPUnderCooling : public EFPEventStroke {
public:
    EFPUnderCooling();
};
class EFPFrostbite : public EFPEventStroke {
public:
    EFPFrostbite();
};
class EFPHitByDebris : public EFPEventStroke {
public:
    EFPHitByDebris();
};
// Keeps the file's injured life and drain, as the heart attack does.
class EFPPneumonia : public EFPEventHeartAttack {
public:
    EFPPneumonia();
};

namespace fpcommon {
void RegisterMedicalEvents();
}
