#include "GUI/ingame/Sw3TutorialDisplay.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3CameraUnderHeliIcon.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/mission/missions/ETutorialDisplay.h"

namespace {

// The message and instruction boxes, the in-game GUI and the music stay the stand-in's
// (they go through the game display); the rest is the panels'.
class Sw3TutorialDisplay : public ETutorialDisplay {
public:
    void ShowPanel(Panel panel) override {
        if (CSw3Dialog* dialog = Dialog(panel)) dialog->Show();
    }
    void OpenPanelAnimated(Panel panel, float seconds) override {
        if (CSw3Dialog* dialog = Dialog(panel)) dialog->OpenAnimated(seconds);
    }
    void SetPanelButtonVisible(Panel panel, const char* button, bool visible) override {
        CSw3Dialog* dialog = Dialog(panel);
        auto* element = dialog ? dynamic_cast<UIElement*>(dialog->FindChildById(button)) : nullptr;
        if (!element) return;
        if (visible)
            element->Show();
        else
            element->Hide();
    }
    // Collapsed is the ticker's strip: the panel opened only as far as the strip.
    bool IsObjectivesCollapsed() override {
        return SW3Interface::Objectives && SW3Interface::Objectives->IsPartial();
    }
    void ExpandObjectives() override {
        if (SW3Interface::Objectives) SW3Interface::Objectives->Expand();
    }
    void ShowCommandBar() override {
        if (SW3Interface::Actions) SW3Interface::Actions->Show();
    }
    void BlinkCommandButton(const char* button) override {
        if (SW3Interface::Actions) SW3Interface::Actions->BlinkCommandByName(button);
    }
    // The helicopter's controller brings an attached icon back when it points at one.
    void SetHeliCameraIconVisible(bool visible) override {
        if (CSw3CameraUnderHeliIcon* icon = SW3Interface::CameraUnderHeli) {
            if (visible)
                icon->Show();
            else
                icon->Hide();
        }
    }
    void ShowFinishedNotice(const char16_t* textId) override {
        CSw3Notice::Instance().Show(BLWString(textId ? textId : u""), true, false, nullptr, false);
        mShown = true;
    }
    // Answered (closed) with OK after the training showed it.
    bool WasNoticeConfirmed() override {
        const CSw3Notice& notice = CSw3Notice::Instance();
        return mShown && !CSw3Notice::IsOpenNow() && notice.WasConfirmed();
    }

    // As the in-game menu leaves for it: the editions' menu mode from the start.
    void OpenMainMenu() override { CSw3MainMenu::OpenAfterGame(); }

private:
    static CSw3Dialog* Dialog(Panel panel) {
        switch (panel) {
            case kNavigator: return SW3Interface::Navigator;
            case kUnitInfoBar: return SW3Interface::Infos;
            case kObjectives: return SW3Interface::Objectives;
        }
        return nullptr;
    }
    bool mShown = false;
};

Sw3TutorialDisplay g_tutorialDisplay;

} // namespace

namespace sw3 {

void InstallTutorialDisplay() {
    SetTutorialDisplay(&g_tutorialDisplay);
}

void UninstallTutorialDisplay() {
    if (GetTutorialDisplay() == &g_tutorialDisplay) SetTutorialDisplay(nullptr);
}

} // namespace sw3
