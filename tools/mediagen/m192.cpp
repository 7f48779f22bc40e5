#include "tools/mediagen/m192.h"

#include "re_dodeziz/string.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/output.h"

namespace mediagen {

const std::vector<std::pair<std::string, std::string>>& Mission02Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"Hint03Time", "30.0"},
        {"Hint04Time", "120.0"},
        {"Hint09Time", "90.0"},
        {"Hint10Time", "30.0"},
        {"Hint13Time", "60.0"},
        {"Hint14Time", "75.0"},
        {"Hint24Time", "90.0"},
        {"Jumper01WaitingTime", "20.0"},
        {"Jumper02WaitingTime", "20.0"},
        {"HangingPersonRescueTime", "30.0"},
        {"HangingPersonFallDownTime", "60.0"},
        {"SupplyCountPoliceSirenworkUnitsHurts", "3"},
        {"SupplyCountDoctorUnitsHurts", "2"},
        {"SupplyCountParamedicTeamUnitsHurts", "2"},
        {"SupplyCountFiremanSirenworkUnitsHurts", "3"},
        {"SupplyCountDestroyedRTW", "2"},
        {"SupplyCountDestroyedDLK", "1"},
        {"SupplyCounterRW", "2"},
        {"SupplyCountDestroyedPHC", "1"},
        {"SupplyCountDestroyedASF", "2"},
        {"SupplyCounterBH", "1"},
        {"MaxDeadCivilianToMissionFail", "5"},
        {"MaxDeadSquadsToMissionFail", "4"},
        {"Cutscene_Intro_CameraSpeed", "5.0"},
        {"Cutscene_Station9_CameraTransitionTime", "4.0"},
        {"Cutscene_Station9_WaitingTime", "3.0"},
        {"Cutscene_Station9_PersonWillBeVisibleTime", "3.0"},
        {"Cutscene_FinalCutscene_CameraTransitionTime", "4.0"},
        {"CatMeowsTimeInterval", "50.0"},
        {"CountPeopleInEvakHouse", "0"},
        {"MinContaminationTime", "30.0"},
        {"MaxContaminationTime", "60.0"},
        {"Spark01Time", "10.0"},
        {"Spark03Time", "10.0"},
        {"Spark04Time", "10.0"},
        {"Spark06Time", "10.0"},
        {"Spark07Time", "10.0"},
        {"Spark08Time", "10.0"},
        {"Spark09Time", "10.0"},
        {"Spark10Time", "10.0"},
        {"MissionFinishedTime", "3.0"},
        {"NumberOfArrivedTrucksToPlayHint", "1"},
        {"NumberOfArrivedTrucksToFadeOutCutscene", "6"},
        {"Cutscene_ExplodingHouse_CameraTransitionTime", "4.0"},
        {"Cutscene_ExplodingHouse_WaitingTime", "4.0"},
        {"Cutscene_ExplodingHouse_BlackScreenDurationTime", "2.0"},
        {"IllPersonContaminationLifeDrain", "2.0"},
    };
    return parameters;
}

bool WriteMission02(MediaOut& out) {
    static constexpr const char* kInfo = "Specs/missions/mission02.xml";
    std::string disk;
    if (!out.MakeFolders("Specs/missions", disk)) return false;
    BLXmlDocument doc;
    auto* root = new BLXmlElement("missioninfo");
    doc.LinkEndChild(root);
    for (const auto& [key, value] : Mission02Parameters()) {
        auto* element = new BLXmlElement(key.c_str());
        element->SetAttribute("value", value.c_str());
        root->LinkEndChild(element);
    }
    if (!doc.SaveFile(BLWString((std::string("mod:") + kInfo).c_str()).GetText())) {
        out.SetError(std::string(kInfo) + ": cannot write the file");
        return false;
    }
    return out.Record(kInfo);
}

} // namespace mediagen
