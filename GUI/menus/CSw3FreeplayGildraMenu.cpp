/*
 * Lets the player mark one of two kinds of free play and then leads on to the free-play menu or
 * back to the main menu. Create finds the parts, restores the mark from mStandard, takes the
 * backdrop and registers the Escape handler; OnEvent turns clicks into a selection, Cancel or OK.
 * mStandard outlives Clear, while the element pointers do not.
 */
#include "GUI/menus/CSw3FreeplayGildraMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/MenuEscape.h"
#include "re_dodeziz/console/console.h"
#include "ui/core/UIEvent.h"
#include "ui/widgets/UIButton.h"

namespace {
// The menu whose callbacks are registered with MenuEscape at present; the last successful Create
// sets it.
const CSw3FreeplayGildraMenu* g_escapeOwner = nullptr;
}

CSw3FreeplayGildraMenu& CSw3FreeplayGildraMenu::Instance() {
    static CSw3FreeplayGildraMenu* menu = new CSw3FreeplayGildraMenu();
    return *menu;
}

CSw3FreeplayGildraMenu::~CSw3FreeplayGildraMenu() {
    // The registered callbacks hold this object's address and must not outlive it. If another menu
    // of this class has registered since, its handler stays in place.
    if (g_escapeOwner == this) {
        MenuEscape::SetScreen(MenuEscape::kFreeplayGildraChoice, {});
        g_escapeOwner = nullptr;
    }
}

void CSw3FreeplayGildraMenu::Forget() {
    mCancel = mOk = nullptr;
    mSelectOriginal = mSelectGildra = nullptr;
    mBoxOriginal = mBoxGildra = nullptr;
}

bool CSw3FreeplayGildraMenu::Create() {
    Forget();
    if (!Load(kLayout)) return false;
    // The three lookups below share this variable and keep the first id that fails, so the message
    // names the earliest gap in the order of the calls.
    const char* missing = nullptr;
    auto element = [&](const char* id) -> UIElement* {
        UIBase* found = FindById(id);
        UIElement* e = found ? found->AsElement() : nullptr;
        if (!e && !missing) missing = id;
        return e;
    };
    auto button = [&](const char* id) -> UIGeneralButton* {
        UIBase* found = FindById(id);
        UIGeneralButton* b = found ? found->AsGeneralButton() : nullptr;
        if (!b && !missing) missing = id;
        return b;
    };
    auto toggle = [&](const char* id) -> UIToggleButton* {
        UIBase* found = FindById(id);
        UIToggleButton* b = found ? found->AsToggleButton() : nullptr;
        if (!b && !missing) missing = id;
        return b;
    };
    mCancel = button("btnCancel");
    mOk = button("btnOk");
    mSelectOriginal = toggle("btnSelectOriginal");
    mSelectGildra = toggle("btnSelectGildra");
    mBoxOriginal = element("boxOriginal");
    mBoxGildra = element("boxGildra");
    if (missing) {
        ConPrint("?CSw3FreeplayGildraMenu: missing element '%s'", missing);
        Forget();
        RemoveAllChildren();
        return false;
    }
    // The new toggles know nothing of the earlier choice, so it is applied again. On the first
    // opening mStandard is false and the Gildra side is marked.
    if (mStandard)
        SelectStandard();
    else
        SelectGildra();
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    g_escapeOwner = this;
    // Clear leaves this registration in place; the first callback reports whether the menu is
    // attached at the time of asking.
    MenuEscape::SetScreen(MenuEscape::kFreeplayGildraChoice,
                          MenuEscape::Screen{[this] { return IsAttached(); }, [this] { OnBack(); }});
    return true;
}

void CSw3FreeplayGildraMenu::Clear() {
    Forget();
    CSw3Dialog::Clear();
    // Set only after an Acquire, so a failed Create or a second Clear gives nothing back.
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

// Toggles and boxes change together, so one side is marked and one box visible. Without elements
// only mStandard changes, and the next Create picks it up.
void CSw3FreeplayGildraMenu::SelectStandard() {
    if (mSelectOriginal) mSelectOriginal->SetToggled(true);
    if (mSelectGildra) mSelectGildra->SetToggled(false);
    if (mBoxOriginal) mBoxOriginal->Show();
    if (mBoxGildra) mBoxGildra->Hide();
    mStandard = true;
}

void CSw3FreeplayGildraMenu::SelectGildra() {
    if (mSelectOriginal) mSelectOriginal->SetToggled(false);
    if (mSelectGildra) mSelectGildra->SetToggled(true);
    if (mBoxOriginal) mBoxOriginal->Hide();
    if (mBoxGildra) mBoxGildra->Show();
    mStandard = false;
}

void CSw3FreeplayGildraMenu::Cancel() {
    Close();
    if (CSw3MainMenu* main = SW3Interface::MainMenu) main->Show();
}

bool CSw3FreeplayGildraMenu::OnEvent(UIEvent* event) {
    if (!event) return false;
    UIElement* sender = event->GetSender();
    // The test for a sender matters: after Forget the members are null, and a null sender would
    // match the first of them.
    if (event->GetType() == 2 && sender) {
        if (sender == mSelectOriginal) {
            SelectStandard();
            return true;
        }
        if (sender == mSelectGildra) {
            SelectGildra();
            return true;
        }
        if (sender == mCancel) {
            Cancel();
            return true;
        }
        // The free-play menu is opened after this one has closed, and is left alone if it is
        // already attached.
        if (sender == mOk) {
            // Both choices lead to the standard menu: the valley is one of its towns.
            Close();
            CSw3FreeplayMenu& menu = CSw3FreeplayMenu::Instance();
            if (!menu.IsAttached()) menu.Open();
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3FreeplayGildraMenu::OnBack() {
    Cancel();
}
