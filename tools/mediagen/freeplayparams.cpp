#include "tools/mediagen/freeplayparams.h"

#include "re_dodeziz/xml.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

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
    // The prototypes of the "debrisPart" children (the storms' fallen debris).
    std::vector<const char*> debris = {};
    // The prototypes of the "meteorpt" children (the meteor shower's meteors).
    std::vector<const char*> meteors = {};
};

// The debris a storm throws on the persons it buries.
const std::vector<const char*> kFreeplayDebris = {"mod:Prototypes/Objects/Debris/debris01.q4p",
                                                  "mod:Prototypes/Objects/Debris/debris02.q4p"};

// Every incident class the game builds, each enabled. Distances are in metres.
const std::vector<FreeplayEventRow>& FreeplayEventRows() {
    static const std::vector<FreeplayEventRow> rows = {
        // Fires.
        {"EFPRandomFire", 6, 20, true, {{"MapType", "1"}}},
        {"EFPRandomFireNoHouses", 2, 10, false, {{"MapType", "1"}}},
        {"EFPEventCigarette", 2, 10, false, {{"MaxDropDistance", "600"}}},
        {"EFPEventCigaretteNoHouses", 2, 10, false, {{"MaxDropDistance", "600"}}},
        {"EFPGasExplosion", 1, 30, false, {{"MapType", "1"}}},
        {"EFPEventShortCircuit",
         2,
         15,
         false,
         {{"InjureInhousePersons", "50"}, {"BurnHouse", "50"}, {"MapType", "1"}}},
        {"EFPEventCivilcarDefect", 2, 10, false, {{"AverageTimeTillExplode", "60"}, {"MapType", "1"}}},
        // Medical cases.
        {"EFPEventHeartAttack", 6, 15, true, {{"Life", "500"}, {"LifeDrain", "2"}}},
        {"EFPEventFall", 3, 10, true, {{"MapType", "1"}}},
        {"EFPEventShock", 2, 10, false, {{"MapType", "1"}}},
        {"EFPEventCirculatoryCollapse", 2, 10, false, {{"MapType", "1"}}},
        {"EFPEventFoodPoisoning", 2, 10, false, {{"MapType", "1"}}},
        {"EFPEventStroke", 2, 15, false, {}},
        // Suicides.
        {"EFPEventSuicideDrowning", 1, 15, false, {{"MaxDistance", "40"}}},
        {"EFPEventSuicideTrack", 1, 15, false, {{"MaxDistance", "40"}, {"ChanceChangeMind", "25"}}},
        {"EFPEventSuicideWindow",
         1,
         15,
         false,
         {{"ChanceChangeMind", "25"}, {"WaitingTime", "120"}, {"WaitingTimeIncrease", "300"}}},
        // Animals.
        {"EFPRabidDog", 1, 15, false, {{"MaxDistance", "40"}, {"Resistance", "100"}}},
        {"EFPSavageDogs", 1, 20, false, {{"AttackRadius", "5"}}},
        {"EFPHydrophobia", 1, 20, false, {{"CountSpawnDogs", "3"}, {"AttackRadius", "50"}, {"MapType", "1"}}},
        // Crowds.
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
          {"MapType", "1"}}},
        {"EFPRiotMob",
         1,
         25,
         false,
         {{"InfectRadius", "4"},
          {"ChanceMolotovFire", "25"},
          {"MolotovPause", "30"},
          {"MinMobSize", "3"},
          {"MaxMobSize", "15"},
          {"MapType", "1"}}},
        {"EFPPunchFest",
         1,
         20,
         false,
         {{"InfectRadius", "4"}, {"MinPunchFestSize", "3"}, {"MaxPunchFestSize", "12"}}},
        // Traffic: accidents from the town's hidden accident set, failing installations, jams.
        {"EFPEventCarAccident", 2, 15, false, {{"SafetyRadius", "12"}, {"LifeDrain", "2"}}},
        {"EFPCarAccidentNoWater", 1, 15, false, {{"SafetyRadius", "12"}, {"LifeDrain", "2"}}},
        {"EFPEventMassCarambolage", 0.5f, 35, false, {{"SafetyRadius", "12"}, {"LifeDrain", "2"}}},
        {"EFPEventTrafficLightFailure", 2, 10, false, {{"DisableTriggerAfterExplodeTime", "5"}}},
        {"EFPEventRailwayCrossingFailure", 1, 15, false, {}},
        {"EFPTrafficJam",
         1,
         10,
         false,
         {{"NumCarsStart", "4"}, {"NumCarsFinish", "1"}, {"CountdownTime", "300"}}},
        // Offenders: the crimes of single persons the police must stop.
        {"EFPPickpocketing", 2, 10, false, {{"MaxDistance", "30"}, {"Armed", "10"}}},
        {"EFPEventShopLifting",
         2,
         10,
         false,
         {{"IsArmed", "0.3"},
          {"VictimWaitTime", "5"},
          {"VictimMoveDistance", "4"},
          {"VictimWaveTime", "120"}}},
        // A rough-looking walker on the sidewalk beside the town's "stolencar" (world units).
        {"EFPEventCarTheft", 2, 10, false, {{"MaxRadius", "300"}}},
        {"EFPBecomingMurderer", 1, 20, false, {{"MaxDistanceToVictim", "30"}}},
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
          {"ResistanceShot", "0.5"}}},
        {"EFPRowdy", 2, 10, false, {{"MaxDistance", "30"}, {"Resistance", "3"}}},
        {"EFPArsonist", 1, 20, false, {{"MaxDistance", "40"}, {"TimeToNextArson", "45"}}},
        {"EFPBomber",
         1,
         25,
         false,
         {{"MaxDistance", "60"}, {"MinBombTime", "120"}, {"MaxBombTime", "240"}, {"Armed", "10"}}},
        // Hostages: a gangster takes the people of a house, robbers the bank.
        {"EFPHostageTaking", 1, 30, false, {{"MaxDistance", "50"}, {"TimeFlightCar", "300"}}},
        {"EFPBankRobbery", 1, 30, false, {{"MaxDistance", "50"}, {"TimeInBank", "15"}}},
        // The ground and the weather: each weather incident only in its weather.
        {"EFPEarthquake",
         0.5f,
         40,
         false,
         {{"AverageNumberOfBurningHouses", "2"},
          {"AverageNumberOfInjuredPersons", "4"},
          {"CameraShakeDuration", "5"},
          {"CameraShakeStrength", "20"},
          {"MapType", "1"}}},
        {"EFPEventFlashStrike", 4, 15, false, {{"DamageRadius", "5"}, {"SearchDamageRounds", "10"}}},
        {"EFPHail",
         6,
         20,
         false,
         {{"MinVictims", "1"},
          {"MaxVictims", "3"},
          {"MinDamagedVehicles", "1"},
          {"MaxDamagedVehicles", "2"}}},
        {"EFPStormDisaster",
         1,
         40,
         false,
         {{"MinCountInjured", "2"},
          {"MaxCountInjured", "3"},
          {"minCountBurningHouses", "1"},
          {"maxCountBurningHouses", "1"}},
         kFreeplayDebris},
        // The seasons, each only on its days: the Halloween zombies and the zombie of the
        // 31st of October, the Christmas trees of December, the fireworks of the first
        // minutes of the year (drawn often, so that its four minutes do not pass unseen).
        {"EFPHalloweenZombie",
         1,
         25,
         false,
         {{"IgnoreDate", "0"}, {"MaxZombiesInMap", "5"}, {"MaxInjuredPersons", "4"}}},
        {"EFPZombie", 1, 25, false, {{"IgnoreDate", "0"}}},
        {"EFPChristmastreeBurn",
         1,
         25,
         false,
         {{"IgnoreDate", "0"}, {"MinBurnTrees", "1"}, {"MaxBurnTrees", "2"}}},
        {"EFPSylvester", 60, 10, false, {{"IgnoreDate", "0"}, {"Duration", "180"}}},
        // The frozen pond's skaters, whom the ice may give way under.
        {"EFPCaveIceSkater", 2, 25, false, {{"TimeOnIce", "920"}}},
        {"EFPInjuredPersonAfterStorm",
         6,
         15,
         false,
         {{"MinCountInjured", "1"}, {"MaxCountInjured", "2"}},
         kFreeplayDebris},
        // The town's prepared places: a charge, a forest, a hydrant, a box, an amok car, spots.
        {"EFPBombExplosion", 1, 25, false, {{"MapType", "1"}}},
        {"EFPForestFire", 1, 30, false, {{"BurnRange", "400"}, {"MapType", "1"}}},
        {"EFPHydrantDamaged", 2, 10, false, {{"FadeInTime", "10"}, {"FadeOutTime", "15"}}},
        {"EFPElectricShock", 1, 15, false, {{"AreaRadius", "5"}}},
        {"EFPAmokDrive", 1, 25, false, {{"MaxPathDistance", "20"}}},
        {"EFPSaboteur",
         1,
         20,
         false,
         {{"SaboteurTime", "15"}, {"WaitTime", "20"}, {"AverageTimeTillExplode", "60"}}},
        {"EFPSniper",
         1,
         30,
         false,
         {{"ActionRange", "1500"}, {"ShootRange", "1750"}, {"CivilsFleeRange", "600"}}},
        {"EFPMissingPerson", 1, 20, false, {{"InjureFactor", "0.5"}}},
        {"EFPRadioactiveCloud", 0.5f, 35, false, {{"ContaminationRadius", "8"}, {"MapType", "1"}}},
        {"EFPAnimalCadaver", 1, 15, false, {{"ContamRange", "6"}, {"MapType", "1"}}},
        // The disasters and the weather's own incidents. The meteors come only on a fair
        // day, the blackout's crimes are the town's own; the forest fire and the avalanche
        // use the town's "mp_forestfire" trees and "aval_virtual" slope. The flu starts
        // with one patient (it needs more passers-by than patients) and spreads from there.
        {"EFPSmog",
         1,
         25,
         false,
         {{"RedComponent", "170"},
          {"GreenComponent", "160"},
          {"BlueComponent", "120"},
          {"FogIntensity", "0.8"},
          {"FogFadeInOutTime", "10"},
          {"FogDuration", "60"},
          {"MaxInjured", "2"},
          {"MaxInjuredInHouse", "2"},
          {"MapType", "1"}}},
        {"EFPFreezingRain", 1, 20, false, {{"MinVictims", "1"}, {"MaxVictims", "3"}}},
        {"EFPHydrantDamagedIcing", 1, 10, false, {{"FadeInTime", "10"}, {"FadeOutTime", "15"}}},
        {"EFPFluEpidemic",
         1,
         20,
         false,
         {{"NumPersonsInfectedOnStart", "1"},
          {"InfectionRadius", "3"},
          {"InfectionChance", "20"},
          {"LifeDrain", "1"}}},
        {"EFPBlackout",
         0.5f,
         30,
         false,
         {{"BlackoutDuration", "240"},
          {"TimeBetweenEvents", "45"},
          {"TimeVariance", "20"},
          {"MapType", "1"}}},
        {"EFPMeteorShower",
         0.5f,
         40,
         false,
         {{"NumHitPersons", "1"},
          {"ChanceBlockedByMeteor", "50"},
          {"NumHitCars", "1"},
          {"NumMeteorTargetAreas", "1"},
          {"MeteorBurnRadius", "6"}},
         {},
         {"mod:Prototypes/Objects/Misc/meteor01.q4p"}},
        {"EFPForestFireMP",
         1,
         30,
         false,
         {{"NumPersonsInjuredOnStart", "2"}, {"BurnRange", "8"}, {"MapType", "1"}}},
        {"EFPAvalancheMP", 0.5f, 35, false, {{"NumOfAvalanches", "1"}}},
        // Heat and sport cases; the staged threats of the town's prepared places; the snow
        // chaos of a snow storm.
        {"EFPCramp", 2, 10, false, {}},
        {"EFPSunStroke", 1, 10, false, {}},
        {"EFPHeatStroke", 1, 10, false, {}},
        {"EFPTerroristAttack",
         0.5f,
         40,
         false,
         {{"RadiusInjuredPersons", "8"}, {"RadiusBurningHouses", "12"}}},
        {"EFPTerrorists",
         0.5f,
         40,
         false,
         {{"BombTime", "300"}, {"NumOfBombs", "4"}, {"NumOfTerrorists", "4"}, {"ExplosionRadius", "10"}}},
        {"EFPKillerBees", 1, 20, false, {{"AttackRadius", "8"}}},
        {"EMPKillerBees", 0.5f, 25, false, {{"AttackRadius", "8"}, {"NumOfSwarms", "2"}}},
        {"EFPJailbreak",
         1,
         25,
         false,
         {{"MinCountPrisoner", "2"},
          {"MaxCountPrisoner", "4"},
          {"droneRadiusMeter", "5"},
          {"maxCountArmedPrisoner", "1"},
          {"timeToFail", "600"},
          {"MapType", "1"}}},
        {"EFPPlunder",
         0.5f,
         25,
         false,
         {{"minCountPlunderer", "3"}, {"maxCountPlunderer", "5"}, {"MapType", "1"}}},
        {"EFPSnowChaos",
         2,
         30,
         false,
         {{"MinCountInjured", "1"},
          {"MaxCountInjured", "3"},
          {"HealthInjured", "100"},
          {"PercentageCarBurn", "30"},
          {"NumOfAreas", "1"}}},
        {"EFPSnowStormMP",
         2,
         30,
         false,
         {{"MinCountInjured", "1"},
          {"MaxCountInjured", "3"},
          {"HealthInjured", "100"},
          {"PercentageCarBurn", "30"},
          {"NumOfAreas", "1"}}},
        // Storms, floods and winter: the town's power lines, tree sets, flight path, flood
        // area and search area; the weather decides which of them may come.
        {"EFPBrokenPowerLine", 3, 20, false, {{"InjureRadius", "3"}, {"CountAreas", "2"}}},
        {"EFPTumbledTree", 1, 25, false, {{"minCountTrees", "2"}, {"maxCountTrees", "3"}}},
        {"EFPTrafficChaos", 0.5f, 30, false, {{"firstCountDown", "120"}, {"secondCountDown", "180"}}},
        {"EFPChopperCrash",
         0.5f,
         35,
         false,
         {{"DestructionRadius", "8"},
          {"NumDestructionAreas", "1"},
          {"ChanceChopperCrash", "100"},
          {"EventFlag", "1"}}},
        {"EFPOverflowAfterRain", 2, 30, false, {{"NumberOfFloodedAreas", "1"}}},
        {"EFPMissedPersonAfterStorm",
         3,
         20,
         false,
         {{"minCountMissedPersons", "1"}, {"maxCountMissedPersons", "2"}}},
        {"EFPSwineFlu",
         1,
         20,
         false,
         {{"InfectionRadius", "3"}, {"InfectionChance", "30"}, {"MapType", "1"}}},
        {"EFPSlippedPerson", 2, 10, false, {}},
        {"EFPUnderCooling", 1, 10, false, {}},
        {"EFPFrostbite", 1, 10, false, {}},
        {"EFPPneumonia", 1, 15, false, {{"Life", "500"}, {"LifeDrain", "2"}}},
        {"EFPHitByDebris", 2, 10, false, {}},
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
        {"EFPGasExplosion", 150},
        {"EFPEventShortCircuit", 80},
        {"EFPEventCivilcarDefect", 60},
        {"EFPEventSuicideTrack", 120},
        {"EFPEventSuicideWindow", 120},
        {"EFPSavageDogs", 100},
        {"EFPHydrophobia", 100},
        {"EFPCarAccidentNoWater", 100},
        {"EFPEventMassCarambolage", 200},
        {"EFPEventTrafficLightFailure", 50},
        {"EFPEventRailwayCrossingFailure", 80},
        {"EFPTrafficJam", 50},
        {"EFPEventShopLifting", 60},
        {"EFPEventCarTheft", 80},
        {"EFPHostageTaking", 200},
        {"EFPBankRobbery", 200},
        {"EFPEarthquake", 250},
        {"EFPEventFlashStrike", 60},
        {"EFPHail", 80},
        {"EFPStormDisaster", 200},
        {"EFPInjuredPersonAfterStorm", 80},
        {"EFPHalloweenZombie", 120},
        {"EFPZombie", 80},
        {"EFPChristmastreeBurn", 150},
        {"EFPSylvester", 40},
        {"EFPCaveIceSkater", 120},
        {"EFPBombExplosion", 150},
        {"EFPForestFire", 200},
        {"EFPHydrantDamaged", 60},
        {"EFPElectricShock", 80},
        {"EFPAmokDrive", 150},
        {"EFPSaboteur", 120},
        {"EFPSniper", 200},
        {"EFPMissingPerson", 100},
        {"EFPRadioactiveCloud", 200},
        {"EFPAnimalCadaver", 80},
        {"EFPSmog", 150},
        {"EFPFreezingRain", 80},
        {"EFPHydrantDamagedIcing", 60},
        {"EFPFluEpidemic", 120},
        {"EFPBlackout", 100},
        {"EFPMeteorShower", 250},
        {"EFPForestFireMP", 200},
        {"EFPAvalancheMP", 200},
        {"EFPCramp", 50},
        {"EFPSunStroke", 50},
        {"EFPHeatStroke", 60},
        {"EFPTerroristAttack", 300},
        {"EFPTerrorists", 300},
        {"EFPKillerBees", 100},
        {"EMPKillerBees", 150},
        {"EFPJailbreak", 200},
        {"EFPPlunder", 150},
        {"EFPSnowChaos", 200},
        {"EFPSnowStormMP", 200},
        {"EFPBrokenPowerLine", 100},
        {"EFPTumbledTree", 150},
        {"EFPTrafficChaos", 150},
        {"EFPChopperCrash", 200},
        {"EFPOverflowAfterRain", 200},
        {"EFPMissedPersonAfterStorm", 120},
        {"EFPSwineFlu", 150},
        {"EFPSlippedPerson", 40},
        {"EFPUnderCooling", 50},
        {"EFPFrostbite", 50},
        {"EFPPneumonia", 60},
        {"EFPHitByDebris", 50},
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
        FreeplayValue(section, "Enabled", "1");
        FreeplayValue(section, "MayAppearAsFirstEvent", row.first ? "1" : "0");
        FreeplayValue(section, "AverageFrequency", FreeplayNumber(row.frequency));
        FreeplayValue(section, "Worth", FreeplayNumber(row.worth));
        FreeplayValue(section, "ResolveValue", "10000");
        // Every incident is announced by the control room's call.
        FreeplayValue(section, "SupervisorStart", "FP_EVENT_START");
        FreeplayValue(section, "SupervisorFinish", "");
        FreeplayValue(section, "MinDurationBetweenEventsOffset", "0");
        for (const auto& [key, value] : row.own) FreeplayValue(section, key, value);
        for (const char* prototype : row.debris)
            FreeplayChild(section, "debrisPart")->SetAttribute("prototype", prototype);
        for (const char* prototype : row.meteors)
            FreeplayChild(section, "meteorpt")->SetAttribute("prototype", prototype);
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

    // Quiet nights, busy days and evenings in between, for the traffic and the walkers; the
    // street crimes follow the hours: few pickpockets among the night's few walkers and no
    // shoplifter in a closed shop, but more rowdies and fire-raisers after dark.
    BLXmlElement* zones = FreeplayChild(root, "timezones");
    const struct {
        const char* start;
        const char* traffic;
        std::vector<std::pair<const char*, const char*>> crimes; // group, factor (else 1)
    } zoneRows[] = {
        {"0:00",
         "0.3",
         {{"PickPocketing", "0.3"},
          {"ShopLifting", "0"},
          {"RunningAmok", "0.5"},
          {"Bomber", "0.5"},
          {"Rowdy", "2"},
          {"Arsonist", "2"}}},
        {"6:00", "1", {}},
        {"20:00",
         "0.6",
         {{"PickPocketing", "1.5"}, {"ShopLifting", "0.5"}, {"Rowdy", "1.5"}, {"Arsonist", "1.5"}}},
    };
    for (const auto& z : zoneRows) {
        BLXmlElement* zone = FreeplayChild(zones, "timezone");
        zone->SetAttribute("starttime", z.start);
        FreeplayChild(zone, "VehicleTraffic")->SetAttribute("factor", z.traffic);
        FreeplayChild(zone, "PersonTraffic")->SetAttribute("factor", z.traffic);
        for (const auto& [group, factor] : z.crimes)
            FreeplayChild(zone, group)->SetAttribute("factor", factor);
    }

    // Few events at once: a small town with few units.
    BLXmlElement* rating = FreeplayChild(root, "Rating");
    FreeplayValue(rating, "UpperLimitEasy", "40");
    FreeplayValue(rating, "UpperLimitMedium", "50");
    FreeplayValue(rating, "UpperLimitHard", "70");
    FreeplayValue(rating, "ChallengeAbortRatingDifference", "100");
    FreeplayValue(rating, "TimeFactor", "0");

    // Mostly fair, now and then rain that may grow heavy (hail) or into a thunderstorm
    // (lightning strikes), a rare storm (debris and its casualties) and a rare snow storm
    // (snowed-in streets, missed persons): the weather
    // incidents each wait for their state, named as they look for it. Durations are in
    // clock minutes.
    BLXmlElement* climate = FreeplayChild(root, "climate");
    climate->SetAttribute("initial", "fair");
    struct WeatherRow {
        const char* name;
        const char* minDuration;
        const char* maxDuration;
        const char* fog;
        float rain, storm, wind, flash;
        const char* sound;
        std::vector<std::pair<const char*, const char*>> next; // state, weight
    };
    const WeatherRow weatherRows[] = {
        {"fair",
         "90",
         "180",
         "0",
         0,
         0,
         0.1f,
         0,
         "",
         {{"fair", "2"}, {"light rain", "2"}, {"storm", "1"}, {"snowstorm", "1"}}},
        {"light rain",
         "30",
         "60",
         "0.1",
         0.3f,
         0,
         0.3f,
         0,
         "Audio/Ambient/Rain01.wav",
         {{"fair", "2"}, {"heavy rain", "2"}, {"thunderstorm", "1"}}},
        {"heavy rain",
         "20",
         "45",
         "0.2",
         0.8f,
         0,
         0.5f,
         0,
         "Audio/Ambient/Rain03.wav",
         {{"light rain", "1"}}},
        {"thunderstorm",
         "20",
         "40",
         "0.25",
         0.7f,
         0,
         0.6f,
         1,
         "Audio/Ambient/Rain02.wav",
         {{"light rain", "1"}}},
        {"storm", "20", "40", "0.1", 0.2f, 0.8f, 1, 0, "Audio/Ambient/Storm01.wav", {{"fair", "1"}}},
        // The snow storm of the snow chaos, the multiplayer snow storm and the persons missed
        // after it: as rare out of fair weather as the storm.
        {"snowstorm", "20", "40", "0.3", 0, 0.5f, 0.8f, 0, "Audio/Ambient/Storm01.wav", {{"fair", "1"}}},
    };
    for (const WeatherRow& w : weatherRows) {
        BLXmlElement* state = FreeplayChild(climate, "weather");
        state->SetAttribute("name", w.name);
        state->SetAttribute("minduration", w.minDuration);
        state->SetAttribute("maxduration", w.maxDuration);
        state->SetAttribute("changeduration", "5");
        BLXmlElement* fog = FreeplayChild(state, "fog");
        fog->SetAttribute("intensity", w.fog);
        fog->SetAttribute("color", "ffffff");
        FreeplayChild(state, "rain")->SetAttribute("intensity", FreeplayNumber(w.rain).c_str());
        FreeplayChild(state, "snow")
            ->SetAttribute("intensity", std::strcmp(w.name, "snowstorm") ? "0" : "0.8");
        FreeplayChild(state, "storm")->SetAttribute("intensity", FreeplayNumber(w.storm).c_str());
        FreeplayChild(state, "wind")->SetAttribute("intensity", FreeplayNumber(w.wind).c_str());
        FreeplayChild(state, "flash")->SetAttribute("frequencyfactor", FreeplayNumber(w.flash).c_str());
        if (*w.sound) FreeplayChild(state, "sound")->SetAttribute("name", w.sound);
        for (const auto& [next, weight] : w.next) {
            BLXmlElement* transition = FreeplayChild(state, "transition");
            transition->SetAttribute("state", next);
            transition->SetAttribute("weight", weight);
        }
    }
    return FreeplaySave(out, doc, "Specs/freeplayparameters.xml");
}

} // namespace

