/*
 * Asks for the player's name for a new highscore, enters it in the local table and can send the
 * score to the online leaderboard. The shared base loads the layout and handles the name field;
 * the campaign dialog computes its score from the current mission, while the freeplay dialog is
 * given table, score and seconds in Open. Next stores the entry and shows the local list; Publish
 * sends the record before any list is shown. Update fits the buttons to the typed name every
 * frame. The freeplay online list is one static object, kept outside the dialog.
 */
#include "GUI/ingame/CSw3NewHighscore.h"

#include "GUI/ingame/CSw3MedalReward.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/Sw3ResultLinks.h"
#include "Game/freeplay/EFPHighscoreTable.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/LeaderboardQuery.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <cmath>

namespace {

// Null for a missing id as well as for an element of another type, so CreateFrom needs one test
// for both.
template <class T>
T* EntryFind(UIDialog& dialog, const char* id) {
    UIBase* found = dialog.FindById(id);
    return found ? dynamic_cast<T*>(found) : nullptr;
}

bool EntryIsNetworkGame() {
    const Game* game = Game::Current();
    return game && IsMultiplayerType(game->GetSessionType());
}

// Acts on a change alone, because Update calls it every frame and the button would otherwise be
// switched again each time.
void EntrySetEnabled(UIGeneralButton* button, bool enabled) {
    if (!button) return;
    if (enabled && button->IsDisabled()) button->Enable();
    if (!enabled && !button->IsDisabled()) button->Disable();
}

// The running free play's shift: its entry replaces an earlier one of the same shift.
uint64_t EntryShift() {
    // Without a running free play the shift is 0.
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetShift() : 0;
}

// Handed out by reference so that callers can fill or reset the one list. It is null until a reply
// has been received, and again after DeleteOnlineList.
std::unique_ptr<EFPHighscoreTable>& EntryOnlineList() {
    static std::unique_ptr<EFPHighscoreTable> list;
    return list;
}

} // namespace

namespace sw3 {

// Four punctuation marks and the control characters 1 to 31. Character 0 is left out, as it ends a
// string.
BLWString GetNameForbiddenCharacters() {
    std::u16string chars = u"\";=_";
    for (char16_t c = 1; c < 32; ++c) chars += c;
    return BLWString(std::u16string_view(chars));
}

// Blank means nothing but spaces and underscores: "_ _" is blank, "a_" is not. A null or empty
// text is blank too, since the loop finds nothing to object to.
bool IsBlankName(const BLWString& name) {
    for (const char16_t* c = name.GetText(); c && *c; ++c)
        if (*c != u' ' && *c != u'_') return false;
    return true;
}

// One switch that is on is enough. A switch the variable manager does not know counts as off.
bool IsCheatSwitchSet() {
    static const char* const kSwitches[] = {"cheat_alwaysclassified",   "cheat_developerkeys",
                                            "cheat_mastermode",         "cheat_endlessmoney",
                                            "cheat_sharpshooterphysic", "cheat_blastcap"};
    for (const char* name : kSwitches) {
        const BLVariable* variable = GetVariableManager()->Find(name);
        if (variable && variable->GetBool()) return true;
    }
    return false;
}

// Accepts an even number of letters from a to p, at least 4 and at most kMaxLeaderboardQuery:
// "abcd" passes, "abc" fails by its odd length and "abcq" by its last letter. Nothing is decoded
// here.
bool IsLeaderboardQueryForm(const BLString& query) {
    const std::string_view text = query.View();
    if (text.size() < 4 || text.size() % 2 != 0 || text.size() > kMaxLeaderboardQuery) return false;
    for (char c : text)
        if (c < 'a' || c > 'p') return false;
    return true;
}

} // namespace sw3

// --- Both dialogs ----------------------------------------------------------------------

