// Key/value records from datagrams: any text parses or is refused, and what parses
// writes a text that parses to the same record.
// fuzz-link: q4_net
#include "fuzz/fuzz.h"

#include "net/keyvalues.h"

#include <cstdlib>
#include <string>

q4fuzz::Seeds Q4FuzzSeeds() {
    auto seed = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    return {
        {"query.txt", seed("game=ZA2012")},
        {"info.txt", seed("game_mode=2;map=town;maxpl=4;numpl=1;password=0;server_name=x;server_port=58282")},
        {"listing.txt", seed("inet=1;run=0;server_addr=127.0.0.2")}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    NetKeyValues record;
    if (!record.Parse(std::string(reinterpret_cast<const char*>(data), size))) {
        if (record.GetCount() != 0) std::abort();
        return 0;
    }
    NetKeyValues back;
    if (!back.Parse(record.ToText()) || !back.Equals(record)) std::abort();
    return 0;
}
