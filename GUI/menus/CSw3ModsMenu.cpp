/*
 * Lists the mod packages and switches the game to the chosen one. Create finds the elements and
 * fills the list; Update then compares the list's selection with the last one shown and refreshes
 * the texts and the OK button when it has changed. OnEvent handles button clicks and row events,
 * and both ways of choosing run Activate and then Close. ModInfo pointers lead to records that a
 * refresh replaces, so none is kept between calls.
 */
#include "GUI/menus/CSw3ModsMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3ModList.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "Game/state/ModManager.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include <algorithm>

namespace {

UIGeneralButton* ModsMenuButtonById(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsGeneralButton() : nullptr;
}

} // namespace

CSw3ModsMenu& CSw3ModsMenu::Instance() {
    static CSw3ModsMenu* menu = new CSw3ModsMenu();
    return *menu;
}

// An mLastShown of -1 matches what Create sets up (texts hidden, OK disabled), so Update changes
// nothing until a row is selected.
void CSw3ModsMenu::ForgetElements() {
    mOk = mCancel = mScrollUp = mScrollDown = nullptr;
    mList = nullptr;
    mAuthor = mComment = nullptr;
    mLastShown = -1;
}

bool CSw3ModsMenu::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    mOk = ModsMenuButtonById(*this, "btnOk");
    mCancel = ModsMenuButtonById(*this, "btnCancel");
    mScrollUp = ModsMenuButtonById(*this, "btnScrollUp");
    mScrollDown = ModsMenuButtonById(*this, "btnScrollDown");
    mList = dynamic_cast<UISw3ModList*>(FindById("listMods"));
    mAuthor = dynamic_cast<UIStaticText*>(FindById("textAuthor"));
    mComment = dynamic_cast<UIStaticText*>(FindById("textComment"));
    const char* missing = !mOk           ? "btnOk"
                          : !mCancel     ? "btnCancel"
                          : !mScrollUp   ? "btnScrollUp"
                          : !mScrollDown ? "btnScrollDown"
                          : !mList       ? "listMods"
                          : !mAuthor     ? "textAuthor"
                          : !mComment    ? "textComment"
                                         : nullptr;
    // The backdrop is not acquired yet, so a failure here has no use to give back. With btnCancel
    // and listMods both absent, just btnCancel is reported, because the chain stops at the first
    // null.
    if (missing) {
        ConPrint("?CSw3ModsMenu: missing element '%s'", missing);
        ForgetElements();
        RemoveAllChildren();
        return false;
    }
    mOk->Disable();
    mList->Fill();
    mAuthor->Hide();
    mComment->Hide();
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    return true;
}

const ModInfo* CSw3ModsMenu::GetSelected() const {
    return mList ? mList->GetItem(mList->GetSelected()) : nullptr;
}

void CSw3ModsMenu::Update() {
    CSw3Dialog::Update();
    if (!mList) return;
    // Negative values count as no selection: -2 becomes -1 and equals the initial mLastShown.
    const int selected = std::max(mList->GetSelected(), -1);
    if (selected == mLastShown) return;
    mLastShown = selected;
    const ModInfo* mod = GetSelected();
    if (!mod) {
        mAuthor->Hide();
        mComment->Hide();
        mOk->Disable();
        return;
    }
    // Package texts are shown as they are written, never read as ids.
    const std::u16string label = GetStringTable()->Lookup(BLWString(u"ID_MOD_INFO_AUTHOR")).GetText();
    mAuthor->SetText(BLWString((label + u": " + mod->author).c_str()));
    mComment->SetText(BLWString(mod->comment.c_str()));
    mAuthor->Show();
    mComment->Show();
    // An unusable package still shows its author and comment, but OK stays disabled for it.
    if (ModManager::IsUsable(*mod))
        mOk->Enable();
    else
        mOk->Disable();
}

void CSw3ModsMenu::Activate(const ModInfo& mod) {
    const std::u16string name = mod.name; // the record goes with the refresh
    CSw3MainMenu* main = SW3Interface::MainMenu;
    if (main) main->StopMusic();
    if (ModManager* mods = ModManager::GetInstance()) {
        mods->SwitchMod(name);
        mods->Refresh();
        // The list's records were the manager's old ones.
        if (mList) mList->Fill();
    }
    // Runs without a mod manager too, since the music was already stopped above.
    if (main) main->RestartMusic();
}

bool CSw3ModsMenu::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    if (type == 2 && sender) {
        if (sender == mOk) {
            if (const ModInfo* mod = GetSelected()) Activate(*mod);
            Close();
            return true;
        }
        if (sender == mCancel) {
            Close();
            return true;
        }
        if ((sender == mScrollDown || sender == mScrollUp) && mList) {
            mList->Scroll(sender == mScrollDown ? 1 : -1);
            return true;
        }
    }
    // The list's selection decides, not the row that sent the event. For an unusable package the
    // event is still consumed and the menu stays open.
    if (type == 1 && sender && dynamic_cast<UISw3ModListElement*>(sender->GetParent())) {
        const ModInfo* mod = GetSelected();
        if (mod && ModManager::IsUsable(*mod)) {
            Activate(*mod);
            Close();
        }
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3ModsMenu::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
    // The flag drops before Release, so a second Clear cannot take away a use that belongs to
    // another menu. Release(false) gives up one use; the backdrop hides once the count reaches 0.
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}
