// The helpers the freeplay events share: parameters given in metres and percent, the map
// file test, the nearest path within reach, object copies and the dead-person watch.

#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/shapes/path.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <string>

using freeplaytest::FreeplayTest;

namespace {

class CommonTestSection {
public:
    explicit CommonTestSection(const std::string& xml) {
        EXPECT_TRUE(document.Parse(xml.data(), xml.size())) << xml;
    }
    const BLXmlElement* Get() const { return document.RootElement(); }

private:
    BLXmlDocument document;
};

TEST(FPEventCommonParameters, MetreAndPercentKeysConvertOnlyWhatWasRead) {
    struct Case {
        const char* xml;
        bool present;
        float metres;  // member after the metre read, starting from 2500
        float percent; // member after the percent read, starting from 0.25
    };
    const Case cases[] = {
        {R"(<E><V value="12"/></E>)", true, 600.0f, 0.12f},
        {R"(<E><V value="0.5"/></E>)", true, 25.0f, 0.005f},
        {R"(<E><V value="-3"/></E>)", true, -150.0f, -0.03f},
        {R"(<E><V value="abc"/></E>)", true, 0.0f, 0.0f},
        {R"(<E><W value="12"/></E>)", false, 2500.0f, 0.25f},
        {R"(<E><V/></E>)", false, 2500.0f, 0.25f},
    };
    for (const Case& c : cases) {
        CommonTestSection section(c.xml);
        float metres = 2500.0f;
        float percent = 0.25f;
        EXPECT_EQ(fpcommon::ReadMetreValue(section.Get(), "V", metres), c.present) << c.xml;
        EXPECT_EQ(fpcommon::ReadPercentValue(section.Get(), "V", percent), c.present) << c.xml;
        EXPECT_FLOAT_EQ(metres, c.metres) << c.xml;
        EXPECT_FLOAT_EQ(percent, c.percent) << c.xml;
    }
}

class FPEventCommonTest : public FreeplayTest {};

TEST_F(FPEventCommonTest, TheMapFileIsComparedByItsLastComponentWithoutCase) {
    struct Case {
        const char16_t* map;
        const char16_t* wanted;
        bool same;
    };
    const Case cases[] = {
        {u"2013_fp.q4m", u"2013_fp.q4m", true},      {u"2013_FP.Q4M", u"2013_fp.q4m", true},
        {u"maps/2014_fp.q4m", u"2014_fp.q4m", true}, {u"maps\\2014_Fp.q4m", u"2014_fp.q4m", true},
        {u"2013_fp.q4m", u"2014_fp.q4m", false},     {u"x2013_fp.q4m", u"2013_fp.q4m", false},
        {u"2013_fp.q4", u"2013_fp.q4m", false},      {u"", u"2013_fp.q4m", false},
    };
    for (const Case& c : cases) {
        game->SetMapName(c.map);
        EXPECT_EQ(game->GetMapFileName(), std::u16string(c.map));
        EXPECT_EQ(fpcommon::IsMapFile(c.wanted), c.same);
    }
    EXPECT_FALSE(fpcommon::IsMapFile(nullptr));
}

TEST_F(FPEventCommonTest, TheNearestPathByPrefixMustLieWithinReach) {
    auto make = [&](const char16_t* name, float y) {
        EPath* path = scene->CreatePath();
        path->SetName(name);
        path->mPoints.AddPoint(VisVector_cl(0, y, 0), false);
        path->mPoints.AddPoint(VisVector_cl(1000, y, 0), false);
        return path;
    };
    EPath* near = make(u"escapepath_2", 300);
    EPath* far = make(u"EscapePath_1", 2000);
    make(u"other", 10);
    struct Case {
        const char* prefix;
        float x, y;
        float reach;
        EPath* expected;
    };
    const Case cases[] = {
        {"escapepath", 500, 0, 300.0f, near},    // exactly at the reach
        {"escapepath", 500, 0, 299.0f, nullptr}, // the nearest is too far: no fall-back
        {"ESCAPEPATH_1", 500, 0, 5000.0f, far},  {"escapepath", 500, 2100, 150.0f, far},
        {"nothing", 0, 0, 1e9f, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fpcommon::FindNearestPathWithin(c.prefix, VisVector_cl(c.x, c.y, 0), c.reach), c.expected)
            << c.prefix << " " << c.reach;
}

} // namespace
