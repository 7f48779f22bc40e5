// The voice tables: any text read as the command and as the scream table loads or is
// refused without a crash, and every name it holds can be asked for (no sound device:
// nothing plays).
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/sound/voicesamples.h"

#include <cstdlib>

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"voices.xml", q4fuzz::Bytes(R"(<commands>
  <command name="select"><sample file="a.wav"/><sample file="b.wav"/></command>
  <command name="SELECT"><sample file="c.wav"/></command>
  <command name="silent"/>
  <reason name="shot"><sample file=""/><sample/></reason>
  <other name="x"/>
</commands>)")}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool mounted = false;
    if (!mounted) {
        q4fuzz::MountTemp();
        mounted = true;
    }
    q4fuzz::WriteTemp("Specs/voices.xml", data, size);
    VoiceSamples commands, screams;
    commands.LoadCommands(u"mod:/Specs/voices.xml");
    screams.LoadScreams(u"mod:/Specs/voices.xml");
    for (const char16_t* name : {u"select", u"silent", u"shot", u""}) {
        commands.PlayCommand(name, "Man", 3, false);
        commands.PlayCommand(name, "Woman", 1, true);
        screams.PlayScreamAt(name, "Kid", 2, 0, 0, 0, 1);
    }
    if (commands.GetEntryCount() < 0 || screams.GetEntryCount() < 0) std::abort();
    return 0;
}
