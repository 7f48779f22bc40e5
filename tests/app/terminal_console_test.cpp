#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Objectives.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "app/TerminalConsole.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_seen;

bool Record(const BLCommand& command) {
    g_seen.push_back(std::string(command.GetArgs().View()));
    return true;
}

BLCommand g_record("terminal_test_record", Record);

bool Answer(const BLCommand&) {
    ConPrint("?no such thing");
    ConPrintAndLog("two lines: %d", 2);
    return true;
}

BLCommand g_answer("terminal_test_answer", Answer);

TEST(TerminalConsole, RunsCompleteLinesAndKeepsTheRest) {
    g_seen.clear();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    TerminalConsole console(fds[0]);
    EXPECT_EQ(console.Poll(), 0) << "nothing waiting: no blocking, nothing run";
    std::string text = "terminal_test_record one\r\n\nterminal_test_record tw";
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), ssize_t(text.size()));
    EXPECT_EQ(console.Poll(), 1);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"one"}));
    ASSERT_EQ(::write(fds[1], "o\n", 2), 2);
    EXPECT_EQ(console.Poll(), 1);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"one", "two"}));
    ::close(fds[1]);
    EXPECT_EQ(console.Poll(), 0) << "end of input";
    EXPECT_EQ(console.Poll(), 0);
    ::close(fds[0]);
}

// What "money" typed on the terminal prints, with no mission and with missions holding
// money, none or a debt.
TEST(TerminalConsole, MoneyTellsTheRunningMissionsMoney) {
    struct Case {
        bool mission;
        int32_t money;
        const char* line;
    };
    const Case cases[] = {
        {false, 0, "money -\n"},
        {true, 53000, "money 53000\n"},
        {true, 0, "money 0\n"},
        {true, -1200, "money -1200\n"},
    };
    for (const Case& c : cases) {
        EMission mission;
        SetRunningMission(c.mission ? &mission : nullptr);
        mission.SetMoney(c.money);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        TerminalConsole console(fds[0]);
        ASSERT_EQ(::write(fds[1], "money\n", 6), 6);
        testing::internal::CaptureStdout();
        EXPECT_EQ(console.Poll(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.money;
        ::close(fds[1]);
        ::close(fds[0]);
        SetRunningMission(nullptr);
    }
}

// A command typed on the terminal answers there: the lines it prints on the console come
// out on standard output, without the channel mark and, on a pipe, without colours. Lines
// printed outside a typed command stay on the console.
TEST(TerminalConsole, ACommandsConsoleLinesAreItsAnswerOnTheTerminal) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    TerminalConsole console(fds[0]);
    ASSERT_EQ(::write(fds[1], "terminal_test_answer\n", 21), 21);
    testing::internal::CaptureStdout();
    EXPECT_EQ(console.Poll(), 1);
    ConPrint("printed by the game itself");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no such thing\ntwo lines: 2\n");
    EXPECT_FALSE(BLConsole::GetMirrorToStdout());
    ::close(fds[1]);
    ::close(fds[0]);
}

// While the program waits for its next frame the questions typed are answered as they come,
// in their order; a line that needs the frame holds back those behind it until the frame's
// Poll, and the frame limit set ends the wait early so that it is measured anew.
TEST(TerminalConsole, QuestionsAreAnsweredWhileTheProgramWaitsForTheFrame) {
    BLVariable* limit = GetVariableManager()->Find("start_maxframerate");
    ASSERT_TRUE(limit);
    const struct Case {
        const char* typed;
        bool early;             // the wait came back before its time
        const char* answered;   // while waiting
        const char* ranByFrame; // by the frame's Poll after it
        std::vector<std::string> recorded;
        int limit;
    } cases[] = {
        {"", false, "", "", {}, 0},
        {"money\nmoney\n", false, "money -\nmoney -\n", "", {}, 0},
        {"money\r\n\nterminal_test_record a\nmoney\n", false, "money -\n", "money -\n", {"a"}, 0},
        {"money;terminal_test_record b\n", false, "", "money -\n", {"b"}, 0},
        {"terminal_test_record c\nmoney\n", false, "", "money -\n", {"c"}, 0},
        {"set start_maxframerate 7\nmoney\n", true, "", "money -\n", {}, 7},
        {"set r_idle_rest 20\nmoney\n", false, "", "money -\n", {}, 0},
        // A question not yet ended by its line feed waits for the rest.
        {"money", false, "", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        g_seen.clear();
        limit->SetInt(0);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        TerminalConsole console(fds[0]);
        const std::string typed = c.typed;
        ASSERT_EQ(::write(fds[1], typed.data(), typed.size()), ssize_t(typed.size()));
        testing::internal::CaptureStdout();
        const auto start = std::chrono::steady_clock::now();
        const bool early = console.WaitBetweenFrames(0.2);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.answered);
        EXPECT_EQ(early, c.early);
        if (c.early)
            EXPECT_LT(took, 0.15);
        else
            EXPECT_GE(took, 0.19) << "the frame's time is waited out";
        EXPECT_TRUE(g_seen.empty()) << "nothing but questions before the frame";
        EXPECT_EQ(limit->GetInt(), c.limit);
        testing::internal::CaptureStdout();
        console.Poll();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.ranByFrame);
        EXPECT_EQ(g_seen, c.recorded);
        ::close(fds[1]);
        ::close(fds[0]);
    }
    limit->SetInt(0);
}

