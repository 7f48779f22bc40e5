/*
 * Packs bytes into a header and a zlib stream, and checks and unpacks them again. A reader gives
 * the first bytes to ProbeHeader, which sorts the file into plain, compressed or bad and fills a
 * Header; Unpack then relies on that Header's sizes and checksum. Nothing is kept between calls.
 */
#include "re_dodeziz/compressedfile.h"

#include <zlib.h>

#include <cstring>

namespace bl_compressed {

const unsigned char kMagic[4] = {'Q', '4', 'C', 'Z'};

// Written byte by byte so that the file is the same on any host: 0x01020304 is stored as 04 03 02
// 01.
void WriteU32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t ReadU32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

Probe ProbeHeader(const unsigned char* data, size_t avail, uint64_t fileSize, Header& out,
                  std::string& error) {
    // Only a complete magic marks the compressed form; anything else is plain data.
    if (avail < 4 || std::memcmp(data, kMagic, 4) != 0) return Probe::Plain;
    if (avail < kHeaderSize) {
        error = "compressed file header is truncated";
        return Probe::Bad;
    }
    out.version = ReadU32(data + 4);
    out.uncompressedSize = ReadU32(data + 8);
    out.compressedSize = ReadU32(data + 12);
    out.adler = ReadU32(data + 16);
    if (out.version != kVersion) {
        error = "compressed file has unknown version " + std::to_string(out.version);
        return Probe::Bad;
    }
    // Added in 64 bits, since a size near the 32-bit limit would wrap and pass the test. Bytes
    // beyond the stream are accepted.
    if (uint64_t(out.compressedSize) + kHeaderSize > fileSize) {
        error = "compressed file is truncated";
        return Probe::Bad;
    }
    // Deflate cannot expand data by more than about 1032:1; a larger claim is a
    // damaged header, refused before anything is allocated for it.
    if (uint64_t(out.uncompressedSize) > uint64_t(out.compressedSize) * 1032u + 64u) {
        // A 10-byte stream may announce up to 10 * 1032 + 64 = 10384 bytes; 10385 is refused.
        error = "compressed file announces an impossible size";
        return Probe::Bad;
    }
    return Probe::Compressed;
}

std::vector<unsigned char> Pack(const unsigned char* data, size_t size) {
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<unsigned char> out(kHeaderSize + bound);
    int rc = compress2(out.data() + kHeaderSize, &bound, size ? data : reinterpret_cast<const Bytef*>(""),
                       static_cast<uLong>(size), Z_DEFAULT_COMPRESSION);
    // An empty result means failure; a successful one has at least the header.
    if (rc != Z_OK) return {};
    // compress2 has replaced the worst-case bound with the real stream length, so this cuts off
    // the unused tail.
    out.resize(kHeaderSize + bound);
    std::memcpy(out.data(), kMagic, 4);
    WriteU32(out.data() + 4, kVersion);
    WriteU32(out.data() + 8, static_cast<uint32_t>(size));
    WriteU32(out.data() + 12, static_cast<uint32_t>(bound));
    uLong adler = adler32(0L, Z_NULL, 0);
    if (size) adler = adler32(adler, data, static_cast<uInt>(size));
    WriteU32(out.data() + 16, static_cast<uint32_t>(adler));
    return out;
}

bool Unpack(const Header& header, const unsigned char* stream, size_t streamSize,
            std::vector<unsigned char>& out, std::string& error) {
    if (streamSize < header.compressedSize) {
        error = "compressed file is truncated";
        return false;
    }
    out.assign(header.uncompressedSize, 0);
    uLongf destLen = header.uncompressedSize;
    // uncompress() refuses a null destination even for empty data.
    unsigned char dummy = 0;
    int rc =
        uncompress(header.uncompressedSize ? out.data() : &dummy, &destLen, stream, header.compressedSize);
    // The length test catches a stream that inflates without error but to fewer bytes than
    // announced.
    if (rc != Z_OK || destLen != header.uncompressedSize) {
        out.clear();
        error = "compressed data is corrupt";
        return false;
    }
    // The starting value is 1, and both Pack and Unpack keep it for empty data, so an empty file
    // passes its check.
    uLong adler = adler32(0L, Z_NULL, 0);
    if (!out.empty()) adler = adler32(adler, out.data(), static_cast<uInt>(out.size()));
    if (static_cast<uint32_t>(adler) != header.adler) {
        out.clear();
        error = "compressed data fails its checksum";
        return false;
    }
    return true;
}

} // namespace bl_compressed
