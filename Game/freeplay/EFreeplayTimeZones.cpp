// The time-of-day zones of the freeplay ("timezones") and its rating limits ("Rating").
#include "Game/freeplay/EFreeplay.h"

#include "Game/freeplay/events/EFPEvent.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Indexed by EFreeplayTimeZone::Factor and also used as the element names in the parameter file,
// so order and spelling both count. A factor added to the enum needs its name at the same place,
// or the loader reads values into the wrong slot.
const char* const kTimeZonesFactorNames[EFreeplayTimeZone::kFactorCount] = {
    "PickPocketing", "RunningAmok", "Murderer",      "ShopLifting", "VehicleTraffic", "PersonTraffic",
    "Bomber",        "Rowdy",       "HostageTaking", "Arsonist",    "RabidDog",       "Demonstration",
    "BankRobbery",   "killerbees",  "jailbreak",     "smog",        "blackout",       "meteor",
};

// Ties an event class to the factor that scales it. Two classes may share one factor, as the two
// killer bees events do. The vehicle and person traffic factors have no row, since
// ApplyTrafficFactors reads them directly.
struct TimeZonesEventFactor {
    const char16_t* className;
    EFreeplayTimeZone::Factor factor;
};

// The events whose start frequency the zone in force scales.
const TimeZonesEventFactor kTimeZonesEventFactors[] = {
    {u"EFPPickpocketing", EFreeplayTimeZone::kPickPocketing},
    {u"EFPRunningAmok", EFreeplayTimeZone::kRunningAmok},
    {u"EFPBecomingMurderer", EFreeplayTimeZone::kMurderer},
    {u"EFPEventShopLifting", EFreeplayTimeZone::kShopLifting},
    {u"EFPBomber", EFreeplayTimeZone::kBomber},
    {u"EFPRowdy", EFreeplayTimeZone::kRowdy},
    {u"EFPHostageTaking", EFreeplayTimeZone::kHostageTaking},
    {u"EFPArsonist", EFreeplayTimeZone::kArsonist},
    {u"EFPRabidDog", EFreeplayTimeZone::kRabidDog},
    {u"EFPDemonstration", EFreeplayTimeZone::kDemonstration},
    {u"EFPBankRobbery", EFreeplayTimeZone::kBankRobbery},
    {u"EFPKillerBees", EFreeplayTimeZone::kKillerBees},
    {u"EMPKillerBees", EFreeplayTimeZone::kKillerBees},
    {u"EFPJailbreak", EFreeplayTimeZone::kJailbreak},
    {u"EFPSmog", EFreeplayTimeZone::kSmog},
    {u"EFPBlackout", EFreeplayTimeZone::kBlackout},
    {u"EFPMeteorShower", EFreeplayTimeZone::kMeteor},
};

// Minutes since midnight, the unit in which zones are sorted and searched: 06:30 gives 390.
int TimeZonesStart(const EFreeplayTimeZone& zone) {
    return zone.mStartHour * 60 + zone.mStartMinute;
}

// A float "value" attribute of the first child of that name, when present.
void TimeZonesRatingValue(const BLXmlElement* section, const char* key, float& out) {
    EFPEvent::ReadFloatValue(section, key, out);
}

float TimeZonesToFloat(const char16_t* text) {
    std::string narrow;
    // Copies up to the first character outside ASCII, which is enough for a number. A null pointer
    // or text that does not begin with a number gives 0.
    for (const char16_t* p = text; p && *p && *p < 0x80; ++p) narrow.push_back(char(*p));
    return float(std::strtod(narrow.c_str(), nullptr));
}

} // namespace

const char* EFreeplayTimeZone::GetFactorName(int factor) {
    // An index outside the table gives null instead of reading past its end.
    return factor >= 0 && factor < kFactorCount ? kTimeZonesFactorNames[factor] : nullptr;
}

// --- Zones ---------------------------------------------------------------------------------

