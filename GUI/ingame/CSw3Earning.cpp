/*
 * Computes the freeplay's daily payment, credits it to the running mission and reports it in a
 * small window. PayEarning drives the rest: EarningFor caps the amount, the budget is raised
 * unless this machine is a client, and FormatEarning builds the message. Create must have found
 * the button and the message element before either can be used, so both are checked again where
 * they are needed.
 */
#include "GUI/ingame/CSw3Earning.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cstdio>
#include <limits>

CSw3Earning& CSw3Earning::Instance() {
    static CSw3Earning* earning = new CSw3Earning();
    return *earning;
}

// With 9500 in the budget, earnings of 1000 and a maximum of 10000, next is capped at 10000 and
// 500 is paid. With 12000 already there, the difference is negative and the result is 0, so a
// budget above the maximum is never reduced.
int32_t CSw3Earning::EarningFor(int32_t money, int32_t earnings, int32_t maxBudget) {
    if (earnings <= 0) return 0;
    const int64_t top = std::min<int64_t>(maxBudget, std::numeric_limits<int32_t>::max());
    const int64_t next = std::min<int64_t>(top, int64_t(money) + earnings);
    const int64_t paid = next - money;
    return paid < 1 ? 0 : int32_t(paid);
}

BLWString CSw3Earning::FormatEarning(int32_t amount) {
    // The amount in the money form of the budget it goes into.
    const BLWString grouped = FormatMoney(double(amount));
    BLStringTable* table = GetStringTable();
    const BLWString format = table ? table->Lookup("ID_FREEPLAY_EARNING") : BLWString(u"ID_FREEPLAY_EARNING");
    // The text comes from a modification: only its first "%d" or "%s" takes the amount.
    std::u16string text(format.GetText()), out;
    // After the first placeholder is filled, later ones are copied as plain text. "%%" becomes a
    // single "%", so "%d (100%%)" with 500 gives "500 (100%)".
    bool placed = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size()) {
            const char16_t kind = text[i + 1];
            if (kind == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (!placed && (kind == u'd' || kind == u's' || kind == u'i')) {
                out += grouped.GetText();
                placed = true;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return BLWString(out.c_str());
}

bool CSw3Earning::Create() {
    mClose = mMessage = nullptr;
    if (!Load(kLayout)) return false;
    UIBase* earning = FindChildById("Earning");
    UIBase* close = FindById("btnClose");
    UIBase* message = FindById("textMessage");
    if (!earning || !earning->AsElement() || !close || !close->AsElement() || !message ||
        !dynamic_cast<UIStaticText*>(message)) {
        UIContainer::RemoveAllChildren();
        return false;
    }
    mClose = close->AsElement();
    mMessage = message->AsElement();
    earning->AsElement()->CenterOnScreen();
    return true;
}

void CSw3Earning::PayEarning() {
    EMission* mission = Game::GetMission();
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!mission || !freeplay) return;
    const EFreeplayParameters& p = freeplay->GetParameters();
    // Taken before the budget changes, because the message below must show this same amount.
    const int32_t paid = EarningFor(mission->GetMoney(), p.mEarnings, p.mMaxBudget);
    if (paid < 1) return;
    if (!Game::IsClient()) mission->SetMoney(mission->GetMoney() + paid);
    if (!IsAttached()) CSw3Dialog::Open();
    // The day's money may come while an order waits for its target, when only blinking
    // buttons take the pointer: the player must still be able to close it.
    if (auto* close = dynamic_cast<UIGeneralButton*>(mClose)) close->SetRestrictionExempt(true);
    OpenAnimated(0.0f);
    if (auto* text = dynamic_cast<UIStaticText*>(mMessage)) text->SetText(FormatEarning(paid));
    if (Game* game = Game::Current()) game->CancelPendingOrders();
}

bool CSw3Earning::OnEvent(UIEvent* event) {
    if (event->GetType() == 2 && mClose && event->GetSender() == mClose) {
        CloseAnimated();
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}
