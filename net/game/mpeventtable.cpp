/*
 * Turns queued multiplayer events into records in a memory archive, and such records back into
 * running events. Writing takes a queue in order and puts down type number and payload; reading
 * picks a class for the type number from a table of maker functions, lets the new event fill
 * itself and hands it to an executor before looking at the next record. The archive's damage flag
 * carries the verdict on a payload from the event classes to the batch loop. Both sides keep a
 * serial string table that must restart at the same record, so record order matters.
 */
#include "net/game/mpeventtable.h"

#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/freeplay/EOrderStack.h"
#include "net/bitstream.h"
#include "net/game/mpeffectevents.h"
#include "net/game/mpinputevents.h"
#include "net/game/mpsessionevents.h"
#include "net/game/mpsoundevents.h"
#include "net/mpeffectevents.h"
#include "net/mpevent.h"
#include "net/mpeventtypes.h"
#include "net/mpfreeplayevents.h"
#include "net/mpmissionevents.h"
#include "net/mpobjectevents.h"
#include "net/mpsceneevents.h"
#include "net/mpvehicleevents.h"

namespace {

// Gives every event class a maker of one and the same signature, so that plain function pointers
// fit in one array. T needs a default constructor and must derive from MPEvent, or the conversion
// of the returned pointer does not compile.
template <class T>
std::unique_ptr<MPEvent> Make() {
    return std::make_unique<T>();
}

using Maker = std::unique_ptr<MPEvent> (*)();

// The classes the program builds so far, by type number; a type joins when its class
// can write, read and execute itself.
struct MakerTable {
    // The empty braces set every slot to null, and null is what CreateMPEvent takes as "no class
    // for this type".
    Maker makers[kMPEventTypeCount] = {};
    // Each class supplies its own index, so the order of these lines has no meaning. Nothing here
    // checks the index: a kType must lie in 0 to kMPEventTypeCount - 1, and if two classes had the
    // same number the later line would silently replace the earlier one.
    MakerTable() {
        makers[MPSetClientIdEvent::kType] = Make<MPSetClientIdEvent>;
        makers[MPObjectDataEvent::kType] = Make<MPObjectDataEvent>;
        makers[MPPingEvent::kType] = Make<MPPingEvent>;
        makers[MPAckPingEvent::kType] = Make<MPAckPingEvent>;
        makers[MPHelloEvent::kType] = Make<MPHelloEvent>;
        makers[MPDisconnectionReasonEvent::kType] = Make<MPDisconnectionReasonEvent>;
        makers[MPSyncEvent::kType] = Make<MPSyncEvent>;
        makers[MPNetworkPausedEvent::kType] = Make<MPNetworkPausedEvent>;
        makers[MPNetworkResumedEvent::kType] = Make<MPNetworkResumedEvent>;
        makers[MPOnPlayerDisconnectedEvent::kType] = Make<MPOnPlayerDisconnectedEvent>;
        makers[MPLobbyAnnouncementEvent::kType] = Make<MPLobbyAnnouncementEvent>;
        makers[MPLobbyServerNameEvent::kType] = Make<MPLobbyServerNameEvent>;
        makers[MPPlaySample2dEvent::kType] = Make<MPPlaySample2dEvent>;
        makers[MPPlaySample3dEvent::kType] = Make<MPPlaySample3dEvent>;
        makers[MPPlaySample3dByRefEvent::kType] = Make<MPPlaySample3dByRefEvent>;
        makers[MPPlaySample3dAndReplaceEvent::kType] = Make<MPPlaySample3dAndReplaceEvent>;
        makers[MPStopSampleEvent::kType] = Make<MPStopSampleEvent>;
        makers[MPCommandEvent::kType] = Make<MPCommandEvent>;
        makers[MPSelectionChangedEvent::kType] = Make<MPSelectionChangedEvent>;
        makers[MPOrderEvent::kType] = Make<MPOrderEvent>;
        makers[MPAckOrderEvent::kType] = Make<MPAckOrderEvent>;
        makers[MPCameraMovedEvent::kType] = Make<MPCameraMovedEvent>;
        makers[MPUpdateSceneTimeEvent::kType] = Make<MPUpdateSceneTimeEvent>;
        makers[MPSetActivePlayerEvent::kType] = Make<MPSetActivePlayerEvent>;
        makers[MPNextActivePlayerEvent::kType] = Make<MPNextActivePlayerEvent>;
        makers[MPChangeSpeedEvent::kType] = Make<MPChangeSpeedEvent>;
        makers[MPReportCommandPosEvent::kType] = Make<MPReportCommandPosEvent>;
        makers[MPBuyVehicleEvent::kType] = Make<MPBuyVehicleEvent>;
        makers[MPSellVehicleEvent::kType] = Make<MPSellVehicleEvent>;
        makers[MPVehicleOrderedEvent::kType] = Make<MPVehicleOrderedEvent>;
        makers[MPVehicleReturnedEvent::kType] = Make<MPVehicleReturnedEvent>;
        makers[MPVehicleRemoveDestroyedEvent::kType] = Make<MPVehicleRemoveDestroyedEvent>;
        makers[MPVehicleBoughtEvent::kType] = Make<MPVehicleBoughtEvent>;
        makers[MPVehicleSoldEvent::kType] = Make<MPVehicleSoldEvent>;
        makers[MPLobbyReadyStateEvent::kType] = Make<MPLobbyReadyStateEvent>;
        makers[MPLoadMapEvent::kType] = Make<MPLoadMapEvent>;
        makers[MPMapLoadedEvent::kType] = Make<MPMapLoadedEvent>;
        makers[MPStartMatchEvent::kType] = Make<MPStartMatchEvent>;
        makers[MPReportChatEvent::kType] = Make<MPReportChatEvent>;
        makers[MPChatEvent::kType] = Make<MPChatEvent>;
        makers[MPLeaveCarEvent::kType] = Make<MPLeaveCarEvent>;
        makers[MPReportRadarPingEvent::kType] = Make<MPReportRadarPingEvent>;
        makers[MPAddRadarPingEvent::kType] = Make<MPAddRadarPingEvent>;
        makers[MPRemoveFromSelectionEvent::kType] = Make<MPRemoveFromSelectionEvent>;
        makers[MPAddToSelectionHintEvent::kType] = Make<MPAddToSelectionHintEvent>;
        makers[MPDummyEvent::kType] = Make<MPDummyEvent>;
        makers[MPDummyEvent2::kType] = Make<MPDummyEvent2>;
        makers[MPWorldDigestEvent::kType] = Make<MPWorldDigestEvent>;
        makers[MPCreateObjectEvent::kType] = Make<MPCreateObjectEvent>;
        makers[MPCreateActorEvent::kType] = Make<MPCreateActorEvent>;
        makers[MPRemoveObjectEvent::kType] = Make<MPRemoveObjectEvent>;
        makers[MPEnablePhysicsEvent::kType] = Make<MPEnablePhysicsEvent>;
        makers[MPDisablePhysicsEvent::kType] = Make<MPDisablePhysicsEvent>;
        makers[MPFreezePhysicsEvent::kType] = Make<MPFreezePhysicsEvent>;
        makers[MPUnfreezePhysicsEvent::kType] = Make<MPUnfreezePhysicsEvent>;
        makers[MPApplyForceEvent::kType] = Make<MPApplyForceEvent>;
        makers[MPApplyBodyForceEvent::kType] = Make<MPApplyBodyForceEvent>;
        makers[MPExplodeVehicleEvent::kType] = Make<MPExplodeVehicleEvent>;
        makers[MPAddFirehoseEvent::kType] = Make<MPAddFirehoseEvent>;
        makers[MPRemoveFirehoseEvent::kType] = Make<MPRemoveFirehoseEvent>;
        makers[MPChangePrototypeEvent::kType] = Make<MPChangePrototypeEvent>;
        makers[MPAddBloodspotEvent::kType] = Make<MPAddBloodspotEvent>;
        makers[MPAttachSoundEvent::kType] = Make<MPAttachSoundEvent>;
        makers[MPUnattachSoundEvent::kType] = Make<MPUnattachSoundEvent>;
        makers[MPChildEnabledEvent::kType] = Make<MPChildEnabledEvent>;
        makers[MPShowFreeplayEvent::kType] = Make<MPShowFreeplayEvent>;
        makers[MPShowFreeplayEventFailedEvent::kType] = Make<MPShowFreeplayEventFailedEvent>;
        makers[MPFinishFreeplayEvent::kType] = Make<MPFinishFreeplayEvent>;
        makers[MPFreeplayMusicLevel::kType] = Make<MPFreeplayMusicLevel>;
        makers[MPFreeplayMoneyLeft::kType] = Make<MPFreeplayMoneyLeft>;
        makers[MPFreeplayScore::kType] = Make<MPFreeplayScore>;
        makers[MPMatchFinishedEvent::kType] = Make<MPMatchFinishedEvent>;
        makers[MPReportAwardsEvent::kType] = Make<MPReportAwardsEvent>;
        makers[MPReportAwardReceptionEvent::kType] = Make<MPReportAwardReceptionEvent>;
        makers[MPPublishScoreEvent::kType] = Make<MPPublishScoreEvent>;
        makers[MPScoreNotPublished::kType] = Make<MPScoreNotPublished>;
        makers[MPGameMessageEvent::kType] = Make<MPGameMessageEvent>;
        makers[MPPlaySupervisorVideo::kType] = Make<MPPlaySupervisorVideo>;
        makers[MPStartCamShakeEvent::kType] = Make<MPStartCamShakeEvent>;
        makers[MPStartParticleEffectEvent::kType] = Make<MPStartParticleEffectEvent>;
        makers[MPStopParticleEffectEvent::kType] = Make<MPStopParticleEffectEvent>;
        makers[MPPauseParticleEffectEvent::kType] = Make<MPPauseParticleEffectEvent>;
        makers[MPResumeParticleEffectEvent::kType] = Make<MPResumeParticleEffectEvent>;
        makers[MPPlayDLKBasketAnimEvent::kType] = Make<MPPlayDLKBasketAnimEvent>;
        makers[MPStartTFMBUploadEvent::kType] = Make<MPStartTFMBUploadEvent>;
        makers[MPStartTFMBUnloadEvent::kType] = Make<MPStartTFMBUnloadEvent>;
        makers[MPAbortTFMBUploadEvent::kType] = Make<MPAbortTFMBUploadEvent>;
        makers[MPAbortTFMBUnloadEvent::kType] = Make<MPAbortTFMBUnloadEvent>;
        makers[MPStartTRLUploadEvent::kType] = Make<MPStartTRLUploadEvent>;
        makers[MPStartTRLUnloadEvent::kType] = Make<MPStartTRLUnloadEvent>;
        makers[MPAbortTRLUploadEvent::kType] = Make<MPAbortTRLUploadEvent>;
        makers[MPAbortTRLUnloadEvent::kType] = Make<MPAbortTRLUnloadEvent>;
        makers[MPChangeModelAsfEvent::kType] = Make<MPChangeModelAsfEvent>;
        makers[MPStartHeliDustEffectEvent::kType] = Make<MPStartHeliDustEffectEvent>;
        makers[MPPlayAnimOpenDoorEvent::kType] = Make<MPPlayAnimOpenDoorEvent>;
        makers[MPPlayAnimCloseDoorEvent::kType] = Make<MPPlayAnimCloseDoorEvent>;
        makers[MPPlayAnimOpenDoorByNameEvent::kType] = Make<MPPlayAnimOpenDoorByNameEvent>;
        makers[MPPlayAnimCloseDoorByNameEvent::kType] = Make<MPPlayAnimCloseDoorByNameEvent>;
        makers[MPAddRifleToGetawayCarEvent::kType] = Make<MPAddRifleToGetawayCarEvent>;
        makers[MPPlayRwLightAnimationEvent::kType] = Make<MPPlayRwLightAnimationEvent>;
        makers[MPChangeWeatherEvent::kType] = Make<MPChangeWeatherEvent>;
        makers[MPEnableSpecialWeatherEvent::kType] = Make<MPEnableSpecialWeatherEvent>;
        makers[MPRunParticleEffectEvent::kType] = Make<MPRunParticleEffectEvent>;
        makers[MPRemoveParticleEffectEvent::kType] = Make<MPRemoveParticleEffectEvent>;
    }
};

// The table is built on the first call and shared from then on; the language makes that first
// construction happen once even if two threads arrive together. It is constant afterwards, so
// lookups need no lock.
const MakerTable& Makers() {
    static const MakerTable table;
    return table;
}

// Overrides Execute alone, so IsHelloPassed keeps the base class's answer of true. It has no
// state, which is why ReadMPEventBatch can make a new one for each batch.
class RunExecute : public MPEventExecutor {
public:
    void Execute(MPEvent& event) override { event.Execute(); }
};

} // namespace

