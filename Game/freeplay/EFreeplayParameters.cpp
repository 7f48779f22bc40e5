// The freeplay's parameter files: which files a game reads, the main file's defaults, the
// global keys, the per-event sections, "IndividualScore" and "cleanup", and the console
// command that reads the main file again.
#include "Game/freeplay/EFreeplay.h"

#include "Game/freeplay/events/EFPEvent.h"
#include "Game/state/Game.h"
#include "Game/world/weatherstatemachine.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

// Settings are built up in layers: ReadParameterFiles reads the main file, then the overlays for
// the map, the mode and the player count, all through LoadParameters. The main file writes each
// default before its key is looked up, while an overlay touches only what it contains, so the last
// file that holds a key wins and the main file has to come first. LoadParameters also passes
// sections on to the events, the weather and the section loaders further down. Score keys, class
// names and the stored scores share one index, the row in the score table.
static_assert(ECS_COUNT == 21, "the score section holds counters 0-20");

namespace {

// LoadParameters puts this path in place of its fileName argument when it reads the main file,
// which is why callers pass nullptr along with true.
constexpr const char16_t* kParametersMainFile = u"mod:Specs/freeplayparameters.xml";

// A row's position is also the index of its score in mScores, so key and class name must move
// together. With fewer rows than kScoreCount the table would still compile, but its last rows
// would hold null pointers; with more it would not compile.
struct ParametersScoreRow {
    const char* key;
    // GetEventScore compares this with an event's class name as exact text, so a renamed class
    // needs its row changed too, or it scores 0.
    const char16_t* className;
};

// In the order the keys are read. The key is "Score" and the class name without its
// leading "EFPEvent" or "EFP", but for a few older names.
const ParametersScoreRow kParametersScores[EFreeplayParameters::kScoreCount] = {
    {"ScoreForestFire", u"EFPForestFire"},
    {"ScoreBombExplosion", u"EFPBombExplosion"},
    {"ScoreCarAccidentNoWater", u"EFPCarAccidentNoWater"},
    {"ScoreEventMassCarambolage", u"EFPEventMassCarambolage"},
    {"ScoreRiotMob", u"EFPRiotMob"},
    {"ScorePunchFest", u"EFPPunchFest"},
    {"ScoreRandomFire", u"EFPRandomFire"},
    {"ScoreRandomFireNoHouses", u"EFPRandomFireNoHouses"},
    {"ScoreCigarette", u"EFPEventCigarette"},
    {"ScoreCigaretteNoHouses", u"EFPEventCigaretteNoHouses"},
    {"ScoreHeartAttack", u"EFPEventHeartAttack"},
    {"ScoreFall", u"EFPEventFall"},
    {"ScoreShock", u"EFPEventShock"},
    {"ScoreCirculatoryCollapse", u"EFPEventCirculatoryCollapse"},
    {"ScoreFoodPoisoning", u"EFPEventFoodPoisoning"},
    {"ScoreStroke", u"EFPEventStroke"},
    {"ScoreFlashStrike", u"EFPEventFlashStrike"},
    {"ScoreShopLifting", u"EFPEventShopLifting"},
    {"ScoreCarTheft", u"EFPEventCarTheft"},
    {"ScorePickpocketing", u"EFPPickpocketing"},
    {"ScoreTrafficLightFailure", u"EFPEventTrafficLightFailure"},
    {"ScoreRailwayCrossingFailure", u"EFPEventRailwayCrossingFailure"},
    {"ScoreSuicideDrowning", u"EFPEventSuicideDrowning"},
    {"ScoreCarAccident", u"EFPEventCarAccident"},
    {"ScoreBomber", u"EFPBomber"},
    {"ScoreRowdy", u"EFPRowdy"},
    {"ScoreHostageTaking", u"EFPHostageTaking"},
    {"ScoreArsonist", u"EFPArsonist"},
    {"ScoreRabidDog", u"EFPRabidDog"},
    {"ScoreDemonstration", u"EFPDemonstration"},
    {"ScoreBankRobbery", u"EFPBankRobbery"},
    {"ScoreSuicideTrack", u"EFPEventSuicideTrack"},
    {"ScoreSuicideWindow", u"EFPEventSuicideWindow"},
    {"ScoreGasExplosion", u"EFPGasExplosion"},
    {"ScoreRunningAmok", u"EFPRunningAmok"},
    {"ScoreBecomingMurderer", u"EFPBecomingMurderer"},
    {"ScoreEarthquake", u"EFPEarthquake"},
    {"ScoreCivilcarDefect", u"EFPEventCivilcarDefect"},
    {"ScoreShortCircuit", u"EFPEventShortCircuit"},
    {"ScoreAnimalCadaver", u"EFPAnimalCadaver"},
    {"ScoreHail", u"EFPHail"},
    {"ScoreAmokDrive", u"EFPAmokDrive"},
    {"ScoreTrafficJam", u"EFPTrafficJam"},
    {"ScoreHydrantDamaged", u"EFPHydrantDamaged"},
    {"ScoreSaboteur", u"EFPSaboteur"},
    {"ScoreElectricShock", u"EFPElectricShock"},
    {"ScoreSniper", u"EFPSniper"},
    {"ScoreMissingPerson", u"EFPMissingPerson"},
    {"ScoreHomicide", u"EFPHomicide"},
    {"ScoreRadioactiveCloud", u"EFPRadioactiveCloud"},
    {"ScoreZombie", u"EFPZombie"},
    {"ScoreSylvester", u"EFPSylvester"},
    {"ScoreJailbreak", u"EFPJailbreak"},
    {"ScoreSnowChaos", u"EFPSnowChaos"},
    {"ScoreInjuredPersonAfterStorm", u"EFPInjuredPersonAfterStorm"},
    {"ScorePlunder", u"EFPPlunder"},
    {"ScoreTumbledTree", u"EFPTumbledTree"},
    {"ScoreSwineFlue", u"EFPSwineFlu"},
    {"ScoreChopperCrash", u"EFPChopperCrash"},
    {"ScoreMissingaPersonAfterSnowStorm", u"EFPMissedPersonAfterStorm"},
    {"ScoreSavageDogs", u"EFPSavageDogs"},
    {"ScoreBrokenPowerLine", u"EFPBrokenPowerLine"},
    {"ScoreKillerBees", u"EFPKillerBees"},
    {"ScoreSmog", u"EFPSmog"},
    {"ScoreCaveIceSkater", u"EFPCaveIceSkater"},
    {"ScoreOverflowAfterRain", u"EFPOverflowAfterRain"},
    {"ScoreTrafficChaos", u"EFPTrafficChaos"},
    {"ScoreCramp", u"EFPCramp"},
    {"ScoreSunStroke", u"EFPSunStroke"},
    {"ScoreHeatStroke", u"EFPHeatStroke"},
    {"ScoreSlippedPerson", u"EFPSlippedPerson"},
    {"ScoreUnderCooling", u"EFPUnderCooling"},
    {"ScoreFrostbite", u"EFPFrostbite"},
    {"ScorePneumonia", u"EFPPneumonia"},
    {"ScoreHitByDebris", u"EFPHitByDebris"},
    {"ScoreFluEpidemic", u"EFPFluEpidemic"},
    {"ScoreFreezingRain", u"EFPFreezingRain"},
    {"ScoreHydrantDamagedIcing", u"EFPHydrantDamagedIcing"},
    {"ScoreTraining", u"EFPTraining"},
    {"ScoreBlackout", u"EFPBlackout"},
    {"ScoreHydrophobia", u"EFPHydrophobia"},
    {"ScoreStormDisaster", u"EFPStormDisaster"},
    {"ScoreTerroristAttack", u"EFPTerroristAttack"},
    {"ScoreTerrorist", u"EFPTerrorists"},
    {"ScoreMPKillerBees", u"EMPKillerBees"},
    {"ScoreForestFireMP", u"EFPForestFireMP"},
    {"ScoreMeteorShower", u"EFPMeteorShower"},
    {"ScoreSnowStormMP", u"EFPSnowStormMP"},
    {"ScoreAvalancheMP", u"EFPAvalancheMP"},
    {"ScoreChristmasTreeBurn", u"EFPChristmastreeBurn"},
    {"ScoreHalloweenZombie", u"EFPHalloweenZombie"},
};

// Reads the key's "value" when the file has it; the main file puts the default first.
template <typename T>
void ParametersKey(const BLXmlElement* root, bool isMainFile, const char* key, T& member, T fallback) {
    // The default has to be written before the read. If the main file has no BuyFactor the member
    // ends at 10.0, and an overlay without the key leaves whatever an earlier file gave.
    if (isMainFile) member = fallback;
    // The member's type picks the reader. T is deduced from both the member and the fallback, so a
    // float member needs a float literal: 10 in place of 10.0f would not compile.
    if constexpr (std::is_same_v<T, float>)
        EFPEvent::ReadFloatValue(root, key, member);
    else
        EFPEvent::ReadIntValue(root, key, member);
}

// A float attribute when present (the C library's reading: no number gives 0).
void ParametersFloatAttribute(const BLXmlElement* element, const char* name, float& out) {
    // A null element is accepted, so callers can hand over the result of FirstChildElement without
    // testing it. A missing element or attribute leaves out unchanged.
    const char16_t* text = element ? element->Attribute(name) : nullptr;
    if (!text) return;
    std::string narrow;
    // The copy ends at the first character outside ASCII, and strtod then ends at the first one
    // that is not part of a number, so "2.5m" gives 2.5. An attribute that is present but empty
    // overwrites the default with 0.
    for (const char16_t* p = text; *p && *p < 0x80; ++p) narrow.push_back(char(*p));
    out = float(std::strtod(narrow.c_str(), nullptr));
}

// Reads the decimal digits at p with their sign, as "%d" does after white space; the value
// stops at the int32 range.
bool ParametersReadInt(const char16_t*& p, int32_t& out) {
    while (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r' || *p == u'\v' || *p == u'\f') ++p;
    // p is the caller's own pointer and ends on the first character after the digits, which lets
    // ParseClockText test for the colon there. On failure out is untouched, but p may already have
    // passed white space and a sign.
    bool negative = false;
    // One sign at most is taken: "-5" gives -5, while "+-5" fails at the digit test that follows.
    if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
    if (*p < u'0' || *p > u'9') return false;
    long long value = 0;
    // The cap at 2^32 is applied after each digit, so a very long run of digits cannot overflow
    // the long long. It lies above the int32 range, so the clamp below still sees that the number
    // was too big.
    for (; *p >= u'0' && *p <= u'9'; ++p) value = std::min<long long>(value * 10 + (*p - u'0'), 1LL << 32);
    if (negative) value = -value;
    // "99999999999" is held at 4294967296 in the loop and comes out as 2147483647; with a minus
    // sign it comes out as -2147483648.
    out = int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    return true;
}

// Reads the main file alone, so keys that an overlay had changed go back to the main file's value
// or its default, and the list of recent events is emptied. Without a running freeplay it does
// nothing and still returns true.
bool ReloadFreeplayParametersCommand(const BLCommand& /*command*/) {
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->LoadParameters(true, nullptr);
    return true;
}

BLCommand reloadFreeplayParametersCommand("reloadfreeplayparameters", ReloadFreeplayParametersCommand);

} // namespace

// LoadParameters calls this for the main file only, just before the score keys are read. A listed
// event whose key is in none of the files therefore scores 1.
void EFreeplayParameters::ResetScores() {
    for (int i = 0; i < kScoreCount; ++i) {
        // The two exceptions are found by class name and not by index, so rows can be added or
        // moved without touching this loop.
        const BLWString name(kParametersScores[i].className);
        mScores[i] = name == u"EFPTraining" || name == u"EFPBlackout" ? 0 : 1;
    }
}

// Valid indices run from 0 to kScoreCount - 1. Others give null, so a caller must test the result
// before using it as text.
const char* EFreeplay::GetScoreKey(int index) {
    return index >= 0 && index < EFreeplayParameters::kScoreCount ? kParametersScores[index].key : nullptr;
}

const char16_t* EFreeplay::GetScoreClass(int index) {
    return index >= 0 && index < EFreeplayParameters::kScoreCount ? kParametersScores[index].className
                                                                  : nullptr;
}

// A class without a row scores 0, unlike a listed class without a key, which keeps the 1 from
// ResetScores. The search is linear and the first matching row decides.
int32_t EFreeplay::GetEventScore(const BLWString& className) const {
    for (int i = 0; i < EFreeplayParameters::kScoreCount; ++i)
        if (className == kParametersScores[i].className) return mParameters.mScores[i];
    return 0;
}

// Both numbers go into locals first, so hour and minute are either both written or both left
// alone. "7:05" gives 7 and 5; "7" and "7:" fail. Text after the minutes is ignored, and ranges
// are left to the caller, so "25:75" succeeds with 25 and 75.
bool EFreeplay::ParseClockText(const char16_t* text, int32_t& hour, int32_t& minute) {
    if (!text) return false;
    const char16_t* p = text;
    int32_t h = 0, m = 0;
    // The colon must follow the hour's last digit directly: "6 :30" is refused, while "6: 30"
    // passes because white space is skipped before a number.
    if (!ParametersReadInt(p, h) || *p != u':') return false;
    ++p;
    if (!ParametersReadInt(p, m)) return false;
    hour = h;
    minute = m;
    return true;
}

// --- Which files --------------------------------------------------------------------------

BLWString EFreeplay::GetMapOverlayName(int mapNumber) {
    // Maps 1 to 6 have an overlay; for other numbers the name stays empty, which callers read as
    // no file.
    BLWString name;
    if (mapNumber >= 1 && mapNumber <= 6) name.Format(u"mod:Specs/fp_params_map%d.xml", mapNumber);
    return name;
}

BLWString EFreeplay::GetModeOverlayName(int mapNumber, int mode) {
    // The index is the mode number. Mode 2 has no file of its own, and its null entry keeps the
    // later rows in step with modes 3 and 4.
    static const char16_t* const kSuffixes[] = {u"_endless", u"_challenge", nullptr, u"_mp_endless",
                                                u"_mp_challenge"};
    BLWString name;
    // The mode's range is tested before kSuffixes is indexed, and the order of the conditions
    // matters for that: mode 5 must return before the lookup.
    if (mapNumber < 1 || mapNumber > 6 || mode < 0 || mode > 4 || !kSuffixes[mode]) return name;
    // Map 3 in mode 4 gives "mod:Specs/fp_params_map3_mp_challenge.xml".
    name.Format(u"mod:Specs/fp_params_map%d%s.xml", mapNumber, kSuffixes[mode]);
    return name;
}

BLWString EFreeplay::GetPlayerOverlayName(int mapNumber, int mode, int players) {
    BLWString name;
    // Four or more players get no file of their own and play with the mode's overlay alone.
    if (!IsMultiplayerMode(mode) || players > 3) return name;
    const BLWString modeFile = GetModeOverlayName(mapNumber, mode);
    // This has to come before the ".xml" is cut off, because an empty name would give a length of
    // -4.
    if (modeFile.GetLength() == 0) return name;
    // "..._mp_endless.xml" -> "..._mp_endless_2.xml" (at most 2 players) or "_3".
    name = modeFile.Left(modeFile.GetLength() - 4);
    // Counts of 2 and below share the "_2" file, so a multiplayer game with a single connected
    // player reads it too.
    name.AppendFormat(u"_%d.xml", players <= 2 ? 2 : 3);
    return name;
}

// The order runs from the general to the special, and each later file overrides the keys it shares
// with the earlier ones. Reading the main file last would put its values and defaults over all the
// overlays.
void EFreeplay::ReadParameterFiles(int mapNumber) {
    LoadParameters(true, nullptr);
    const BLWString mapFile = GetMapOverlayName(mapNumber);
    // An empty name is passed as null, which LoadParameters logs as a missing file before it
    // returns with the settings unchanged.
    LoadParameters(false, mapFile.GetLength() ? mapFile.GetText() : nullptr);
    const BLWString modeFile = GetModeOverlayName(mapNumber, mMode);
    LoadParameters(false, modeFile.GetLength() ? modeFile.GetText() : nullptr);
    const Game* game = Game::Current();
    // Without a current game the count is 1.
    const int players = game ? game->CountConnectedPlayers() : 1;
    const BLWString playerFile = GetPlayerOverlayName(mapNumber, mMode, players);
    // Having no player file is normal, so unlike the two overlays above an empty name is skipped
    // here without a log line.
    if (playerFile.GetLength()) LoadParameters(false, playerFile.GetText());
}

// --- One file ------------------------------------------------------------------------------

void EFreeplay::LoadParameters(bool isMainFile, const char16_t* fileName) {
    if (isMainFile) {
        fileName = kParametersMainFile;
    } else if (!fileName || !*fileName) {
        ConPrintAndLog("Missing specs xml: %S", u"");
        return;
    }
    BLXmlDocument document(fileName);
    const BLXmlElement* root = document.LoadFile() ? document.RootElement() : nullptr;
    // The return comes before any default is written. A main file that cannot be read leaves all
    // settings as they were and does not raise mParameterLoadCount.
    if (!root) {
        ConPrintAndLog("Error reading specs xml: %S", fileName);
        return;
    }
    if (isMainFile) ++mParameterLoadCount;

    if (const BLXmlElement* events = root->FirstChildElement("events")) {
        // The walk goes over the game's own events and looks up a section by class name. Sections
        // for events that are not in mEvents are ignored, and an event without a section is not
        // called, so it keeps its present values.
        for (const auto& event : mEvents) {
            const BLXmlElement* section = events->FirstChildElementW(event->GetClassName().GetText());
            if (!section) continue;
            ConPrintAndLog("Loading parameters for event %S", event->GetClassName().GetText());
            // The call stands first in the condition so that it runs for overlays as well; only a
            // failure in the main file is logged.
            if (!event->LoadParameters(section, isMainFile) && isMainFile)
                ConPrintAndLog("LoadParameters() failed for event %S", event->GetClassName().GetText());
        }
    } else if (isMainFile) {
        ConPrintAndLog("Event root not found in freeplayparameters.xml");
    }

    // This comes before StartBudget on purpose: when an overlay is read in mode 2, the budget is
    // copied from mMissionSection, which has to hold this file's mission values by then.
    LoadMissionSection(root->FirstChildElement("Missions"), isMainFile);

    EFreeplayParameters& p = mParameters;
    ParametersKey(root, isMainFile, "Seed", p.mSeed, 0);
    ParametersKey(root, isMainFile, "BuyFactor", p.mBuyFactor, 10.0f);
    ParametersKey(root, isMainFile, "SellFactor", p.mSellFactor, 0.5f);
    ParametersKey(root, isMainFile, "GlobalEventFrequencyFactor", p.mGlobalEventFrequencyFactor, 1.0f);
    ParametersKey(root, isMainFile, "MinDurationBetweenEvents", p.mMinDurationBetweenEvents, 15.0f);
    ParametersKey(root, isMainFile, "MaxIdleDuration", p.mMaxIdleDuration, 15.0f);
    ParametersKey(root, isMainFile, "TimeSpeedFactor", p.mTimeSpeedFactor, 1.0f);
    ParametersKey(root, isMainFile, "StartBudget", p.mStartBudget, 100000);
    // The static campaign's money comes from its mission, whatever an overlay says.
    if (!isMainFile && mMode == 2) p.mStartBudget = mMissionSection.mStartBudget;
    ParametersKey(root, isMainFile, "MaxBudget", p.mMaxBudget, 200000);
    ParametersKey(root, isMainFile, "Earnings", p.mEarnings, 10000);
    ParametersKey(root, isMainFile, "InjuredSavedReward", p.mInjuredSavedReward, 10);
    ParametersKey(root, isMainFile, "CivilInjuredPenalty", p.mCivilInjuredPenalty, 500);
    // One text key fills two members, so ParametersKey cannot serve here and the 6:00 default is
    // set by hand.
    if (isMainFile) {
        p.mStartHour = 6;
        p.mStartMinute = 0;
    }
    BLWString startTime;
    int32_t hour = 0, minute = 0;
    if (EFPEvent::ReadTextValue(root, "StartTime", startTime) &&
        ParseClockText(startTime.GetText(), hour, minute)) {
        // Negative numbers become 0 and large ones wrap round. "25:75" starts the game at 1:15,
        // since the surplus minutes are not carried into the hour.
        p.mStartHour = std::max(hour, 0) % 24;
        p.mStartMinute = std::max(minute, 0) % 60;
    }
    ParametersKey(root, isMainFile, "SquadPriceGrowth", p.mSquadPriceGrowth, 5.0f);
    ParametersKey(root, isMainFile, "InitialEventFrequencyBoost", p.mInitialEventFrequencyBoost, 10.0f);
    ParametersKey(root, isMainFile, "InitialEventWaitDuration", p.mInitialEventWaitDuration, 5.0f);
    ParametersKey(root, isMainFile, "InnocentPersonWoundedPermanentPenalty",
                  p.mInnocentPersonWoundedPermanentPenalty, 50.0f);
    ParametersKey(root, isMainFile, "InnocentPersonKilledPermanentPenalty",
                  p.mInnocentPersonKilledPermanentPenalty, 75.0f);
    ParametersKey(root, isMainFile, "InnocentVehicleShotPermanentPenalty",
                  p.mInnocentVehicleShotPermanentPenalty, 50.0f);
    ParametersKey(root, isMainFile, "MaxParkingSpace", p.mMaxParkingSpace, 30);
    ParametersKey(root, isMainFile, "FirePlaneTimeOut", p.mFirePlaneTimeOut, 120.0f);
    ParametersKey(root, isMainFile, "TimeActivePlayerSwitchMP", p.mTimeActivePlayerSwitchMP, 30.0f);
    // The reset must come before the loop, which writes only the scores whose key is in the file.
    // Overlays skip the reset and so keep the scores of the files before them.
    if (isMainFile) p.ResetScores();
    for (int i = 0; i < EFreeplayParameters::kScoreCount; ++i)
        EFPEvent::ReadIntValue(root, kParametersScores[i].key, p.mScores[i]);

    // The section may be null here and for the cleanup; both loaders then return false, which is
    // not used, and keep their present values.
    LoadIndividualScore(root->FirstChildElement("IndividualScore"), isMainFile);
    ParametersKey(root, isMainFile, "TrainCycle", p.mTrainCycle, 25.0f);
    LoadCleanupParameters(root->FirstChildElement("cleanup"), isMainFile);
    LoadTimeOfDayFactors(root->FirstChildElement("timezones"), isMainFile);
    // Overlays may bring a climate section too. Without a weather state machine the section is
    // skipped.
    if (const BLXmlElement* climate = root->FirstChildElement("climate"))
        if (EWeatherStateMachine* weather = EWeatherStateMachine::Get()) weather->LoadParameters(climate);
    if (const BLXmlElement* rating = root->FirstChildElement("Rating")) LoadRatingLimits(rating, isMainFile);

    // Reading the main file starts the event history afresh with a limit of 2, which stands unless
    // a file sets a positive distance.
    if (isMainFile) {
        mRecentEvents.clear();
        mRecentEventLimit = 2;
    }
    int32_t repeatDistance = 0;
    if (EFPEvent::ReadIntValue(root, "MinEventRepeatDistance", repeatDistance) && repeatDistance > 0) {
        // A smaller limit takes effect at once: with five remembered events and a distance of 3,
        // two are dropped from the front.
        mRecentEventLimit = repeatDistance;
        while (int32_t(mRecentEvents.size()) > mRecentEventLimit) mRecentEvents.pop_front();
    }
    ParametersKey(root, isMainFile, "ContaminationRange", p.mContaminationRange, 10.0f);
}

// --- Sections ------------------------------------------------------------------------------

bool EFreeplay::LoadIndividualScore(const BLXmlElement* section, bool isMainFile) {
    if (!section) return false;
    // The table is put back to its defaults only when the main file has the section; a main file
    // without one leaves the earlier table in place.
    if (isMainFile) mIndividualScore = IndividualScoreTable();
    for (const BLXmlElement* score = section->FirstChildElement("score"); score;
         score = score->NextSiblingElement("score")) {
        int id = -1, points = 0;
        // An entry needs both attributes. One that lacks either is skipped and the loop goes on
        // with its next sibling.
        if (!score->Attribute("id", &id) || !score->Attribute("points", &points)) continue;
        // The ids index fixed arrays of counters, so 0 to 20 pass and 21 is dropped. If an id
        // appears twice, the later entry wins.
        if (id < 0 || id >= ECS_COUNT) continue;
        mIndividualScore.points[id] = points;
    }
    // Stars use the same counter ids as the scores but fill the thresholds, which are floats.
    for (const BLXmlElement* star = section->FirstChildElement("star"); star;
         star = star->NextSiblingElement("star")) {
        int id = -1;
        if (!star->Attribute("id", &id) || !star->Attribute("points")) continue;
        if (id < 0 || id >= ECS_COUNT) continue;
        ParametersFloatAttribute(star, "points", mIndividualScore.thresholds[id]);
    }
    return true;
}

bool EFreeplay::LoadCleanupParameters(const BLXmlElement* section, bool isMainFile) {
    if (!section) return false;
    // As with the individual scores, only a main file that has the section brings the defaults
    // back. An overlay with nothing but a wait "max" changes that one value.
    if (isMainFile) mCleanup = EFreeplayCleanup();
    EFreeplayCleanup& c = mCleanup;
    // Each child may be absent; ParametersFloatAttribute takes the null and leaves the member
    // alone.
    const BLXmlElement* wait = section->FirstChildElement("wait");
    ParametersFloatAttribute(wait, "min", c.mWaitMin);
    ParametersFloatAttribute(wait, "max", c.mWaitMax);
    const BLXmlElement* tree = section->FirstChildElement("choppedtree");
    ParametersFloatAttribute(tree, "safetyradius_nopeople", c.mChoppedTreeNoPeopleRadius);
    ParametersFloatAttribute(tree, "safetyradius_nofire", c.mChoppedTreeNoFireRadius);
    ParametersFloatAttribute(section->FirstChildElement("killedperson"), "safetyradius",
                             c.mKilledPersonRadius);
    ParametersFloatAttribute(section->FirstChildElement("deleteobject"), "safetyradius",
                             c.mDeleteObjectRadius);
    ParametersFloatAttribute(section->FirstChildElement("deletewreck"), "safetyradius", c.mDeleteWreckRadius);
    ParametersFloatAttribute(section->FirstChildElement("unburnobject"), "safetyradius",
                             c.mUnburnObjectRadius);
    const BLXmlElement* restore = section->FirstChildElement("restoreposition");
    ParametersFloatAttribute(restore, "safetyradius_source", c.mRestoreSourceRadius);
    ParametersFloatAttribute(restore, "safetyradius_destination", c.mRestoreDestinationRadius);
    if (const BLXmlElement* car = section->FirstChildElement("sliceablecar")) {
        // The local starts with the present multiplier and is stored only if the attribute was
        // read, so a failed read cannot change it.
        int multiplier = c.mSliceableCarWaitMultiplier;
        if (car->Attribute("waitmultiplier", &multiplier)) c.mSliceableCarWaitMultiplier = multiplier;
    }
    return true;
}
