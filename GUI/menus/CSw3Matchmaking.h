#pragma once
// The server browser: the servers that answer a query in the local network (LAN mode) or
// through the master server (internet mode), sorted by any of six columns, the selected
// one's details, and the way into its lobby or on to creating a server. Choosing internet
// mode lets the online service look for a newer version first, once per run of the program
// when it finds one.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>
#include <string>

class BLVariable;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UISw3ServerList;
class UITextEdit;
struct MatchmakingGame;
struct ServerInfo;
struct ServerQueryResult;

extern BLVariable q4_matchmakingmode;

// What a join hands to the lobby.
struct MatchmakingJoin {
    std::u16string playerName;
    std::u16string password;
    std::string address;
    uint32_t checksums[4] = {};
    bool onlineCheck = false;
    int maxPlayers = 0;
    std::u16string serverName;
    std::u16string modeText;
};

// The progress sink of the update download: the download page follows it, and holding
// Escape cancels the download.
class DownloadProgressCallback {
public:
    enum Result { kOk = 0, kAbort = 1 };

    // Starts with one reference; Release never deletes (the object lives on the stack of
    // the download step).
    int AddRef() { return ++mRefCount; }
    int Release() { return --mRefCount; }
    int GetRefCount() const { return mRefCount; }
    // Escape held: abort. A maximum of 0 or below: nothing. Else the page shows
    // progress / maximum.
    Result OnProgress(uint64_t progress, uint64_t maximum);

    // The Escape key's state and the page's progress; empty: the keyboard and the
    // interface's download page.
    std::function<bool()> escapeHeld;
    std::function<void(float)> setProgress;

private:
    int mRefCount = 1;
};

class CSw3Matchmaking : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Multiplayer/matchmaking.xml";
    static constexpr const char* kGameId = "ZA2012";
    // A refresh sooner than this after the last query is refused.
    static constexpr double kRefreshSeconds = 2.0;
    // The longest server, player and nation texts kept from a reply.
    static constexpr size_t kMaxReplyText = 64;
    enum Mode { kLan = 0, kInternet = 1 };

    // What the browser asks of the session and the screens it opens; empty ones take the
    // game's and the interface's own.
    struct Neighbours {
        // Sends the query text of the mode; false when it could not go out.
        std::function<bool(int mode, const std::string& query)> sendQuery;
        std::function<void(const MatchmakingJoin&)> enterLobby;
        std::function<void()> openCreateServer;
        // Receives the replies and keeps this machine's own announcement going.
        std::function<void()> announce;
        std::function<void(uint32_t (&)[4])> contentChecksums;
    };
    static Neighbours& GetNeighbours();

    static CSw3Matchmaking& Instance();
    CSw3Matchmaking() { Reset(); }
    const char* GetClassName() const override { return "CSw3Matchmaking"; }

    // The layout; a missing element fails with "?CSw3Matchmaking: missing element '%s'".
    bool Create() override;
    // The mode of q4_matchmakingmode (held to 0..1), the player name, the pictures.
    void Open() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: out to the edition choice, unless the panels still move.
    void OnBack();
    // The elements forgotten, then the backdrop let go.
    void Clear() override;

    // One reply of the current query (a listed address, case ignored, updated in place).
    void AddServer(const ServerQueryResult& server);
    // The discovery's form of a reply, its texts held to kMaxReplyText characters.
    void AddServer(const MatchmakingGame& game);

    void Reset();
    void SetMode(int mode);
    void NextMode() { SetMode(mMode == kInternet ? kLan : mMode + 1); }
    void PrevMode() { SetMode(mMode == kLan ? kInternet : mMode - 1); }
    void SendQuery();
    void Refresh();
    void RefreshDetails();
    void SortBy(int key);
    void Join();
    // Empty without a selection.
    std::string GetSelectedAddress() const;
    void Back();
    void SlideIn(bool force);
    void SlideOut();
    bool IsSliding() const;
    void SetButtonImages();

    // The query text of a mode; empty for any other.
    static std::string BuildQuery(int mode);
    // The conditions of a join: mode 0 or 1, a selection that is not running, a player
    // name with a character other than a blank.
    bool CanJoin() const;
    const ServerInfo* GetSelectedServer() const;

    int GetMode() const { return mMode; }
    int GetShownSelection() const { return mShownSelection; }
    double GetLastQueryTime() const { return mLastQueryTime; }
    bool IsOnlineCheckWaiting() const { return mOnlineCheckWaiting; }
    bool WasUpdateAttempted() const { return mUpdateAttempted; }
    void ForgetUpdateAttempt() { mUpdateAttempted = false; }
    bool IsPending() const { return mPending; }
    UISw3ServerList* GetList() const { return mList; }
    UITextEdit* GetPlayerNameEdit() const { return mPlayerName; }
    UITextEdit* GetPasswordEdit() const { return mPassword; }

private:
    struct Pair {
        UIGeneralButton* a = nullptr;
        UIGeneralButton* b = nullptr;
        bool Holds(const UIElement* e) const { return e && (e == (UIElement*)a || e == (UIElement*)b); }
    };
    enum { kEnter, kBack, kCreate, kRefresh, kPairs };
    static constexpr int kSortButtons = 6;

    bool FindAll();
    void RunPending();
    void StepOnlineCheck();
    void StoreName();

    Pair mPairs[kPairs];
    UIGeneralButton* mModeLeft = nullptr;
    UIGeneralButton* mModeRight = nullptr;
    UIStaticText* mModeText = nullptr;
    UISw3ServerList* mList = nullptr;
    UIElement* mEmptyList = nullptr;
    UIStaticText* mPlayers = nullptr;
    UIStaticText* mNationality = nullptr;
    UIGeneralButton* mListUp = nullptr;
    UIGeneralButton* mListDown = nullptr;
    UITextEdit* mPlayerName = nullptr;
    UITextEdit* mPassword = nullptr;
    UIElement* mPasswordTitle = nullptr;
    // The password field's frame, when the layout draws one: shown with the title only.
    UIElement* mPasswordFrame = nullptr;
    UIElement* mDetails = nullptr;
    UIStaticText* mServerName = nullptr;
    UIGeneralButton* mSort[kSortButtons] = {};
    UIElement* mTopSlider = nullptr;
    UIElement* mDownSlider = nullptr;
    UIElement* mRightBox = nullptr;
    UIElement* mFrame = nullptr;
    float mTopX = 0.0f;
    float mRightX = 0.0f;
    float mPairWidth = 0.0f;
    float mFrameWidth = 0.0f;
    UIGeneralButton* mPendingAction = nullptr;
    bool mPending = false;
    int mShownSelection = -2;
    int mMode = kInternet;
    double mLastQueryTime = -100000000.0;
    bool mOnlineCheckWaiting = false;
    bool mUpdateAttempted = false;
    bool mDownloading = false;
    bool mBackdropHeld = false;
    UIStaticBitmap* mTopBitmap = nullptr;
    UIStaticBitmap* mDownBitmap = nullptr;
    UIStaticBitmap* mRightBitmap = nullptr;
};
