/*
 * Writes numbers, texts, typed blocks and object graphs into an archive in memory, then builds a
 * second archive from its bytes and reads them back in the same order. Two small classes serve as
 * saved objects, and the fixture registers them because the data names an object's class by text.
 * The failure tests feed damaged or handmade bytes and expect an error state in place of a wrong
 * result.
 */
#include "platform/engine/varchive.h"
#include "platform/engine/vtypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A saved object with a reference to another object.
class SavedNode : public VTypedObject {
public:
    VIS_DECLARE_TYPE(SavedNode)
    int32_t value = 0;
    std::string name;
    // Not owned: nodes may point at each other in a cycle, so whoever loads a graph deletes each
    // node once.
    VTypedObject* link = nullptr;
    // Serves both directions. The data holds no field names, so the two branches must handle the
    // same fields in the same order. Loading the link also passes the expected type, which refuses
    // an object of another class.
    void Serialize(VArchive& ar) override {
        if (ar.IsLoading()) {
            ar >> value;
            ar.ReadStringBinary(name);
            link = ar.ReadObject(&SavedNode::classSavedNode);
        } else {
            ar << value;
            ar.WriteStringBinary(name.c_str());
            ar.WriteObject(link);
        }
    }
};
VIS_IMPLEMENT_CREATABLE(SavedNode, VTypedObject, &Vision::GetEngineModule(), nullptr);

// Has no fields and no relation to SavedNode; it is the wrong class offered to a typed read.
class OtherThing : public VTypedObject {
public:
    VIS_DECLARE_TYPE(OtherThing)
};
VIS_IMPLEMENT_CREATABLE(OtherThing, VTypedObject, &Vision::GetEngineModule(), nullptr);

class ArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        Vision::GetTypeManager().RegisterType(&SavedNode::classSavedNode);
        Vision::GetTypeManager().RegisterType(&OtherThing::classOtherThing);
    }
};

TEST_F(ArchiveTest, NumbersAndTextsAreLittleEndianWithoutTerminator) {
    VArchive w;
    w << uint8_t(0x12) << int32_t(-2) << 1.5f;
    w.WriteStringBinary("ab");
    w.WriteStringBinary(nullptr);
    // The bytes in order: 0x12; -2 as FE FF FF FF; 1.5f, whose bits are 0x3FC00000, as 00 00 C0
    // 3F; the length 2 in four bytes, then 'a' and 'b' with no zero behind them; and a length of 0
    // for the null text. That makes 19 bytes.
    const std::vector<uint8_t> expect = {0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 2,
                                         0,    0,    0,    'a',  'b',  0,    0,    0,    0};
    EXPECT_EQ(w.GetData(), expect);
    VArchive r(w.GetData());
    uint8_t b;
    int32_t i;
    float f;
    std::string s1, s2;
    r >> b >> i >> f;
    EXPECT_TRUE(r.ReadStringBinary(s1));
    EXPECT_TRUE(r.ReadStringBinary(s2));
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(s1, "ab");
    // A null text is stored as length 0 and comes back as an empty string, so the two cannot be
    // told apart after loading.
    EXPECT_EQ(s2, "");
    EXPECT_FALSE(r.HasError());
    EXPECT_EQ(r.GetRemaining(), 0u);
}

TEST_F(ArchiveTest, DamagedDataSetsTheErrorState) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The first case promises ten characters and has one, the second reads as length -1, and the
    // third has two of the four length bytes.
    const Case cases[] = {
        {"text longer than the data", {10, 0, 0, 0, 'a'}},
        {"negative text length", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"truncated number", {1, 2}},
    };
    for (const Case& c : cases) {
        VArchive r(c.bytes);
        std::string s = "old";
        EXPECT_FALSE(r.ReadStringBinary(s)) << c.what;
        EXPECT_TRUE(r.HasError()) << c.what;
        // Starts at 99 so that the zero must come from the failed read; a caller is not left with
        // an old value.
        int32_t after = 99;
        r >> after;
        EXPECT_EQ(after, 0) << "reads after an error give zeros";
    }
    // A typed block whose count exceeds the data.
    VArchive r(std::vector<uint8_t>(20, 0));
    // Two records of six floats need 48 bytes, and only 20 are there.
    float points[12];
    EXPECT_FALSE(r.ReadTypedBlock(points, "ffffff", 2));
    EXPECT_TRUE(r.HasError());
}

