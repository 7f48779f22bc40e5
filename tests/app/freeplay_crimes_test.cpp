// The crimes of single offenders on the build's town, headless, as the player meets them:
// each started with the console's "fpevent" (the scheduler's own start; its own timing
// would take game hours to draw each of them), it finds its culprit among the
// town's walkers, arms him where the crime asks for it, every sound the game names while
// it runs is in the media, and the incident comes to its end: by itself (the culprit got
// away, the victims died) or, when it waits for the player, once the police have taken
// the culprit away, the fire brigade has put out its fires and the ambulances have
// taken its casualties.
#include "tests/app/freeplay_session.h"

#include "Game/actions/PushAction.h"
#include "Game/freeplay/events/EFPCrimeEvents.h"
#include "Game/freeplay/events/EFPOffenderEvents.h"
#include "Game/persons/EPerson.h"
#include "Game/sound/soundplayer.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/filesystem.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

class FreeplayCrimes : public freeplaytest::FreeplayGame {
protected:
    FreeplayCrimes() : FreeplayGame("crimes_", 0.5f, 179) {}
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        FreeplayGame::TearDown();
    }
};

constexpr int32_t kCrimesPistol = 64;
constexpr int32_t kCrimesRifle = 128;

// Who the culprit may be among the town's walkers.
enum class Looks { kCivilian, kGangster, kEither };

struct CrimeCase {
    const char16_t* className;
    Looks looks;
    int32_t weapon;    // what the culprit is seen holding (0: nothing asked)
    const char* sound; // a sound the crime names while it runs (null: none asked)
};

// The sniper first: before the other crimes and the scheduler's incidents have hurt or
// scared the few rough-looking walkers about.
const CrimeCase kCrimes[] = {
    {u"EFPSniper", Looks::kGangster, kCrimesRifle, nullptr},
    {u"EFPPickpocketing", Looks::kCivilian, 0, nullptr},
    {u"EFPRunningAmok", Looks::kCivilian, kCrimesPistol, nullptr},
    // A rough-looking walker may turn murderer as well as a civilian.
    {u"EFPBecomingMurderer", Looks::kEither, kCrimesPistol, "mod:Audio/FX/equipment/Shot01.wav"},
    {u"EFPRowdy", Looks::kCivilian, 0, nullptr},
    {u"EFPArsonist", Looks::kCivilian, 0, nullptr},
    {u"EFPBomber", Looks::kCivilian, 0, nullptr},
};

int32_t CrimesCulpritOf(EFPEvent* event) {
    if (auto* crime = dynamic_cast<EFPCrimeEvent*>(event)) return crime->mCulpritId;
    if (auto* sniper = dynamic_cast<EFPSniper*>(event)) return sniper->mSniperId;
    return -1;
}

EPerson* CrimesPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// The player's part: the police take the culprit away, the fire brigade puts out the
// fires tagged with the incident's number, the ambulances take its casualties.
void CrimesDoThePlayersPart(EFPEvent* event, int32_t culpritId) {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    if (EPerson* culprit = CrimesPerson(culpritId)) culprit->PushActionDeleteOwner(kPushInterrupt);
    const int32_t number = event->GetSequenceNumber();
    if (number < 0) return;
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
        if (auto* fire = dynamic_cast<EFireObject*>(n->GetValue()); fire && fire->mIncidentTag == number)
            fire->Extinguish();
    freeplay->RemoveTaggedPersons(number);
}

