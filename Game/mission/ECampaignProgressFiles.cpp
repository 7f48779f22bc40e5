// The campaign's mission list from its file, the player's progress in
// "save:campaignprogress.xml", and the choice of the next mission.
#include "Game/mission/ECampaignProgress.h"

#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char16_t* const kCampaignFile = u"mod:/Specs/campaign2014.xml";
const char16_t* const kProgressFile = u"save:campaignprogress.xml";
// Slots beyond this many would be a damaged file, not a campaign.
constexpr int32_t kCampaignMaxIndex = 100000;

// The fallback is put into the variable first, so it is the answer whenever the attribute lookup
// writes nothing.
int CampaignInt(const BLXmlElement* e, const char* name, int fallback) {
    int value = fallback;
    e->Attribute(name, &value);
    return value;
}

// A missing attribute reads as 0 and so as off; a number other than 0 means on, a negative one
// too.
bool CampaignFlag(const BLXmlElement* e, const char* name) {
    return CampaignInt(e, name, 0) != 0;
}

// The fallback replaces only a missing attribute; one that is present but empty stays an empty
// text.
BLWString CampaignText(const BLXmlElement* e, const char* name, const char16_t* fallback) {
    const char16_t* value = e->Attribute(name);
    return BLWString(value ? value : fallback);
}

// The children of a parent whose names match without regard to case.
template <typename Visit>
void CampaignEachChild(const BLXmlNode* parent, const char16_t* name, Visit visit) {
    // A null parent visits nothing, so the result of CampaignChild can be passed straight in and
    // an absent section reads like an empty one.
    if (!parent) return;
    for (const BLXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
        if (BLWString(e->Value()).Compare(name) == 0) visit(e);
}

const BLXmlElement* CampaignChild(const BLXmlNode* parent, const char16_t* name) {
    const BLXmlElement* found = nullptr;
    // The walk goes over the matching children to the end and keeps the first, so a repeated
    // section is ignored after its first appearance.
    CampaignEachChild(parent, name, [&](const BLXmlElement* e) {
        if (!found) found = e;
    });
    return found;
}

} // namespace

bool ECampaignProgress::LoadCampaign() {
    BLXmlDocument document;
    if (!document.LoadFile(kCampaignFile)) {
        ConPrintAndLog("?Could not load campaign data");
        return false;
    }
    const BLXmlElement* root = document.RootElement();
    if (!root) {
        ConPrintAndLog("?Error in campaign data");
        return false;
    }
    // The entries are owned by the list, so pointers handed out earlier by FindMission and its
    // relatives end here.
    mMissions.clear();
    mFinalIndex = 99999;
    // The previous entry's index supplies missing numbers. A first mission without attributes gets
    // index 1 and order 0, the next one index 2 and order 1; after an entry with index 10, a bare
    // one gets index 11 and order 10.
    int32_t previous = 0;
    int32_t largest = -1;
    for (const BLXmlElement* e = root->FirstChildElement("mission"); e;
         e = e->NextSiblingElement("mission")) {
        ECampaignMission m;
        m.name = CampaignText(e, "name", u"UNKNOWN");
        m.index = CampaignInt(e, "index", previous + 1);
        m.order = CampaignInt(e, "order", previous);
        m.map = CampaignText(e, "map", u"mod:/Maps/default/default.q4m");
        m.script = CampaignText(e, "script", u"mod:/Scripts/Game/Mission/empty.script");
        m.video = CampaignText(e, "video", u"");
        m.budget = CampaignInt(e, "budget", 999999);
        // A budget of -1 in the file means the same as none given.
        if (m.budget == -1) m.budget = 999999;
        m.final = CampaignFlag(e, "final");
        m.tutorial = CampaignFlag(e, "tutorial");
        m.transEvac = CampaignFlag(e, "transevac");
        m.transEvacBudget = CampaignInt(e, "transevacBudget", 10000);
        m.hasCampaign = CampaignFlag(e, "hasCampaign");
        m.specialMission = CampaignFlag(e, "specialMission");
        m.specialMission2013 = CampaignFlag(e, "specialMission2013");
        m.specialMission2014 = CampaignFlag(e, "specialMission2014");
        // A pack's last mission is marked final too (its results lead to the pack's end
        // screen); the main campaign's end stays the main missions' final.
        if (m.final && !m.specialMission && !m.specialMission2013 && !m.specialMission2014)
            mFinalIndex = m.index;
        previous = m.index;
        largest = std::max(largest, m.index);
        mMissions.push_back(std::make_unique<ECampaignMission>(m));
    }
    ConPrintAndLog("Campaign: %i entries loaded", int(mMissions.size()));
    // With 24 as the largest index there are 25 slots, 0 to 24; a file without missions leaves -1
    // and so 0 slots. Missions numbered past the upper bound stay in the list, but their progress
    // is neither read nor written.
    mSlotCount = std::clamp(largest + 1, 0, kCampaignMaxIndex);
    mResults.clear();
    mGoldCount = mSilverCount = mBronzeCount = mHighScoreCount = 0;
    // This must follow the slot count, since LoadProgress drops each entry whose index lies
    // outside it. Its answer is not passed on: a player without a progress file still has a loaded
    // campaign.
    LoadProgress();
    LoadScore();
    return true;
}

