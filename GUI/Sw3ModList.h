#pragma once
// The installed modifications with icon and name, in the manager's order (the plain game
// first). A package made for a newer program than this one shows its name but cannot be
// picked.

#include "GUI/Sw3GameList.h"

struct ModInfo;
class UISelectable;
class UIStaticBitmap;
class UIStaticText;

class UISw3ModList : public UISw3GameList<const ModInfo*> {
public:
    const char* GetClassName() const override { return "UISw3ModList"; }
    const char* GetElementClassName(int) override { return "UISw3ModListElement"; }
    // The wheel scrolls and then drops the focus.
    bool OnEvent(UIEvent* event) override;

    // Empties the list and appends the manager's records (they stay the manager's and
    // are valid until its next refresh).
    void Fill();
    // Null outside the items.
    const ModInfo* GetItem(int item) const;
};

class UISw3ModListElement : public UISw3GameListRow {
public:
    static constexpr const char16_t* kDefaultIcon = u"base:gui/MainMenu/mm_icon_moddefault.dds";

    const char* GetClassName() const override { return "UISw3ModListElement"; }
    bool OnCreated() override;
    void SetContent(UIList* list, int item, int row, bool selected) override;

private:
    UISelectable* mSelect = nullptr;
    UIStaticBitmap* mIcon = nullptr;
    UIStaticText* mNameNormal = nullptr;
    UIStaticText* mNameSelected = nullptr;
    UIElement* mSelectedBG = nullptr;
};