void EFreeplay::LoadTimeOfDayFactors(const BLXmlElement* section, bool isMainFile) {
    // The main file starts from an empty list even if it has no section, so zones of an earlier
    // load do not linger.
    if (isMainFile) mTimeZones.clear();
    if (section) {
        // A section replaces the whole list and is not merged into it: if the main file has four
        // zones and a later file two, two remain. A later file without a section keeps the four.
        mTimeZones.clear();
        for (const BLXmlElement* element = section->FirstChildElement("timezone"); element;
             element = element->NextSiblingElement("timezone")) {
            const char16_t* start = element->Attribute("starttime");
            // A zone with a missing or bad start time is logged and skipped; the remaining zones
            // still load.
            if (!start) {
                ConPrintAndLog("?missing attribute '%s'", "starttime");
                continue;
            }
            int32_t hour = 0, minute = 0;
            if (!ParseClockText(start, hour, minute)) {
                ConPrintAndLog("?invalid %s '%S'", "starttime", start);
                continue;
            }
            // The range is checked apart from the parsing, so "24:00" is refused even if it
            // parses; midnight is written with hour 0.
            if (hour < 0 || hour > 23) {
                ConPrintAndLog("?invalid hour in %s '%S'", "starttime", start);
                continue;
            }
            if (minute < 0 || minute > 59) {
                ConPrintAndLog("?invalid minute in %s '%S'", "starttime", start);
                continue;
            }
            EFreeplayTimeZone zone;
            zone.mStartHour = hour;
            zone.mStartMinute = minute;
            for (int i = 0; i < EFreeplayTimeZone::kFactorCount; ++i) {
                const BLXmlElement* factor = element->FirstChildElement(kTimeZonesFactorNames[i]);
                // A factor whose element or attribute is missing keeps the default of a new zone.
                // One that is present but not a number becomes 0.
                if (const char16_t* value = factor ? factor->Attribute("factor") : nullptr)
                    zone.mFactors[i] = TimeZonesToFloat(value);
            }
            mTimeZones.push_back(zone);
        }
    }
    // There is at least one zone after loading: if none was read, a default one stands in, and
    // FindTimeZone has a valid index to return.
    if (mTimeZones.empty()) {
        mTimeZones.push_back(EFreeplayTimeZone());
        return;
    }
    // FindTimeZone needs the zones in order of their start. The stable sort keeps zones with equal
    // starts in file order.
    std::stable_sort(mTimeZones.begin(), mTimeZones.end(),
                     [](const EFreeplayTimeZone& a, const EFreeplayTimeZone& b) {
                         return TimeZonesStart(a) < TimeZonesStart(b);
                     });
}

// Gives the index of the zone in force, or -1 without zones. With starts at 06:00 and 18:00, 12:00
// stops at the second zone and returns 0, and 18:00 returns 1. 20:00 runs off the end of the loop
// and returns 1, and 05:00 also gives 1, the zone still running from the evening before.
int EFreeplay::FindTimeZone(int hour, int minute) const {
    if (mTimeZones.empty()) return -1;
    const int now = hour * 60 + minute;
    const int count = int(mTimeZones.size());
    for (int i = 0; i < count; ++i) {
        const int start = TimeZonesStart(mTimeZones[size_t(i)]);
        if (start < now) continue;
        if (start == now) return i;
        // Before the day's first zone the last one of the day before is in force.
        return i == 0 ? count - 1 : i - 1;
    }
    return count - 1;
}

float EFreeplay::GetTimeOfDayFactor(const BLWString& className) const {
    // An event class without a row falls through to 1, so the time of day leaves its frequency
    // unchanged.
    for (const TimeZonesEventFactor& row : kTimeZonesEventFactors)
        if (className == row.className) return GetCurrentTimeZone().GetFactor(row.factor);
    return 1.0f;
}

// --- Rating --------------------------------------------------------------------------------

bool EFreeplay::LoadRatingLimits(const BLXmlElement* section, bool isMainFile) {
    // The main file resets every limit to its default. Files read after it change just the values
    // they name, unlike the zones, where a section replaces the list.
    if (isMainFile) mRating = EFreeplayRating();
    if (!section) return true;
    // The difficulty is applied while loading: 0 reads the easy limit, 1 the medium one, any other
    // value the hard one. Changing it later has no effect on mUpperLimit until the section is read
    // again.
    const int difficulty = GetDifficulty();
    TimeZonesRatingValue(section,
                         difficulty == 0   ? "UpperLimitEasy"
                         : difficulty == 1 ? "UpperLimitMedium"
                                           : "UpperLimitHard",
                         mRating.mUpperLimit);
    TimeZonesRatingValue(section, "ChallengeAbortRatingDifference", mRating.mChallengeAbortDifference);
    TimeZonesRatingValue(section, "TimeFactor", mRating.mTimeFactor);
    for (const BLXmlElement* factor = section->FirstChildElement("Factor"); factor;
         factor = factor->NextSiblingElement("Factor")) {
        const char16_t* name = factor->Attribute("name");
        const char16_t* value = factor->Attribute("value");
        // An entry without a name or a value is passed over without a message.
        if (!name || !value) continue;
        // A repeated name overwrites the earlier value, within one section as well as from a later
        // file, so the last one read counts.
        mRating.mFactors[BLWString(name).ToNarrow()] = TimeZonesToFloat(value);
    }
    return true;
}
