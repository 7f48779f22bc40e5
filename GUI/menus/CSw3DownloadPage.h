#pragma once
// The full-screen page while the game fetches an update: a text naming the update and a
// bar that follows the download. The page builds its elements each time it opens and
// destroys them when it closes.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

class UIStaticBitmap;
class UIStaticText;

// The loading pages' progress bar: reports closer than 1 % to the last one shown are
// left out (except the end), the bar and its picture grow from the left, the picture at
// least one unit wide.
class Sw3ProgressBar {
public:
    static constexpr float kStep = 0.01f;

    // Takes the bar; its full width is its picture's drawn width now. Shows nothing.
    void Bind(UIStaticBitmap* bar);
    // Forgets the shown fraction (the next report is shown whatever it is).
    void Restart() { mLast = -1.0f; }
    // NaN is ignored and other values are held to 0..1. True when the report was shown.
    bool Report(float fraction);
    float GetLastFraction() const { return mLast; }
    float GetFullWidth() const { return mFullWidth; }
    UIStaticBitmap* GetBar() const { return mBar; }

private:
    UIStaticBitmap* mBar = nullptr;
    float mFullWidth = 0.0f;
    float mLast = -1.0f;
};

class CSw3DownloadPage : public CSw3BasePage {
public:
    static constexpr const char16_t* kLayout = u"base:gui/loading/download.xml";

    const char* GetClassName() const override { return "UIPage"; }
    // The layout with "briefing", "progressbar" and "bmpBackground" (a missing one fails
    // with "?CSw3DownloadPage: missing element '%s'"); the background centred on the
    // screen, "loading" centred, "downloadpage" as large as the screen.
    bool Create() override;
    // Built, attached, shown; the cursor hidden.
    void Open() override;
    // Shown again from an empty bar, the cursor hidden.
    void Show() override;
    // Closed (elements destroyed), then the cursor shown.
    void Detach() override;
    void Clear() override;

    void SetBriefingTextId(const BLWString& id);
    // Nothing unless the page is built and attached; a shown report renders one modal
    // frame unless noFrame.
    void SetProgress(float fraction, bool noFrame);

    bool IsLoaded() const { return mLoaded; }
    UIStaticText* GetBriefing() const { return mBriefing; }
    UIStaticBitmap* GetBackground() const { return mBackground; }
    const Sw3ProgressBar& GetProgressBar() const { return mProgress; }

private:
    bool mLoaded = false;
    UIStaticText* mBriefing = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    Sw3ProgressBar mProgress;
};

// A small notice with the name and creation time of a save game; held ready, opened by
// nothing.
class CSw3LoadingSaveGame : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/loadingsavegame.xml";

    static CSw3LoadingSaveGame& Instance();
    bool Create() override;
    void Clear() override;
    void SetName(const BLWString& text);
    void SetCreationTime(const BLWString& text);
    UIStaticText* GetNameText() const { return mName; }
    UIStaticText* GetCreationTimeText() const { return mCreationTime; }

private:
    UIStaticText* mName = nullptr;
    UIStaticText* mCreationTime = nullptr;
};
