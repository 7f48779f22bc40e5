/*
 * Checks console variables from assignment to storage on disk. A variable keeps its value in its
 * own type and offers float, integer, bool and text views of it; an assignment may be refused by a
 * handler, an override, a range or a type check, and then the old value stays. The variable
 * manager finds variables by name, serves the set command and saves persistent ones to an XML
 * file. Variables are registered while they exist, so the tests create them as locals with names
 * of their own, and they read the console output to confirm what was reported.
 */
#include "bl2_testutil.h"

#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "re_dodeziz/xml.h"

#include <gtest/gtest.h>

#include <climits>

using namespace bl2test;

namespace {

// What each getter should return for a single stored value.
struct Views {
    float f;
    int i;
    bool b;
    const char* text;
};

// The narrow text is compared exactly, while the wide one goes through ==, which ignores case.
void ExpectViews(const BLVariable& v, const Views& e) {
    EXPECT_EQ(v.GetFloat(), e.f);
    EXPECT_EQ(v.GetInt(), e.i);
    EXPECT_EQ(v.GetBool(), e.b);
    EXPECT_STREQ(v.GetString().GetText(), e.text);
    EXPECT_EQ(v.GetWString(), BLWString(e.text));
}

TEST(Variable, EveryTypeKeepsAllViews) {
    BLVariable vi("t_int", 3);
    BLVariable vf("t_float", 0.25f);
    BLVariable vb("t_bool", true);
    BLVariable vs("t_text", "abc");
    BLVariable vw("t_wtext", u"x");
    ExpectViews(vi, {3, 3, true, "3"});
    // The bool view follows the float and not the integer: 0.25 truncates to 0 but still counts as
    // true.
    ExpectViews(vf, {0.25f, 0, true, "0.25"});
    ExpectViews(vb, {1, 1, true, "1"});
    ExpectViews(vs, {0, 0, false, "abc"});
    EXPECT_EQ(vw.GetType(), BLVariable::kWString);

    struct Case {
        BLVariable* var;
        const char16_t* text;
        // Numbers are read from the start of the text and the rest is ignored, so "-7xyz" gives -7
        // and "abc" gives 0. An integer variable keeps just the whole part, hence "1.9" reads back
        // as "1". Text variables keep what was typed, and "True" counts as true although its
        // numeric views are 0.
        Views expected;
    } cases[] = {
        {&vi, u"12", {12, 12, true, "12"}},    {&vi, u"1.9", {1, 1, true, "1"}},
        {&vi, u"abc", {0, 0, false, "0"}},     {&vi, u"-7xyz", {-7, -7, true, "-7"}},
        {&vf, u"2.5", {2.5f, 2, true, "2.5"}}, {&vf, u"-0.5", {-0.5f, 0, true, "-0.5"}},
        {&vf, u"0", {0, 0, false, "0"}},       {&vb, u"yes", {1, 1, true, "1"}},
        {&vb, u"OFF", {0, 0, false, "0"}},     {&vb, u"2", {1, 1, true, "1"}},
        {&vb, u"false", {0, 0, false, "0"}},   {&vs, u"3.5x", {3.5f, 3, true, "3.5x"}},
        {&vw, u"True", {0, 0, true, "True"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os::WideToUtf8(c.text));
        EXPECT_TRUE(c.var->SetFromText(c.text));
        ExpectViews(*c.var, c.expected);
    }
    // Setters convert to the variable's own type.
    vi.SetFloat(7.8f);
    // 7.8 is cut to 7 on the way in, so the fraction is gone from the float view as well.
    ExpectViews(vi, {7, 7, true, "7"});
    vf.SetInt(4);
    ExpectViews(vf, {4, 4, true, "4"});
    vb.SetInt(0);
    ExpectViews(vb, {0, 0, false, "0"});
    vi = 5;
    vf = 1.5f;
    vb = true;
    vw = u"\u20ac";
    EXPECT_EQ(vi.GetInt(), 5);
    EXPECT_EQ(vf.GetFloat(), 1.5f);
    EXPECT_TRUE(vb.GetBool());
    EXPECT_EQ(vw.GetWString().View(), std::u16string_view(u"\u20ac"));
    EXPECT_STREQ(vw.GetString().GetText(), "\x80"); // the narrow view is Windows-1252
}

TEST(Variable, FloatValuesWithoutAnIntegerGiveTheNearestIntegerView) {
    BLVariable v("t_gamma", 1.0f);
    // Converting a float outside the int range is undefined in C++, so the view has to be clamped
    // first; NaN has no nearest integer and gives 0. 2147483520 is the largest float below 2^31
    // and must pass through unclamped.
    struct Case {
        const char* line;
        int i;
    } cases[] = {
        {"set t_gamma 1e10", INT_MAX}, {"set t_gamma -1e10", INT_MIN}, {"set t_gamma inf", INT_MAX},
        {"set t_gamma -inf", INT_MIN}, {"set t_gamma nan", 0},         {"set t_gamma 2147483520", 2147483520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(GetCommandManager()->Execute(c.line));
        EXPECT_EQ(v.GetInt(), c.i);
    }
    // An integer variable given such a float takes the nearest integer.
    BLVariable i("t_level", 3);
    EXPECT_TRUE(i.SetFloat(-1e10f));
    // The limit is stored as the value itself here, whereas the float variable above keeps its
    // float and clamps just the integer view.
    EXPECT_EQ(i.GetInt(), INT_MIN);
}

// A handler that records its calls. It runs once before a change, when returning false refuses it,
// and once after.
struct HandlerLog {
    // Shared by the whole program because the handler is a static function without an object, so a
    // test must clear it before counting calls.
    static std::vector<std::string> calls;
    static bool Limit(BLVariable* v, bool before, const BLWString& text) {
        calls.push_back(std::string(before ? "before " : "after ") + text.ToNarrow().GetText() + " was " +
                        v->GetString().GetText());
        // Refuses texts of three or more characters, and just in the call before the change: "42"
        // passes, "100" does not.
        return !before || BLString(text.ToNarrow()).GetLength() < 3;
    }
};
std::vector<std::string> HandlerLog::calls;

TEST(Variable, HandlerIsAskedBeforeAndToldAfterAndMayRefuse) {
    HandlerLog::calls.clear();
    BLVariable v("t_limited", 1, 0, &HandlerLog::Limit);
    EXPECT_TRUE(v.SetInt(42));
    // During the first call the variable still holds 1; by the second it already holds 42.
    EXPECT_EQ(HandlerLog::calls, (std::vector<std::string>{"before 42 was 1", "after 42 was 42"}));
    HandlerLog::calls.clear();
    EXPECT_FALSE(v.SetInt(100));
    EXPECT_FALSE(v.SetString("1000"));
    // Assignment by operator must pass the handler too, so the refusal shows in the value that
    // stays.
    v = 999;
    EXPECT_EQ(v.GetInt(), 42);
    EXPECT_EQ(HandlerLog::calls.size(), 3u); // only the "before" questions
    // HandleSet gets the part of the command line after the word "set".
    EXPECT_FALSE(GetVariableManager()->HandleSet("t_limited 555"));
    EXPECT_TRUE(ConsoleHas("refused", 1));
    EXPECT_EQ(v.GetInt(), 42);
}

TEST(Variable, OverrideRefusesEveryAssignment) {
    BLVariable v("t_over", 2.0f);
    // While the override is on, setters and operator= alike leave the value alone; switching it
    // off makes the variable assignable again.
    v.SetOverride(true);
    EXPECT_FALSE(v.SetFloat(3.0f));
    EXPECT_FALSE(v.SetBool(false));
    v = 9.0f;
    EXPECT_EQ(v.GetFloat(), 2.0f);
    v.SetOverride(false);
    EXPECT_TRUE(v.SetFloat(3.0f));
    EXPECT_EQ(v.GetFloat(), 3.0f);
}

TEST(Variable, DiffersFromIgnoresCase) {
    BLVariable v("t_lang", u"de");
    // Case is ignored, so a change from "de" to "DE" does not count as a difference.
    EXPECT_FALSE(v.DiffersFrom(u"DE"));
    EXPECT_TRUE(v.DiffersFrom(u"en"));
    EXPECT_TRUE(v.DiffersFrom(u""));
}

// A ranged variable takes only a whole number of its type within its range, from any
// source; a refused text keeps the value, and only the first refusal is logged.
TEST(Variable, ARangedVariableRefusesTextsOutsideItsRange) {
    BLVariable port("t_ranged_port", 58282, 0);
    // The bounds belong to the range: 65535 here and 0.5 below are both accepted.
    SetVariableRange(port, 1, 65535);
    BLVariable rate("t_ranged_rate", 1.5f, 0);
    SetVariableRange(rate, 0.5, 4.0);
    // The rows run in order on the same two variables, so a refused row expects the value left by
    // the last accepted one: "2.5" after "+1" leaves 1. Blanks around the number and a leading
    // plus are allowed, but trailing letters, an empty text, or a fraction for an integer are not.
    struct Case {
        BLVariable* variable;
        const char16_t* text;
        bool taken;
        const char* value; // after the case
    } cases[] = {
        {&port, u"abc", false, "58282"},    {&port, u"-99999999999", false, "58282"},
        {&port, u"999999", false, "58282"}, {&port, u"0", false, "58282"},
        {&port, u"12abc", false, "58282"},  {&port, u"", false, "58282"},
        {&port, u"65535", true, "65535"},   {&port, u" 8080 ", true, "8080"},
        {&port, u"+1", true, "1"},          {&port, u"2.5", false, "1"},
        {&rate, u"2.5", true, "2.5"},       {&rate, u"nan", false, "2.5"},
        {&rate, u"inf", false, "2.5"},      {&rate, u"4.01", false, "2.5"},
        {&rate, u"0.5", true, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable->GetName().GetText()) + " " + os::WideToNarrow(c.text));
        EXPECT_EQ(c.variable->SetFromText(BLWString(c.text)), c.taken);
        EXPECT_STREQ(c.variable->GetString().GetText(), c.value);
    }
    // Named once per variable, with the refused text, the range and the value kept.
    int portLines = 0, rateLines = 0;
    // Scans the recent console lines and adds one for each that names the variable; several
    // refusals per variable must leave a single line.
    for (int i = 0; i < 40; ++i) {
        portLines += LastLine(i).find("Variable t_ranged_port:") != std::string::npos;
        rateLines += LastLine(i).find("Variable t_ranged_rate:") != std::string::npos;
    }
    EXPECT_EQ(portLines, 1);
    EXPECT_EQ(rateLines, 1);
    EXPECT_TRUE(ConsoleHas("Variable t_ranged_port: \"abc\" refused (valid: 1 to 65535), 58282 kept", 40));
    // Code is held to the range too.
    EXPECT_FALSE(port.SetInt(70000));
    EXPECT_FALSE(rate.SetFloat(-1.0f));
    // Still the 1 from the "+1" row, since 70000 was refused.
    EXPECT_EQ(port.GetInt(), 1);
    EXPECT_TRUE(port.SetInt(443));
}

// A variable checked for its type alone takes from a text only a whole value of its
// type; values the code sets are converted as for any variable.
TEST(Variable, ATypedVariableRefusesTextsOfAnotherType) {
    BLVariable count("t_typed_count", 3, 0);
    BLVariable scale("t_typed_scale", 1.5f, 0);
    BLVariable on("t_typed_on", true, 0);
    // Sets no bounds beyond what the type can hold, so the integer variable accepts the full int
    // range.
    for (BLVariable* v : {&count, &scale, &on}) SetVariableTyped(*v);
    // The whole text must be a value of the type. 2147483648 is one above the int maximum and is
    // refused, while -2147483648 is the minimum and is taken. 3.4e39 exceeds what a float can
    // hold, "0,5" uses a comma, and "onward" merely begins with a valid word. Rows run in order,
    // so a refused one expects the value before it.
    struct Case {
        BLVariable* variable;
        const char16_t* text;
        bool taken;
        const char* value; // after the case
    } cases[] = {
        {&count, u"abc", false, "3"},
        {&count, u"1.9", false, "3"},
        {&count, u"-7xyz", false, "3"},
        {&count, u"", false, "3"},
        {&count, u"2147483648", false, "3"},
        {&count, u"-2147483648", true, "-2147483648"},
        {&count, u" 12 ", true, "12"},
        {&scale, u"nan", false, "1.5"},
        {&scale, u"-inf", false, "1.5"},
        {&scale, u"3.4e39", false, "1.5"},
        {&scale, u"0,5", false, "1.5"},
        {&scale, u"-2", true, "-2"},
        {&scale, u"2.5e3", true, "2500"},
        {&on, u"maybe", false, "1"},
        {&on, u"", false, "1"},
        {&on, u"OFF", true, "0"},
        {&on, u"yes", true, "1"},
        {&on, u"0", true, "0"},
        {&on, u"2", true, "1"},
        {&on, u"onward", false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable->GetName().GetText()) + " " + os::WideToNarrow(c.text));
        EXPECT_EQ(c.variable->SetFromText(BLWString(c.text)), c.taken);
        EXPECT_STREQ(c.variable->GetString().GetText(), c.value);
    }
    // The message quotes the first refused text of each variable, so these checks depend on which
    // row comes first in the table.
    EXPECT_TRUE(ConsoleHas("Variable t_typed_count: \"abc\" refused (valid: whole numbers -2147483648 to "
                           "2147483647), 3 kept",
                           60));
    EXPECT_TRUE(ConsoleHas("Variable t_typed_scale: \"nan\" refused (not a number), 1.5 kept", 60));
    EXPECT_TRUE(ConsoleHas("Variable t_typed_on: \"maybe\" refused (valid: 1, 0, on, off, yes, no, true, "
                           "false), 1 kept",
                           60));
    // The code's values are the variable's type by construction.
    EXPECT_TRUE(count.SetFloat(7.8f));
    // A float set by code is truncated as usual, although the text "1.9" was refused for the same
    // variable.
    EXPECT_EQ(count.GetInt(), 7);
    EXPECT_TRUE(on.SetInt(5));
    EXPECT_TRUE(on.GetBool());
}

TEST(VariableManager, FindUnregisterAndSetCommand) {
    BLVariableManager* m = GetVariableManager();
    {
        BLVariable v("t_Scoped", 1, BLVariable::kReadOnly);
        // The lookup ignores case and returns the registered object itself, not a copy.
        EXPECT_EQ(m->Find("T_SCOPED"), &v);
        // Read-only at the console, assignable by code.
        EXPECT_FALSE(GetCommandManager()->Execute("set t_scoped 5"));
        // The message uses the spelling the variable was created with, not the one typed.
        EXPECT_EQ(LastLine(), "?variable t_Scoped is read-only");
        EXPECT_EQ(v.GetInt(), 1);
        EXPECT_TRUE(v.SetInt(5));
        EXPECT_EQ(v.GetInt(), 5);
    }
    // The variable was destroyed at the end of the block, and that must take it out of the
    // manager; otherwise Find would return a dangling pointer.
    EXPECT_EQ(m->Find("t_scoped"), nullptr);

    BLVariable w("t_settable", "a");
    // An unquoted value runs to the end of the line, so it may contain spaces; surrounding quotes
    // and outer blanks are dropped. A name without a value prints the current one and succeeds.
    // The failing rows leave the earlier value in place.
    struct Case {
        const char* line;
        bool ok;
        const char* value;
        // Null where the console output is not checked.
        const char* lastLine;
    } cases[] = {
        {"set t_settable hello world", true, "hello world", nullptr},
        {"set   T_SETTABLE   \"quoted text\"  ", true, "quoted text", nullptr},
        {"set t_settable", true, "quoted text", "t_settable = \"quoted text\""},
        {"set t_nothere 1", false, "quoted text", "?variable t_nothere not found"},
        {"set", false, "quoted text", "?Usage: set [name] [value]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(GetCommandManager()->Execute(c.line), c.ok);
        EXPECT_STREQ(w.GetString().GetText(), c.value);
        if (c.lastLine) {
            EXPECT_EQ(LastLine(), c.lastLine);
        }
    }
}

// Gives each test a temporary folder for its q4.cfg and a manager without leftover entries.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        BLFileSystem::RemoveAllDevices();
        // The manager outlives a test, and entries it keeps for unknown variables are written by
        // the next save, so they would turn up in another test's file.
        GetVariableManager()->ClearUnknownConfig();
    }
    void TearDown() override { GetVariableManager()->ClearUnknownConfig(); }
    BLWString Cfg() const { return W(dir / "q4.cfg"); }
    TempDir dir;
};

