// The riot in the square on its manifest's map built in code: what the map load files,
// the way to success by arresting the ringleaders, the escalation and the flash grenade
// that prevents it, the fire raisers and their cars, the plunderers' course from the van
// to the shop and away, each failure reason in its order, the supply table, the hooks'
// answers and the saved form (also taken mid-course and played on to the end).

#include "Game/actions/EActionWait.h"
#include "Game/actions/person/Throw.h"
#include "Game/actions/units/ShowHide.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission06.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EObject.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "tests/support/missions/manifestscene.h"
#include "tests/support/missions/missionjournal.h"
#include "tools/mediagen/m196manifest.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using missiontest::ManifestScene;
using missiontest::MissionTest;
using missiontest::ScriptRecorder;
using missiontest::TempBase;

// Builds one scene from the manifest and plays a mission on it by calling the mission's hooks
// directly, so a test states what has happened (an arrest, a burning car, a van at its stop)
// without waiting for the actions to run. Results are read from the mission's own fields, from the
// supervisor queue through Said and from the script log through Logged. A test prepares names,
// states and parameter files first, calls Loaded, and then feeds events in the order the riot
// would bring them. The scene is shared by every mission a test loads, so changes made to persons
// and vehicles stay in place when Loaded is called again.
class Mission06Test : public MissionTest {
protected:
    Mission06Test() : map(*scene) {
        SetMissionScriptDisplay(&script);
        Game::SetTimeSource(missiontest::MissionJournal::Now);
        // Cleared by hand because some tests expect the achievement to be missing at their end; a
        // record already set would make them fail whatever the mission did.
        GetAchievements()->mRecords[EMission06::kAchievement].mAchieved = false;
        map.Build(mediagen::Mission06Manifest());
        // The replacements wait beyond the edge, as the map writer leaves them.
        for (const char* name : {"supply_stw", "supply_rtw", "supply_rw", "supply_nef"}) {
            // The pointer is used unchecked here and in the lines below, so each name has to exist
            // in the manifest's map.
            auto* v = map.Get<EVehicle>(name);
            v->mWaitForMission = true;
            v->Hide();
        }
        // Each person with its role's own class, as a map's prototypes give them.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value))
                p->mRole = std::make_unique<PersonRoleCivilian>(p, PersonRoleCivilian::kNormal);
        officer = map.Get<EPerson>("squad_police1");
        // Must come after the loop that makes everybody a civilian. The other way round that loop
        // would replace the squad's roles and these six would end up as civilians.
        for (const char* name :
             {"squad_police1", "squad_police2", "squad_police3", "squad_flash", "squad_doctor", "squad_ff"}) {
            auto* p = map.Get<EPerson>(name);
            p->mRole = std::make_unique<PersonRoleSquad>(p, PersonRoleSquad::kNone);
            p->mIsSquadUnit = true;
        }
        // These abilities are stored in the role object, so they can be set only once the new role
        // is in place; replacing mRole later loses them.
        map.Get<EPerson>("squad_flash")->GetRole()->mCanGetFlashgrenade = true;
        map.Get<EPerson>("squad_doctor")->GetRole()->mCanHeal = true;
        van = map.Get<EVehicle>("pluenderwagen");
        // A fixed seed makes the draws of the mission repeat from run to run, which the comparison
        // with a recorded log depends on.
        os::srand(1);
        // Whatever building the map and hiding the vehicles has logged or said is dropped, so a
        // test sees just what the mission does. The check that the soundtrack is the first line of
        // the script log relies on this.
        script.log.clear();
        display.log.clear();
        Supervisor::Clear();
    }
    // The running mission is unset before the object is deleted, so nothing is left pointing at
    // it. The script display is unset for the same reason: it points to a member that is destroyed
    // right after this body.
    ~Mission06Test() override {
        if (mission && GetRunningMission() == mission) SetRunningMission(nullptr);
        delete mission;
        SetMissionScriptDisplay(nullptr);
        Game::SetTimeSource(nullptr);
        // The commands it registered go with it: the next test's registry starts empty.
        ECommandManager::DestroyInstance();
    }
    // Deletes the mission of an earlier call, so a reference returned before is dead once this is
    // called again. The new mission is made the running one before StartMission, which files the
    // crowd, the cars and the van by the names they have at that moment; renaming or moving them
    // has to be done before this call.
    EMission06& Loaded() {
        delete mission;
        mission = new EMission06();
        SetRunningMission(mission);
        game->StartMission();
        return *mission;
    }
    // Returns the names of the queued messages in their order and empties the queue. A bare call
    // therefore serves as a reset before the step under test, and a test that looks for several
    // messages of one step has to keep the returned list, because a second call would find it
    // empty.
    static std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const SupervisorMessage& m : Supervisor::GetQueue())
            said.push_back(m.mName.ToNarrow().GetText());
        Supervisor::Clear();
        return said;
    }
    static bool Has(const std::vector<std::string>& said, const char* id) {
        return std::find(said.begin(), said.end(), id) != said.end();
    }
    // Looks for a whole line, exactly as written, anywhere in the log since it was last cleared.
    // It says nothing about order or number; tests that care about those look at the front or the
    // back of the log.
    bool Logged(const std::string& line) const {
        return std::find(script.log.begin(), script.log.end(), line) != script.log.end();
    }
    // Map names are not unique: two persons are called "rf", four "demo" and three "plunderer".
    // The result keeps the scene's list order, so front() and an index give the same person on
    // each call as long as no name changes. Recruited marchers are found under "FireRiser", and no
    // longer under their old name.
    std::vector<EPerson*> Named(const char* name) {
        std::vector<EPerson*> found;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* p = dynamic_cast<EPerson*>(n->value);
                p && p->GetName().Compare(BLWString(name).GetText()) == 0)
                found.push_back(p);
        return found;
    }
    // Calls the mission's start hook with a made-up action record: the acting person is the owner
    // and the target's object id goes in Data0. No such action is put in anybody's list, so the
    // hook alone is under test.
    int Started(EMission06& m, const char* action, EGenericObject* owner, int32_t target) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target);
        return m.OnActionStart(action, &info);
    }
    // The counterpart for the end of an action. What Data0 holds depends on the action: the
    // arrested person's id for an arrest, the car's id for entering or leaving a car, and 0 for a
    // throw, where the thrower is the owner.
    int Finished(EMission06& m, const char* action, EGenericObject* owner, int32_t data0,
                 uint32_t data1 = 0) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(data0);
        info.Data1.SetUInt(data1);
        return m.OnActionFinished(action, &info);
    }
    // The course to success: the flight, the squad's arrival, the first arrest and the
    // escalation, the molotov cutscene and the first throw, a fire raiser arrested, the van
    // at the shop with its cutscene, and everybody caught with the fire out. Saved and
    // loaded after the escalation when asked.
    enum Reload { kNoReload, kMissionReload, kGameReload };
    // Plays the whole mission and returns the journal's text. The same recorded text is expected
    // with and without a reload, so a reload must neither change what follows nor leave a trace of
    // its own in the journal.
    std::string WinningCourse(Reload reload) {
        EMission06* m = &Loaded();
        missiontest::MissionJournal journal(*m, script, display);
        // The probe captures the local pointer by reference. After a reload m points to the new
        // mission, and the probe then reads that one without being registered again.
        journal.Probe([&m] {
            return std::vector<std::string>{
                "cutscene state " + std::to_string(m->mCutsceneState) + ", molotov step " +
                    std::to_string(m->mMolotovStep),
                "caught " + std::to_string(m->mRingleadersCaught) + " ringleaders, " +
                    std::to_string(m->mFireRaisersCaught) + " fire raisers, " +
                    std::to_string(m->mPlunderersCaught) + " plunderers",
                std::string(m->mEscalated ? "escalated" : "calm") + ", raisers " +
                    std::to_string(m->mFireRaisers.size()) + ", cars " +
                    std::to_string(m->mMolotovCars.size()),
            };
        });
        journal.Event("map loaded");
        // The state can change before the cutscene itself has stopped running, so both are waited
        // for. The limit of 2400 steps turns a flight that does not end into a failed check
        // instead of a test that hangs.
        for (int i = 0;
             i < 2400 && (m->mCutsceneState != EMission06::kNoCutscene || m->GetCutscene()->IsRunning()); ++i)
            journal.Step();
        EXPECT_EQ(m->mCutsceneState, EMission06::kNoCutscene) << "the opening flight did not end";
        journal.Advance(1.0f);
        // These four are the vehicles counted in mSquadVehiclesToArrive; the last of them brings
        // the counter to zero and with it the first tutorial hint.
        for (const char* name : {"squad_stw1", "squad_stw2", "squad_rtw", "squad_rw"})
            m->OnVehicleArrived(map.Get<EVehicle>(name));
        journal.Event("the squad arrived");
        Finished(*m, "EActionLeaveCar", officer, map.Get("squad_stw1")->GetID());
        journal.Event("an officer left his car");
        // The persons belong to the scene, not to the mission, so these pointers are still used
        // after a reload has replaced the mission.
        std::vector<EPerson*> leaders = Named("rf");
        // The start of an arrest and its end do different things: the start sets off the
        // escalation, the end recruits the fire raisers. Leaving out either call would change the
        // rest of the course.
        Started(*m, "EActionArrestPerson", officer, leaders[0]->GetID());
        journal.Event("an officer starts arresting a ringleader");
        Finished(*m, "EActionArrestPerson", officer, leaders[0]->GetID());
        journal.Event("the ringleader is arrested");
        if (reload == kMissionReload) {
            const std::vector<uint8_t> saved = Save(*m);
            auto* loaded = new EMission06();
            EXPECT_TRUE(Load(*loaded, saved));
            // The loaded mission is made the running one before OnSaveLoaded is called, and the
            // old one is deleted only afterwards, so the running mission is a live object at every
            // point.
            SetRunningMission(loaded);
            loaded->OnSaveLoaded();
            delete mission;
            mission = m = loaded;
            // The journal got its mission when it was constructed and still refers to the deleted
            // one here. It has to be moved to the new mission before the next step.
            journal.SetMission(*m);
            // Lines the load has put in the display's log are dropped, since the run without a
            // reload has none of them and the texts must be equal.
            display.log.clear();
        } else if (reload == kGameReload) {
            // Through the game's block: the game makes the mission by its index.
            const std::vector<uint8_t> saved =
                SaveBy([this](EArchive& a) { return game->SerializeTo(a); }, EScene::kSaveVersion);
            // With no running mission set, the one found after the load can only be the one the
            // load made. The old mission is still held by the member and is deleted further down.
            SetRunningMission(nullptr);
            EXPECT_TRUE(Load(
                saved, [this](EArchive& a) { return game->SerializeFrom(a); }, EScene::kSaveVersion));
            auto* loaded = dynamic_cast<EMission06*>(GetRunningMission());
            EXPECT_NE(loaded, nullptr) << "the load made no sixth mission";
            // An ASSERT cannot be used in a function that returns a value, so the failure is noted
            // by the EXPECT above and the course ends here with the text so far, before the null
            // pointer is used.
            if (!loaded) return journal.Text();
            delete mission;
            mission = m = loaded;
            journal.SetMission(*m);
            display.log.clear();
        }
        journal.Advance(1.0f);
        std::vector<EPerson*> raisers = Named("FireRiser");
        EXPECT_EQ(raisers.size(), 2u);
        // The course the raiser got when he was recruited is replaced by a short one with a known
        // target: a tag that announces the throw, then the throw itself. The hook's answer of 0 to
        // the tag means that it has to wait, here for the molotov cutscene.
        raisers[0]->ClearActions();
        raisers[0]->PushActionTag(kPushAppend, "beforeMolotov");
        EMission::PushThrowMolotov(*raisers[0], kPushAppend, map.Get("molotovcar01")->mPosition, 10000.0f);
        EXPECT_EQ(m->OnActionTag(raisers[0], "beforeMolotov"), 0);
        journal.Event("a fire raiser is about to throw");
        journal.Advance(8.0f);
        // The end of the throw, the burning of the car and the number of burning objects are three
        // separate messages to the mission, and the test sends all three itself. The hook on
        // ignition does not raise the statistic, so without the last line the fire objective would
        // see nothing burning.
        Finished(*m, "EActionThrowMolotov", raisers[0], 0);
        m->MayIgnite(map.Get("molotovcar01"), nullptr);
        m->SetStatistic("Burning Objects", 1);
        journal.Event("the first car burns");
        journal.Advance(1.0f);
        Finished(*m, "EActionArrestPerson", officer, raisers[0]->GetID());
        journal.Event("a fire raiser is arrested");
        journal.Advance(3.0f);
        // The same tag is sent twice in this course. Here the van is still away from its stop and
        // is sent there; after it has been placed at (-1300, 1100) the tag means that it has
        // arrived, and the plunderers get out.
        m->OnActionTag(van, "driveToShop");
        journal.Event("the van sets off for the shop");
        m->OnObjectInTrigger("plunderer_waitforcutscene", van);
        journal.Event("the van passes the trigger");
        // Held while the camera goes to it, on when it is there.
        journal.Advance(9.0f);
        // The trigger holds the van with an EActionNOP for as long as the camera travels. If it
        // were still there after the flight, the van would stand at the trigger for good.
        EXPECT_FALSE(van->HasAction("EActionNOP"));
        van->SetPositionVector(VisVector_cl(-1300, 1100, 0, 1));
        m->OnActionTag(van, "driveToShop");
        journal.Event("the van stops at the shop");
        journal.Advance(6.0f);
        // Being loaded into a car is what makes a person count as caught. The plunderers and the
        // second ringleader are counted this way without an arrest having been reported for them.
        for (EPerson* p : Named("plunderer")) m->OnObjectLoaded(p);
        journal.Event("the plunderers are caught");
        for (EPerson* p : raisers) m->OnObjectLoaded(p);
        journal.Event("the fire raisers are caught");
        m->OnObjectLoaded(leaders[1]);
        m->OnObjectLoaded(leaders[0]);
        journal.Event("the ringleaders are taken away");
        journal.Advance(1.0f);
        m->SetStatistic("Burning Objects", 0);
        journal.Event("the fire is out");
        // The result 1 stands for success, 0 for a mission still going on and 2 for a failed one.
        // It appears only now because the fire objective was the last one open.
        EXPECT_EQ(journal.Advance(1.0f), 1);
        return journal.Text();
    }
    // Both ringleaders arrested and put in a car.
    void ArrestRingleaders(EMission06& m) {
        std::vector<EPerson*> leaders = Named("rf");
        // One reported arrest is enough to bring the mission to the state the callers need: its
        // start escalates the riot and its end recruits two fire raisers. Loading both ringleaders
        // afterwards completes the first objective, so what CheckResult still waits for comes from
        // the later objectives.
        Started(m, "EActionArrestPerson", officer, leaders[0]->GetID());
        Finished(m, "EActionArrestPerson", officer, leaders[0]->GetID());
        for (EPerson* p : leaders) m.OnObjectLoaded(p);
    }

    // Holds the parameter files a test writes. The mission reads its file while it is loaded, so a
    // file has to be written before Loaded is called.
    TempBase base;
    ManifestScene map;
    ScriptRecorder script;
    // Owned by the fixture. Loaded and the two kinds of reload delete the old object and put the
    // new one here, and the destructor deletes the last; a mission that a test makes on the stack
    // must not be stored here.
    EMission06* mission = nullptr;
    EPerson* officer;
    EVehicle* van;
};

