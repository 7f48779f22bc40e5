#include "app/TerminalConsole.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Dialog.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "app/CommandLine.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vvideo.h"
#include "platform/os/text.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/path.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UISelectable.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIList.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// The frames whose lines the terminal ran (one Poll each): the questions answered
// between two frames share the count of the frame before.
int g_terminalFrames = 0;
// Whether the questions typed are answered while a window waits for its next frame
// (WaitBetweenFrames), asked for by the script that types them: a script written for
// answers a frame apart may lean on the time they took.
BLVariable terminal_quickanswers("terminal_quickanswers", false);
} // namespace

bool TerminalConsole::AnswersBetweenFrames() {
    return terminal_quickanswers.GetBool();
}

bool TerminalConsole::Readable() const {
    if (mClosed || mFd < 0) return false;
    // Started in the background of a shell, reading the terminal would stop the program.
    return !::isatty(mFd) || ::tcgetpgrp(mFd) == ::getpgrp();
}

bool TerminalConsole::ReadAvailable() {
    for (;;) {
        pollfd p{mFd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return true;
        char buf[512];
        ssize_t n = ::read(mFd, buf, sizeof buf);
        if (n <= 0) {
            mClosed = true;
            return false;
        }
        mPending.append(buf, size_t(n));
        // A line longer than any command is dropped rather than kept growing.
        if (mPending.size() > 4096 && mPending.find('\n') == std::string::npos) mPending.clear();
    }
}

void TerminalConsole::RunLine(const std::string& line) {
    // The terminal speaks UTF-8; console lines are Windows-1252. What the command
    // prints on the console is its answer on the terminal as well.
    const bool mirrored = BLConsole::GetMirrorToStdout();
    if (!mirrored) BLConsole::SetMirrorToStdout(true, ::isatty(1) != 0);
    GetCommandManager()->Execute(os::Utf8ToNarrow(line).c_str());
    if (!mirrored) BLConsole::SetMirrorToStdout(false);
}

int TerminalConsole::Poll() {
    ++g_terminalFrames;
    StepInput();
    if (!Readable()) return 0;
    ReadAvailable();
    int run = 0;
    std::size_t end;
    while ((end = mPending.find('\n')) != std::string::npos) {
        std::string line = mPending.substr(0, end);
        mPending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        RunLine(line);
        ++run;
    }
    return run;
}

namespace {

enum class TerminalBetween { kAtFrame, kQuestion, kFrameLimit };

// What a line may do between two frames. The questions only read what the last frame
// left (the interface, the world and the camera the picture was drawn with), so their
// answers tell what the window shows; a script that watches a window drawn slowly gets
// them at once rather than a frame later, and no frame is drawn for an answer. The
// frame limit takes effect at once, not after the wait the old limit set. Everything
// else (a line with several commands among them) runs in the frame.
TerminalBetween TerminalBetweenFrames(const std::string& line) {
    if (line.find(';') != std::string::npos) return TerminalBetween::kAtFrame;
    const std::vector<std::string> words = SplitCommandLine(line);
    if (words.empty()) return TerminalBetween::kAtFrame;
    static const char* const kQuestions[] = {"uistate", "where", "locate", "unit",      "texts",
                                             "state",   "money", "keys",   "incidents", "tasks"};
    for (const char* question : kQuestions)
        if (::strcasecmp(words[0].c_str(), question) == 0) return TerminalBetween::kQuestion;
    if (words.size() == 3 && ::strcasecmp(words[0].c_str(), "set") == 0 &&
        ::strcasecmp(words[1].c_str(), "start_maxframerate") == 0)
        return TerminalBetween::kFrameLimit;
    return TerminalBetween::kAtFrame;
}

} // namespace

bool TerminalConsole::WaitBetweenFrames(double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto sleepRest = [&] {
        if (const Clock::time_point now = Clock::now(); now < end) std::this_thread::sleep_for(end - now);
        return false;
    };
    for (;;) {
        // The lines at the front that may run now, in their order: one that waits for the
        // frame holds back those behind it.
        std::size_t at;
        while ((at = mPending.find('\n')) != std::string::npos) {
            std::string line = mPending.substr(0, at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const TerminalBetween kind =
                line.empty() ? TerminalBetween::kQuestion : TerminalBetweenFrames(line);
            if (kind == TerminalBetween::kAtFrame) return sleepRest();
            mPending.erase(0, at + 1);
            if (line.empty()) continue;
            RunLine(line);
            if (kind == TerminalBetween::kFrameLimit) return true;
        }
        if (!Readable()) return sleepRest();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{mFd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno != EINTR) return sleepRest();
        if (ready > 0 && !ReadAvailable()) return sleepRest();
    }
}

// "uistate" on the terminal console: one line on standard output telling whether anything
// on the interface is still moving or fading, the frame it was asked in and the elements
// shown at the top level. Scripts that drive the program through a real window wait on it
// instead of on the clock: a click is only sent once the screen it aims at has settled.
namespace {

bool UIStateCommandIsMoving(const UIElement& element) {
    if (element.IsHidden()) return false;
    if (element.IsAnimating() || element.IsWidthRolling()) return true;
    // The game's own dialogs slide and fade by themselves, not through the element's moves.
    if (const auto* dialog = dynamic_cast<const CSw3Dialog*>(&element); dialog && dialog->IsAnimating())
        return true;
    if (const auto* container = dynamic_cast<const UIContainer*>(&element))
        for (const UIElement* child : container->GetChildren())
            if (child && UIStateCommandIsMoving(*child)) return true;
    return false;
}

bool UIStateCommand(const BLCommand&) {
    std::string front;
    bool moving = false;
    if (UIManager* manager = UIManager::GetInstance(); manager && manager->GetRoot()) {
        for (const UIElement* child : manager->GetRoot()->GetChildren()) {
            if (!child || child->IsHidden() || child->IsFadedOut()) continue;
            moving = moving || UIStateCommandIsMoving(*child);
            const BLString& id = child->GetId();
            if (id.IsEmpty()) continue;
            if (!front.empty()) front += ',';
            front += id.GetText();
        }
    }
    const auto* app = dynamic_cast<const VisionApp_cl*>(Vision::GetApplication());
    std::printf("uistate frame %d %s front %s\n", app ? app->GetFrameCount() : 0,
                moving ? "moving" : "settled", front.empty() ? "-" : front.c_str());
    std::fflush(stdout);
    return true;
}

BLCommand g_uiStateCommand("uistate", UIStateCommand);

// "money": the running mission's money on standard output ("money 53000"), or "money -"
// without a mission, so a script that buys through the interface can see what it cost.
bool MoneyCommand(const BLCommand&) {
    if (const EMission* mission = GetRunningMission())
        std::printf("money %d\n", int(mission->GetMoney()));
    else
        std::printf("money -\n");
    std::fflush(stdout);
    return true;
}

BLCommand g_moneyCommand("money", MoneyCommand);

} // namespace

// Questions a script that plays through a real window asks to aim its clicks, as a player
// aims by looking: where an element of the interface is, where a thing of the world is on
// the screen, what the screen's texts say and how the game stands. Each answers one line
// on standard output, starting with its own name; positions are window pixels.
namespace {

void TerminalAnswer(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Depth first, front-most first: the first match on the screen, else none.
UIElement* TerminalFindShown(UIContainer* container, const char* id) {
    UIManager* manager = UIManager::GetInstance();
    for (UIElement* child : container->GetChildren()) {
        if (!child) continue;
        if (child->HasId(id) && manager && manager->IsShownOnScreen(child)) return child;
        if (UIContainer* sub = child->AsContainer())
            if (UIElement* found = TerminalFindShown(sub, id)) return found;
    }
    return nullptr;
}

// "Dialog/child/...": each step below the one before.
UIElement* TerminalFindPath(const std::string& path) {
    UIManager* manager = UIManager::GetInstance();
    UIContainer* at = manager ? manager->GetRoot() : nullptr;
    UIElement* found = nullptr;
    size_t start = 0;
    while (at && start <= path.size()) {
        const size_t end = path.find('/', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) {
            found = TerminalFindShown(at, part.c_str());
            if (!found) return nullptr;
            at = found->AsContainer();
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return found;
}

bool TerminalElementRect(const UIElement* element, float& x, float& y, float& w, float& h) {
    if (!element) return false;
    UITransform t;
    element->GetScreenTransform(t);
    t.GetScreenRect(x, y, w, h);
    if (!(w > 0.0f) || !(h > 0.0f)) return false;
    const float s = ui::GetWindowScale();
    x *= s, y *= s, w *= s, h *= s;
    return true;
}

std::string TerminalRectText(const UIElement* element) {
    float x, y, w, h;
    if (!TerminalElementRect(element, x, y, w, h)) return "-";
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d %d", int(x + w / 2), int(y + h / 2), int(x), int(y),
                  int(w), int(h));
    return buffer;
}

// "where <path>": the element's middle and rectangle, "where <path> -" when it is not on
// the screen.
bool WhereCommand(const BLString& args) {
    const std::string path = args.GetText();
    TerminalAnswer("where " + path + " " + TerminalRectText(TerminalFindPath(path)));
    return true;
}

BLCommand g_whereCommand("where", WhereCommand);

// "keys": the id of the element the keyboard is captured by ("keys chatInput"), "keys -"
// when keys go to the game's bindings: a script waits on it before it types into a field
// a key opened, as a player looks for the cursor first.
bool KeysCommand(const BLCommand&) {
    const UIManager* manager = UIManager::GetInstance();
    const UIElement* capture =
        manager && manager->IsKeyboardCaptured() ? manager->GetCaptureElement() : nullptr;
    const char* id =
        capture && !capture->GetId().IsEmpty() ? capture->GetId().GetText() : (capture ? "?" : "-");
    TerminalAnswer(std::string("keys ") + id);
    return true;
}

BLCommand g_keysCommand("keys", KeysCommand);

// A world point in the window; "-" behind the camera or outside.
std::string TerminalWorldText(const VisVector_cl& p) {
    VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    float x = 0.0f, y = 0.0f;
    if (!context || context->GetWidth() <= 0 || !context->Project2D(p, x, y)) return "-";
    x *= float(VVideo::GetXRes()) / float(context->GetWidth());
    y *= float(VVideo::GetYRes()) / float(context->GetHeight());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d %d %s", int(x), int(y),
                  x >= 0 && y >= 0 && x < VVideo::GetXRes() && y < VVideo::GetYRes() ? "in" : "out");
    return buffer;
}

// The place a unit stands on: a game object's own place (its feet, its wheels), which
// follows it as it walks or drives; an actor's bounding box is the middle of its body and
// may lag behind a walking figure.
VisVector_cl TerminalFeet(Actor* o) {
    VisVector_cl at;
    if (auto* object = dynamic_cast<EGenericObject*>(o))
        at = object->mPosition;
    else
        o->GetPosition(at);
    return at;
}

// Where a player looks at a thing to click it: a person at the middle of the body (1.8 m
// tall), a vehicle a little above its wheels, a house or another standing object at the
// middle of its bounding box (its walls, not the ground it stands on). Moving things keep
// the box they were placed with, so only a box around the thing is taken.
VisVector_cl TerminalAim(Actor* o) {
    VisVector_cl at;
    o->GetPosition(at);
    if (o->GetType() == kActorPerson || o->GetType() == kActorVehicle) {
        const VisVector_cl feet = TerminalFeet(o);
        return VisVector_cl(feet.x, feet.y, feet.z + (o->GetType() == kActorPerson ? 50.0f : 60.0f), 1.0f);
    }
    const bool around = !o->mBoxEmpty && at.x >= o->mBoxMin.x && at.x <= o->mBoxMax.x &&
                        at.y >= o->mBoxMin.y && at.y <= o->mBoxMax.y;
    return around ? (o->mBoxMin + o->mBoxMax) * 0.5f : at;
}

// The first squad vehicle of the type code ("24"), or made from the prototype of that name
// ("firetruck": the fire truck and the tank engine share their type code).
// The n-th squad vehicle (from 0) of the type number or prototype name, in the scene's order.
EVehicle* TerminalSquadVehicle(const std::string& which, int nth = 0) {
    const bool byType = !which.empty() && which.find_first_not_of("0123456789") == std::string::npos;
    const int type = byType ? std::atoi(which.c_str()) : -1;
    const BLWString prototype(which.c_str());
    EScene* scene = GetScene();
    for (auto* n = scene ? scene->mVehicles.First() : nullptr; n; n = scene->mVehicles.Next(n)) {
        EVehicle* v = Actor::AsVehicle(n->GetValue());
        if (!v || !v->mIsSquadUnit) continue;
        if (byType ? v->GetVehicleType() == type
                   : v->mPrototype &&
                         BLPath(v->mPrototype->GetFilePath()).GetName().Compare(prototype.GetText()) == 0)
            if (nth-- == 0) return v;
    }
    return nullptr;
}

// The n-th squad person (from 0) with the order, standing in the world.
EPerson* TerminalSquadPerson(const char* command, int n) {
    EScene* scene = GetScene();
    for (auto* node = scene ? scene->mPersons.First() : nullptr; node; node = scene->mPersons.Next(node))
        if (EPerson* p = Actor::AsPerson(node->GetValue());
            p && p->mIsSquadUnit && !p->IsSeatedInVehicle() && p->HasCommand(command) && n-- == 0)
            return p;
    return nullptr;
}

EFPEvent* TerminalEvent(const char16_t* className) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    for (int i = 0; freeplay && i < freeplay->GetEventCount(); ++i)
        if (freeplay->GetEvent(i)->GetClassName() == BLWString(className)) return freeplay->GetEvent(i);
    return nullptr;
}

// The fire incident's fire a player sees burn: one that burns now, else the first one it
// lit. A fire spreads to what stands near (a tree to the house beside it), and the spread
// fires carry the incident's tag; the one it started with may be out while the house burns.
EFireObject* TerminalIncidentFire() {
    EFPEvent* event = TerminalEvent(u"EFPRandomFire");
    EScene* scene = GetScene();
    if (!event || !scene) return nullptr;
    EFireObject* first = nullptr;
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
        if (auto* f = dynamic_cast<EFireObject*>(n->GetValue());
            f && f->mIncidentTag == event->GetSequenceNumber()) {
            if (f->IsBurning()) return f;
            if (!first) first = f;
        }
    return first;
}

EPerson* TerminalVictim() {
    auto* event = static_cast<EFPMedicalEvent*>(TerminalEvent(u"EFPEventHeartAttack"));
    EScene* scene = GetScene();
    return event && scene ? Actor::AsPerson(scene->FindPerson(event->mVictimId)) : nullptr;
}

// The free hydrant nearest the fire truck.
EGenericObject* TerminalHydrant() {
    EScene* scene = GetScene();
    EVehicle* truck = TerminalSquadVehicle("firetruck");
    EGenericObject* best = nullptr;
    float bestGap = 0.0f;
    for (auto* node = scene && truck ? scene->mObjects.First() : nullptr; node;
         node = scene->mObjects.Next(node)) {
        auto* o = static_cast<EGenericObject*>(node->GetValue());
        if (!o || !o->mIsHydrant || o->mHoseConnected > 0) continue;
        const float dx = o->mPosition.x - truck->mPosition.x, dy = o->mPosition.y - truck->mPosition.y;
        if (!best || dx * dx + dy * dy < bestGap) best = o, bestGap = dx * dx + dy * dy;
    }
    return best;
}

// The unit a thing of "locate" and "unit" names: "vehicle <type or prototype> [n]" (the n-th, from 0),
// "person <order> <n>", "victim", "id <actor id>" (one the script found before and follows by eye, as a
// player keeps his eyes on the firefighter he means even when the others change their places) or
// "crew <vehicle name> <n>" (the n-th of its crew, aboard or standing by it), "home" (the flat the
// heart attack's victim collapsed in), "marked" (the unit
// a lesson of the training shows highlighted) or "named <name>" (a
// vehicle, person, house or object the map names, such as a training ground's crane
// or its burning house).
Actor* TerminalUnit(const std::vector<std::string>& words) {
    const std::string kind = words.empty() ? "" : words[0];
    const std::string arg = words.size() > 1 ? words[1] : "";
    if (kind == "vehicle")
        return TerminalSquadVehicle(arg, words.size() > 2 ? std::atoi(words[2].c_str()) : 0);
    if (kind == "person")
        return TerminalSquadPerson(arg.c_str(), words.size() > 2 ? std::atoi(words[2].c_str()) : 0);
    if (kind == "victim") return TerminalVictim();
    // "home": the flat the heart attack's victim collapsed in (none in the street).
    if (kind == "home") {
        EPerson* victim = TerminalVictim();
        return victim ? victim->GetContainingHouse() : nullptr;
    }
    if (kind == "id" && GetScene()) return GetScene()->FindActor(std::atoi(arg.c_str()));
    if (kind == "crew" && GetScene()) {
        // "crew <vehicle name> <n>": the n-th squad person (from 0) aboard the named vehicle
        // or standing shown within 8 m of it, as a player sees its crew by it.
        EScene* scene = GetScene();
        auto* vehicle = Actor::AsVehicle(scene->FindVehicleByName(arg.c_str()));
        int n = words.size() > 2 ? std::atoi(words[2].c_str()) : 0;
        for (auto* node = vehicle ? scene->mPersons.First() : nullptr; node;
             node = scene->mPersons.Next(node)) {
            EPerson* p = Actor::AsPerson(node->GetValue());
            if (!p || !p->mIsSquadUnit) continue;
            const bool aboard = p->IsSeatedInVehicle() && p->GetParentObject() == vehicle;
            const float dx = p->mPosition.x - vehicle->mPosition.x,
                        dy = p->mPosition.y - vehicle->mPosition.y;
            const bool by = !p->IsSeatedInVehicle() && !p->mHidden && dx * dx + dy * dy < 400.0f * 400.0f;
            if ((aboard || by) && n-- == 0) return p;
        }
        return nullptr;
    }
    if (kind == "marked" && GetScene()) {
        // "marked": the unit a lesson marks for the player (highlighted), the one the
        // instructor names.
        EScene* scene = GetScene();
        for (const EScene::ActorMap* list : {&scene->mPersons, &scene->mVehicles})
            for (auto* node = list->First(); node; node = list->Next(node)) {
                auto* o = dynamic_cast<EGenericObject*>(node->GetValue());
                if (o && o->mTutorialHighlight && !o->mHidden) return o;
            }
        return nullptr;
    }
    if (kind == "named" && GetScene()) {
        EScene* scene = GetScene();
        if (Actor* vehicle = scene->FindVehicleByName(arg.c_str())) return vehicle;
        if (Actor* person = scene->FindPersonByName(arg.c_str())) return person;
        if (Actor* house = scene->FindHouseByName(arg.c_str())) return house;
        return scene->FindPlainObjectByName(arg.c_str());
    }
    // The burning object of the fire incident and the hydrant, for "locate seen".
    if (kind == "fire")
        if (EFireObject* f = TerminalIncidentFire()) return f->mParent ? static_cast<Actor*>(f->mParent) : f;
    if (kind == "hydrant") return TerminalHydrant();
    return nullptr;
}

// Where a player clicks on a unit he sees: a point of its figure (the middle of the body
// first, then higher and lower) whose pixel is in the window, clear of the panels, and
// shows the unit itself, not a house, a tree or another figure in front of it. "hidden"
// when no such pixel shows it.
std::string TerminalSeen(Actor* actor) {
    auto* unit = dynamic_cast<EGenericObject*>(actor);
    VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    UIManager* manager = UIManager::GetInstance();
    EScene* scene = GetScene();
    if (!unit || !context || context->GetWidth() <= 0 || !scene) return "-";
    const VisVector_cl at = TerminalFeet(unit);
    const bool person = unit->GetType() == kActorPerson, vehicle = unit->GetType() == kActorVehicle;
    // Another object (a house, a tree, a hydrant) is looked at up and down the middle of its box.
    const VisVector_cl middle = TerminalAim(unit);
    const float low = unit->mBoxEmpty ? at.z : unit->mBoxMin.z,
                high = unit->mBoxEmpty ? at.z + 100.0f : unit->mBoxMax.z;
    const float fractions[] = {0.5f, 0.7f, 0.3f, 0.9f, 0.15f, 0.05f};
    const float heights[] = {person ? 50.0f : 60.0f, person ? 70.0f : 140.0f, 30.0f, 85.0f, 15.0f, 5.0f};
    // Whether the pointer on that window pixel points at the unit, the pixel taken the way
    // the game takes the pointer (the interface's pixels to the view's) and clear of the panels.
    const float scale = ui::GetWindowScale();
    // What the first pixel looked at met instead, said with "hidden" so that a failed look
    // can be told apart: a panel over it ("ui <class> x y w h"), another object ("<id>
    // <type>"), the land, or nothing.
    std::string cover;
    auto pointsAt = [&](int px, int py) {
        if (px < 4 || py < 4 || px >= VVideo::GetXRes() - 4 || py >= VVideo::GetYRes() - 4) {
            if (cover.empty()) cover = "edge";
            return false;
        }
        const float ux = UIManager::ScreenToUIX(float(px) / scale),
                    uy = UIManager::ScreenToUIY(float(py) / scale);
        if (manager && manager->GetRoot()) {
            UIElement* hit = nullptr;
            manager->GetRoot()->HitTest(ux, uy, manager->GetRootTransform(), &hit);
            if (hit && hit != manager->GetRoot() && hit != SW3Interface::IngamePage) {
                if (cover.empty())
                    cover = std::string("ui ") + hit->GetClassName() + " " + TerminalRectText(hit);
                return false;
            }
        }
        VisVector_cl start, end;
        ScreenToWorldRay(UIManager::UIToViewX(ux), UIManager::UIToViewY(uy), start, end);
        TraceHitRecord hit;
        if (!TraceRay(start, end, TRACE_ENGINE, hit) || !hit.object) {
            if (cover.empty()) cover = "land";
            return false;
        }
        EGenericObject* met = scene->FindObjectByEntity(hit.object);
        if (met == unit) return true;
        if (cover.empty())
            cover = met ? std::to_string(met->GetID()) + " " + std::to_string(met->GetType()) : "entity";
        return false;
    };
    // A pixel whose four neighbours point at the unit as well is taken first: a small figure
    // (a hydrant, a lying victim) leaves the pointer no room for a pixel's rounding.
    int fallbackX = -1, fallbackY = -1;
    for (int i = 0; i < 6; ++i) {
        const VisVector_cl point =
            person || vehicle ? VisVector_cl(at.x, at.y, at.z + heights[i], 1.0f)
                              : VisVector_cl(middle.x, middle.y, low + (high - low) * fractions[i], 1.0f);
        float vx = 0.0f, vy = 0.0f;
        if (!context->Project2D(point, vx, vy)) continue;
        const int x = int(vx * float(VVideo::GetXRes()) / float(context->GetWidth()));
        const int y = int(vy * float(VVideo::GetYRes()) / float(context->GetHeight()));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                if (!pointsAt(x + dx, y + dy)) continue;
                if (fallbackX < 0) fallbackX = x + dx, fallbackY = y + dy;
                if (pointsAt(x + dx - 1, y + dy) && pointsAt(x + dx + 1, y + dy) &&
                    pointsAt(x + dx, y + dy - 1) && pointsAt(x + dx, y + dy + 1)) {
                    char buffer[64];
                    std::snprintf(buffer, sizeof buffer, "%d %d in", x + dx, y + dy);
                    return buffer;
                }
            }
    }
    if (fallbackX >= 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%d %d in", fallbackX, fallbackY);
        return buffer;
    }
    return cover.empty() ? "hidden" : "hidden by " + cover;
}

// Where a player clicks a ground marking: its middle, else a point further out on it,
// whose pixel lies clear of the panels and where the pointer meets no object (a helicopter
// hovering over the middle of its landing mark); the middle when no point is free.
std::string TerminalMarkingPoint(Actor& marking) {
    VisVector_cl middle;
    marking.GetPosition(middle);
    VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    UIManager* manager = UIManager::GetInstance();
    EScene* scene = GetScene();
    if (!context || context->GetWidth() <= 0 || !scene || marking.mBoxEmpty) return TerminalWorldText(middle);
    const float half =
        0.35f * std::min(marking.mBoxMax.x - marking.mBoxMin.x, marking.mBoxMax.y - marking.mBoxMin.y);
    const float scale = ui::GetWindowScale();
    const float offsets[][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& offset : offsets) {
        const VisVector_cl point(middle.x + offset[0] * half, middle.y + offset[1] * half, middle.z, 1.0f);
        float vx = 0.0f, vy = 0.0f;
        if (!context->Project2D(point, vx, vy)) continue;
        const int x = int(vx * float(VVideo::GetXRes()) / float(context->GetWidth()));
        const int y = int(vy * float(VVideo::GetYRes()) / float(context->GetHeight()));
        if (x < 4 || y < 4 || x >= VVideo::GetXRes() - 4 || y >= VVideo::GetYRes() - 4) continue;
        const float ux = UIManager::ScreenToUIX(float(x) / scale),
                    uy = UIManager::ScreenToUIY(float(y) / scale);
        if (manager && manager->GetRoot()) {
            UIElement* hit = nullptr;
            manager->GetRoot()->HitTest(ux, uy, manager->GetRootTransform(), &hit);
            if (hit && hit != manager->GetRoot() && hit != SW3Interface::IngamePage) continue;
        }
        VisVector_cl start, end;
        ScreenToWorldRay(UIManager::UIToViewX(ux), UIManager::UIToViewY(uy), start, end);
        TraceHitRecord hit;
        if (TraceRay(start, end, TRACE_ENGINE, hit) && hit.object && scene->FindObjectByEntity(hit.object))
            continue;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%d %d in", x, y);
        return buffer;
    }
    return TerminalWorldText(middle);
}

// "locate <thing>": where a thing of the running game is on the screen ("x y in", "x y
// out" off the window, "-" behind the camera or without the thing): "vehicle <type or prototype>",
// "person <order> <n>" (the n-th squad person on foot who has the order), "id <actor id>", "victim", "fire"
// (the burning object of the fire incident), "hydrant" (the free one nearest the fire
// truck), "marking <name>" (a ground marking's middle), "incident fire|heart|<event class>"
// (the incident's place); "command <order>"
// gives the command bar's button of the order, "objective fire|heart|<event class>" the
// objectives panel's row,
// "row <list path> <item>" a list's row, "vehiclerow <department> <unit>" a browser's row,
// "armed" the name of the order waiting for its target, "target" the object the order
// would go to; "seen <unit>" the pixel where the
// unit's figure shows ("hidden" behind something).
bool LocateCommand(const BLString& args) {
    std::vector<std::string> words;
    for (const std::string& w : SplitCommandLine(args.GetText())) words.push_back(w);
    const std::string what = args.GetText();
    std::string answer = "-";
    const std::string kind = words.empty() ? "" : words[0];
    const std::string arg = words.size() > 1 ? words[1] : "";
    const int n = words.size() > 2 ? std::atoi(words[2].c_str()) : 0;
    if (kind == "seen") {
        // "seen <unit>": the pixel where the unit's figure shows, "hidden" where none does.
        answer = TerminalSeen(TerminalUnit(std::vector<std::string>(words.begin() + 1, words.end())));
    } else if (kind == "vehicle" || kind == "person" || kind == "victim" || kind == "home" || kind == "id" ||
               kind == "named" || kind == "crew" || kind == "marked") {
        if (Actor* unit = TerminalUnit(words)) answer = TerminalWorldText(TerminalAim(unit));
    } else if (kind == "marking") {
        // "marking <name>": a point of a ground marking the map names (a landing mark) where
        // the pointer meets the ground, "-" while it is not drawn.
        if (EScene* scene = GetScene())
            if (Actor* marking = scene->FindLiquidByName(arg.c_str()); marking && !marking->mHidden)
                answer = TerminalMarkingPoint(*marking);
    } else if (kind == "fire") {
        if (EFireObject* f = TerminalIncidentFire())
            answer = TerminalWorldText(f->mParent ? TerminalAim(f->mParent) : TerminalAim(f));
    } else if (kind == "hydrant") {
        if (EGenericObject* hydrant = TerminalHydrant()) answer = TerminalWorldText(hydrant->mPosition);
    } else if (kind == "command") {
        if (CSw3Actions* bar = SW3Interface::Actions) {
            const std::vector<ECommand*>& offered = bar->GetOffered();
            for (size_t i = 0; i < offered.size(); ++i)
                if (offered[i] && ::strcasecmp(offered[i]->GetName().GetText(), arg.c_str()) == 0) {
                    UIElement* button = bar->GetButton(int(i));
                    UIManager* manager = UIManager::GetInstance();
                    if (button && manager && manager->IsShownOnScreen(button))
                        answer = TerminalRectText(button);
                }
        }
    } else if (kind == "armed") {
        // "armed": the order waiting on the cursor for its target.
        if (CSw3Actions* bar = SW3Interface::Actions; bar && bar->GetArmedCommand())
            answer = bar->GetArmedCommand()->GetName().GetText();
    } else if (kind == "target") {
        // "target": the object the pointer's order would go to ("<id> <type>"), "-" the ground.
        if (CSw3Actions* bar = SW3Interface::Actions; bar && bar->GetTargetObject())
            answer = std::to_string(bar->GetTargetObject()->GetID()) + " " +
                     std::to_string(bar->GetTargetObject()->GetType());
    } else if (kind == "row") {
        // "row <list path> <item>": the list's row showing the item ("-" scrolled away).
        if (auto* list = dynamic_cast<UIList*>(TerminalFindPath(arg))) {
            const int row = n - list->GetFirstShown();
            if (row >= 0 && row < int(list->GetRows().size()))
                answer = TerminalRectText(list->GetRows()[size_t(row)]);
        }
    } else if (kind == "vehiclerow") {
        // "vehiclerow <department> <unit>": the row of the unit in the department's browser.
        const std::string unit = words.size() > 2 ? words[2] : "";
        if (CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(os::Utf8ToWide(arg)))
            if (UISw3VehicleList* list = browser->GetVehicleList()) {
                VehicleListItem* item = browser->FindUnit(os::Utf8ToWide(unit));
                for (int i = 0; item && i < list->GetItemCount(); ++i) {
                    const int row = i - list->GetFirstShown();
                    if (list->GetItem(i) == item && row >= 0 && row < int(list->GetRows().size()))
                        answer = TerminalRectText(list->GetRows()[size_t(row)]);
                }
            }
    } else if (kind == "objective" || kind == "incident") {
        const bool fire = arg == "fire", heart = arg == "heart";
        const BLWString otherClass = BLString(arg.c_str()).ToWide();
        EFPEvent* event = TerminalEvent(fire    ? u"EFPRandomFire"
                                        : heart ? u"EFPEventHeartAttack"
                                                : otherClass.GetText());
        VisVector_cl at(0, 0, 0, 1);
        int32_t actor = -1;
        CSw3Objectives* objectives = SW3Interface::Objectives;
        if (fire) {
            if (EFireObject* f = TerminalIncidentFire(); f && f->mParent)
                at = f->mParent->mPosition, actor = f->mParent->GetID();
        } else if (heart) {
            if (EPerson* p = TerminalVictim()) at = p->mPosition, actor = p->GetID();
        } else if (event && objectives) {
            // Any other incident by its class: the place its entry in the list names.
            for (const CSw3FreeplayEventEntry& e : objectives->GetEvents())
                if (e.textId == event->GetDisplayName()) {
                    at = VisVector_cl(e.x, e.y, e.z, 1), actor = e.actorId;
                    break;
                }
        }
        if (kind == "incident" && event && event->IsRunning()) answer = TerminalWorldText(at);
        for (size_t i = 0; kind == "objective" && objectives && i < objectives->GetEvents().size(); ++i) {
            const CSw3FreeplayEventEntry& e = objectives->GetEvents()[i];
            const float dx = e.x - at.x, dy = e.y - at.y;
            // The incident's own entry (its number), else the one at its place.
            const bool own = event && e.key == event->GetSequenceNumber();
            if (!own && e.actorId != actor && dx * dx + dy * dy > 100.0f * 100.0f) continue;
            const int row = int(i) - objectives->GetFirstRow();
            answer = TerminalRectText(TerminalFindPath("Objectives/btnFPSelect_vis3_" + std::to_string(row)));
            break;
        }
    }
    TerminalAnswer("locate " + what + " " + answer);
    return true;
}

BLCommand g_locateCommand("locate", LocateCommand);

// "unit <thing>" (a thing as "locate" names it): how the unit stands, as a player sees it
// before he clicks or after an order: "unit <thing> <id> <idle|busy> <still|moving>
// <selected|-> equipment <mask> carrying <id> hose <0|1> treated <0|1> inside <0|1>
// passengers <n> transport <n> tall <pixels> action <name>", or "unit <thing> -" without
// it. Idle is the game's own (a walk may be broken off for a new order: idle); moving is
// whether the unit's place changed since the last question about it; tall is the height
// of a person of 1.8 m standing there on the screen (how near the camera is); action the
// one it does now ("-" none).
bool UnitCommand(const BLString& args) {
    const std::string what = args.GetText();
    Actor* actor = TerminalUnit(SplitCommandLine(args.GetText()));
    auto* unit = dynamic_cast<EGenericObject*>(actor);
    if (!unit) {
        TerminalAnswer("unit " + what + " -");
        return true;
    }
    static int32_t s_lastId = -1;
    static VisVector_cl s_lastAt;
    static int s_lastFrame = -1;
    static bool s_lastMoved = true;
    const VisVector_cl at = TerminalFeet(unit);
    // Questions answered between two frames see the same world: a second one before the
    // next frame tells what the first told, not that a unit on its way stands still.
    const int frame = g_terminalFrames;
    const bool sameFrame = frame == s_lastFrame && s_lastId == unit->GetID();
    const bool moved = sameFrame
                           ? s_lastMoved
                           : s_lastId != unit->GetID() || std::abs(at.x - s_lastAt.x) > 1.0f ||
                                 std::abs(at.y - s_lastAt.y) > 1.0f || std::abs(at.z - s_lastAt.z) > 1.0f;
    s_lastId = unit->GetID(), s_lastAt = at, s_lastFrame = frame, s_lastMoved = moved;
    EPerson* person = Actor::AsPerson(actor);
    EVehicle* vehicle = Actor::AsVehicle(actor);
    int tall = 0;
    if (VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
        context && context->GetHeight() > 0) {
        float x0, y0, x1, y1;
        if (context->Project2D(at, x0, y0) &&
            context->Project2D(VisVector_cl(at.x, at.y, at.z + 90.0f, 1.0f), x1, y1))
            tall = int((y0 - y1) * float(VVideo::GetYRes()) / float(context->GetHeight()));
    }
    // What it does now: its first action (a walk, a treatment), "-" when it does nothing.
    const EAction* first = unit->GetActionList() ? unit->GetActionList()->GetFirst() : nullptr;
    const char* action = first && first->GetName() && *first->GetName() ? first->GetName() : "-";
    char buffer[320];
    std::snprintf(
        buffer, sizeof buffer,
        " %d %s %s %s equipment %d carrying %d hose %d treated %d inside %d passengers %d transport %d "
        "tall %d action %s",
        int(unit->GetID()), unit->IsIdle() ? "idle" : "busy", moved ? "moving" : "still",
        unit->IsSelectedBy(Game::Current() ? Game::Current()->GetCurrentPlayerIndex() : 0) ? "selected" : "-",
        person ? int(person->mEquipment) : 0, int(unit->mCarriedPersonId), unit->mHose ? 1 : 0,
        person && person->mTreated ? 1 : 0, person && person->IsSeatedInVehicle() ? 1 : 0,
        vehicle ? int(vehicle->GetPassengerCount()) : 0, vehicle ? int(vehicle->GetTransportCount()) : 0,
        tall, action);
    TerminalAnswer("unit " + what + buffer);
    return true;
}

BLCommand g_unitCommand("unit", UnitCommand);

void TerminalCollectTexts(const UIElement* element, std::vector<std::string>& out) {
    if (!element || element->IsHidden() || element->IsFadedOut()) return;
    if (const auto* text = dynamic_cast<const UIStaticText*>(element))
        if (!text->GetText().IsEmpty()) out.push_back(os::WideToUtf8(text->GetText().GetText()));
    if (const auto* container = dynamic_cast<const UIContainer*>(element))
        for (const UIElement* child : container->GetChildren()) TerminalCollectTexts(child, out);
}

// "texts": each text the interface shows now ("text <text>", line feeds as spaces), then
// "texts <count>"; the tooltip shown next to the pointer is among them as "tooltip <text>".
bool TextsCommand(const BLCommand&) {
    std::vector<std::string> texts;
    UIManager* manager = UIManager::GetInstance();
    if (manager && manager->GetRoot()) TerminalCollectTexts(manager->GetRoot(), texts);
    for (std::string t : texts) {
        for (char& c : t)
            if (c == '\n' || c == '\r') c = ' ';
        TerminalAnswer("text " + t);
    }
    // The tooltip as its box shows it (the element holds its text id, the box its text).
    if (manager && manager->GetTooltipFade() > 0.0f && !manager->GetTooltipText().IsEmpty())
        TerminalAnswer("tooltip " + os::WideToUtf8(manager->GetTooltipText().GetText()));
    TerminalAnswer("texts " + std::to_string(texts.size()));
    return true;
}

BLCommand g_textsCommand("texts", TextsCommand);

// "state": the running free play's clock (hh:mm:ss), game time, money, points, whether the
// fire and the heart attack run, the squad's vehicles and persons, the fire truck's place,
// the lines the message ticker has shown; "state -" without one.
bool StateCommand(const BLCommand&) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene || !Game::Current()) {
        TerminalAnswer("state -");
        return true;
    }
    int vehicles = 0, persons = 0;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (EVehicle* v = Actor::AsVehicle(n->GetValue()); v && v->mIsSquadUnit) ++vehicles;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit) ++persons;
    EFPEvent* fire = TerminalEvent(u"EFPRandomFire");
    EFPEvent* heart = TerminalEvent(u"EFPEventHeartAttack");
    EVehicle* truck = TerminalSquadVehicle("firetruck");
    const auto& clock = scene->GetTimeOfDay();
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "state %02d:%02d:%02d %.1f money %d points %d fire %d heart %d vehicles %d persons %d "
                  "truck %.0f %.0f ticker %d",
                  clock.mHours, clock.mMinutes, clock.mSeconds, double(Game::Current()->GetGameTime()),
                  int(freeplay->GetMoney()), int(freeplay->GetPoints()), fire && fire->IsRunning() ? 1 : 0,
                  heart && heart->IsRunning() ? 1 : 0, vehicles, persons,
                  truck ? double(truck->mPosition.x) : 0.0, truck ? double(truck->mPosition.y) : 0.0,
                  int(SW3Interface::GetTickerMessages().size()));
    TerminalAnswer(buffer);
    return true;
}

