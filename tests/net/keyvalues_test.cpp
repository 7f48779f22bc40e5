// The key/value record: its text form both ways, the pair operations and the
// difference that the master server is sent.
#include "net/keyvalues.h"

#include <gtest/gtest.h>

namespace {

TEST(NetKeyValuesTest, ParsesOnlyWellFormedTexts) {
    struct Case {
        const char* text;
        bool ok;
        int count;
    };
    // A separator has to stand between two pairs, so "a=1;" and "a=1;;b=2" fail, while "a=1;a=2"
    // parses and counts 1 because the second pair replaces the first.
    const Case cases[] = {
        {"game=ZA2012", true, 1}, {"a=1;b=2", true, 2}, {"a=1;a=2", true, 1}, {"a=1;", false, 0},
        {"", false, 0},           {"=1", false, 0},     {"a=1=2", false, 0},  {"a", false, 0},
        {"a=1;;b=2", false, 0},   {"=", false, 0},
    };
    for (const Case& c : cases) {
        NetKeyValues record;
        // The pair set beforehand shows that Parse starts from an empty record: "game=ZA2012" must
        // leave a count of 1, not 2, and a failed text a count of 0.
        record.Set("old", "x");
        EXPECT_EQ(record.Parse(c.text), c.ok) << c.text;
        EXPECT_EQ(record.GetCount(), c.count) << c.text << ": a failed parse leaves the record empty";
    }
    NetKeyValues record;
    ASSERT_TRUE(record.Parse("a=1;a=2"));
    std::string value;
    ASSERT_TRUE(record.Get("a", value));
    EXPECT_EQ(value, "2") << "the last of duplicate keys wins";
    EXPECT_FALSE(record.Parse(std::string(2047, ';')));
}

TEST(NetKeyValuesTest, WritesThePairsInKeyOrder) {
    NetKeyValues record;
    EXPECT_EQ(record.ToText(), "");
    // The keys go in backwards, so a record that kept the order of insertion would give "b=2;a=1"
    // and fail below.
    record.Set("b", "2");
    record.Set("a", "1");
    EXPECT_EQ(record.ToText(), "a=1;b=2");
    NetKeyValues back;
    ASSERT_TRUE(back.Parse(record.ToText()));
    EXPECT_TRUE(back.Equals(record));
}

TEST(NetKeyValuesTest, SetGetRemoveAndEquals) {
    NetKeyValues record;
    // An empty key or an empty value is refused and nothing is stored, in line with Parse refusing
    // "=1".
    EXPECT_FALSE(record.Set("", "1"));
    EXPECT_FALSE(record.Set("a", ""));
    EXPECT_EQ(record.GetCount(), 0);
    EXPECT_TRUE(record.Set("a", "1"));
    EXPECT_TRUE(record.Set("a", "3"));
    std::string value;
    EXPECT_TRUE(record.Get("a", value));
    EXPECT_EQ(value, "3");
    EXPECT_FALSE(record.Get("b", value));

    std::unique_ptr<NetKeyValues> copy = record.Clone();
    EXPECT_TRUE(copy->Equals(record));
    // The clone must be independent. If this change reached the original too, the two would still
    // be equal.
    copy->Set("a", "4");
    EXPECT_FALSE(copy->Equals(record)) << "same keys, another value";
    // Putting the value back first leaves the extra key as the one difference that the next
    // comparison can find.
    copy->Set("a", "3");
    copy->Set("b", "1");
    EXPECT_FALSE(copy->Equals(record)) << "another number of pairs";
    EXPECT_TRUE(copy->Remove("b"));
    EXPECT_FALSE(copy->Remove("b"));
    EXPECT_TRUE(copy->Equals(record));
    copy->Clear();
    EXPECT_EQ(copy->GetCount(), 0);
}

TEST(NetKeyValuesTest, DiffHoldsOnlyMissingOrChangedPairsAndMergeTakesThem) {
    NetKeyValues sent;
    sent.Parse("a=1;b=2;c=3");
    NetKeyValues now;
    now.Parse("a=1;b=5;d=4");
    // The older record is asked and the newer one is passed in: a is equal and left out, b changed
    // from 2 to 5, and d is missing from the older one.
    std::unique_ptr<NetKeyValues> diff = sent.Diff(now);
    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->ToText(), "b=5;d=4") << "c, gone from the new record, is not a change";
    sent.Merge(*diff);
    EXPECT_EQ(sent.ToText(), "a=1;b=5;c=3;d=4");
    // The merged record still holds c, yet the answer is null, because pairs found in the older
    // record alone do not count. A caller has to test for null before using the result.
    EXPECT_EQ(sent.Diff(now), nullptr) << "nothing changed: no record";
    NetKeyValues empty;
    EXPECT_EQ(empty.Diff(now)->ToText(), now.ToText()) << "against nothing sent, the whole record";
}

} // namespace
