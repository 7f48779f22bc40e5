#pragma once
// The campaign's missions with number, name, efficiency and medal: the played ones in
// campaign order and then the next one to play. The menus fill it for the main campaign or
// for one set of special missions and read the chosen entry back.

#include "GUI/Sw3GameList.h"

struct ECampaignMission;
class UISelectable;
class UIStaticText;

struct MissionListItem {
    const ECampaignMission* mission; // the campaign's
    float efficiency;                // percent; below 0 not yet played
};

class UISw3MissionList : public UISw3GameList<MissionListItem> {
public:
    const char* GetClassName() const override { return "UISw3MissionList"; }
    const char* GetElementClassName(int) override { return "UISw3MissionListElement"; }
    // The wheel scrolls.
    bool OnEvent(UIEvent* event) override;

    // (false, false, false) the main campaign, (true, true, false) the 2013 and (true,
    // false, true) the 2014 special missions. The mission index of the last item, -1 when
    // the list stays empty.
    int Fill(bool special, bool in2013, bool in2014);
    // A null mission outside the items.
    MissionListItem GetItem(int item) const;

    // "85%", "85.50%", "100%"; "-" for a mission not played.
    static std::u16string FormatEfficiency(float efficiency);
};

class UISw3MissionListElement : public UISw3GameListRow {
public:
    const char* GetClassName() const override { return "UISw3MissionListElement"; }
    bool OnCreated() override;
    void SetContent(UIList* list, int item, int row, bool selected) override;

private:
    UISelectable* mSelect = nullptr;
    UIStaticText* mIndexNormal = nullptr;
    UIStaticText* mIndexSelected = nullptr;
    UIStaticText* mNameNormal = nullptr;
    UIStaticText* mNameSelected = nullptr;
    UIStaticText* mEfficiencyNormal = nullptr;
    UIStaticText* mEfficiencySelected = nullptr;
    UIElement* mSelectedBG = nullptr;
    UIElement* mMedal = nullptr; // bound and left as the layout has it
    UIElement* mBronze = nullptr;
    UIElement* mSilver = nullptr;
    UIElement* mGold = nullptr;
};
