#pragma once
// The quest rows of the side window in a static-campaign free play: the first ten quest
// tasks with their texts and fulfilled marks, a task whose special message was reached
// blinking, and a buy button for the open vehicle and upgrade tasks (disabled, with its
// tip, while the money does not reach the price). Buying takes the price, plays the
// points sound, fulfils the task and unlocks the vehicle or applies the upgrade. Outside
// that mode the rows are hidden. A plain object binding the side window's elements.

#include <cstdint>

class UIElement;
class UIEvent;
class UIGeneralButton;
class UISw3BlinkText;
class UIStaticText;
class UIToggleButton;
struct EFPQuestTask;

class CSw3QuestBox {
public:
    static constexpr int kRows = 10;

    CSw3QuestBox() = default;
    virtual ~CSw3QuestBox();
    // A press of a row's buy button buys that task; true when the event was one of them.
    virtual bool OnPress(UIEvent* event);
    // Binds "boxQuests" of the side window and its rows; the check marks are disabled.
    virtual bool Init();
    // The rows again from the running static campaign, while the side window shows.
    virtual void RefreshIfShown();

    // Fills the rows from the running static campaign (hidden outside it).
    void Refresh();
    // The task of the row bought; false when it is no open vehicle or upgrade task or the
    // money does not reach its price.
    bool Buy(int row);

    UIElement* GetBox() const { return mBox; }
    UIToggleButton* GetCheck(int row) const;
    UIStaticText* GetText(int row) const;
    UIGeneralButton* GetBuy(int row) const;

private:
    static EFPQuestTask* TaskOfRow(int row);

    UIElement* mBox = nullptr;
    UIToggleButton* mChecks[kRows] = {};
    UIStaticText* mTexts[kRows] = {};
    UIGeneralButton* mBuys[kRows] = {};
};
