/*
 * Keeps the chat lines stacked in the text box, lets the oldest one expire, and handles the
 * input's return and escape keys. AddLine, RemoveOldestLine and ClearChat change mLines, and
 * mExpiryStart is one timer shared by the whole list. LendContent moves the content element into
 * the pause page and ReclaimContent moves it back, so code that shows or hides the content asks
 * PausePageContent where it is. Create must succeed before lines can be added.
 */
#include "GUI/hud/CSw3ChatWindow.h"

#include "GUI/SW3Interface.h"
#include "GUI/SW3InterfaceSlots.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "ui/TimeManager.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UITextEdit.h"

CSw3ChatWindow::Neighbours& CSw3ChatWindow::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

CSw3ChatWindow::~CSw3ChatWindow() = default;

// Drops the pointers without destroying an element; whoever calls it deals with the elements
// themselves.
void CSw3ChatWindow::ForgetElements() {
    mTextBox = nullptr;
    mInput = nullptr;
    mBackground = nullptr;
    mLines.clear();
    mLinesHeight = 0.0f;
}

// Gives null for a null owner, an unknown id and an element that is no container, so callers need
// a single check.
UIContainer* CSw3ChatWindow::FindContainer(UIBase* owner, const char* id) const {
    UIBase* found = owner ? owner->FindById(id) : nullptr;
    return dynamic_cast<UIContainer*>(found);
}

bool CSw3ChatWindow::Create() {
    ForgetElements();
    mActive = mInactive = UIColor();
    if (!Load(kLayout)) return false;
    // Holds the first element found missing; the later checks leave it alone, so the message names
    // one element.
    const char* missing = nullptr;
    mTextBox = FindContainer(this, "textBox");
    if (!mTextBox) missing = "textBox";
    mInput = dynamic_cast<UITextEdit*>(FindById("input"));
    if (!mInput && !missing) missing = "input";
    UIBase* background = FindById("background");
    mBackground = background ? background->AsElement() : nullptr;
    if (!mBackground && !missing) missing = "background";
    if (!FindContainer(this, "chatBoxContent") && !missing) missing = "chatBoxContent";
    if (missing) {
        ConPrint("?CSw3ChatWindow: missing element '%s'", missing);
        // The pointers go before the children they point to are removed.
        ForgetElements();
        RemoveAllChildren();
        return false;
    }
    mInput->Hide();
    // A colour without a define or value keeps the default set above.
    for (auto [name, colour] :
         {std::pair{"defColorActive", &mActive}, std::pair{"defColorInactive", &mInactive}}) {
        UIDefine* define = FindDefine(name, true);
        const char16_t* value = define ? define->FindValue(u"color") : nullptr;
        if (value) colour->FromWideString(value);
    }
    Colour(false);
    SetFade(kFadeTime);
    return true;
}

void CSw3ChatWindow::Colour(bool active) {
    if (!mBackground) return;
    const UIColor& c = active ? mActive : mInactive;
    mBackground->SetModulationColor(BLColor::FromBytes(c.r, c.g, c.b, c.a));
}

// Places each line below the heights of those before it: heights of 16, 32 and 16 give y = 0, 16
// and 48, and a total of 64.
void CSw3ChatWindow::Restack() {
    float y = 0.0f;
    for (UIStaticText* line : mLines) {
        line->SetY(0.0f, y);
        y += line->GetTransform().height;
    }
    mLinesHeight = y;
}

// Null unless the pause page exists and holds the content at the moment.
UIElement* CSw3ChatWindow::PausePageContent() const {
    const auto& page = GetNeighbours().pausePage;
    UIBase* owner = page ? page() : nullptr;
    UIBase* content = owner ? owner->FindById("chatBoxContent") : nullptr;
    return content ? content->AsElement() : nullptr;
}

void CSw3ChatWindow::AddLine(const BLWString& text) {
    if (!mTextBox) return;
    auto* line = new UIStaticText();
    line->SetText(text);
    line->SetSize(mTextBox->GetTransform().width, 16.0f);
    mTextBox->AppendChild(line);
    // Only the first line starts the timer; a line joining others does not prolong their time.
    if (mLines.empty()) mExpiryStart = GetAppTime();
    mLines.push_back(line);
    Restack();
    // A line is there to be read: a closed window comes back for it.
    if (!IsOpen()) {
        OpenAnimated(0.0f);
        Show();
    }
}