void CSw3HighscoreEntryDialog::Clear() {
    mPanel = nullptr;
    mMessage = mEnterName = mScore = nullptr;
    mName = nullptr;
    mNext = mPublish = nullptr;
    mBackground = nullptr;
    UIModalDialog::Clear();
}

UIStaticText* CSw3HighscoreEntryDialog::GetText(const char* id) const {
    UIBase* found = const_cast<CSw3HighscoreEntryDialog*>(this)->FindById(id);
    return found ? dynamic_cast<UIStaticText*>(found) : nullptr;
}

// A missing name field counts as blank, so no entry can be confirmed without one.
bool CSw3HighscoreEntryDialog::IsNameBlank() const {
    return !mName || sw3::IsBlankName(mName->GetText());
}

bool CSw3HighscoreEntryDialog::CreateFrom(const char16_t* layout) {
    if (!Load(layout)) return false;
    mPanel = EntryFind<UIElement>(*this, "NewHighscore");
    mMessage = EntryFind<UIStaticText>(*this, "textMessage");
    mEnterName = EntryFind<UIStaticText>(*this, "textEnterName");
    mScore = EntryFind<UIStaticText>(*this, "textScore");
    mName = EntryFind<UITextEdit>(*this, "editName");
    mNext = EntryFind<UIGeneralButton>(*this, "btnNext");
    mPublish = EntryFind<UIGeneralButton>(*this, "btnPublishHighscore");
    mBackground = EntryFind<UIStaticBitmap>(*this, "bmpBackground");
    // The background alone may be missing. On failure Clear nulls the pointers, and both Open
    // methods then return at once because mName is null.
    if (!mPanel || !mMessage || !mEnterName || !mScore || !mName || !mNext || !mPublish) {
        Report("!%s: '%S' lacks an element the dialog needs", "NewHighscore", layout);
        Clear();
        return false;
    }
    // A first, narrow set; each Open replaces it with the full one from
    // GetNameForbiddenCharacters.
    mName->SetForbiddenChars(BLWString(u"\""));
    mPanel->CenterOnScreen();
    return true;
}

// The points are grouped by FormatPoints: 12345 appears as 12.345, followed by the word for
// points.
void CSw3HighscoreEntryDialog::SetScoreText(int32_t points) {
    mScore->SetText(CSw3MedalReward::FormatPoints(points));
}

void CSw3HighscoreEntryDialog::FocusName() {
    if (UIManager* manager = UIManager::GetInstance()) manager->SetFocus(mName);
    mName->BeginEditing();
    // Typing goes on after the name instead of replacing it.
    mName->ClearReplaceOnType();
    // A position far beyond a usual name, meant to put the cursor behind its last character.
    mName->SetCursor(10000);
}

// --- The campaign dialog ------------------------------------------------------------

CSw3NewCampaignHighscore& CSw3NewCampaignHighscore::Instance() {
    static CSw3NewCampaignHighscore* dialog = new CSw3NewCampaignHighscore();
    return *dialog;
}

bool CSw3NewCampaignHighscore::Create() {
    return CreateFrom(kLayout);
}

void CSw3NewCampaignHighscore::Open() {
    if (!mName) return;
    ECampaignProgress* progress = GetCampaignProgress();
    // The dialog keeps this pointer for AddToTable and does not delete the table. It is fetched
    // anew on each opening, as the mission may have changed.
    mTable = progress->LoadMissionHighscores();
    mScoreRecord = EMissionScore();
    // The score is computed again from the mission instead of being passed in; without a mission
    // the default score stays.
    if (EMission* mission = GameState::GetMission()) mission->ComputeScore(mScoreRecord);
    SetScoreText(mScoreRecord.mPoints);
    mMessage->Show();
    mMessage->SetTextId(BLWString(u"ID_CHALLENGE_NEWHIGHSCORE_MESSAGE"));
    mEnterName->SetTextId(BLWString(u"ID_CHALLENGE_NEWHIGHSCORE_ENTERNAME"));
    Show();
    mName->SetForbiddenChars(sw3::GetNameForbiddenCharacters());
    // q4_playername, where Next stores the last name used, goes before s_username.
    if (q4_playername.DiffersFrom(u""))
        mName->SetText(q4_playername.GetWString());
    else
        mName->SetText(s_username.GetString().ToWide());
    mName->SetMaxTextLength(kMaxNameLength);
    FocusName();
    if (mPublish->IsHidden()) mPublish->Show();
    if (GetParent()) BringToFront();
}