TEST_F(FreeplayCrimes, EveryCrimeFindsItsCulpritArmsHimAndEndsOnTheTown) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    ASSERT_NE(freeplay, nullptr);
    std::vector<std::string> sounds;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        if (!r.file.IsEmpty()) sounds.emplace_back(r.file.ToNarrow().GetText());
    });
    // Walkers out on the town's paths, the rough-looking ones among them.
    ASSERT_TRUE(RunUntil(app, 60.0f, [] { return false; }) || true);

    for (const CrimeCase& c : kCrimes) {
        const std::string name = BLString(c.className).GetText();
        SCOPED_TRACE(name);
        EFPEvent* event = freeplaytest::FindEventOfClass(freeplay, c.className);
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(event->IsEnabled()) << "the town's parameter file schedules it";
        sounds.clear();
        // Typed on the console as "fpevent <class>" (unless the scheduler started it
        // meanwhile), again a few game seconds later while nobody suits it, for a walker
        // of the right kind to come by; true once it has its culprit.
        const std::string command = "fpevent " + name;
        auto started = [&] { return event->IsRunning() || CrimesCulpritOf(event) >= 0; };
        auto type = [&] {
            for (int attempt = 0; attempt < 40 && !started(); ++attempt) {
                GetCommandManager()->Execute(command.c_str());
                for (int f = 0; f < 4 && !started(); ++f)
                    if (!app.RunFrame()) return false;
            }
            return started();
        };
        ASSERT_TRUE(type()) << "it starts on the town";
        int32_t culpritId = CrimesCulpritOf(event);
        EPerson* culprit = CrimesPerson(culpritId);
        ASSERT_NE(culprit, nullptr) << "its culprit is one of the town's people";
        const bool civilian = EFPEvent::IsCivilianPrototype(culprit);
        const bool gangster = EFPEvent::IsGangsterPrototype(culprit);
        if (c.looks == Looks::kGangster)
            EXPECT_TRUE(gangster) << "a rough-looking walker";
        else if (c.looks == Looks::kCivilian)
            EXPECT_TRUE(civilian) << "a civilian walker";
        else
            EXPECT_TRUE(civilian || gangster) << "a civilian or rough-looking walker";
        std::printf("crimes: %s by %d at %.0f %.0f\n", name.c_str(), culpritId, culprit->mPosition.x,
                    culprit->mPosition.y);

        bool running = event->IsRunning(), armed = false, helped = false;
        int again = 0;
        std::vector<std::string> ending; // the sounds of the frame it ended in
        float t = 0.0f;
        for (; t < 600.0f && !(running && !event->IsRunning()); t += 0.5f) {
            // A quiet start whose culprit was kept from his crime before it showed (another
            // incident's panic broke off his walk) is forgotten; the scheduler draws it
            // again, and so it is typed again.
            if (!running && CrimesCulpritOf(event) < 0) {
                ++again;
                ASSERT_TRUE(type()) << "it starts again";
            }
            if (!running) culpritId = CrimesCulpritOf(event);
            if (EPerson* p = CrimesPerson(culpritId);
                p && c.weapon && p->mEquipment == c.weapon && p->mEquipmentEntity)
                armed = true;
            if (t >= 120.0f && running && !helped) {
                helped = true;
                CrimesDoThePlayersPart(event, culpritId);
            }
            const size_t heard = sounds.size();
            ASSERT_TRUE(app.RunFrame());
            running = running || event->IsRunning();
            if (running && !event->IsRunning()) ending.assign(sounds.begin() + long(heard), sounds.end());
        }
        EXPECT_TRUE(running) << "it became an incident of the list";
        EXPECT_FALSE(event->IsRunning()) << "it ended";
        std::printf("crimes: %s ended after %.0f s%s, started again %d times\n", name.c_str(), t,
                    helped ? ", the player's part done" : " by itself", again);
        // Left alone the culprit gets away (or his victims die): a failure; with the
        // player's part done it is solved. The player hears which.
        const char* told = helped ? "mod:Audio/FX/misc/points.wav" : "mod:Audio/FX/misc/failed.wav";
        EXPECT_NE(std::find(ending.begin(), ending.end(), told), ending.end()) << "its end tells " << told;
        if (c.weapon) EXPECT_TRUE(armed) << "the culprit held his weapon, its model loaded";
        const std::set<std::string> named(sounds.begin(), sounds.end());
        for (const std::string& sound : named)
            EXPECT_TRUE(BLFileSystem::Exists(BLWString(sound.c_str()))) << sound << " is in the media";
        if (c.sound) EXPECT_EQ(named.count(c.sound), 1u) << c.sound << " was played";
    }
}

} // namespace
