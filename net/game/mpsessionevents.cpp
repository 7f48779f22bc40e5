/*
 * Carries the messages that keep a multiplayer session together: joining, lobby, map loading,
 * pings, chat, speed, time of day, object state and checks of the world. Write and Read handle an
 * event's fields in the same order, and Execute then passes them to the current Game, the scene or
 * the display. Events that speak for a client take the player from GetSender() and not from a
 * field, and are dropped unless that index is 1 to 3. Several events meant for clients run only
 * when the session is of a client type. Object data is a nested archive that is parsed only when
 * it runs.
 */
#include "net/game/mpsessionevents.h"

#include "Game/common/memoryarchive.h"
#include "Game/common/mpwiretext.h"
#include "Game/common/serialstringtable.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/LobbyRoster.h"
#include "net/bitstream.h"
#include "net/mpsceneevents.h"

#include <cstring>
#include <memory>

namespace {

// A double travels as its bit pattern's low 32 bits, then its high 32 bits.
void WriteDouble(EMemoryArchive& archive, double value) {
    // memcpy takes the bit pattern without converting the number. For example, 1.0 has the bits
    // 0x3FF0000000000000 and travels as 0x00000000, then 0x3FF00000.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    archive.Write(uint32_t(bits & 0xFFFFFFFFu));
    archive.Write(uint32_t(bits >> 32));
}

void ReadDouble(EMemoryArchive& archive, double& value) {
    uint32_t low = 0, high = 0;
    // If either half is missing, value keeps what it held before, so a double is never put
    // together from one half.
    if (!archive.Read(low) || !archive.Read(high)) return;
    // high is widened before the shift, because shifting a 32-bit value by 32 is undefined. With
    // low 0 and high 0x3FF00000 the result is 1.0 again.
    const uint64_t bits = uint64_t(high) << 32 | low;
    std::memcpy(&value, &bits, 8);
}

using mpwire::ReadNarrow;
using mpwire::ReadWide;
using mpwire::WriteNarrow;
using mpwire::WriteWide;

// A client's own index in a player record (1-3); anything else is not a client.
bool IsSessionClientIndex(int index) {
    return index >= 1 && index <= 3;
}

} // namespace

// --- 0 ---

void MPSetClientIdEvent::Execute() {
    Game* game = Game::Current();
    // Index 0 is accepted here, unlike in IsSessionClientIndex, so the valid range is the four
    // values 0 to 3. Anything else leaves the local index as it was.
    if (!game || mIndex < 0 || mIndex > 3) return;
    game->SetLocalPlayerIndex(mIndex);
}

bool MPSetClientIdEvent::Write(EMemoryArchive& archive) {
    archive.Write(mIndex);
    return true;
}

bool MPSetClientIdEvent::Read(EMemoryArchive& archive) {
    archive.Read(mIndex);
    return true;
}

// --- 1 ---

void MPObjectDataEvent::Execute() {
    EScene* scene = GetScene();
    if (!scene || mData.empty()) return;
    EMemoryArchive data;
    // AppendBits counts in bits, hence the factor of 8: a block of 12 bytes is appended as 96
    // bits.
    data.AppendBits(mData.data(), int(mData.size() * 8));
    // An entry has no length: past the state of an actor we do not have, or one that did
    // not read whole, nothing lines up, and the actors behind it keep their last state
    // until the next data. Said on the console and in the log, to find why a world looks
    // apart from the host's for a moment (the peer line budget keeps a flood short); the
    // world digest's check is the verdict.
    const auto stopped = [&](int32_t id, const char* why) {
        // Captures data by reference, so the bit count printed is the one left at the moment of
        // the stop. It returns nothing, which is why the loop can write "return stopped(...)" in a
        // void method.
        if (Game* game = Game::Current())
            game->PrintPeerLine(0, "object data stopped at actor %d (%s): %d bits unread", int(id), why,
                                int(data.GetStream()->GetBitsLeft()));
    };
    // Serves only the message: an unknown id in the very first record is told apart from one that
    // comes after records that were read.
    int records = 0;
    for (;;) {
        int32_t id = 0;
        // A record starts with a 32-bit id, so fewer than 32 bits left is the normal end and is
        // not reported. With 5 bits left over the loop ends quietly; with 40 it reads an id and
        // leaves 8 bits for the state. Testing the count first keeps the read from running past
        // the end.
        if (data.GetStream()->GetBitsLeft() < 32 || !data.Read(id)) return;
        Actor* actor = scene->FindActor(id);
        if (!actor) return stopped(id, records == 0 ? "unknown, first" : "unknown");
        // The actor itself decides how many bits it takes, and the next id is expected right
        // behind them. ReadNetState therefore has to consume exactly what the host wrote for that
        // actor, or the records after it are misread.
        actor->ReadNetState(data);
        // Tested after ReadNetState has run, so this actor may already hold part of the new state.
        // Actors read earlier in the block keep what they got.
        if (data.IsDamaged()) return stopped(id, "cut short");
        ++records;
    }
}

