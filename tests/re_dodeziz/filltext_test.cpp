// A table text's "%s" places filled in turn: what the notices and the update page show.
#include "re_dodeziz/stringtable.h"

#include <gtest/gtest.h>

namespace {

TEST(FillInTextValues, EachPlaceTakesTheNextValueAndExtraValuesAreLeftOut) {
    struct Case {
        const char16_t* text;
        std::u16string first, second;
        const char16_t* shown;
    } cases[] = {
        {u"Save '%s' in %s is damaged.", u"Monday", u"save.qsg", u"Save 'Monday' in save.qsg is damaged."},
        {u"No places here.", u"a", u"b", u"No places here."},
        {u"Only %s.", u"one", u"two", u"Only one."},
        // A value holding "%s" itself is not filled in again.
        {u"%s and %s", u"%s", u"x", u"%s and x"},
        {u"%s%s", u"", u"end", u"end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillInTextValues(c.text, {c.first, c.second}), std::u16string(c.shown))
            << std::string(c.shown, c.shown + std::char_traits<char16_t>::length(c.shown));
}

} // namespace
