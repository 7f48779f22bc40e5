#include "Game/common/archive.h"
#include "Game/particles/ParticleEffect.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/string.h"

#include "support/bytebuilder.h"
#include "support/processors.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <zlib.h>

using scenetest::LastConsoleLine;
using scenetest::ReadFileBytes;
using scenetest::TempDir;
using scenetest::WriteFileBytes;

namespace {

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t count) {
    if (from > v.size()) return {};
    return std::vector<uint8_t>(v.begin() + long(from), v.begin() + long(std::min(v.size(), from + count)));
}

TEST(EArchive, HeaderThenValuesGiveTheExactBytes) {
    TempDir dir;
    const std::string path = dir.File("a.sav");
    std::vector<uint8_t> header(125040);
    for (size_t i = 0; i < header.size(); ++i) header[i] = uint8_t(i * 7);
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenWrite(path.c_str(), header.data(), int(header.size())));
        EXPECT_EQ(ar.GetSize(), 1 + 4 + 125040);
        EXPECT_EQ(ar.Write(int32_t(5)), 4);
        EXPECT_EQ(ar.Write("abc"), 7);
        EXPECT_EQ(ar.GetSize(), 1 + 4 + 125040 + 4 + 7);
    }
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 1 + 4 + 125040 + 4 + 7u);
    EXPECT_EQ(Slice(bytes, 0, 5), (std::vector<uint8_t>{0x00, 0x70, 0xE8, 0x01, 0x00}));
    EXPECT_EQ(Slice(bytes, 5, 125040), header);
    EXPECT_EQ(Slice(bytes, 125045, 11), (std::vector<uint8_t>{5, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63}));

    EArchive in;
    std::vector<uint8_t> back;
    ASSERT_TRUE(in.OpenRead(path.c_str(), &back));
    EXPECT_EQ(back, header);
    int32_t five = 0;
    EXPECT_EQ(in.Read(five), 4);
    EXPECT_EQ(five, 5);
    BLString abc;
    EXPECT_EQ(in.Read(abc), 7);
    EXPECT_STREQ(abc.GetText(), "abc");
}

// One value of every kind, written and read back; sizes and the first bytes of each
// value are checked against the table of stored forms.
struct AllValues {
    char c = -5;
    float f = 1.5f;
    int32_t i = -123456;
    uint32_t u = 0xFEDCBA98u;
    VisVector_cl v{1.25f, -2.5f, 1e6f};
    bool b = true;
    VisMatrix3x3_cl m3{1, 2, 3, 4, 5, 6, 7, 8, 9};
    VisMatrix4x4_cl m4;
    unsigned char uc = 200;
    uint16_t us = 0xBEEF;
    int16_t s = -2;
    long l = -7;
    VisQuaternion_cl q{0.1f, 0.2f, 0.3f, 0.9f};
    VColorRef color{10, 20, 30, 40};
    BLColor blColor = BLColor::FromBytes(50, 60, 70, 80);
    BLString narrow{"Feuerwehr"};
    BLWString wide{u"Stra\u00dfe"};
    std::vector<uint8_t> blob{9, 8, 7};

    AllValues() {
        for (int k = 0; k < 16; ++k) m4.m[k] = float(k) * 0.5f;
    }
    void WriteTo(EArchive& ar) const {
        ar.Write(c);
        ar.Write(f);
        ar.Write(i);
        ar.Write(u);
        ar.Write("text");
        ar.Write(v);
        ar.Write(b);
        ar.Write(m3);
        ar.Write(m4);
        ar.Write(uc);
        ar.Write(us);
        ar.Write(s);
        ar.Write(l);
        ar.Write(u"wide");
        ar.Write(blob.data(), int(blob.size()));
        ar.Write(q);
        ar.Write(color);
        ar.Write(blColor);
        ar.Write(narrow);
        ar.Write(wide);
    }
};