TEST_F(Mission06Test, TheMapLoadFilesTheCrowdTheCarsTheVanAndStartsTheFlight) {
    EMission06& m = Loaded();
    // The soundtrack is the first thing the load sends to the script display, ahead of anything
    // the crowd or the flight adds.
    EXPECT_EQ(script.log.front(), "soundtrack 6 0.00");
    EXPECT_EQ(m.mRingleaders.size(), 2u);
    EXPECT_EQ(m.mRingleadersTotal, 2);
    for (EPerson* p : Named("rf")) EXPECT_TRUE(p->mObjectFlags & EMission06::kRingleaderFlag);
    EXPECT_EQ(m.mDemonstrators.size(), 4u);
    EXPECT_EQ(m.mSignDemonstrators.size(), 2u);
    EXPECT_EQ(m.mPlunderers.size(), 3u);
    EXPECT_EQ(m.mPlunderersTotal, 3);
    // Four vehicles are called "molotovcar" and one "molotovcar01". The latter is the first
    // raiser's fixed target and is kept apart, so it does not count here.
    EXPECT_EQ(m.mMolotovCars.size(), 4u) << "the first target car is not on the list";
    EXPECT_EQ(m.mVan, van->GetID());
    EXPECT_EQ(van->GetPassengerCapacity(), 5);
    EXPECT_EQ(m.mShopEntrance, map.Get("shop eingang")->GetID());
    EXPECT_EQ(m.mPermanentFire, map.Get("ff")->GetID());
    EXPECT_EQ(m.mSquadVehiclesToArrive, 4) << "the squad's four, not the waiting replacements";
    // The k-th marcher waits k fifths of a second, then starts demonstrating.
    std::vector<float> waits;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* p = dynamic_cast<EPerson*>(n->value);
        // Plain marchers and sign bearers are numbered in one sequence, in the scene's order,
        // although the mission keeps them in two lists. That is why the loop takes both names
        // together instead of asking for each in turn.
        if (!p || !(p->GetName().Compare(u"demo") == 0 || p->GetName().Compare(u"demosign") == 0)) continue;
        EXPECT_EQ(p->mCustomMessagePool.Compare("MSGPool_M06"), 0);
        auto* wait = dynamic_cast<EActionWait*>(p->GetActionList()->GetFirst());
        ASSERT_NE(wait, nullptr);
        waits.push_back(wait->mDuration);
        EXPECT_TRUE(p->HasAction("EActionTag"));
    }
    ASSERT_EQ(waits.size(), 6u);
    // With four marchers and two sign bearers the waits run from 0.2 s for k = 0 to 1.2 s for k =
    // 5, so that they do not all start in the same instant.
    for (size_t k = 0; k < waits.size(); ++k) EXPECT_FLOAT_EQ(waits[k], float(k + 1) / 5.0f) << k;
    const EObjective* first = m.GetObjectives().Find(BLString("M06_OBJECTIVE_01"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mCount, 0);
    EXPECT_EQ(first->mTotal, 2);
    EXPECT_EQ(m.mCutsceneState, EMission06::kOpeningFlight);
    // The camera does not move in this test; the hook is called as it would be at the end of the
    // path. Many tests do this first, because the opening flight is the current cutscene from the
    // load on.
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, EMission06::kNoCutscene);
    // The resistance sound loops at the first sign demonstrator from the first step.
    m.Update();
    EXPECT_TRUE(m.mResistanceStarted);
    EXPECT_EQ(m.mResistanceSound, 1);
    const EPerson* sign = Named("demosign").front();
    EXPECT_TRUE(Logged("looping sample base:Audio/FX/misc/resistance_m06.wav at " +
                       missiontest::Fixed(sign->mPosition.x) + " " + missiontest::Fixed(sign->mPosition.y) +
                       " handle 1"));
    EXPECT_EQ(m.CheckResult(), 0);
}

