#pragma once
// What every fuzz harness shares.
//
// A harness is one .cpp in this folder that defines LLVMFuzzerTestOneInput and
// Q4FuzzSeeds: the inputs our own writers produce, which start every run. Run as
// "<harness> -q4_seeds=<folder>", it writes those seeds into the folder and exits.
// A harness names the libraries it needs in a line "// fuzz-link: <targets>" (the
// whole program when absent), so that the fuzz build compiles only what it runs.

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

} // namespace q4fuzz

q4fuzz::Seeds Q4FuzzSeeds();