TEST_F(ArchiveTest, TypedBlocksRoundTrip) {
    const float pts[2][6] = {{1, 2, 3, 4, 5, 6}, {-1, -2, -3, -4, -5, -6}};
    VArchive w;
    w.WriteTypedBlock(pts, "ffffff", 2);
    // 2 records of 6 floats at 4 bytes each: the block has no header, so the reader has to know
    // the format and the count.
    EXPECT_EQ(w.GetData().size(), 48u);
    VArchive r(w.GetData());
    float back[2][6] = {};
    ASSERT_TRUE(r.ReadTypedBlock(back, "ffffff", 2));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(back[i][j], pts[i][j]);
}

TEST_F(ArchiveTest, ObjectGraphWithSharedReferences) {
    SavedNode a, b;
    a.value = 1;
    a.name = "first";
    b.value = 2;
    b.name = "second";
    a.link = &b;
    b.link = &a; // a cycle comes back as a reference
    VArchive w;
    // Writing a also writes b through its link, and b's link back to a becomes a reference, which
    // ends the recursion. The separate write of b therefore adds only a reference.
    w.WriteObject(&a);
    w.WriteObject(&b);
    w.WriteObject(nullptr);
    VArchive r(w.GetData());
    auto* a2 = static_cast<SavedNode*>(r.ReadObject(&SavedNode::classSavedNode));
    // Without an expected type any registered class is accepted.
    VTypedObject* b2 = r.ReadObject();
    EXPECT_EQ(r.ReadObject(), nullptr);
    ASSERT_NE(a2, nullptr);
    EXPECT_FALSE(r.HasError());
    EXPECT_EQ(a2->value, 1);
    EXPECT_EQ(a2->name, "first");
    ASSERT_NE(a2->link, nullptr);
    EXPECT_EQ(a2->link, b2) << "the second write was a reference";
    EXPECT_EQ(static_cast<SavedNode*>(b2)->link, a2);
    // The archive created both nodes and the caller owns them. Since link owns nothing, each is
    // deleted once, although they point at each other.
    delete a2;
    delete b2;
}

TEST_F(ArchiveTest, ObjectsOfTheWrongOrUnknownClassAreRefused) {
    // This class is registered, so the refusal below comes from the expected type and not from an
    // unknown name.
    OtherThing o;
    VArchive w;
    w.WriteObject(&o);
    VArchive r(w.GetData());
    EXPECT_EQ(r.ReadObject(&SavedNode::classSavedNode), nullptr);
    EXPECT_TRUE(r.HasError());

    VArchive w2;
    // Handmade record of a new object: -1, then the class name. The record after it holds a plain
    // positive number, which stands for an object read before.
    w2 << int32_t(-1);
    w2.WriteStringBinary("NoSuchClassAnywhere");
    VArchive r2(w2.GetData());
    EXPECT_EQ(r2.ReadObject(), nullptr);
    EXPECT_TRUE(r2.HasError());

    VArchive r3(std::vector<uint8_t>{5, 0, 0, 0}); // reference to an object never read
    EXPECT_EQ(r3.ReadObject(), nullptr);
    EXPECT_TRUE(r3.HasError());
}

TEST_F(ArchiveTest, MatrixColourAndProxyForms) {
    VisMatrix4x4_cl m;
    // Multiples of 0.5 are exact in a float, so the comparison below can use a tolerance of 0.
    for (int i = 0; i < 16; ++i) m[i] = float(i) * 0.5f;
    VColorRef c(1, 2, 3, 4);
    VArchive w;
    m.SerializeX(w);
    c.SerializeX(w);
    w.WriteProxyObject("Texture", "Textures/grading.dds");
    w.WriteProxyObject("Texture", "");
    // Sixteen floats take 64 bytes and the colour 4. A proxy is two texts, each with a four-byte
    // length: 7 characters of kind and 20 of name, and for the empty name the length alone.
    EXPECT_EQ(w.GetData().size(), 64u + 4u + (4 + 7 + 4 + 20) + (4 + 7 + 4));
    VArchive r(w.GetData());
    VisMatrix4x4_cl m2;
    VColorRef c2;
    // SerializeX takes its direction from the archive, so the call that wrote the values now reads
    // them.
    m2.SerializeX(r);
    c2.SerializeX(r);
    EXPECT_TRUE(m2.IsEqual(m, 0));
    EXPECT_EQ(c2, c);
    std::string kind, name;
    ASSERT_TRUE(r.ReadProxyObject(kind, name));
    EXPECT_EQ(kind, "Texture");
    EXPECT_EQ(name, "Textures/grading.dds");
    ASSERT_TRUE(r.ReadProxyObject(kind, name));
    // name still held the previous path, so an empty text has to overwrite it.
    EXPECT_EQ(name, "");
}

} // namespace
