/*
 * Checks the XML document classes from outside: text goes in through Parse, LoadFile or hand-built
 * nodes, and comes back through lookups, typed reads, Print and saved bytes. Expected strings are
 * compared as UTF-16 whatever encoding the input had. The tests that touch disk mount a temporary
 * directory as a named device in BLFileSystem, whose device table outlives a single test, so they
 * clear it before and after use. Name lookups are exercised with differing letter case throughout,
 * because elements, attributes and file names must all match regardless of it.
 */
#include "bl2_testutil.h"

#include "re_dodeziz/xml.h"

#include <gtest/gtest.h>

using namespace bl2test;

namespace {

// Maps null to a visible marker, since building a string from a null pointer is undefined. A
// missing attribute thus fails a comparison readably and stays distinct from an empty one.
std::u16string U(const char16_t* s) {
    return s ? std::u16string(s) : std::u16string(u"<null>");
}

std::vector<unsigned char> Utf16(const std::u16string& s, bool bigEndian, bool bom) {
    std::vector<unsigned char> out;
    // Splits each code unit by shifting, so the result does not depend on the host's byte order:
    // U+20AC becomes AC 20 in little endian and 20 AC in big endian. The mark takes the same path
    // and comes out as FF FE or FE FF.
    auto put = [&](char16_t c) {
        out.push_back(static_cast<unsigned char>(bigEndian ? c >> 8 : c));
        out.push_back(static_cast<unsigned char>(bigEndian ? c : c >> 8));
    };
    if (bom) put(0xFEFF);
    for (char16_t c : s) put(c);
    return out;
}

// Both non-ASCII characters exist in code page 1252 as single bytes, so the same text can be
// written in every encoding tested. There the u-umlaut is FC, which is never valid in UTF-8, so
// that case cannot pass by being read as UTF-8.
const char16_t kDocText[] = u"<?xml version=\"1.0\"?>\n<Mission Name=\"Br\u00fccke &amp; \u20ac\">\n"
                            u"    <Unit Type=\"3\" />\n    <unit Type=\"-12x\" />\n</Mission>\n";

TEST(XmlDocument, ReadsEveryAcceptedEncoding) {
    std::string utf8 = os::WideToUtf8(kDocText);
    std::string cp1252 = os::WideToNarrow(kDocText);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"utf16 le bom", Utf16(kDocText, false, true)},
        {"utf16 be bom", Utf16(kDocText, true, true)},
        {"utf16 le no bom", Utf16(kDocText, false, false)},
        {"utf8 bom",
         [&] {
             std::vector<unsigned char> v{0xEF, 0xBB, 0xBF};
             v.insert(v.end(), utf8.begin(), utf8.end());
             return v;
         }()},
        {"utf8", std::vector<unsigned char>(utf8.begin(), utf8.end())},
        {"cp1252", std::vector<unsigned char>(cp1252.begin(), cp1252.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BLXmlDocument doc;
        // The byte vectors carry no terminator, so the parser has to stop at the size given.
        ASSERT_TRUE(doc.Parse(c.bytes.data(), c.bytes.size())) << doc.ErrorDesc();
        BLXmlElement* root = doc.RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(U(root->Value()), u"Mission");
        EXPECT_EQ(U(root->Attribute("name")), u"Br\u00fccke & \u20ac");
        int count = 0;
        // The document holds one "Unit" and one "unit", and the search asks for "UNIT" and then
        // "Unit". Only matching that ignores case reaches 2.
        for (BLXmlElement* e = root->FirstChildElement("UNIT"); e; e = e->NextSiblingElement("Unit")) ++count;
        EXPECT_EQ(count, 2);
    }
}

TEST(XmlDocument, SavesUtf16WithByteOrderMarkAndReadsBack) {
    TempDir dir;
    // A failed ASSERT leaves a test before its closing cleanup, so devices from an earlier test
    // may still be mounted here.
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"save", W(dir.Path()));
    BLXmlDocument doc(u"save:out.xml");
    doc.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    auto* root = static_cast<BLXmlElement*>(doc.LinkEndChild(new BLXmlElement("Highscores")));
    auto* entry = new BLXmlElement("Entry");
    entry->SetAttribute("Name", u"Ren\u00e9 <\"\u20ac\">");
    entry->SetAttribute("Score", 1200);
    entry->SetAttribute("Medal", "gold & silver");
    entry->SetAttribute("Score", -7); // overwrites in place
    root->LinkEndChild(entry);
    ASSERT_TRUE(doc.SaveFile());

