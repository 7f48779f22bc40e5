// The timed message a script leaves: the looked-up text and its display time.

#include "Game/state/Game.h"
#include "re_dodeziz/stringtable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rows fit five seconds plus 0.2 for each character: ten characters give 7, an empty text
// gives 5. How far below zero the time lies makes no difference, and zero is taken as it is. An
// unknown id is shown itself, and it too has ten characters.
TEST(GameFacadeMessagesTest, TheTextIsLookedUpAndANegativeTimeFollowsItsLength) {
    Game game;
    game.MakeCurrent();
    GetStringTable()->Add(u"ID_FACADE_MSG_TEN", u"0123456789");
    struct Case {
        const char* id;
        float seconds;
        std::u16string text;
        float expected;
    } cases[] = {
        {"ID_FACADE_MSG_TEN", -1.0f, u"0123456789", 7.0f},
        {"ID_FACADE_MSG_TEN", -30.0f, u"0123456789", 7.0f},
        {"ID_FACADE_MSG_TEN", 0.0f, u"0123456789", 0.0f},
        {"ID_FACADE_MSG_TEN", 2.5f, u"0123456789", 2.5f},
        {"NO_SUCH_ID", -1.0f, u"NO_SUCH_ID", 7.0f},
        {nullptr, -1.0f, u"", 5.0f},
        {nullptr, 3.0f, u"", 3.0f},
    };
    for (const Case& c : cases) {
        Game::ShowMessage(c.id, c.seconds);
        EXPECT_EQ(std::u16string(game.GetTimedMessage().GetText()), c.text) << (c.id ? c.id : "null");
        EXPECT_FLOAT_EQ(game.GetTimedMessageTime(), c.expected) << (c.id ? c.id : "null") << " " << c.seconds;
    }
    // The panel's text leaves the timed message alone.
    Game::ShowPanelText("ID_FACADE_MSG_TEN", -1.0f);
    // 3.0 is the time the last row left; the panel's text of ten characters would have made it 7.
    EXPECT_FLOAT_EQ(game.GetTimedMessageTime(), 3.0f);
}

} // namespace
