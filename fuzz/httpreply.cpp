// A web service's reply: the tag scan finds a result without control characters or
// refuses, whatever the bytes.
// fuzz-link: q4_net
#include "fuzz/fuzz.h"

#include "net/GVerKelLayer.h"

#include <cstdlib>
#include <string>

q4fuzz::Seeds Q4FuzzSeeds() {
    auto seed = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    return {{"ack.txt", seed("HTTP/1.1 200 OK\r\n\r\nACK:2,4\r\n")},
            {"nack.txt", seed("HTTP/1.1 200 OK\r\n\r\nNACK:unknown\r\n")}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > GVerKelLayer::kReplyLimit) return 0;
    bool acknowledged = false;
    std::string result;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    if (!GVerKelLayer::ScanReply(reply, acknowledged, result) && (!result.empty() || acknowledged))
        std::abort();
    for (char c : result)
        if (static_cast<unsigned char>(c) < 0x20) std::abort();
    if (result.size() > size) std::abort();
    return 0;
}
