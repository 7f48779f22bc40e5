#pragma once
// The killer bee incidents: a swarm (single player, one) or several swarms (multiplayer,
// each on a path of its own) fly along the map's "killerbeepath" paths with a buzzing
// that follows them; the swarm observer attacks the persons they pass and reports each
// swarm's end. The incident ends once the swarms are gone and nobody of it is hurt
// (success) or somebody died (failure).
//
// Path slots: preparation appends four and fills the first four from the scene; the
// single-player slots hold paths 1 to 4, the multiplayer ones 0 to 3. Saved forms after
// the base:
//   single   float radius; uint8 swarm gone; int32 count, wide path names (empty for an
//            empty slot; a named path the scene lost is dropped on reading); int32 swarm;
//            int32 sound
//   multi    float radius; int32 swarms wanted; int32 live swarms; int32 count, wide path
//            names; int32 swarms wanted again (it is the one kept)

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EGenericObject;
class EPath;

namespace fpcommon {
// The swarm's prototype and buzzing.
inline constexpr char16_t kKillerBeesSwarm[] = u"mod:Prototypes/Objects/Misc/bees01.q4p";
inline constexpr char16_t kKillerBeesSound[] = u"mod:Audio/FX/animals/freeplay_killerbees.wav";
} // namespace fpcommon

// What both classes share: the path slots and the launch of one swarm.
class EFPKillerBeesBase : public EFPEvent {
public:
    EFPKillerBeesBase(const char16_t* className, const char16_t* textId, int firstPathNumber,
                      bool singlePlayer);

    void Prepare() override;
    float GetFrequency() override;
    int32_t GetScore() override;

    // The slot's path, null for an empty slot or one beyond the list.
    EPath* GetSlotPath(int slot) const;
    // A swarm on the slot's path with its buzzing and observer; null when none could be
    // made. Sets the out position and object, takes a number when there is none.
    EGenericObject* LaunchSwarm(int slot, VisVector_cl& position, EGenericObject*& focus, int32_t& sound);

    // World units (the parameter file gives metres).
    float mAttackRadius = 100.0f;
    // Path identifiers, -1 for an empty slot.
    std::vector<int32_t> mPathSlots;

protected:
    void WriteSlots(EArchive& archive) const;
    bool ReadSlots(EArchive& archive, std::vector<int32_t>& slots) const;

private:
    int mFirstPathNumber;
    bool mSinglePlayer;
};

class EFPKillerBees : public EFPKillerBeesBase {
public:
    EFPKillerBees();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    void Conclude(bool success) { Finish(success, true); }
    // The swarm reached the end of its path: its buzzing stops and the incident is over
    // once nobody of it is hurt.
    void OnSwarmGone();

    uint8_t mSwarmGone = 0;
    int32_t mSwarmId = -1;
    int32_t mSwarmSound = -1;
};

class EMPKillerBees : public EFPKillerBeesBase {
public:
    EMPKillerBees();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override;

    // One of the swarms is done: its sounds stop and one swarm fewer flies.
    void OnSwarmGone(EGenericObject* swarm);
    // The slot served a swarm of this game already (used slots are never freed).
    bool IsPathUsed(int slot) const;

    int32_t mNumOfSwarms = 2;
    int32_t mLiveSwarms = 0;
    std::vector<int32_t> mUsedSlots;
};

namespace fpcommon {
void RegisterKillerBeeEvents();
}
