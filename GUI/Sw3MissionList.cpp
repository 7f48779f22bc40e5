/*
 * Fills the campaign's mission list and writes its rows. Fill gathers the missions in order with
 * the efficiency reached in each, a negative value standing for a mission not yet played. A row's
 * SetContent then fetches its item from the list and shows number, name, efficiency and medal. The
 * items only point at the campaign's mission records, so the list must be filled again before it
 * is used if those records are replaced.
 */
#include "GUI/Sw3MissionList.h"

#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "platform/os/text.h"
#include "ui/core/UISelectable.h"
#include "ui/elements/UIStaticText.h"

#include <algorithm>
#include <cstdio>
#include <string>

bool UISw3MissionList::OnEvent(UIEvent* event) {
    if (ScrollGameList(this, event, false)) return true;
    return UIList::OnEvent(event);
}

MissionListItem UISw3MissionList::GetItem(int item) const {
    // An index outside the list yields an entry with a null mission, which SetContent tests for
    // before it touches any text.
    return item >= 0 && item < mItems.GetCount() ? mItems[item] : MissionListItem{nullptr, -1.0f};
}

// Returns the index of the last mission listed: the first unplayed one or, when all are played,
// the final one; -1 for an empty list.
int UISw3MissionList::Fill(bool special, bool in2013, bool in2014) {
    mItems.Reset();
    const ECampaignProgress* campaign = GetCampaignProgress();
    // Orders come from the campaign file: sums in 64 bits. The main list ends at the first
    // order without an entry.
    int64_t limit = int64_t(campaign->GetMainMissionCount()) + campaign->GetSpecialMissionCount();
    if (in2014)
        limit += int64_t(campaign->GetSpecialMission2013Count()) + campaign->GetSpecialMission2014Count();
    else if (in2013)
        limit += campaign->GetSpecialMission2013Count();
    auto append = [&](const ECampaignMission* mission) {
        const float efficiency = campaign->GetEfficiency(mission->index);
        // Pushed before the test, so the first unplayed mission still gets a row: efficiencies 80,
        // 95, -1, -1 give three rows.
        mItems.Push(MissionListItem{mission, efficiency});
        return efficiency >= 0.0f; // go on after a played mission only
    };
    if (special) {
        // The set's rows by their order: a set whose orders leave a gap (a mission not
        // installed) still lists the ones after it.
        for (const ECampaignMission* mission : campaign->GetSpecialMissionsInOrder(in2013, in2014))
            if (!append(mission)) break;
    } else {
        // The second bound keeps the cast to 32 bits below from wrapping, since the limit is a
        // 64-bit sum.
        for (int64_t order = 0; order < limit && order <= INT32_MAX; ++order) {
            const ECampaignMission* mission = campaign->FindMissionByOrder(int32_t(order));
            if (!mission || mission->specialMission) break;
            if (!append(mission)) break;
        }
    }
    return mItems.IsEmpty() ? -1 : mItems[mItems.GetCount() - 1].mission->index;
}

std::u16string UISw3MissionList::FormatEfficiency(float efficiency) {
    // Written as a negated comparison so that NaN also shows the dash.
    if (!(efficiency >= 0.0f)) return u"-";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", double(efficiency));
    std::string text = buffer;
    const size_t dot = text.find('.');
    if (dot != std::string::npos) {
        // Digits are cut off, not rounded: 87.5 is printed as 87.500000 and becomes "87.50%", 75
        // loses its ".00" and becomes "75%", and 123.9 becomes "123%".
        text.resize(efficiency >= 100.0f ? dot : std::min(text.size(), dot + 3));
        if (text.size() >= 3 && text.compare(text.size() - 3, 3, ".00") == 0) text.resize(text.size() - 3);
    }
    return os::NarrowToWide(text + "%");
}

bool UISw3MissionListElement::OnCreated() {
    // The chain stops at the first child that fails to bind, so a broken layout reports one
    // element per row.
    if (!Bind("btnSelect", mSelect) || !Bind("textIndexNormal", mIndexNormal) ||
        !Bind("textIndexSelected", mIndexSelected) || !Bind("textNameNormal", mNameNormal) ||
        !Bind("textNameSelected", mNameSelected) || !Bind("textEfficiencyNormal", mEfficiencyNormal) ||
        !Bind("textEfficiencySelected", mEfficiencySelected) || !Bind("bmpSelectedBG", mSelectedBG) ||
        !Bind("bitmapMissionMedal", mMedal) || !Bind("bitmapMissionMedalBronze", mBronze) ||
        !Bind("bitmapMissionMedalSilver", mSilver) || !Bind("bitmapMissionMedalGold", mGold))
        return false;
    // No medal shows until SetContent has picked one.
    mBronze->Hide();
    mSilver->Hide();
    mGold->Hide();
    // The base row's OnEvent compares the sender with this pointer; without it a press would
    // select nothing.
    mSelectButton = mSelect;
    return UISw3GameListRow::OnCreated();
}

void UISw3MissionListElement::SetContent(UIList* list, int item, int row, bool selected) {
    auto* missions = dynamic_cast<UISw3MissionList*>(list);
    const MissionListItem entry = missions ? missions->GetItem(item) : MissionListItem{nullptr, -1.0f};
    // Without a mission the row keeps its former texts, yet the base call at the end still runs.
    if (entry.mission && mSelect) {
        const ECampaignProgress* campaign = GetCampaignProgress();
        const int64_t order = entry.mission->order;
        char number[64];
        // The edition is tested before the mission's own flag. Numbers count from 1 within their
        // set: order 14 in a set starting at 12 gives 14 - 12 + 1, shown as "03.", and a main
        // mission of order 0 shows "01.".
        if (CSw3MainMenu::IsEdition2014())
            std::snprintf(number, sizeof number, "2014 %02lld.",
                          (long long)(order - campaign->GetFirstSpecialMission2014Order() + 1));
        else if (CSw3MainMenu::IsEdition2013())
            std::snprintf(number, sizeof number, "2013 %02lld.",
                          (long long)(order - campaign->GetFirstSpecialMission2013Order() + 1));
        else if (entry.mission->specialMission)
            std::snprintf(number, sizeof number, "GILDRA %02lld.",
                          (long long)(order - campaign->GetFirstSpecialMissionOrder() + 1));
        else
            std::snprintf(number, sizeof number, "%02lld.", (long long)(order + 1));

        UIStaticText* index = selected ? mIndexSelected : mIndexNormal;
        ShowOneOf(index, selected ? mIndexNormal : mIndexSelected);
        index->SetText(BLWString(os::NarrowToWide(number).c_str()));
        UIStaticText* name = selected ? mNameSelected : mNameNormal;
        ShowOneOf(name, selected ? mNameNormal : mNameSelected);
        name->SetTextId(entry.mission->name);
        UIStaticText* efficiency = selected ? mEfficiencySelected : mEfficiencyNormal;
        ShowOneOf(efficiency, selected ? mEfficiencyNormal : mEfficiencySelected);
        efficiency->SetText(BLWString(UISw3MissionList::FormatEfficiency(entry.efficiency).c_str()));
        SetShown(mSelectedBG, selected);
        // Any value other than 1, 2 or 3 hides all three medals, which also clears what the row
        // showed for an earlier item.
        const int medal = campaign->GetMedal(entry.mission->index);
        SetShown(mGold, medal == 1);
        SetShown(mSilver, medal == 2);
        SetShown(mBronze, medal == 3);
    }
    UISw3GameListRow::SetContent(list, item, row, selected);
}
