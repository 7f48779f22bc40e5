// The static campaign's "Missions" section of a map overlay: the one mission whose index
// is the campaign's next one, with its budget, clock, weather, quest tasks, event
// parameters and event areas.
#include "Game/freeplay/EFreeplay.h"

#include "Game/freeplay/events/EFPEvent.h"
#include "Game/mission/ECampaignProgress.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Integer and float attributes of the first child of that name, each only when present.
void MissionSectionInt(const BLXmlElement* parent, const char* child, const char* attribute, int32_t& out) {
    const BLXmlElement* element = parent ? parent->FirstChildElement(child) : nullptr;
    // The value goes through a local, so out keeps what it held when the child or attribute is
    // missing. Defaults set beforehand survive that way.
    int value = 0;
    if (element && element->Attribute(attribute, &value)) out = value;
}

void MissionSectionFloat(const BLXmlElement* parent, const char* child, const char* attribute, float& out) {
    const BLXmlElement* element = parent ? parent->FirstChildElement(child) : nullptr;
    const char16_t* text = element ? element->Attribute(attribute) : nullptr;
    if (!text) return;
    std::string narrow;
    // strtod needs narrow text, so characters are copied up to the first one outside ASCII. A
    // missing attribute leaves out alone, but one that is present without a leading number sets it
    // to 0.
    for (const char16_t* p = text; *p && *p < 0x80; ++p) narrow.push_back(char(*p));
    out = float(std::strtod(narrow.c_str(), nullptr));
}

// The attribute's text, empty when the child or the attribute is missing.
BLWString MissionSectionText(const BLXmlElement* parent, const char* child, const char* attribute) {
    const BLXmlElement* element = parent ? parent->FirstChildElement(child) : nullptr;
    const char16_t* text = element ? element->Attribute(attribute) : nullptr;
    return text ? BLWString(text) : BLWString();
}

// Unlike MissionSectionText, this leaves out alone when the attribute is missing, so a default
// name stays. An attribute that is present but empty still replaces it.
void MissionSectionTextIfPresent(const BLXmlElement* parent, const char* child, const char* attribute,
                                 BLWString& out) {
    const BLXmlElement* element = parent ? parent->FirstChildElement(child) : nullptr;
    if (const char16_t* text = element ? element->Attribute(attribute) : nullptr) out = text;
}

// Reads the fields common to all tasks first, then those belonging to the task's type. Elements of
// another type are ignored: a type 1 task with an Upgrade child does not take its price.
EFPQuestTask MissionSectionTask(const BLXmlElement* element) {
    EFPQuestTask task;
    MissionSectionInt(element, "Type", "value", task.mType);
    // Read as a number because the helper writes an int32_t; any value other than 0 turns the
    // check on.
    int32_t check = 0;
    MissionSectionInt(element, "CheckSpecialMessage", "value", check);
    task.mCheckSpecialMessage = check != 0;
    MissionSectionInt(element, "CheckBudget", "value", task.mBudgetCheck);
    task.mTextId = MissionSectionText(element, "Text", "id");
    task.mSpecialMessageId = MissionSectionText(element, "SpecialMessage", "id");
    // A field the task lacks stays 0 (or empty).
    switch (task.mType) {
        case 1:
            task.mVehicleId = MissionSectionText(element, "Vehicle", "id");
            MissionSectionInt(element, "Vehicle", "price", task.mVehiclePrice);
            break;
        case 2:
            MissionSectionInt(element, "Upgrade", "price", task.mUpgradePrice);
            task.mUpgradeId = MissionSectionText(element, "Upgrade", "id");
            MissionSectionInt(element, "Upgrade", "level", task.mUpgradeLevel);
            break;
        case 3:
            task.mEventId = MissionSectionText(element, "Event", "id");
            MissionSectionInt(element, "Event", "number", task.mEventNumber);
            break;
        default: break;
    }
    return task;
}

} // namespace

