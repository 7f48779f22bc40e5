// "storyscreen <window> [stage]": brings up one of the story screens of the edition
// mission series at once, to look at it without playing the series to that point.
// Windows: survey, gildra, meteor (with the stage), end2013, end2014.

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3EndScreens.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/mission/ECampaignProgress.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool StoryScreenCommand(const BLCommand& command) {
    const std::string args = command.GetArgs().GetText();
    const size_t space = args.find(' ');
    const std::string which = args.substr(0, space);
    const int stage = space == std::string::npos ? 0 : std::atoi(args.c_str() + space + 1);
    bool shown = false;
    if (which == "survey" && SW3Interface::ProgressWindow2013) {
        SW3Interface::ProgressWindow2013->Show(stage);
        shown = SW3Interface::ProgressWindow2013->IsAttached();
    } else if (which == "gildra" && SW3Interface::GildraProgress) {
        SW3Interface::GildraProgress->Show(stage);
        shown = SW3Interface::GildraProgress->IsAttached();
    } else if (which == "meteor" && SW3Interface::ProgressWindow2014) {
        SW3Interface::ProgressWindow2014->Show(stage);
        shown = SW3Interface::ProgressWindow2014->IsAttached();
    } else if (which == "end2013" || which == "end2014") {
        // The whole end of the series, as after its final mission's results.
        ECampaignProgress* progress = GetCampaignProgress();
        CSw3EndScreen* screen = nullptr;
        if (which == "end2013") {
            progress->Play2013CampaignEnd();
            screen = SW3Interface::EndScreen2013;
        } else {
            progress->Play2014CampaignEnd();
            screen = SW3Interface::EndScreen2014;
        }
        shown = screen && screen->IsAttached();
    } else {
        ConPrint("storyscreen: usage: storyscreen survey|gildra|meteor <stage> | end2013 | end2014");
        return false;
    }
    ConPrint("storyscreen %s %s", which.c_str(), shown ? "shown" : "not shown");
    return shown;
}

BLCommand g_storyScreenCommand("storyscreen", StoryScreenCommand);

} // namespace
