// The awards of a shared game: a player earns one with each medal of his star level (the
// match's score table shows the same count), and the host tells everyone.
#include "Game/freeplay/EFreeplay.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "Game/state/Player.h"
#include "net/mpfreeplayevents.h"
#include "re_dodeziz/safeformat.h"
#include "re_dodeziz/stringtable.h"

#include <string>

namespace {

// Returns a copy of the looked-up text, so the caller does not depend on how long the string
// table's own view lasts.
std::u16string AwardText(const char* id) {
    return std::u16string(GetStringTable()->Lookup(id).View());
}

// Guards the indices that reach GetPlayer; -1 for no player fails here too.
bool IsAwardPlayerIndex(int index) {
    return index >= 0 && index < Player::kPlayerCount;
}

} // namespace

// Only a server type session counts awards, and only a level that is an exact multiple of the
// stars per medal earns one. With 5 stars per medal, level 10 sets the count to 2, while level 11
// returns early.
void GameState::OnStarLevelRaised(int player) {
    if (!IsServerType(mSessionType) || !IsAwardPlayerIndex(player)) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // Without a running freeplay the constant stands in; the check below keeps a zero away from
    // the modulo and the division.
    const int32_t perMedal = freeplay ? freeplay->GetStarsPerMedal() : EFreeplay::kStarsPerMedal;
    if (perMedal <= 0) return;
    Player& record = GetPlayer(player);
    const int32_t level = record.GetStarLevel();
    if (level <= 0 || level % perMedal != 0) return;
    // The count is derived from the level, not added up, so a repeated call for the same level
    // cannot count twice. It must be set before the report that sends it.
    record.SetAwardCount(level / perMedal);
    ReportAwards(player);
}

void GameState::ReportAwards(int player) {
    // Repeats the standing of every player in use, not just the one who earned the award.
    for (int i = 0; i < Player::kPlayerCount; ++i) {
        if (!GetPlayer(i).IsInUse()) continue;
        if (IsHostingType(mSessionType))
            QueueEventToClients(new MPReportAwardsEvent(i, GetPlayer(i).GetAwardCount()));
        AnnounceAwards(i);
    }
    // An index outside the range reports the standings alone.
    if (IsAwardPlayerIndex(player)) AnnounceAwardReception(player);
}

void GameState::AnnounceAwards(int index) {
    if (!IsAwardPlayerIndex(index)) return;
    const Player& record = GetPlayer(index);
    const int count = record.GetAwardCount();
    const std::u16string text =
        count == 1
            ? bl::FormatSafe(AwardText("ID_MULTIPLAY_REPORTAWARDSTATE_1"), {record.GetName()})
            : bl::FormatSafe(AwardText("ID_MULTIPLAY_REPORTAWARDSTATE_MORE"), {record.GetName(), count});
    GetGameDisplay()->ShowTickerMessage(text, 1.0f, 1.0f, 1.0f);
}

void GameState::AnnounceAwardReception(int index) {
    if (!IsAwardPlayerIndex(index)) return;
    GetGameDisplay()->ShowChatLine(
        EGameDisplay::kSystemSender,
        bl::FormatSafe(AwardText("ID_MULTIPLAY_REPORTAWARD"), {GetPlayer(index).GetName()}));
    // Passed on only while hosting, so an announcement shown on a client is not sent round again.
    if (IsHostingType(mSessionType)) QueueEventToClients(new MPReportAwardReceptionEvent(index));
    if (index == mLocalPlayer) GetGameDisplay()->OpenAwardTrophy();
}
