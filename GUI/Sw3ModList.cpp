#include "GUI/Sw3ModList.h"

#include "Game/state/ModManager.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UISelectable.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"

bool UISw3ModList::OnEvent(UIEvent* event) {
    if (ScrollGameList(this, event, true)) return true;
    return UIList::OnEvent(event);
}

void UISw3ModList::Fill() {
    mItems.Reset();
    if (ModManager* mods = ModManager::GetInstance())
        for (const ModInfo& mod : mods->GetMods()) mItems.Push(&mod);
}

const ModInfo* UISw3ModList::GetItem(int item) const {
    return item >= 0 && item < mItems.GetCount() ? mItems[item] : nullptr;
}

bool UISw3ModListElement::OnCreated() {
    if (!Bind("btnSelect", mSelect) || !Bind("bmpIcon", mIcon) || !Bind("textNameNormal", mNameNormal) ||
        !Bind("textNameSelected", mNameSelected) || !Bind("bmpSelectedBG", mSelectedBG))
        return false;
    mSelectButton = mSelect;
    return UISw3GameListRow::OnCreated();
}

void UISw3ModListElement::SetContent(UIList* list, int item, int row, bool selected) {
    auto* mods = dynamic_cast<UISw3ModList*>(list);
    const ModInfo* mod = mods ? mods->GetItem(item) : nullptr;
    if (mod && mSelect) {
        const bool usable = ModManager::IsUsable(*mod);
        // Most packages come without an icon of their own: the default one, without a word.
        const BLWString icon(mod->iconPath.c_str());
        if (mod->iconPath.empty() || !BLFileSystem::Exists(icon) || !mIcon->SetImage(icon, false))
            mIcon->SetImage(BLWString(kDefaultIcon), false);
        // Literal text: a package's name is never read as a text id or markup. The plain
        // game has no name of its own: its row says what choosing it means.
        const BLWString name =
            mod->name.empty() ? GetStringTable()->Lookup(u"ID_MOD_PLAIN_GAME") : BLWString(mod->name.c_str());
        if (selected && usable) {
            mNameSelected->SetText(name);
            ShowOneOf(mNameSelected, mNameNormal);
            mSelectedBG->Show();
        } else {
            mNameNormal->SetText(name);
            ShowOneOf(mNameNormal, mNameSelected);
            mSelectedBG->Hide();
        }
        if (usable)
            mSelect->Enable();
        else
            mSelect->Disable();
    }
    UISw3GameListRow::SetContent(list, item, row, selected);
}
