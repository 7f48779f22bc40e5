/*
 * Binds the layout's elements to pointers, fills them from console variables and turns clicks and
 * slider moves into new values. A change of page or a way out takes two steps: OnEvent or OnBack
 * starts the slides and sets mPending with mPendingTarget, then Update finishes once the slides
 * have ended, by bringing in the next page or closing the dialog. The members ending in Read keep
 * what a page found when it was read; applying compares with them and Escape restores from them.
 * Create relies on the pointers being null, which the constructor and Clear bring about through
 * Reset.
 */
#include "GUI/menus/CSw3OptionsMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3ModsMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/state/GameVariables.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "audio/stream.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UISlider.h"

#include <cmath>

BLVariable q4_scrollspeed("q4_scrollspeed", 1.0f, BLVariable::kPersistent);
// Exists only for its initializer, which runs SetVariableTyped during static initialization. It
// must stay below q4_scrollspeed, since objects in one source file are constructed in the order
// they are written.
[[maybe_unused]] const bool kScrollSpeedTyped = (SetVariableTyped(q4_scrollspeed), true);

namespace {

// Indexed by Page, so the rows must keep the order of that enum; a row holds the two buttons that
// are paired into one tab.
constexpr const char* kTabIds[CSw3OptionsMenu::kPages][2] = {
    {"btnSelectGameOptions", "btnSelectGameOptions2"},
    {"btnSelectGfxOptions", "btnSelectGfxOptions2"},
    {"btnSelectSoundOptions", "btnSelectSoundOptions2"},
    {"btnSelectUserOptions", "btnSelectUserOptions2"}};
// Indexed by Page like kTabIds; Update uses one index for both the tab clicked and the box shown.
constexpr const char* kBoxIds[CSw3OptionsMenu::kPages] = {"boxGameOptions", "boxGfxOptions",
                                                          "boxSoundOptions", "boxUserOptions"};
// A slider counts as moved only beyond this distance from the value read, so float rounding is not
// taken for a choice.
constexpr float kTolerance = 0.001f;

// Null when there is no variable manager or no variable of that name; callers must check.
BLVariable* Find(const char* name) {
    BLVariableManager* variables = GetVariableManager();
    return variables ? variables->Find(name) : nullptr;
}

UIElement* OptionsMenuElementById(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsElement() : nullptr;
}

UIGeneralButton* OptionsMenuButtonById(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsGeneralButton() : nullptr;
}

// An id that is absent and an element of another type both give null, because dynamic_cast passes
// null through and fails on a mismatch. The rest of the menu treats either as an element the
// layout does not have.
template <class T>
T* Typed(UIContainer& in, const char* id) {
    return dynamic_cast<T*>(in.FindById(id));
}

void SetEnabled(UIGeneralButton* button, bool on) {
    if (!button) return;
    if (on)
        button->Enable();
    else
        button->Disable();
}

void SetTextId(UIStaticText* text, const char16_t* id) {
    if (text) text->SetTextId(BLWString(id));
}

bool IsPlaying(ASampleRef& preview) {
    return preview.mSample && preview.mSample->IsPlaying();
}

void StopPreview(ASampleRef& preview) {
    if (IsPlaying(preview)) preview.mSample->Stop();
}

// Plays the preview once unless it already plays (or its page is not on the screen), and
// follows the category's volume either way.
void PlayPreview(ASampleRef& preview, bool pageShown, float categoryVolume) {
    // Without a loaded sample there is nothing to play or to set a volume on.
    if (!preview.mSample) return;
    if (!preview.mSample->IsPlaying() && pageShown) preview.mSample->Play(false);
    preview.mSample->SetVolume(LinearToDirectSoundVolume(categoryVolume));
}

} // namespace

// The escape handlers capture this, so they may stay registered only as long as the object lives;
// the destructor replaces them with empty ones.
CSw3OptionsMenu::CSw3OptionsMenu() {
    Reset();
    MenuEscape::SetScreen(MenuEscape::kOptions, {[this] { return IsAttached(); }, [this] { OnBack(); }});
}

