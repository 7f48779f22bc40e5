#pragma once
// The highscore view of one campaign mission, opened from the campaign menus. For now it
// keeps the mission numbers it was opened for; its screen comes with the highscore views.

#include <vector>

class CSw3CampaignHighscoreMenu {
public:
    static CSw3CampaignHighscoreMenu& Instance();
    void OpenFor(int mission) { mOpened.push_back(mission); }
    const std::vector<int>& GetOpened() const { return mOpened; }
    void ClearOpened() { mOpened.clear(); }

private:
    std::vector<int> mOpened;
};
