/*
 * Runs the mission choice of three editions, with mEdition selecting the list, the slide steps and
 * the campaign that is reset. A choice is not carried out on the click: Pend stores it and slides
 * the panels out, and Update hands it to RunPending once the lower panel is still. While it waits,
 * OnEvent refuses further events. RunPending then starts a mission, opens another screen or brings
 * the menu back with a message. mLastListed, the result of the latest FillList, decides whether
 * Continue is offered and which mission it starts, so it must be refreshed whenever the list
 * changes.
 */
#include "GUI/menus/CSw3CampaignMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/menus/CSw3CampaignHighscoreMenu.h"
#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIEvent.h"
#include "ui/widgets/UIButton.h"

namespace {

constexpr float kPanelTime = 300.0f, kPairTime = 250.0f;

// The pairs in the order the layout names them.
constexpr const char* kPairIds[][2] = {
    {"campaignBack", "campaignBack2"},
    {"continuecampaign", "continuecampaign2"},
    {"newcampaign", "newcampaign2"},
    {"startmission", "startmission2"},
    {"campaigngildramissions", "campaigngildramissions2"},
    {"campaignnormalmissions", "campaignnormalmissions2"},
    {"loadsavegame", "loadsavegame2"},
    {"highscores", "highscores2"},
};

// Slide steps after the upper panel: the pairs by index, then the lower panel (-1), Back
// and the mission panel (-2). A negative delay: the step is left out in that direction.
struct SlideStep {
    // A value of zero or more is an index into mPairs and kPairIds; negative values name a panel.
    int what;
    float inDelay, outDelay;
};
// Negative, so that they cannot be mistaken for a pair index, which starts at 0.
enum { kStepDown = -1, kStepPanel = -2 };
// Serves 2014 as well, since the slides only tell Gildra from the rest. Pairs 4 and 5 are absent
// because Create does not look them up for these editions.
constexpr SlideStep kSteps2013[] = {{1, 250, 250}, {2, 290, 290},         {3, 330, 330},
                                    {6, 370, 370}, {7, 410, 410},         {kStepDown, 450, 450},
                                    {0, 490, 490}, {kStepPanel, 530, 530}};
// Pair 5 is left out on the way out, so each later step leaves one slot of 40 earlier than it came
// in: pair 6 enters at 450 and leaves at 410.
constexpr SlideStep kStepsGildra[] = {
    {1, 250, 250}, {2, 290, 290}, {3, 330, 330},         {4, 370, 370}, {5, 410, -1},
    {6, 450, 410}, {7, 490, 450}, {kStepDown, 530, 490}, {0, 570, 530}, {kStepPanel, 610, 570}};

UIElement* ElementById(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsElement() : nullptr;
}

UIGeneralButton* ButtonById(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsGeneralButton() : nullptr;
}

// Requires the campaign progress to exist already: callers get a reference and make no null test.
ECampaignProgress& Progress() {
    return *GetCampaignProgress();
}

// A null element counts as still, and a fade counts as motion even if the position no longer
// changes.
bool Moving(const UIElement* e) {
    return e && (e->IsMoving() || e->IsFading());
}

} // namespace

// Does not touch mBackdropHeld: Clear reads it after this call to know whether a Release is owed.
void CSw3CampaignMenu::Reset() {
    for (Pair& pair : mPairs) pair = {};
    mList = nullptr;
    mTopLeft = mDownLeft = mPanel = nullptr;
    mLastListed = -1;
    mPending = -1;
    mPendingFlag = false;
    mGildraMode = false;
}

