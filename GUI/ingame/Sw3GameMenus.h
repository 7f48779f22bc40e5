#pragma once
// The in-game menu, the load and save dialog, the freeplay's quit and buy and sell dialogs
// and the tutorial's boxes in the interface object's tables, and what they answer to the
// navigator and the vehicle info panel: the navigator's menu operation opens the in-game
// menu in a mission and the quit dialog in a freeplay or multiplayer game; the vehicle
// info's buy and sell buttons open the buy and sell dialog.

#include "GUI/SW3InterfaceSlots.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "ui/core/UIDialog.h"

namespace sw3 {

// Teardown closes the menu the way its own way out does (never the quit question).
class IngameMenuSlot : public HeapDialogSlot<CSw3MainMenuInGame, SW3Interface::MainMenuInGame> {
public:
    void Close() override { SW3Interface::MainMenuInGame->CloseMenu(); }
};

// A dialog with static storage that is no CSw3Dialog (the quit dialog, the tutorial's
// boxes): attached at the root and shown or hidden, closed out of the tree.
template <class T>
class InstanceWindowSlot : public SW3Interface::Slot {
public:
    bool Make() override { return true; }
    bool Exists() const override { return true; }
    void Open() override {
        if (!IsAttached()) T::Instance().UIDialog::Open(nullptr);
        T::Instance().Show();
    }
    void Close() override { T::Instance().UIDialog::Close(); }
    void Attach() override {
        if (!IsAttached()) T::Instance().UIDialog::Open(nullptr);
    }
    void Hide() override { T::Instance().Hide(); }
    bool IsAttached() const override { return T::Instance().GetParent() != nullptr; }
    UIElement* GetElement() const override { return &T::Instance(); }
};

void InstallGameMenuNeighbours();

} // namespace sw3