bool ECampaignProgress::LoadProgress() {
    // Everything goes back to the start before the file is opened, so each early return below
    // leaves empty progress and not a mix with the former one. ResetProgress chooses results by
    // kind; the clear after it also drops results that belong to no entry.
    ResetProgress(true, true, true, true);
    mResults.clear();
    std::fill(std::begin(mMedalFlags), std::end(mMedalFlags), false);
    mGildraStarted = false;
    const std::string mod = GetActiveModVariable();
    // Read from the modification's folder, written to the plain one (as the game always did).
    const BLWString name = mod.empty() ? BLWString(kProgressFile)
                                       : BLString(("save:" + mod + "/campaignprogress.xml").c_str()).ToWide();
    BLXmlDocument document;
    // Damaged progress is put aside before the next save writes the fresh start.
    if (LoadPlayerFile(document, name) != BLPlayerFileRead::Loaded) return false;
    const BLXmlElement* root = document.RootElement();
    if (!root) return false;
    CampaignEachChild(CampaignChild(root, u"missions"), u"mission", [&](const BLXmlElement* e) {
        int index = -1;
        // An entry needs an index within the slots and a score attribute; otherwise it is passed
        // over and the rest of the file still counts.
        if (!e->Attribute("index", &index) || index < 0 || index >= mSlotCount || !e->Attribute("score"))
            return;
        // The slot is made here if it is new. When an index appears twice, the later entry
        // overwrites the values it carries.
        Result& slot = mResults[index];
        slot.score = CampaignInt(e, "score", -1);
        // Medal and quest are taken only together with an efficiency. An entry with just a score
        // leaves a new slot at efficiency -1, no medal and an open quest.
        if (const char16_t* efficiency = e->Attribute("efficiency")) {
            slot.efficiency = float(std::atof(BLWString(efficiency).ToNarrow().GetText()));
            slot.medal = CampaignInt(e, "missionmedal", 0);
            slot.quest = CampaignFlag(e, "questSolved");
        }
    });
    CampaignEachChild(CampaignChild(root, u"medals"), u"medal", [&](const BLXmlElement* e) {
        const int type = CampaignInt(e, "type", 0);
        // The range check comes before the array access; a missing type reads as 0 and sets
        // nothing.
        if (type >= 1 && type <= 3) mMedalFlags[type] = true;
    });
    if (const BLXmlElement* e = CampaignChild(root, u"TutorialDone"))
        mTutorialDone = CampaignFlag(e, "value");
    if (const BLXmlElement* e = CampaignChild(root, u"GildraStarted"))
        mGildraStarted = CampaignFlag(e, "value");
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    // SaveProgress writes these names with capitals, \"UnitUpgrades\" and \"UnitUpgrade\"; they
    // are found because the helpers compare without regard to case.
    CampaignEachChild(CampaignChild(root, u"unitupgrades"), u"unitupgrade", [&](const BLXmlElement* e) {
        const char16_t* id = e->Attribute("id");
        if (!id) return;
        const int32_t level = CampaignInt(e, "level", 0);
        // The first definition of a unit wins.
        for (EPersonnelUnit* unit : catalogue->GetPersonnelOfDepartment(BLWString(id)))
            mUnitUpgrades.emplace(unit->mId, level);
        // The id is entered itself, besides the units found under it as a department. Emplace
        // never replaces a level, so a unit already entered by an earlier row keeps that row's
        // level.
        mUnitUpgrades.emplace(BLWString(id), level);
    });
    return true;
}

