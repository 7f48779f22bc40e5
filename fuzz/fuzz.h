#pragma once
// What every fuzz harness shares.
//
// A harness is one .cpp in this folder that defines LLVMFuzzerTestOneInput and
// Q4FuzzSeeds: the inputs our own writers produce, which start every run. The harnesses
// are linked into one program, each under names of its own, and "fuzzers/fuzz_<name>"
// (a link to it) runs harness <name>. Run as "fuzz_<name> -q4_seeds=<folder>", it
// writes that harness's seeds into the folder and exits. A harness names what it needs
// beyond the game's libraries in a line "// fuzz-link: <targets>".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q4fuzz {

struct Seed {
    std::string name;
    std::vector<unsigned char> data;
};
using Seeds = std::vector<Seed>;

inline std::vector<unsigned char> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A folder of this process's own (created on first use, removed at exit).
const std::string& TempFolder();
// Writes the bytes to <TempFolder>/<name> and returns that path.
std::string WriteTemp(const std::string& name, const void* data, size_t size);
// Reads a whole file (empty when it cannot be read).
std::vector<unsigned char> ReadFile(const std::string& path);
// Makes the device "base:" (and "mod:") point at TempFolder, once.
void MountTemp();
// An opaque white uncompressed 32-bit DDS picture of w x h pixels.
std::vector<unsigned char> WhiteDds(int w, int h);

// One harness of the program: its name, its entry and its seeds.
struct Harness {
    const char* name;
    int (*one)(const uint8_t* data, size_t size);
    Seeds (*seeds)();
};
// Every harness, in name order (the table the build writes).
extern const Harness kHarnesses[];
extern const size_t kHarnessCount;

} // namespace q4fuzz

q4fuzz::Seeds Q4FuzzSeeds();
