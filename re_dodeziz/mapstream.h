#pragma once
// Helpers that move strings, vectors and matrices through a file as little-endian
// bytes: the building blocks of map and floor files.
//   narrow string: int32 length n, then n + 1 bytes including the terminating 0
//   wide string:   int32 length n in UTF-16 units, then 2n + 2 bytes (terminator too)
//   vector:        three 4-byte floats x, y, z
//   matrix:        nine 4-byte floats in the matrix's storage order
// Each answers true when every byte went through; false for a null file.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class BLFile;

bool WriteStringToFile(BLFile* file, const BLString& text);
bool ReadStringFromFile(BLFile* file, BLString& text);
bool WriteWStringToFile(BLFile* file, const BLWString& text);
bool ReadWStringFromFile(BLFile* file, BLWString& text);

// Single 4-byte values, and a bool as one byte (0 or 1 written; anything but 0 reads true).
bool WriteI32ToFile(BLFile* file, int32_t value);
bool ReadI32FromFile(BLFile* file, int32_t& value);
bool WriteF32ToFile(BLFile* file, float value);
bool ReadF32FromFile(BLFile* file, float& value);
bool WriteBoolToFile(BLFile* file, bool value);
bool ReadBoolFromFile(BLFile* file, bool& value);

bool WriteFloatsToFile(BLFile* file, const float* values, int count);
bool ReadFloatsFromFile(BLFile* file, float* values, int count);

// Any type with float members x, y and z.
template <class V>
bool WriteVectorToFile(BLFile* file, const V& v) {
    const float xyz[3] = {float(v.x), float(v.y), float(v.z)};
    return WriteFloatsToFile(file, xyz, 3);
}
template <class V>
bool ReadVectorFromFile(BLFile* file, V& v) {
    float xyz[3];
    if (!ReadFloatsFromFile(file, xyz, 3)) return false;
    v.x = xyz[0];
    v.y = xyz[1];
    v.z = xyz[2];
    return true;
}

// Any 3 x 3 matrix type made of exactly nine floats.
template <class M>
bool WriteMatrixToFile(BLFile* file, const M& m) {
    static_assert(sizeof(M) == 9 * sizeof(float) && std::is_trivially_copyable_v<M>);
    float f[9];
    std::memcpy(f, &m, sizeof f);
    return WriteFloatsToFile(file, f, 9);
}
template <class M>
bool ReadMatrixFromFile(BLFile* file, M& m) {
    static_assert(sizeof(M) == 9 * sizeof(float) && std::is_trivially_copyable_v<M>);
    float f[9];
    if (!ReadFloatsFromFile(file, f, 9)) return false;
    std::memcpy(&m, f, sizeof f);
    return true;
}
