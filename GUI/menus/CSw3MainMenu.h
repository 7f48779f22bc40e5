#pragma once
// The main menu. For now the dialog builds from its layout and nothing more; the
// services every screen uses are complete: the edition the player chose (three
// persistent switches, at most one on) and the buttons' picture sets.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

class UIGeneralButton;

class CSw3MainMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/mainmenu.xml";
    bool Create() override { return Load(kLayout); }

    // The four state pictures folder + name + ".dds" (normal), "_over.dds" (highlighted),
    // "_down.dds" (pressed) and "_disabled.dds" (disabled), set in that order; nothing
    // for a null button.
    static void SetButtonImages(UIGeneralButton* button, const BLWString& folder, const BLWString& name);
    // The same with the edition's suffix on the name: "_2014" while that edition is on,
    // else "_2013" while that one is, else none.
    static void SetEditionButtonImages(UIGeneralButton* button, const BLWString& folder,
                                       const BLWString& name);
    // Back to the base edition.
    static void ResetEditionMode();
    // Each switches the other two off.
    static void SelectEdition2012();
    static void SelectEdition2013();
    static void SelectEdition2014();
    static bool IsEdition2012();
    static bool IsEdition2013();
    static bool IsEdition2014();
};
