// Console scripts: each line of the input is run as a typed command line (variables,
// aliases, nesting, files run by "exec"); every line ends in bounded time. The input is
// also the file "base:self.txt", so that it may run itself.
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
        {"quotes.txt", q4fuzz::Bytes("echo \"a;b\"; set f_who \"x y\"\ncvarlist\nalias\n")},
        {"exec.txt",
         q4fuzz::Bytes("echo in\nexec base:self.txt\nexec /dev/zero\nexec base:none.txt\nexec\n")}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    q4fuzz::MountTemp();
    q4fuzz::WriteTemp("self.txt", data, size);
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
