#pragma once
// The interface files of the transport and evacuation menu that are not layouts: the list of
// units each transevac mission pre-selects or bars ("Specs/transaid.xml").

#include <vector>

class EScene;

namespace mediagen {

class MediaOut;

// One unit of a mission's list: how many the menu puts into the slots at once, -1 to keep
// it out of the squad list.
struct TransaidUnit {
    bool vehicle = false;
    const char* id = "";
    int count = 0;
};
struct TransaidMission {
    int index = 0;
    std::vector<TransaidUnit> units;
};

// The transevac missions' lists: the snowed-in village (mission 4) and the test ground.
const std::vector<TransaidMission>& TransaidMissions();

bool WriteTransaid(MediaOut& out);

// Where a transevac mission's evacuation transporter comes down, the virtual object
// "transevac_landing" centred on (x, y), and the eight gathering areas its units are sent
// to ("area_vehicle_fir", ..., "area_person_amb"), in two rows north of it.
void AddTransevacPlaces(EScene& scene, float x, float y);

} // namespace mediagen