void CSw3NewCampaignHighscore::Update() {
    UIModalDialog::Update();
    if (!mName) return;
    // A blank name locks both buttons; a cheat switch locks just publishing, so the score can
    // still enter the local table.
    if (IsNameBlank()) {
        EntrySetEnabled(mNext, false);
        EntrySetEnabled(mPublish, false);
        return;
    }
    EntrySetEnabled(mNext, true);
    EntrySetEnabled(mPublish, !sw3::IsCheatSwitchSet());
}

bool CSw3NewCampaignHighscore::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    if (sender && mName) {
        // The buttons' state follows the name only once a frame: ask the name itself.
        if (event->GetType() == 2 && sender == mNext) {
            // A click on a blank name is consumed without effect; it is not passed on to the base
            // class.
            if (!IsNameBlank()) Next();
            return true;
        }
        if (event->GetType() == 2 && sender == mPublish) {
            if (!IsNameBlank() && !sw3::IsCheatSwitchSet()) Publish();
            return true;
        }
        // Return publishes instead of going to Next. While publishing is locked, by a blank name
        // or a cheat switch, the key does nothing.
        if (event->GetType() == UITextEdit::kEventReturn && sender == mName) {
            if (!mPublish->IsDisabled() && !IsNameBlank() && !sw3::IsCheatSwitchSet()) Publish();
            return true;
        }
    }
    return UIModalDialog::OnEvent(event);
}

int32_t CSw3NewCampaignHighscore::AddToTable() {
    // Without a current campaign mission there is no mission's table to write to.
    if (!mTable || GetCampaignProgress()->GetCurrentIndex() == -1) return 0;
    // The rank is above 0 when the entry found a place, and the file is written in that case
    // alone.
    const int32_t rank = mTable->AddEntry(mName->GetText(), mScoreRecord.mPoints, mScoreRecord.mScore,
                                          mScoreRecord.mMedal, mScoreRecord.mMinutes);
    if (rank > 0) mTable->Save();
    return rank;
}

// The entry is made first because the table view needs its rank; 0 says that nothing was added.
void CSw3NewCampaignHighscore::Next() {
    const int32_t rank = AddToTable();
    if (!mName->GetText().IsEmpty()) q4_playername.SetWString(mName->GetText());
    Hide();
    sw3::ShowCampaignHighscoreTable(rank, false);
}

void CSw3NewCampaignHighscore::Publish() {
    // The cleaned form goes to the leaderboard alone; the local table gets the name as typed.
    const BLString name = CleanLeaderboardName(BLString(mName->GetText().GetText()));
    // Minutes become whole seconds with the rest cut off: 2.51 minutes are 150.6 seconds and give
    // 150.
    const int32_t seconds = int32_t(std::trunc(double(mScoreRecord.mMinutes) * 60.0));
    BLString query;
    MakeLeaderboardRecord(GetCampaignProgress()->GetCurrentIndex(), 1, name, mScoreRecord.mPoints, seconds,
                          ComputeContentFingerprint(), query);
    // Runs before the table opens, so a reply is already in the campaign progress when the view is
    // built. The local entry follows whatever came of the request.
    SendLeaderboardRequest(query);
    AddToTable();
    Hide();
    sw3::ShowCampaignHighscoreTable(0, true);
}

