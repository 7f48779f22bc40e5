/*
 * Turns received bytes into messages with a two-state machine: without mStream it collects a
 * header, with it the payload. Both states persist between Feed calls, so a frame may be split
 * anywhere. Feed returns at each frame's end, and the caller passes the remaining bytes again
 * after collecting a message with TakeMessage.
 */
#include "net/framereader.h"

#include "net/bitstream.h"

#include <algorithm>

namespace {
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
} // namespace

NetFrameReader::NetFrameReader(uint32_t maxPayloadBytes) : mLimit(maxPayloadBytes) {}

NetFrameReader::~NetFrameReader() {
    delete mStream;
    delete mDone;
}

// Also drops an untaken message and is the one way out of the stuck state.
void NetFrameReader::Reset() {
    delete mStream;
    mStream = nullptr;
    delete mDone;
    mDone = nullptr;
    mHeaderFill = 0;
    mBytesLeft = mBytesDone = 0;
    mStuck = false;
}

std::unique_ptr<NetBitStream> NetFrameReader::TakeMessage(uint32_t& sequence) {
    // Set even when no message waits, so check the returned pointer first.
    sequence = mDoneSequence;
    std::unique_ptr<NetBitStream> out(mDone);
    mDone = nullptr;
    return out;
}

NetFrameReader::Result NetFrameReader::Feed(const uint8_t* data, size_t size, size_t& used) {
    used = 0;
    if (mStuck) return kTooLong;
    while (used < size) {
        if (!mStream) {
            const size_t take = std::min(size - used, sizeof(mHeader) - mHeaderFill);
            std::copy(data + used, data + used + take, mHeader + mHeaderFill);
            mHeaderFill += take;
            used += take;
            if (mHeaderFill < sizeof(mHeader)) return kNeedMore;
            // Cleared now, so the next frame's header starts from its first byte.
            mHeaderFill = 0;
            mSequence = BigEndian32(mHeader);
            mBits = BigEndian32(mHeader + 4);
            if (mBits == 0) {
                if (mSequence == 0) return kPing;
                if (mSequence == 0xFFFFFFFFu) return kPong;
                return kControl;
            }
            // Widened first, because adding 7 to a length near the 32-bit maximum would wrap to a
            // tiny size.
            const uint32_t bytes = uint32_t((uint64_t(mBits) + 7) / 8);
            if (bytes > mLimit) {
                mStuck = true;
                return kTooLong;
            }
            mBytesLeft = bytes;
            mBytesDone = 0;
            mStream = new NetBitStream();
            continue;
        }
        // Payload bytes are whole bytes of the stream until the last one, which
        // carries the remaining bits from its top.
        const uint32_t take = uint32_t(std::min<size_t>(size - used, mBytesLeft));
        mBytesLeft -= take;
        mBytesDone += take;
        // For 13 bits arriving bytewise, the first byte adds 8 and the last 13 - 8 = 5.
        const uint32_t bits = mBytesLeft == 0 ? mBits - (mBytesDone - take) * 8 : take * 8;
        mStream->WritePayload(data + used, bits);
        used += take;
        if (mBytesLeft == 0) {
            // A message not taken by now is lost to the newer one.
            delete mDone;
            mDone = mStream;
            mDoneSequence = mSequence;
            mStream = nullptr;
            return kMessage;
        }
    }
    return kNeedMore;
}
