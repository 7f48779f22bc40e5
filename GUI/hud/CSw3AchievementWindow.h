#pragma once
// The window that presents unlocked achievements one at a time with picture and title.
// The mission is paused while it is open; achievements unlocked meanwhile wait in a queue
// and follow on "Continue" or after ten seconds each.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <deque>
#include <functional>

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3AchievementWindow : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Notice/AchievementWindow.xml";
    static constexpr int kCount = 46;
    static constexpr float kShowTime = 10.0f;
    // The achievement whose look the window keeps from then on.
    static constexpr int kHistoricAchievement = 38;

    // The achievement table's title text of an id, and the running mission's hook once
    // the last one has been closed; empty ones give no title and call nothing.
    struct Neighbours {
        std::function<BLWString(int id)> titleTextId;
        std::function<void()> windowClosed;
    };
    static Neighbours& GetNeighbours();

    ~CSw3AchievementWindow() override;
    const char* GetClassName() const override { return "CSw3AchievementWindow"; }
    bool Create() override;
    void Clear() override;
    void Update() override;
    // Opened, the running mission paused, first to take the pointer.
    void Open() override;
    // Closed, the mission going on when the window paused it.
    void Close() override;
    bool OnEvent(UIEvent* event) override;

    // Shows it now, or after those before it. False for an id outside 0..45.
    bool ShowAchievement(int id);
    void SetAchievement(int id);
    // The next queued one, or closed when none waits.
    void Next();
    void ApplyHistoricSkin();

    // "base:gui/MainMenu/Achievements/achievement_<id + 1, two digits>.dds".
    static BLWString PictureName(int id);
    int GetQueuedCount() const { return int(mQueue.size()); }
    float GetElapsed() const { return mElapsed; }
    bool IsHistoric() const { return mHistoric; }
    UIStaticBitmap* GetPicture() const { return mPicture; }
    UIStaticBitmap* GetBackground() const { return mBackground; }
    UIStaticText* GetText() const { return mText; }
    UIGeneralButton* GetContinue() const { return mContinue; }

private:
    void ForgetElements();

    UIElement* mWindow = nullptr;
    UIGeneralButton* mContinue = nullptr;
    UIStaticText* mText = nullptr;
    UIStaticBitmap* mPicture = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    float mElapsed = 0.0f;
    std::deque<int> mQueue;
    bool mHistoric = false;
    bool mPausedGame = false;
    // While the window closes: a held OK let go then clicks, and that is no second close.
    bool mClosing = false;
};
