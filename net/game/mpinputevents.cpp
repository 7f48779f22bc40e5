/*
 * Carries a client's input to the host (commands, selections, orders, positions, market wishes,
 * pings) and the host's answers back to the clients. Read marks the archive damaged on numbers or
 * counts that make no sense, and the batch reader then drops the event before Execute. Execute
 * checks the sender's index, the session type or both, then passes the fields on to the game, the
 * scene or the display. Client texts travel whole, while the host's market changes send unit names
 * through the serial string table.
 */
#include "net/game/mpinputevents.h"

#include "Game/common/memoryarchive.h"
#include "Game/common/mpwiretext.h"
#include "Game/common/serialstringtable.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "net/bitstream.h"
#include "net/mpmissionevents.h"
#include "net/mpsceneevents.h"

#include <cmath>
#include <memory>

namespace {

// Index 0 is a player but not a remote client. ReadMPEventBatch takes any sender of 0 or more as a
// client, so the Execute methods narrow it to 1-3 with this check.
bool IsClientIndex(int index) {
    return index >= 1 && index <= 3;
}

// A peer's number that no honest side writes damages the record.
void ReadFinite(EMemoryArchive& archive, float& value) {
    archive.Read(value);
    // A NaN makes every ordered comparison false, so it could slip past a later range check; it is
    // stopped here instead.
    if (!std::isfinite(value)) archive.MarkDamaged();
}

void ReadFinite(EMemoryArchive& archive, VisVector_cl& value) {
    archive.Read(value);
    // One bad component is enough to damage the record. The value stays in the field, which does
    // no harm only because a damaged event is not executed.
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) archive.MarkDamaged();
}

// The readers take the whole vector with one archive.Read, so these three writes must keep the
// order and size which that call expects.
void WriteVector(EMemoryArchive& archive, const VisVector_cl& v) {
    archive.Write(v.x);
    archive.Write(v.y);
    archive.Write(v.z);
}

using mpwire::ReadNarrow;
using mpwire::ReadWide;
using mpwire::WriteNarrow;
using mpwire::WriteWide;

// A count of 32-bit values that must fit in what is left; damaged otherwise.
bool ReadCount(EMemoryArchive& archive, uint32_t& count, uint32_t bitsPerItem) {
    int32_t n = 0;
    if (!archive.Read(n)) return false;
    const uint32_t left = archive.GetStream() ? archive.GetStream()->GetBitsLeft() : 0;
    // The product is formed in 64 bits because 32 would wrap: 134217728 items of 32 bits make
    // exactly 2^32, which would become 0 and pass. With 300 bits left, 9 items of 32 bits (288)
    // are accepted and 10 (320) are not. A count of 0 passes.
    if (n < 0 || uint64_t(uint32_t(n)) * bitsPerItem > left) {
        archive.MarkDamaged();
        return false;
    }
    count = uint32_t(n);
    return true;
}

} // namespace

// --- 8 ---

void MPCommandEvent::Execute() {
    Game* game = Game::Current();
    // An event without a sender from 1 to 3 has no effect, and the same goes for a machine with no
    // current game.
    if (game && IsClientIndex(GetSender()))
        game->OnCommandEvent(GetSender(), mCommand, mTarget, mPosition, mParameter);
}

bool MPCommandEvent::Write(EMemoryArchive& archive) {
    WriteNarrow(archive, mCommand);
    archive.Write(mTarget);
    WriteVector(archive, mPosition);
    archive.Write(mParameter);
    return true;
}

bool MPCommandEvent::Read(EMemoryArchive& archive) {
    ReadNarrow(archive, mCommand);
    archive.Read(mTarget);
    ReadFinite(archive, mPosition);
    archive.Read(mParameter);
    return true;
}

// --- 9 ---

void MPSelectionChangedEvent::Execute() {
    Game* game = Game::Current();
    if (game && IsClientIndex(GetSender())) game->OnSelectionChangedEvent(GetSender(), mIDs);
}

bool MPSelectionChangedEvent::Write(EMemoryArchive& archive) {
    // Written as int32_t because ReadCount reads that type.
    archive.Write(int32_t(mIDs.size()));
    for (int32_t id : mIDs) archive.Write(id);
    return true;
}

bool MPSelectionChangedEvent::Read(EMemoryArchive& archive) {
    uint32_t count = 0;
    // Returning true here does not hide the failure, since the batch reader looks at the damage
    // flag and not at this result.
    if (!ReadCount(archive, count, 32)) return true;
    // ReadCount has checked that the stream holds this many values, so the size of the vector is
    // bounded by the data that really arrived and not by the number a peer claims.
    mIDs.resize(count);
    for (int32_t& id : mIDs) archive.Read(id);
    return true;
}

// --- 10 ---

void MPOrderEvent::Execute() {
    Game* game = Game::Current();
    if (game && IsClientIndex(GetSender())) game->OnOrderEvent(GetSender(), mOrder, mHasObject);
}

