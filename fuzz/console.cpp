// Console scripts: each line of the input is run as a typed command line (variables,
// aliases, nesting); every line ends in bounded time.
// fuzz-link: q4_re_dodeziz
#include "fuzz/fuzz.h"

#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <string>

namespace {
BLVariable gSpeed("f_speed", 2.5f);
BLVariable gWho("f_who", "Anna");
BLVariable gCount("f_count", 4);
} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return {
        {"script.txt", q4fuzz::Bytes("set f_speed 1e10\nalias go \"echo $f_who at $f_speed; set f_count 5\"\n"
                                     "go; go\nalias fan \"fan;fan\"\nfan\nunalias go\necho $$f_count\n")},
        {"quotes.txt", q4fuzz::Bytes("echo \"a;b\"; set f_who \"x y\"\ncvarlist\nalias\n")}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find("exec") != std::string::npos) return 0; // files are the config harness's
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        GetCommandManager()->Execute(line.c_str());
    }
    // The next input starts from no aliases and the console emptied.
    for (const char* name : {"go", "fan"}) GetCommandManager()->RemoveAlias(name);
    GetConsole()->Clear();
    return 0;
}