    auto raw = ReadBytes(dir / "out.xml");
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(raw[0], 0xFF);
    EXPECT_EQ(raw[1], 0xFE);
    std::u16string text;
    // Starts behind the two mark bytes and joins low byte first: AC 20 gives 0x20AC. The bound i +
    // 1 keeps an odd last byte from being read past the end.
    for (size_t i = 2; i + 1 < raw.size(); i += 2) text += char16_t(raw[i] | (raw[i + 1] << 8));
    // Inside attribute values the writer escapes &, < and the double quote but leaves > as it is.
    // The declaration's empty arguments produce no output.
    EXPECT_EQ(
        text,
        u"<?xml version=\"1.0\"?>\n<Highscores>\n"
        u"    <Entry Name=\"Ren\u00e9 &lt;&quot;\u20ac&quot;>\" Score=\"-7\" Medal=\"gold &amp; silver\" />\n"
        u"</Highscores>\n");

    BLXmlDocument back;
    // The file was saved as out.xml, so opening it in capitals shows that the device lookup
    // ignores case.
    ASSERT_TRUE(back.LoadFile(u"save:OUT.xml"));
    BLXmlElement* e = back.RootElement()->FirstChildElement();
    ASSERT_NE(e, nullptr);
    std::vector<std::u16string> names;
    for (BLXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) names.push_back(a->Name());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Name", u"Score", u"Medal"}));
    EXPECT_EQ(U(e->Attribute("Name")), u"Ren\u00e9 <\"\u20ac\">");
    BLFileSystem::RemoveAllDevices();
}