void ExpectReadsBack(EArchive& ar, const AllValues& w) {
    AllValues r;
    r.c = 0, r.f = 0, r.i = 0, r.u = 0, r.v = {}, r.b = false, r.m3 = {}, r.m4 = {}, r.uc = 0, r.us = 0,
    r.s = 0, r.l = 0, r.q = {}, r.color = {}, r.blColor = {}, r.narrow = "", r.wide = u"", r.blob.clear();
    std::unique_ptr<char[]> text;
    BLWString wideText;
    EXPECT_EQ(ar.Read(r.c), 1);
    EXPECT_EQ(ar.Read(r.f), 4);
    EXPECT_EQ(ar.Read(r.i), 4);
    EXPECT_EQ(ar.Read(r.u), 4);
    EXPECT_EQ(ar.Read(text), 8);
    EXPECT_EQ(ar.Read(r.v), 12);
    EXPECT_EQ(ar.Read(r.b), 1);
    EXPECT_EQ(ar.Read(r.m3), 36);
    EXPECT_EQ(ar.Read(r.m4), 64);
    EXPECT_EQ(ar.Read(r.uc), 1);
    EXPECT_EQ(ar.Read(r.us), 2);
    EXPECT_EQ(ar.Read(r.s), 2);
    EXPECT_EQ(ar.Read(r.l), 4);
    EXPECT_EQ(ar.Read(wideText), 12);
    EXPECT_EQ(ar.Read(r.blob), 7);
    EXPECT_EQ(ar.Read(r.q), 16);
    EXPECT_EQ(ar.Read(r.color), 4);
    EXPECT_EQ(ar.Read(r.blColor), 4);
    EXPECT_EQ(ar.Read(r.narrow), 13);
    EXPECT_EQ(ar.Read(r.wide), 16);
    EXPECT_FALSE(ar.IsDamaged());

    EXPECT_EQ(r.c, w.c);
    EXPECT_EQ(r.f, w.f);
    EXPECT_EQ(r.i, w.i);
    EXPECT_EQ(r.u, w.u);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text.get(), "text");
    EXPECT_TRUE(r.v == w.v);
    EXPECT_EQ(r.b, w.b);
    EXPECT_TRUE(r.m3 == w.m3);
    EXPECT_EQ(0, std::memcmp(r.m4.m, w.m4.m, sizeof(r.m4.m)));
    EXPECT_EQ(r.uc, w.uc);
    EXPECT_EQ(r.us, w.us);
    EXPECT_EQ(r.s, w.s);
    EXPECT_EQ(r.l, w.l);
    EXPECT_TRUE(wideText.EqualsExact(u"wide"));
    EXPECT_EQ(r.blob, w.blob);
    EXPECT_EQ(r.q.x, w.q.x);
    EXPECT_EQ(r.q.w, w.q.w);
    EXPECT_TRUE(r.color == w.color);
    EXPECT_TRUE(r.blColor == w.blColor);
    EXPECT_TRUE(r.narrow.EqualsExact("Feuerwehr"));
    EXPECT_TRUE(r.wide.EqualsExact(u"Stra\u00dfe"));
}

TEST(EArchive, EveryTypedValueRoundTrips) {
    TempDir dir;
    const std::string path = dir.File("values.sav");
    AllValues w;
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
        w.WriteTo(ar);
    }
    // Spot checks of the stored forms: colour bytes in r, g, b, a order; wide text as
    // UTF-16LE with 2n bytes and no terminator; the file ends with it.
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    const std::vector<uint8_t> wideTail = {6, 0, 0, 0, 'S', 0, 't', 0, 'r', 0, 'a', 0, 0xDF, 0, 'e', 0};
    ASSERT_GE(bytes.size(), wideTail.size());
    EXPECT_EQ(Slice(bytes, bytes.size() - wideTail.size(), wideTail.size()), wideTail);
    EXPECT_EQ(Slice(bytes, 5, 1), (std::vector<uint8_t>{0xFB})); // char -5 after flag and empty header

    EArchive ar;
    ASSERT_TRUE(ar.OpenRead(path.c_str(), nullptr));
    ExpectReadsBack(ar, w);
}