void ECampaignProgress::SaveProgress() {
    ++mSaves;
    // The loop below counts the medals and high scores afresh; without the reset each save would
    // add to the last one's numbers.
    mGoldCount = mSilverCount = mBronzeCount = mHighScoreCount = 0;
    BLXmlDocument document;
    document.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    auto* root = static_cast<BLXmlElement*>(document.LinkEndChild(new BLXmlElement("progress")));
    auto* missions = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("missions")));
    const int32_t mainLength = GetMainCampaignLength();
    for (int32_t i = 0; i < mSlotCount; ++i) {
        // Main missions are recognised by index here, not by order. If the first final entry has
        // order 9, the length is 10 and indices 1 to 10 are main; index 0 or 11 is written only
        // when its entry is marked special.
        const bool main = i >= 1 && i <= mainLength;
        const ECampaignMission* record = FindMission(i);
        const bool special =
            record && (record->specialMission || record->specialMission2013 || record->specialMission2014);
        const auto it = mResults.find(i);
        // A slot that does not exist is replaced by a default one, so saving adds nothing to the
        // results.
        const Result slot = it == mResults.end() ? Result() : it->second;
        // A mission with neither score nor solved quest leaves no row. One with only the quest
        // solved is written with score -1; LoadProgress accepts that, as it asks for the attribute
        // and not for its value.
        if ((!main && !special) || (slot.score < 0 && !slot.quest)) continue;
        auto* e = static_cast<BLXmlElement*>(missions->LinkEndChild(new BLXmlElement("mission")));
        char efficiency[64];
        std::snprintf(efficiency, sizeof efficiency, "%f", double(slot.efficiency));
        e->SetAttribute("index", i);
        e->SetAttribute("score", slot.score);
        e->SetAttribute("efficiency", efficiency);
        e->SetAttribute("missionmedal", slot.medal);
        e->SetAttribute("questSolved", slot.quest ? 1 : 0);
        // Special missions are saved but stay out of the four counts.
        if (!main) continue;
        if (slot.score > 110000) ++mHighScoreCount;
        mGoldCount += slot.medal == 1;
        mSilverCount += slot.medal == 2;
        mBronzeCount += slot.medal == 3;
    }
    auto* medals = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("medals")));
    for (int code = 0; code < 4; ++code)
        if (mMedalFlags[code])
            static_cast<BLXmlElement*>(medals->LinkEndChild(new BLXmlElement("medal")))
                ->SetAttribute("type", code);
    static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("TutorialDone")))
        ->SetAttribute("value", mTutorialDone ? 1 : 0);
    static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("GildraStarted")))
        ->SetAttribute("value", mGildraStarted ? 1 : 0);
    auto* upgrades = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("UnitUpgrades")));
    for (const auto& [id, level] : mUnitUpgrades) {
        auto* e = static_cast<BLXmlElement*>(upgrades->LinkEndChild(new BLXmlElement("UnitUpgrade")));
        e->SetAttribute("id", id);
        e->SetAttribute("level", level);
    }
    document.SaveFile(kProgressFile);
    SaveScore();
}

void ECampaignProgress::UnlockAll() {
    for (int32_t i = 0; i < mSlotCount; ++i) {
        // The access makes a slot for each index, also for those without an entry in the campaign.
        // Nothing is written to disk here; that takes a SaveProgress.
        Result& slot = mResults[i];
        slot.score = 100;
        slot.efficiency = 100.0f;
        slot.quest = true;
    }
    std::fill(std::begin(mMedalFlags), std::end(mMedalFlags), true);
    mTutorialDone = true;
}

ECampaignProgress::Result* ECampaignProgress::CurrentSlot() {
    // Asking for the slot creates it with the defaults. The pointer holds until the results are
    // cleared, because a map does not move its elements when others are added.
    return mCurrentIndex == -1 ? nullptr : &mResults[mCurrentIndex];
}

void ECampaignProgress::RecordScore(int32_t score) {
    // A new slot holds -1, so a first score of 0 already counts as played. After that 80 followed
    // by 60 stays 80.
    if (Result* slot = CurrentSlot()) slot->score = std::max(slot->score, score);
}

void ECampaignProgress::RecordEfficiency(float efficiency) {
    if (Result* slot = CurrentSlot()) slot->efficiency = std::max(slot->efficiency, efficiency);
}

void ECampaignProgress::SetMedal(int32_t medal) {
    if (Result* slot = CurrentSlot()) slot->medal = medal;
}

int32_t ECampaignProgress::GetScore(int32_t index) const {
    const auto it = mResults.find(index);
    // The lookup avoids creating a slot, and -1 is what IsMissionUnplayed takes for unplayed.
    return it == mResults.end() ? -1 : it->second.score;
}