// Looks up every part first and keeps the name of the first one missing, so that the code after
// the test can use the pointers directly. The backdrop is acquired only past that test, so a
// failed build does not take a new hold.
bool CSw3CampaignMenu::Create() {
    Reset();
    if (!Load(GetLayout())) return false;
    const char* missing = nullptr;
    for (int i = 0; i < kPairs; ++i) {
        // The two list switches belong to Gildra alone. In the other editions their pointers stay
        // null, which is why later loops over pairs test each button.
        if ((i == kGildraList || i == kNormalList) && mEdition != kGildra) continue;
        mPairs[i].a = ButtonById(*this, kPairIds[i][0]);
        mPairs[i].b = ButtonById(*this, kPairIds[i][1]);
        if (!missing && !mPairs[i].a) missing = kPairIds[i][0];
        if (!missing && !mPairs[i].b) missing = kPairIds[i][1];
    }
    UIBase* list = FindById("listMissions");
    mList = list ? dynamic_cast<UISw3MissionList*>(list) : nullptr;
    if (!missing && !mList) missing = "listMissions";
    mTopLeft = ElementById(*this, "CampaignSliderTopLeft");
    if (!missing && !mTopLeft) missing = "CampaignSliderTopLeft";
    mDownLeft = ElementById(*this, "CampaignSliderDownLeft");
    if (!missing && !mDownLeft) missing = "CampaignSliderDownLeft";
    mPanel = ElementById(*this, "CampaignMissionselect");
    if (!missing && !mPanel) missing = "CampaignMissionselect";
    UIElement* frame = ElementById(*this, "campaignmenu");
    if (!missing && !frame) missing = "campaignmenu";
    if (missing) {
        // Without one of its parts the menu would offer buttons that do nothing.
        ConPrint("?%s: missing element '%s'", GetClassName(), missing);
        Reset();
        RemoveAllChildren();
        return false;
    }
    for (Pair& pair : mPairs) {
        UIDualButton::Pair(pair.a, pair.b);
    }
    mButtonWidth = mPairs[kContinue].a->GetTransform().width;
    // The menu opens on the normal list, so the pair that leads to it is hidden and only the way
    // to the Gildra list is offered.
    if (mEdition == kGildra) {
        mPairs[kNormalList].a->Hide();
        mPairs[kNormalList].b->Hide();
    }
    // The test of mBackdropHeld keeps a repeated Create from acquiring twice for the single
    // Release in Clear.
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop; backdrop && !mBackdropHeld) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    // Taken before SlideIn, which moves the panels away from these offsets and uses them as
    // targets.
    mTopRestingX = mTopLeft->GetTransform().offsetX;
    mDownRestingX = mDownLeft->GetTransform().offsetX;
    mPanelRestingX = mPanel->GetTransform().offsetX;
    frame->CenterOnScreen();
    mMenuWidth = frame->GetTransform().width;
    // Forced, since the upper panel is at its resting offset right now and SlideIn would otherwise
    // do nothing.
    SlideIn(true);
    return true;
}

void CSw3CampaignMenu::OnAttached() {
    CSw3Dialog::OnAttached();
    if (!mList) return;
    // Must be set before FillList, which reads it to choose between Gildra's two lists.
    mGildraMode = false;
    mLastListed = FillList();
    if (mEdition != kGildra) mList->Refresh(1);
    ApplyContinueRule();
    if (mEdition == kGildra) {
        if (mPairs[kGildraList].a) mPairs[kGildraList].a->Enable();
        // New campaign blinks only while there is no progress, to point a first-time player to it.
        const bool blink = !Progress().HasProgress();
        for (UIGeneralButton* b : {mPairs[kNew].a, mPairs[kNew].b})
            if (b) b->SetBlinking(blink, true);
    }
}

// Returns what Fill reports, which Continue later uses as a mission index, or -1 without a list.
// Of the flags, the first is off only for the normal list, the second is on only for 2013 and the
// third only for 2014.
int CSw3CampaignMenu::FillList() {
    if (!mList) return -1;
    switch (mEdition) {
        case k2013: return mList->Fill(true, true, false);
        case k2014: return mList->Fill(true, false, true);
        default: return mGildraMode ? mList->Fill(true, false, false) : mList->Fill(false, false, false);
    }
}

void CSw3CampaignMenu::EnablePair(int pair, bool on) {
    for (UIGeneralButton* b : {mPairs[pair].a, mPairs[pair].b}) {
        if (!b) continue;
        if (on)
            b->Enable();
        else
            b->Disable();
    }
}