TEST(EArchive, TaggedFilesAreReadTheSame) {
    TempDir dir;
    const std::string path = dir.File("tagged.sav");
    ByteBuilder b;
    b.U8(1);
    b.tags = true;
    b.Tag(kTagBlob).I32(2).U8(0xAA).U8(0xBB); // header
    b.Tag(kTagChar).U8(uint8_t(-5));
    b.Tag(kTagFloat).F32(1.5f);
    b.Tag(kTagInt).I32(-123456);
    b.Tag(kTagUInt).U32(0xFEDCBA98u);
    b.Tag(kTagText).Narrow("text");
    b.Tag(kTagVector).F32(1.25f).F32(-2.5f).F32(1e6f);
    b.Tag(kTagBool).U8(1);
    b.Tag(kTagMatrix3);
    for (int k = 1; k <= 9; ++k) b.F32(float(k));
    b.Tag(kTagMatrix4);
    for (int k = 0; k < 16; ++k) b.F32(float(k) * 0.5f);
    b.Tag(kTagUChar).U8(200);
    b.Tag(kTagUShort).U16(0xBEEF);
    b.Tag(kTagShort).I16(-2);
    b.Tag(kTagLong).I32(-7);
    b.Tag(kTagWideText).Wide(u"wide");
    b.Tag(kTagBlob).I32(3).U8(9).U8(8).U8(7);
    b.Tag(kTagVector4).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.9f);
    b.Tag(kTagColor).U8(10).U8(20).U8(30).U8(40);
    b.Tag(kTagColor).U8(50).U8(60).U8(70).U8(80);
    b.Tag(kTagText).Narrow("Feuerwehr");
    b.Tag(kTagWideText).Wide(u"Stra\u00dfe");
    WriteFileBytes(path, b.bytes);

    EArchive ar;
    std::vector<uint8_t> header;
    ASSERT_TRUE(ar.OpenRead(path.c_str(), &header));
    EXPECT_TRUE(ar.HasTypeTags());
    EXPECT_EQ(header, (std::vector<uint8_t>{0xAA, 0xBB}));
    ExpectReadsBack(ar, AllValues());
}

TEST(EArchive, NullTextIsStoredEmptyAndReadAsNoChange) {
    TempDir dir;
    const std::string path = dir.File("null.sav");
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_EQ(ar.Write(static_cast<const char*>(nullptr)), 4);
        EXPECT_EQ(ar.Write(static_cast<const char16_t*>(nullptr)), 4);
        ar.Write(static_cast<const char*>(nullptr));
        ar.Write(static_cast<const void*>(nullptr), 0);
    }
    EXPECT_EQ(Slice(ReadFileBytes(path), 5, 16), std::vector<uint8_t>(16, 0));
    EArchive ar;
    ASSERT_TRUE(ar.OpenRead(path.c_str(), nullptr));
    BLString narrow("keep");
    BLWString wide(u"keep too");
    EXPECT_EQ(ar.Read(narrow), 0);
    EXPECT_EQ(ar.Read(wide), 0);
    EXPECT_STREQ(narrow.GetText(), "keep");
    EXPECT_TRUE(wide.EqualsExact(u"keep too"));
    auto old = std::make_unique<char[]>(2);
    char* oldPointer = old.get();
    EXPECT_EQ(ar.Read(old), 0);
    EXPECT_EQ(old.get(), oldPointer);
    std::vector<uint8_t> blob{1};
    EXPECT_EQ(ar.Read(blob), 0);
    EXPECT_EQ(blob, std::vector<uint8_t>{1});
    EXPECT_FALSE(ar.IsDamaged());
}