TEST_F(Mission06Test, TheParameterFileGivesItsDistancesInMetres) {
    // Distances in the file are in metres and the mission holds them in units of 1/50 metre: 10
    // becomes 500, 4 becomes 200 and 20 becomes 1000. Counts such as the number of fire raisers
    // are taken over unchanged.
    base.WriteParameters("mission06.xml", {{"FireRiserThrowDistance", "10"},
                                           {"NewFlashGranadRadius", "4"},
                                           {"FistFightAttackingDistance", "20"},
                                           {"NumberOfMaxFireRaiser", "1"}});
    EMission06& m = Loaded();
    EXPECT_FLOAT_EQ(m.mThrowDistance, 500.0f);
    EXPECT_FLOAT_EQ(m.GetFlashRange(), 200.0f);
    EXPECT_FLOAT_EQ(m.GetRoleRange(), 1000.0f);
    EXPECT_EQ(m.mMaxFireRaisers, 1);
    // A file that is present replaces all the values, so one that leaves out a key sets that value
    // to 0 and does not keep the default. Without any file the defaults stay, which the second
    // mission below shows by never being started.
    EXPECT_EQ(m.mMaxShopTrips, 0) << "a key the loaded file lacks reads 0";
    // Without a file the defaults stay.
    EMission06 plain;
    EXPECT_FLOAT_EQ(plain.GetFlashRange(), 300.0f);
    EXPECT_FLOAT_EQ(plain.GetRoleRange(), 1250.0f);
    EXPECT_FLOAT_EQ(plain.mThrowDistance, 800.0f);
}

