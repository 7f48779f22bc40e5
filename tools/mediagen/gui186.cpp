#include "tools/mediagen/gui186.h"

#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <string>
#include <utility>

namespace mediagen {

const std::vector<TransaidMission>& TransaidMissions() {
    static const std::vector<TransaidMission> missions = {
        // The snowed-in village: the freezing need an ambulance and its crew at once; the
        // turntable ladder cannot pass the snowbound lanes and is not offered.
        {4,
         {{true, "AmbulanceCar", 1},
          {true, "Ladder", -1},
          {false, "Paramedic", 2},
          {false, "Firefighter", 2}}},
        // The test ground: a fire engine with two firefighters to begin with, every other
        // unit to be tried.
        {0, {{true, "FireTruck", 1}, {false, "Firefighter", 2}}},
    };
    return missions;
}

bool WriteTransaid(MediaOut& out) {
    BLXmlDocument doc;
    auto* root = new BLXmlElement("transaid");
    doc.LinkEndChild(root);
    for (const TransaidMission& m : TransaidMissions()) {
        auto* mission = new BLXmlElement("mission");
        mission->SetAttribute("id", m.index);
        root->LinkEndChild(mission);
        for (const TransaidUnit& u : m.units) {
            auto* unit = new BLXmlElement(u.vehicle ? "vehicle" : "person");
            unit->SetAttribute("id", u.id);
            unit->SetAttribute("count", u.count);
            mission->LinkEndChild(unit);
        }
    }
    std::string disk;
    if (!out.MakeFolders("Specs", disk)) return false;
    if (!doc.SaveFile(u"mod:Specs/transaid.xml")) {
        out.SetError("Specs/transaid.xml: cannot write the file");
        return false;
    }
    return out.Record("Specs/transaid.xml");
}

namespace {

void TransevacArea(EScene& scene, const char* name, float x, float y, float half) {
    EVirtualObject* area = scene.CreateVirtualObject();
    area->SetName(BLString(name).ToWide());
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        area->mPolygon.AddPoint(x + dx, y + dy, TownLayout::kGround, false);
    area->mPolygon.SetClosed(true);
    area->UpdateShape();
}

} // namespace

void AddTransevacPlaces(EScene& scene, float x, float y) {
    TransevacArea(scene, "transevac_landing", x, y, 250.0f);
    // The vehicles a row ahead, their crews between them and the transporter, one column
    // per service.
    const char* const services[] = {"fir", "tec", "pol", "amb"};
    for (int i = 0; i < 4; ++i) {
        const float column = x + (float(i) - 1.5f) * 450.0f;
        TransevacArea(scene, ("area_vehicle_" + std::string(services[i])).c_str(), column, y + 900.0f,
                      150.0f);
        TransevacArea(scene, ("area_person_" + std::string(services[i])).c_str(), column, y + 500.0f, 100.0f);
    }
}

} // namespace mediagen
