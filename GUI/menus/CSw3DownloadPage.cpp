/*
 * Drives the full-screen download page with its progress bar, and holds the small save game
 * notice. Create loads the layout, fits the parts to the screen and binds the bar. SetProgress
 * hands fractions to Sw3ProgressBar, and one that gets shown renders a frame at once unless the
 * caller declines. mLoaded and the attached state gate that path, so reports outside the page's
 * time on screen do nothing. Open and Show hide the mouse cursor, Detach brings it back.
 */
#include "GUI/menus/CSw3DownloadPage.h"

#include "GUI/Sw3AppHooks.h"
#include "re_dodeziz/console/console.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"

#include <algorithm>
#include <cmath>

namespace {

UIMouseCursor* Cursor() {
    UIManager* manager = UIManager::GetInstance();
    return manager ? manager->GetCursor() : nullptr;
}

// Null both for an unknown id and for an element of another type, so one check covers both.
template <class T>
T* Find(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? dynamic_cast<T*>(found) : nullptr;
}

} // namespace

// --- Sw3ProgressBar ---

void Sw3ProgressBar::Bind(UIStaticBitmap* bar) {
    mBar = bar;
    mFullWidth = 0.0f;
    mLast = -1.0f;
    if (!bar) return;
    mFullWidth = bar->GetImageWidth();
    // A picture with no drawn width takes the bitmap's own width instead.
    if (mFullWidth <= 0.0f && bar->GetBitmap()) {
        float w = 0.0f, h = 0.0f;
        bar->GetBitmap()->GetSize(w, h);
        mFullWidth = w;
    }
}

// After 0.10 has been shown, 0.105 is dropped and 0.11 passes. Exactly 1 passes whatever came
// before, so the bar ends full even after 0.995. With mLast at -1, the first report after Bind or
// Restart is at least 1 away and is shown.
bool Sw3ProgressBar::Report(float fraction) {
    // NaN would slip through the step test below, since comparisons with it are false, and reach
    // the widths.
    if (std::isnan(fraction)) return false;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // A step of a hundredth as written (0.10 to 0.11) is one, although in floats it comes
    // out a little short of 0.01.
    if (fraction != 1.0f && std::fabs(fraction - mLast) < kStep - 1e-5f) return false;
    mLast = fraction;
    if (mBar) {
        const float width = fraction * mFullWidth;
        // With a full width of 400, a fraction of 0.25 makes both widths 100; at 0 the bar is 0
        // wide and its picture 1.
        mBar->SetWidth(width);
        mBar->SetImageWidth(std::max(width, 1.0f));
    }
    return true;
}

// --- CSw3DownloadPage ---

bool CSw3DownloadPage::Create() {
    if (!Load(kLayout)) return false;
    mBriefing = Find<UIStaticText>(*this, "briefing");
    UIStaticBitmap* bar = Find<UIStaticBitmap>(*this, "progressbar");
    mBackground = Find<UIStaticBitmap>(*this, "bmpBackground");
    const char* missing = !mBriefing     ? "briefing"
                          : !bar         ? "progressbar"
                          : !mBackground ? "bmpBackground"
                                         : nullptr;
    if (missing) {
        // A layout from a modification that lacks a part the page drives.
        ConPrint("?CSw3DownloadPage: missing element '%s'", missing);
        Clear();
        return false;
    }
    // Centred on the screen in pixels (the layout's picture fits the page, which is the
    // whole screen below).
    const float screenW = ui::GetScreenWidth(), screenH = ui::GetScreenHeight();
    const UITransform& back = mBackground->GetTransform();
    // A picture 1024 wide on a screen 1280 wide gets the offset 640 - 512 = 128.
    mBackground->SetX(0.0f, screenW * 0.5f - back.width * 0.5f);
    mBackground->SetY(0.0f, screenH * 0.5f - back.height * 0.5f);
    mProgress.Bind(bar);
    // Not loaded yet: this first report shows nothing (the page's show draws the bar).
    SetProgress(0.0f, true);
    if (UIManager* manager = UIManager::GetInstance()) manager->ResetTooltipFade();
    if (UIElement* loading = Find<UIElement>(*this, "loading")) loading->CenterOnScreen();
    // Among the children: the page itself answers to "DownloadPage" (ids ignore case).
    UIBase* box = FindChildById("downloadpage");
    if (UIElement* page = box ? box->AsElement() : nullptr) {
        page->SetHeight(screenH);
        page->SetWidth(screenW);
    }
    mLoaded = true;
    return true;
}

void CSw3DownloadPage::Open() {
    CSw3BasePage::Open();
    if (UIMouseCursor* cursor = Cursor()) cursor->Hide();
}

void CSw3DownloadPage::Show() {
    CSw3BasePage::Show();
    // If the last shown fraction was 0, another 0 would be dropped as too small a step; Restart
    // makes sure it is drawn.
    mProgress.Restart();
    SetProgress(0.0f, true);
    if (UIMouseCursor* cursor = Cursor()) cursor->Hide();
}

void CSw3DownloadPage::Detach() {
    CSw3BasePage::Detach();
    if (UIMouseCursor* cursor = Cursor()) cursor->Show();
}

void CSw3DownloadPage::Clear() {
    mLoaded = false;
    mBriefing = nullptr;
    mBackground = nullptr;
    // Binding null also resets the width and the last fraction, so the bar keeps no pointer into
    // the old layout.
    mProgress.Bind(nullptr);
    CSw3BasePage::Clear();
}

void CSw3DownloadPage::SetBriefingTextId(const BLWString& id) {
    if (mBriefing) mBriefing->SetTextId(id);
}

void CSw3DownloadPage::SetProgress(float fraction, bool noFrame) {
    if (!mLoaded || !IsAttached()) return;
    // A dropped report renders nothing: a steadily rising download costs about a hundred frames,
    // however finely it reports.
    if (!mProgress.Report(fraction)) return;
    if (!noFrame) sw3::RunModalFrame();
}

// --- CSw3LoadingSaveGame ---

CSw3LoadingSaveGame& CSw3LoadingSaveGame::Instance() {
    static CSw3LoadingSaveGame* notice = new CSw3LoadingSaveGame();
    return *notice;
}

// Neither text is required. A layout without one still opens, and the matching setter then does
// nothing.
bool CSw3LoadingSaveGame::Create() {
    if (!Load(kLayout)) return false;
    mName = Find<UIStaticText>(*this, "name");
    mCreationTime = Find<UIStaticText>(*this, "creationTime");
    return true;
}

void CSw3LoadingSaveGame::Clear() {
    mName = nullptr;
    mCreationTime = nullptr;
    CSw3Dialog::Clear();
}

void CSw3LoadingSaveGame::SetName(const BLWString& text) {
    if (mName) mName->SetText(text);
}

void CSw3LoadingSaveGame::SetCreationTime(const BLWString& text) {
    if (mCreationTime) mCreationTime->SetText(text);
}
