// Unit files and mission info files: any bytes as a vehicle, personnel and equipment unit
// file are scanned (the catalogue keeps or drops them and answers its lookups), and as a
// mission info file load or fail and answer their lookups.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EUnitCatalogue.h"

#include <filesystem>

namespace {

// WriteTemp gets the same relative path, so the folders made here are the ones it writes into.
// They are made first because the unit paths lie several levels deep.
void Place(const std::string& relative, const uint8_t* data, size_t size) {
    const std::filesystem::path path = std::filesystem::path(q4fuzz::TempFolder()) / relative;
    std::filesystem::create_directories(path.parent_path());
    q4fuzz::WriteTemp(relative, data, size);
}

} // namespace

// The vehicle seed mixes commas and blanks in its mission list, names a crew unit and has a
// freeplay part; the mission info seed has a number with letters after it and a value with a
// second attribute.
q4fuzz::Seeds Q4FuzzSeeds() {
    return {
        {"vehicle.xml",
         q4fuzz::Bytes(
             R"(<unit id="LF"><campaign><missions value="3, 5 7"><prototype name="lf.q4p"/>)"
             R"(<price value="900"/><speed value="90"/><tag name="b"/><personnel><unit id="FF">)"
             R"(<defaultcount value="2"/></unit></personnel><equipment><unit id="Axe"/></equipment>)"
             R"(</missions></campaign><freeplay><missions value="0"><hidden value="1"/></missions>)"
             R"(</freeplay></unit>)")},
        {"personnel.xml",
         q4fuzz::Bytes(
             R"(<unit id="FF"><campaign><missions value="0"><prototype name="ff.q4p"/>)"
             R"(<prototypes><prototype name="ff2.q4p" level="2"/></prototypes></missions></campaign></unit>)")},
        {"missioninfo.xml",
         q4fuzz::Bytes(R"(<missioninfo><Count value="12abc"/><Time value="1.5" x="y"/></missioninfo>)")},
    };
}

// The same bytes go to four places, so one input is tried as each kind of unit and as mission
// info. Each run overwrites the files of the run before.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    Place("Units/Equipment/Axe/unit.xml", data, size);
    Place("Units/Personnel/Fire Department/FF/unit.xml", data, size);
    Place("Units/Vehicles/Police/LF/unit.xml", data, size);
    Place("specs/missions/m.xml", data, size);
    // A new catalogue for each input, so no unit of an earlier input is left in the lists.
    EUnitCatalogue catalogue;
    catalogue.ScanUnits();
    // The answers are dropped: the lookups only have to survive what the scan kept. Mission 5
    // stands in the vehicle seed's list "3, 5 7".
    for (const auto& unit : catalogue.mVehicles) {
        catalogue.IsUnitAvailable(unit.get());
        catalogue.IsVehicleNewForMission(unit.get(), 5);
        unit->GetDefaultCrewIds();
    }
    for (const auto& unit : catalogue.mPersonnel) unit->GetCurrentBasePrototype();
    // These names are the prototypes of the seeds, so inputs close to them can reach a match and
    // others go through the miss.
    catalogue.FindPersonnelByPrototype(u"ff.q4p");
    catalogue.GetVehicleSpeed(u"lf.q4p");

    EMissionInfo info;
    // The lookups run only after a load that succeeded. "Time" is asked for as number, as text and
    // for its attribute x, as the seed has it.
    if (info.Load("m.xml")) {
        info.GetInt("Count");
        info.GetFloat("Time");
        info.GetString("Time");
        info.GetAttribute("Time", "x");
    }
    return 0;
}
