/*
 * Runs, writes and reads the events by which the host reports a freeplay match: incidents, money,
 * points, awards and the result. Each Write and its Read handle the same fields in the same order,
 * since the stream has no field marks to recover by. Names pass through the serial string table,
 * while longer texts are written with the mpwire helpers. Execute hands the values to the running
 * freeplay, the game state or the display, and leaves out the freeplay part when none is running.
 */
#include "net/mpfreeplayevents.h"

#include "Game/common/memoryarchive.h"
#include "Game/common/mpwiretext.h"
#include "Game/common/serialstringtable.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "net/game/mpwirenumbers.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/safeformat.h"
#include "re_dodeziz/stringtable.h"

#include <cstdio>

using mpwire::Finite;

namespace {

std::u16string Text(const char* id) {
    // Copies the characters before the temporary lookup result goes away at the end of the
    // statement.
    return std::u16string(GetStringTable()->Lookup(id).View());
}

std::u16string Text(const BLString& id) {
    return Text(id.GetText());
}

std::u16string Number(int32_t value) {
    // A double holds every int32_t exactly, so large scores lose no digits on the way.
    return std::u16string(FormatNumberString(double(value), false).View());
}

void ShowWhite(const std::u16string& text) {
    GetGameDisplay()->ShowTickerMessage(text, 1.0f, 1.0f, 1.0f);
}

// Writing may change the table's state, so each call needs its matching ReadFreeplayName on the
// other side, in the same order.
void WriteFreeplayName(EMemoryArchive& archive, const BLString& name) {
    ESerialStringTable::Get()->WriteStringObject(archive, name);
}

void ReadFreeplayName(EMemoryArchive& archive, BLString& name) {
    // A result of 0 counts as a failed read. Marking the archive makes ReadMPEventBatch drop the
    // record, so Execute does not see the name.
    if (ESerialStringTable::Get()->ReadStringObject(archive, name) == 0) archive.MarkDamaged();
}

// A player index the host may name: 0-3; anything else changes nobody (the game's
// lookup would clamp it onto a real player).
Player* PlayerOf(int32_t index) {
    // Index 0 is accepted here, unlike in the checks on a sending client, because the host's own
    // player can be named as well.
    GameState* game = GameState::Current();
    if (!game || index < 0 || index > 3) return nullptr;
    return &game->GetPlayer(index);
}

} // namespace

// --- 5 ---

void MPShowFreeplayEvent::Execute() {
    // A position that is not finite skips the display only. The payload, name included, has been
    // read by then, so the string table and the following records stay in step.
    if (!Finite(mPosition)) return;
    // Player indexes run from 0 to 3, so -1 marks a ping that belongs to no player. It is shown
    // even when no freeplay is running.
    GetGameDisplay()->ShowRadarPing(mPosition.x, mPosition.y, -1);
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->ShowIncident(mNumber, mObjectId, mPosition, mName);
}

bool MPShowFreeplayEvent::Write(EMemoryArchive& archive) {
    archive.Write(mNumber);
    archive.Write(mObjectId);
    archive.Write(mPosition);
    WriteFreeplayName(archive, mName);
    return true;
}

bool MPShowFreeplayEvent::Read(EMemoryArchive& archive) {
    archive.Read(mNumber);
    archive.Read(mObjectId);
    archive.Read(mPosition);
    ReadFreeplayName(archive, mName);
    return true;
}

// --- 6 ---

void MPShowFreeplayEventFailedEvent::Execute() {
    // mName is a string table id and not the text itself, so each machine words the message from
    // its own table.
    ShowWhite(bl::FormatSafe(Text("ID_FREEPLAY_EVENT_FAILED"), {Text(mName)}));
}

bool MPShowFreeplayEventFailedEvent::Write(EMemoryArchive& archive) {
    WriteFreeplayName(archive, mName);
    return true;
}

bool MPShowFreeplayEventFailedEvent::Read(EMemoryArchive& archive) {
    ReadFreeplayName(archive, mName);
    return true;
}

// --- 7 ---

void MPFinishFreeplayEvent::Execute() {
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->ShowIncidentFinished(mNumber, mSuccess, mPoints);
    // Plays whether or not a freeplay is running; mSuccess alone picks the sample.
    ESoundPlayer::PlaySample2dLocal(
        BLWString(mSuccess ? u"mod:Audio/FX/misc/points.wav" : u"mod:Audio/FX/misc/failed.wav"), false);
}

bool MPFinishFreeplayEvent::Write(EMemoryArchive& archive) {
    archive.Write(mNumber);
    archive.Write(mSuccess);
    archive.Write(mPoints);
    WriteFreeplayName(archive, mName);
    return true;
}

bool MPFinishFreeplayEvent::Read(EMemoryArchive& archive) {
    archive.Read(mNumber);
    archive.Read(mSuccess);
    archive.Read(mPoints);
    ReadFreeplayName(archive, mName);
    return true;
}

