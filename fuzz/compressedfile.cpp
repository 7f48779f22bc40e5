// Compressed files: the header is probed and the stream unpacked or refused.
// fuzz-link: q4_re_dodeziz
#include "fuzz/fuzz.h"

#include "re_dodeziz/compressedfile.h"

#include <cstdlib>
#include <string>

// Packs a short repetitive text and an empty buffer as seeds, then passes each input through the
// header probe and, if that answers Compressed, through Unpack; a refusal by either ends the run
// normally.
q4fuzz::Seeds Q4FuzzSeeds() {
    const std::string text = "map data map data map data 0123456789";
    return {
        {"packed.bin", bl_compressed::Pack(reinterpret_cast<const unsigned char*>(text.data()), text.size())},
        {"empty.bin", bl_compressed::Pack(nullptr, 0)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bl_compressed::Header header;
    std::string error;
    if (bl_compressed::ProbeHeader(data, size, size, header, error) != bl_compressed::Probe::Compressed)
        return 0;
    std::vector<unsigned char> out;
    // The unsigned subtraction would wrap for input shorter than the header, so it relies on the
    // probe to refuse such input.
    if (!bl_compressed::Unpack(header, data + bl_compressed::kHeaderSize, size - bl_compressed::kHeaderSize,
                               out, error))
        return 0;
    if (out.size() != header.uncompressedSize) std::abort();
    return 0;
}