TEST(EArchive, PackedVectors) {
    struct Case {
        VisVector_cl in;
        std::vector<uint8_t> bytes;
        VisVector_cl out;
    };
    const Case cases[] = {
        {kUnsetPosition, {0x00, 0x80}, kUnsetPosition},
        {{-65500.05f, 65499.95f, -65500.0f}, {0x00, 0x80}, kUnsetPosition},
        {{1.9f, -2.9f, 300.2f}, {0x2C, 0x01, 0xFE, 0xFF, 0x01, 0x00}, {1, -2, 300}},
        // Out of the short range: held at +-32767, never the unset marker.
        {{40000.0f, -40000.0f, -32768.9f}, {0x01, 0x80, 0x01, 0x80, 0xFF, 0x7F}, {32767, -32767, -32767}},
        {{-65500.0f, 65500.0f, 0.0f}, {0x00, 0x00, 0xFF, 0x7F, 0x01, 0x80}, {-32767, 32767, 0}},
        {{std::nanf(""), 1e30f, -0.99f}, {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x00}, {0, 32767, 0}},
    };
    TempDir dir;
    const std::string path = dir.File("packed.sav");
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
        for (const Case& c : cases) ar.WritePackedVector(c.in);
    }
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    size_t at = 5;
    for (const Case& c : cases) {
        EXPECT_EQ(Slice(bytes, at, c.bytes.size()), c.bytes);
        at += c.bytes.size();
    }
    EXPECT_EQ(at, bytes.size());
    EArchive ar;
    ASSERT_TRUE(ar.OpenRead(path.c_str(), nullptr));
    for (const Case& c : cases) {
        VisVector_cl v(7, 7, 7);
        ar.ReadPackedVector(v);
        EXPECT_TRUE(v == c.out) << v.x << " " << v.y << " " << v.z;
    }
}

TEST(EArchive, PackCompressesOnceAndOnlyWhatWasWritten) {
    TempDir dir;
    const std::string path = dir.File("packed.sav");
    const std::string packedLine = "The File is already packed";
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenWrite(path.c_str(), "HDR", 3));
        for (int i = 0; i < 1000; ++i) ar.Write(int32_t(i % 10));
        GetConsole()->Clear();
        EXPECT_TRUE(ar.Pack());
        EXPECT_EQ(LastConsoleLine(), "");
        EXPECT_TRUE(ar.Pack());
        EXPECT_EQ(LastConsoleLine(), packedLine);
    }
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsCompressed());
    EXPECT_EQ(file->GetSize(), 1 + 4 + 3 + 4000);
    BLFileSystem::Close(&file);
    EXPECT_LT(ReadFileBytes(path).size(), 1000u);

    EArchive in;
    std::vector<uint8_t> header;
    ASSERT_TRUE(in.OpenRead(path.c_str(), &header, 0, true));
    EXPECT_EQ(header, (std::vector<uint8_t>{'H', 'D', 'R'}));
    for (int i = 0; i < 1000; ++i) {
        int32_t v = -1;
        ASSERT_EQ(in.Read(v), 4);
        ASSERT_EQ(v, i % 10);
    }
    GetConsole()->Clear();
    EXPECT_FALSE(in.Pack());
    EXPECT_EQ(LastConsoleLine(), "");
}

TEST(EArchive, ClosedArchiveDoesNothing) {
    EArchive ar;
    EXPECT_EQ(ar.Write(int32_t(1)), 0);
    EXPECT_EQ(ar.Write("x"), 0);
    int32_t v = 3;
    EXPECT_EQ(ar.Read(v), 0);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(ar.GetSize(), 0);
    TempDir dir;
    EXPECT_FALSE(ar.OpenRead(dir.File("missing.sav").c_str(), nullptr));
    EXPECT_FALSE(ar.IsOpen());
}

