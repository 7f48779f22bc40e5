#pragma once
// The objectives panel at the top edge of a running game: the mission's objectives with
// their check marks, or in freeplay the incidents that broke out with their start time
// and state (a click flies the camera there). A button replays the last hint or
// supervisor message; in multiplayer a second view holds the chat. Its top strip carries
// the message ticker, for which it opens to a partial position that shows the strip only.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"
#include "ui/core/UIColor.h"

#include <cstdint>
#include <deque>
#include <functional>

class UIElement;
class UIGeneralButton;
class UIStaticText;
class UITextEdit;
class UIToggleButton;

struct CSw3FreeplayEventEntry {
    BLWString textId;
    int32_t hour = 0, minute = 0, second = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    int32_t actorId = -1;
    int32_t key = 0;
    // 0 running, 1 solved, 2 failed.
    int32_t state = 0;
    int32_t value = 0;
    int32_t extra = 0;
};

class CSw3Objectives : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Objectives/objectives.xml";
    static constexpr float kWidth = 676.0f;
    static constexpr float kHeight = 214.0f;
    static constexpr float kVisibleClosed = 20.0f;
    static constexpr float kPartialBaseY = -157.0f;
    static constexpr float kDuration = 0.3f;
    static constexpr int kObjectiveRows = 6;
    static constexpr int kFreeplayRows = 4;
    static constexpr int kMaxIncidents = 20;
    static constexpr int kChatLines = 5;

    enum Colour {
        kRunningNormal,
        kRunningHighlighted,
        kFailedNormal,
        kFailedHighlighted,
        kSolvedNormal,
        kSolvedHighlighted,
        kColourCount
    };

    // The panels the objectives panel reaches that come with later work: the vehicle
    // browsers' first shown and open one closed; the camera flight's map boundary
    // distance. Empty: nothing, and no boundary.
    struct Neighbours {
        std::function<bool()> closeFirstOpenBrowser;
    };
    static Neighbours& GetNeighbours();

    ~CSw3Objectives() override;
    const char* GetClassName() const override { return "CSw3Objectives"; }
    // Builds from the layout; false when it cannot be read or lacks an element
    // ("?CSw3Objectives: missing element '%s'").
    bool Create() override;
    void Update() override;
    void Show() override;
    bool OnEvent(UIEvent* event) override;
    void OpenAnimated(float delay) override;
    void CloseAnimated() override;
    void CloseNow() override;

    void Toggle();
    void OpenPartial();
    void OpenForTicker();
    void SetMainText(const BLWString& textId);
    const UIStaticText* GetMainText() const { return mMainText; }
    void SetReplay(const BLWString& id, bool supervisorMessage);
    void SetupMission();
    void SetupFreeplay();
    void ResetForFreeplay();
    void AddFreeplayEvent(const BLWString& textId, float x, float y, float z, float w, int32_t actorId,
                          int32_t key);
    void SetEventState(int32_t key, bool solved, int32_t value);
    // The incident list emptied (the freeplay's start).
    void ClearEvents() { EmptyList(); }
    void AddChatLine(const BLWString& sender, const BLWString& text);
    void ClearChat();
    void Reset();
    void SetRestrictedToggle(bool allowed) { mRestrictedToggle = allowed; }
    bool IsRestrictedToggleAllowed() const { return mRestrictedToggle; }
    void ApplyHistoricSkin();
    void ApplyStandardSkin();
    // The camera to the incident of that row (0-3 from the first visible one).
    void FlyToEvent(int row);
    // 0 the objectives list, 1 the chat.
    void SwitchView(int mode);

    // The incident list, the save part of the panel; false for a damaged or cut form.
    bool SaveEvents(EArchive& archive);
    bool LoadEvents(EArchive& archive);
    // The saved incident list read into a list of its own (the panel untouched).
    static bool ReadEvents(EArchive& archive, std::deque<CSw3FreeplayEventEntry>& events);
    bool LoadOpenState(EArchive& archive) override { return LoadEvents(archive); }
    bool SaveOpenState(EArchive& archive) override { return SaveEvents(archive); }

    bool IsPartial() const { return mPartial; }
    // The ticker's strip made the whole panel again (its base back at the top, the panel
    // where it stands), so that the next open shows every row.
    void Expand() { LeavePartial(); }
    bool IsTickerActive() const { return mTickerActive; }
    void SetTickerActive(bool on) { mTickerActive = on; }
    bool IsFreeplayMode() const { return mFreeplayMode; }
    int GetViewMode() const { return mViewMode; }
    // From the chat back to the list of objectives.
    void ShowObjectivesView() { SwitchView(0); }
    int GetFirstRow() const { return mFirstRow; }
    int GetListedCount() const { return mListed; }
    const std::deque<CSw3FreeplayEventEntry>& GetEvents() const { return mEvents; }
    const BLWString& GetChatLine(int i) const { return mChat[i]; }
    const BLWString& GetReplayId() const { return mReplayId; }
    const UIColor& GetColour(Colour c) const { return mColours[c]; }
    UIStaticText* GetObjectiveText(int row, bool sixRows) const {
        return sixRows ? mText6[row] : (row < 3 ? mText3[row] : nullptr);
    }
    UIToggleButton* GetCheckMark(int row) const { return mCheck[row]; }
    UIStaticText* GetFreeplayText(int row) const { return mFPText[row]; }
    UIGeneralButton* GetFreeplayButton(int row) const { return mFPButton[row]; }
    UIGeneralButton* GetOpenButton() const { return mOpen; }
    UIGeneralButton* GetCloseButton() const { return mClose; }
    UIElement* GetObjectivesBox() const { return mBoxObjectives; }
    UIElement* GetChatBox() const { return mChatBox; }
    UITextEdit* GetInput() const { return mInput; }
    UIStaticText* GetChatText() const { return mTextBox; }

    // The panel's rows and sizes laid out again from its elements (a mission's set-up).
    void InitLayout();