// The shortest way to win. The escalation and the recruitment both happen, but no throw is ever
// finished, so the objectives that come with the riot's later phases are not opened and cannot
// hold the success back.
TEST_F(Mission06Test, ArrestingEveryRingleaderBeforeAnyThrowWinsAtOnceWithTheAchievement) {
    EMission06& m = Loaded();
    m.OnCameraPathEnded();
    Said();
    std::vector<EPerson*> leaders = Named("rf");
    // The escalation comes with the start of the arrest and not with its end. The ringleader being
    // arrested turns into a gangster, the other one flees, and the ways out are handed out in
    // turn, so each of the two gets his own.
    Started(m, "EActionArrestPerson", officer, leaders[0]->GetID());
    EXPECT_TRUE(m.mEscalated);
    EXPECT_EQ(leaders[0]->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_TRUE(leaders[1]->GetRole()->mFleeing) << "the other ringleader runs";
    EXPECT_EQ(leaders[0]->mEscapePathName, BLWString(u"rf_fluchtweg01"));
    EXPECT_EQ(leaders[1]->mEscapePathName, BLWString(u"rf_fluchtweg02")) << "alternately";
    EXPECT_TRUE(Logged("music 0.30"));
    Finished(m, "EActionArrestPerson", officer, leaders[0]->GetID());
    EXPECT_TRUE(m.mFireRaisersRecruited);
    EXPECT_EQ(m.mFireRaisers.size(), 2u);
    EXPECT_EQ(m.mFireRaisersWanted, 2);
    // The two fire raisers are taken from the four marchers without signs, who are two fewer
    // afterwards. The recruits change their name as well, which is how they are found below.
    EXPECT_EQ(m.mDemonstrators.size(), 2u);
    EXPECT_EQ(Named("FireRiser").size(), 2u);
    for (EPerson* raiser : Named("FireRiser")) {
        EXPECT_EQ(raiser->GetRoleType(), EPerson::kRoleGangster);
        EXPECT_TRUE(raiser->HasAction("EActionThrowMolotov"));
        EXPECT_TRUE(raiser->mHideEscapeIcon);
    }
    EXPECT_EQ(m.mTargets.size(), 2u);
    EXPECT_EQ(m.mTargets[0].mCar, map.Get("molotovcar01")->GetID())
        << "the first raiser goes for the named car";
    for (EPerson* p : leaders) m.OnObjectLoaded(p);
    EXPECT_EQ(m.mRingleadersCaught, 2);
    // An objective counts towards the result only after it has been added. The fire raisers are
    // still free here, but their objective comes with the first finished throw, so it does not
    // stand in the way.
    EXPECT_EQ(m.CheckResult(), 1) << "nothing else was added yet";
    const std::vector<std::string> said = Said();
    for (const char* id :
         {"HINT_M06_10", "HINT_M06_TUTORIAL_05", "HINT_M06_TUTORIAL_06", "HINT_M06_OBJ_01", "HINT_M06_09"})
        EXPECT_TRUE(Has(said, id)) << id;
    EXPECT_TRUE(GetAchievements()->IsAchieved(EMission06::kAchievement));
    EXPECT_TRUE(Logged("achievement 2"));
    EXPECT_EQ(script.log.back(), "music 0.60");
    // The calmed marchers are civilians again.
    for (EPerson* p : Named("demosign")) EXPECT_EQ(p->GetRoleType(), EPerson::kRoleCivilian);
    EMissionScore high;
    high.mScore = 0.9f;
    EXPECT_EQ(m.GetSuccessSupervisorId(high), BLWString(u"SUPERV_M03_RES01"));
}

TEST_F(Mission06Test, AnInjuredRingleaderCostsTheAchievementAndTheWinWaitsForTheInjured) {
    EMission06& m = Loaded();
    std::vector<EPerson*> leaders = Named("rf");
    // The person's state and the two statistics are set by hand, since the hook called below only
    // tells the mission about the injury and counts nothing for the scene.
    leaders[1]->mLifeState = EPerson::kInjured;
    m.SetStatistic("Person injuries", 1);
    m.SetStatistic("Injured Persons", 1);
    m.OnPersonInjured(leaders[1]);
    EXPECT_FALSE(m.mAchievementPossible);
    EXPECT_TRUE(m.mObjective05Added);
    // Both are loaded, yet only the healthy one counts at once. The injured one is counted when he
    // is unloaded at the end of his transport, which brings the number from 1 to 2.
    m.OnObjectLoaded(leaders[0]);
    m.OnObjectLoaded(leaders[1]);
    EXPECT_EQ(m.mRingleadersCaught, 1) << "the hurt one counts when handed over";
    m.OnPersonUnloaded(nullptr, leaders[1]);
    EXPECT_EQ(m.mRingleadersCaught, 2);
    // CheckResult keeps state between calls, and the two zeros have different reasons. The first
    // call passes over the injured once because the injury is new; the second looks at the
    // statistic and finds one person still injured. An extra call put in between would shift which
    // case is being checked.
    EXPECT_EQ(m.CheckResult(), 0) << "the injury of this step skips the fifth objective once";
    EXPECT_FALSE(GetAchievements()->IsAchieved(EMission06::kAchievement));
    EXPECT_EQ(m.CheckResult(), 0) << "one injured remains";
    m.SetStatistic("Injured Persons", 0);
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_TRUE(Has(Said(), "HINT_M06_OBJ_05b"));
    EXPECT_FALSE(GetAchievements()->IsAchieved(EMission06::kAchievement));
}

TEST_F(Mission06Test, FailureReasonsComeInTheirOrderWithTheirTexts) {
    // Each row sets its own cause, and most also set causes that rank lower, so the reason found
    // shows the order of the checks: burning houses, then deaths, then escaped ringleaders, then
    // escaped plunderers. The first row stays below the limit with two houses, where three make
    // the mission fail.
    const struct {
        const char* what;
        int houses, civil, squad;
        bool leadersOut, plunderersOut;
        int result, reason;
        const char16_t* text;
        const char16_t* supervisor;
    } cases[] = {
        {"nothing lost", 2, 0, 0, false, false, 0, 0, u"UNKNOWN", u"UNKNOWN"},
        {"three burning houses first", 3, 1, 1, true, true, 2, 1, u"TOO_MANY_FIRES", u"SUPERV_M06_FAIL01"},
        {"a civilian died", 0, 1, 0, true, true, 2, 2, u"TOO_MANY_DIED", u"SUPERV_M06_FAIL02"},
        {"a squad member died", 0, 0, 1, true, false, 2, 2, u"TOO_MANY_DIED", u"SUPERV_M06_FAIL02"},
        {"the ringleaders got away", 0, 0, 0, true, true, 2, 3, u"HINT_M06_FAIL03", u"SUPERV_M06_FAIL03"},
        {"the plunderers got away", 0, 0, 0, false, true, 2, 4, u"HINT_M06_FAIL04", u"SUPERV_M06_FAIL04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a fresh mission, because an escape or a failure reason recorded for one
        // row would otherwise still count in the next. The scene and its persons stay the same.
        EMission06& m = Loaded();
        m.SetStatistic("Burning Houses", c.houses);
        m.SetStatistic("Civil deaths", c.civil);
        m.SetStatistic("Squad deaths", c.squad);
        // An escape is reported as the end of a path reached by a person or a vehicle. The path's
        // name decides who got away: "rf_fluchtweg02" is one of the ringleaders' two ways,
        // "OutPlundercar" is the van's.
        if (c.leadersOut) m.OnPathEndReached(map.Get<EPath>("rf_fluchtweg02"), Named("rf").front());
        if (c.plunderersOut) m.OnPathEndReached(map.Get<EPath>("OutPlundercar"), van);
        script.log.clear();
        EXPECT_EQ(m.CheckResult(), c.result);
        EXPECT_EQ(m.mFailReason, c.reason);
        EXPECT_EQ(m.GetFailureTextId(), BLWString(c.text));
        EXPECT_EQ(m.GetFailureSupervisorId(), BLWString(c.supervisor));
        // The log was cleared just before the check and may still be empty when nothing has
        // failed; back() on an empty vector is undefined, so it is read only for a failure.
        if (c.result == 2) {
            EXPECT_EQ(script.log.back(), "music 0.50");
        }
    }
    // The plunderers' own way out fails the mission as their van's does.
    EMission06& m = Loaded();
    m.OnPathEndReached(map.Get<EPath>("escapep"), Named("plunderer").front());
    EXPECT_EQ(m.CheckResult(), 2);
    EXPECT_EQ(m.mFailReason, EMission06::kPlunderersEscaped);
}

TEST_F(Mission06Test, AMapWithoutRingleadersHasTheFirstObjectiveDoneAtTheFirstCheck) {
    // The load files persons by their names, so renaming both before it leaves no ringleader. The
    // objective then stands at 0 of 0 and counts as done at the first check, with no arrest that
    // could trigger it.
    for (EPerson* p : Named("rf")) p->SetName(BLWString(u"bystander"));
    EMission06& m = Loaded();
    EXPECT_EQ(m.mRingleadersTotal, 0);
    Said();
    EXPECT_EQ(m.CheckResult(), 1);
    const std::vector<std::string> said = Said();
    EXPECT_TRUE(Has(said, "HINT_M06_OBJ_01"));
    EXPECT_TRUE(Has(said, "HINT_M06_09")) << "the marchers calm down";
    EXPECT_TRUE(m.GetObjectives().IsDone(BLString("M06_OBJECTIVE_01")));
    // About half of them go home along a way out, each towards its end.
    int leaving = 0;
    for (const std::vector<int32_t>* list : {&m.mDemonstrators, &m.mSignDemonstrators})
        for (int32_t id : *list)
            if (auto* p = dynamic_cast<EPerson*>(scene->FindActor(id)); p && p->mPath) {
                ++leaving;
                // rfind with start position 0 can match only at the beginning, so this tests that
                // the path's name starts with "levelout", whatever follows it.
                EXPECT_EQ(std::string(p->mPath->GetNarrowName().GetText()).rfind("levelout", 0), 0u);
                EXPECT_TRUE(p->mPathForward) << p->GetNarrowName().GetText() << " walks out, not in";
            }
    // Who goes home is drawn at random, so only the fact that somebody leaves is checked and not
    // an exact number. The path and its direction are checked for each one who does.
    EXPECT_GT(leaving, 0);
}

TEST_F(Mission06Test, ADeadRingleaderLeavesTheTotalSoThatTheObjectiveCanStillBeDone) {
    EMission06& m = Loaded();
    std::vector<EPerson*> leaders = Named("rf");
    // The state is set first and the hook told afterwards, as it would be after a real death. The
    // total then drops from 2 to 1; if it stayed at 2 the objective could not be reached with the
    // one ringleader left.
    leaders[1]->mLifeState = EPerson::kDead;
    m.OnPersonDied(leaders[1]);
    EXPECT_EQ(m.mRingleaders.size(), 1u);
    EXPECT_EQ(m.mRingleadersTotal, 1);
    EXPECT_FALSE(m.mAchievementPossible);
    m.OnObjectLoaded(leaders[0]);
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_EQ(m.GetObjectives().Find(BLString("M06_OBJECTIVE_01"))->mTotal, 1);
}

TEST_F(Mission06Test, AFlashGrenadeNearARioterBeforeTheEscalationTurnsOnlyHimFiveSecondsLater) {
    EMission06& m = Loaded();
    m.OnCameraPathEnded();
    EPerson* marcher = Named("demo").front();
    // Too far from everybody: nothing.
    m.OnFlashGrenade(VisVector_cl(marcher->mPosition.x + 3000.0f, marcher->mPosition.y, 0));
    EXPECT_FALSE(m.mEscalated);
    // The grenade sets mEscalated although the riot stays calm. The flag means that the escalation
    // can no longer come, whichever way it was used up, and that is why the arrest further down
    // sets nobody running.
    m.OnFlashGrenade(VisVector_cl(marcher->mPosition.x + 10.0f, marcher->mPosition.y, 0));
    EXPECT_TRUE(m.mEscalated);
    ASSERT_GE(m.mFlashTarget, 0);
    EMissionTimer* timer = m.GetTimers().Find(BLString("Timer_FG_Explode"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->mDuration, 5.0f);
    auto* target = dynamic_cast<EPerson*>(scene->FindActor(m.mFlashTarget));
    ASSERT_NE(target, nullptr);
    // At this point only the target's id and a timer exist. He turns when the timer fires, and the
    // id then goes back to -1, which stands for no target.
    EXPECT_NE(target->GetRoleType(), EPerson::kRoleGangster);
    m.OnTimer("Timer_FG_Explode", 5.0f);
    EXPECT_EQ(target->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(m.mFlashTarget, -1);
    // A later arrest turns only the arrested ringleader; nobody runs.
    std::vector<EPerson*> leaders = Named("rf");
    Said();
    // The same call that set off the escalation in a riot without a grenade. Here it turns the
    // arrested ringleader alone, the other one does not flee and the escalation's message is not
    // given.
    Started(m, "EActionArrestPerson", officer, leaders[1]->GetID());
    EXPECT_EQ(leaders[1]->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_FALSE(leaders[0]->GetRole()->mFleeing);
    EXPECT_FALSE(Has(Said(), "HINT_M06_10"));
}

TEST_F(Mission06Test, MolotovCarsLeaveTheListAsTheyBurnAndTheFourthGivesItsHint) {
    EMission06& m = Loaded();
    Said();
    // The permanent fire alone opens no objective.
    EXPECT_TRUE(m.MayIgnite(map.Get("ff"), nullptr));
    EXPECT_FALSE(m.mObjective04Added);
    std::vector<EVehicle*> cars;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value); v && v->GetName().Compare(u"molotovcar") == 0)
            cars.push_back(v);
    ASSERT_EQ(cars.size(), 4u);
    // Each ignited car is taken off the list and counted, so three calls leave one car and a count
    // of 3. The hint is due at the fourth car, the default of mHint14Cars, and must not come yet.
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(m.MayIgnite(cars[i], nullptr));
    EXPECT_TRUE(m.mObjective04Added);
    EXPECT_EQ(m.mBurningMolotovCars, 3);
    std::vector<std::string> said = Said();
    EXPECT_TRUE(Has(said, "HINT_M06_OBJ_04a"));
    EXPECT_FALSE(Has(said, "HINT_M06_14"));
    EXPECT_TRUE(m.MayIgnite(cars[3], nullptr));
    EXPECT_TRUE(Has(Said(), "HINT_M06_14"));
    EXPECT_TRUE(m.mMolotovCars.empty());
    EXPECT_TRUE(m.MayExplode(cars[0]));
    EXPECT_TRUE(m.MayExplode(cars[1]));
    said = Said();
    // Two cars explode and the message comes for the first of them only, so the test counts it
    // instead of just looking for it.
    EXPECT_EQ(std::count(said.begin(), said.end(), "HINT_M06_16"), 1);
    // The fires' objective follows the fires, the bin's own excepted.
    map.Get("ff")->mBurning = true;
    m.SetStatistic("Burning Objects", 1);
    m.CheckResult();
    EXPECT_TRUE(m.mObjective04Done);
    m.SetStatistic("Burning Objects", 2);
    m.CheckResult();
    EXPECT_FALSE(m.mObjective04Done);
    EXPECT_TRUE(Has(Said(), "HINT_M06_OBJ_04c"));
}

TEST_F(Mission06Test, TheFirstThrowAddsTheFireRaisersObjectiveAndStoppingOneSendsThePlunderers) {
    EMission06& m = Loaded();
    ArrestRingleaders(m);
    EPerson* raiser = Named("FireRiser").front();
    // The molotov cutscene runs once: its tag waits while the camera moves.
    raiser->ClearActions();
    raiser->PushActionTag(kPushAppend, "beforeMolotov");
    EMission::PushThrowMolotov(*raiser, kPushAppend, VisVector_cl(700, 500, 0), 10000.0f);
    ASSERT_TRUE(raiser->HasAction("EActionThrowMolotov"));
    // The hook's answer decides whether the raiser goes on: 0 keeps him at the tag, 1 lets him
    // pass. mMolotovStep goes from 1, the camera on its way, to 2 when it has arrived, where the
    // throw is released, and to 3 when the waiting time is over. From then on the tag always
    // passes and the cutscene does not start again.
    EXPECT_EQ(m.OnActionTag(raiser, "beforeMolotov"), 0);
    EXPECT_EQ(m.mMolotovStep, 1);
    EXPECT_EQ(m.mCutsceneState, EMission06::kToMolotov);
    EXPECT_EQ(m.OnActionTag(raiser, "beforeMolotov"), 0) << "waits while the camera moves";
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mMolotovStep, 2);
    EXPECT_NE(m.GetTimers().Find(BLString("Timer_CutsceneMolotovWaiting")), nullptr);
    EXPECT_EQ(m.OnActionTag(raiser, "beforeMolotov"), 1);
    m.OnTimer("Timer_CutsceneMolotovWaiting", 5.0f);
    EXPECT_EQ(m.mMolotovStep, 3);
    EXPECT_EQ(m.mCutsceneState, EMission06::kMolotovEnded);
    EXPECT_EQ(m.OnActionTag(raiser, "beforeMolotov"), 1) << "once";
    Said();
    // The first finished throw opens the objective to catch the fire raisers, with a total of 2.
    // Both ringleaders are caught already, so it is this objective that keeps the next result at
    // 0.
    Finished(m, "EActionThrowMolotov", raiser, 0);
    EXPECT_TRUE(m.mObjective02Added);
    EXPECT_FALSE(raiser->mHideEscapeIcon);
    const std::vector<std::string> said = Said();
    EXPECT_TRUE(Has(said, "HINT_M06_15"));
    EXPECT_TRUE(Has(said, "HINT_M06_OBJ_02a"));
    const EObjective* two = m.GetObjectives().Find(BLString("M06_OBJECTIVE_02"));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->mTotal, 2);
    EXPECT_EQ(m.CheckResult(), 0) << "the fire raisers are still free";
    // Catching one of the raisers starts the plunderers' part, in which they board the van. The
    // mission can still be won right after the second raiser is loaded, because the plunderers'
    // objective has not been added yet.
    Finished(m, "EActionArrestPerson", officer, raiser->GetID());
    EXPECT_TRUE(m.mPlunderPhaseStarted);
    EXPECT_FLOAT_EQ(van->mSpeed, 5.0f);
    for (EPerson* p : Named("plunderer")) EXPECT_TRUE(p->HasAction("EActionEnterCar"));
    EXPECT_TRUE(van->HasAction("EActionTag"));
    for (EPerson* p : Named("FireRiser")) m.OnObjectLoaded(p);
    EXPECT_EQ(m.CheckResult(), 1);
    EXPECT_TRUE(Has(Said(), "HINT_M06_OBJ_02b"));
}

TEST_F(Mission06Test, RecruitmentTakesOnlyUsableDemonstratorsAndWantsNoMore) {
    EMission06& m = Loaded();
    std::vector<EPerson*> marchers = Named("demo");
    // Three of the four marchers are injured and cannot be taken, so only one is recruited
    // although two are wanted by default. The wanted number is lowered to 1; otherwise the
    // objective would ask for a raiser who does not exist.
    for (size_t i = 1; i < marchers.size(); ++i) marchers[i]->mLifeState = EPerson::kInjured;
    m.RecruitFireRaisers();
    EXPECT_EQ(m.mFireRaisers, std::vector<int32_t>{marchers[0]->GetID()});
    EXPECT_EQ(m.mFireRaisersWanted, 1) << "the second objective counts against those recruited";
    m.RecruitFireRaisers();
    EXPECT_EQ(m.mFireRaisers.size(), 1u) << "once";
}

TEST_F(Mission06Test, ThePlunderersLootTripByTripAndFleeAfterTheLast) {
    // The short course needs its limits in the file: seven trips in all and the hint at the sixth.
    // Keys not listed here are read as 0 and do not fall back to their defaults.
    base.WriteParameters("mission06.xml", {{"NumberOfMaxPlunderOperations", "7"},
                                           {"NumberPlunderOperationsToPLayHint17", "6"},
                                           {"PlundererVehicleFleeingTime", "20"},
                                           {"NumberOfMaxFireRaiser", "2"},
                                           {"NumBurningBuildingsToMissionFail", "3"},
                                           {"NumDeadCivilianToMissionFail", "1"},
                                           {"NumDeadSquadsToMissionFail", "1"}});
    EMission06& m = Loaded();
    m.StartPlunderPhase();
    // The van far from its stop is sent there; at the stop the plunderers get out.
    m.OnActionTag(van, "driveToShop");
    EXPECT_TRUE(m.mVanSentToShop);
    EXPECT_FALSE(m.mVanArrived);
    const VisVector_cl stop(-1300, 1100, 0, 1);
    // The van is put at its stop by hand, since nothing drives it here. The same tag then takes
    // the other branch: the van has arrived and the plunderers are sent into the shop.
    van->SetPositionVector(stop);
    m.OnActionTag(van, "driveToShop");
    EXPECT_TRUE(m.mVanArrived);
    EXPECT_TRUE(m.mPlunderersInShop);
    EXPECT_NE(m.GetTimers().Find(BLString("Timer_Cutscene01Waiting")), nullptr);
    std::vector<EPerson*> plunderers = Named("plunderer");
    for (EPerson* p : plunderers) EXPECT_TRUE(p->HasAction("EActionTag")) << "on the way to the shop";
    Said();
    os::srand(1); // draws 41: 41 % 3 = 2
    // His earlier actions are removed so that the first action in his list is the one the hook
    // adds, which is the hiding inside the shop.
    plunderers[0]->ClearActions();
    m.OnActionTag(plunderers[0], "enterHouse");
    EXPECT_EQ(m.mShopTrips, 1);
    EXPECT_EQ(plunderers[0]->mEquipment, 0x400000);
    auto* hide = dynamic_cast<EActionShowHide*>(plunderers[0]->GetActionList()->GetFirst());
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->mHide);
    // Trips are counted for the group and not per person. The loop takes trips 2 to 5 with
    // plunderers 2, 0, 1 and 2, all below the hint's limit, and the call after it is the sixth.
    for (int trip = 2; trip <= 5; ++trip) m.OnActionTag(plunderers[trip % 3], "enterHouse");
    EXPECT_TRUE(Said().empty());
    m.OnActionTag(plunderers[0], "enterHouse");
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M06_17"}) << "at the sixth trip";
    plunderers[1]->ClearActions();
    // Six of seven trips are made, so after putting his item into the van he waits for another
    // round. The seventh trip below uses up the limit, and the flight begins when its item is in
    // the van, not when the shop is entered.
    m.OnActionTag(plunderers[1], "putObjectIntoCar");
    EXPECT_EQ(plunderers[1]->mEquipment, 0) << "the item goes into the van";
    EXPECT_TRUE(plunderers[1]->HasAction("EActionWait"));
    EXPECT_FALSE(m.mPlunderersFlee);
    m.OnActionTag(plunderers[2], "enterHouse");
    m.OnActionTag(plunderers[2], "putObjectIntoCar");
    EXPECT_TRUE(m.mPlunderersFlee);
    EXPECT_TRUE(Has(Said(), "HINT_M06_18"));
    EXPECT_TRUE(Logged("music 0.40"));
    EXPECT_EQ(m.mPlunderersToBoard, 3);
    EXPECT_EQ(van->GetVehicleType(), EMission06::kFleeingVanType);
    // The first to board starts the van's wait; the last one makes it leave.
    Finished(m, "EActionEnterCar", plunderers[0], van->GetID());
    EXPECT_TRUE(m.mVanWaiting);
    EXPECT_NE(m.GetTimers().Find(BLString("Timer_SPVF")), nullptr);
    Finished(m, "EActionEnterCar", plunderers[1], van->GetID());
    EXPECT_FALSE(m.mVanLeft);
    Finished(m, "EActionEnterCar", plunderers[2], van->GetID());
    EXPECT_TRUE(m.mVanLeft);
    EXPECT_EQ(van->mPath, map.Get<EPath>("OutPlundercar")) << "the van makes off";
    EXPECT_TRUE(van->mPathForward) << "towards the way out's end";
    for (EPerson* p : plunderers) EXPECT_EQ(p->mEscapePathName, BLWString(u"escapep"));
}