// The answers between frames are the typing script's choice: off at the start, switched by
// the console variable as a script types it.
TEST(TerminalConsole, AnswersBetweenFramesAreAskedForOnTheConsole) {
    EXPECT_FALSE(TerminalConsole::AnswersBetweenFrames());
    for (const auto& [line, on] :
         {std::pair{"set terminal_quickanswers 1", true}, std::pair{"set terminal_quickanswers 0", false}}) {
        EXPECT_TRUE(GetCommandManager()->Execute(line)) << line;
        EXPECT_EQ(TerminalConsole::AnswersBetweenFrames(), on) << line;
    }
}

// A question typed while the program waits is answered then, not after the wait.
TEST(TerminalConsole, AQuestionTypedDuringTheWaitIsAnsweredAtOnce) {
    int fds[2], out[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::pipe(out), 0);
    TerminalConsole console(fds[0]);
    std::fflush(stdout);
    const int saved = ::dup(1);
    ASSERT_GE(saved, 0);
    ::dup2(out[1], 1);
    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(::write(fds[1], "money\n", 6), 6);
    });
    const auto start = std::chrono::steady_clock::now();
    std::string seen;
    std::thread reader([&] {
        char c;
        while (seen.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) seen += c;
    });
    std::chrono::duration<double> answeredAfter{};
    std::thread clock([&] {
        while (seen.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        answeredAfter = std::chrono::steady_clock::now() - start;
    });
    console.WaitBetweenFrames(2.0);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(out[1]);
    typist.join();
    reader.join();
    clock.join();
    EXPECT_EQ(seen, "money -\n");
    EXPECT_LT(answeredAfter.count(), 1.0) << "answered while the wait went on";
    ::close(out[0]);
    ::close(fds[1]);
    ::close(fds[0]);
}

// The lines a terminal question prints, typed as a player's script types it.
std::string TerminalAsk(const std::string& line) {
    int fds[2];
    if (::pipe(fds) != 0) return "(no pipe)";
    TerminalConsole console(fds[0]);
    const std::string text = line + "\n";
    if (::write(fds[1], text.data(), text.size()) != ssize_t(text.size())) return "(not written)";
    testing::internal::CaptureStdout();
    console.Poll();
    std::string out = testing::internal::GetCapturedStdout();
    ::close(fds[1]);
    ::close(fds[0]);
    return out;
}

// "unit" tells a window script how a unit stands before it clicks: whether it moved since
// the question before (a walking firefighter is missed by a click aimed where he was),
// whether the click selected it, what it carries; "-" for no such unit.
TEST(TerminalConsole, UnitTellsWhetherTheUnitStandsStillIsSelectedAndWhatItCarries) {
    scenetest::ScopedScene scene;
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    person->mIsSquadUnit = true;
    person->mPosition = VisVector_cl(100, 200, 0, 1);
    const std::string id = std::to_string(person->GetID());
    const std::string ask = "unit id " + id;
    const std::string head = ask + " " + id + " idle ";
    // How tall a person shows depends on the camera; the rest is the unit's.
    const std::string tail = " carrying -1 hose 0 treated 0 inside 0 passengers 0 transport 0 tall";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string line;
    } cases[] = {
        {"first asked", [] {}, head + "moving - equipment 0" + tail},
        {"asked again in place", [] {}, head + "still - equipment 0" + tail},
        {"a step aside", [&] { person->mPosition.x += 30.0f; }, head + "moving - equipment 0" + tail},
        {"standing there", [] {}, head + "still - equipment 0" + tail},
        {"selected, an extinguisher in hand",
         [&] {
             person->mSelectionMask = 1u;
             person->mEquipment = 2;
         },
         head + "still selected equipment 2" + tail},
    };
    for (const Case& c : cases) {
        c.change();
        const std::string line = TerminalAsk(ask);
        EXPECT_EQ(line.substr(0, line.find(" tall ") + 5), c.line) << c.what;
    }
    EXPECT_EQ(TerminalAsk("unit id 999999"), "unit id 999999 -\n");
    EXPECT_EQ(TerminalAsk("unit vehicle 4"), "unit vehicle 4 -\n") << "no fire truck in the scene";
}

