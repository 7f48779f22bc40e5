/*
 * Reads and writes single values of a map chunk and reports a short or failed transfer as false,
 * so that callers can chain the calls with &&.
 */
#pragma once
// Raw little-endian values of the person's and its role's map chunks.

#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

#include <cstdint>

namespace personstream {

inline bool WriteI32(BLFile* file, int32_t value) {
    return file->WriteU32(uint32_t(value));
}
inline bool ReadI32(BLFile* file, int32_t& value) {
    uint32_t u = 0;
    // On a failed read the caller's value stays as it was.
    if (!file->ReadU32(u)) return false;
    value = int32_t(u);
    return true;
}
inline bool WriteByte(BLFile* file, bool value) {
    const uint8_t b = value ? 1 : 0;
    return file->Write(&b, 1) == 1;
}
inline bool ReadByte(BLFile* file, bool& value) {
    uint8_t b = 0;
    if (file->Read(&b, 1) != 1) return false;
    // Any byte other than 0 reads as true, though WriteByte stores only 0 or 1.
    value = b != 0;
    return true;
}
inline bool WriteF32(BLFile* file, float value) {
    return WriteFloatsToFile(file, &value, 1);
}
inline bool ReadF32(BLFile* file, float& value) {
    return ReadFloatsFromFile(file, &value, 1);
}

} // namespace personstream