// Hand-damaged files: every length is checked against what remains.
TEST(EArchive, DamagedFilesFailWithoutAllocatingOrCrashing) {
    TempDir dir;
    struct Case {
        const char* name;
        ByteBuilder bytes;
        bool opens;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", ByteBuilder(), false});
    cases.push_back({"header beyond the file", ByteBuilder().U8(0).I32(100).U8(1), false});
    cases.push_back({"negative header", ByteBuilder().U8(0).I32(-1), false});
    cases.push_back({"huge header", ByteBuilder().U8(0).I32(0x7FFFFFFF), false});
    cases.push_back({"tag cut short", ByteBuilder().U8(1).U8(14), false});
    for (const Case& c : cases) {
        const std::string path = dir.File("bad.sav");
        WriteFileBytes(path, c.bytes.bytes);
        EArchive ar;
        GetConsole()->Clear();
        EXPECT_EQ(ar.OpenRead(path.c_str(), nullptr), c.opens) << c.name;
        EXPECT_NE(LastConsoleLine().find("bad.sav"), std::string::npos) << c.name;
    }

    const std::string path = dir.File("values.sav");
    WriteFileBytes(path, ByteBuilder()
                             .U8(0)
                             .I32(0)
                             .I32(0x40000000) // narrow text far longer than the file
                             .I32(-3)         // wide text of negative length
                             .I32(2)          // a blob of 2 bytes that the caller's buffer cannot hold
                             .U8(1)
                             .U8(2)
                             .I32(77)
                             .U8(9) // an int cut short
                             .bytes);
    EArchive ar;
    ASSERT_TRUE(ar.OpenRead(path.c_str(), nullptr));
    BLString narrow("keep");
    EXPECT_EQ(ar.Read(narrow), 0);
    EXPECT_STREQ(narrow.GetText(), "keep");
    EXPECT_TRUE(ar.IsDamaged());
    BLWString wide(u"keep");
    EXPECT_EQ(ar.Read(wide), 0);
    EXPECT_TRUE(wide.EqualsExact(u"keep"));
    uint8_t small[1] = {0};
    EXPECT_EQ(ar.Read(small, 1), 0);
    EXPECT_EQ(small[0], 0);
    int32_t v = 0;
    EXPECT_EQ(ar.Read(v), 4); // the oversized blob was skipped: the next value lines up
    EXPECT_EQ(v, 77);
    v = 5;
    EXPECT_EQ(ar.Read(v), 0);
    EXPECT_EQ(v, 5);
}

class RecordingEffect : public ParticleEffect {
public:
    std::vector<uint8_t> state;
    int WriteState(uint8_t* buffer, int capacity) const override {
        if (int(state.size()) > capacity) return 0;
        std::memcpy(buffer, state.data(), state.size());
        return int(state.size());
    }
    int ReadState(const uint8_t* data, int size) override {
        state.assign(data, data + size);
        return size;
    }
};

TEST(EArchive, ParticleEffectStateTravelsAsABlob) {
    TempDir dir;
    const std::string path = dir.File("fx.sav");
    RecordingEffect effect;
    effect.state = {1, 2, 3, 4, 5};
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_EQ(ar.Write(effect), 9);
        EXPECT_EQ(ar.Write(ParticleEffect()), 4 + 167); // an effect without layers
    }
    EXPECT_EQ(Slice(ReadFileBytes(path), 5, 4), (std::vector<uint8_t>{5, 0, 0, 0}));
    EArchive ar;
    ASSERT_TRUE(ar.OpenRead(path.c_str(), nullptr));
    RecordingEffect back;
    EXPECT_EQ(ar.Read(back), 9);
    EXPECT_EQ(back.state, effect.state);
}

