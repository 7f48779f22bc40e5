#include "GUI/menus/CSw3MenuBackdrop.h"

#include "ui/core/UIScreen.h"

bool CSw3MenuBackdrop::Create() {
    if (!Load(kLayout)) return false;
    for (const char* id : {"mainmenu", "fade"}) {
        UIBase* found = FindById(id);
        if (UIElement* element = found ? found->AsElement() : nullptr) {
            element->SetWidth(ui::GetScreenWidth());
            element->SetHeight(ui::GetScreenHeight());
        }
    }
    mUseCount = 0;
    return true;
}

void CSw3MenuBackdrop::Acquire() {
    if (mUseCount == 0) Show();
    ++mUseCount;
}

void CSw3MenuBackdrop::Release(bool force) {
    if (mUseCount > 0) --mUseCount;
    if (force) mUseCount = 0;
    if (mUseCount == 0) Hide();
}