std::unique_ptr<MPEvent> CreateMPEvent(int32_t type) {
    // The number may come straight from a peer's stream, so it has to be checked before it is used
    // as an array index below. A type of -1, for instance, returns here.
    if (!GetMPEventTypeRow(type)) return nullptr;
    const Maker make = Makers().makers[type];
    // A type can have a row and still no maker. Both cases end in null, and the batch reader
    // reports both as kUnknownType.
    return make ? make() : nullptr;
}

// The event is owned by the parameter and is gone when the function returns. A null event leaves
// no trace in the archive, not even a type number, so the records around it still line up.
void WriteMPEvent(std::unique_ptr<MPEvent> event, EMemoryArchive& archive) {
    if (!event) return;
    archive.Write(event->GetType());
    // The result of Write is not looked at: the type number is already in the archive, so the
    // event has to follow it with exactly the payload its Read expects.
    event->Write(archive);
    // The match's map starts both string tables afresh: the reader empties its table when
    // it runs this record, before it reads the next.
    if (event->GetType() == MPLoadMapEvent::kType) ESerialStringTable::Get()->Reset();
}

void WriteMPEventBatch(MPEventQueue& queue, EMemoryArchive& archive) {
    // Each event is moved out and destroyed as soon as it is written, which leaves null slots
    // behind for clear() to remove. A Write must not append to this same queue, since growing the
    // vector would invalidate the running loop.
    for (std::unique_ptr<MPEvent>& event : queue) WriteMPEvent(std::move(event), archive);
    queue.clear();
}

