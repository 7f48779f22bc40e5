/*
 * Checks the binary XML document: building a tree of elements with typed attributes, writing it to
 * memory or a file, and reading it back. Fill builds the sample tree whose bytes are then reloaded
 * whole, cut short or patched, and Parse has to refuse the damaged ones. The tests that go through
 * files register a temporary folder as the device base; devices are global state, so these tests
 * clear them before and after.
 */
#include "bl2_testutil.h"

#include "re_dodeziz/document.h"

#include <gtest/gtest.h>

using namespace bl2test;

namespace {

void Fill(BLBinXmlDocument& doc) {
    BLBinXmlElement* root = doc.AddChild("Prototype");
    root->SetString("Name", u"L\u00f6schfahrzeug \u20ac");
    root->SetInt("Version", 260);
    root->SetFloat("Mass", 1250.75f);
    root->SetBool("Editable", true);
    BLBinXmlElement part("Part");
    part.SetInt("Id", -4);
    // LinkEndChild takes a copy, so part can be changed and linked again; after a reload both
    // children are there, with Id -4 and then 5.
    root->LinkEndChild(part);
    part.SetInt("Id", 5);
    root->LinkEndChild(part);
    root->AddChild("Empty");
}

TEST(BinXmlElement, TypedGettersLeaveOutUnchangedOnMissingOrOtherType) {
    BLBinXmlElement e("x");
    e.SetInt("i", 7);
    e.SetFloat("f", 1.5f);
    e.SetString("s", "text");
    e.SetBool("b", false);
    // The outputs start with values that the attributes do not hold, so a failed getter that wrote
    // to them would show.
    int i = -1;
    float f = -1;
    bool b = true;
    BLWString w(u"keep");
    BLString n("keep");
    EXPECT_FALSE(e.GetInt("f", i));
    EXPECT_FALSE(e.GetInt("none", i));
    EXPECT_EQ(i, -1);
    EXPECT_FALSE(e.GetFloat("i", f));
    EXPECT_EQ(f, -1);
    EXPECT_FALSE(e.GetString("i", w));
    EXPECT_EQ(w, BLWString(u"keep"));
    EXPECT_FALSE(e.GetValue("f", n));
    EXPECT_EQ(n, "keep");
    EXPECT_FALSE(e.GetBool("s", b));
    EXPECT_TRUE(b);

    EXPECT_TRUE(e.GetInt(u"I", i));
    EXPECT_EQ(i, 7);
    // An integer attribute can be read as a bool, 7 giving true, though the float and string
    // getters refuse it.
    EXPECT_TRUE(e.GetBool("i", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(e.GetBool("b", b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(e.GetValue("S", n));
    EXPECT_EQ(n, "text");

    // Setting replaces value and type.
    e.SetString("i", u"now text");
    EXPECT_FALSE(e.GetInt("i", i));
    EXPECT_TRUE(e.GetString("i", w));
    EXPECT_EQ(w, BLWString(u"now text"));
    EXPECT_EQ(e.GetAttributeType("i"), BLBinXmlElement::kString);
    // Still i, f, s and b: setting i again replaced it and did not add a fifth attribute.
    EXPECT_EQ(e.GetAttributeCount(), 4);
}

TEST(BinXmlDocument, SaveAndLoadRoundTrip) {
    TempDir dir;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"base", W(dir.Path()));
    BLBinXmlDocument doc(u"base:Prototypes/truck.q4p");
    std::filesystem::create_directories(dir / "Prototypes");
    Fill(doc);
    ASSERT_TRUE(doc.SaveFile());

    BLBinXmlDocument back(u"base:prototypes/TRUCK.q4p");
    ASSERT_TRUE(back.LoadFile());
    BLBinXmlElement* root = back.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), BLWString(u"Prototype"));
    BLWString name;
    int version = 0;
    float mass = 0;
    bool editable = false;
    EXPECT_TRUE(root->GetString("Name", name));
    EXPECT_EQ(name.View(), std::u16string_view(u"L\u00f6schfahrzeug \u20ac"));
    EXPECT_TRUE(root->GetInt("Version", version));
    EXPECT_EQ(version, 260);
    EXPECT_TRUE(root->GetFloat("Mass", mass));
    EXPECT_EQ(mass, 1250.75f);
    EXPECT_TRUE(root->GetBool("Editable", editable));
    EXPECT_TRUE(editable);
    std::vector<int> ids;
    for (BLBinXmlElement* p = root->FirstChildElement("part"); p; p = p->NextSiblingElement("PART")) {
        int id = 0;
        EXPECT_TRUE(p->GetInt("Id", id));
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int>{-4, 5}));
    EXPECT_NE(root->FirstChildElement("Empty"), nullptr);
    // Comparing the saved bytes also covers what is not read above, such as the place of Empty
    // among the children.
    EXPECT_EQ(back.SaveToMemory(), doc.SaveToMemory());
    BLFileSystem::RemoveAllDevices();
}

TEST(BinXmlDocument, EveryTruncationAndTrailingByteIsRefused) {
    BLBinXmlDocument doc;
    Fill(doc);
    auto bytes = doc.SaveToMemory();
    for (size_t n = 0; n < bytes.size(); ++n) {
        BLBinXmlDocument d;
        EXPECT_FALSE(d.Parse(bytes.data(), n)) << "cut at " << n;
        // A failed Parse leaves no half-built tree behind.
        EXPECT_EQ(d.RootElement(), nullptr);
    }
    auto longer = bytes;
    longer.push_back(0);
    BLBinXmlDocument d;
    EXPECT_FALSE(d.Parse(longer.data(), longer.size()));
    EXPECT_STREQ(d.GetError(), "bytes left over after the document");
    // The object that refused the longer input accepts the right one, so a failure does not spoil
    // it for another Parse.
    EXPECT_TRUE(d.Parse(bytes.data(), bytes.size()));
}

TEST(BinXmlDocument, ForeignAndLyingFilesAreRefused) {
    BLBinXmlDocument doc;
    Fill(doc);
    auto good = doc.SaveToMemory();
    auto patch = [&](size_t at, std::vector<unsigned char> with) {
        auto b = good;
        std::copy(with.begin(), with.end(), b.begin() + long(at));
        return b;
    };
    // The offsets follow the saved layout: magic at 0, version at 4, root count at 8, name length
    // at 12. The type offset is 12, plus 4 for the name length, 2 * 9 for Prototype in 16-bit
    // characters, 4 for the attribute count, 4 for the first attribute's name length and 2 * 4 for
    // its name, which gives 50.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"magic", patch(0, {'Q', '4', 'B', 'Y'})},
        {"version", patch(4, {2, 0, 0, 0})},
        {"huge root count", patch(8, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"huge name length", patch(12, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"unknown attribute type", patch(12 + 4 + 2 * 9 + 4 + 4 + 2 * 4, {3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BLBinXmlDocument d;
        EXPECT_FALSE(d.Parse(c.bytes.data(), c.bytes.size()));
    }
}

TEST(BinXmlDocument, LoadFileReportsDamageWithTheFileName) {
    TempDir dir;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"base", W(dir.Path()));
    BLBinXmlDocument doc;
    Fill(doc);
    auto bytes = doc.SaveToMemory();
    bytes.resize(bytes.size() / 2);
    WriteBytes(dir / "cut.q4p", bytes);
    BLBinXmlDocument d(u"base:cut.q4p");
    EXPECT_FALSE(d.LoadFile());
    // rfind with position 0 matches only at the start of the line, so the message must begin with
    // the function and the file name.
    EXPECT_EQ(LastLine().rfind("?BLBinXmlDocument::LoadFile(\"base:cut.q4p\")", 0), 0u) << LastLine();
    BLFileSystem::RemoveAllDevices();
}

} // namespace

TEST(BinXmlDocument, ElementNameWithANullCharacterIsRefused) {
    // One root element named "a<NUL>", no attributes, no children: it would load as "a"
    // and save back to other bytes.
    const unsigned char bytes[] = {'Q', '4', 'B', 'X', 1, 0, 0, 0, 1, 0, 0, 0, 2, 0,
                                   0,   0,   'a', 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    BLBinXmlDocument d;
    EXPECT_FALSE(d.Parse(bytes, sizeof bytes));
    EXPECT_STREQ(d.GetError(), "an element name holds a null character");
    EXPECT_EQ(d.RootElement(), nullptr);
}
