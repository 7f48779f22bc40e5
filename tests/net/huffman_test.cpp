#include "net/bitstream.h"
#include "net/huffman.h"

#include "platform/os/random.h"
#include "support/bits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testbits::Append;
using testbits::Bits;
using testbits::Pattern;

namespace {

// A small generator of its own, so the inputs never change with the program's.
struct Lcg {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
};

enum class Shape { Uniform, Skewed, Runs, EveryByte, Geometric };

std::vector<uint8_t> Input(Shape shape, size_t length, uint64_t seed) {
    Lcg rng{seed};
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) {
        const uint32_t r = rng.Next();
        switch (shape) {
            case Shape::Uniform: bytes[i] = uint8_t(r); break;
            case Shape::Skewed: bytes[i] = uint8_t(r % 2 ? (r >> 8) % 40 / 3 : (r >> 8) % 7); break;
            case Shape::Runs: bytes[i] = r % 16 ? uint8_t(i / 300) : uint8_t(r >> 8); break;
            case Shape::EveryByte: bytes[i] = uint8_t(i / 256 % 2 ? 255 - i % 256 : i % 256); break;
            case Shape::Geometric: { // symbol k about twice as rare as k - 1: a deep tree
                uint32_t k = 0;
                while (k < 30 && (r >> k) & 1) ++k;
                bytes[i] = uint8_t(k * 7);
                break;
            }
        }
    }
    return bytes;
}

uint64_t Digest(const NetBitStream& stream) {
    std::vector<uint8_t> bytes(stream.GetByteCount());
    if (!bytes.empty()) stream.CopyBytes(bytes.data());
    uint64_t h = 14695981039346656037ull ^ stream.GetBitCount();
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

NetBitStream FromBytes(const std::vector<uint8_t>& bytes, uint32_t bits) {
    NetBitStream s;
    s.WritePayload(bytes.data(), bits);
    return s;
}

TEST(NetHuffman, CompressedFormsOfSmallInputs) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t bits;
        const char* compressed;
    };
    const Case cases[] = {
        {{}, 0, "000"},
        {{0x41}, 8, "01000001 000"},
        {{0x41, 0x41}, 16, "01000001 1 000"},
        {{0x41, 0x42}, 16, "01000001 0 01000010 000"}, // escape code 0, then the plain byte
        {{0xA0, 0xF0}, 12, "10100000 0 11110000 100"}, // 12 bits: two bytes, 4 unused
        {{0x80}, 1, "10000000 111"},
        // A B A B B A A A: the second B swaps places with A (the leader of its weight),
        // after which A's code is 01 until A passes B again and becomes 1.
        {{'A', 'B', 'A', 'B', 'B', 'A', 'A', 'A'}, 64, "01000001 0 01000010 1 01 01 01 01 1 000"},
    };
    for (const Case& c : cases) {
        NetBitStream s = FromBytes(c.bytes, c.bits);
        auto packed = s.Compress();
        ASSERT_TRUE(packed);
        EXPECT_EQ(Bits(*packed), Pattern(c.compressed));
        EXPECT_EQ(s.GetBitCount(), c.bits); // the source is left alone
        auto back = packed->Decompress();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetBitCount(), c.bits);
        EXPECT_EQ(Bits(*back), Bits(s));
    }
}

// The compressed forms of larger messages, fixed as digests: peers built at different
// times must agree on every bit, however the coder is made fast.
TEST(NetHuffman, CompressedFormsOfVariedMessagesStayTheSame) {
    struct Case {
        Shape shape;
        size_t length;
        uint64_t seed;
        uint32_t cut; // bits taken off the end
        uint64_t digest;
    };
    const Case cases[] = {
        {Shape::Uniform, 4096, 1, 0, 0x2e9b8a7a21f3386cull},
        {Shape::Skewed, 3000, 2, 3, 0x8517ab7eb81284afull},
        {Shape::Runs, 5000, 3, 0, 0x92beb4810635e1faull},
        {Shape::EveryByte, 1024, 4, 7, 0x4557a6497f965fb7ull},
        {Shape::Geometric, 8000, 5, 0, 0x0bbd9aea125f4833ull},
        {Shape::Skewed, 1, 6, 0, 0x084db807b5028935ull},
        {Shape::Uniform, 37, 7, 5, 0xc77311772844658dull},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Input(c.shape, c.length, c.seed);
        NetBitStream s = FromBytes(bytes, uint32_t(bytes.size() * 8 - c.cut));
        auto packed = s.Compress();
        EXPECT_EQ(Digest(*packed), c.digest) << c.length << " bytes, seed " << c.seed;
        auto back = packed->Decompress();
        ASSERT_TRUE(back) << c.seed;
        EXPECT_EQ(Bits(*back), Bits(s)) << c.seed;
    }
}

