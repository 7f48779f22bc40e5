#pragma once
// A peer that speaks the session's frames byte for byte with whatever it is told to say:
// scripted batches, records cut anywhere, lengths that lie, floods. It reads what the
// host sends (decompressed) or never reads at all.

#include "Game/common/memoryarchive.h"
#include "net/bitstream.h"
#include "net/game/mpeventtable.h"
#include "net/mpevent.h"
#include "support/net/nettestutil.h"

#include <memory>
#include <vector>

namespace nettest {

using Bytes = std::vector<uint8_t>;

// The bytes of records written by the framework.
inline Bytes RecordBytes(std::vector<MPEvent*> events) {
    EMemoryArchive a;
    for (MPEvent* e : events) WriteMPEvent(std::unique_ptr<MPEvent>(e), a);
    Bytes b(size_t(a.GetByteCount()));
    if (!b.empty()) a.CopyBytes(b.data());
    return b;
}

inline Bytes RecordBytes(MPEvent* event) {
    return RecordBytes(std::vector<MPEvent*>{event});
}

class EvilPeer {
public:
    bool Connect(int port) { return mPeer.Connect(port); }
    // One frame whose payload is the bytes (bit length = 8 × size unless given).
    bool SendFrame(const Bytes& payload, uint32_t bits = 0) {
        Bytes frame = Header(mSequence++, bits ? bits : uint32_t(payload.size() * 8));
        frame.insert(frame.end(), payload.begin(), payload.end());
        return mPeer.Send(frame);
    }
    bool SendRaw(const Bytes& bytes) { return mPeer.Send(bytes); }
    // The next frame from the host, decompressed; empty when none came within ms.
    Bytes Receive(int ms = 30000) {
        const Bytes header = mPeer.Read(8, ms);
        if (header.size() != 8) return {};
        const uint32_t bits =
            uint32_t(header[4]) << 24 | uint32_t(header[5]) << 16 | uint32_t(header[6]) << 8 | header[7];
        const Bytes payload = mPeer.Read((bits + 7) / 8, ms);
        NetBitStream packed;
        packed.WritePayload(payload.data(), bits);
        std::unique_ptr<NetBitStream> plain = packed.Decompress();
        if (!plain) return {};
        Bytes out(plain->GetByteCount());
        plain->CopyBytes(out.data());
        return out;
    }
    bool Readable() const { return mPeer.Readable(); }
    bool WaitClosed(int ms = 30000) { return mPeer.WaitClosed(ms); }
    void Reset() { mPeer.Reset(); }
    void Close() { mPeer.Close(); }

private:
    RawPeer mPeer;
    uint32_t mSequence = 0;
};

} // namespace nettest