BLCommand g_stateCommand("state", StateCommand);

// "digest [list]": this program's world digest, as the host of a match sends it and its
// clients compare it: "digest <hash> actors <n> compared <n> differing <n>" (the last two
// a client's comparisons with the host's digests so far), with "list" first a line
// "digestline <actor>" for each actor, to find the one that differs; "digest -" without a
// town. "digest sent <step>": a host's lines of the digest it sent at that step, each
// "digestline <actor>", then "digest sent <step> <actors>" ("-" when no longer kept), to
// be set beside the lines a client logged when its world went apart there.
bool DigestCommand(const BLString& args) {
    EScene* scene = GetScene();
    Game* game = Game::Current();
    const std::vector<std::string> words = SplitCommandLine(args.GetText());
    if (words.size() == 2 && words[0] == "sent") {
        const std::vector<std::string>* sent =
            game ? game->GetSentDigestLines(int32_t(std::atoi(words[1].c_str()))) : nullptr;
        if (sent)
            for (const std::string& line : *sent) TerminalAnswer("digestline " + line);
        TerminalAnswer("digest sent " + words[1] + " " + (sent ? std::to_string(sent->size()) : "-"));
        return true;
    }
    if (!scene || !game) {
        TerminalAnswer("digest -");
        return true;
    }
    std::vector<std::string> lines;
    const bool list = std::string(args.GetText()) == "list";
    const Game::WorldDigest digest =
        Game::ComputeWorldDigest(*scene, IsServerType(game->GetSessionType()), list ? &lines : nullptr);
    for (const std::string& line : lines) TerminalAnswer("digestline " + line);
    const Game::WorldDigestChecks& checks = game->GetWorldDigestChecks();
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "digest %08x actors %d compared %d differing %d",
                  unsigned(digest.hash), int(digest.actors), checks.compared, checks.differing);
    TerminalAnswer(buffer);
    return true;
}