private:
    void LeavePartial();
    void ForgetElements();
    void ReadColours();
    void UpdateModeElements();
    void UpdateRows();
    void UpdateFreeplayRows();
    void LayoutFreeplayRows();
    void UpdateObjectiveRows();
    void EmptyList();

    UIGeneralButton* mOpen = nullptr;
    UIGeneralButton* mClose = nullptr;
    UIElement* mBoxObjectives = nullptr;
    UIElement* mChatBox = nullptr;
    UIGeneralButton* mBtnChat = nullptr;
    UIGeneralButton* mBtnObjectives = nullptr;
    UIStaticText* mTextBox = nullptr;
    UITextEdit* mInput = nullptr;
    UIGeneralButton* mAgain = nullptr;
    UIStaticText* mHeadline = nullptr;
    UIElement* mIcon = nullptr;
    UIElement* mBackgroundSingle = nullptr;
    UIElement* mBackgroundTeam = nullptr;
    UIStaticText* mMainText = nullptr;
    UIToggleButton* mCheck[kObjectiveRows] = {};
    UIStaticText* mText6[kObjectiveRows] = {};
    UIGeneralButton* mSelect6[kObjectiveRows] = {};
    UIStaticText* mText3[3] = {};
    UIGeneralButton* mSelect3[3] = {};
    UIStaticText* mFPText[kFreeplayRows] = {};
    UIGeneralButton* mFPButton[kFreeplayRows] = {};

    UIColor mColours[kColourCount];
    int mViewMode = 0;
    bool mFreeplayMode = false;
    bool mTickerActive = false;
    bool mPartial = false;
    bool mRestrictedToggle = false;
    BLWString mReplayId;
    bool mReplaySupervisor = false;
    std::deque<CSw3FreeplayEventEntry> mEvents; // newest first
    int mFirstRow = 0;
    int mListed = 0;
    BLWString mChat[kChatLines];
};

// The handler of the input action "Chat": in multiplayer, for a value above 0, the
// panel's input shown and activated.
void ChatActionHandler(float value);

// The handler of the input action "SwitchObjectives": on the key's release while a
// mission runs (in the restricted pointer mode only when the panel allows it), the side
// window goes up or back and the panel toggles.
void SwitchObjectivesActionHandler(float value);