// Relies on mLastListed being fresh, so call it after FillList. A value of 1 keeps Continue off
// even with progress, as does -1; a value of 2 with progress turns it on.
void CSw3CampaignMenu::ApplyContinueRule() {
    EnablePair(kContinue, mLastListed > 1 && Progress().HasProgress());
}

// Plays the entrance from the step table of the edition, with the upper panel first at delay 0. In
// the 2013 table the last step starts at 530 and runs for 300, so the entrance ends at 830.
void CSw3CampaignMenu::SlideIn(bool force) {
    if (!mTopLeft || !mDownLeft || !mPanel) return;
    if (!force && mTopLeft->GetTransform().offsetX == mTopRestingX) return;
    mTopLeft->StartFade(0.0f, 1.0f, kPanelTime, 0.0f);
    mTopLeft->StartMove(0.0f, mTopRestingX, kPanelTime, 0.0f);
    auto run = [&](const SlideStep& step) {
        if (step.what == kStepDown) {
            mDownLeft->StartFade(0.0f, 1.0f, kPanelTime, step.inDelay);
            mDownLeft->StartMove(0.0f, mDownRestingX, kPanelTime, step.inDelay);
        } else if (step.what == kStepPanel) {
            mPanel->StartFade(0.0f, 1.0f, kPanelTime, step.inDelay);
            // The mission panel comes from the right: it starts one frame width across and moves
            // to its resting offset.
            mPanel->StartMove(mMenuWidth, mPanelRestingX, kPanelTime, step.inDelay);
        } else {
            CSw3MainMenu::GrowButtonPair(mPairs[step.what].a, mPairs[step.what].b, mButtonWidth, kPairTime,
                                         step.inDelay);
        }
    };
    if (mEdition == kGildra)
        for (const SlideStep& step : kStepsGildra) run(step);
    else
        for (const SlideStep& step : kSteps2013) run(step);
}

void CSw3CampaignMenu::SlideOut() {
    if (!mTopLeft || !mDownLeft || !mPanel) return;
    // The upper panel stands for the whole menu here: if it is already out by its own width,
    // nothing is animated again.
    if (mTopLeft->GetTransform().offsetX == -mTopLeft->GetTransform().width) return;
    mTopLeft->StartFade(1.0f, 0.0f, kPanelTime, 0.0f);
    mTopLeft->StartMove(mTopRestingX, -mTopLeft->GetTransform().width, kPanelTime, 0.0f);
    auto run = [&](const SlideStep& step) {
        if (step.outDelay < 0.0f) return; // the normal-missions pair stays where it is
        if (step.what == kStepDown) {
            mDownLeft->StartFade(1.0f, 0.0f, kPanelTime, step.outDelay);
            mDownLeft->StartMove(mTopRestingX, -mDownLeft->GetTransform().width, kPanelTime, step.outDelay);
        } else if (step.what == kStepPanel) {
            mPanel->StartFade(1.0f, 0.0f, kPanelTime, step.outDelay);
            mPanel->StartMove(mPanelRestingX, mMenuWidth, kPanelTime, step.outDelay);
        } else {
            CSw3MainMenu::ShrinkButtonPair(mPairs[step.what].a, mPairs[step.what].b, mButtonWidth, kPairTime,
                                           step.outDelay);
        }
    };
    if (mEdition == kGildra)
        for (const SlideStep& step : kStepsGildra) run(step);
    else
        for (const SlideStep& step : kSteps2013) run(step);
}

// Moves the mission panel alone, so the left column stays in view while Gildra's lists are
// exchanged.
void CSw3CampaignMenu::SlideOutMissionPanel() {
    if (!mPanel) return;
    mPanel->StartFade(1.0f, 0.0f, kPanelTime, 250.0f);
    mPanel->StartMove(mPanelRestingX, mMenuWidth, kPanelTime, 150.0f);
}

void CSw3CampaignMenu::SlideInMissionPanel() {
    if (!mPanel) return;
    mPanel->StartFade(0.0f, 1.0f, kPanelTime, 150.0f);
    mPanel->StartMove(mMenuWidth, mPanelRestingX, kPanelTime, 150.0f);
}