BLCommand g_digestCommand("digest", DigestCommand);

// "incidents": the incident list as this player's objectives panel holds it, a line
// "incident <number> <running|solved|failed> <points> <name>" for each entry in the panel's
// order, then "incidents <count> rated <n> points <score> money <money> paused <0|1> page
// <0|1> time <game seconds>": the free play's score and money as this player's screen
// shows them, whether the game stands still and the pause page covers the screen; the
// game time tells a script whether the world moved. "incidents -" without a free play.
bool IncidentsCommand(const BLCommand&) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    Game* game = Game::Current();
    if (!freeplay || !game) {
        TerminalAnswer("incidents -");
        return true;
    }
    int count = 0, rated = 0;
    if (const CSw3Objectives* objectives = SW3Interface::Objectives)
        for (const CSw3FreeplayEventEntry& e : objectives->GetEvents()) {
            static const char* const kStates[] = {"running", "solved", "failed"};
            const char* state = e.state >= 0 && e.state <= 2 ? kStates[e.state] : "unknown";
            ++count;
            rated += e.state != 0;
            TerminalAnswer("incident " + std::to_string(e.key) + " " + state + " " + std::to_string(e.value) +
                           " " + os::WideToUtf8(e.textId.GetText()));
        }
    const bool page = SW3Interface::PausePage && !SW3Interface::PausePage->IsHidden();
    char buffer[192];
    std::snprintf(buffer, sizeof buffer,
                  "incidents %d rated %d points %d money %d paused %d page %d time %.2f", count, rated,
                  int(freeplay->GetPoints()), int(freeplay->GetMoney()), game->IsPaused() ? 1 : 0,
                  page ? 1 : 0, double(game->GetGameTime()));
    TerminalAnswer(buffer);
    return true;
}

BLCommand g_incidentsCommand("incidents", IncidentsCommand);

// "tasks": the running mission's objectives as its panel lists them, a line "task
// <done|open> <text>" each (a ticked box is done), then "tasks <count>"; "tasks -" without
// a mission.
bool TasksCommand(const BLCommand&) {
    EMission* mission = GetRunningMission();
    if (!mission) {
        TerminalAnswer("tasks -");
        return true;
    }
    auto& map = mission->GetObjectives().GetObjectives();
    int count = 0;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const EObjective* objective = it->value.get();
        if (!objective) continue;
        const BLWString text =
            objective->mText.IsEmpty() ? BLWString(objective->mName.GetText()) : objective->mText;
        ++count;
        TerminalAnswer(std::string("task ") + (objective->mDone ? "done " : "open ") +
                       os::WideToUtf8(text.GetText()));
    }
    TerminalAnswer("tasks " + std::to_string(count));
    return true;
}

BLCommand g_tasksCommand("tasks", TasksCommand);

} // namespace
