/*
 * Checks how a material is read from and written to XML attributes. Reading fills in what is
 * missing, with force and radius derived from the maximum temperature, and turns text into numbers
 * leniently. Writing appends a "material" element to a given parent, and the last test reads that
 * element back to close the circle.
 */
#include "Game/scene/material.h"
#include "re_dodeziz/xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A parse error is reported but doesn't stop the test; without a root element the material keeps
// its constructor values.
EMaterial ReadFrom(const std::string& xml) {
    BLXmlDocument doc;
    EXPECT_TRUE(doc.Parse(xml.data(), xml.size())) << xml;
    EMaterial material;
    if (doc.RootElement()) material.ReadXml(*doc.RootElement());
    return material;
}

} // namespace

TEST(Material, MissingForceAndRadiusFollowMaxtemp) {
    struct Case {
        const char* xml;
        float force, radius;
    };
    // Force is maxtemp / 20 and radius maxtemp / 100, so 600 gives 30 and 6. Without maxtemp the
    // results 20 and 4 match a maxtemp of 400. The two are filled in separately: a given force
    // leaves the radius derived.
    for (const Case& c : {Case{R"(<material name="A" maxtemp="600"/>)", 30.0f, 6.0f},
                          Case{R"(<material name="A" maxtemp="500"/>)", 25.0f, 5.0f},
                          Case{R"(<material name="A"/>)", 20.0f, 4.0f},
                          Case{R"(<material maxtemp="600" force="3"/>)", 3.0f, 6.0f}}) {
        const EMaterial m = ReadFrom(c.xml);
        EXPECT_FLOAT_EQ(m.mForce, c.force) << c.xml;
        EXPECT_FLOAT_EQ(m.mForceRadius, c.radius) << c.xml;
    }
    const EMaterial unnamed = ReadFrom(R"(<material maxtemp="600"/>)");
    EXPECT_STREQ(unnamed.mName.GetText(), "Unnamed");
    EXPECT_FLOAT_EQ(unnamed.mCombustion, 1000.0f);
    EXPECT_FLOAT_EQ(unnamed.mCooling, 2.0f);
}

TEST(Material, NumbersReadAsFarAsTheyAreNumeric) {
    const EMaterial m =
        ReadFrom(R"(<material combustion="12.5abc" cooling="x" burntime=" 7" explode="-1"/>)");
    EXPECT_FLOAT_EQ(m.mCombustion, 12.5f);
    // Text without a leading number gives 0, not the 2.0 used when the attribute is absent.
    EXPECT_FLOAT_EQ(m.mCooling, 0.0f);
    EXPECT_FLOAT_EQ(m.mBurnTime, 7.0f);
    EXPECT_TRUE(m.mExplode) << "any value but 0";
    EXPECT_FALSE(ReadFrom(R"(<material explode="0"/>)").mExplode);
}

TEST(Material, WritesEveryAttributeInOrderWithTwoDecimals) {
    EMaterial m("Straw");
    m.mCombustion = 1.005f;
    m.mMaxTemp = 250.0f;
    m.mExplode = true;
    BLXmlElement parent("Materials");
    m.WriteXml(parent);
    BLXmlElement* e = parent.FirstChildElement("material");
    ASSERT_NE(e, nullptr);
    const char* names[] = {"name",    "combustion", "maxtemp", "burntime",    "chargetime",
                           "cooling", "heatres",    "force",   "forceradius", "explode"};
    int i = 0;
    for (BLXmlAttribute* a = e->FirstAttribute(); a; a = a->Next(), ++i) {
        // Stops before names is indexed past its end.
        ASSERT_LT(i, 10);
        EXPECT_EQ(BLString(a->Name()).View(), names[i]);
    }
    EXPECT_EQ(i, 10);
    EXPECT_TRUE(std::u16string_view(e->Attribute("maxtemp")) == u"250.00");
    // Changing mMaxTemp alone doesn't derive the radius again: 250 would give 2.50.
    EXPECT_TRUE(std::u16string_view(e->Attribute("forceradius")) == u"4.00");
    EXPECT_TRUE(std::u16string_view(e->Attribute("explode")) == u"1");

    const EMaterial back = [&] {
        EMaterial r;
        r.ReadXml(*e);
        return r;
    }();
    EXPECT_STREQ(back.mName.GetText(), "Straw");
    EXPECT_FLOAT_EQ(back.mMaxTemp, 250.0f);
    EXPECT_TRUE(back.mExplode);
}
