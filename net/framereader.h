#pragma once
// Cuts a TCP byte stream into the transport's frames: an 8-byte header (sequence and
// payload length in bits, both big-endian) and ceil(length / 8) payload bytes. A
// length of 0 marks a control frame: sequence 0 a ping, 0xFFFFFFFF a pong.
//
// The reader takes bytes in pieces of any size. A header whose payload would be
// longer than the reader's limit is refused before anything is allocated for it.

#include <cstddef>
#include <cstdint>
#include <memory>

class NetBitStream;

class NetFrameReader {
public:
    enum Result {
        kNeedMore, // every byte given was taken; no frame is complete
        kMessage,  // a data frame is complete: TakeMessage
        kPing,     // control frame, sequence 0
        kPong,     // control frame, sequence 0xFFFFFFFF
        kControl,  // control frame with another sequence
        kTooLong,  // the header's payload passes the limit; the reader stays stuck
    };

    explicit NetFrameReader(uint32_t maxPayloadBytes);
    ~NetFrameReader();
    NetFrameReader(const NetFrameReader&) = delete;
    NetFrameReader& operator=(const NetFrameReader&) = delete;

    // Takes bytes until one frame is complete (or all are taken); `used` tells how
    // many. Call again with the rest.
    Result Feed(const uint8_t* data, size_t size, size_t& used);
    // The completed data frame's stream and sequence; null when there is none.
    std::unique_ptr<NetBitStream> TakeMessage(uint32_t& sequence);
    // Forgets a half-read frame.
    void Reset();

    void SetLimit(uint32_t maxPayloadBytes) { mLimit = maxPayloadBytes; }
    uint32_t GetLimit() const { return mLimit; }
    // True while a header or payload is half read.
    bool IsMidFrame() const { return mHeaderFill > 0 || mStream != nullptr; }

private:
    uint32_t mLimit;
    uint8_t mHeader[8] = {};
    size_t mHeaderFill = 0;
    uint32_t mSequence = 0;
    uint32_t mBits = 0;
    uint32_t mBytesLeft = 0; // payload bytes still expected
    uint32_t mBytesDone = 0;
    bool mStuck = false;
    NetBitStream* mStream = nullptr; // the payload being filled
    NetBitStream* mDone = nullptr;   // the last completed one, until taken
    uint32_t mDoneSequence = 0;
};