bool MPOrderEvent::Write(EMemoryArchive& archive) {
    // A client's order never carries a waiting vehicle.
    archive.Write(mOrder.mSeats);
    archive.Write(mOrder.mLoadSpace);
    archive.Write(mOrder.mTimeLeft);
    archive.Write(mOrder.mSpeed);
    archive.Write(mOrder.mPrice);
    WriteWide(archive, std::u16string(mOrder.mPrototype.View()));
    // Unsigned here and signed in ReadCount: both are the same 32 bits for any count below 2^31.
    archive.Write(uint32_t(mOrder.mCrew.size()));
    for (const BLWString& member : mOrder.mCrew) WriteWide(archive, std::u16string(member.View()));
    archive.Write(mOrder.mHasTarget);
    WriteVector(archive, mOrder.mTarget);
    archive.Write(mOrder.mOwner);
    // The reader stores this bit in mHasObject. It has to be written even though it is constant,
    // or the reader would take a bit of the next record.
    archive.Write(false);
    return true;
}

bool MPOrderEvent::Read(EMemoryArchive& archive) {
    archive.Read(mOrder.mSeats);
    archive.Read(mOrder.mLoadSpace);
    ReadFinite(archive, mOrder.mTimeLeft);
    ReadFinite(archive, mOrder.mSpeed);
    archive.Read(mOrder.mPrice);
    std::u16string text;
    ReadWide(archive, text);
    mOrder.mPrototype = BLWString(std::u16string_view(text));
    // Each name takes at least its 32-bit length.
    uint32_t count = 0;
    if (!ReadCount(archive, count, 32)) return true;
    // The names are appended below, so whatever the list held before must go first.
    mOrder.mCrew.clear();
    // The count check covers only the lengths of the names. A count of 100 passes with 3200 bits
    // left, yet the names' own characters can use these up early; the loop then stops at the first
    // damage instead of adding further entries.
    for (uint32_t i = 0; i < count && !archive.IsDamaged(); ++i) {
        text.clear();
        ReadWide(archive, text);
        mOrder.mCrew.emplace_back(std::u16string_view(text));
    }
    archive.Read(mOrder.mHasTarget);
    ReadFinite(archive, mOrder.mTarget);
    archive.Read(mOrder.mOwner);
    // Only the flag is taken; OnOrderEvent receives it along with the order and can turn the order
    // down.
    archive.Read(mHasObject);
    // The object's own form is never read from a peer: such an order is refused whole.
    return true;
}

// --- 11 ---

void MPAckOrderEvent::Execute() {
    Game* game = Game::Current();
    // Makes sense on a client only, as the answer to an order that this machine has sent.
    if (game && IsClientType(game->GetSessionType())) game->GetOrderStack().StartUnitLock(mVehicleType);
}

bool MPAckOrderEvent::Write(EMemoryArchive& archive) {
    archive.Write(mVehicleType);
    return true;
}

bool MPAckOrderEvent::Read(EMemoryArchive& archive) {
    archive.Read(mVehicleType);
    return true;
}

// --- 12, 58 ---

void MPCameraMovedEvent::Execute() {
    Game* game = Game::Current();
    if (game && IsClientIndex(GetSender())) game->OnCameraMovedEvent(GetSender(), mPosition);
}

bool MPCameraMovedEvent::Write(EMemoryArchive& archive) {
    WriteVector(archive, mPosition);
    return true;
}

bool MPCameraMovedEvent::Read(EMemoryArchive& archive) {
    ReadFinite(archive, mPosition);
    return true;
}

void MPReportCommandPosEvent::Execute() {
    Game* game = Game::Current();
    if (!game || !IsClientIndex(GetSender()) || !IsServerType(game->GetSessionType())) return;
    // The time is taken on the host when the event runs, since the record carries none.
    game->GetPlayer(GetSender())
        .SetCommandPosition({mPosition.x, mPosition.y, mPosition.z, 1.0f}, Game::GetNetTime());
}

bool MPReportCommandPosEvent::Write(EMemoryArchive& archive) {
    WriteVector(archive, mPosition);
    return true;
}

bool MPReportCommandPosEvent::Read(EMemoryArchive& archive) {
    ReadFinite(archive, mPosition);
    return true;
}

// --- 59-65 ---

bool MPMarketWishEvent::Write(EMemoryArchive& archive) {
    WriteWide(archive, mUnitName);
    archive.Write(mIndex);
    return true;
}

bool MPMarketWishEvent::Read(EMemoryArchive& archive) {
    ReadWide(archive, mUnitName);
    archive.Read(mIndex);
    return true;
}

void MPBuyVehicleEvent::Execute() {
    Game* game = Game::Current();
    // The sender only decides whether the step runs; it is not passed on.
    if (game && IsClientIndex(GetSender()) && IsServerType(game->GetSessionType()))
        GetGameDisplay()->RunMarketStep(EGameDisplay::kBuy, mUnitName, mIndex);
}

void MPSellVehicleEvent::Execute() {
    Game* game = Game::Current();
    if (game && IsClientIndex(GetSender()) && IsServerType(game->GetSessionType()))
        GetGameDisplay()->RunMarketStep(EGameDisplay::kSell, mUnitName, mIndex);
}