CSw3OptionsMenu::~CSw3OptionsMenu() {
    MenuEscape::SetScreen(MenuEscape::kOptions, {});
    if (mEffectsPreview.mSample) mEffectsPreview.Release();
    if (mVideosPreview.mSample) mVideosPreview.Release();
}

// Drops the pointers into the element tree and any pending action, but leaves the chosen and read
// values alone; the Read methods refill those. Any new element pointer must be added here, or it
// would dangle after a closing.
void CSw3OptionsMenu::Reset() {
    mBack[0] = mBack[1] = nullptr;
    mMods[0] = mMods[1] = nullptr;
    for (auto& pair : mTabs) pair[0] = pair[1] = nullptr;
    for (UIElement*& box : mBoxes) box = nullptr;
    mCurrentPage = nullptr;
    mTooltipsText = mScrollText = mTutorialText = nullptr;
    mTooltipsLeft = mTooltipsRight = mScrollLeft = mScrollRight = mTutorialLeft = mTutorialRight = nullptr;
    mMusicSlider = mEffectsSlider = mVideosSlider = nullptr;
    mResolutionText = mAntialiasText = nullptr;
    mResolutionLeft = mResolutionRight = mAntialiasLeft = mAntialiasRight = mSaveSettings = nullptr;
    mBrightnessSlider = nullptr;
    for (int q = 0; q < kQualities; ++q) {
        mQualityText[q] = nullptr;
        mQualityLeft[q] = mQualityRight[q] = nullptr;
    }
    for (UITextEdit*& edit : mLettering) edit = nullptr;
    mBuild = mClear = nullptr;
    mPanelTop = mPanelDown = nullptr;
    mPendingTarget = nullptr;
    mPending = false;
    // Loaded once and kept: the previews start without a wait every time the page opens.
    if (!mEffectsPreview.mSample) mEffectsPreview.Load(BLWString(kEffectsPreview), ASC_VOLUME);
    if (!mVideosPreview.mSample) mVideosPreview.Load(BLWString(kVideosPreview), ASC_VOLUME);
}

// Order matters here: resting positions and widths are taken from the fresh layout before SlideIn
// starts moving things, and the current page is set before the first slide. A layout that fails to
// load leaves the menu without elements and returns false.
bool CSw3OptionsMenu::Create() {
    if (!Load(kLayout)) return false;
    mBack[0] = OptionsMenuButtonById(*this, "OptionsBtnBack");
    mBack[1] = OptionsMenuButtonById(*this, "OptionsBtnBack2");
    UIDualButton::Pair(mBack[0], mBack[1]);
    // The modifications open from here, where a player looks for what changes the game;
    // a layout without the pair simply has no way there.
    if (FindById("OptionsBtnMods")) {
        mMods[0] = OptionsMenuButtonById(*this, "OptionsBtnMods");
        mMods[1] = OptionsMenuButtonById(*this, "OptionsBtnMods2");
        UIDualButton::Pair(mMods[0], mMods[1]);
    }
    for (int page = 0; page < kPages; ++page) {
        mTabs[page][0] = OptionsMenuButtonById(*this, kTabIds[page][0]);
        mTabs[page][1] = OptionsMenuButtonById(*this, kTabIds[page][1]);
        UIDualButton::Pair(mTabs[page][0], mTabs[page][1]);
    }
    // The width of the game tab serves for the other tabs, the modifications pair and the back
    // pair as well, so the layout should give them equal widths.
    if (mTabs[kGame][0]) mTabWidth = mTabs[kGame][0]->GetTransform().width;

    for (int page = 0; page < kPages; ++page) mBoxes[page] = OptionsMenuElementById(*this, kBoxIds[page]);
    for (int page : {kGfx, kSound, kUser})
        if (mBoxes[page]) mBoxes[page]->Hide();
    // The resting place of the game box is used for the other three pages too.
    if (mBoxes[kGame]) mPageRestingX = mBoxes[kGame]->GetTransform().offsetX;

    mTooltipsText = Typed<UIStaticText>(*this, "textTooltips");
    mTooltipsLeft = OptionsMenuButtonById(*this, "btnTooltipsLeft");
    mTooltipsRight = OptionsMenuButtonById(*this, "btnTooltipsRight");
    mScrollText = Typed<UIStaticText>(*this, "textScrollspeed");
    mScrollLeft = OptionsMenuButtonById(*this, "btnScrollspeedLeft");
    mScrollRight = OptionsMenuButtonById(*this, "btnScrollspeedRight");
    mTutorialText = Typed<UIStaticText>(*this, "textTutorial");
    mTutorialLeft = OptionsMenuButtonById(*this, "btnTutorialLeft");
    mTutorialRight = OptionsMenuButtonById(*this, "btnTutorialRight");
    ReadGameOptions();

    mMusicSlider = Typed<UISlider>(*this, "sliderVolumeMusic");
    mEffectsSlider = Typed<UISlider>(*this, "sliderVolumeFX");
    mVideosSlider = Typed<UISlider>(*this, "sliderVolumeVideos");
    // The sound box is already hidden at this point, so sliders moved to their stored values do
    // not start a preview.
    ReadSoundOptions();

    FindGfxElements();
    FindLetteringElements();

    LeavePage(kGame);
    mSwitchDuration = kPageSwitchDuration;
    mCurrentPage = mBoxes[kGame];

    // The flag remembers that this opening took the backdrop, so that Clear releases it once and
    // only if it was acquired.
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }

    mPanelTop = OptionsMenuElementById(*this, "OptionsSliderTopLeft");
    mPanelDown = OptionsMenuElementById(*this, "OptionsSliderDownLeft");
    if (mPanelTop) mPanelRestingX = mPanelTop->GetTransform().offsetX;

    if (UIElement* frame = OptionsMenuElementById(*this, "optionsmenu")) {
        frame->CenterOnScreen();
        // Pages start from, and leave to, an offset equal to the frame's width: with a frame 1024
        // wide, a page slides between 1024 and mPageRestingX.
        mPageStartX = frame->GetTransform().width;
    }

    SelectTab(kGame);
    // Forced, because the panel still stands at its resting offset after loading and an unforced
    // call would return without any animation.
    SlideIn(true);
    return true;
}

