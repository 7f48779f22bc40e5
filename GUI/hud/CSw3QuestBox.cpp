/*
 * Shows the campaign's quest tasks as rows and sells the ones that can be bought. Init binds the
 * rows inside the slide window's box, and Refresh fills them from the task list, where row and
 * task share one index. A press goes from OnPress to Buy, which changes the campaign and then
 * refreshes the rows. The tasks are looked up anew on each call and no pointer to them is kept.
 */
#include "GUI/hud/CSw3QuestBox.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Buttons.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/mission/EMissionDisplay.h"
#include "re_dodeziz/safeformat.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

namespace {

constexpr const char16_t* kBuyTip = u"ID_CAMP_QUESTBUY_TIPP";
constexpr const char16_t* kBuySound = u"mod:Audio/FX/misc/points.wav";

// Null unless a free play is running in mode 2, which is how the other functions here learn that
// there are no quests to show or sell.
EFreeplay* QuestCampaign() {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay && freeplay->GetMode() == 2 ? freeplay : nullptr;
}

bool QuestBuyable(const EFPQuestTask& task) {
    return (task.mType == 1 || task.mType == 2) && !task.mFulfilled;
}

// Types other than 1 and 2 cost 0, so callers test QuestBuyable before they treat the result as a
// price.
int32_t QuestPrice(const EFPQuestTask& task) {
    return task.mType == 1 ? task.mVehiclePrice : task.mType == 2 ? task.mUpgradePrice : 0;
}

} // namespace

CSw3QuestBox::~CSw3QuestBox() = default;

bool CSw3QuestBox::Init() {
    mBox = nullptr;
    for (int i = 0; i < kRows; ++i) {
        mChecks[i] = nullptr;
        mTexts[i] = nullptr;
        mBuys[i] = nullptr;
    }
    CSw3SlideWindow* window = SW3Interface::SlideWindow;
    UIBase* box = window ? window->FindById("boxQuests") : nullptr;
    mBox = box ? box->AsElement() : nullptr;
    // A missing box is no failure: the row pointers were nulled above, and RefreshIfShown does
    // nothing without a box.
    if (!mBox) return true;
    char id[16];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(id, sizeof id, "q_text%d", i);
        mTexts[i] = dynamic_cast<UIStaticText*>(mBox->FindById(id));
        std::snprintf(id, sizeof id, "q_button%d", i);
        mChecks[i] = dynamic_cast<UIToggleButton*>(mBox->FindById(id));
        if (mChecks[i]) mChecks[i]->Disable();
        std::snprintf(id, sizeof id, "q_buy%d", i);
        UIBase* buy = mBox->FindById(id);
        mBuys[i] = buy ? buy->AsGeneralButton() : nullptr;
    }
    return true;
}

UIToggleButton* CSw3QuestBox::GetCheck(int row) const {
    return row >= 0 && row < kRows ? mChecks[row] : nullptr;
}

UIStaticText* CSw3QuestBox::GetText(int row) const {
    return row >= 0 && row < kRows ? mTexts[row] : nullptr;
}

UIGeneralButton* CSw3QuestBox::GetBuy(int row) const {
    return row >= 0 && row < kRows ? mBuys[row] : nullptr;
}

// The pointer leads into the campaign's own vector, so it lets Buy change the task, but it must
// not be held across a change of that vector.
EFPQuestTask* CSw3QuestBox::TaskOfRow(int row) {
    EFreeplay* campaign = QuestCampaign();
    if (!campaign || row < 0 || row >= kRows) return nullptr;
    std::vector<EFPQuestTask>& tasks = campaign->mMissionSection.mQuestTasks;
    return row < int(tasks.size()) ? &tasks[size_t(row)] : nullptr;
}

void CSw3QuestBox::RefreshIfShown() {
    if (mBox && !mBox->IsHidden()) Refresh();
}

void CSw3QuestBox::Refresh() {
    EFreeplay* campaign = QuestCampaign();
    const int32_t money = campaign ? campaign->GetMoney() : 0;
    for (int i = 0; i < kRows; ++i) {
        const EFPQuestTask* task = TaskOfRow(i);
        // These three calls come before the skip below, so that a row whose task has gone is
        // hidden too.
        sw3::SetElementShown(mTexts[i], task != nullptr);
        sw3::SetElementShown(mChecks[i], task != nullptr);
        sw3::SetElementShown(mBuys[i], task && QuestBuyable(*task));
        if (!task) continue;
        if (mTexts[i]) {
            // The text comes from a modification: only its number conversion is filled.
            const int32_t value = task->mType == 3 ? task->mEventNumber : QuestPrice(*task);
            const BLWString format = GetStringTable()->Lookup(task->mTextId);
            const BLWString text(bl::FormatSafe(format.GetText(), {int64_t(value)}).c_str());
            // Every frame asks; an unchanged text is not laid out again.
            if (!(mTexts[i]->GetText() == text)) mTexts[i]->SetText(text);
            if (auto* blink = dynamic_cast<UISw3BlinkText*>(mTexts[i]))
                blink->SetBlinking(task->mSpecialMessageReached && !task->mFulfilled, 0.0f);
        }
        if (mChecks[i]) mChecks[i]->SetToggled(task->mFulfilled);
        if (mBuys[i] && QuestBuyable(*task)) {
            // Money equal to the price is enough: 500 buys a task that costs 500. Buy applies the
            // same limit.
            if (money >= QuestPrice(*task)) {
                mBuys[i]->Enable();
                mBuys[i]->SetTooltip(BLWString());
            } else {
                mBuys[i]->Disable();
                mBuys[i]->SetTooltip(BLWString(kBuyTip));
            }
        }
    }
}

bool CSw3QuestBox::Buy(int row) {
    EFreeplay* campaign = QuestCampaign();
    EFPQuestTask* task = TaskOfRow(row);
    if (!campaign || !task || !QuestBuyable(*task)) return false;
    const int32_t price = QuestPrice(*task);
    // Tested again here because the button's state dates from the last Refresh and the money may
    // have changed since.
    if (campaign->GetMoney() < price) return false;
    if (task->mType == 1) GetMissionDisplay()->SelectVehicle(task->mVehicleId.ToNarrow().GetText(), 1);
    campaign->SpendMoney(price);
    GetFreeplayDisplay()->PlayLocalSample(kBuySound);
    // Marking the task fulfilled makes it no longer buyable, so a second press cannot charge for
    // it again and the Refresh below hides its button.
    task->mFulfilled = true;
    if (task->mType == 2) EFreeplay::ApplyQuestUpgrade(*task);
    Refresh();
    return true;
}

bool CSw3QuestBox::OnPress(UIEvent* event) {
    if (!event || event->GetType() != 0 || !event->GetSender()) return false;
    for (int i = 0; i < kRows; ++i)
        if (mBuys[i] && event->GetSender() == static_cast<UIElement*>(mBuys[i])) {
            // The press counts as handled even when Buy refuses it.
            Buy(i);
            return true;
        }
    return false;
}
