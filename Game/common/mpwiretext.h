#pragma once

// Texts in the game's event records: a 32-bit count, then the UTF-16 units or the bytes.
// A damaged record reads as an empty text and leaves the archive marked by its reader.

#include "Game/common/memoryarchive.h"
#include "net/bitstream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mpwire {

inline void WriteWide(EMemoryArchive& archive, const std::u16string& text) {
    archive.Write(uint32_t(text.size()));
    for (char16_t c : text) archive.Write(uint16_t(c));
}

inline void ReadWide(EMemoryArchive& archive, std::u16string& text) {
    std::unique_ptr<char16_t[]> units;
    const int bits = archive.ReadWideText(units);
    if (bits < 0 || !units) return;
    text.assign(units.get(), size_t(bits / 16));
}

inline void WriteNarrow(EMemoryArchive& archive, const std::string& text) {
    archive.Write(uint32_t(text.size()));
    if (!text.empty()) archive.GetStream()->WriteBytes(text.data(), uint32_t(text.size()));
}

inline void ReadNarrow(EMemoryArchive& archive, std::string& text) {
    std::unique_ptr<char[]> bytes;
    const int bits = archive.Read(bytes);
    if (bits < 0 || !bytes) return;
    text.assign(bytes.get(), size_t(bits / 8));
}

} // namespace mpwire