// Questions answered between two frames see one world: a unit on its way does not stand
// still for a second question asked before the next frame.
TEST(TerminalConsole, UnitAskedTwiceBetweenFramesTellsTheSameMove) {
    scenetest::ScopedScene scene;
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    person->mIsSquadUnit = true;
    person->mPosition = VisVector_cl(100, 200, 0, 1);
    const std::string ask = "unit id " + std::to_string(person->GetID());
    auto moves = [](const std::string& answers) {
        std::vector<std::string> said;
        for (size_t at = answers.find(" idle "); at != std::string::npos; at = answers.find(" idle ", at + 1))
            said.push_back(answers.substr(at + 6, answers.find(' ', at + 6) - at - 6));
        return said;
    };
    TerminalAsk(ask);
    person->mPosition.x += 30.0f;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    TerminalConsole console(fds[0]);
    const std::string twice = ask + "\n" + ask + "\n";
    ASSERT_EQ(::write(fds[1], twice.data(), twice.size()), ssize_t(twice.size()));
    testing::internal::CaptureStdout();
    console.WaitBetweenFrames(0.01);
    EXPECT_EQ(moves(testing::internal::GetCapturedStdout()), (std::vector<std::string>{"moving", "moving"}));
    ASSERT_EQ(::write(fds[1], twice.data(), ask.size() + 1), ssize_t(ask.size() + 1));
    testing::internal::CaptureStdout();
    console.Poll();
    EXPECT_EQ(moves(testing::internal::GetCapturedStdout()), (std::vector<std::string>{"still"}))
        << "the next frame's question finds it where the last one did";
    ::close(fds[1]);
    ::close(fds[0]);
}

// A script names a vehicle by its prototype where units share a type code: the fire truck
// and the tank engine are told apart, the name's case aside; a civil car of the same
// prototype is no unit, and a vehicle without a prototype matches no name.
TEST(TerminalConsole, VehicleByPrototypeFindsTheSquadUnitMadeFromIt) {
    scenetest::ScopedScene scene;
    EPrototypeVehicle truckProto(BLWString(u"Fire Department"),
                                 BLWString(u"mod:Prototypes/Vehicles/Fire Department/firetruck.q4p"));
    EPrototypeVehicle engineProto(BLWString(u"Fire Department"),
                                  BLWString(u"mod:Prototypes/Vehicles/Fire Department/tlf.q4p"));
    auto add = [&](EPrototype* prototype, bool squad) {
        auto* v = static_cast<EVehicle*>(scene->AddActor(new EVehicle(), false));
        v->mPrototype = prototype, v->mIsSquadUnit = squad;
        return std::to_string(v->GetID());
    };
    add(&truckProto, false); // a civil look-alike first: never the answer
    add(nullptr, true);
    const std::string engine = add(&engineProto, true), truck = add(&truckProto, true);
    struct Case {
        const char* name;
        std::string id;
    } cases[] = {{"firetruck", truck}, {"FireTruck", truck}, {"tlf", engine}, {"rtw", "-"}};
    for (const Case& c : cases) {
        const std::string line = TerminalAsk(std::string("unit vehicle ") + c.name);
        const std::string head = std::string("unit vehicle ") + c.name + " ";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        EXPECT_EQ(line.substr(head.size(), line.find_first_of(" \n", head.size()) - head.size()), c.id)
            << c.name;
    }
}

} // namespace

namespace {

// The events the frame would read now, taken off SDL's queue.
std::vector<SDL_Event> TakeQueuedEvents() {
    std::vector<SDL_Event> events;
    SDL_PumpEvents();
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) events.push_back(ev);
    return events;
}

