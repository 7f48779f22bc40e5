#pragma once
// The role of a rescue-squad member (fire fighter, police, rescue, technical relief,
// historic fire fighter) and of the squad's rescue dogs.

#include "Game/persons/PersonRoleInfo.h"
#include "Game/world/EGreenArrowMarker.h"

#include <memory>

class EGenericObject;
class EWaterJet;
class ParticleEffect;
class VisBaseEntity_cl;

class PersonRoleSquad : public PersonRoleInfo {
public:
    enum SquadType : int32_t {
        kNone = 0,
        kFireFighter = 1,
        kPolice = 2,
        kRescue = 3,
        kTechnical = 4,
        kHistoricFireFighter = 5,
    };
    static constexpr int32_t kMaxSquadType = 5;

    PersonRoleSquad(EPerson* person, int32_t squadType);
    ~PersonRoleSquad() override;

    PersonRoleInfo* Clone(EPerson* person) const override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file, uint32_t version) override;
    int32_t GetFirstValue() const override { return mSquadType; }

    // ---- behaviour (Game/actions/person/PersonRoleSquadBehaviour.cpp) ----
    // A rescue dog searches for and barks at injured persons; a fire fighter with a hose
    // or an extinguisher puts out nearby fires while idle; then the jet, the effect, the
    // instruments and the escort of led civilians are kept up.
    void Update() override;
    // On a client only the jet, the effect, the instruments and the escort.
    bool UpdateOnClient() override;
    // Fires back at a shooter that is no squad member; false for a squad shooter.
    bool OnShotAt(EGenericObject* shooter) override;
    bool IsDog() const;
    // The dog's next state: 4 when an injured person (hidden ones first) is within 100
    // (the dog barks and the mission hears of it), else 3.
    int32_t FindDogTarget();
    // Walks the dog to its find, where it was sent, or to a random spot 200 to 600 away
    // inside the active map bound.
    void DogSearchStep();
    // Sends the fire fighter to the nearest burning thing in reach; the thing chosen, or
    // null.
    EGenericObject* AutoExtinguish();
    // A leading police officer makes the civilians around it follow.
    void EscortCivilians();

    // ---- services ----
    // Aims the role's jet (made on first use) at the point; a new target or point
    // restarts the arc at 20 and shows the jet.
    void StartWaterJet(const VisVector_cl& target, int32_t targetId);
    void StopWaterJet();
    // Turns the person to the target and sprays: at least 200 long; while it hits
    // something else than its target the arc rises by 1 per update up to 60, then the jet
    // is hidden until a new target. The object hit, or null.
    EGenericObject* UpdateWaterJet();
    bool IsWaterJetActive() const { return mWaterJetActive; }
    bool IsWaterJetVisible() const { return mWaterJetVisible; }
    EWaterJet* GetWaterJet() const { return mWaterJet; }
    // The extinguisher's spray "useextinguish" at the hand or the nozzle.
    void StartExtinguishEffect();
    void StopExtinguishEffect();
    // A historic fire fighter's green arrow in the screen rectangle (made on first use;
    // it shows after its own delay) and hidden again; nothing for any other person.
    void ShowHistoricMarker(float left, float top, float right, float bottom);
    void HideHistoricMarker();
    void UpdateExtinguishEffect();
    bool IsExtinguishEffectActive() const { return mExtinguishEffectActive; }
    // The defibrillator's two paddles and their looping sound.
    void StartDefibrillator();
    void UpdateHandEntities();
    void RemoveHandEntities();
    // The sync record: the role's base part, then the jet's target, its identifier, the
    // jet, spray and instrument switches and the jet's arc timer, each behind a change
    // bit. Mode 0 ranks: 2 when the target moved more than 100 or an identifier or switch
    // changed, 1 when it moved more than 1 or the timer changed by more than 1.
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    // A client moves the shown arc timer towards the last one received.
    void InterpolateNetState() override;
    float mReceivedWaterJetTimer = 20.0f;

    // The point sprays start from: the equipment model's nozzle 15 along its x axis, or
    // the right hand.
    VisVector_cl GetSprayPoint() const;

    // Metres; the historic fire fighters' automatic extinguishing reach (times 50).
    static void SetHistoricExtinguishRange(float metres) { s_historicExtinguishRange = metres; }
    static float GetHistoricExtinguishRange() { return s_historicExtinguishRange; }

    int32_t mSquadType;
    int32_t mDogState = 0;
    bool mSendPending = false;
    int32_t mDogTargetId = -1;
    float mBarkTimer = 0.0f;
    VisMatrix3x3_cl mSendRotation;
    int32_t mBarkSample = -1;
    int32_t mSearchSample = 1;
    bool mAutoExtinguish = true;
    bool mWaterJetActive = false;
    EWaterJet* mWaterJet = nullptr; // owned
    bool mWaterJetVisible = true;
    VisVector_cl mWaterJetTarget{0, 0, 0, 1};
    int32_t mWaterJetTargetId = -1;
    ParticleEffect* mExtinguishEffect = nullptr;
    bool mExtinguishEffectActive = false;
    float mWaterJetTimer = 20.0f;
    std::unique_ptr<EGreenArrowMarker> mHistoricMarker; // the green target arrow, once used
    bool mHandEntitiesActive = false;
    VisBaseEntity_cl* mRightHandEntity = nullptr;
    VisBaseEntity_cl* mLeftHandEntity = nullptr;
    int32_t mHandSample = 0;
    float mDogRange = 1000.0f;
    // Passed through by the scripts (saved from kKeptValuesVersion on): the hose holder's
    // flag and the dog's value.
    bool mHoseFlag = false;
    float mDogValue = 0.0f;

private:
    static inline float s_historicExtinguishRange = 5.5f;
};
