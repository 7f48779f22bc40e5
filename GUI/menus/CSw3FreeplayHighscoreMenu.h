#pragma once
// The best free-play results of a town, opened from the free-play menus. The view itself
// is not built yet: it remembers what it was opened for and hands the player straight
// back to the free-play menu of the edition, as its Back button will.

class CSw3FreeplayHighscoreMenu {
public:
    static CSw3FreeplayHighscoreMenu& Instance();
    // The town's map index (1-6), the page to show first and the challenge flag.
    void OpenFor(int mapIndex, int page, int challenge);
    int GetMapIndex() const { return mMapIndex; }
    int GetPage() const { return mPage; }
    int GetChallenge() const { return mChallenge; }
    int GetOpenCount() const { return mOpens; }
    // Nothing asked for yet: index 0, counters 0.
    void Reset();

private:
    int mMapIndex = 0;
    int mPage = 0;
    int mChallenge = 0;
    int mOpens = 0;
};
