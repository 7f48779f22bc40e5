// The fixed block at the start of every save game: version, time of saving, play time,
// the player's comment and a small screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SaveGameHeader {
    static constexpr uint32_t kVersion = 2;
    static constexpr int kSize = 125040;
    static constexpr int kCommentChars = 256; // zero-terminated: at most 255 used
    static constexpr int kThumbWidth = 250;
    static constexpr int kThumbHeight = 166;
    static constexpr int kThumbBytes = kThumbWidth * kThumbHeight * 3; // 124500

    uint32_t version = kVersion;
    uint32_t createdLow = 0; // FILETIME, local time of saving
    uint32_t createdHigh = 0;
    uint32_t playSeconds = 0;
    char16_t comment[kCommentChars] = {};
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 3;
    // Rows top first, three bytes per pixel in the order blue, green, red.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kThumbBytes, 0);

    // Copies at most 255 characters and terminates the comment.
    void SetComment(std::u16string_view text);
    std::u16string GetComment() const;

    // The 125040 bytes in file order, little-endian.
    std::vector<uint8_t> Write() const;

    enum class ReadResult { Ok, WrongSize, WrongVersion };
    // Takes the fields from a header block; refuses a block of another size or version.
    // Without the picture the pixels are left empty (a list of saves shows none).
    ReadResult Read(const uint8_t* data, std::size_t size, bool withPicture = true);
};
