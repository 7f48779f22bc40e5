#pragma once
// The context menu of commands: a small non-modal dialog with room for ten command
// buttons. The interface object builds it with the other in-game panels; nothing fills
// its list or attaches it, so it is never seen (every order goes through the command
// bar). What the game uses of it: the two pointer pictures, its close on mouse clicks and
// its part in the interface's hiding and showing.

#include "re_dodeziz/string.h"
#include "ui/core/UIDialog.h"

#include <cstdint>
#include <map>

class ECommand;
class UIElement;

class CSw3PopUpMenu : public UINonModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/popupdialog.xml";
    static constexpr int kButtons = 10;

    // Init, Create, ClearList, and a close when attached (it never is).
    CSw3PopUpMenu();
    ~CSw3PopUpMenu() override;
    const char* GetClassName() const override { return "CSw3PopUpMenu"; }
    // The menu keeps its children.
    void Clear() override {}
    // Empties the list; detaches when attached.
    void Close();
    // The dialog, then the buttons below the entry count shown with their pictures hidden
    // and the rest hidden with theirs.
    void Show() override;
    // The dialog and all twenty elements.
    void Hide() override;
    // Loads the layout once and binds "button%d" and "bmpButton%d" (0-9; missing ones
    // stay null). False, with nothing bound, when the layout cannot be loaded.
    bool Create() override;

    void Init();
    void ClearList();
    // The button of the listed command of that name (any case) blinks or stops; false when
    // the menu lists no such command.
    bool BlinkCommand(const char* name, bool on);

    const BLWString& GetNormalPointer() const { return mNormalPointer; }
    const BLWString& GetReadyPointer() const { return mReadyPointer; }
    uint32_t GetEntryCount() const { return mEntryCount; }
    bool IsCreated() const { return mCreated; }
    bool IsMenuOpen() const { return mOpen; }
    UIElement* GetButton(int index) const {
        return index >= 0 && index < kButtons ? mButtons[index] : nullptr;
    }
    UIElement* GetPicture(int index) const {
        return index >= 0 && index < kButtons ? mPictures[index] : nullptr;
    }

private:
    std::map<int32_t, ECommand*> mCommands;
    UIElement* mButtons[kButtons] = {};
    UIElement* mPictures[kButtons] = {};
    uint32_t mEntryCount = 0;
    BLWString mNormalPointer;
    BLWString mReadyPointer;
    bool mCreated = false;
    bool mOpen = false;
};
