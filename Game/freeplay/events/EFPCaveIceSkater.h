#pragma once
// A skater breaks through the ice of a frozen pond. The map prepares holes: liquids named
// "IceSkater_Hole_" + a suffix, each with its ground, the virtual object
// "IceSkater_VirtualObj_" + the same suffix; they wait hidden, their ground freely
// accessible. A start picks a skating civilian that no player sees, moves one of the holes
// (water and ground) under the skater, gives the ground back the terrain type the map gave
// it and turns the skater into a drowning person; the ice is heard breaking. The event is
// won once the skater is no longer hurt and lost when the skater dies; a marker then dries
// the hole.
//
// Saved form after the base: int32 chosen hole, int32 skater, float TimeOnIce, int32 hole
// count, per hole int32 liquid, int32 virtual object and the string of its saved terrain
// type.

#include "Game/freeplay/events/EFPEvent.h"
#include "re_dodeziz/string.h"

#include <vector>

class EPerson;

class EFPCaveIceSkater : public EFPEvent {
public:
    struct Hole {
        int32_t liquid = -1;
        int32_t virtualObject = -1;
        BLString terrainType;
    };

    EFPCaveIceSkater();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // The event ends; a marker dries the chosen hole.
    void Conclude(bool success);
    // Near a player's view in a multiplayer game, else projected onto the screen.
    static bool IsPersonVisible(int32_t personId);

    int32_t mChosenHole = -1;
    int32_t mSkater = -1;
    float mTimeOnIce = 920.0f;
    std::vector<Hole> mHoles;
};

namespace fpcommon {
void RegisterCaveIceSkater();
} // namespace fpcommon