bool MPObjectDataEvent::Write(EMemoryArchive& archive) {
    archive.Write(mData.data(), int(mData.size()));
    return true;
}

// Stores the bytes without looking into them. Where one actor's state ends depends on the actors
// in the scene, so the split into records waits for Execute.
bool MPObjectDataEvent::Read(EMemoryArchive& archive) {
    archive.Read(mData);
    return true;
}

// --- 13 ---

MPPingEvent::MPPingEvent(double hostTime, const uint16_t pings[4]) : MPEvent(kType), mHostTime(hostTime) {
    // The parameter is really a pointer, whatever the 4 in its type says, so the caller must
    // supply at least four entries.
    for (int i = 0; i < 4; ++i) mPings[i] = pings[i];
}

void MPPingEvent::Execute() {
    if (Game* game = Game::Current()) game->OnPingEvent(mHostTime, mPings);
}

bool MPPingEvent::Write(EMemoryArchive& archive) {
    WriteDouble(archive, mHostTime);
    for (uint16_t p : mPings) archive.Write(p);
    return true;
}

// No count travels with the pings, so both sides must agree on the length of mPings. A time cut
// short leaves mHostTime unchanged, as ReadDouble does not touch it then.
bool MPPingEvent::Read(EMemoryArchive& archive) {
    ReadDouble(archive, mHostTime);
    for (uint16_t& p : mPings) archive.Read(p);
    return true;
}

// --- 14 ---

void MPAckPingEvent::Execute() {
    Game* game = Game::Current();
    // The sender is not part of the record but comes from the event itself, and it is checked
    // before Game gets it as a player index.
    if (!game || !IsSessionClientIndex(GetSender())) return;
    game->OnAckPingEvent(GetSender(), mHostTime);
}

bool MPAckPingEvent::Write(EMemoryArchive& archive) {
    WriteDouble(archive, mHostTime);
    return true;
}

bool MPAckPingEvent::Read(EMemoryArchive& archive) {
    ReadDouble(archive, mHostTime);
    return true;
}

// --- 66 ---

void MPHelloEvent::Execute() {
    Game* game = Game::Current();
    if (!game || !IsSessionClientIndex(GetSender())) return;
    // Passes the whole event, so the handler can reach the name, password, modification, checksums
    // and version as well as the sender.
    game->OnHelloEvent(*this);
}

// The checksums go without a count, so the array must have the same length on both sides; one more
// entry here would shift the three version strings behind it.
bool MPHelloEvent::Write(EMemoryArchive& archive) {
    WriteWide(archive, mPlayerName);
    WriteWide(archive, mPassword);
    WriteWide(archive, mModification);
    for (uint32_t c : mChecksums) archive.Write(c);
    WriteNarrow(archive, mVersionMajor);
    WriteNarrow(archive, mVersionMinor);
    WriteNarrow(archive, mVersionType);
    return true;
}

bool MPHelloEvent::Read(EMemoryArchive& archive) {
    ReadWide(archive, mPlayerName);
    ReadWide(archive, mPassword);
    ReadWide(archive, mModification);
    for (uint32_t& c : mChecksums) archive.Read(c);
    ReadNarrow(archive, mVersionMajor);
    ReadNarrow(archive, mVersionMinor);
    ReadNarrow(archive, mVersionType);
    return true;
}

// --- 67 ---

void MPDisconnectionReasonEvent::Execute() {
    if (Game* game = Game::Current()) game->OnDisconnectionReason(mTextId);
}

bool MPDisconnectionReasonEvent::Write(EMemoryArchive& archive) {
    WriteNarrow(archive, mTextId);
    return true;
}

bool MPDisconnectionReasonEvent::Read(EMemoryArchive& archive) {
    ReadNarrow(archive, mTextId);
    return true;
}

// --- 84 ---

void MPSyncEvent::Execute() {
    if (Game* game = Game::Current()) game->SyncTick(mTick);
}

bool MPSyncEvent::Write(EMemoryArchive& archive) {
    archive.Write(mTick);
    return true;
}

bool MPSyncEvent::Read(EMemoryArchive& archive) {
    archive.Read(mTick);
    return true;
}

// --- 89, 90 ---

void MPNetworkPausedEvent::Execute() {
    Game* game = Game::Current();
    // The index test comes before GetPlayer, so only 1 to 3 is used to pick a record.
    // MPNetworkResumedEvent is the counterpart that clears the flag.
    if (game && IsSessionClientIndex(GetSender())) game->GetPlayer(GetSender()).SetPaused(true);
}

