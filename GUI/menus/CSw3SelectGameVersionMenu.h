#pragma once
// The choice of the game's edition before a campaign, a freeplay, a multiplayer game or
// the achievements. For now it remembers what it was opened for, whether it stands on
// the screen and how often Back reached it, and Back hands the player to the main menu
// again; its screen comes with the version choice.

class CSw3SelectGameVersionMenu {
public:
    static CSw3SelectGameVersionMenu& Instance();
    // Shown for that purpose (0 campaign, 1 multiplayer, 2 freeplay, 3 achievements).
    void OpenFor(int purpose);
    // Leaves the choice as its Back button does: no longer shown, purpose -1, and the main
    // menu (when there is one) shows its edition and slides in again.
    void OnBack();
    bool IsShown() const { return mShown; }
    bool IsAttached() const { return mShown; }
    int GetPurpose() const { return mPurpose; }
    void SetPurpose(int purpose) { mPurpose = purpose; }
    int GetOpenCount() const { return mOpens; }
    int GetBackCount() const { return mBacks; }
    // Closed, purpose -1, counters 0.
    void Reset();

private:
    bool mShown = false;
    int mPurpose = -1;
    int mOpens = 0, mBacks = 0;
};
