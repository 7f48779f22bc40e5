#pragma once
// A whole file's bytes in one read. The tests compile unoptimised and sanitized, where
// reading through a stream iterator costs a dozen checked calls a byte: reading the built
// media that way took most of a minute.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

// Empty when the file cannot be opened or read.
inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

// The rest of a stream into a container of bytes (a string or a vector of char-sized
// values), a block a read: the fast form of a copy through stream iterators.
template <class C>
void AssignStream(C& out, std::istream& in) {
    out.clear();
    char block[1 << 16];
    while (in) {
        in.read(block, sizeof block);
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        const size_t at = out.size();
        out.resize(at + size_t(got));
        std::memcpy(out.data() + at, block, size_t(got));
    }
}

template <class C = std::vector<uint8_t>>
C ReadStreamAs(std::istream& in) {
    C out;
    AssignStream(out, in);
    return out;
}
