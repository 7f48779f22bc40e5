// A hostile host: any bits read as the host's batch on a client are run for real on a
// small client scene (a prop, a person and vehicles of the special kinds). Whatever the
// records name — identifiers that are missing or of another kind, numbers that are not
// finite, players outside the four — the client neither crashes nor reads past the bits.
// fuzz-link: q4_netgame
#include "fuzz/fuzz.h"

#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/weatherstatemachine.h"
#include "net/game/mpeffectevents.h"
#include "net/game/mpeventtable.h"
#include "net/mpeffectevents.h"
#include "net/mpfreeplayevents.h"
#include "net/mpobjectevents.h"
#include "net/mpsceneevents.h"
#include "net/mpvehicleevents.h"
#include "re_dodeziz/xml.h"

#include <memory>

namespace {

// Turns events into the bytes a host would send: they are queued in list order and written as one
// batch. The string table is reset first because the fuzz entry point also resets it before
// reading, so strings are written and read from the same starting state.
std::vector<unsigned char> Batch(std::initializer_list<MPEvent*> events) {
    ESerialStringTable::Get()->Reset();
    MPEventQueue queue;
    for (MPEvent* e : events) QueueMPEvent(queue, e);
    EMemoryArchive a;
    WriteMPEventBatch(queue, a);
    std::vector<unsigned char> bytes(size_t(a.GetByteCount()));
    // An empty vector's data() may be null, so the copy is left out when nothing was written.
    if (!bytes.empty()) a.CopyBytes(bytes.data());
    return bytes;
}

// Gives every run the same actors under fixed identifiers, which the seeds refer to: person 3,
// prop 5 and vehicles from 10 up. Changing an identifier here means changing the seeds too, or
// their records no longer find their targets.
void Populate(EScene& scene) {
    auto* prop = new EObject;
    prop->mID = 5;
    scene.AddActor(prop, false);
    auto* person = new EPerson;
    person->mID = 3;
    scene.AddActor(person, false);
    int32_t id = 10;
    // Identifiers follow the order of this list: code 0 gets 10, 6 gets 11, 7 gets 12, 13 gets 13,
    // 28 gets 14 and 101 gets 15. Inserting a code in the middle shifts the later ones.
    for (int32_t code : {0, 6, 7, 13, 28, 101}) {
        auto* vehicle = new EVehicle;
        vehicle->mID = id++;
        scene.AddActor(vehicle, false);
        vehicle->SetVehicleType(code);
    }
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    const float at[3] = {1, 2, 3};
    // A quarter turn about the z axis, as a 3x3 matrix.
    const float turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    // Identifier 40 is not among the populated actors; the first batch creates it and later
    // removes it, so the order of those records matters.
    return {
        {"replication.bin",
         Batch({new MPCreateActorEvent(kActorPath, 40, false),
                new MPEnablePhysicsEvent(5, {1, 2, 3}, {0, 0, 1, 0}),
                new MPApplyBodyForceEvent(5, 3, {0, 0, 9}, {1, 1, 1}), new MPAddFirehoseEvent(3, 5, 500),
                new MPAddBloodspotEvent(3, {1, 2, 0}, 4, 60, true), new MPAttachSoundEvent(5, 12),
                new MPUnattachSoundEvent(5, 12), new MPChildEnabledEvent(5, 1, true),
                new MPRemoveObjectEvent(40), new MPExplodeVehicleEvent(10)})},
        {"effects.bin", Batch({new MPGameMessageEvent(2, BLColor::FromBytes(255, 0, 0), BLString("ID_X")),
                               new MPStartTFMBUploadEvent(13, 10), new MPAbortTRLUploadEvent(15),
                               new MPPlayRwLightAnimationEvent(12, 1), new MPChangeModelAsfEvent(10, true),
                               new MPPlayAnimOpenDoorEvent(10, 1, 0.5f, 3),
                               new MPRunParticleEffectEvent(BLString("sparks"), at, turn, 4),
                               new MPRemoveParticleEffectEvent(4)})},
        {"weather.bin", Batch({new MPChangeWeatherEvent(BLWString(u"storm"), 90.0f),
                               new MPEnableSpecialWeatherEvent(EWeatherValues()),
                               new MPChangeWeatherEvent(BLWString(u"unknown"), -1.0f)})},
        {"freeplay.bin",
         Batch({new MPShowFreeplayEvent(1, 5, {1, 2, 0}, BLString("ID_FIRE")),
                new MPFreeplayScore(10, 5, BLString("ID_FIRE")), new MPFinishFreeplayEvent(1, true, 5),
                new MPReportAwardsEvent(2, 1), new MPReportAwardReceptionEvent(2),
                new MPMatchFinishedEvent(10, u"ID_A", u"ID_B"), new MPScoreNotPublished})},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The cap also keeps the bit count small: 65536 bytes are 524288 bits, well within an int.
    if (size > (1u << 16)) return 0;
    // Built on the first input and kept for the life of the process, so only the scene is rebuilt
    // per input; weather changed by one input is not set back here before the next.
    static Game* game = [] {
        auto* g = new Game;
        g->SetSessionType(session::Client);
        g->SetLocalPlayerIndex(2);
        // The weather the records switch between: a named state and the special one.
        EWeatherStateMachine::Create();
        // The name matches the "storm" record in the weather seed, while that seed's "unknown" has
        // no entry here.
        const char climate[] =
            "<climate><weather name=\"storm\"><storm intensity=\"1\"/></weather></climate>";
        BLXmlDocument doc;
        // The length leaves out the literal's terminating zero.
        doc.Parse(climate, sizeof(climate) - 1);
        EWeatherStateMachine::Get()->LoadParameters(doc.FirstChildElement("climate"));
        EWeatherStateMachine::Get()->Start();
        return g;
    }();
    (void)game;
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    Populate(*scene);
    // Strings registered by an earlier input must not influence this one, or a crash could not be
    // repeated from its input alone.
    ESerialStringTable::Get()->Reset();
    EMemoryArchive archive;
    archive.AppendBits(data, int(size * 8));
    ReadMPEventBatch(archive, -1);
    // The scene is replaced after each input but the particle manager is reached globally, so its
    // effects are cleared while the scene they ran in still exists.
    if (ParticleManager::Exists()) ParticleManager::Instance().Clear();
    // The global scene pointer is dropped before the scene is destroyed, so it never refers to
    // freed memory between inputs.
    SetScene(nullptr);
    scene.reset();
    return 0;
}