void MPNetworkResumedEvent::Execute() {
    Game* game = Game::Current();
    if (game && IsSessionClientIndex(GetSender())) game->GetPlayer(GetSender()).SetPaused(false);
}

// --- 27 ---

void MPOnPlayerDisconnectedEvent::Execute() {
    Game* game = Game::Current();
    // mPlayer is the player who left and not the sender, so the field itself gets the range test.
    // Outside a client session the record is left alone.
    if (!game || !IsSessionClientIndex(mPlayer) || !IsClientType(game->GetSessionType())) return;
    Player& record = game->GetPlayer(mPlayer);
    // The line has to be shown before Reset, because the name is taken from the record that Reset
    // clears.
    game->ShowLeaveLine(mTextId.c_str(), record.GetName());
    record.Reset();
}

bool MPOnPlayerDisconnectedEvent::Write(EMemoryArchive& archive) {
    WriteNarrow(archive, mTextId);
    archive.Write(mPlayer);
    return true;
}

bool MPOnPlayerDisconnectedEvent::Read(EMemoryArchive& archive) {
    ReadNarrow(archive, mTextId);
    archive.Read(mPlayer);
    return true;
}

// --- 68 ---

void MPLobbyAnnouncementEvent::Execute() {
    if (Game* game = Game::Current()) game->OnLobbyAnnouncement(mEntry, mOccupied, mPlayerName, mReady);
}

bool MPLobbyAnnouncementEvent::Write(EMemoryArchive& archive) {
    archive.Write(mEntry);
    // A free row is sent with an empty name and not ready, whatever the members hold: mOccupied
    // false with a name and mReady true goes out as false, empty, false. LobbyRow does the
    // writing, and Read uses the same type, so the layout is kept in one place.
    LobbyRow{mOccupied, mOccupied ? mPlayerName : std::u16string(), mOccupied && mReady}.Write(archive);
    return true;
}

bool MPLobbyAnnouncementEvent::Read(EMemoryArchive& archive) {
    archive.Read(mEntry);
    LobbyRow row;
    row.Read(archive);
    mOccupied = row.inUse;
    mPlayerName = std::move(row.name);
    mReady = row.ready;
    return true;
}

// --- 69 ---

void MPLobbyServerNameEvent::Execute() {
    Game* game = Game::Current();
    if (!game || !IsClientType(game->GetSessionType())) return;
    game->SetSessionName(mSessionName);
    // The name is kept in two places, the game and the lobby display, so both are updated
    // together.
    GetGameDisplay()->SetLobbyServerName(mSessionName);
}

bool MPLobbyServerNameEvent::Write(EMemoryArchive& archive) {
    WriteWide(archive, mSessionName);
    return true;
}

bool MPLobbyServerNameEvent::Read(EMemoryArchive& archive) {
    ReadWide(archive, mSessionName);
    return true;
}

// --- 22 ---

void MPUpdateSceneTimeEvent::Execute() {
    EScene* scene = GetScene();
    if (!scene || !IsClientType(Game::GetGameType())) return;
    // A time of day that no clock shows is not taken.
    if (mHours < 0 || mHours > 23 || mMinutes < 0 || mMinutes > 59 || mSeconds < 0 || mSeconds > 59) return;
    // Reached with 23:59:59 but not with 24:00:00 or 23:59:60. This sets a target only; how the
    // scene's clock gets there is up to the scene.
    scene->SetTimeOfDayTarget(mHours, mMinutes, mSeconds);
}

bool MPUpdateSceneTimeEvent::Write(EMemoryArchive& archive) {
    archive.Write(mHours);
    archive.Write(mMinutes);
    archive.Write(mSeconds);
    return true;
}

bool MPUpdateSceneTimeEvent::Read(EMemoryArchive& archive) {
    archive.Read(mHours);
    archive.Read(mMinutes);
    archive.Read(mSeconds);
    return true;
}

// --- 51, 52, 53 ---

void MPSetActivePlayerEvent::Execute() {
    Game* game = Game::Current();
    if (game && IsClientType(game->GetSessionType())) game->OnSetActivePlayerEvent(mPlayer);
}

bool MPSetActivePlayerEvent::Write(EMemoryArchive& archive) {
    archive.Write(mPlayer);
    return true;
}

bool MPSetActivePlayerEvent::Read(EMemoryArchive& archive) {
    archive.Read(mPlayer);
    return true;
}

void MPNextActivePlayerEvent::Execute() {
    Game* game = Game::Current();
    // The event has no fields of its own here: the sender's index is all the handler is given.
    if (game && IsSessionClientIndex(GetSender())) game->OnNextActivePlayerEvent(GetSender());
}

void MPChangeSpeedEvent::Execute() {
    if (Game* game = Game::Current()) game->OnChangeSpeedEvent(mSpeed);
}

