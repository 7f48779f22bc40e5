#pragma once
// A whole file's bytes in one read. The tests compile unoptimised and sanitized, where
// reading through a stream iterator costs a dozen checked calls a byte: reading the built
// media that way took most of a minute.

#include <cstdint>
#include <filesystem>
#include <fstream>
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