TEST(XmlElement, IntegerAttributeLeavesOutUnchangedWhenMissing) {
    BLXmlElement e("Unit");
    e.SetAttribute("Count", "42");
    // The lenient read skips the leading blank and stops at the first non-digit, giving -17.
    e.SetAttribute("Neg", " -17abc");
    e.SetAttribute("Empty", "");
    // Beyond the range of int, so the value is clamped to 2147483647 instead of wrapping.
    e.SetAttribute("Big", "99999999999");
    struct Case {
        const char* name;
        int start;
        int expected;
        bool present;
    } cases[] = {
        {"Count", 5, 42, true},     {"count", 5, 42, true},       {"Neg", 5, -17, true},
        {"Empty", 5, 0, true},      {"Big", 5, 2147483647, true}, {"Missing", 5, 5, false},
        {"Missing", -3, -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int out = c.start;
        const char16_t* v = e.Attribute(c.name, &out);
        EXPECT_EQ(v != nullptr, c.present);
        EXPECT_EQ(out, c.expected);
        // Reset before the wide-name overload runs, or the first call's result would satisfy the
        // check below.
        out = c.start;
        std::u16string wide = os::NarrowToWide(c.name);
        EXPECT_EQ(e.AttributeW(wide.c_str(), &out) != nullptr, c.present);
        EXPECT_EQ(out, c.expected);
    }
    EXPECT_EQ(U(e.Attribute("Empty")), u"");
}

TEST(XmlElement, TypedReads) {
    BLXmlElement e("x");
    e.SetAttribute("i", "-5");
    e.SetAttribute("u", "4000000000");
    e.SetAttribute("b1", "True");
    e.SetAttribute("b0", "off");
    e.SetAttribute("f", "2.5");
    // The Query methods want the whole value to be a number: "12abc" is refused here, though
    // Attribute with an int pointer accepts trailing letters.
    e.SetAttribute("bad", "12abc");
    int i = 9;
    unsigned u = 9;
    bool b = false;
    float f = 0;
    EXPECT_TRUE(e.QueryIntAttribute("i", &i));
    EXPECT_EQ(i, -5);
    EXPECT_FALSE(e.QueryUnsignedAttribute("i", &u));
    // Above the largest int, 2147483647, but within 32-bit unsigned, so a read that went through
    // int would fail.
    EXPECT_TRUE(e.QueryUnsignedAttribute("u", &u));
    EXPECT_EQ(u, 4000000000u);
    EXPECT_TRUE(e.QueryBoolAttribute("b1", &b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(e.QueryBoolAttribute("b0", &b));
    EXPECT_FALSE(b);
    EXPECT_FALSE(e.QueryBoolAttribute("bad", &b));
    EXPECT_TRUE(e.QueryFloatAttribute("f", &f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    // Set back from -5 so that the check after the two refused reads proves they left it
    // untouched.
    i = 9;
    EXPECT_FALSE(e.QueryIntAttribute("bad", &i));
    EXPECT_FALSE(e.QueryIntAttribute("none", &i));
    EXPECT_EQ(i, 9);
}

TEST(XmlNode, LinkTakesOwnershipAndInsertCopies) {
    BLXmlDocument doc;
    auto* root = new BLXmlElement("Root");
    EXPECT_EQ(doc.LinkEndChild(root), root);
    BLXmlElement child("Child");
    child.SetAttribute("A", 1);
    // The child lives on the stack and so cannot be handed over; InsertEndChild clones it, while
    // LinkEndChild keeps the very pointer it is given. Nodes made with new and linked are not
    // deleted by the test.
    auto* copy = static_cast<BLXmlElement*>(root->InsertEndChild(child));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &child);
    // Changing the source after the insert shows the copy is deep enough to hold its own
    // attributes: it still reads 1.
    child.SetAttribute("A", 2);
    int a = 0;
    copy->Attribute("A", &a);
    EXPECT_EQ(a, 1);
    auto* second = new BLXmlElement("Other");
    root->LinkEndChild(second);
    EXPECT_EQ(root->FirstChildElement()->NextSiblingElement(), second);
    // "Other" does follow, but a search by name must pass over it and end in null.
    EXPECT_EQ(root->FirstChildElement("child")->NextSiblingElement("child"), nullptr);
    EXPECT_EQ(root->LastChild(), second);
    EXPECT_TRUE(root->RemoveChild(copy));
    EXPECT_EQ(root->FirstChildElement(), second);
    EXPECT_EQ(doc.LinkEndChild(&doc), nullptr);
}

TEST(XmlDocument, BrokenFilesGiveFalseAndNameTheFile) {
    TempDir dir;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"mod", W(dir.Path()));
    // A mismatched end tag, a tag cut off midway, an empty file and text without an element. Even
    // the first, which starts with a proper root, must leave no partial tree behind.
    const char* bodies[] = {"<Root><Unclosed></Root>", "<Root A=\"1\"", "", "just text"};
    int n = 0;
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // Each body gets its own file name, bad0.xml to bad3.xml, so a console message from an
        // earlier body cannot satisfy a later check.
        std::string name = "bad" + std::to_string(n++) + ".xml";
        WriteText(dir / name, body);
        BLXmlDocument doc((std::string("mod:") + name).c_str());
        EXPECT_FALSE(doc.LoadFile());
        EXPECT_TRUE(doc.Error());
        EXPECT_EQ(doc.RootElement(), nullptr);
        EXPECT_TRUE(ConsoleHas(name, 2)) << LastLine();
    }
    BLXmlDocument missing;
    EXPECT_FALSE(missing.LoadFileA("mod:none.xml"));
    EXPECT_EQ(missing.ErrorId(), BLXmlDocument::kErrorOpen);
    BLFileSystem::RemoveAllDevices();
}

TEST(XmlDocument, TextContentSurvivesRoundTrip) {
    const char src[] = "<Root><Hint Id=\"h1\">Go &lt;now&gt;</Hint><Empty/></Root>";
    BLXmlDocument doc;
    // The size leaves out the literal's terminating zero, which is not part of the document.
    ASSERT_TRUE(doc.Parse(src, sizeof src - 1));
    EXPECT_EQ(U(doc.RootElement()->FirstChildElement("hint")->GetText()), u"Go <now>");
    // An element without content gives null, not an empty string.
    EXPECT_EQ(doc.RootElement()->FirstChildElement("Empty")->GetText(), nullptr);
    auto saved = doc.SaveToMemory();
    BLXmlDocument back;
    ASSERT_TRUE(back.Parse(saved.data(), saved.size()));
    EXPECT_EQ(back.Print(), doc.Print());
    // Print indents by four spaces, keeps an element holding only text on one line, and adds no
    // declaration that the source lacked.
    EXPECT_EQ(back.Print(), "<Root>\n    <Hint Id=\"h1\">Go &lt;now&gt;</Hint>\n    <Empty />\n</Root>\n");
}

} // namespace

namespace {

TEST(XmlDocument, AbsurdNestingIsRefusedNotRecursedInto) {
    std::string deep, shallow;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    // 900 levels must still parse and 100000 must not, so the depth limit may move only between
    // these two.
    for (int i = 0; i < 900; ++i) shallow += "<a>";
    for (int i = 0; i < 900; ++i) shallow += "</a>";
    BLXmlDocument doc;
    EXPECT_FALSE(doc.Parse(deep.data(), deep.size()));
    EXPECT_STREQ(doc.ErrorDesc(), "elements nested too deeply");
    // Reuses the document that just failed, so an earlier error must not stick to the next Parse.
    EXPECT_TRUE(doc.Parse(shallow.data(), shallow.size()));
}

} // namespace

// Removing an attribute from any place keeps the list whole: one set afterwards comes last,
// after those that remain (a removed last attribute must not stay the list's tail).
TEST(XmlElement, RemovedAttributesLeaveTheOthersInOrderAndNewOnesGoLast) {
    struct Case {
        std::vector<const char*> removed;
        // "B" removes "b" by ignoring case, "x" was never set, and the second "c" of a pair finds
        // nothing; the last two must change nothing.
        const char* after; // the names in order after "D" is set
    } cases[] = {
        {{"c"}, "a b D"},       {{"a"}, "b c D"},   {{"B"}, "a c D"},      {{"c", "b"}, "a D"},
        {{"a", "b", "c"}, "D"}, {{"x"}, "a b c D"}, {{"c", "c"}, "a b D"},
    };
    for (const Case& c : cases) {
        BLXmlElement e("Unit");
        e.SetAttribute("a", "1");
        e.SetAttribute("b", "2");
        e.SetAttribute("c", "3");
        std::string trace;
        for (const char* name : c.removed) trace += std::string(name) + " ";
        SCOPED_TRACE(trace);
        for (const char* name : c.removed) {
            // Asked before the removal, as this is the result RemoveAttribute must return: for
            // {"c", "c"} it is true, then false.
            const bool there = e.Attribute(name) != nullptr;
            EXPECT_EQ(e.RemoveAttribute(name), there) << name;
            EXPECT_EQ(e.Attribute(name), nullptr) << name;
        }
        e.SetAttribute("D", "4");
        std::string names;
        for (const BLXmlAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            if (!names.empty()) names += ' ';
            // Narrowing each unit to char loses nothing because the names used here are plain
            // ASCII.
            for (const char16_t* p = a->Name(); *p; ++p) names += char(*p);
        }
        EXPECT_EQ(names, c.after);
        EXPECT_EQ(U(e.Attribute("D")), u"4");
    }
    EXPECT_FALSE(BLXmlElement("Unit").RemoveAttribute(nullptr));
}
