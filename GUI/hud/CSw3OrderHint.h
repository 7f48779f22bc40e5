#pragma once
// The line that tells the player what the game waits for while sent vehicles wait for the
// place they go to ("click the place on the map..."): a window above the bottom panels that
// takes no input. The game shows it while the orders wait and takes it away once they are
// placed or called off.

#include "ui/core/UIDialog.h"

class UIStaticText;

class CSw3OrderHint : public UINonModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/OrderHint.xml";

    static CSw3OrderHint& Instance();

    // Loads the layout and finds "textHint"; false without either.
    bool Create() override;
    void Clear() override;

    // Attached (built) when it is not and shown with the text of the id; a second call with
    // the same id changes nothing.
    void ShowHint(const BLWString& textId);
    // Out of the interface when attached.
    void HideHint();

    bool IsShowing() const { return mShowing; }
    bool IsAttached() const { return GetParent() != nullptr; }
    UIStaticText* GetText() const { return mText; }

private:
    UIStaticText* mText = nullptr;
    BLWString mTextId;
    bool mShowing = false;
};