void CSw3OptionsMenu::Clear() {
    // Before the base class clears the elements, so that no member points at one that is gone.
    Reset();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

// --- Slides ---

void CSw3OptionsMenu::SlideIn(bool force) {
    if (!mPanelTop) return;
    if (!force && mPanelTop->GetTransform().offsetX == mPanelRestingX) return;
    const float out = -mPanelTop->GetTransform().width;
    mPanelTop->StartFade(0.0f, 1.0f, 300.0f, 0.0f);
    mPanelTop->StartMove(out, mPanelRestingX, 300.0f, 0.0f);
    float delay = 250.0f;
    for (int page = 0; page < kPages; ++page, delay += 40.0f)
        CSw3MainMenu::GrowButtonPair(mTabs[page][0], mTabs[page][1], mTabWidth, 250.0f, delay);
    if (mPanelDown) {
        mPanelDown->StartFade(0.0f, 1.0f, 300.0f, 410.0f);
        mPanelDown->StartMove(out, mPanelRestingX, 300.0f, 410.0f);
    }
    CSw3MainMenu::GrowButtonPair(mMods[0], mMods[1], mTabWidth, 250.0f, 450.0f);
    CSw3MainMenu::GrowButtonPair(mBack[0], mBack[1], mTabWidth, 250.0f, 490.0f);
    SlideInPage(mBoxes[kGame], kPageSlideDuration, 490.0f);
}

// The way back of SlideIn, with the tabs at 250, 290 and 330, the lower panel at 370, both button
// pairs at 410 and the page at 450. It only starts the animations; closing is left to Update, so
// callers set mPending and mPendingTarget as well.
void CSw3OptionsMenu::SlideOut() {
    if (!mPanelTop) return;
    const float out = -mPanelTop->GetTransform().width;
    // Already outside: starting again would make the panel jump back to its resting place first.
    if (mPanelTop->GetTransform().offsetX == out) return;
    mPanelTop->StartFade(1.0f, 0.0f, 300.0f, 0.0f);
    mPanelTop->StartMove(mPanelRestingX, out, 300.0f, 0.0f);
    // The lettering tab stays; it goes with the rest when the dialog closes.
    float delay = 250.0f;
    for (int page : {kGame, kGfx, kSound}) {
        CSw3MainMenu::ShrinkButtonPair(mTabs[page][0], mTabs[page][1], mTabWidth, 250.0f, delay);
        delay += 40.0f;
    }
    if (mPanelDown) {
        mPanelDown->StartFade(1.0f, 0.0f, 300.0f, 370.0f);
        mPanelDown->StartMove(mPanelRestingX, -mPanelDown->GetTransform().width, 300.0f, 370.0f);
    }
    CSw3MainMenu::ShrinkButtonPair(mMods[0], mMods[1], mTabWidth, 250.0f, 410.0f);
    CSw3MainMenu::ShrinkButtonPair(mBack[0], mBack[1], mTabWidth, 250.0f, 410.0f);
    if (!mCurrentPage) return;
    bool known = false;
    // Only one of the four boxes may be slid out; for any other pointer the panels still leave,
    // but the page is left alone and a line is logged.
    for (UIElement* box : mBoxes) known = known || (box && box == mCurrentPage);
    if (!known) {
        ConPrintAndLog("Something goes wrong here in Sw3OptionsMenu SlideOut");
        return;
    }
    SlideOutPage(mCurrentPage, kPageSlideDuration, 450.0f);
}

void CSw3OptionsMenu::SlideInPage(UIElement* page, float duration, float delay) {
    // The dialog itself is shown first, even when there is no page to slide.
    if (IsHidden()) CSw3Dialog::Show();
    if (!page) return;
    page->StartFade(0.0f, 1.0f, duration, delay);
    page->StartMove(mPageStartX, mPageRestingX, duration, delay);
}

void CSw3OptionsMenu::SlideOutPage(UIElement* page, float duration, float delay) {
    if (!page) return;
    page->StartFade(1.0f, 0.0f, duration, delay);
    // Starts from where the page is now rather than from its resting place, so a page caught
    // halfway does not jump.
    page->StartMove(page->GetTransform().offsetX, mPageStartX, duration, delay);
}

bool CSw3OptionsMenu::IsSliding() const {
    return mPanelTop && mPanelDown && mPanelTop->IsAnimating() && mPanelDown->IsAnimating();
}

// --- Tabs ---

int CSw3OptionsMenu::TabOf(const UIElement* element) const {
    if (!element) return -1;
    for (int page = 0; page < kPages; ++page)
        if (element == mTabs[page][0] || element == mTabs[page][1]) return page;
    return -1;
}

// The tab of the given page gets both its buttons disabled, the other tabs get theirs enabled.
void CSw3OptionsMenu::SelectTab(int page) {
    for (int other = 0; other < kPages; ++other)
        for (UIGeneralButton* button : mTabs[other]) SetEnabled(button, other != page);
}

// Works on mCurrentPage, not on the argument. Only the game and sound pages are written here;
// graphics choices are dropped by the caller, and the lettering page has no settings to write.
// With no current page, as during Create, it does nothing.
void CSw3OptionsMenu::LeavePage(int) {
    if (!mCurrentPage) return;
    if (mCurrentPage == mBoxes[kGame]) {
        ApplyGameOptions();
    } else if (mCurrentPage == mBoxes[kSound]) {
        ApplySoundOptions();
    }
    SlideOutPage(mCurrentPage, mSwitchDuration, 0.0f);
}

void CSw3OptionsMenu::Update() {
    CSw3Dialog::Update();
    // Waits for the old page and for the clicked button, since both may still be animating. On the
    // way back the page ends last, at 450 + 300 = 750, while the back buttons are done at 410 +
    // 250 = 660.
    if (mPending && mPendingTarget && mCurrentPage && !mCurrentPage->IsAnimating() &&
        !mPendingTarget->IsAnimating()) {
        UIElement* target = mPendingTarget;
        // Cleared before acting, so that the action runs once and OnEvent takes input again.
        mPendingTarget = nullptr;
        mPending = false;
        const int page = TabOf(target);
        if (page >= 0) {
            UIElement* box = mBoxes[page];
            // Shown before its options are read and before it slides in; the page left behind is
            // hidden only now, after its own slide has ended.
            if (box) box->Show();
            for (UIElement* other : mBoxes)
                if (other && other == mCurrentPage && other != box) other->Hide();
            // Reads the variables afresh, which also makes their present values the new reference
            // for later comparisons and for Escape.
            switch (page) {
                case kGame: ReadGameOptions(); break;
                case kGfx: ReadGfxOptions(); break;
                case kSound: ReadSoundOptions(); break;
                default: break;
            }
            SlideInPage(box, mSwitchDuration, 0.0f);
            mCurrentPage = box;
        } else if (target == mBack[0]) {
            UIDialog::Close();
            if (CSw3MainMenu* main = SW3Interface::MainMenu) main->SlideIn(true);
            // Leaves at once, because the closing drops the elements that the code below would
            // use.
            return;
        }
    }
    UpdateBuildButton();
}

// --- Events ---

bool CSw3OptionsMenu::OnEvent(UIEvent* event) {
    // During a change of page or a way out no event is handled, not even by the base class; a
    // second click would otherwise replace the pending target midway.
    if (mPending) return false;
    if (!event) return false;
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    if (type == 2 && sender) {
        if (sender == mBack[0] || sender == mBack[1]) {
            // Whichever button of the pair was clicked, the first one is stored, because Update
            // compares with mBack[0] only.
            mPendingTarget = mBack[0];
            mPending = true;
            // Both pages are applied whichever is shown. A page already written when it was left
            // is compared with its old Read values again, so the same values are simply written
            // once more.
            ApplyGameOptions();
            ApplySoundOptions();
            SlideOut();
            return true;
        }
        if (sender && (sender == mMods[0] || sender == mMods[1])) {
            // In front of the settings, which stay where they are for its way back.
            CSw3ModsMenu::Instance().Open();
            return true;
        }
        if (const int page = TabOf(sender); page >= 0) {
            SelectTab(page);
            LeavePage(page);
            // Graphics choices last only through a confirmed save, so a change of tab discards
            // them.
            if (GfxOptionsChanged()) RevertGfxOptions();
            mPendingTarget = mTabs[page][0];
            mPending = true;
            return true;
        }
        if (sender == mTooltipsLeft || sender == mTooltipsRight) {
            ShowTooltips(!mTooltips);
            return true;
        }
        if (sender == mTutorialLeft || sender == mTutorialRight) {
            ShowTutorial(!mTutorial);
            return true;
        }
        if (sender == mScrollLeft) {
            // Adding 2 modulo 3 is one step back without going negative: slow (0) wraps to fast
            // (2), and fast goes to medium (1).
            ShowScrollSpeed((mScrollLevel + 2) % 3);
            return true;
        }
        if (sender == mScrollRight) {
            ShowScrollSpeed((mScrollLevel + 1) % 3);
            return true;
        }
        if (OnGfxClick(sender)) return true;
    }
    if (type == 6 && sender) {
        CSw3Notice& notice = CSw3Notice::Instance();
        // The notice is shared by the menus, so the owner must be checked before its answer is
        // taken as one to this screen's question. A cancelled question is handled too, but changes
        // nothing.
        if (sender == static_cast<UIElement*>(&notice) && notice.GetOwner() == this) {
            if (notice.WasConfirmed()) ApplyGfxOptionsAndQuit();
            return true;
        }
    }
    if (type == UISlider::kEventValueChanged && sender) {
        // Only sliders known to this menu are taken; any other slider's event goes on to the base
        // class.
        if (auto* slider = dynamic_cast<UISlider*>(sender);
            slider && (slider == mMusicSlider || slider == mEffectsSlider || slider == mVideosSlider ||
                       slider == mBrightnessSlider)) {
            OnSliderChanged(slider);
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}

// Game choices still on the page are not applied, but those written by an earlier change of tab
// stay. The call is ignored while both panels are animating.
void CSw3OptionsMenu::OnBack() {
    if (IsSliding()) return;
    RevertVolumesAndBrightness();
    mPendingTarget = mBack[0];
    mPending = true;
    SlideOut();
}

// --- Game page ---

void CSw3OptionsMenu::ReadGameOptions() {
    BLVariable* tooltips = Find("ui_tooltips");
    // A missing variable shows as on, and ApplyGameOptions then has nothing to write to.
    mTooltipsRead = tooltips ? tooltips->GetBool() : true;
    ShowTooltips(mTooltipsRead);
    const float speed = q4_scrollspeed.GetFloat();
    // Any speed is sorted into one of three levels: 0.5 is slow, 0.75 medium and 1.5 fast. The
    // levels write 0.5, 1.0 and 2.0, which sort back into the same level.
    mScrollLevelRead = speed <= 0.5f ? kSlow : speed <= 1.0f ? kMedium : kFast;
    ShowScrollSpeed(mScrollLevelRead);
    mTutorialRead = q4_tutorialenabled.GetBool();
    ShowTutorial(mTutorialRead);
}

void CSw3OptionsMenu::ShowTooltips(bool on) {
    mTooltips = on;
    SetTextId(mTooltipsText, on ? u"ID_STATIC_ON" : u"ID_STATIC_OFF");
}

void CSw3OptionsMenu::ShowScrollSpeed(int level) {
    mScrollLevel = level;
    switch (level) {
        case kSlow: SetTextId(mScrollText, u"ID_OPTION_SCROLLSPEED_SLOW"); break;
        case kMedium: SetTextId(mScrollText, u"ID_OPTION_SCROLLSPEED_MEDIUM"); break;
        case kFast: SetTextId(mScrollText, u"ID_OPTION_SCROLLSPEED_FAST"); break;
        default: break;
    }
}

void CSw3OptionsMenu::ShowTutorial(bool on) {
    mTutorial = on;
    SetTextId(mTutorialText, on ? u"ID_STATIC_ON" : u"ID_STATIC_OFF");
}

void CSw3OptionsMenu::ApplyGameOptions() {
    // Keys held while the menu was open must not go on acting in the game.
    if (InputManager* input = InputManager::GetInstance()) input->ClearDeviceStates();
    if (mTooltips != mTooltipsRead)
        if (BLVariable* tooltips = Find("ui_tooltips")) tooltips->SetBool(mTooltips);
    // Comparing levels, not speeds, preserves a speed between the steps: 1.5 reads as fast and
    // stays 1.5 unless another level is chosen.
    if (mScrollLevel != mScrollLevelRead) ApplyScrollSpeed(mScrollLevel);
    if (mTutorial != mTutorialRead) q4_tutorialenabled.SetBool(mTutorial);
}

void CSw3OptionsMenu::ApplyScrollSpeed(int level) {
    switch (level) {
        case kSlow: q4_scrollspeed.SetFloat(0.5f); break;
        case kMedium: q4_scrollspeed.SetFloat(1.0f); break;
        case kFast: q4_scrollspeed.SetFloat(2.0f); break;
        default: break;
    }
}

// --- Sound page ---

void CSw3OptionsMenu::PutSlider(UISlider* slider, float value) {
    if (!slider) return;
    const float before = slider->GetValue();
    // The slider's own event would reach only an attached dialog; while the page is being
    // built the change is handled here, exactly as the event would be.
    slider->SetValue(value, false);
    // Compares what the slider really holds before and after, so a value it already had causes no
    // volume change and no preview.
    if (slider->GetValue() != before) OnSliderChanged(slider);
}

void CSw3OptionsMenu::ReadSoundOptions() {
    // The three values are taken before any slider moves, because moving one writes its variable
    // through OnSliderChanged.
    mMusicRead = a_musicvolume.GetFloat();
    mEffectsRead = a_3dvolume.GetFloat();
    mVideosRead = a_videovolume.GetFloat();
    PutSlider(mMusicSlider, mMusicRead);
    PutSlider(mEffectsSlider, mEffectsRead);
    PutSlider(mVideosSlider, mVideosRead);
}

// Tells the sliders apart by pointer and applies the value at once, so a drag is heard or seen
// while it goes on. The slider must not be null.
void CSw3OptionsMenu::OnSliderChanged(UISlider* slider) {
    const float v = slider->GetValue();
    if (slider == mMusicSlider)
        SetMusicVolume(v);
    else if (slider == mEffectsSlider)
        SetEffectsVolume(v);
    else if (slider == mVideosSlider)
        SetVideoVolume(v);
    else if (slider == mBrightnessSlider)
        SetBrightness(v);
}

// Gives the main menu's running music its new level. Without a helper the level comes from
// a_musicvolume, so callers write that variable first. No main menu or no music means nothing to
// do.
void CSw3OptionsMenu::SetMenuMusicVolume() {
    CSw3MainMenu* main = SW3Interface::MainMenu;
    AStream* music = main ? main->GetMusic() : nullptr;
    if (!music) return;
    AHelper* helper = AHelper::GetInstance();
    music->SetVolume(LinearToDirectSoundVolume(helper ? helper->GetMusicVolume() : a_musicvolume.GetFloat()));
}

void CSw3OptionsMenu::SetMusicVolume(float v) {
    a_musicvolume.SetFloat(v);
    SetMenuMusicVolume();
    // The previews would cover the music being judged.
    StopPreview(mEffectsPreview);
    StopPreview(mVideosPreview);
}

void CSw3OptionsMenu::SetEffectsVolume(float v) {
    a_3dvolume.SetFloat(v);
    // One slider drives three variables, with the 2D sounds at half its level: 0.8 gives 0.8 for
    // 3D and voices and 0.4 for 2D. RevertVolumesAndBrightness must keep the same ratio.
    a_2dvolume.SetFloat(v * 0.5f);
    a_voicevolume.SetFloat(v);
    AHelper* helper = AHelper::GetInstance();
    // The preview starts only while the sound page is visible; otherwise just its volume is
    // updated.
    const bool shown = mBoxes[kSound] && !mBoxes[kSound]->IsHidden();
    PlayPreview(mEffectsPreview, shown, helper ? helper->Get2DVolume() : a_2dvolume.GetFloat());
    StopPreview(mVideosPreview);
}

void CSw3OptionsMenu::SetVideoVolume(float v) {
    a_videovolume.SetFloat(v);
    AHelper* helper = AHelper::GetInstance();
    const bool shown = mBoxes[kSound] && !mBoxes[kSound]->IsHidden();
    PlayPreview(mVideosPreview, shown, helper ? helper->GetVideoVolume() : a_videovolume.GetFloat());
    StopPreview(mEffectsPreview);
}

// Sliders the layout lacks count as unchanged. With the tolerance of 0.001, a move from 0.5 to
// 0.5005 is no change, one to 0.51 is.
bool CSw3OptionsMenu::SoundOptionsChanged() const {
    auto differs = [](const UISlider* slider, float read) {
        return slider && std::fabs(slider->GetValue() - read) > kTolerance;
    };
    return differs(mMusicSlider, mMusicRead) || differs(mEffectsSlider, mEffectsRead) ||
           differs(mVideosSlider, mVideosRead);
}

void CSw3OptionsMenu::ApplySoundOptions() {
    if (!SoundOptionsChanged()) return;
    if (mMusicSlider && std::fabs(mMusicSlider->GetValue() - mMusicRead) > kTolerance)
        SetMusicVolume(mMusicSlider->GetValue());
    if (mEffectsSlider && std::fabs(mEffectsSlider->GetValue() - mEffectsRead) > kTolerance)
        SetEffectsVolume(mEffectsSlider->GetValue());
    if (mVideosSlider && std::fabs(mVideosSlider->GetValue() - mVideosRead) > kTolerance)
        a_videovolume.SetFloat(mVideosSlider->GetValue());
}

// Goes back to the last reading, not to the opening of the menu: if music went from 0.5 to 0.8 and
// the sound page was then left and shown again, 0.8 is what comes back.
void CSw3OptionsMenu::RevertVolumesAndBrightness() {
    a_musicvolume.SetFloat(mMusicRead);
    SetMenuMusicVolume();
    a_3dvolume.SetFloat(mEffectsRead);
    a_2dvolume.SetFloat(mEffectsRead * 0.5f);
    a_voicevolume.SetFloat(mEffectsRead);
    r_gamma.SetFloat(mGammaRead);
    a_videovolume.SetFloat(mVideosRead);
}