// Written values gather in a buffer: values that end just before, at and just after its
// end, a blob as large as the buffer and a small value after it land in order, byte for
// byte, and the size asked for midway counts what is still buffered.
TEST(EArchive, BufferedValuesReachTheFileInOrderAcrossTheBuffersEnd) {
    TempDir dir;
    constexpr int kBuffer = EArchive::kWriteBufferSize;
    std::vector<uint8_t> big(size_t(kBuffer) + 3);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 13 + 1);
    // How far before the buffer's end the filler stops: the int after it fits exactly,
    // is one byte short, needs its last bytes past the end, or finds the buffer full.
    for (int gap : {5, 4, 3, 1, 0}) {
        SCOPED_TRACE(gap);
        const std::string path = dir.File("buffer.sav");
        const int filler = kBuffer - gap - (1 + 4) - 4;
        std::vector<uint8_t> fill(size_t(filler), 0xA5);
        ByteBuilder want;
        want.U8(0).I32(0).I32(filler).Raw(fill).U32(0x11223344u);
        {
            EArchive ar;
            ASSERT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
            EXPECT_EQ(ar.Write(fill.data(), filler), 4 + filler);
            EXPECT_EQ(ar.Write(uint32_t(0x11223344u)), 4);
            EXPECT_EQ(ar.GetSize(), int(want.bytes.size()));
            EXPECT_EQ(ar.Write(big.data(), int(big.size())), 4 + int(big.size()));
            EXPECT_EQ(ar.Write("xy"), 6);
            EXPECT_TRUE(ar.Flush());
        }
        want.I32(int32_t(big.size())).Raw(big).Narrow("xy");
        EXPECT_EQ(ReadFileBytes(path), want.bytes);

        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        std::vector<uint8_t> backFill, backBig;
        uint32_t value = 0;
        BLString text;
        EXPECT_EQ(in.Read(backFill), 4 + filler);
        EXPECT_EQ(in.Read(value), 4);
        EXPECT_EQ(value, 0x11223344u);
        EXPECT_EQ(in.Read(backBig), 4 + int(big.size()));
        EXPECT_EQ(backBig, big);
        EXPECT_EQ(in.Read(text), 6);
        EXPECT_STREQ(text.GetText(), "xy");
    }
}

// Wide texts short and long (either side of the size turned into bytes on the stack)
// store as their length and UTF-16LE characters and read back whole.
TEST(EArchive, WideTextsOfEveryLengthStoreTheirCharacters) {
    TempDir dir;
    for (int length : {1, 127, 128, 129, 3000}) {
        SCOPED_TRACE(length);
        std::u16string text;
        for (int i = 0; i < length; ++i) text.push_back(char16_t(0x20 + (i * 37) % 0x3000));
        const std::string path = dir.File("wide.sav");
        {
            EArchive ar;
            ASSERT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
            EXPECT_EQ(ar.Write(text.c_str()), 4 + 2 * length);
        }
        ByteBuilder want;
        want.U8(0).I32(0).I32(length);
        for (char16_t c : text) want.U16(uint16_t(c));
        EXPECT_EQ(ReadFileBytes(path), want.bytes);
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        BLWString back;
        EXPECT_EQ(in.Read(back), 4 + 2 * length);
        EXPECT_EQ(std::u16string(back.GetText()), text);
    }
}

