#include "tools/mediagen/freeplayparams.h"

#include "re_dodeziz/xml.h"
#include "tools/mediagen/output.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace mediagen {
namespace {

// One event section: the keys every event reads and the class's own ones.
struct FreeplayEventRow {
    const char* className;
    float frequency; // starts an hour on average
    float worth;     // its weight against the rating limit
    bool first;      // may be the first event of a game
    std::vector<std::pair<const char*, const char*>> own;
    // Whether the scheduler may start it ("Enabled"); the console's "fpevent" starts any.
    bool scheduled = true;
};

const std::vector<FreeplayEventRow>& FreeplayEventRows() {
    static const std::vector<FreeplayEventRow> rows = {
        {"EFPRandomFire", 6, 20, true, {{"MapType", "1"}}},
        {"EFPRandomFireNoHouses", 2, 10, false, {{"MapType", "1"}}},
        {"EFPEventCigarette", 2, 10, false, {{"MaxDropDistance", "50"}}},
        {"EFPEventCigaretteNoHouses", 2, 10, false, {{"MaxDropDistance", "50"}}},
        {"EFPEventHeartAttack", 6, 15, true, {{"Life", "500"}, {"LifeDrain", "2"}}},
        {"EFPEventFall", 3, 10, true, {{"MapType", "1"}}},
        {"EFPEventShock", 2, 10, false, {{"MapType", "1"}}},
        {"EFPEventCirculatoryCollapse", 2, 10, false, {{"MapType", "1"}}},
        {"EFPEventFoodPoisoning", 2, 10, false, {{"MapType", "1"}}},
        {"EFPEventStroke", 2, 15, false, {}},
        {"EFPEventSuicideDrowning", 0, 15, false, {{"MaxDistance", "40"}}},
        {"EFPRabidDog", 0, 15, false, {{"MaxDistance", "40"}, {"Resistance", "100"}}},
        // Crowds and traffic accidents wait outside the scheduler like the crimes below, until
        // the scripted player of the long free-play test can meet them (police at a crowd,
        // a crane and a tow truck at an accident); "fpevent" starts them.
        {"EFPDemonstration",
         1,
         25,
         false,
         {{"MaxDistance", "50"},
          {"MaxAttractRadius", "100"},
          {"MaxDemonstrants", "20"},
          {"MaxMolCockTime", "30"},
          {"MolCockBurnChance", "25"},
          {"CalmDownTime", "60"},
          {"MapType", "1"}},
         false},
        {"EFPRiotMob",
         1,
         25,
         false,
         {{"InfectRadius", "4"},
          {"ChanceMolotovFire", "25"},
          {"MolotovPause", "30"},
          {"MinMobSize", "3"},
          {"MaxMobSize", "15"},
          {"MapType", "1"}},
         false},
        {"EFPPunchFest",
         1,
         20,
         false,
         {{"InfectRadius", "4"}, {"MinPunchFestSize", "3"}, {"MaxPunchFestSize", "12"}},
         false},
        // Traffic: accidents from the town's hidden accident set.
        {"EFPEventCarAccident", 2, 15, false, {{"SafetyRadius", "12"}, {"LifeDrain", "2"}}, false},
        // Offenders: the crimes of single persons the police must stop. They wait outside the
        // scheduler until the media have what their shots and flights need (the weapon model,
        // shot sounds, impact effects, fleeing voices); "fpevent" starts them.
        {"EFPPickpocketing", 2, 10, false, {{"MaxDistance", "30"}, {"Armed", "10"}}, false},
        {"EFPBecomingMurderer", 1, 20, false, {{"MaxDistanceToVictim", "30"}}, false},
        {"EFPRunningAmok",
         1,
         25,
         false,
         {{"ReactionRange", "20"},
          {"ShootRange", "18"},
          {"Spread", "30"},
          {"ShootPower", "190"},
          {"ShotDuration", "1"},
          {"SightAngle", "120"},
          {"ResistanceShot", "0.5"}},
         false},
        {"EFPRowdy", 2, 10, false, {{"MaxDistance", "30"}, {"Resistance", "3"}}, false},
        {"EFPArsonist", 1, 20, false, {{"MaxDistance", "40"}, {"TimeToNextArson", "45"}}, false},
        {"EFPBomber",
         1,
         25,
         false,
         {{"MaxDistance", "60"}, {"MinBombTime", "120"}, {"MaxBombTime", "240"}, {"Armed", "10"}},
         false},
    };
    return rows;
}

// The points a solved incident earns, by its danger and the work it asks. The start's 100
// points stand for a quiet day; the penalty for hurting a civilian (500) weighs more than
// any one rescue.
const std::vector<std::pair<const char*, int>>& FreeplayEventScores() {
    static const std::vector<std::pair<const char*, int>> scores = {
        {"EFPRandomFire", 100},
        {"EFPRandomFireNoHouses", 60},
        {"EFPEventCigarette", 60},
        {"EFPEventCigaretteNoHouses", 40},
        {"EFPEventHeartAttack", 80},
        {"EFPEventFall", 50},
        {"EFPEventShock", 50},
        {"EFPEventCirculatoryCollapse", 50},
        {"EFPEventFoodPoisoning", 50},
        {"EFPEventStroke", 80},
        {"EFPEventSuicideDrowning", 120},
        {"EFPRabidDog", 80},
        {"EFPDemonstration", 150},
        {"EFPRiotMob", 150},
        {"EFPPunchFest", 100},
        {"EFPEventCarAccident", 100},
        {"EFPPickpocketing", 60},
        {"EFPBecomingMurderer", 120},
        {"EFPRunningAmok", 150},
        {"EFPRowdy", 60},
        {"EFPArsonist", 120},
        {"EFPBomber", 150},
    };
    return scores;
}

std::string FreeplayNumber(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

BLXmlElement* FreeplayChild(BLXmlElement* parent, const char* name) {
    auto* e = new BLXmlElement(name);
    parent->LinkEndChild(e);
    return e;
}

// A scalar key: a child named like it with its "value".
void FreeplayValue(BLXmlElement* parent, const char* name, const std::string& value) {
    FreeplayChild(parent, name)->SetAttribute("value", value.c_str());
}

bool FreeplaySave(MediaOut& out, BLXmlDocument& doc, const std::string& relative) {
    std::string disk;
    if (!out.MakeFolders("Specs", disk)) return false;
    const std::string name = "mod:" + relative;
    if (!doc.SaveFile(std::u16string(name.begin(), name.end()).c_str())) {
        out.SetError(relative + ": cannot write the file");
        return false;
    }
    return out.Record(relative);
}

bool FreeplayWriteMain(MediaOut& out) {
    BLXmlDocument doc;
    auto* root = new BLXmlElement("freeplay");
    doc.LinkEndChild(root);
    const std::pair<const char*, const char*> globals[] = {
        {"Seed", "0"},
        {"BuyFactor", "10"},
        {"SellFactor", "0.5"},
        {"GlobalEventFrequencyFactor", "1"},
        {"MinDurationBetweenEvents", "40"},
        {"MaxIdleDuration", "90"},
        {"TimeSpeedFactor", "1"},
        {"StartBudget", "60000"},
        {"MaxBudget", "200000"},
        {"Earnings", "5000"},
        {"InjuredSavedReward", "10"},
        {"CivilInjuredPenalty", "500"},
        {"StartTime", "12:00"},
        {"SquadPriceGrowth", "5"},
        {"InitialEventFrequencyBoost", "10"},
        {"InitialEventWaitDuration", "30"},
        {"InnocentPersonWoundedPermanentPenalty", "50"},
        {"InnocentPersonKilledPermanentPenalty", "75"},
        {"InnocentVehicleShotPermanentPenalty", "50"},
        {"MaxParkingSpace", "30"},
        {"FirePlaneTimeOut", "120"},
        {"TimeActivePlayerSwitchMP", "30"},
        {"TrainCycle", "25"},
        {"MinEventRepeatDistance", "2"},
    };
    for (const auto& [key, value] : globals) FreeplayValue(root, key, value);
    for (const auto& [className, points] : FreeplayEventScores())
        FreeplayValue(root, FreeplayScoreKey(className).c_str(), std::to_string(points));

    BLXmlElement* events = FreeplayChild(root, "events");
    for (const FreeplayEventRow& row : FreeplayEventRows()) {
        BLXmlElement* section = FreeplayChild(events, row.className);
        FreeplayValue(section, "Enabled", row.scheduled ? "1" : "0");
        FreeplayValue(section, "MayAppearAsFirstEvent", row.first ? "1" : "0");
        FreeplayValue(section, "AverageFrequency", FreeplayNumber(row.frequency));
        FreeplayValue(section, "Worth", FreeplayNumber(row.worth));
        FreeplayValue(section, "ResolveValue", "10000");
        // Every incident is announced by the control room's call.
        FreeplayValue(section, "SupervisorStart", "FP_EVENT_START");
        FreeplayValue(section, "SupervisorFinish", "");
        FreeplayValue(section, "MinDurationBetweenEventsOffset", "0");
        for (const auto& [key, value] : row.own) FreeplayValue(section, key, value);
    }

    // The points of the individual score's categories and the share each needs for a star.
    BLXmlElement* individual = FreeplayChild(root, "IndividualScore");
    for (int id = 0; id <= 20; ++id) {
        BLXmlElement* score = FreeplayChild(individual, "score");
        score->SetAttribute("id", id);
        score->SetAttribute("points", 10);
    }
    for (int id = 0; id <= 20; ++id) {
        BLXmlElement* star = FreeplayChild(individual, "star");
        star->SetAttribute("id", id);
        star->SetAttribute("points", "0.5");
    }

    BLXmlElement* cleanup = FreeplayChild(root, "cleanup");
    auto attributes = [&](const char* name,
                          std::initializer_list<std::pair<const char*, const char*>> values) {
        BLXmlElement* e = FreeplayChild(cleanup, name);
        for (const auto& [key, value] : values) e->SetAttribute(key, value);
    };
    attributes("wait", {{"min", "300"}, {"max", "480"}});
    attributes("choppedtree", {{"safetyradius_nopeople", "8"}, {"safetyradius_nofire", "20"}});
    attributes("killedperson", {{"safetyradius", "10"}});
    attributes("deleteobject", {{"safetyradius", "10"}});
    attributes("deletewreck", {{"safetyradius", "10"}});
    attributes("unburnobject", {{"safetyradius", "10"}});
    attributes("restoreposition", {{"safetyradius_source", "10"}, {"safetyradius_destination", "10"}});
    attributes("sliceablecar", {{"waitmultiplier", "5"}});

    // Quiet nights, busy days and evenings in between, for the traffic and the walkers.
    BLXmlElement* zones = FreeplayChild(root, "timezones");
    const struct {
        const char* start;
        const char* traffic;
    } zoneRows[] = {{"0:00", "0.3"}, {"6:00", "1"}, {"20:00", "0.6"}};
    for (const auto& z : zoneRows) {
        BLXmlElement* zone = FreeplayChild(zones, "timezone");
        zone->SetAttribute("starttime", z.start);
        FreeplayChild(zone, "VehicleTraffic")->SetAttribute("factor", z.traffic);
        FreeplayChild(zone, "PersonTraffic")->SetAttribute("factor", z.traffic);
    }

    // Few events at once: a small town with few units.
    BLXmlElement* rating = FreeplayChild(root, "Rating");
    FreeplayValue(rating, "UpperLimitEasy", "40");
    FreeplayValue(rating, "UpperLimitMedium", "50");
    FreeplayValue(rating, "UpperLimitHard", "70");
    FreeplayValue(rating, "ChallengeAbortRatingDifference", "100");
    FreeplayValue(rating, "TimeFactor", "0");

    // Fair weather only: every event we start can happen in it.
    BLXmlElement* climate = FreeplayChild(root, "climate");
    climate->SetAttribute("initial", "fair");
    BLXmlElement* fair = FreeplayChild(climate, "weather");
    fair->SetAttribute("name", "fair");
    fair->SetAttribute("minduration", "30");
    fair->SetAttribute("maxduration", "60");
    fair->SetAttribute("changeduration", "1");
    BLXmlElement* fog = FreeplayChild(fair, "fog");
    fog->SetAttribute("intensity", "0");
    fog->SetAttribute("color", "ffffff");
    for (const char* layer : {"rain", "snow", "storm"})
        FreeplayChild(fair, layer)->SetAttribute("intensity", "0");
    FreeplayChild(fair, "wind")->SetAttribute("intensity", "0.1");
    FreeplayChild(fair, "flash")->SetAttribute("frequencyfactor", "0");
    return FreeplaySave(out, doc, "Specs/freeplayparameters.xml");
}

} // namespace

std::string FreeplayScoreKey(const std::string& className) {
    // Every event of ours is named regularly: "Score" and the class without its prefix.
    for (const char* prefix : {"EFPEvent", "EFP"})
        if (className.rfind(prefix, 0) == 0) return "Score" + className.substr(std::strlen(prefix));
    return "Score" + className;
}

const std::vector<const char*>& EnabledFreeplayEvents() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> n;
        for (const FreeplayEventRow& row : FreeplayEventRows()) n.push_back(row.className);
        return n;
    }();
    return names;
}

bool WriteFreeplayParameters(MediaOut& out) {
    if (!FreeplayWriteMain(out)) return false;
    // The first town's overlays (also for the 2014 edition's map, the same town) change
    // nothing yet; they exist so that the game finds every file it looks for.
    for (const char* file : {"Specs/fp_params_map1.xml", "Specs/fp_params_map1_endless.xml",
                             "Specs/fp_params_map1_challenge.xml", "Specs/fp_params_map6.xml",
                             "Specs/fp_params_map6_endless.xml", "Specs/fp_params_map6_challenge.xml"}) {
        BLXmlDocument doc;
        doc.LinkEndChild(new BLXmlElement("freeplay"));
        if (!FreeplaySave(out, doc, file)) return false;
    }
    return true;
}

} // namespace mediagen