TEST_F(ConfigTest, PersistentValuesSurviveSaveAndLoad) {
    BLVariable keep("t_cfg_keep", 10, BLVariable::kPersistent);
    // Read-only blocks the console command, not code or a loaded file, so this value must come
    // back as well.
    BLVariable name("t_cfg_name", u"", BLVariable::kPersistent | BLVariable::kReadOnly);
    BLVariable temp("t_cfg_temp", 1.0f, 0);
    keep = 77;
    // Quotes, angle brackets and the ampersand need escaping in XML, and the accented letter
    // checks the encoding.
    name = u"Ren\u00e9 \"<&>\"";
    temp = 5.0f;
    ASSERT_TRUE(GetVariableManager()->SaveConfig(Cfg()));
    std::string saved = ReadText(dir / "q4.cfg");
    // These two bytes are the byte order mark of little-endian UTF-16.
    EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
    EXPECT_FALSE(std::filesystem::exists(dir / "q4.cfg.tmp"));

    // Every variable is moved off its saved value, so a load that did nothing could not pass.
    keep = 1;
    name = u"";
    temp = 2.0f;
    ASSERT_TRUE(GetVariableManager()->LoadConfig(Cfg()));
    EXPECT_EQ(keep.GetInt(), 77);
    EXPECT_EQ(name.GetWString().View(), std::u16string_view(u"Ren\u00e9 \"<&>\""));
    EXPECT_EQ(temp.GetFloat(), 2.0f); // not persistent: not in the file
}