bool MPChangeSpeedEvent::Write(EMemoryArchive& archive) {
    archive.Write(mSpeed);
    return true;
}

bool MPChangeSpeedEvent::Read(EMemoryArchive& archive) {
    archive.Read(mSpeed);
    return true;
}

// --- 70-73 ---

void MPLobbyReadyStateEvent::Execute() {
    Game* game = Game::Current();
    // The sender decides whose ready state changes, so a client's record holds only the flag.
    if (game && IsSessionClientIndex(GetSender())) game->OnLobbyReadyState(GetSender(), mReady);
}

bool MPLobbyReadyStateEvent::Write(EMemoryArchive& archive) {
    archive.Write(mReady);
    return true;
}

bool MPLobbyReadyStateEvent::Read(EMemoryArchive& archive) {
    archive.Read(mReady);
    return true;
}

void MPLoadMapEvent::Execute() {
    if (Game* game = Game::Current()) game->OnLoadMapEvent(mGameMode, mPlayerCount, mMapName);
}

bool MPLoadMapEvent::Write(EMemoryArchive& archive) {
    archive.Write(mGameMode);
    archive.Write(mPlayerCount);
    WriteWide(archive, mMapName);
    return true;
}

// Mode and player count come before the map name, as in Write. The name has a variable length, so
// reading it earlier would take the two numbers for text.
bool MPLoadMapEvent::Read(EMemoryArchive& archive) {
    archive.Read(mGameMode);
    archive.Read(mPlayerCount);
    ReadWide(archive, mMapName);
    return true;
}

void MPMapLoadedEvent::Execute() {
    Game* game = Game::Current();
    // Game is told which client has loaded the map, so it can keep count per player; the event
    // itself carries nothing more.
    if (game && IsSessionClientIndex(GetSender())) game->OnMapLoadedEvent(GetSender());
}

void MPStartMatchEvent::Execute() {
    if (Game* game = Game::Current()) game->OnStartMatchEvent();
}

// --- 75, 76 ---

void MPReportChatEvent::Execute() {
    Game* game = Game::Current();
    // Passes the sender's index with the text. MPChatEvent, which clients show, carries a name
    // instead.
    if (game && IsSessionClientIndex(GetSender())) game->OnReportChatEvent(GetSender(), mText);
}

bool MPReportChatEvent::Write(EMemoryArchive& archive) {
    WriteWide(archive, mText);
    return true;
}

bool MPReportChatEvent::Read(EMemoryArchive& archive) {
    ReadWide(archive, mText);
    return true;
}

void MPChatEvent::Execute() {
    Game* game = Game::Current();
    // The name arrives as text in the event, so showing the line needs no lookup of a player
    // record.
    if (game && IsClientType(game->GetSessionType())) GetGameDisplay()->ShowChatLine(mSenderName, mText);
}

bool MPChatEvent::Write(EMemoryArchive& archive) {
    WriteWide(archive, mSenderName);
    WriteWide(archive, mText);
    return true;
}

bool MPChatEvent::Read(EMemoryArchive& archive) {
    ReadWide(archive, mSenderName);
    ReadWide(archive, mText);
    return true;
}

// --- 101, 102 ---

void MPDummyEvent::Execute() {
    // Shares its handler with MPDummyEvent2. The first argument tells the two apart: 0 here, the
    // sender's index from 1 to 3 there.
    if (Game* game = Game::Current()) game->OnDummyEvent(0, mTime);
}

bool MPDummyEvent::Write(EMemoryArchive& archive) {
    archive.Write(mTime);
    return true;
}

bool MPDummyEvent::Read(EMemoryArchive& archive) {
    archive.Read(mTime);
    return true;
}

void MPDummyEvent2::Execute() {
    Game* game = Game::Current();
    if (game && IsSessionClientIndex(GetSender())) game->OnDummyEvent(GetSender(), mTime);
}

bool MPDummyEvent2::Write(EMemoryArchive& archive) {
    archive.Write(mTime);
    return true;
}

bool MPDummyEvent2::Read(EMemoryArchive& archive) {
    archive.Read(mTime);
    return true;
}

// --- 103 ---

void MPWorldDigestEvent::Execute() {
    // The hash describes the world at one tick, so mTick goes along with it; a comparison with the
    // state of another tick would say nothing. The comparing is left to Game.
    if (Game* game = Game::Current()) game->OnWorldDigestEvent(mTick, mHash, mActors);
}

bool MPWorldDigestEvent::Write(EMemoryArchive& archive) {
    archive.Write(mTick);
    archive.Write(mHash);
    archive.Write(mActors);
    return true;
}

bool MPWorldDigestEvent::Read(EMemoryArchive& archive) {
    archive.Read(mTick);
    archive.Read(mHash);
    archive.Read(mActors);
    return true;
}