void CSw3NewCampaignHighscore::SendLeaderboardRequest(const BLString& query) {
    if (sw3::IsCheatSwitchSet()) return;
    std::string reply;
    // A request that never started leaves the stored online scores alone; any other outcome hands
    // over the reply, even an empty one.
    if (sw3::RunLeaderboardRequest(query, reply, true) == sw3::kNotStarted) return;
    GetCampaignProgress()->SetOnlineHighscores(reply);
}

void CSw3NewCampaignHighscore::UseHistoricSkin() {
    sw3::SetResultButtonImages(mNext, u"base:gui/2014/button/", u"btn_mission01-right_historic");
    sw3::SetResultButtonImages(mPublish, u"base:gui/2014/button/", u"btn_mission01_historic");
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/2014/background/ui_mission-success03_historic.dds"),
                              false);
}

void CSw3NewCampaignHighscore::UseStandardSkin() {
    sw3::SetResultButtonImages(mNext, u"base:gui/MissionResult/", u"btn_mission01-right");
    sw3::SetResultButtonImages(mPublish, u"base:gui/MissionResult/", u"btn_mission01");
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/MissionResult/ui_mission-success03.dds"), false);
}

// --- The freeplay dialog ------------------------------------------------------------

CSw3NewHighscore& CSw3NewHighscore::Instance() {
    static CSw3NewHighscore* dialog = new CSw3NewHighscore();
    return *dialog;
}

bool CSw3NewHighscore::Create() {
    if (!CreateFrom(kLayout)) return false;
    // Stays hidden until Open has found out whether the running free play can be published.
    mPublish->Hide();
    return true;
}

// The pointer is borrowed: DeleteOnlineList, or a request that fails, makes it invalid.
EFPHighscoreTable* CSw3NewHighscore::GetOnlineList() {
    return EntryOnlineList().get();
}

void CSw3NewHighscore::DeleteOnlineList() {
    EntryOnlineList().reset();
}

// Stricter than mCanPublish, which looks at the mode alone: mNoCheats has to be set as well. It
// asks the running free play on each call, so Update notices a change while the dialog is open.
bool CSw3NewHighscore::IsChallengeMode() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay && freeplay->mNoCheats && (freeplay->GetMode() == 1 || freeplay->GetMode() == 4);
}

// The table may be null; the entry is then skipped with rank 0. The pointer is kept, so the table
// must outlive the dialog's use of it.
void CSw3NewHighscore::Open(EFPHighscoreTable* table, int32_t score, int32_t seconds) {
    if (!mName) return;
    mTable = table;
    mPoints = score;
    mSeconds = seconds;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    mCanPublish = freeplay && (freeplay->GetMode() == 1 || freeplay->GetMode() == 4);
    if (mCanPublish) {
        mPublish->Show();
        mPublish->SetBlinking(true);
    } else {
        mPublish->SetBlinking(false);
        mPublish->Hide();
    }
    SetScoreText(score);
    const bool network = EntryIsNetworkGame();
    mMessage->Show();
    mMessage->SetTextId(
        BLWString(network ? u"ID_MULTIPLAYER_NEWHIGHSCORE_MESSAGE" : u"ID_CHALLENGE_NEWHIGHSCORE_MESSAGE"));
    mEnterName->SetTextId(BLWString(network ? u"ID_MULTIPLAYER_NEWHIGHSCORE_ENTERNAME"
                                            : u"ID_CHALLENGE_NEWHIGHSCORE_ENTERNAME"));
    Show();
    mName->SetForbiddenChars(sw3::GetNameForbiddenCharacters());
    // A name typed earlier is kept for the next opening. It is replaced if empty, or if the game
    // has changed between network and single play since the last time.
    if (mName->GetText().IsEmpty() || network != mWasNetworkGame) {
        EMission* mission = GameState::GetMission();
        mName->SetText(mission ? mission->GetHighscoreTextId() : BLWString());
    }
    FocusName();
    // Stored after the comparison above, which needs the value of the previous opening.
    mWasNetworkGame = network;
    mUploadSent = false;
    if (GetParent()) BringToFront();
}