TEST_F(ConfigTest, DamagedEntriesAreSkippedAndUnknownOnesKept) {
    BLVariable a("t_cfg_a", 0, BLVariable::kPersistent);
    BLVariable b("t_cfg_b", false, BLVariable::kPersistent);
    // The Var without a name and the one without a value account for the two ignored entries. The
    // Other element must not set t_cfg_b although its attributes are complete, and a name that no
    // variable has is kept for the next save.
    WriteText(dir / "q4.cfg", "<Q4Config Version=\"1\">\n"
                              "  <Var Name=\"t_cfg_a\" Value=\"12\"/>\n"
                              "  <Var Value=\"3\"/>\n"
                              "  <Var Name=\"t_cfg_b\"/>\n"
                              "  <Var Name=\"t_from_a_mod\" Value=\"kept\"/>\n"
                              "  <Other Name=\"t_cfg_b\" Value=\"1\"/>\n"
                              "</Q4Config>\n");
    ASSERT_TRUE(GetVariableManager()->LoadConfig(Cfg()));
    EXPECT_EQ(a.GetInt(), 12);
    EXPECT_FALSE(b.GetBool());
    EXPECT_TRUE(ConsoleHas("2 entries ignored", 1));
    // Saving over the same file must write the unknown entry back; otherwise the setting would be
    // lost whenever its variable is not registered.
    ASSERT_TRUE(GetVariableManager()->SaveConfig(Cfg()));
    BLXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(Cfg()));
    bool found = false;
    for (BLXmlElement* e = doc.RootElement()->FirstChildElement("Var"); e; e = e->NextSiblingElement("Var"))
        if (os::wcsicmp(e->Attribute("Name"), u"t_from_a_mod") == 0)
            found = std::u16string(e->Attribute("Value")) == u"kept";
    EXPECT_TRUE(found);
}