TEST(NetHuffman, RepeatedSymbolsGetShorterCodes) {
    std::vector<uint8_t> bytes(400, 'a');
    for (size_t i = 0; i < bytes.size(); i += 5) bytes[i] = 'b';
    NetBitStream s = FromBytes(bytes, uint32_t(bytes.size() * 8));
    auto packed = s.Compress();
    EXPECT_LT(packed->GetBitCount(), s.GetBitCount() / 4);
    auto back = packed->Decompress();
    ASSERT_TRUE(back);
    EXPECT_EQ(Bits(*back), Bits(s));
}

TEST(NetHuffman, RandomMessagesRoundTrip) {
    os::srand(1234);
    for (int round = 0; round < 60; ++round) {
        const int alphabet = round % 3 == 0 ? 256 : (round % 3 == 1 ? 7 : 40);
        const size_t length = size_t(os::rand() % 700);
        std::vector<uint8_t> bytes(length);
        for (auto& b : bytes) {
            // Skewed choice: low symbols far more often.
            const int r = os::rand() % alphabet;
            b = uint8_t(os::rand() % 2 ? r / 3 : r);
        }
        uint32_t bits = uint32_t(length * 8);
        if (bits > 0) bits -= uint32_t(os::rand() % 8);
        NetBitStream s = FromBytes(bytes, bits);
        auto packed = s.Compress();
        auto back = packed->Decompress();
        ASSERT_TRUE(back) << round;
        ASSERT_EQ(back->GetBitCount(), bits) << round;
        ASSERT_EQ(Bits(*back), Bits(s)) << round;
    }
}

TEST(NetHuffman, TheProgramCoderGivesTheSameResult) {
    std::vector<uint8_t> bytes = {1, 2, 3, 1, 2, 1, 9, 9, 9, 9};
    NetBitStream s = FromBytes(bytes, 80);
    const std::string without = Bits(*s.Compress());
    NetHuffmanCoder::Create();
    ASSERT_NE(NetHuffmanCoder::Get(), nullptr);
    const std::string first = Bits(*s.Compress());
    const std::string second = Bits(*s.Compress());
    NetHuffmanCoder::Destroy();
    EXPECT_EQ(NetHuffmanCoder::Get(), nullptr);
    EXPECT_EQ(first, without);
    EXPECT_EQ(second, without); // every message starts from an empty tree
}

TEST(NetHuffman, DamagedInputGivesNull) {
    const char* damaged[] = {
        "",                                    // not even the pad count
        "10",                                  // still not
        "10101",                               // a first symbol needs 8 plain bits
        "111",                                 // no bytes, yet 7 unused bits claimed
        "01000001 1",                          // six bits left for a first symbol that needs eight
        "01000001 0 0100 000",                 // escape, then a byte cut short
        "01000001 0 01000001 000",             // escape for a byte that has its leaf already
        "01000001 0 01000010 00 01000001 000", // the same, deeper in the tree
    };
    for (const char* pattern : damaged) {
        NetBitStream s;
        Append(s, pattern);
        EXPECT_EQ(s.Decompress(), nullptr) << pattern;
    }
}

// A host repeating the escape for a known byte grew the tree by two nodes each time,
// until the nodes ran past the table into the coder's other members.
TEST(NetHuffman, RepeatedEscapesForAKnownByteAreRefusedAndTheCoderStaysSound) {
    NetHuffmanCoder coder;
    std::string pattern = "01000001";
    for (int i = 0; i < 600; ++i) pattern += " 0 01000001";
    NetBitStream hostile;
    Append(hostile, pattern);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(coder.Decode(hostile, hostile.GetBitCount(), bytes));

    // The same coder decodes an honest message afterwards.
    const std::vector<uint8_t> honest = Input(Shape::EveryByte, 1024, 4);
    NetBitStream packed;
    coder.Encode(honest.data(), honest.size(), packed);
    std::vector<uint8_t> back;
    ASSERT_TRUE(coder.Decode(packed, packed.GetBitCount(), back));
    EXPECT_EQ(back, honest);
}

} // namespace

namespace {

TEST(NetHuffmanLimitTest, DecompressRefusesOutputBeyondItsLimit) {
    NetHuffmanCoder::Create();
    NetBitStream plain;
    for (int i = 0; i < 1000; ++i) plain.WriteUnsigned8(0, 8);
    std::unique_ptr<NetBitStream> packed = plain.Compress();
    // A run of zeros packs into far fewer bits than it expands to.
    EXPECT_LT(packed->GetByteCount(), 200u);
    EXPECT_EQ(nullptr, packed->Decompress(999));
    packed->SetReadPosition(0);
    std::unique_ptr<NetBitStream> back = packed->Decompress(1000);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(8000u, back->GetBitCount());
    NetHuffmanCoder::Destroy();
}

} // namespace