void CSw3ChatWindow::RemoveOldestLine() {
    if (mLines.empty()) return;
    UIStaticText* oldest = mLines.front();
    // Taken out of the list before it is destroyed, so Restack does not touch a dead element.
    mLines.erase(mLines.begin());
    sw3::DestroyElement(oldest);
    Restack();
    // The next line gets a full period of its own: three lines added together leave after about
    // 25, 50 and 75 seconds. After the last line the window closes, unless the input is still
    // showing.
    if (!mLines.empty())
        mExpiryStart = GetAppTime();
    else if (!mInput || mInput->IsHidden())
        CloseAnimated();
}

void CSw3ChatWindow::Update() {
    CSw3Dialog::Update();
    if (IsHidden() || !mInput) return;
    // An input that has stopped editing in some other way is put away here.
    if (!mInput->IsHidden() && !mInput->IsEditing()) mInput->Hide();
    if (mLines.empty()) {
        if (mInput->IsHidden() && IsOpen()) CloseAnimated();
        return;
    }
    if (GetAppTime() - mExpiryStart >= kLineLife) RemoveOldestLine();
}

void CSw3ChatWindow::OpenForChat() {
    OpenAnimated(0.0f);
    Show();
    UIManager* manager = UIManager::GetInstance();
    Colour(mInput && manager && manager->GetFocusElement() == mInput);
    if (UIElement* content = PausePageContent()) content->Show();
}

bool CSw3ChatWindow::OnEvent(UIEvent* event) {
    if (!event || !mInput || event->GetSender() != mInput) return CSw3Dialog::OnEvent(event);
    if (event->GetType() == UITextEdit::kEventReturn) {
        // Return on an empty input is handled too, but leaves the input open.
        if (!mInput->GetText().IsEmpty()) {
            const Game* game = Game::Current();
            SW3Interface::SendChatLine(game ? game->GetLocalPlayerName() : std::u16string(),
                                       std::u16string(mInput->GetText().View()));
            mInput->SetText(BLWString());
            mInput->EndEditing();
            mInput->Hide();
            Colour(false);
        }
        return true;
    }
    if (event->GetType() == UITextEdit::kEventEscape) {
        mInput->SetText(BLWString());
        mInput->EndEditing();
        mInput->Hide();
        // The typed text is dropped. Remaining lines keep the window open in its inactive colour.
        if (mLines.empty())
            CloseAnimated();
        else
            Colour(false);
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3ChatWindow::LendContent() {
    const auto& page = GetNeighbours().pausePage;
    UIBase* owner = page ? page() : nullptr;
    if (!owner || owner->FindById("chatBoxContent")) return;
    UIContainer* mine = FindContainer(this, "chatBox");
    UIContainer* theirs = FindContainer(owner, "chatBox");
    UIElement* content = FindContainer(this, "chatBoxContent");
    // DetachChild comes last in the test, so the content leaves its box only when the other box
    // exists to receive it.
    if (!mine || !theirs || !content || !mine->DetachChild(content)) return;
    theirs->AppendChild(content);
    if (mLines.empty()) content->Hide();
}

void CSw3ChatWindow::ReclaimContent() {
    // Content found in this window was not lent, or is back already.
    if (FindById("chatBoxContent")) return;
    const auto& page = GetNeighbours().pausePage;
    UIBase* owner = page ? page() : nullptr;
    UIContainer* theirs = FindContainer(owner, "chatBox");
    UIContainer* mine = FindContainer(this, "chatBox");
    UIElement* content = FindContainer(owner, "chatBoxContent");
    if (!mine || !theirs || !content || !theirs->DetachChild(content)) return;
    mine->AppendChild(content);
    // LendContent hides the content when there are no lines, and CloseAnimated hides it while it
    // is lent.
    content->Show();
}

void CSw3ChatWindow::CloseAnimated() {
    CSw3Dialog::CloseAnimated();
    if (UIElement* content = PausePageContent()) content->Hide();
}

void CSw3ChatWindow::CloseNow() {
    CSw3Dialog::CloseNow();
    Hide();
    Colour(false);
}

void CSw3ChatWindow::ClearChat() {
    for (UIStaticText* line : mLines) sw3::DestroyElement(line);
    mLines.clear();
    mLinesHeight = 0.0f;
    if (mInput) {
        mInput->EndEditing();
        mInput->Hide();
    }
    CloseNow();
    // CloseNow leaves lent content alone, so the pause page's copy of the view is hidden
    // separately.
    if (UIElement* content = PausePageContent()) content->Hide();
}