// --- 24 ---

// The client's music changes at the host's moments but draws its own level.
void MPFreeplayMusicLevel::Execute() {
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->UpdateMusicLevel();
}

bool MPFreeplayMusicLevel::Write(EMemoryArchive& archive) {
    archive.Write(mLevel);
    return true;
}

bool MPFreeplayMusicLevel::Read(EMemoryArchive& archive) {
    // Execute has no use for the level, but it must be read all the same: the next record starts
    // right behind it.
    archive.Read(mLevel);
    return true;
}

// --- 25 ---

void MPFreeplayMoneyLeft::Execute() {
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->SetMoney(mMoney);
}

bool MPFreeplayMoneyLeft::Write(EMemoryArchive& archive) {
    archive.Write(mMoney);
    return true;
}

bool MPFreeplayMoneyLeft::Read(EMemoryArchive& archive) {
    archive.Read(mMoney);
    return true;
}

// --- 26 ---

void MPFreeplayScore::Execute() {
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->SetPoints(mScore);
    // The longest value, "-2147483648", takes 11 characters and the terminator, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", mScore);
    GetFreeplayDisplay()->SetPointsText(text);
    // An empty name means a plain update of the total. With mScore 12500, mPoints 500 and a name,
    // the display gets "12500" and the ticker message names the 500.
    if (mName.IsEmpty()) return;
    // The points come as text with the thousands separator: the message shows them with
    // its first "%s".
    ShowWhite(bl::FormatSafe(Text("ID_FREEPLAY_POINTS"), {Number(mPoints), Text(mName)}));
}

bool MPFreeplayScore::Write(EMemoryArchive& archive) {
    archive.Write(mScore);
    archive.Write(mPoints);
    WriteFreeplayName(archive, mName);
    return true;
}

bool MPFreeplayScore::Read(EMemoryArchive& archive) {
    archive.Read(mScore);
    archive.Read(mPoints);
    ReadFreeplayName(archive, mName);
    return true;
}

// --- 54 ---

void MPMatchFinishedEvent::Execute() {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    // Set before FinishMatch so that the match ends on the host's total.
    freeplay->SetPoints(mScore);
    freeplay->FinishMatch(BLWString(std::u16string_view(mReason)), BLWString(std::u16string_view(mDetail)));
}

bool MPMatchFinishedEvent::Write(EMemoryArchive& archive) {
    archive.Write(mScore);
    mpwire::WriteWide(archive, mReason);
    mpwire::WriteWide(archive, mDetail);
    return true;
}

bool MPMatchFinishedEvent::Read(EMemoryArchive& archive) {
    archive.Read(mScore);
    mpwire::ReadWide(archive, mReason);
    mpwire::ReadWide(archive, mDetail);
    return true;
}

// --- 85 ---

void MPReportAwardsEvent::Execute() {
    Player* player = PlayerOf(mPlayer);
    if (!player) return;
    player->SetAwardCount(mAwards);
    // Current() cannot be null here, because PlayerOf has just found a player through it. The
    // count is set first so that the announcement comes after the new value is in place.
    GameState::Current()->AnnounceAwards(mPlayer);
}

bool MPReportAwardsEvent::Write(EMemoryArchive& archive) {
    archive.Write(mPlayer);
    archive.Write(mAwards);
    return true;
}

bool MPReportAwardsEvent::Read(EMemoryArchive& archive) {
    archive.Read(mPlayer);
    archive.Read(mAwards);
    return true;
}

// --- 86 ---

void MPReportAwardReceptionEvent::Execute() {
    // The player is looked up only to check the index and that a game exists; nothing in it is
    // changed here.
    Player* player = PlayerOf(mPlayer);
    if (!player) return;
    GameState::Current()->AnnounceAwardReception(mPlayer);
}

bool MPReportAwardReceptionEvent::Write(EMemoryArchive& archive) {
    archive.Write(mPlayer);
    return true;
}

bool MPReportAwardReceptionEvent::Read(EMemoryArchive& archive) {
    archive.Read(mPlayer);
    return true;
}

// --- 87 ---

void MPPublishScoreEvent::Execute() {
    GetGameDisplay()->ShowScorePublished(mText);
}

bool MPPublishScoreEvent::Write(EMemoryArchive& archive) {
    mpwire::WriteNarrow(archive, mText);
    return true;
}

bool MPPublishScoreEvent::Read(EMemoryArchive& archive) {
    mpwire::ReadNarrow(archive, mText);
    return true;
}

// --- 88 ---

void MPScoreNotPublished::Execute() {
    // Each machine words it by its own modification and freeplay mode.
    GetGameDisplay()->ShowScoreNotPublished();
}

// The record consists of its 32-bit type number alone, so Read must not take anything from the
// archive either.
bool MPScoreNotPublished::Write(EMemoryArchive&) {
    return true;
}

bool MPScoreNotPublished::Read(EMemoryArchive&) {
    return true;
}