std::string FreeplayScoreKey(const std::string& className) {
    // "Score" and the class without its prefix, but for the one class whose key keeps
    // the "Event" of its prefix.
    if (className == "EFPEventMassCarambolage") return "ScoreEventMassCarambolage";
    // Two keys the game reads under names of their own.
    if (className == "EFPTerrorists") return "ScoreTerrorist";
    if (className == "EMPKillerBees") return "ScoreMPKillerBees";
    // Three keys are spelled their own way.
    if (className == "EFPSwineFlu") return "ScoreSwineFlue";
    if (className == "EFPChristmastreeBurn") return "ScoreChristmasTreeBurn";
    if (className == "EFPMissedPersonAfterStorm") return "ScoreMissingaPersonAfterSnowStorm";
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

const std::vector<const char*>& RailwayFreeplayEvents() {
    static const std::vector<const char*> names = {"EFPEventSuicideTrack", "EFPEventRailwayCrossingFailure"};
    return names;
}

bool WriteFreeplayParameters(MediaOut& out) {
    if (!FreeplayWriteMain(out)) return false;
    // Each map's own overlay switches off the incidents whose places the map lacks (the
    // railway's on a map without one, which would look for their track at every draw and
    // never start); the modes' overlays change nothing yet. They exist so that the game
    // finds every file it looks for, a game played together (by two, or by three and more)
    // included.
    for (const TownPlan& plan : TownPlans())
        for (const char* mode : {"", "_endless", "_challenge", "_mp_endless", "_mp_endless_2",
                                 "_mp_endless_3", "_mp_challenge", "_mp_challenge_2", "_mp_challenge_3"}) {
            BLXmlDocument doc;
            auto* root = new BLXmlElement("freeplay");
            doc.LinkEndChild(root);
            if (!*mode && !plan.railway) {
                BLXmlElement* events = FreeplayChild(root, "events");
                for (const char* name : RailwayFreeplayEvents())
                    FreeplayValue(FreeplayChild(events, name), "Enabled", "0");
            }
            const int map = plan.number;
            if (!FreeplaySave(out, doc, "Specs/fp_params_map" + std::to_string(map) + mode + ".xml"))
                return false;
        }
    return true;
}

} // namespace mediagen