TEST_F(Mission06Test, TheVanLeavesWhenItsWaitRunsOutAndABurningShopStopsTheLooting) {
    EMission06& m = Loaded();
    m.mPlunderersInShop = true;
    m.PlunderersFlee(-1);
    Finished(m, "EActionEnterCar", Named("plunderer").front(), van->GetID());
    EXPECT_FALSE(m.mVanLeft);
    // Only one of the three is aboard when the timer fires, and the van goes all the same. This is
    // the other way to end the wait besides the last plunderer getting in.
    m.OnTimer("Timer_SPVF", 20.0f);
    EXPECT_TRUE(m.mVanLeft);
    // The shop entrance burning: a plunderer back at the van keeps his item.
    EMission06& n = Loaded();
    map.Get("shop eingang")->mBurning = true;
    EPerson* p = Named("plunderer").front();
    p->SetEquipment(0x20000);
    p->ClearActions();
    n.OnActionTag(p, "putObjectIntoCar");
    // With the shop entrance on fire there is nothing left to fetch. The item stays in his hands
    // and no further tag is given to him, so he does not start another trip.
    EXPECT_EQ(p->mEquipment, 0x20000);
    EXPECT_FALSE(p->HasAction("EActionTag"));
}

TEST_F(Mission06Test, WithoutAUsableVanThePlunderersFleeOnFootAndTheVanMayNotBeRedirected) {
    EMission06& m = Loaded();
    EXPECT_FALSE(m.MayRedirectPerson(officer, van));
    EXPECT_TRUE(m.MayRedirectPerson(officer, map.Get("molotovcar01")));
    EXPECT_TRUE(m.MayArrest(Named("rf").front()));
    EXPECT_FALSE(m.MayArrest(Named("demo").front()));
    // A wreck cannot carry anybody, so the plunderers get their escape path and run at once.
    // Nobody is expected to board, and the call that sends the van off has no effect.
    van->mWreck = true;
    m.PlunderersFlee(-1);
    for (EPerson* p : Named("plunderer")) {
        EXPECT_EQ(p->mEscapePathName, BLWString(u"escapep"));
        EXPECT_TRUE(p->GetRole()->mFleeing);
    }
    EXPECT_EQ(m.mPlunderersToBoard, 0);
    m.VanLeaves();
    EXPECT_FALSE(m.mVanLeft) << "a wreck does not leave";
}