std::string TerminalLines(TerminalConsole& console, int fd, const std::string& lines) {
    EXPECT_EQ(::write(fd, lines.data(), lines.size()), ssize_t(lines.size()));
    testing::internal::CaptureStdout();
    console.Poll();
    return testing::internal::GetCapturedStdout();
}

// A script's hands: each command queues its steps, and one step a frame goes into the window
// system's queue, so a press and its release never meet in one frame; bad forms queue nothing.
TEST(TerminalConsole, InputCommandsPutOneStepAFrameIntoTheEventQueue) {
    const bool started = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    ASSERT_TRUE(started);
    TakeQueuedEvents();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    TerminalConsole console(fds[0]);
    for (const char* refused : {"click 10", "click a 20", "click 10 20 4", "click -1 20",
                                "keyboard NoSuchKey", "typing \xe9t\xe9", "pointer 5"}) {
        SCOPED_TRACE(refused);
        const std::string said = TerminalLines(console, fds[1], std::string(refused) + "\n");
        EXPECT_NE(std::string::npos, said.find(" refused\n")) << said;
        EXPECT_FALSE(TerminalConsole::HasWaitingInput());
    }
    EXPECT_EQ("click 10 20 3 queued\n", TerminalLines(console, fds[1], "click 10 20 3\n"));
    std::vector<SDL_Event> frame = TakeQueuedEvents();
    EXPECT_TRUE(frame.empty()) << "the steps begin with the next frame";
    // The next frame's step: the pointer's move.
    console.Poll();
    frame = TakeQueuedEvents();
    ASSERT_EQ(1u, frame.size());
    EXPECT_EQ(SDL_MOUSEMOTION, frame[0].type);
    EXPECT_EQ(10, frame[0].motion.x);
    EXPECT_EQ(20, frame[0].motion.y);
    struct Step {
        Uint32 type;
        Uint8 button;
    } steps[] = {{SDL_MOUSEBUTTONDOWN, 3}, {SDL_MOUSEBUTTONUP, 3}};
    for (const Step& s : steps) {
        console.Poll();
        frame = TakeQueuedEvents();
        ASSERT_EQ(1u, frame.size());
        EXPECT_EQ(s.type, frame[0].type);
        EXPECT_EQ(s.button, frame[0].button.button);
        EXPECT_EQ(10, frame[0].button.x) << "pressed where the pointer is";
        EXPECT_EQ(20, frame[0].button.y);
    }
    EXPECT_EQ("inputs 0\n", TerminalLines(console, fds[1], "inputs\n"));
    // A key held three frames; a typed capital comes with Shift around it.
    EXPECT_EQ("keyboard Escape 3 queued\n", TerminalLines(console, fds[1], "keyboard Escape 3\n"));
    std::vector<Uint32> kinds;
    for (int i = 0; i < 4; ++i) {
        console.Poll();
        for (const SDL_Event& ev : TakeQueuedEvents())
            if (ev.key.keysym.scancode == SDL_SCANCODE_ESCAPE) kinds.push_back(ev.type);
        kinds.push_back(0); // a frame ends
    }
    EXPECT_EQ((std::vector<Uint32>{SDL_KEYDOWN, 0, 0, 0, SDL_KEYUP, 0}),
              std::vector<Uint32>(kinds.begin(), kinds.begin() + 6));
    TakeQueuedEvents();
    EXPECT_EQ("typing Ab queued\n", TerminalLines(console, fds[1], "typing Ab\n"));
    console.Poll();
    frame = TakeQueuedEvents();
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(SDL_SCANCODE_LSHIFT, frame[0].key.keysym.scancode);
    EXPECT_EQ(SDL_SCANCODE_A, frame[1].key.keysym.scancode);
    EXPECT_EQ(SDL_KEYDOWN, frame[1].type);
    for (int i = 0; i < 3; ++i) console.Poll();
    EXPECT_FALSE(TerminalConsole::HasWaitingInput());
    TakeQueuedEvents();
    ::close(fds[1]);
    ::close(fds[0]);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace

// The fire a script asks after ("unit fire", "locate fire") is one of the fire incident's
// that burns now: a fire spreads from the tree it started on to the house beside it, and
// with the tree put out the player looks for the house. Before any burns, the first one lit.
TEST(TerminalConsole, TheIncidentsFireIsTheOneThatBurnsNow) {
    scenetest::ScopedScene scene;
    Game game;
    EFreeplay freeplay;
    EFreeplay::SetRunning(&freeplay);
    freeplay.RegisterEvents();
    EFPEvent* incident = nullptr;
    for (int i = 0; i < freeplay.GetEventCount(); ++i)
        if (freeplay.GetEvent(i)->GetClassName() == BLWString(u"EFPRandomFire"))
            incident = freeplay.GetEvent(i);
    ASSERT_NE(incident, nullptr);
    incident->SetRunning();
    ASSERT_GE(incident->GetSequenceNumber(), 0);
    // Another incident's fire, the tree the incident started on, the house it spread to.
    std::vector<EGenericObject*> objects;
    std::vector<EFireObject*> fires;
    for (int32_t tag :
         {incident->GetSequenceNumber() + 1, incident->GetSequenceNumber(), incident->GetSequenceNumber()}) {
        auto* object = static_cast<EGenericObject*>(scene->AddActor(new EGenericObject(kActorObject), false));
        object->mPosition = VisVector_cl(300.0f * float(objects.size()), 0, 0, 1);
        auto* fire = static_cast<EFireObject*>(scene->AddActor(new EFireObject(), false));
        fire->mParent = object;
        fire->mIncidentTag = tag;
        object->mFireChildren.push_back(fire);
        objects.push_back(object);
        fires.push_back(fire);
    }
    const auto idOf = [](const std::string& line) {
        std::vector<std::string> words;
        for (size_t at = 0, next; at < line.size(); at = next + 1) {
            next = line.find_first_of(" \n", at);
            if (next == std::string::npos) next = line.size();
            words.push_back(line.substr(at, next - at));
        }
        return words.size() > 2 ? words[2] : std::string();
    };
    struct Case {
        const char* what;
        bool otherBurns, treeBurns, houseBurns;
        size_t answer;
    } cases[] = {
        {"none burns: the first lit", true, false, false, 1},
        {"the tree burns", true, true, false, 1},
        {"the tree out, the house alight", true, false, true, 2},
        {"both burn: the first found", false, true, true, 1},
    };
    for (const Case& c : cases) {
        fires[0]->mBurning = c.otherBurns, fires[1]->mBurning = c.treeBurns,
        fires[2]->mBurning = c.houseBurns;
        EXPECT_EQ(idOf(TerminalAsk("unit fire")), std::to_string(objects[c.answer]->GetID())) << c.what;
    }
    EFreeplay::SetRunning(nullptr);
}

// "incidents" shows a player's incident list as his panel holds it, newest first, each
// with its rating and points, and the score, money and pause his screen shows; "-" when no
// free play runs.
TEST(TerminalConsole, IncidentsListThePanelWithScoreMoneyAndPause) {
    EXPECT_EQ(TerminalAsk("incidents"), "incidents -\n");
    scenetest::ScopedScene scene;
    Game game;
    EFreeplay freeplay;
    EFreeplay::SetRunning(&freeplay);
    freeplay.SetPoints(350);
    freeplay.SetMoney(41250);
    CSw3Objectives* panel = new CSw3Objectives();
    SW3Interface::Objectives = panel;
    EXPECT_EQ(TerminalAsk("incidents"),
              "incidents 0 rated 0 points 350 money 41250 paused 0 page 0 time 0.00\n");
    panel->AddFreeplayEvent(u"ID_FP_FIRE", 0, 0, 0, 1, -1, 1);
    panel->AddFreeplayEvent(u"ID_FP_HEART", 0, 0, 0, 1, 17, 2);
    panel->AddFreeplayEvent(u"ID_FP_THEFT", 0, 0, 0, 1, -1, 3);
    panel->SetEventState(1, true, 250);
    panel->SetEventState(3, false, 0);
    game.Pause();
    EXPECT_EQ(TerminalAsk("incidents"),
              "incident 3 failed 0 ID_FP_THEFT\n"
              "incident 2 running 0 ID_FP_HEART\n"
              "incident 1 solved 250 ID_FP_FIRE\n"
              "incidents 3 rated 2 points 350 money 41250 paused 1 page 0 time 0.00\n");
    game.Resume();
    SW3Interface::Objectives = nullptr;
    delete panel;
    EFreeplay::SetRunning(nullptr);
}