void CSw3NewHighscore::Update() {
    UIModalDialog::Update();
    if (!mName) return;
    const bool blank = IsNameBlank();
    // Once a record was sent the publish button is left as it is. Until then it shows and blinks
    // as long as the name is not blank and the challenge conditions hold. Unlike in the campaign
    // dialog it is hidden, not disabled.
    if (!mUploadSent) {
        if (mCanPublish && !blank && IsChallengeMode()) {
            if (mPublish->IsHidden()) mPublish->Show();
            if (!mPublish->IsBlinking()) mPublish->SetBlinking(true);
        } else {
            mPublish->SetBlinking(false);
            if (!mPublish->IsHidden()) mPublish->Hide();
        }
    }
    EntrySetEnabled(mNext, !blank);
}

bool CSw3NewHighscore::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    if (sender && mName) {
        if (event->GetType() == 2 && sender == mNext) {
            if (!IsNameBlank()) Next();
            return true;
        }
        if (event->GetType() == 2 && sender == mPublish) {
            Publish();
            return true;
        }
        if (event->GetType() == UITextEdit::kEventReturn && sender == mName) {
            // Visibility plays the part of the enabled state here: with the button hidden, Return
            // is consumed and does nothing.
            if (!mPublish->IsHidden()) {
                Publish();
                if (!mName->GetText().IsEmpty()) q4_playername.SetWString(mName->GetText());
            }
            return true;
        }
    }
    return UIModalDialog::OnEvent(event);
}

void CSw3NewHighscore::Next() {
    // A missing table gives rank 0, so the Save below is reached with a valid table alone. The
    // shift lets a better try replace an entry of the same free play.
    const int32_t rank = mTable ? mTable->AddEntry(mName->GetText(), mPoints, mSeconds, EntryShift()) : 0;
    if (rank > 0) mTable->Save();
    Hide();
    sw3::ShowFreeplayHighscoreView(mTable, rank, mPoints, mSeconds, false);
}

void CSw3NewHighscore::Publish() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // Both are needed: the mode found by Open, and a free play that still runs, since it makes the
    // record.
    if (!mCanPublish || !freeplay) return;
    const BLString name = CleanLeaderboardName(BLString(mName->GetText().GetText()));
    BLString query;
    freeplay->MakeLeaderboardRecord(name, mSeconds, query);
    SendLeaderboardRequest(query);
    mUploadSent = true;
    // Without an online list to show, the click ends like Next, with the local list and the
    // entry's rank. The return keeps the entry from being added twice.
    if (!GetOnlineList()) {
        Next();
        return;
    }
    const int32_t rank = mTable ? mTable->AddEntry(mName->GetText(), mPoints, mSeconds, EntryShift()) : 0;
    if (rank > 0) mTable->Save();
    Hide();
    sw3::ShowFreeplayHighscoreView(mTable, 0, mPoints, mSeconds, true);
}

void CSw3NewHighscore::SendLeaderboardRequest(const BLString& query) {
    // A query that is not in the expected form is dropped before anything is sent.
    if (!IsChallengeMode() || !sw3::IsLeaderboardQueryForm(query)) return;
    std::string reply;
    const sw3::LeaderboardOutcome outcome = sw3::RunLeaderboardRequest(query, reply, false);
    if (outcome == sw3::kNotStarted) return;
    if (outcome == sw3::kReplied) {
        // An existing list is filled again and a new one made just when there is none.
        if (!EntryOnlineList()) EntryOnlineList() = std::make_unique<EFPHighscoreTable>();
        if (EntryOnlineList()->LoadFromText(reply)) return;
    }
    // Reached when the request failed or its reply could not be read: no list is left, and Publish
    // falls back to the local one. A request that never started has returned earlier and keeps the
    // list.
    DeleteOnlineList();
}