TEST_F(Mission06Test, ThePlundererCutsceneEndsWithTheGangstersAndTheThirdObjective) {
    EMission06& m = Loaded();
    // The same hook ends whichever flight is current. The opening one has to be closed first, or
    // the later call would end that instead of the flight to the plunderers.
    m.OnCameraPathEnded();
    m.OnObjectInTrigger("plunderer_waitforcutscene", van);
    EXPECT_TRUE(m.mPlundererCutsceneStarted);
    EXPECT_EQ(m.mCutsceneState, EMission06::kToGangster);
    Said();
    m.OnCameraPathEnded();
    EXPECT_EQ(m.mCutsceneState, EMission06::kNoCutscene);
    EXPECT_FALSE(van->HasAction("EActionNOP"));
    // The end of the camera's flight releases the van, but the plunderers become gangsters only
    // when the waiting timer fires. The objective follows when the cutscene itself has ended, so
    // the three steps have to come in this order.
    m.OnTimer("Timer_Cutscene01Waiting", 3.0f);
    EXPECT_EQ(m.mCutsceneState, EMission06::kPlundererEnded);
    for (EPerson* p : Named("plunderer")) EXPECT_EQ(p->GetRoleType(), EPerson::kRoleGangster);
    m.OnCutsceneEnded();
    EXPECT_TRUE(m.mObjective03Added);
    const std::vector<std::string> said = Said();
    EXPECT_TRUE(Has(said, "HINT_M06_OBJ_03a"));
    EXPECT_TRUE(Has(said, "HINT_M06_20"));
    EXPECT_EQ(script.log.back(), "music 0.20");
    m.OnCutsceneEnded();
    EXPECT_TRUE(Said().empty()) << "once";
    // Arresting a gangster plunderer sends the others to the van, not him.
    Started(m, "EActionArrestPerson", officer, Named("plunderer").front()->GetID());
    EXPECT_TRUE(m.mPlunderersFlee);
    EXPECT_EQ(m.mPlunderersToBoard, 2);
}

TEST_F(Mission06Test, TheSupplyTableSendsAtZeroAndResetsItsPartner) {
    // One row for each supply counter. The type column has two meanings: for a wreck it is the
    // vehicle type, otherwise an index into the kinds array below, so the order of that array has
    // to fit the rows.
    const struct {
        const char* what;
        int counter;
        bool wreck;
        int32_t type; // vehicle wrecked, or the person's kind below
        const char* hint;
        int reset; // counter set to -1, or -1
    } cases[] = {
        {"doctor", EMission06::kSupplyDoctor, false, 0, "HINT_M06_SUPPLY_01", -1},
        {"stretcher bearer", EMission06::kSupplyParamedic, false, 1, "HINT_M06_SUPPLY_02",
         EMission06::kSupplyDestroyedRTW},
        {"police", EMission06::kSupplyPolice, false, 2, "HINT_M06_SUPPLY_04",
         EMission06::kSupplyDestroyedSTW},
        {"firefighter", EMission06::kSupplyFirefighter, false, 3, "HINT_M06_SUPPLY_03", -1},
        {"ambulance wreck", EMission06::kSupplyDestroyedRTW, true, 24, "HINT_M06_SUPPLY_05",
         EMission06::kSupplyParamedic},
        {"rescue truck wreck", EMission06::kSupplyDestroyedRW, true, 7, "HINT_M06_SUPPLY_08",
         EMission06::kSupplyFirefighter},
        {"patrol car wreck", EMission06::kSupplyDestroyedSTW, true, 17, "HINT_M06_SUPPLY_06",
         EMission06::kSupplyPolice},
    };
    // The four kinds are told apart by different marks: the doctor by the ability to heal, the
    // bearer by a flag in the role, the police officer by the role's type and the firefighter by
    // having the "Extinguish" command. Each person gets just the mark the row needs.
    EPerson* doctor = map.Get<EPerson>("squad_doctor");
    EPerson* bearer = map.Get<EPerson>("squad_police3");
    bearer->GetRole()->mIsStretcherBearer = true;
    EPerson* police = map.Get<EPerson>("squad_police2");
    police->mRole = std::make_unique<PersonRoleSquad>(police, PersonRoleSquad::kPolice);
    ECommandManager::CreateInstance();
    // The command is made only if the registry does not know it yet. Assigning it by name below
    // depends on its being registered, and the assertion after that confirms that the person now
    // counts as a firefighter.
    if (!ECommandManager::GetInstance()->FindCommand("Extinguish")) (new ECommand("Extinguish"))->Init();
    EPerson* firefighter = map.Get<EPerson>("squad_ff");
    firefighter->AssignCommand("Extinguish", true);
    ASSERT_TRUE(firefighter->IsFirefighter());
    EPerson* const kinds[] = {doctor, bearer, police, firefighter};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EMission06& m = Loaded();
        // All counters are put at 0, where a loss has no effect, so that only the counter set for
        // the row can give a message.
        for (int& s : m.mSupply) s = 0;
        // With the shipped 0 nothing happens.
        EVehicle* wreck = c.wreck ? map.Vehicle(std::string("wreck") + c.what, c.type) : nullptr;
        // The same loss is reported several times with one object, so the calls differ only in the
        // counter's value.
        auto hit = [&] {
            if (wreck)
                m.OnVehicleWrecked(wreck);
            else
                m.OnPersonInjured(kinds[c.type]);
        };
        Said();
        hit();
        EXPECT_FALSE(Has(Said(), c.hint));
        // Starting from 2 the first loss leaves 1 and gives no message. The second brings it to 0,
        // sends the replacement's message and sets the partner counter, if the row names one, to
        // -1. A further loss at 0 neither counts nor speaks again.
        m.mSupply[c.counter] = 2;
        hit();
        EXPECT_EQ(m.mSupply[c.counter], 1);
        EXPECT_FALSE(Has(Said(), c.hint));
        hit();
        EXPECT_EQ(m.mSupply[c.counter], 0);
        EXPECT_TRUE(Has(Said(), c.hint));
        if (c.reset >= 0) {
            EXPECT_EQ(m.mSupply[c.reset], -1);
        }
        hit();
        EXPECT_FALSE(Has(Said(), c.hint)) << "at 0 it stays";
    }
}

