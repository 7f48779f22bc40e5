#include "app/TerminalConsole.h"

#include "GUI/Sw3Dialog.h"
#include "Game/mission/EMission.h"
#include "platform/engine/vapp.h"
#include "platform/os/text.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIManager.h"

#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>

int TerminalConsole::Poll() {
    if (mClosed || mFd < 0) return 0;
    // Started in the background of a shell, reading the terminal would stop the program.
    if (::isatty(mFd) && ::tcgetpgrp(mFd) != ::getpgrp()) return 0;
    int run = 0;
    for (;;) {
        pollfd p{mFd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) break;
        char buf[512];
        ssize_t n = ::read(mFd, buf, sizeof buf);
        if (n <= 0) {
            mClosed = true;
            break;
        }
        mPending.append(buf, size_t(n));
        // A line longer than any command is dropped rather than kept growing.
        if (mPending.size() > 4096 && mPending.find('\n') == std::string::npos) mPending.clear();
    }
    std::size_t end;
    while ((end = mPending.find('\n')) != std::string::npos) {
        std::string line = mPending.substr(0, end);
        mPending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // The terminal speaks UTF-8; console lines are Windows-1252. What the command
        // prints on the console is its answer on the terminal as well.
        const bool mirrored = BLConsole::GetMirrorToStdout();
        if (!mirrored) BLConsole::SetMirrorToStdout(true, ::isatty(1) != 0);
        GetCommandManager()->Execute(os::Utf8ToNarrow(line).c_str());
        if (!mirrored) BLConsole::SetMirrorToStdout(false);
        ++run;
    }
    return run;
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
