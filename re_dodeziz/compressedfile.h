#pragma once
// The program's compressed file form: a 20-byte header followed by one zlib stream.
//
//   offset size  field (all little-endian)
//        0    4  magic, the bytes "Q4CZ"
//        4    4  format version, 1
//        8    4  uncompressed size in bytes
//       12    4  size of the zlib stream that follows, in bytes
//       16    4  Adler-32 checksum of the uncompressed bytes
//
// The zlib stream carries its own wrapper (deflate with zlib header and trailer).
// A file that does not start with the magic is a plain file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bl_compressed {

constexpr size_t kHeaderSize = 20;
constexpr uint32_t kVersion = 1;
extern const unsigned char kMagic[4];

struct Header {
    uint32_t version = 0;
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
    uint32_t adler = 0;
};

enum class Probe { Plain, Compressed, Bad };

// Looks at the first bytes of a file of fileSize bytes. Plain when the magic is
// absent; Bad (with a reason in error) when the magic is present but the header is
// cut short, of another version, or announces more data than the file holds.
Probe ProbeHeader(const unsigned char* data, size_t avail, uint64_t fileSize, Header& out,
                  std::string& error);

// Packs bytes into header + zlib stream.
std::vector<unsigned char> Pack(const unsigned char* data, size_t size);

// Inflates the zlib stream that follows a header; false (with a reason) when the
// stream is corrupt, of another length or fails its checksum.
bool Unpack(const Header& header, const unsigned char* stream, size_t streamSize,
            std::vector<unsigned char>& out, std::string& error);

void WriteU32(unsigned char* p, uint32_t v);
uint32_t ReadU32(const unsigned char* p);

} // namespace bl_compressed