TEST_F(Mission06Test, HintsForTheSquadHurtAndTheFirstDamagedVehicleComeOnce) {
    EMission06& m = Loaded();
    Said();
    EPerson* squad = map.Get<EPerson>("squad_police3");
    // Four injuries give three messages, because reason 2 comes twice and is told once. The
    // marcher hurt for the same reason afterwards adds nothing, since these hints are about the
    // squad.
    for (int reason : {2, 2, 3, 1}) m.OnPersonInjuredBy(squad, reason);
    m.OnPersonInjuredBy(Named("demo").front(), 2);
    EXPECT_EQ(Said(), (std::vector<std::string>{"HINT_M06_00", "HINT_M06_01", "HINT_M06_02"}));
    m.OnVehicleDamaged(map.Get<EVehicle>("molotovcar01"));
    EXPECT_TRUE(Said().empty()) << "a civil car";
    m.OnVehicleDamaged(map.Get<EVehicle>("squad_rtw"));
    m.OnVehicleDamaged(map.Get<EVehicle>("squad_rw"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M06_03"});
    // Every squad vehicle's arrival counts down to the first tutorial hint; a brought-in
    // replacement tells its own.
    for (const char* name : {"squad_stw1", "squad_stw2", "squad_rtw"})
        m.OnVehicleArrived(map.Get<EVehicle>(name));
    // Three of the four arrivals have been counted, so one is still missing and the hint must not
    // have come.
    EXPECT_TRUE(Said().empty());
    m.OnVehicleArrived(map.Get<EVehicle>("squad_rw"));
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M06_TUTORIAL_01"});
    auto* supply = map.Get<EVehicle>("supply_rtw");
    // Marked by hand as a vehicle called in later. Its arrival gives a message of its own and has
    // no part in the count of the first four.
    supply->mBroughtIn = true;
    m.OnVehicleArrived(supply);
    EXPECT_EQ(Said(), std::vector<std::string>{"HINT_M06_SUPPLY_07"});
}

TEST_F(Mission06Test, TheSavedFormKeepsEveryFieldAndRefusesCutOrOverlongLists) {
    EMission06& m = Loaded();
    ArrestRingleaders(m);
    // Unusual values are put into fields that would otherwise be at their defaults. A field left
    // out of the saved form, or read into its neighbour, could go unnoticed if both held the same
    // value.
    m.mGuards[EMission06::kTutorial08] = true;
    m.mSupply[EMission06::kSupplyDestroyedSTW] = -1;
    m.mShopTrips = 17;
    m.mFlashTarget = 4242;
    m.mVanWaiting = true;
    m.mReservedList.push_back(7);
    const std::vector<uint8_t> bytes = Save(m);
    EMission06 read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving the loaded mission again and comparing the bytes covers every saved field at once,
    // including those not looked at one by one below.
    EXPECT_EQ(Save(read), bytes) << "a field read into the wrong member shows here";
    EXPECT_TRUE(read.mEscalated);
    EXPECT_TRUE(read.mGuards[EMission06::kTutorial08]);
    EXPECT_EQ(read.mSupply[EMission06::kSupplyDestroyedSTW], -1);
    EXPECT_EQ(read.mShopTrips, 17);
    EXPECT_EQ(read.mFlashTarget, 4242);
    EXPECT_EQ(read.mFireRaisers, m.mFireRaisers);
    ASSERT_EQ(read.mTargets.size(), m.mTargets.size());
    EXPECT_EQ(read.mTargets[0].mCar, m.mTargets[0].mCar);
    // The size of a plain EMission marks where this mission's own data begins. The cuts start
    // there, so they all fall in the part written by EMission06.
    const size_t baseSize = [] {
        EMission plain;
        return Save(plain).size();
    }();
    for (size_t cut = baseSize; cut < bytes.size(); cut += 3) {
        EMission06 cutRead;
        EXPECT_FALSE(Load(cutRead, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
    }
    // The pairs' count claiming more than the bytes left is refused; nothing is appended.
    std::vector<uint8_t> overlong = bytes;
    // The saved form ends with the list of targets: a count of four bytes and eight bytes for each
    // pair. With two pairs the count starts 20 bytes before the end. The assertion on the next
    // line fails if something is ever saved after this list.
    const size_t count = bytes.size() - 8 * m.mTargets.size() - 4;
    ASSERT_EQ(overlong[count], uint8_t(m.mTargets.size()));
    // The highest byte of the little-endian count is changed, so 2 becomes 0x7f000002 pairs with
    // only 16 bytes left. The load has to refuse this before it makes room for or appends any of
    // them.
    overlong[count + 3] = 0x7f;
    EMission06 bad;
    EXPECT_FALSE(Load(bad, overlong));
    EXPECT_TRUE(bad.mTargets.empty());
}

TEST_F(Mission06Test, ASaveMidCourseLoadsRestartsTheResistanceAndPlaysOnToSuccess) {
    EMission06& m = Loaded();
    m.OnCameraPathEnded();
    m.Update();
    ASSERT_EQ(m.mResistanceSound, 1);
    std::vector<EPerson*> leaders = Named("rf");
    m.OnObjectLoaded(leaders[1]);
    const std::vector<uint8_t> bytes = Save(m);
    auto* loaded = new EMission06();
    ASSERT_TRUE(Load(*loaded, bytes));
    delete mission;
    mission = loaded;
    SetRunningMission(mission);
    loaded->OnSaveLoaded();
    // The handle of a playing sound means nothing in a loaded game, so the loop is started anew
    // and gets the next handle, 2. The arrest below must then stop handle 2 and not the saved 1.
    EXPECT_EQ(loaded->mResistanceSound, 2) << "the loop plays on in the loaded game";
    EXPECT_EQ(loaded->mRingleadersCaught, 1);
    EXPECT_EQ(loaded->CheckResult(), 0);
    Started(*loaded, "EActionArrestPerson", officer, leaders[0]->GetID());
    EXPECT_TRUE(Logged("sample stopped 2")) << "the escalation stops the loop that plays";
    loaded->OnObjectLoaded(leaders[0]);
    loaded->Update();
    EXPECT_EQ(loaded->CheckResult(), 1);
    // Loaded after the escalation the loop stays silent; after a flash grenade kept the
    // riot calm it plays on.
    EMission06 later;
    ASSERT_TRUE(Load(later, Save(*loaded)));
    later.OnSaveLoaded();
    EXPECT_EQ(later.mResistanceSound, -1);
    EMission06& calm = Loaded();
    calm.Update();
    calm.OnFlashGrenade(Named("rf").front()->mPosition);
    // mEscalated is true in this save as in the one before, yet here the loop has to start again.
    // The flag alone does not decide it: a riot kept calm by the grenade still has its sound.
    ASSERT_TRUE(calm.mEscalated);
    EMission06 flashed;
    ASSERT_TRUE(Load(flashed, Save(calm)));
    flashed.OnSaveLoaded();
    EXPECT_GE(flashed.mResistanceSound, 0);
}

TEST_F(Mission06Test, TheMissionsOwnPushesCarryEveryValueAndKeepThePushRules) {
    EPerson* p = Named("plunderer").front();
    auto* show = dynamic_cast<EActionShowHide*>(EMission::PushShowHide(*p, kPushAppend, false, true, 0x2000));
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(show->mHide);
    EXPECT_TRUE(show->mPlaceFree);
    EXPECT_EQ(show->mSearchFlags, 0x2000);
    auto* bottle = dynamic_cast<EActionThrowMolotov*>(
        EMission::PushThrowMolotov(*p, kPushAppend, VisVector_cl(10, 20, 30), 10000.0f));
    ASSERT_NE(bottle, nullptr);
    EXPECT_FLOAT_EQ(bottle->mHeat, 10000.0f);
    // The caller gives the place and the heat; the radius is not a parameter and is the same for
    // each bottle.
    EXPECT_FLOAT_EQ(bottle->mRadius, 250.0f) << "the fixed spread";
    // An interrupting push waits for an action that may not be interrupted; a thrower in
    // the physics takes no bottle at all.
    p->GetActionList()->GetFirst()->mInterruptible = false;
    EXPECT_EQ(EMission::PushShowHide(*p, kPushInterrupt, true, false, 0), nullptr);
    EXPECT_EQ(EMission::PushThrowMolotov(*p, kPushInterrupt, VisVector_cl(0, 0, 0), 1.0f), nullptr);
    EXPECT_EQ(p->GetActionList()->GetCount(), 2);
    // A person moved by the physics can still be shown or hidden, but cannot throw. The append is
    // refused as well, although it would not interrupt anything.
    p->mPhysicsActive = true;
    EXPECT_EQ(EMission::PushThrowMolotov(*p, kPushAppend, VisVector_cl(0, 0, 0), 1.0f), nullptr);
    EXPECT_NE(EMission::PushShowHide(*p, kPushAppend, true, false, 0), nullptr)
        << "showing works on a ragdoll";
    p->mPhysicsActive = false;
}

TEST_F(Mission06Test, AnIdleFireRaiserGoesForAnotherCarUnlessHeSitsInACar) {
    EMission06& m = Loaded();
    m.RecruitFireRaisers();
    ASSERT_EQ(m.mFireRaisers.size(), 2u);
    auto* first = dynamic_cast<EPerson*>(scene->FindActor(m.mFireRaisers[0]));
    auto* second = dynamic_cast<EPerson*>(scene->FindActor(m.mFireRaisers[1]));
    // The second sits arrested in a car with nothing to do: he is left there.
    second->ClearActions();
    second->mInVehicle = 1;
    // mTargets runs parallel to mFireRaisers, so index 1 is the second raiser's target. Taking it
    // away would make a free raiser look for a new one, and the value staying at -1 shows that he
    // was passed over.
    m.mTargets[1].mCar = -1;
    m.Update();
    EXPECT_TRUE(second->HasNoActions()) << "an arrested raiser in a car is left there";
    EXPECT_EQ(m.mTargets[1].mCar, -1);
    // The first, idle, goes for a car of the list (both went for the named car first).
    first->ClearActions();
    m.Update();
    EXPECT_TRUE(first->HasAction("EActionThrowMolotov")) << "on to the next car";
    auto* wait = dynamic_cast<EActionWait*>(first->GetActionList()->GetFirst());
    ASSERT_NE(wait, nullptr);
    // The next attempt begins with a pause of mFireRaiserWait before the throw, so an idle raiser
    // does not throw in the same moment he finds a car.
    EXPECT_FLOAT_EQ(wait->mDuration, m.mFireRaiserWait);
    EXPECT_NE(m.mTargets[0].mCar, -1);
    // A burning car drawn leaves the list.
    for (int32_t id : m.mMolotovCars) dynamic_cast<EVehicle*>(scene->FindActor(id))->mWreck = true;
    first->ClearActions();
    const size_t cars = m.mMolotovCars.size();
    // The car is drawn at random and a useless one is dropped from the list when it comes up.
    // Resetting the target makes each Update draw again; 40 rounds leave ample room for at least
    // one drop, and the loop stops early when the list is empty.
    for (int i = 0; i < 40 && !m.mMolotovCars.empty(); ++i) {
        m.mTargets[0].mCar = -1;
        m.Update();
    }
    EXPECT_LT(m.mMolotovCars.size(), cars);
    EXPECT_FALSE(first->HasAction("EActionThrowMolotov")) << "no wrecked car is a target";
}

TEST_F(Mission06Test, TheLootersObjectiveComesEvenWhenTheVanNeverShowedItsCutscene) {
    EMission06& m = Loaded();
    missiontest::MissionJournal journal(m, script, display);
    // The opening flight's bars go away frame by frame.
    m.OnCameraPathEnded();
    // The timer's handling depends on whether a cutscene is still running, so the opening one is
    // played out first and not merely marked as ended.
    for (int i = 0; i < 2400 && m.GetCutscene()->IsRunning(); ++i) journal.Step();
    ASSERT_FALSE(m.GetCutscene()->IsRunning());
    Said();
    // The timer fires without the van having passed its trigger. No cutscene exists whose end
    // could add the objective, so it must be added right here, or the plunderers would go on
    // without one.
    m.OnTimer("Timer_Cutscene01Waiting", 3.0f);
    EXPECT_TRUE(m.mObjective03Added);
    EXPECT_FALSE(m.mPlundererCutsceneJustEnded);
    EXPECT_TRUE(Has(Said(), "HINT_M06_OBJ_03a"));
    for (EPerson* p : Named("plunderer")) EXPECT_EQ(p->GetRoleType(), EPerson::kRoleGangster);
}

TEST_F(Mission06Test, TheWinningCourseFollowsItsScript) {
    // The expected text is a recorded log. The two tests below compare with the same file, so any
    // difference they show comes from the save and the load.
    missiontest::ExpectGolden(WinningCourse(kNoReload), "EMission06/win.log");
}

// Saved after the escalation and loaded, the game goes on exactly as the one that was not.
TEST_F(Mission06Test, AGameSavedMidCourseGoesOnTheSameWay) {
    missiontest::ExpectGolden(WinningCourse(kMissionReload), "EMission06/win.log");
}

// The same through the game's own saved block, which makes the mission by its index.
TEST_F(Mission06Test, AGameSavedMidCourseWithItsMissionGoesOnTheSameWay) {
    missiontest::ExpectGolden(WinningCourse(kGameReload), "EMission06/win.log");
}

TEST_F(Mission06Test, TheShippedParameterFileGivesTheDefaults) {
    // The file is taken from the built media and copied into the test's own folder, where the
    // mission looks for it. The copy has to be there before the mission is loaded.
    std::ifstream in(std::string(Q4_BUILD_MEDIA) + "/Specs/missions/mission06.xml", std::ios::binary);
    ASSERT_TRUE(in.good()) << "the media have no mission06.xml";
    std::stringstream text;
    text << in.rdbuf();
    base.Write("mission06.xml", text.str());
    // This mission is never started and reads no file, so it holds the values set in the code.
    const EMission06 defaults;
    EMission06& m = Loaded();
    // Without this check the test would prove nothing if the file were not found: the defaults
    // would stay in place and all the comparisons below would pass.
    EXPECT_TRUE(m.GetInfo().IsLoaded());
    const std::vector<std::pair<float, float>> floats = {
        {m.mFireRaiserWait, defaults.mFireRaiserWait},
        {m.mTimeInShop, defaults.mTimeInShop},
        {m.mMolotovStrength, defaults.mMolotovStrength},
        {m.mThrowDistance, defaults.mThrowDistance},
        {m.mVanFleeingTime, defaults.mVanFleeingTime},
        {m.mVanSpeed, defaults.mVanSpeed},
        {m.mFlashRadius, defaults.mFlashRadius},
        {m.mAttackDistance, defaults.mAttackDistance},
        {m.mCutscene01Transition, defaults.mCutscene01Transition},
        {m.mCutscene01Waiting, defaults.mCutscene01Waiting},
        {m.mMolotovTransition, defaults.mMolotovTransition},
        {m.mMolotovWaiting, defaults.mMolotovWaiting},
        {m.mIntroCameraSpeed, defaults.mIntroCameraSpeed},
        {m.mHint13Percent, defaults.mHint13Percent}};
    // The pairs carry no names, so the index printed with a failure is what leads to the entry in
    // the list above.
    for (size_t i = 0; i < floats.size(); ++i) EXPECT_FLOAT_EQ(floats[i].first, floats[i].second) << i;
    const std::vector<std::pair<int32_t, int32_t>> ints = {
        {m.mMaxFireRaisers, defaults.mMaxFireRaisers}, {m.mMaxShopTrips, defaults.mMaxShopTrips},
        {m.mHint17Trip, defaults.mHint17Trip},         {m.mMaxBurningHouses, defaults.mMaxBurningHouses},
        {m.mMaxCivilDeaths, defaults.mMaxCivilDeaths}, {m.mMaxSquadDeaths, defaults.mMaxSquadDeaths},
        {m.mMaxHooligans, defaults.mMaxHooligans},     {m.mHint14Cars, defaults.mHint14Cars}};
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(ints[i].first, ints[i].second) << i;
    for (int i = 0; i < EMission06::kSupplyCounters; ++i) EXPECT_EQ(m.mSupply[i], defaults.mSupply[i]) << i;
}

} // namespace
