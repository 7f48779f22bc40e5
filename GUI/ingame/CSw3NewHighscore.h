#pragma once
// The two entry dialogs of a new highscore: the player types a name for the result, then
// stores it in the local table or publishes it to the leaderboard as well; the table view
// follows. CSw3NewCampaignHighscore serves a campaign mission, CSw3NewHighscore a freeplay
// or multiplayer freeplay result (the freeplay result screens open it with Open).

#include "Game/mission/EMission.h"
#include "ui/core/UIDialog.h"

#include <memory>

class EFPHighscoreTable;
class EHighscoreTable;
class UIElement;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UITextEdit;

namespace sw3 {

// The characters no name field lets the player type: '"', ';', '=', '_' and 1-31.
BLWString GetNameForbiddenCharacters();
// Empty, or only blanks and underscores.
bool IsBlankName(const BLWString& name);
// One of the six cheat switches is on (the five of the cheat console and cheat_blastcap).
bool IsCheatSwitchSet();
// The longest leaderboard query passed on.
inline constexpr size_t kMaxLeaderboardQuery = 8196;
// The form of a leaderboard query: 4 + 2n letters 'a' to 'p', at most 8,196. A score text
// that came from another machine is sent on only in this form.
bool IsLeaderboardQueryForm(const BLString& query);

} // namespace sw3

// The parts both dialogs find in their layouts.
class CSw3HighscoreEntryDialog : public UIModalDialog {
public:
    using UIDialog::Open;
    const char* GetClassName() const override { return "UIModalDialog"; }
    void Clear() override;

    UITextEdit* GetNameField() const { return mName; }
    UIGeneralButton* GetNextButton() const { return mNext; }
    UIGeneralButton* GetPublishButton() const { return mPublish; }
    UIStaticText* GetText(const char* id) const;
    bool IsNameBlank() const;

protected:
    // Loads the layout and finds the elements; false without one of them. Centres
    // "NewHighscore"; the field forbids only '"' until an opening.
    bool CreateFrom(const char16_t* layout);
    void SetScoreText(int32_t points);
    void FocusName();

    UIElement* mPanel = nullptr;
    UIStaticText* mMessage = nullptr;
    UIStaticText* mEnterName = nullptr;
    UIStaticText* mScore = nullptr;
    UITextEdit* mName = nullptr;
    UIGeneralButton* mNext = nullptr;
    UIGeneralButton* mPublish = nullptr;
    UIStaticBitmap* mBackground = nullptr;
};

class CSw3NewCampaignHighscore : public CSw3HighscoreEntryDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/NewCampaignHighscore.xml";
    static constexpr int kMaxNameLength = 17;

    static CSw3NewCampaignHighscore& Instance();
    bool Create() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;

    // Opens the dialog for the running campaign mission: its table read, the score
    // computed again, the name field filled from q4_playername (else the login name).
    void Open();
    // Stores the entry (the table written when it stayed) and the name, shows the table.
    void Next();
    // Sends the result, stores the entry (the name not remembered), shows the online table.
    void Publish();
    // Nothing while a cheat switch is set; else the reply fills the online table (an
    // empty one leaves none). A request that cannot start changes nothing.
    void SendLeaderboardRequest(const BLString& query);

    void UseHistoricSkin();
    void UseStandardSkin();

    const EMissionScore& GetScore() const { return mScoreRecord; }

private:
    int32_t AddToTable();

    EHighscoreTable* mTable = nullptr;
    EMissionScore mScoreRecord;
};

class CSw3NewHighscore : public CSw3HighscoreEntryDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/NewHighscore.xml";

    static CSw3NewHighscore& Instance();
    bool Create() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;

    // Opens the dialog for a freeplay result (the table may be null). Publishing is offered
    // in the challenge modes 1 and 4. A name typed before stays while the kind of game
    // (network or not) is the same.
    void Open(EFPHighscoreTable* table, int32_t score, int32_t seconds);
    // A freeplay runs, is free of cheats and is in mode 1 or 4.
    static bool IsChallengeMode();
    void Next();
    void Publish();
    // Only in a challenge and for a query of the leaderboard's form: a usable reply fills
    // the online list (made on first use); a request that ends without one deletes it.
    void SendLeaderboardRequest(const BLString& query);

    // The online freeplay list of the last reply; null when none.
    static EFPHighscoreTable* GetOnlineList();
    static void DeleteOnlineList();

    bool CanPublish() const { return mCanPublish; }
    bool WasUploadSent() const { return mUploadSent; }
    EFPHighscoreTable* GetTable() const { return mTable; }

private:
    EFPHighscoreTable* mTable = nullptr;
    int32_t mPoints = 0;
    int32_t mSeconds = 0;
    bool mWasNetworkGame = false;
    bool mCanPublish = false;
    bool mUploadSent = false;
};