// False means the section was not taken: it is absent or comes from the main file. Once it is
// taken the answer is true, even if no mission has the wanted index.
bool EFreeplay::LoadMissionSection(const BLXmlElement* section, bool isMainFile) {
    if (isMainFile || !section) return false;
    EFreeplayMissionSection& m = mMissionSection;
    // Resetting before the search keeps values of an earlier mission from showing through where
    // the new one lacks an element, or when no mission matches.
    m = EFreeplayMissionSection();

    const int32_t index = GetCampaignProgress()->GetNextMissionIndex();
    const BLXmlElement* mission = section->FirstChildElement("Mission");
    for (; mission; mission = mission->NextSiblingElement("Mission")) {
        // A mission without an index attribute keeps -1, so it does not match an index of 0 or
        // above. The first match ends the loop, and a later mission with the same index is not
        // read.
        int value = -1;
        mission->Attribute("index", &value);
        if (value == index) break;
    }
    if (!mission) return true;

    MissionSectionInt(mission, "StartBudget", "value", m.mStartBudget);
    MissionSectionInt(mission, "StartTime", "hour", m.mStartHour);
    MissionSectionInt(mission, "StartTime", "minute", m.mStartMinute);
    // Out-of-range times are pulled to the nearest valid one: hour 25 becomes 23 and minute -5
    // becomes 0.
    m.mStartHour = std::clamp(m.mStartHour, 0, 23);
    m.mStartMinute = std::clamp(m.mStartMinute, 0, 59);
    m.mIntroTextId = MissionSectionText(mission, "IntroText", "id");
    m.mSolvedTextId = MissionSectionText(mission, "SolvedText", "id");
    MissionSectionInt(mission, "MaxConcurrentlyEvents", "value", m.mConcurrentEvents);
    // Must come before the next read, which overwrites it only when the element exists. With a
    // maximum of 3 and no final value, the final limit is 3 as well.
    m.mFinalConcurrentEvents = m.mConcurrentEvents;
    MissionSectionInt(mission, "FinalMaxConcurrentlyEvents", "value", m.mFinalConcurrentEvents);
    MissionSectionInt(mission, "InjuredSavedReward", "value", m.mInjuredSavedReward);
    // This one goes to mParameters and not to the section, so the reset above does not cover it:
    // without the element the previous wait duration stays.
    MissionSectionFloat(mission, "InitialEventWaitDuration", "value", mParameters.mInitialEventWaitDuration);

    // May be null; the helpers accept a null parent, so a mission without weather keeps the
    // defaults.
    const BLXmlElement* weather = mission->FirstChildElement("Weather");
    MissionSectionFloat(weather, "Fog", "intensity", m.mFogIntensity);
    const BLWString color = MissionSectionText(weather, "Fog", "color");
    // A missing and an empty colour both fall back to white.
    m.mFogColor.FromString(color.GetLength() ? color.GetText() : u"ffffff");
    MissionSectionFloat(weather, "Rain", "intensity", m.mRain);
    MissionSectionFloat(weather, "Storm", "intensity", m.mStorm);
    MissionSectionFloat(weather, "Wind", "intensity", m.mWind);
    MissionSectionFloat(weather, "Snow", "intensity", m.mSnow);
    MissionSectionFloat(weather, "Flash", "frequencyfactor", m.mFlashFrequencyFactor);
    MissionSectionTextIfPresent(weather, "Sound", "name", m.mSoundName);
    MissionSectionFloat(weather, "Sound", "volume", m.mSoundVolume);
    MissionSectionTextIfPresent(weather, "Sound2", "name", m.mSound2Name);
    MissionSectionFloat(weather, "Sound2", "volume", m.mSound2Volume);

    if (const BLXmlElement* quest = mission->FirstChildElement("Quest"))
        for (const BLXmlElement* task = quest->FirstChildElement("Task"); task;
             task = task->NextSiblingElement("Task"))
            m.mQuestTasks.push_back(MissionSectionTask(task));

    if (const BLXmlElement* events = mission->FirstChildElement("events")) {
        // Goes by the events already in mEvents and looks up each one's class name as a child
        // element, so they must exist before this section is loaded. An event without such an
        // element is not touched, and an element that names no known event is ignored.
        for (const auto& event : mEvents) {
            const BLXmlElement* child = events->FirstChildElementW(event->GetClassName().GetText());
            if (!child) continue;
            ConPrintAndLog("Loading parameters for event %S", event->GetClassName().GetText());
            event->LoadParameters(child, false);
        }
    }

    // Areas are kept in file order, and an Area without a name attribute is skipped.
    if (const BLXmlElement* areas = mission->FirstChildElement("EventAreas"))
        for (const BLXmlElement* area = areas->FirstChildElement("Area"); area;
             area = area->NextSiblingElement("Area"))
            if (const char16_t* name = area->Attribute("name")) m.mEventAreas.emplace_back(name);
    return true;
}