void ECampaignProgress::SetMedalFlag(int32_t medal) {
    if (medal >= 0 && medal < 4) mMedalFlags[medal] = true;
}

void ECampaignProgress::SetQuestSolved(int32_t index) {
    if (FindMission(index)) mResults[index].quest = true;
    SaveProgress();
}

bool ECampaignProgress::IsQuestSolved(int32_t index) const {
    const ECampaignMission* mission = FindMission(index);
    if (!mission) return false;
    if (!mission->hasCampaign) return true;
    const auto it = mResults.find(index);
    return it != mResults.end() && it->second.quest;
}

int32_t ECampaignProgress::GetNextMissionIndex() const {
    if (mNextMissionIndex != -2) return mNextMissionIndex;
    const ECampaignMission* first = FindMissionByOrder(0);
    const int32_t firstIndex = first ? first->index : -1;
    // Without a final entry the length is 0, the loop finds no score and the answer is the first
    // mission.
    const int32_t length = GetMainCampaignLength();
    int32_t last = -1;
    bool scored = false;
    for (int32_t order = 0; order < length; ++order) {
        // The search takes the first entry of that order in the file, whatever its group, so the
        // main missions have to stand before the packs that reuse their orders. Orders that nobody
        // has are skipped, and the last hit is the highest.
        const ECampaignMission* m = FindMissionByOrder(order);
        if (m && GetScore(m->index) >= 0) last = m->index, scored = true;
    }
    const ECampaignMission* r = scored ? FindMission(last) : nullptr;
    if (!r) return firstIndex;
    const ECampaignMission* best = nullptr;
    // The next mission is the one with the smallest order above the last played: with orders 0, 1,
    // 2 and 4 and 2 played, it is 4. At the final index the search is left out, so a pack's higher
    // order cannot follow the main campaign.
    if (r->index < mFinalIndex)
        for (const auto& s : mMissions)
            if (s->order > r->order && (!best || s->order < best->order)) best = s.get();
    if (best) return best->index;
    // Past the search there are two cases: the campaign is through, or nothing follows a mission
    // before its end and the player is sent to the first one.
    return r->index >= mFinalIndex ? 999999 : firstIndex;
}

int32_t ECampaignProgress::GetFollowingMissionIndex() const {
    const GameState* game = GameState::Current();
    const EMission* running = game ? GameState::GetMission() : nullptr;
    const ECampaignMission* c = running ? FindMission(mCurrentIndex) : nullptr;
    if (!c) return -1;
    // The tutorial leads to the mission of order 0, whatever its own order is.
    if (c->tutorial) {
        const ECampaignMission* first = FindMissionByOrder(0);
        return first ? first->index : -1;
    }
    // A pack's last mission leads to its end screen, not on to a mission of a later order.
    if (c->final) return -1;
    auto inGroup = [&](int32_t firstOrder, int32_t count) {
        return c->index >= firstOrder && c->index < firstOrder + count;
    };
    const bool normal =
        c->index != mFinalIndex && !c->specialMission && !c->specialMission2013 && !c->specialMission2014;
    const bool qualifies = normal || inGroup(GetFirstSpecialMissionOrder(), CountSpecialMissions()) ||
                           inGroup(GetFirstSpecialMission2013Order(), CountSpecialMissions2013()) ||
                           inGroup(GetFirstSpecialMission2014Order(), CountSpecialMissions2014());
    if (!qualifies) return -1;
    const ECampaignMission* best = nullptr;
    // The strict comparison keeps the earlier entry in the file when two share the smallest higher
    // order.
    for (const auto& s : mMissions)
        if (s->order > c->order && (!best || s->order < best->order)) best = s.get();
    return best ? best->index : -1;
}

EHighscoreTable* ECampaignProgress::LoadMissionHighscores() {
    // Each call reads into the same table, which this object owns, so a pointer from an earlier
    // call shows the new mission's entries.
    mMissionHighscores.Load(mCurrentIndex);
    return &mMissionHighscores;
}

bool ECampaignProgress::SetOnlineHighscores(std::string_view reply) {
    // A reply that cannot be read clears the mark too, and GetOnlineHighscores then answers null
    // even if an earlier reply had worked.
    mOnlineHighscoresLoaded = mOnlineHighscores.LoadFromText(reply);
    return mOnlineHighscoresLoaded;
}