TEST_F(ConfigTest, RefusedValuesKeepTheDefaultAndAreNotWrittenBack) {
    BLVariable port("t_cfg_port", 58282, BLVariable::kPersistent);
    SetVariableRange(port, 1, 65535);
    WriteText(dir / "q4.cfg", "<Q4Config Version=\"1\">\n"
                              "  <Var Name=\"t_cfg_port\" Value=\"abc\"/>\n"
                              "</Q4Config>\n");
    // A refused value does not make the load fail; the variable just keeps its default.
    ASSERT_TRUE(GetVariableManager()->LoadConfig(Cfg()));
    EXPECT_EQ(port.GetInt(), 58282);
    EXPECT_TRUE(ConsoleHas("Variable t_cfg_port: \"abc\" refused", 5));
    ASSERT_TRUE(GetVariableManager()->SaveConfig(Cfg()));
    BLXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(Cfg()));
    std::u16string written;
    for (BLXmlElement* e = doc.RootElement()->FirstChildElement("Var"); e; e = e->NextSiblingElement("Var"))
        if (os::wcsicmp(e->Attribute("Name"), u"t_cfg_port") == 0) written = e->Attribute("Value");
    // The file now holds the value in effect, so the refused "abc" is gone after one save.
    EXPECT_EQ(written, u"58282");
}

