// Memory archives (network messages): any bits from a peer read as values of every kind
// or fail without reading past them.
#include "fuzz/archive_values.h"
#include "fuzz/fuzz.h"

#include "Game/common/memoryarchive.h"
#include "net/bitstream.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMemoryArchive out;
    out.SetVersion(291);
    out.Write(int32_t(291));
    out.Write(1.5f);
    out.Write(BLString("Feuerwehr"));
    out.Write(BLWString(u"Stra\u00dfe"));
    out.Write(VisVector_cl(1, 2, 3));
    out.Write("blob", 4);
    const NetBitStream& bits = *out.GetStream();
    std::vector<unsigned char> bytes(bits.GetByteCount());
    bits.CopyBytes(bytes.data());
    return {{"message.bin", bytes}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    NetBitStream bits;
    bits.WritePayload(data, uint32_t(size) * 8);
    EMemoryArchive in(bits);
    in.SetVersion(291);
    q4fuzz::ReadEveryKind(in);
    return 0;
}