// A file that takes fewer bytes than were written (a full disk) shows at Flush, whether
// the bytes sat in the buffer or went straight; a file that took everything flushes
// true, and a file opened for reading takes no writes.
TEST(EArchive, AWriteTheFileRefusesMakesFlushFail) {
    struct Case {
        const char* name;
        int bytes; // blob payload written after the open
    };
    const Case cases[] = {
        {"buffered", 16},
        {"filling the buffer", EArchive::kWriteBufferSize - 9},
        {"straight", EArchive::kWriteBufferSize * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> blob(size_t(c.bytes), 7);
        EArchive full;
        ASSERT_TRUE(full.OpenWrite("/dev/full", nullptr, 0));
        full.Write(blob.data(), c.bytes);
        EXPECT_FALSE(full.Flush());
        EXPECT_TRUE(full.HasWriteFailed());
        EXPECT_FALSE(full.Flush()); // it stays failed

        TempDir dir;
        const std::string path = dir.File("fine.sav");
        EArchive fine;
        ASSERT_TRUE(fine.OpenWrite(path.c_str(), nullptr, 0));
        fine.Write(blob.data(), c.bytes);
        EXPECT_TRUE(fine.Flush());
        // The file takes its name when it is closed whole.
        EXPECT_TRUE(fine.CloseWrite());
        EXPECT_EQ(ReadFileBytes(path).size(), size_t(1 + 4 + 4 + c.bytes));
        // The same archive opened again starts without the old failure.
        ASSERT_TRUE(full.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(full.Flush());
    }
    TempDir dir;
    const std::string path = dir.File("read.sav");
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        out.Write(int32_t(9));
    }
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    EXPECT_EQ(in.Write(int32_t(1)), 0);
    int32_t nine = 0;
    EXPECT_EQ(in.Read(nine), 4);
    EXPECT_EQ(nine, 9);
    EXPECT_TRUE(in.Flush());
}

void ALongFileReachesTheDiskInOrderWithItsChecksumOn() {
    TempDir dir;
    const std::string path = dir.File("long.sav");
    const uint8_t header[3] = {1, 2, 3};
    // About 3.6 MB, three buffers and more: values of every small width and texts, in a
    // pattern that shows a buffer out of place.
    constexpr int kRounds = 330000;
    auto crcOf = [](const std::vector<uint8_t>& bytes, size_t count) {
        return uint32_t(crc32(crc32(0, nullptr, 0), bytes.data(), uInt(count)));
    };
    std::vector<std::pair<int, uint32_t>> asked; // bytes before, checksum then
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), header, 3));
        for (int i = 0; i < kRounds; ++i) {
            out.Write(int32_t(i));
            out.Write(uint16_t(i * 7));
            out.Write(bool(i & 1));
            out.Write(float(i) * 0.5f);
            if (i % 1000 == 0) out.Write("round");
            if (i % 150000 == 7) {
                // The checksum first: it takes in the buffer's part so far; the size then
                // hands the buffer over.
                const uint32_t crc = out.GetWrittenChecksum();
                asked.emplace_back(out.GetSize(), crc);
            }
        }
        const uint32_t crc = out.GetWrittenChecksum();
        asked.emplace_back(out.GetSize(), crc);
        EXPECT_TRUE(out.CloseWrite());
    }
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(size_t(asked.back().first), bytes.size());
    for (const auto& [size, crc] : asked) EXPECT_EQ(crc, crcOf(bytes, size_t(size))) << size;

    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    for (int i = 0; i < kRounds; ++i) {
        int32_t n = -1;
        uint16_t s = 0;
        bool b = false;
        float f = 0;
        ASSERT_EQ(in.Read(n), 4);
        ASSERT_EQ(n, i);
        ASSERT_TRUE(in.Read(s) && in.Read(b) && in.Read(f));
        ASSERT_EQ(s, uint16_t(i * 7));
        ASSERT_EQ(b, bool(i & 1));
        ASSERT_EQ(f, float(i) * 0.5f);
        if (i % 1000 == 0) {
            BLString text;
            ASSERT_EQ(in.Read(text), 9);
            ASSERT_STREQ(text.GetText(), "round");
        }
    }
    EXPECT_EQ(in.GetRemainingBytes(), 0);

    // Past the first buffer every value goes to a file that takes none of them.
    EArchive full;
    ASSERT_TRUE(full.OpenWrite("/dev/full", nullptr, 0));
    for (int i = 0; i < 3 * EArchive::kWriteBufferSize / 4; ++i) full.Write(int32_t(i));
    full.GetWrittenChecksum();
    EXPECT_TRUE(full.HasWriteFailed());
    EXPECT_FALSE(full.Flush());
    EXPECT_FALSE(full.CloseWrite());
}

// A long file goes to the disk buffer by buffer while the values keep coming, whether a
// thread of the archive's writes the buffers (on the processors of a machine) or the
// writer itself (on one): in the order written, and the checksum asked for between
// buffers and in the middle of one covers exactly the bytes before it in that order. A
// file that refuses the bytes of a buffer handed over shows it at the next look at the
// file.
TEST(EArchive, ALongFileReachesTheDiskInOrderWithItsChecksum) {
    for (int processors : {1, 0}) {
        SCOPED_TRACE(processors ? "one processor" : "every processor");
        std::optional<OnProcessors> pinned;
        if (processors) {
            pinned.emplace(processors);
            ASSERT_TRUE(pinned->Held());
        }
        ALongFileReachesTheDiskInOrderWithItsChecksumOn();
    }
}

} // namespace
