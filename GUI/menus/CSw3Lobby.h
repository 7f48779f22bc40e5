#pragma once
// The multiplayer lobby screen: four player rows with ready lamps, the information panel
// and the chat. While it is up it drives the session: it starts the server or connects
// to one, gives up on a server that does not answer, keeps the rows of every machine in
// step and starts the match. One lobby for the whole run of the program.

#include "GUI/Sw3Dialog.h"
#include "Game/state/LobbyRoster.h"
#include "ui/core/UIColor.h"

#include <cstdint>
#include <string>

class EOnlineService;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UITextEdit;

class CSw3Lobby : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Multiplayer/lobby.xml";
    static constexpr int kRows = 4;
    static constexpr int kChatLines = 11;
    static constexpr int kChatLength = 55;
    // Seconds a client waits for its server before it gives up.
    static constexpr double kConnectTimeout = 5.0;

    static CSw3Lobby& Instance();
    CSw3Lobby();
    ~CSw3Lobby() override;
    const char* GetClassName() const override { return "CSw3Lobby"; }

    // The create-server menu's way in, before it opens the lobby.
    void EnterAsHost(const std::u16string& playerName, const std::u16string& serverName,
                     const std::u16string& password, int gameMode, bool privateServer,
                     const uint32_t checksums[4], int maxPlayers, std::u16string mapFile);
    // The server browser's way in, before it opens the lobby.
    void EnterAsClient(const std::u16string& playerName, const std::u16string& password,
                       const std::string& serverAddress, const uint32_t checksums[4], bool onlineCheck,
                       int playerCount, std::u16string serverName, std::u16string modeText);

    // False (not attached) when the layout cannot be loaded or lacks a part.
    bool Create() override;
    void Open() override;
    void Update() override;
    // Closing forgets the rows, the own row, the mode, the selection and the info texts,
    // destroys the content and gives the backdrop back.
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: as Back.
    virtual void OnBack() { Leave(); }

    // Ends the lobby's session and goes back where the player came from.
    void Leave();

    // From the lobby messages and the network layer.
    void SetRow(int index, const LobbyRow& row);
    void SetRowReady(int index, bool ready);
    void SetServerName(const std::u16string& name);
    void BroadcastState(int player);
    void AddChatLine(const std::u16string& sender, const std::u16string& text);
    int GetGameMode() const { return mGameMode; }

    // What the screen holds, for its callers and tests.
    const LobbyRow& GetRow(int index) const { return mRows[ClampRow(index)]; }
    const LobbyRow& GetShownRow(int index) const { return mShownRows[ClampRow(index)]; }
    int GetOwnRow() const { return mOwnRow; }
    int GetSelectedRow() const { return mSelectedRow; }
    const std::u16string& GetChatLine(int index) const {
        return mChat[index < 0 || index >= kChatLines ? 0 : index];
    }
    const std::u16string& GetInfoText(int index) const { return mInfo[index < 0 || index > 3 ? 0 : index]; }
    bool IsServerStartPending() const { return mServerStartPending; }
    bool IsClientConnectPending() const { return mClientConnectPending; }
    bool IsPrivate() const { return mPrivate; }
    const std::u16string& GetMapFile() const { return mMapFile; }
    const std::string& GetServerAddress() const { return mServerAddress; }
    const UIColor& GetReadyColor() const { return mReadyColor; }
    const UIColor& GetNotReadyColor() const { return mNotReadyColor; }
    const UIColor& GetHighlightColor() const { return mHighlightColor; }

    // The lobby's clock in seconds (the time manager's) and its online service (the
    // program's), replaceable for tests; null goes back to the program's own.
    using Clock = double (*)();
    static void SetClock(Clock clock);
    static void SetOnlineService(EOnlineService* service);

    // The line indexes of the information panel.
    enum Info { kServerLine, kPlayerLine, kModeLine, kCountLine };

private:
    static int ClampRow(int index) { return index < 0 ? 0 : index >= kRows ? kRows - 1 : index; }
    static double Now();
    static EOnlineService& Online();
    void ForgetElements();
    void ResetElements();
    void ResetSession();
    void SetInfoTexts(const std::u16string& player, const std::u16string& server, const std::u16string& mode,
                      const std::u16string& count);
    void SyncRowsFromPlayers();
    void RefreshRows();
    void UpdateStartButton();
    void CheckServerNotFound();
    void UpdatePendingStart();
    void SlideIn(bool force);
    void SetButtonImages();
    void ToggleReady();
    void SetReady(bool ready);
    void KickPlayer(int row);
    void StartMatch();
    void SendChat();
    bool IsHost() const;

    struct Pair {
        UIGeneralButton* a = nullptr;
        UIGeneralButton* b = nullptr;
    };
    Pair mBack, mStart, mKick;
    UIGeneralButton* mReady = nullptr;
    UIStaticBitmap* mHighlight[kRows] = {};
    UIStaticText* mName[kRows] = {};
    UIStaticText* mNoOtherPlayers = nullptr;
    UIStaticBitmap* mLampRed[kRows] = {};
    UIStaticBitmap* mLampGreen[kRows] = {};
    UIGeneralButton* mPlayerButton[kRows] = {}; // rows 1-3
    UITextEdit* mChatEdit = nullptr;
    UIElement* mScrollChat = nullptr;
    UIStaticText* mChatBox = nullptr;
    std::u16string mChat[kChatLines];
    UIStaticText* mInfoElement[4] = {};
    std::u16string mInfo[4];
    UIElement* mConnecting = nullptr;
    UIColor mReadyColor, mNotReadyColor, mHighlightColor;
    int mGameMode = -1;
    int mOwnRow = -1;
    LobbyRow mRows[kRows];
    LobbyRow mShownRows[kRows];
    double mConnectStart = 0.0;
    bool mServerStartPending = false;
    bool mClientConnectPending = false;
    int mFrameCountdown = 0;
    bool mPrivate = false;
    std::string mServerAddress;
    std::u16string mMapFile;
    UIElement* mTopLeft = nullptr;
    UIElement* mDownLeft = nullptr;
    UIElement* mRight = nullptr;
    float mTopLeftX = 0.0f, mRightX = 0.0f, mButtonWidth = 0.0f, mLobbyWidth = 0.0f;
    int mSelectedRow = -1;
    UIStaticBitmap* mFrameTopLeft = nullptr;
    UIStaticBitmap* mFrameDownLeft = nullptr;
    UIStaticBitmap* mFrameRight = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    bool mBackdropHeld = false;
};
