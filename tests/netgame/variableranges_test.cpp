// The network and mixer settings a player's configuration file may spoil: a value that is
// not a valid number for its use keeps the default and is named once in the log.
#include "audio/soundsystem.h"
#include "net/game/gamefinder.h"
#include "platform/os/text.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "support/consolemark.h"

#include <gtest/gtest.h>
#include <string>

namespace {

BLVariable& GameServerPortVariable() {
    BLVariable* v = GetVariableManager()->Find("game_server_port");
    EXPECT_NE(v, nullptr);
    return *v;
}

TEST(VariableRanges, PortsAndTheMixFrequencyRefuseWhatTheyCannotUse) {
    BLVariable& gamePort = GameServerPortVariable();
    struct Case {
        BLVariable* variable;
        const char16_t* text;
        const char* kept;
    } cases[] = {
        {&gamePort, u"abc", "58282"},         {&gamePort, u"0", "58282"},
        {&gamePort, u"70000", "58282"},       {&a_mixfrequency, u"-99999999999", "22050"},
        {&a_mixfrequency, u"7999", "22050"},  {&match_making_port, u"999999", "12345"},
        {&match_making_port, u"-1", "12345"}, {&master_server_port, u"port", "54322"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable->GetName().GetText()) + " " + os::WideToNarrow(c.text));
        ASSERT_TRUE(c.variable->ResetToDefault());
        ResetVariableRefusal(*c.variable);
        testsupport::ConsoleMark mark;
        EXPECT_FALSE(c.variable->SetFromText(BLWString(c.text)));
        EXPECT_STREQ(c.variable->GetString().GetText(), c.kept);
        const std::vector<std::string> lines = mark.Since();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string("Variable ") + c.variable->GetName().GetText() + ": \""),
                  std::string::npos)
            << lines[0];
        // Named once: the next refusal of the same variable is silent.
        testsupport::ConsoleMark again;
        EXPECT_FALSE(c.variable->SetFromText(BLWString(c.text)));
        EXPECT_TRUE(again.Since().empty());
    }
    // Valid values are taken.
    EXPECT_TRUE(gamePort.SetFromText(BLWString(u"58283")));
    EXPECT_EQ(gamePort.GetInt(), 58283);
    EXPECT_TRUE(a_mixfrequency.SetFromText(BLWString(u"44100")));
    EXPECT_EQ(a_mixfrequency.GetInt(), 44100);
    for (BLVariable* v : {&gamePort, &a_mixfrequency, &match_making_port, &master_server_port})
        v->ResetToDefault();
}

} // namespace
