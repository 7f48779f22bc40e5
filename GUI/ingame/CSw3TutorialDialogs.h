#pragma once
// The tutorial's boxes. The instruction box is a window with one text, put where its
// caller asks and as tall as its text; it takes no input. The tutorial shows and closes it
// itself; in other missions a spoken hint shows it during a cutscene and it goes by itself
// once the hint has been heard (or at once when no cutscene runs). The message box, the
// overlay and the notice are the tutorial scripts' own.

#include "ui/core/UIDialog.h"

class UIEvent;
class UIGeneralButton;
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

// The tutorial's message box: a text in a frame sized to it, centred on the screen (or at
// a given height), with a button that closes it; a sound may go with it, once. The game's
// pause and resume ask about that sound; it is short and plays on.
class CSw3TutorialMessage : public UINonModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Tutorial/tutorialmessage.xml";

    static CSw3TutorialMessage& Instance();
    ~CSw3TutorialMessage() override;

    // Loads the layout and finds "textMessage" and "btnAbort" (the frame, "TutorialMessage",
    // is the dialog without it); false without the layout, the text or the button.
    bool Create() override;
    void Clear() override;
    // The abort button closes the box.
    bool OnEvent(UIEvent* event) override;

    // Opened when it is not, with the text of the id; as wide and high as the text plus
    // twice its margins (its place in the frame); centred on the screen, or at
    // y when that is 0 or more. The abort button is marked; a sound name with at least
    // one character is played once. A centred box may be lowered by some pixels.
    using UIElement::Show;
    void Show(const BLWString& textId, const BLWString& sound, float y, float lowered = 0.0f);
    // Out of the interface, its sound stopped.
    void Close();
    bool IsOpen() const { return GetParent() != nullptr; }
    // The freeplay training's hints pause the game while they are read: the abort button
    // then resumes it as it closes the box (once; the next show clears the mark).
    void SetResumesGame(bool on) { mResumesGame = on; }
    bool ResumesGame() const { return mResumesGame; }
    void PauseVoice() {}
    void ResumeVoice() {}

    UIStaticText* GetText() const { return mText; }
    UIGeneralButton* GetAbortButton() const { return mAbort; }
    UIElement* GetWindow() { return mMain; }
    int GetVoice() const { return mVoice; }

private:
    void StopVoice();

    UIStaticText* mText = nullptr;
    UIGeneralButton* mAbort = nullptr;
    UIElement* mMain = this;
    float mMarginX = 0.0f, mMarginY = 0.0f;
    int mVoice = -1;
    bool mResumesGame = false;
};

// The tutorial's full-screen overlay: one picture, "bmpVisibleOverlay", that dims the
// game while the tutorial speaks; it takes no clicks.
class CSw3TutorialOverlay : public UINonModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Tutorial/tutorialoverlay.xml";

    static CSw3TutorialOverlay& Instance();
    // False without the layout or the picture.
    bool Create() override;
    void Clear() override;
    // Opened when it is not; the picture shown or hidden.
    void SetPictureShown(bool shown);
    bool IsOpen() const { return GetParent() != nullptr; }
    UIElement* GetPicture() const { return mPicture; }

private:
    UIElement* mPicture = nullptr;
};

// The tutorial's question with OK and Cancel; the answer is true after OK. Either button
// closes it.
class CSw3TutorialNotice : public UINonModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Tutorial/TutorialNotice.xml";

    // False without the layout, "textNotice", "btnOk" or "btnCancel".
    bool Create() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;

    // Opened when it is not, with the text of the id, in the mode; the answer cleared and
    // both buttons marked. Mode 1 asks with both buttons; any other mode shows OK alone.
    using UIElement::Show;
    void Show(const BLWString& textId, int mode);
    void Close();
    bool IsOpen() const { return GetParent() != nullptr; }
    bool GetAnswer() const { return mAnswer; }
    int GetMode() const { return mMode; }
    UIStaticText* GetText() const { return mText; }
    UIGeneralButton* GetOk() const { return mOk; }
    UIGeneralButton* GetCancel() const { return mCancel; }

private:
    UIStaticText* mText = nullptr;
    UIGeneralButton* mOk = nullptr;
    UIGeneralButton* mCancel = nullptr;
    bool mAnswer = false;
    int mMode = 0;
};

namespace sw3 {

// The panels and menus that cover the instruction box (side window, main menu, in-game
// menu) hide it and show it again while it is shown; the interface object runs this.
void InstallTutorialNeighbours();

} // namespace sw3
