#pragma once
// The multiplayer chat window: a fading dialog with a list of chat line elements that
// expire after 25 seconds and the chat input. While the game is paused the pause page
// borrows its content ("chatBoxContent", with the input) and gives it back afterwards.

#include "GUI/Sw3Dialog.h"
#include "ui/core/UIColor.h"

#include <functional>
#include <vector>

class UIBase;
class UIStaticText;
class UITextEdit;

class CSw3ChatWindow : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/ChatWindow/ChatWindow.xml";
    static constexpr float kFadeTime = 0.15f;
    static constexpr double kLineLife = 25.0;

    // The pause page that borrows the content (null while it does not exist).
    struct Neighbours {
        std::function<UIBase*()> pausePage;
    };
    static Neighbours& GetNeighbours();

    ~CSw3ChatWindow() override;
    const char* GetClassName() const override { return "CSw3ChatWindow"; }
    // Builds from the layout; false when it cannot be read or lacks an element
    // ("?CSw3ChatWindow: missing element '%s'").
    bool Create() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    void CloseAnimated() override;
    void CloseNow() override;

    void OpenForChat();
    // A line added at the bottom of the list (it expires like every line); a closed
    // window opens for it.
    void AddLine(const BLWString& text);
    void RemoveOldestLine();
    // The pause page opens: the content moves into its "chatBox". It closes: back.
    void LendContent();
    void ReclaimContent();
    // Every line gone, the input put away, closed at once.
    // (The framework's Clear destroys the content; this one keeps it.)
    void ClearChat();

    int GetLineCount() const { return int(mLines.size()); }
    UIStaticText* GetLine(int i) const { return mLines[size_t(i)]; }
    UITextEdit* GetInput() const { return mInput; }
    UIElement* GetBackground() const { return mBackground; }
    const UIColor& GetActiveColour() const { return mActive; }
    const UIColor& GetInactiveColour() const { return mInactive; }

private:
    void ForgetElements();
    void Colour(bool active);
    void Restack();
    UIElement* PausePageContent() const;
    UIContainer* FindContainer(UIBase* owner, const char* id) const;

    UIContainer* mTextBox = nullptr;
    UITextEdit* mInput = nullptr;
    UIElement* mBackground = nullptr;
    UIColor mActive, mInactive;
    std::vector<UIStaticText*> mLines;
    float mLinesHeight = 0.0f;
    double mExpiryStart = 0.0;
};
