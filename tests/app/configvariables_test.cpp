// The configuration file's variables: a value that is not of the variable's type or lies
// outside the values the game can use keeps the default, is named once in the log and is
// not what the configuration is written with; a good value is taken.
#include "platform/os/text.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "support/consolemark.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One variable with the texts it must refuse and one it must take. A new row needs at least one
// refused text, because the log check reads the first, and a taken value whose text differs from
// the default's, because the test tells by that difference that it was set.
struct ConfigCase {
    const char* name;
    std::vector<const char16_t*> refused;
    const char16_t* taken;
};

// Besides plain words, the rows try numbers with a tail such as 60%, fractions for whole numbers,
// and values just past a limit, such as 101 for q4_lightfactor. 1e39 is above the largest float,
// about 3.4e38, and -99999999999 does not fit in 32 bits.
const ConfigCase kConfigCases[] = {
    {"q4_bandwidthadaptionmethod", {u"3", u"-1", u"fast"}, u"2"},
    {"s_mousespeed", {u"abc", u"60%"}, u"80"},
    {"ui_tooltips", {u"maybe", u""}, u"off"},
    {"ui_novideostream", {u"2x"}, u"yes"},
    {"r_particlebounce", {u"1.5", u"-0.1", u"bouncy"}, u"0.5"},
    {"q4_minfiretemp", {u"cold", u"-1e39"}, u"-20000"},
    {"r_anim_usethread", {u"yes please"}, u"0"},
    {"e_terrainthread", {u"threads"}, u"false"},
    {"r_physx_usethread", {u"abc"}, u"0"},
    {"q4_lightfactor", {u"-1", u"101", u"dim"}, u"2"},
    {"q4_sunrise", {u"25", u"-1", u"dawn"}, u"6.5"},
    {"q4_sunset", {u"24.5", u"dusk"}, u"20"},
    {"q4_sunx", {u"far"}, u"30000"},
    {"q4_suny", {u"1e39"}, u"15000"},
    {"q4_sunz", {u"nan", u"inf"}, u"4500"},
    {"q4_sunheight", {u"1.5", u"-99999999999", u"high"}, u"30000"},
    {"q4_difficulty", {u"hard", u"1.0"}, u"2"},
    {"q4_highlightnewvehicles", {u"abc"}, u"0"},
    {"q4_detaillevel", {u"high"}, u"1"},
    {"q4_shadow_object", {u"64px"}, u"32"},
    {"q4_shadow_terrain", {u"big"}, u"256"},
    {"q4_footprints", {u"x"}, u"no"},
    {"q4_footprinttime", {u"3601", u"-1", u"long"}, u"30"},
    {"q4_make_screenshot", {u"x"}, u"0"},
    {"q4_tutorialenabled", {u"x"}, u"0"},
    {"q4_showFireDroneHint", {u"x"}, u"0"},
    {"q4_showFireHelicopterHint", {u"x"}, u"0"},
    {"r_gamma", {u"bright", u"inf"}, u"2"},
    {"q4_fakeshadow", {u"x"}, u"0"},
    {"q4_voiceactive", {u"x"}, u"0"},
    {"r_hdr", {u"x"}, u"0"},
    {"start_resolution_x", {u"1920x1080", u"-1", u"16385"}, u"1920"},
    {"start_resolution_y", {u"tall"}, u"1080"},
    {"start_lightingdetail", {u"6", u"-1"}, u"5"},
    {"start_upscale", {u"high"}, u"1"},
    {"start_shadowdetail", {u"9"}, u"2"},
    {"start_postdetail", {u"3.5"}, u"4"},
    {"start_effectdetail", {u"-4"}, u"3"},
    {"start_antialias", {u"on"}, u"1"},
    {"a_2dvolume", {u"loud"}, u"0.25"},
    {"a_3dvolume", {u"nan"}, u"0.75"},
    {"a_voicevolume", {u"1,5"}, u"0.5"},
    {"a_musicvolume", {u""}, u"0.5"},
    {"a_videovolume", {u"0.5.1"}, u"0.5"},
    {"soundMaxDistance", {u"far"}, u"5000"},
    {"q4_voicevolume", {u"x"}, u"0.5"},
    {"q2012_freeplay_endless", {u"x"}, u"0"},
    {"q2012_freeplay_training", {u"x"}, u"1"},
    {"q2013_freeplay_training", {u"x"}, u"1"},
    {"q2014_freeplay_training", {u"x"}, u"1"},
    {"za2012_mode_active", {u"x"}, u"1"},
    {"sw2013_mode_active", {u"x"}, u"1"},
    {"sw2014_mode_active", {u"x"}, u"1"},
    {"q2012_multiplay_map", {u"two"}, u"3"},
    {"q4_scrollspeed", {u"fast"}, u"2"},
    {"s_debug", {u"x"}, u"1"},
    {"s_debuglevel", {u"verbose"}, u"1"},
};

TEST(ConfigVariables, AValueTheGameCannotUseKeepsTheDefaultAndIsNamedOnce) {
    for (const ConfigCase& c : kConfigCases) {
        SCOPED_TRACE(c.name);
        BLVariable* v = GetVariableManager()->Find(c.name);
        // A failed ASSERT leaves the whole test, so the rows after this one are not run.
        ASSERT_NE(v, nullptr) << "not in the game";
        EXPECT_TRUE(v->IsPersistent());
        ASSERT_TRUE(v->ResetToDefault());
        // A refusal is logged once per variable, so an earlier one is forgotten here; otherwise
        // the count of one line below could fail.
        ResetVariableRefusal(*v);
        // An owned copy of the default's text, taken before any refused value is tried.
        const std::string kept = v->GetString().GetText();
        testsupport::ConsoleMark mark;
        for (const char16_t* text : c.refused) {
            SCOPED_TRACE(os::WideToNarrow(text));
            EXPECT_FALSE(v->SetFromText(BLWString(text)));
            // Compared after each text, so a value that slips in is reported with the text that
            // caused it.
            EXPECT_EQ(v->GetString().GetText(), kept);
        }
        // Named once, with the first refused text, whatever followed it.
        const std::vector<std::string> lines = mark.Since();
        // ASSERT, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 matches only at the start of the line. For q4_sunrise it must
        // begin with !Variable q4_sunrise: "25" refused ( and the reason after the bracket is left
        // open.
        EXPECT_EQ(lines[0].rfind(std::string("!Variable ") + c.name + ": \"" +
                                     os::WideToNarrow(c.refused[0]) + "\" refused (",
                                 0),
                  0u)
            << lines[0];
        EXPECT_NE(lines[0].find("), " + kept + " kept"), std::string::npos) << lines[0];
        // Set after the log was read, so its own output cannot change the count; it also shows
        // that earlier refusals do not block a good value.
        EXPECT_TRUE(v->SetFromText(BLWString(c.taken)));
        EXPECT_NE(v->GetString().GetText(), kept) << "the good value is taken";
        // The variable outlives this test in the shared manager, so the default is put back for
        // whatever runs next in the process.
        v->ResetToDefault();
    }
}

} // namespace
