/*
 * Packs a SaveGameHeader into one fixed block of bytes and unpacks it again. Write and Read share
 * the offset table below, so both agree on where each field lies, and they move integers byte by
 * byte, which keeps the block independent of the machine's byte order and struct padding. Read
 * checks the size before the version and takes the remaining fields only when both match.
 */
#include "Game/state/SaveGameHeader.h"

#include <algorithm>

namespace {

void PutU32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Offsets of the fields.
constexpr std::size_t kVersionAt = 0;
// Two 32-bit halves, low one first: bytes 4-7 and 8-11, so the play time follows at 12.
constexpr std::size_t kCreatedAt = 4;
constexpr std::size_t kPlayAt = 12;
constexpr std::size_t kCommentAt = 16;
constexpr std::size_t kWidthAt = kCommentAt + 2 * SaveGameHeader::kCommentChars; // 528
constexpr std::size_t kHeightAt = kWidthAt + 4;
constexpr std::size_t kBppAt = kHeightAt + 4;
constexpr std::size_t kPixelsAt = kBppAt + 4; // 540
// Ties the offsets to the declared size: 540 + 124500 = 125040. A field added or widened without
// adjusting kSize stops the build.
static_assert(kPixelsAt + SaveGameHeader::kThumbBytes == SaveGameHeader::kSize);

} // namespace

void SaveGameHeader::SetComment(std::u16string_view text) {
    std::fill(std::begin(comment), std::end(comment), u'\0');
    // One place is reserved for the terminator: a text of 300 characters keeps 255, and the fill
    // above has already zeroed the rest.
    std::size_t n = std::min<std::size_t>(text.size(), kCommentChars - 1);
    std::copy_n(text.begin(), n, comment);
}

std::u16string SaveGameHeader::GetComment() const {
    std::size_t n = 0;
    while (n < kCommentChars && comment[n] != u'\0') ++n;
    return std::u16string(comment, n);
}

std::vector<uint8_t> SaveGameHeader::Write() const {
    std::vector<uint8_t> out(kSize, 0);
    PutU32(out, kVersionAt, version);
    PutU32(out, kCreatedAt, createdLow);
    PutU32(out, kCreatedAt + 4, createdHigh);
    PutU32(out, kPlayAt, playSeconds);
    for (int i = 0; i < kCommentChars; ++i) {
        out[kCommentAt + 2 * i] = uint8_t(comment[i]);
        out[kCommentAt + 2 * i + 1] = uint8_t(comment[i] >> 8);
    }
    PutU32(out, kWidthAt, width);
    PutU32(out, kHeightAt, height);
    PutU32(out, kBppAt, bytesPerPixel);
    // A shorter picture leaves the block's zeros after it; a longer one is cut.
    std::copy_n(pixels.begin(), std::min<std::size_t>(pixels.size(), kThumbBytes), out.begin() + kPixelsAt);
    return out;
}

SaveGameHeader::ReadResult SaveGameHeader::Read(const uint8_t* data, std::size_t size, bool withPicture) {
    if (!data || size != std::size_t(kSize)) return ReadResult::WrongSize;
    uint32_t v = GetU32(data + kVersionAt);
    if (v != kVersion) {
        version = v; // kept for the message
        return ReadResult::WrongVersion;
    }
    version = v;
    createdLow = GetU32(data + kCreatedAt);
    createdHigh = GetU32(data + kCreatedAt + 4);
    playSeconds = GetU32(data + kPlayAt);
    for (int i = 0; i < kCommentChars; ++i)
        comment[i] = char16_t(data[kCommentAt + 2 * i] | data[kCommentAt + 2 * i + 1] << 8);
    comment[kCommentChars - 1] = u'\0'; // a block without terminator still reads safely
    width = GetU32(data + kWidthAt);
    height = GetU32(data + kHeightAt);
    bytesPerPixel = GetU32(data + kBppAt);
    // Width and height are taken either way, so they can be nonzero while pixels is empty.
    if (withPicture)
        pixels.assign(data + kPixelsAt, data + kPixelsAt + kThumbBytes);
    else
        pixels.clear();
    return ReadResult::Ok;
}