// Both panels must be in motion at once; if either is still, this is false. Back and load/save are
// refused while it is true.
bool CSw3CampaignMenu::IsSliding() const {
    return mTopLeft && mDownLeft && Moving(mTopLeft) && Moving(mDownLeft);
}

// Either half of a pair gives the same index, so OnEvent can switch on the pair. A null or foreign
// element gives -1.
int CSw3CampaignMenu::PairOf(const UIElement* element) const {
    if (!element) return -1;
    for (int i = 0; i < kPairs; ++i)
        if (mPairs[i].a && (element == mPairs[i].a || element == mPairs[i].b)) return i;
    return -1;
}

// The flag is set before the slide so that OnEvent is closed to input from this moment. The target
// is acted on later, in RunPending.
void CSw3CampaignMenu::Pend(int target) {
    mPending = target;
    mPendingFlag = true;
    SlideOut();
}

bool CSw3CampaignMenu::OnEvent(UIEvent* event) {
    // Refused while a choice waits, and left to the screens behind.
    if (mPendingFlag || !event) return false;
    UIElement* sender = event->GetSender();
    switch (event->GetType()) {
        case 2: {
            const int pair = PairOf(sender);
            switch (pair) {
                case kBack:
                case kContinue:
                case kStart:
                case kHighscores: Pend(pair); return true;
                case kNew:
                    // NewCampaign resets saved progress, so a player who has some is asked first.
                    // The confirmation comes back as a type 6 event below.
                    if (Progress().HasProgress())
                        AskNewCampaign();
                    else
                        Pend(kNew);
                    // The edition's one-time hint shows again in the new campaign.
                    if (mEdition == k2013) q4_showFireDroneHint.SetBool(true);
                    if (mEdition == k2014) q4_showFireHelicopterHint.SetBool(true);
                    return true;
                case kLoadSave:
                    // A click during the slide is dropped, yet still reported as handled.
                    if (!IsSliding()) Pend(kLoadSave);
                    return true;
                case kGildraList:
                case kNormalList:
                    // Set at once, because FillList reads it when SwitchList runs later. Pend is
                    // not used, as it would slide the whole menu out.
                    mGildraMode = pair == kGildraList;
                    SlideOutMissionPanel();
                    mPending = pair;
                    mPendingFlag = true;
                    return CSw3Dialog::OnEvent(event);
                default: break;
            }
            break;
        }
        case 1:
            // The sender is a part inside a list entry, so its parent is what identifies it. The
            // event counts as handled even when nothing is selected.
            if (sender && dynamic_cast<UISw3MissionListElement*>(sender->GetParent())) {
                if (mList && mList->GetSelected() >= 0) Pend(kStart);
                return true;
            }
            break;
        case 6: {
            CSw3Notice& notice = CSw3Notice::Instance();
            // Only the question this menu asked concerns it.
            if (sender == static_cast<UIElement*>(&notice)) {
                // A notice asked by another owner is passed on to the base class. For this menu's
                // own question, a refusal is consumed and changes nothing.
                if (notice.GetOwner() != this) break;
                if (notice.WasConfirmed()) Pend(kNew);
                return true;
            }
            break;
        }
        default: break;
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3CampaignMenu::OnBack() {
    if (IsSliding()) return;
    Pend(kBack);
}

void CSw3CampaignMenu::AskNewCampaign() {
    // Passing this as the owner is what lets OnEvent recognise the answer as its own.
    CSw3Notice::Instance().Ask(BLWString(u"ID_STATIC_REALLY_START_NEW_CAMPAIGN"), true, this,
                               BLWString(u"ID_NEWCAMPAIGN_HEADER"), false);
}

void CSw3CampaignMenu::Update() {
    CSw3Dialog::Update();
    // Read before any pending action runs, and handed to RunPending so that a start without a
    // selection is turned down there.
    const bool selected = mList && mList->GetSelected() >= 0;
    for (UIGeneralButton* b : {mPairs[kStart].a, mPairs[kHighscores].a}) {
        if (!b) continue;
        if (selected)
            b->Enable();
        else
            b->Disable();
    }
    if (mPendingFlag && mDownLeft && !Moving(mDownLeft)) {
        // Cleared first so that the menu accepts events again if the action leaves it open.
        mPendingFlag = false;
        RunPending(selected);
    }
}

void CSw3CampaignMenu::RunPending(bool hadSelection) {
    // Copied and reset before acting, because several actions close the menu and Clear resets the
    // member as well.
    const int target = mPending;
    mPending = -1;
    CSw3MainMenu* main = SW3Interface::MainMenu;
    switch (target) {
        case kBack:
            // Whatever edition was shown, 2014 is the selected one when the version selection
            // opens.
            CSw3MainMenu::SelectEdition2014();
            if (main) main->OpenVersionSelection(CSw3MainMenu::kPurposeCampaign);
            Close();
            break;
        case kStart:
            // The order of the test matters: without a selection StartMission is not evaluated, so
            // GetItem is not asked for entry -1.
            if (!hadSelection || !StartMission(mList->GetItem(mList->GetSelected()).mission, false))
                StayForLackOfMissions();
            break;
        case kContinue:
            if (!Continue()) StayForLackOfMissions();
            break;
        case kNew:
            if (!NewCampaign()) StayForLackOfMissions();
            break;
        case kHighscores: {
            // Turned into a mission index before Close, as Clear drops mList and mGildraMode. The
            // first entry, position 0, is mission 16 in 2013, 21 in 2014 and 13 in the Gildra
            // list. The normal list is looked up by order instead, and an order without a mission
            // gives -1.
            const int position = mList ? mList->GetSelected() : -1;
            int mission = -1;
            if (mEdition == k2013)
                mission = position + 16;
            else if (mEdition == k2014)
                mission = position + 21;
            else if (mGildraMode)
                mission = position + 13;
            else if (const ECampaignMission* entry = Progress().FindMissionByOrder(position))
                mission = entry->index;
            Close();
            CSw3CampaignHighscoreMenu::Instance().OpenFor(mission);
            break;
        }
        case kLoadSave:
            Close();
            CSw3LoadSaveMenu::Instance().Open();
            break;
        case kGildraList:
        case kNormalList: SwitchList(target == kGildraList); break;
        // Without a known target the menu would stay slid out, so it is brought back.
        default: SlideIn(true); break;
    }
}

// Shows only the pair that leads to the other list. The list itself follows mGildraMode, which
// OnEvent has already set, not the parameter. The refill must precede ApplyContinueRule, which
// judges the new mLastListed.
void CSw3CampaignMenu::SwitchList(bool gildra) {
    const bool showGildraPair = !gildra;
    for (UIGeneralButton* b : {mPairs[kGildraList].a, mPairs[kGildraList].b})
        if (b) showGildraPair ? b->Show() : b->Hide();
    for (UIGeneralButton* b : {mPairs[kNormalList].a, mPairs[kNormalList].b})
        if (b) showGildraPair ? b->Hide() : b->Show();
    mLastListed = FillList();
    if (mList) mList->Refresh(1);
    ApplyContinueRule();
    SlideInMissionPanel();
}

void CSw3CampaignMenu::StayForLackOfMissions() {
    // Nothing to start: the menu comes back with its buttons rather than leaving the
    // player in an empty frame, and says why.
    SlideIn(true);
    CSw3Notice::ShowMessage("ID_CAMPAIGN_NO_MISSIONS");
}

// Returns false only for a null entry. True means the request was handled: the mission is pending,
// the transport menu has taken over, or there was no current game to receive it.
bool CSw3CampaignMenu::StartMission(const ECampaignMission* entry, bool flag) {
    if (!entry) return false;
    if (IsAttached()) Close();
    if (CSw3MainMenu* main = SW3Interface::MainMenu; main && main->IsAttached()) main->Close();
    ECampaignProgress& progress = Progress();
    // The first special mission records that Gildra has begun and saves at once; later ones skip
    // this.
    if (entry->specialMission && !progress.IsGildraStarted()) {
        progress.SetGildraStarted(true);
        progress.SaveProgress();
    }
    // A transevac mission's units are bought first: the transport menu's Send starts it.
    if (CSw3TransevacMenu::OfferBeforeStart(entry->index, flag)) return true;
    if (Game* game = Game::Current()) {
        // Index 0, the test ground's, reads as no mission in the pending field.
        if (entry->index == 0)
            game->SetPendingSandbox(flag);
        else
            game->SetPendingCampaignMission(entry->index, flag);
    }
    return true;
}

// Starts the mission the list reported last: with mLastListed at 5, that is mission 5. Only a
// negative value falls back to the first mission of the edition, by order for 2013 and 2014 and by
// index 1 for Gildra.
bool CSw3CampaignMenu::Continue() {
    ECampaignProgress& progress = Progress();
    const ECampaignMission* entry = nullptr;
    if (mLastListed >= 0)
        entry = progress.FindMission(mLastListed);
    else if (mEdition == k2013)
        entry = progress.FindMissionByOrder(progress.GetFirstSpecialMission2013Order(),
                                            ECampaignProgress::Group::k2013);
    else if (mEdition == k2014)
        entry = progress.FindMissionByOrder(progress.GetFirstSpecialMission2014Order(),
                                            ECampaignProgress::Group::k2014);
    else
        entry = progress.FindMission(1);
    return entry && StartMission(entry, false);
}

bool CSw3CampaignMenu::NewCampaign() {
    ECampaignProgress& progress = Progress();
    if (mEdition != kGildra) {
        const bool in2014 = mEdition == k2014;
        // Resets only the edition on show: the first flag is set for 2014 and the second for 2013.
        progress.ResetProgress(in2014, !in2014, false, false);
        const int32_t first =
            in2014 ? progress.GetFirstSpecialMission2014Order() : progress.GetFirstSpecialMission2013Order();
        // The first mission of a kind is the one with the smallest order, whatever its index.
        if (const ECampaignMission* entry = progress.FindMissionByOrder(
                first, in2014 ? ECampaignProgress::Group::k2014 : ECampaignProgress::Group::k2013)) {
            StartMission(entry, false);
            progress.SaveProgress();
            return true;
        }
        return false;
    }
    // The last two flags split Gildra in the same way, the third for its own list and the fourth
    // for the normal one, so progress in the other list is not asked to be reset.
    progress.ResetProgress(false, false, mGildraMode, !mGildraMode);
    const int32_t tutorial = progress.GetTutorialMissionIndex();
    // The tutorial comes first only in the normal list, and only if it is not done, is enabled and
    // has an index. It bypasses StartMission, so both menus are closed here and no transport menu
    // is offered.
    if (!mGildraMode && !progress.IsTutorialDone() && q4_tutorialenabled.GetBool() && tutorial >= 0) {
        if (CSw3MainMenu* main = SW3Interface::MainMenu; main && main->IsAttached()) main->Close();
        if (IsAttached()) Close();
        if (Game* game = Game::Current()) game->SetPendingCampaignMission(tutorial, false);
        // Marked as done when it is launched, not when it is finished.
        progress.SetTutorialDone(true);
        progress.SaveProgress();
        return true;
    }
    // The Gildra list begins with its lowest order, the normal list with the mission of index 1.
    const ECampaignMission* entry = mGildraMode
                                        ? progress.FindMissionByOrder(progress.GetFirstSpecialMissionOrder(),
                                                                      ECampaignProgress::Group::kSpecial)
                                        : progress.FindMission(1);
    if (entry) StartMission(entry, false);
    // Saves even when no mission was found, so the reset above is kept.
    progress.SaveProgress();
    return entry != nullptr;
}

// Drops the element pointers before the base class clears the dialog. The backdrop is released
// only if this menu holds it, and the flag falls first, so a repeated Clear does not release it
// again.
void CSw3CampaignMenu::Clear() {
    Reset();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}
