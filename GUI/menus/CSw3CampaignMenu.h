#pragma once
// What the three campaign menus share: the missions the player may play (those with a
// result and the next one), Continue, New campaign (asked first when there is progress),
// Start mission, Load and save, Highscores and Back. Two panels on the left and the
// mission panel on the right slide in at every opening; a chosen action waits until they
// have slid out. Starting a mission closes the menus and leaves the mission to the game's
// next frame. The editions differ in their layout, the missions they list, where a new
// campaign starts and the hint they show again; the 2012 edition's menu also switches
// between its normal and its special missions.

#include "GUI/Sw3Dialog.h"

#include <cstdint>

class UIGeneralButton;
class UISw3MissionList;
struct ECampaignMission;

class CSw3CampaignMenu : public CSw3Dialog {
public:
    enum Edition { kGildra, k2013, k2014 };

    bool Create() override;
    void OnAttached() override;
    void Update() override;
    // Closing forgets the elements and gives the backdrop back.
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: Back, unless the panels are still moving.
    void OnBack();

    // Forgets the edition's results and starts its first mission; false when the campaign
    // has no such mission (nothing is started then).
    bool NewCampaign();
    // The last listed mission again (the edition's first one when none is listed); false
    // when there is no such mission.
    bool Continue();
    // Closes the menus and leaves the entry's mission to the game's next frame; false
    // without an entry.
    bool StartMission(const ECampaignMission* entry, bool flag);
    void AskNewCampaign();
    void SlideIn(bool force);
    void SlideOut();
    bool IsSliding() const;

    Edition GetEdition() const { return mEdition; }
    UISw3MissionList* GetList() const { return mList; }
    int GetLastListed() const { return mLastListed; }
    bool IsPending() const { return mPendingFlag; }
    // 2012 edition: true while the special missions are listed.
    bool IsGildraMode() const { return mGildraMode; }

protected:
    explicit CSw3CampaignMenu(Edition edition) : mEdition(edition) { Reset(); }
    virtual const char16_t* GetLayout() const = 0;

private:
    enum PairIndex {
        kBack,
        kContinue,
        kNew,
        kStart,
        kGildraList,
        kNormalList,
        kLoadSave,
        kHighscores,
        kPairs
    };
    struct Pair {
        UIGeneralButton* a;
        UIGeneralButton* b;
    };

    void Reset();
    int PairOf(const UIElement* element) const;
    void Pend(int target);
    void RunPending(bool hadSelection);
    int FillList();
    void ApplyContinueRule();
    void StayForLackOfMissions();
    void SwitchList(bool gildra);
    void SlideOutMissionPanel();
    void SlideInMissionPanel();
    void EnablePair(int pair, bool on);

    Edition mEdition;
    Pair mPairs[kPairs] = {};
    UISw3MissionList* mList = nullptr;
    UIElement* mTopLeft = nullptr;
    UIElement* mDownLeft = nullptr;
    UIElement* mPanel = nullptr;
    float mTopRestingX = 0.0f, mDownRestingX = 0.0f, mPanelRestingX = 0.0f;
    float mButtonWidth = 0.0f, mMenuWidth = 0.0f;
    int32_t mLastListed = -1;
    bool mGildraMode = false;
    int mPending = -1; // a PairIndex
    bool mPendingFlag = false;
    bool mBackdropHeld = false;
};
