/*
 * Feeds framed bytes to a NetFrameReader in pieces of various sizes and checks the frames it
 * reports. A frame is an 8-byte header with a sequence number and a length in bits, followed by
 * the body rounded up to whole bytes. Feed stops at the end of a frame and says how many bytes it
 * used, so the caller goes on with the rest and fetches a message with TakeMessage.
 */
#include "net/framereader.h"

#include <gtest/gtest.h>
#include <vector>

#include "net/bitstream.h"
#include "support/net/nettestutil.h"

namespace {

using FramereaderBytes = std::vector<uint8_t>;

// A kMessage result fills the last three fields; for the other results they stay 0 and empty.
struct Seen {
    NetFrameReader::Result result = NetFrameReader::kNeedMore;
    uint32_t sequence = 0;
    uint32_t bits = 0;
    FramereaderBytes bytes;
};

// Feeds the bytes in pieces of `piece` bytes and lists every frame.
std::vector<Seen> FeedAll(NetFrameReader& reader, const FramereaderBytes& data, size_t piece) {
    std::vector<Seen> out;
    for (size_t at = 0; at < data.size(); at += piece) {
        const size_t n = std::min(piece, data.size() - at);
        size_t done = 0;
        while (done < n) {
            size_t used = 0;
            const auto r = reader.Feed(data.data() + at + done, n - done, used);
            done += used;
            if (r == NetFrameReader::kNeedMore) continue;
            Seen s;
            s.result = r;
            if (r == NetFrameReader::kMessage) {
                auto stream = reader.TakeMessage(s.sequence);
                s.bits = stream->GetBitCount();
                s.bytes.resize(stream->GetByteCount());
                stream->CopyBytes(s.bytes.data());
            }
            out.push_back(s);
            // After kTooLong the reader uses no more bytes, so without this return the inner loop
            // would never end.
            if (r == NetFrameReader::kTooLong) return out;
        }
    }
    return out;
}

TEST(NetFrameReaderTest, FramesComeOutWholeWhateverTheSegments) {
    FramereaderBytes data = nettest::Header(0, 1);
    data.push_back(0x80);
    // A length of 0 makes the sequence number choose the kind: 0 is a ping, 0xFFFFFFFF a pong, and
    // 9 comes out as control.
    for (uint8_t b : nettest::Header(0, 0)) data.push_back(b);
    for (uint8_t b : nettest::Header(0xFFFFFFFF, 0)) data.push_back(b);
    for (uint8_t b : nettest::Header(9, 0)) data.push_back(b);
    for (uint8_t b : nettest::Header(1, 257)) data.push_back(b);
    // 257 bits need 33 bytes; the last holds a single bit, at its top.
    for (int i = 0; i < 33; ++i) data.push_back(uint8_t(i == 32 ? 0x80 : i));
    for (size_t piece : {size_t(1), size_t(3), size_t(7), size_t(8), size_t(9), size_t(40), data.size()}) {
        SCOPED_TRACE(piece);
        NetFrameReader reader(1024);
        const auto seen = FeedAll(reader, data, piece);
        ASSERT_EQ(5u, seen.size());
        EXPECT_EQ(NetFrameReader::kMessage, seen[0].result);
        EXPECT_EQ(1u, seen[0].bits);
        EXPECT_EQ((FramereaderBytes{0x80}), seen[0].bytes);
        EXPECT_EQ(NetFrameReader::kPing, seen[1].result);
        EXPECT_EQ(NetFrameReader::kPong, seen[2].result);
        EXPECT_EQ(NetFrameReader::kControl, seen[3].result);
        EXPECT_EQ(NetFrameReader::kMessage, seen[4].result);
        EXPECT_EQ(1u, seen[4].sequence);
        EXPECT_EQ(257u, seen[4].bits);
        EXPECT_EQ(33u, seen[4].bytes.size());
        EXPECT_EQ(31, seen[4].bytes[31]);
        EXPECT_FALSE(reader.IsMidFrame());
    }
}

TEST(NetFrameReaderTest, LengthsOverTheLimitAreRefusedAtTheHeader) {
    struct Case {
        uint32_t bits;
        bool refused;
    } cases[] = {{0xFFFFFFFFu, true}, {8 * 100 + 1, true}, {8 * 100, false}, {8 * 99 + 1, false}};
    // The limit is 100 bytes: 800 bits fit, 801 would need 101 bytes, and 793 round up to exactly
    // 100. For 0xFFFFFFFF, rounding up by adding 7 in 32 bits would wrap round to 6, making a huge
    // length look tiny.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        NetFrameReader reader(100);
        FramereaderBytes data = nettest::Header(0, c.bits);
        data.resize(data.size() + 100, 0xEE);
        const auto seen = FeedAll(reader, data, 1000);
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(c.refused ? NetFrameReader::kTooLong : NetFrameReader::kMessage, seen[0].result);
        if (c.refused) {
            // It stays refused: nothing after a bad header is read as a frame.
            size_t used = 0;
            EXPECT_EQ(NetFrameReader::kTooLong, reader.Feed(data.data(), 8, used));
            EXPECT_EQ(0u, used);
            reader.Reset();
            EXPECT_EQ(NetFrameReader::kPing, reader.Feed(nettest::Header(0, 0).data(), 8, used));
        }
    }
}

TEST(NetFrameReaderTest, AHalfReadFrameIsForgottenByReset) {
    NetFrameReader reader(64);
    FramereaderBytes data = nettest::Header(3, 64);
    // The 8 header bytes and 4 of the 8 body bytes: all 12 are used, yet no message can be taken.
    data.resize(12, 1);
    size_t used = 0;
    EXPECT_EQ(NetFrameReader::kNeedMore, reader.Feed(data.data(), data.size(), used));
    EXPECT_EQ(12u, used);
    EXPECT_TRUE(reader.IsMidFrame());
    uint32_t sequence = 7;
    EXPECT_EQ(nullptr, reader.TakeMessage(sequence));
    reader.Reset();
    EXPECT_FALSE(reader.IsMidFrame());
}

} // namespace
