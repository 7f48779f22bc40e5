#pragma once
// The tutorial's instruction box and its three quiet companions. The instruction box is a
// window with one text, put where its caller asks and as tall as its text; it takes no
// input. The tutorial shows and closes it itself; in other missions a spoken hint shows it
// during a cutscene and it goes by itself once the hint has been heard (or at once when no
// cutscene runs). The message, overlay and notice are made with the game but never shown.

#include "ui/core/UIDialog.h"

class UIStaticText;

class CSw3TutorialInstruction : public UINonModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Tutorial/TutorialInstruction.xml";
    // The tutorial's mission index: there the box stays until the tutorial closes it.
    static constexpr int kTutorialMission = 20;

    static CSw3TutorialInstruction& Instance();

    // Loads the layout and finds "textInstruction"; false without either.
    bool Create() override;
    // Closes a box that outlived its cutscene or its spoken hint.
    void Update() override;
    // The text element and the shown flag go with the children.
    void Clear() override;

    using UIElement::Show;
    // Attached (built) when it is not, shown, given the text id, as tall as its text + 20;
    // x and y of 0 or more move it, negative ones keep that co-ordinate.
    void Show(const BLWString& textId, float x, float y);
    // Out of the interface when attached (its content destroyed: the next show builds it
    // again); no longer shown.
    void Close();

    // Shown by Show and not closed since; panels that covered it show it again only then.
    bool IsShown() const { return mShown; }
    bool IsArmed() const { return mArmed; }
    bool IsAttached() const { return GetParent() != nullptr; }
    UIStaticText* GetText() const { return mText; }
    // What is placed and sized: the layout's "TutorialInstruction" element, else the dialog.
    UIElement* GetWindow() { return mMain; }
    // Where the window stands (its layout place until a show moves it).
    float GetX() const { return mMain->GetTransform().x + mMain->GetTransform().offsetX; }
    float GetY() const { return mMain->GetTransform().y + mMain->GetTransform().offsetY; }

private:
    UIStaticText* mText = nullptr;
    UIElement* mMain = this;
    bool mShown = false;
    bool mArmed = false;
};

// Made with the game and destroyed with it; nothing builds or shows them. The message
// answers the game's pause and resume of its voice, which it never has.
class CSw3TutorialMessage : public UINonModalDialog {
public:
    static CSw3TutorialMessage& Instance();
    bool Create() override { return false; }
    void PauseVoice() {}
    void ResumeVoice() {}
};

class CSw3TutorialOverlay : public UINonModalDialog {
public:
    static CSw3TutorialOverlay& Instance();
    bool Create() override { return false; }
};

class CSw3TutorialNotice : public UINonModalDialog {
public:
    bool Create() override { return false; }
};

namespace sw3 {

// The panels and menus that cover the instruction box (side window, main menu, in-game
// menu) hide it and show it again while it is shown; the interface object runs this.
void InstallTutorialNeighbours();

} // namespace sw3
