/*
 * Keeps the player's achievement records and counters in memory and mirrors them in an XML file.
 * Load has to run first, because it sets the file name that Save depends on and fills in the
 * derived group and text identifiers. After that each Unlock rewrites the whole file from memory.
 * Everyone shares the one object that GetAchievements hands out.
 */
#include "Game/mission/EAchievements.h"

#include "re_dodeziz/xml.h"

#include <cstdio>
#include <string>

namespace {

const char16_t* const kAchievementsFile = u"save:achievements.xml";

int AchievementsReadInt(const BLXmlElement* element, const char* name) {
    int value = 0;
    if (element) element->Attribute(name, &value);
    return value;
}

} // namespace

// The starts must stay in falling order, since the first one not above the number wins: 25 passes
// over 38 and 30 and gives 24. Negative numbers fall through to 0.
int32_t EAchievements::GetGroupStart(int number) {
    static const int32_t kStarts[] = {38, 30, 24, 18, 12, 0};
    for (int32_t start : kStarts)
        if (number >= start) return start;
    return 0;
}

void EAchievements::Load() {
    mFileName = kAchievementsFile;
    BLXmlDocument document;
    // A damaged file is put aside (and named in the log) before the defaults take its place.
    if (LoadPlayerFile(document, mFileName) != BLPlayerFileRead::Loaded) {
        // Writes the state now in memory, then reads it back so that the loop below also fills the
        // derived fields. If that read fails, the records stay as they were.
        Save();
        if (!document.LoadFile(mFileName)) return;
    }
    const BLXmlElement* root = document.RootElement();
    if (!root) return;
    for (int n = 1; n <= kCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Achievement_%d", n);
        const BLXmlElement* element = root->FirstChildElement(name);
        // A missing element leaves its record unchanged, identifiers included.
        if (!element) continue;
        EAchievementRecord& record = mRecords[n - 1];
        // Only exactly 1 counts; an absent attribute is 0.
        record.mAchieved = AchievementsReadInt(element, "achieved") == 1;
        record.mGroupStart = GetGroupStart(n - 1);
        record.mTitleId = BLString(("Title_" + std::to_string(n)).c_str());
        record.mTextId = BLString(("Text_" + std::to_string(n)).c_str());
    }
    if (const BLXmlElement* e = root->FirstChildElement("value1")) mValue1 = AchievementsReadInt(e, "value");
    if (const BLXmlElement* e = root->FirstChildElement("value2")) mValue2 = AchievementsReadInt(e, "value");
    if (const BLXmlElement* e = root->FirstChildElement("value3")) mValue3 = AchievementsReadInt(e, "value");
    // Here the attribute bears the element's own name, not "value"; Save writes it the same way.
    if (const BLXmlElement* e = root->FirstChildElement("value14_3"))
        mValue14_3 = AchievementsReadInt(e, "value14_3");
}

bool EAchievements::Save() const {
    if (mFileName.IsEmpty()) return false;
    BLXmlDocument document;
    // LinkEndChild hands the new element to the document, which frees it.
    auto* root = static_cast<BLXmlElement*>(document.LinkEndChild(new BLXmlElement("Achievements")));
    for (int n = 1; n <= kCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Achievement_%d", n);
        auto* element = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement(name)));
        // Only the achieved mark is stored; Load works out the group and identifiers from the
        // number.
        element->SetAttribute("achieved", mRecords[n - 1].mAchieved ? 1 : 0);
    }
    const std::pair<const char*, int32_t> values[] = {
        {"value1", mValue1}, {"value2", mValue2}, {"value3", mValue3}};
    for (const auto& [name, value] : values)
        static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement(name)))->SetAttribute("value", value);
    static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("value14_3")))
        ->SetAttribute("value14_3", mValue14_3);
    return document.SaveFile(mFileName.GetText());
}

bool EAchievements::IsAchieved(int number) const {
    return number >= 0 && number < kCount && mRecords[number].mAchieved;
}

void EAchievements::Unlock(int number) {
    if (number < 0 || number >= kCount) return;
    mRecords[number].mAchieved = true;
    Save();
}

// The reference is to the live record, so a later Unlock shows through it.
const EAchievementRecord& EAchievements::GetRecord(int number) const {
    return number >= 0 && number < kCount ? mRecords[number] : mRecords[0];
}

EAchievements* GetAchievements() {
    static EAchievements achievements;
    return &achievements;
}