TEST_F(ConfigTest, ForeignOrBrokenFilesAreRefusedWithTheirName) {
    BLVariable a("t_cfg_c", 4, BLVariable::kPersistent);
    // A wrong root element, a different version and a missing closing tag. Each body offers 9, so
    // the value staying at 4 shows that nothing was applied, even from the entry that is complete
    // before the third one breaks off.
    const char* bodies[] = {"<Settings><Var Name=\"t_cfg_c\" Value=\"9\"/></Settings>",
                            "<Q4Config Version=\"2\"><Var Name=\"t_cfg_c\" Value=\"9\"/></Q4Config>",
                            "<Q4Config Version=\"1\"><Var Name=\"t_cfg_c\" Value=\"9\"/>"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        WriteText(dir / "q4.cfg", body);
        EXPECT_FALSE(GetVariableManager()->LoadConfig(Cfg()));
        EXPECT_TRUE(ConsoleHas("q4.cfg", 1)) << LastLine();
        EXPECT_EQ(a.GetInt(), 4);
    }
}

TEST_F(ConfigTest, FailedWriteKeepsThePreviousFile) {
    BLVariable a("t_cfg_d", 4, BLVariable::kPersistent);
    WriteText(dir / "q4.cfg", "previous");
    // The new file, written beside the old one, cannot be made.
    std::filesystem::create_directories(dir / (std::string("q4.cfg") + kWriteSuffix));
    // A folder now occupies the name the new file would be written under, so opening it for
    // writing fails before the old file is touched.
    EXPECT_FALSE(GetVariableManager()->SaveConfig(Cfg()));
    EXPECT_EQ(ReadText(dir / "q4.cfg"), "previous");
    EXPECT_TRUE(ConsoleHas("q4.cfg", 2));
}

} // namespace
