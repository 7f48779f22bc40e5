/*
 * Holds a list of commands and the buttons and pictures that stand for them. The constructor
 * resets the state and then loads the layout, after which Show and Hide work on the bound elements
 * and mEntryCount decides how many buttons Show reveals. ClearList empties the map and the count
 * together, so the two agree after a close.
 */
#include "GUI/hud/CSw3PopUpMenu.h"

#include "Game/objects/ECommand.h"
#include "platform/os/text.h"
#include "ui/core/UIElement.h"
#include "ui/widgets/UIButton.h"

#include <string>

CSw3PopUpMenu::CSw3PopUpMenu() {
    Init();
    Create();
    ClearList();
    if (GetParent()) {
        UIDialog::Close();
        mOpen = false;
    }
}

CSw3PopUpMenu::~CSw3PopUpMenu() {
    ClearList();
    if (GetParent()) {
        UIDialog::Close();
        mOpen = false;
    }
    Init();
}

void CSw3PopUpMenu::Init() {
    for (UIElement*& b : mButtons) b = nullptr;
    mEntryCount = 0;
    mCreated = false;
    mOpen = false;
    mNormalPointer = u"base:gui/icons/cursor/default.dds";
    mReadyPointer = u"base:gui/Icons/cursor/cursor_ready01.dds";
}

bool CSw3PopUpMenu::Create() {
    // A second call keeps the elements already bound. After a failed load mCreated is still false,
    // so a later call tries again.
    if (mCreated) return true;
    if (!Load(kLayout)) return false;
    auto element = [&](const std::string& id) -> UIElement* {
        UIBase* found = FindById(id.c_str());
        return found ? found->AsElement() : nullptr;
    };
    for (int i = 0; i < kButtons; ++i) {
        mButtons[i] = element("button" + std::to_string(i));
        mPictures[i] = element("bmpButton" + std::to_string(i));
    }
    mCreated = true;
    return true;
}

// The button is found by the command's rank in key order, not by its key: commands under keys 3, 7
// and 9 belong to buttons 0, 1 and 2. A null command still takes up a rank. A match returns true
// even when that rank has no button.
bool CSw3PopUpMenu::BlinkCommand(const char* name, bool on) {
    if (!name) return false;
    int index = 0;
    for (const auto& [position, command] : mCommands) {
        if (command && os::stricmp(command->GetName().GetText(), name) == 0) {
            if (auto* button = dynamic_cast<UIGeneralButton*>(GetButton(index)))
                button->SetBlinking(on, true);
            return true;
        }
        ++index;
    }
    return false;
}

void CSw3PopUpMenu::ClearList() {
    mCommands.clear();
    mEntryCount = 0;
}

void CSw3PopUpMenu::Close() {
    ClearList();
    if (GetParent()) {
        UIDialog::Close();
        mOpen = false;
    }
}

void CSw3PopUpMenu::Show() {
    UIElement::Show();
    for (int i = 0; i < kButtons; ++i) {
        const bool listed = uint32_t(i) < mEntryCount;
        if (mButtons[i]) {
            if (listed)
                mButtons[i]->Show();
            else
                mButtons[i]->Hide();
        }
        if (mPictures[i]) mPictures[i]->Hide();
    }
}

void CSw3PopUpMenu::Hide() {
    UIElement::Hide();
    for (int i = 0; i < kButtons; ++i) {
        if (mButtons[i]) mButtons[i]->Hide();
        if (mPictures[i]) mPictures[i]->Hide();
    }
}
