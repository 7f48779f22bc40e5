#pragma once
// The menus' one message and question box. A screen opens it as a message (a single OK,
// or no button at all while the player has to wait) or as a question (OK and Cancel) and
// names itself the owner; a button press closes it, and the owner reads the answer in its
// handler of the dialog-closed event. Owner, question and answer outlive the closing.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <string>

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3Notice : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Notice.xml";

    // The one notice of the run.
    static CSw3Notice& Instance();

    const char* GetClassName() const override { return "CSw3Notice"; }
    bool Create() override;
    bool OnEvent(UIEvent* event) override;
    // Modal: every position is the notice's, so nothing behind it can be pointed at.
    bool HitTest(float x, float y, const UITransform& parent, UIElement** out) override;
    bool IsModal() const override { return mModal; }
    // Return: the OK shown. Escape: a question's Cancel, or the OK of a message (it is only
    // read). A wait offers neither.
    UISelectable* GetDefaultButton() override;
    UISelectable* GetCancelButton() override;

    using CSw3Dialog::Show;
    // A message: the single OK, or no button at all.
    void Show(const BLWString& messageId, bool modal, bool noButtons, UIElement* owner, bool plainStyle);
    // A message with the single OK whose text is given whole (a table's text with its blanks
    // filled in); the message id names it for the owner and GetMessageId.
    void ShowText(const BLWString& messageId, const BLWString& text, bool modal, UIElement* owner);
    // A question with OK and Cancel; the header text is set but stays hidden.
    void Ask(const BLWString& messageId, bool modal, UIElement* owner, BLWString headerId, bool plainStyle);
    bool WasConfirmed() const { return mConfirmed; }
    UIElement* GetOwner() const { return mOwner; }
    bool IsQuestion() const { return mQuestion; }
    // The message id of the last opening (also when the layout was missing).
    const BLWString& GetMessageId() const { return mMessageId; }
    // Closed and hidden without an answer: the end of a wait.
    void Dismiss();
    // The keyboard's answers: Return takes the OK shown, Escape the Cancel of a question
    // (or the OK of a message). False when the notice shows no such button (a wait).
    bool ConfirmByKey();
    bool CancelByKey();

    // Session messages: a modal message with the single OK.
    static void ShowMessage(const char* textId);
    // From an opening until a button answers it or its opener dismisses it (a notice
    // without its layout stays waiting).
    static bool IsOpenNow() { return Instance().mWaiting; }
    // The last message id as narrow text.
    static const std::string& GetTextId() { return Instance().mMessageIdText; }

private:
    void Remember(const BLWString& messageId);
    void LayoutButtons();
    void ApplySkin(bool plainStyle);
    void Answer(bool confirmed);

    UIStaticText* mMessage = nullptr;
    UIStaticText* mHeader = nullptr;
    // The window's title bar: what kind of box this is (the layout may have none).
    UIStaticText* mTitle = nullptr;
    UIGeneralButton* mOk = nullptr;
    UIGeneralButton* mCancel = nullptr;
    UIGeneralButton* mOkSingle = nullptr;
    UIStaticBitmap* mWindow = nullptr;
    bool mModal = false;
    bool mQuestion = false;
    bool mConfirmed = false;
    UIElement* mOwner = nullptr;
    BLWString mMessageId;
    std::string mMessageIdText;
    bool mWaiting = false;
};
