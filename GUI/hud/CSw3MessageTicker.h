#pragma once
// The message ticker: the one-line news strip of a running game. Short texts are queued
// and scroll from right to left through the objectives panel's top strip, one after the
// other, separated by "+++". While messages are pending it opens the panel far enough
// for the strip to be seen and closes it again once the queue has run out. A host passes
// messages on to its clients. The tips scroller fills the side window's tips text.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class EArchive;
class UIBase;
class UIElement;
class UIStaticText;
class UISw3ScrollText;

class CSw3MessageTicker {
public:
    static constexpr float kSpeed = 70.0f;
    static constexpr const char16_t* kSeparator = u"   +++   %s";
    static constexpr const char16_t* kFiller = u"  ";

    enum State {
        kClosing = 0,
        kRanEmpty = 1,
        kFirstMessage = 2,
        kWaitingForPanel = 3,
        kIdle = 4,
        kScrolling = 5
    };

    struct Message {
        std::u16string text;
        float width = 0.0f;
        bool started = false;
        bool continuation = false;
        int32_t id = 0;
        float red = 1.0f, green = 1.0f, blue = 1.0f;
        // The filler put in front while it waited (not saved).
        float lead = 0.0f;
        int leadChars = 0;
    };

    // What the ticker asks of screens that come with later work: whether the mission
    // succeeded, medal reward and mission failed screens are all hidden (empty: true).
    struct Neighbours {
        std::function<bool()> resultScreensHidden;
    };
    static Neighbours& GetNeighbours();

    // The process-wide message counter.
    static int32_t GetMessageCounter() { return s_counter; }
    static void SetMessageCounter(int32_t value) { s_counter = value; }

    CSw3MessageTicker() = default;
    CSw3MessageTicker(const CSw3MessageTicker&) = delete;
    CSw3MessageTicker& operator=(const CSw3MessageTicker&) = delete;

    // Attaches to the objectives panel, idle, with the text right of the strip.
    void Init();
    // Looks the id up; player 0 or less shows it here; a server sends it on for player
    // other than 0 (-1: every client). The new message's id, or -1 when nothing was
    // queued here.
    int AddMessage(const BLWString& textId, float red, float green, float blue, int player);
    int ShowMessage(const BLWString& textId, float red, float green, float blue);
    int ShowMessage(const char* textId, float red, float green, float blue);
    int ShowMessageTo(const BLWString& textId, int player, float red, float green, float blue);
    // A built text, here only: no look-up, nothing sent.
    int AddText(const BLWString& text, float red, float green, float blue);

    // The host's "boxMessageTicker" and its "messagetext". The re-attaching ones do
    // nothing when the host has no box; false then.
    bool AttachToObjectives();
    bool AttachToMissionSucceeded(UIBase* screen) { return Reattach(screen); }
    bool AttachToMissionFailed(UIBase* screen) { return Reattach(screen); }
    bool AttachToMedalReward(UIBase* screen) { return Reattach(screen); }

    // No messages, no text, idle, and the objectives panel closed animated.
    void Clear();
    // Scrolling off, the text right of the strip.
    void ResetPosition();
    // Once a frame (from the side window's update).
    void Update();

    void Pause() { mPaused = true; }
    void Resume() { mPaused = false; }
    bool IsPaused() const { return mPaused; }
    // A cutscene's hold, apart from the game's pause: the strip stands still under the
    // bars whatever the pause does meanwhile. Not saved (a loaded cutscene holds again).
    void HoldForCutscene(bool held) { mCutsceneHeld = held; }
    bool IsHeldByCutscene() const { return mCutsceneHeld; }

    bool SerializeTo(EArchive& archive);
    // Clears first; false for a damaged or cut form.
    bool SerializeFrom(EArchive& archive);

    // The width of a text in the text element's font (tests set their own; null: the
    // text manager's).
    using Measurer = std::function<float(const std::u16string&)>;
    void SetMeasurer(Measurer measure) { mMeasure = std::move(measure); }

    const std::deque<Message>& GetQueue() const { return mQueue; }
    int GetState() const { return mState; }
    bool IsScrolling() const { return mScrolling; }
    // Units per second the strip moves left (scripts slow it down or speed it up); a value
    // that is not a finite number is refused.
    void SetSpeed(float speed);
    float GetSpeed() const { return mSpeed; }
    float GetBaseX() const { return mBaseX; }
    float GetStateTime() const { return mStateTime; }
    UIElement* GetBox() const { return mBox; }
    UIStaticText* GetText() const { return mText; }
    const std::u16string& GetDisplayed() const { return mDisplayed; }
    // The text element's x (baseX when unattached).
    float GetTextX() const;

private:
    bool Attach(UIBase* host, bool reattach);
    bool Reattach(UIBase* host) { return Attach(host, true); }
    int EnqueueText(const std::u16string& text, float red, float green, float blue);
    float Measure(const std::u16string& text) const;
    void Scroll();
    // The tail of the message cut off to fit the room, or false when it is not split.
    bool SplitMessage(Message& message, float room, Message& tail);
    float BoxWidth() const;
    float TextWidth() const;
    void PlaceText(float x, float y);
    void ShowDisplayed();

    static inline int32_t s_counter = 0;

    bool mPaused = false;
    bool mCutsceneHeld = false;
    UIElement* mBox = nullptr;
    UIStaticText* mText = nullptr;
    std::deque<Message> mQueue;
    bool mScrolling = false;
    float mSpeed = kSpeed;
    float mBaseX = 0.0f;
    int32_t mState = kIdle;
    float mStateTime = 0.0f;
    std::u16string mDisplayed;
    Measurer mMeasure;
};

// Fills the side window's scrolling tips text with one text.
class CSw3TipsScroller {
public:
    virtual ~CSw3TipsScroller() = default;
    // Finds "scrollTipps" and "bmpScrollbar" in the side window; hides the bar.
    virtual void Init();
    // "CAMPAIGN_TIPS", "MULTIPLAY_TIPS", "FREEPLAY_TIPS" or "M%02i_TIPS".
    void SetText(const BLWString& textId);

    UISw3ScrollText* GetScrollText() const { return mScroll; }
    UIElement* GetScrollbar() const { return mScrollbar; }

private:
    UISw3ScrollText* mScroll = nullptr;
    UIElement* mScrollbar = nullptr;
};