void QueueMPEvent(MPEventQueue& queue, MPEvent* event) {
    // The queue's unique_ptr will delete the event, so it must come from new and have no other
    // owner.
    if (event) queue.emplace_back(event);
}

void ClearMPEventQueue(MPEventQueue& queue) {
    queue.clear();
}

// Each record passes its checks in a fixed order: record limit, known type, direction, hello,
// payload. The first that fails sets the end reason and leaves the loop. Records executed before
// that stay applied: if the third of five is refused, the result says 2 executed along with the
// reason.
MPBatchResult ReadMPEventBatch(EMemoryArchive& archive, int sender, MPEventExecutor* executor) {
    // Declared at function level because executor may point to it for the whole loop.
    RunExecute runExecute;
    if (!executor) executor = &runExecute;
    const bool fromClient = sender >= 0;
    MPBatchResult result;
    NetBitStream* stream = archive.GetStream();
    int records = 0;
    // A record needs at least its 32-bit type number. A shorter rest, say 7 bits, ends the batch
    // as complete, and so does an archive without a stream.
    while (stream && stream->GetBitsLeft() >= 32) {
        // Tested before the next record is read, so a client batch of exactly 1024 records
        // completes and the start of number 1025 ends it. Host batches have no such limit.
        if (fromClient && records == kMaxClientRecords) {
            result.end = MPBatchEnd::kTooManyRecords;
            break;
        }
        ++records;
        // Starts at a number that no event has.
        int32_t type = -1;
        archive.Read(type);
        // A record has no length: past a type we cannot read, nothing lines up any more.
        std::unique_ptr<MPEvent> event = CreateMPEvent(type);
        if (!event) {
            result.end = MPBatchEnd::kUnknownType;
            break;
        }
        // Client events come only from clients, host events only from the host.
        if (event->HasSender() != fromClient) {
            result.end = MPBatchEnd::kWrongDirection;
            break;
        }
        // The question is put anew for each record because an earlier one in the same batch may
        // have changed the answer. With a hello followed by a command, the command is read if the
        // executor accepted the hello; with the command first, the batch ends there.
        if (fromClient && type != MPHelloEvent::kType && type != MPAckPingEvent::kType &&
            !executor->IsHelloPassed(sender)) {
            result.end = MPBatchEnd::kBeforeHello;
            break;
        }
        // The cast relies on the direction check above: here HasSender() is true, which must hold
        // for MPClientEvent classes alone. The index comes from the caller and not from the
        // payload, so a client cannot speak for another player.
        if (fromClient) static_cast<MPClientEvent&>(*event).SetSender(sender);
        // Cleared so that the flag tested after Read speaks of this payload only.
        archive.ClearDamage();
        event->Read(archive);
        // The flag decides, not the result of Read, which the event classes return as true even
        // after marking damage. The test must come before Execute, because a damaged event may be
        // only partly filled.
        if (archive.IsDamaged()) {
            result.end = MPBatchEnd::kDamaged;
            break;
        }
        // Running the event before the next read is required, not just tidy: a map load restarts
        // the string table, and names in the records after it were written against the fresh
        // table.
        executor->Execute(*event);
        ++result.executed;
    }
    return result;
}
