#pragma once
// The host's set-up of a multiplayer game: own name, server name, password, public or
// private, game mode, map and number of players. Create hands the settings to the lobby,
// which starts the server; Back returns to the server browser. The settings outlive the
// menu in console variables. One menu for the whole run of the program.

#include "GUI/Sw3Dialog.h"

#include <string>

class BLVariable;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UITextEdit;

extern BLVariable q4_createserver_servername;
extern BLVariable q4_createserver_visibility;
extern BLVariable q4_createserver_gamemode;
extern BLVariable q4_createserver_numplayers;
extern BLVariable q2012_multiplay_map;

class CSw3CreateServerMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Multiplayer/createserver.xml";
    static constexpr int kMaps = 6;
    // The map files (no folder) by index.
    static const char16_t* GetMapFile(int index);

    static CSw3CreateServerMenu& Instance();
    CSw3CreateServerMenu();
    ~CSw3CreateServerMenu() override;
    const char* GetClassName() const override { return "CSw3CreateServerMenu"; }

    // False (not attached) when the layout cannot be loaded or lacks a part.
    bool Create() override;
    void Open() override;
    void Update() override;
    // The element references forgotten, the content destroyed, the backdrop given back.
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: as Back, unless the panels are still sliding.
    virtual void OnBack();

    void SetVisibility(int value);
    void NextVisibility();
    void PrevVisibility();
    void SetGameMode(int mode);
    void ToggleGameMode();
    void SetMap(int index);
    void PrevMap();
    void NextMap();
    void SetPlayerCount(int count);
    void PrevPlayerCount();
    void NextPlayerCount();
    void SlideIn(bool force);
    void SlideOut();
    bool IsSliding() const;
    // The player-name edit holds a character other than a blank.
    bool HasPlayerName() const;
    void StartHosting();

    int GetVisibility() const { return mVisibility; }
    int GetGameMode() const { return mGameMode; }
    int GetMapIndex() const { return mMap; }
    int GetPlayerCount() const { return mPlayers; }
    bool IsPending() const { return mPending; }

private:
    void Reset();
    void SetButtonImages();

    UIGeneralButton* mCreate = nullptr;
    UIGeneralButton* mCreate2 = nullptr;
    UIGeneralButton* mBack = nullptr;
    UIGeneralButton* mBack2 = nullptr;
    UITextEdit* mPlayerName = nullptr;
    UITextEdit* mServerName = nullptr;
    UITextEdit* mPassword = nullptr;
    UIGeneralButton* mPrevVisibility = nullptr;
    UIGeneralButton* mNextVisibility = nullptr;
    UIStaticText* mVisibilityText = nullptr;
    UIGeneralButton* mPrevMap = nullptr;
    UIGeneralButton* mNextMap = nullptr;
    UIStaticText* mMapText = nullptr;
    int mMap = 0;
    UIGeneralButton* mPrevMode = nullptr;
    UIGeneralButton* mNextMode = nullptr;
    UIStaticText* mModeText = nullptr;
    UIGeneralButton* mPrevPlayers = nullptr;
    UIGeneralButton* mNextPlayers = nullptr;
    UIStaticText* mPlayersText = nullptr;
    UIStaticBitmap* mBackgroundFrame = nullptr;
    UIStaticBitmap* mThumb = nullptr;
    UIElement* mTopLeft = nullptr;
    UIElement* mDownLeft = nullptr;
    UIElement* mRight = nullptr;
    int mVisibility = 1;
    int mGameMode = 3;
    int mPlayers = 4;
    float mTopLeftX = 0.0f, mRightX = 0.0f, mButtonWidth = 0.0f, mMenuWidth = 0.0f;
    UIGeneralButton* mPendingAction = nullptr;
    bool mPending = false;
    UIStaticBitmap* mFrameTopLeft = nullptr;
    UIStaticBitmap* mFrameDownLeft = nullptr;
    UIStaticBitmap* mFrameRight = nullptr;
    bool mBackdropHeld = false;
};
