// The freeplay's save-game block read from any bytes into a freshly set-up freeplay, with
// an observer kind and a marker kind that have classes: the read answers true or false,
// never anything worse, and whatever it kept stays within what the bytes could hold.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/freeplay/observers/EFPObserverHostages.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/world/weatherstatemachine.h"

#include <cstdlib>
#include <memory>

namespace {

class FreeplaySaveFuzzObserver : public EFPObserver {
public:
    FreeplaySaveFuzzObserver() : EFPObserver(3, -1) {}
    int Update() override { return 0; }
};

class FreeplaySaveFuzzMarker : public EFPDestructionMarker {
public:
    FreeplaySaveFuzzMarker() : EFPDestructionMarker(2) {}
};

void FreeplaySaveFuzzSetUp() {
    static const bool made = [] {
        q4fuzz::MountTemp();
        EWeatherStateMachine::Create();
        fpobservers::SetFactory(3, [] { return static_cast<EFPObserver*>(new FreeplaySaveFuzzObserver()); });
        fpmarkers::SetFactory(
            2, [] { return static_cast<EFPDestructionMarker*>(new FreeplaySaveFuzzMarker()); });
        return true;
    }();
    (void)made;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    FreeplaySaveFuzzSetUp();
    EScene scene;
    SetScene(&scene);
    q4fuzz::Seeds seeds;
    {
        Game game;
        EFreeplay freeplay;
        freeplay.StartSession(0, u"2012_fp1.q4m");
        freeplay.AddObserver(new FreeplaySaveFuzzObserver());
        freeplay.mMarkers.emplace_back(new FreeplaySaveFuzzMarker());
        freeplay.mGates.push_back(EFreeplayGate{BLString("gate"), true, false, 4});
        freeplay.mMissionSection.mQuestTasks.resize(2);
        freeplay.mRecentEvents = {BLWString(u"a"), BLWString(u"b")};
        seeds.push_back({"block.sav", q4fuzz::SaveForm(freeplay)});
        // The robbery family's observers with lists filled, so their readers are reached.
        auto* hostages = new EFPObserverHostageTaking(-1);
        hostages->mSpawnPoints = {1, 2};
        freeplay.AddObserver(hostages);
        auto* robbery = new EFPObserverBankRobbery(-1);
        robbery->mSpawnPoints = {3};
        freeplay.AddObserver(robbery);
        freeplay.AddObserver(new EFPObserverPlunder(-1, {4, 5}, 0, 1));
        seeds.push_back({"robbery.sav", q4fuzz::SaveForm(freeplay)});
        SetRunningMission(nullptr);
    }
    SetScene(nullptr);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreeplaySaveFuzzSetUp();
    EScene scene;
    SetScene(&scene);
    {
        Game game;
        EFreeplay freeplay;
        freeplay.StartSession(0, u"2012_fp1.q4m");
        q4fuzz::ReadForms(
            data, size, [&](EArchive& in) { freeplay.SerializeFrom(in); }, [](BLFile*) {});
        // Nothing kept can be more than the bytes could carry.
        if (freeplay.mMarkers.size() > size || freeplay.mObservers.size() > size ||
            freeplay.mGates.size() > size || freeplay.mMissionSection.mQuestTasks.size() > size)
            std::abort();
        // The events are the whole table or, before the reader reached them, none.
        if (freeplay.GetEventCount() != 0 && freeplay.GetEventCount() != EFreeplay::kEventCount) std::abort();
        SetRunningMission(nullptr);
    }
    SetScene(nullptr);
    return 0;
}