// Serves all the market change events. The step comes from GetStep() of the actual class and is
// not part of the payload.
void MPMarketChangeEvent::Execute() {
    Game* game = Game::Current();
    if (game && IsClientType(game->GetSessionType()))
        GetGameDisplay()->ApplyMarketChange(int(GetStep()), mUnitName, mIndex);
}

bool MPMarketChangeEvent::Write(EMemoryArchive& archive) {
    // Unlike the wishes, this goes through the serial string table, so Read has to use the table's
    // matching call.
    ESerialStringTable::Get()->WriteWideStringObject(archive, BLWString(std::u16string_view(mUnitName)));
    archive.Write(mIndex);
    return true;
}

bool MPMarketChangeEvent::Read(EMemoryArchive& archive) {
    BLWString name;
    if (ESerialStringTable::Get()->ReadWideStringObject(archive, name) == 0) {
        // mIndex stays unread after a failed name. That is allowed because a damaged record ends
        // the batch, so nothing behind it is read.
        archive.MarkDamaged();
        return true;
    }
    mUnitName = std::u16string(name.View());
    archive.Read(mIndex);
    return true;
}

// --- 91 ---

void MPLeaveCarEvent::Execute() {
    Game* game = Game::Current();
    if (game && IsClientIndex(GetSender())) game->OnLeaveCarEvent(GetSender(), mPerson, mWait);
}

bool MPLeaveCarEvent::Write(EMemoryArchive& archive) {
    archive.Write(mPerson);
    archive.Write(mWait);
    return true;
}

bool MPLeaveCarEvent::Read(EMemoryArchive& archive) {
    archive.Read(mPerson);
    // The wait is a floating-point number, so it gets the finite check; the person's id is taken
    // as it comes.
    ReadFinite(archive, mWait);
    return true;
}

// --- 92, 93 ---

void MPReportRadarPingEvent::Execute() {
    Game* game = Game::Current();
    if (game && IsClientIndex(GetSender())) game->OnRadarPingReport(GetSender(), mX, mY);
}

bool MPReportRadarPingEvent::Write(EMemoryArchive& archive) {
    archive.Write(mX);
    archive.Write(mY);
    return true;
}

bool MPReportRadarPingEvent::Read(EMemoryArchive& archive) {
    // Damage from the first value does not skip the second read; the flag stays set until the
    // batch reader tests it.
    ReadFinite(archive, mX);
    ReadFinite(archive, mY);
    return true;
}

void MPAddRadarPingEvent::Execute() {
    Game* game = Game::Current();
    // Checked before the player index, because the local player's index can only be asked of an
    // existing game.
    if (!game || !IsClientType(game->GetSessionType())) return;
    // A player index outside 0-3 is ignored; the local player's own ping is shown already.
    if (mPlayer < 0 || mPlayer > 3 || mPlayer == game->GetLocalPlayerIndex()) return;
    // Showing a ping plays its sound too.
    GetGameDisplay()->ShowRadarPing(mX, mY, mPlayer);
}

bool MPAddRadarPingEvent::Write(EMemoryArchive& archive) {
    archive.Write(mX);
    archive.Write(mY);
    archive.Write(mPlayer);
    return true;
}

bool MPAddRadarPingEvent::Read(EMemoryArchive& archive) {
    ReadFinite(archive, mX);
    ReadFinite(archive, mY);
    archive.Read(mPlayer);
    return true;
}

// --- 94, 95 ---

void MPRemoveFromSelectionEvent::Execute() {
    Game* game = Game::Current();
    EScene* scene = GetScene();
    if (!game || !scene || !IsClientType(game->GetSessionType())) return;
    // An id that this scene does not know is passed over without an error, and the batch goes on.
    if (EGenericObject* object = scene->FindObject(mObject)) game->DeselectObject(object);
}

bool MPRemoveFromSelectionEvent::Write(EMemoryArchive& archive) {
    archive.Write(mObject);
    return true;
}

bool MPRemoveFromSelectionEvent::Read(EMemoryArchive& archive) {
    archive.Read(mObject);
    return true;
}

void MPAddToSelectionHintEvent::Execute() {
    Game* game = Game::Current();
    EScene* scene = GetScene();
    if (!game || !scene || !IsClientType(game->GetSessionType())) return;
    EGenericObject* object = scene->FindObject(mObject);
    if (!object) return;
    // A replaced id of 0 or less means that nothing is replaced. A positive id that the scene
    // cannot find gives null as well, so SelectObject treats both cases alike and the new object
    // is still selected.
    game->SelectObject(object, mReplaced > 0 ? scene->FindObject(mReplaced) : nullptr);
}

bool MPAddToSelectionHintEvent::Write(EMemoryArchive& archive) {
    archive.Write(mObject);
    archive.Write(mReplaced);
    return true;
}

bool MPAddToSelectionHintEvent::Read(EMemoryArchive& archive) {
    archive.Read(mObject);
    archive.Read(mReplaced);
    return true;
}
