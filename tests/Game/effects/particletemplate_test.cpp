/*
 * Checks how particle effect templates are filled from XML files, kept within limits, written back
 * and cached by the manager. The tests write small emitter files to disk, load them through a
 * template or the manager, and compare the layer settings, which hold defaults or derived values
 * where the file is silent. Others save a template and then parse the file or load it into a
 * second template. Game mode belongs to the manager and can change what the same file loads as, so
 * it has to be set before Load. A failed Load empties the template instead of keeping its former
 * layers.
 */
#include "particletestutil.h"

#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "tests/support/filebytes.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using fxtest::CountConsoleLines;
using fxtest::ParticleTest;

namespace {

// Gives the same placeholder text for a missing element and a missing attribute, so callers can
// pass the result of a child lookup straight in, and a failed comparison still prints something
// readable.
std::string AttributeOf(const BLXmlElement* e, const char* name) {
    const char16_t* v = e ? e->Attribute(name) : nullptr;
    return v ? std::string(BLString(v).GetText()) : std::string("<absent>");
}

// LoadLayer overwrites the same t.xml on each call and returns the settings by value, because the
// template that holds them is gone when it returns. The game mode it sets stays with the manager
// until something sets it again.
class ParticleTemplateTest : public ParticleTest {
protected:
    // The first layer of a one-layer file, loaded in the given mode.
    ParticleLayerSettings LoadLayer(const std::string& layerXml, bool gameMode = true) {
        WriteLayer("t", layerXml);
        Manager().SetGameMode(gameMode);
        ParticleEffectTemplate t(BLString("t"));
        // These are expectations because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one. The test goes on after a failure, so the last
        // line falls back to default settings if there is no layer.
        EXPECT_TRUE(t.Load(BLString("base:Emitters/t.xml"))) << layerXml;
        EXPECT_EQ(t.GetLayerCount(), 1);
        return t.GetLayerCount() ? *t.GetLayerSettings(0) : ParticleLayerSettings();
    }
};

// Scale and values are compared apart, as the curve stores them; the effective value is their
// product. A wrong count ends this function before the loop can index past the values, but the
// calling test goes on.
void ExpectCurve(const ParticleCurve& c, float scale, std::vector<float> values, const char* what) {
    EXPECT_FLOAT_EQ(c.mScale, scale) << what;
    ASSERT_EQ(c.mCount, int(values.size())) << what;
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(c.mValues[i], values[i], 1e-6f) << what << " " << i;
}

} // namespace

TEST(ParticleCurve, BlendsEvenlySpreadValues) {
    ParticleCurve c;
    c.Set(2.0f, {0.1f, 0.96f, 0.3f});
    struct Case {
        float t, want;
    };
    // Three values lie at 0, 0.5 and 1. A fraction of 0.25 is halfway between the first two, (0.1
    // + 0.96) / 2 = 0.53, and the scale doubles it to 1.06. Fractions below 0 or above 1 give the
    // first or last value.
    for (const Case& k : {Case{-1.0f, 0.2f}, Case{0.0f, 0.2f}, Case{0.25f, 2.0f * 0.53f}, Case{0.5f, 1.92f},
                          Case{0.75f, 2.0f * 0.63f}, Case{1.0f, 0.6f}, Case{3.0f, 0.6f}})
        EXPECT_NEAR(c.GetValue(k.t), k.want, 1e-5f) << k.t;
    ParticleCurve two;
    two.Set(255.0f, {1.0f, 0.0f});
    EXPECT_NEAR(two.GetValue(0.4f), 153.0f, 1e-3f);
    // A stored particle whose age or lifetime is not finite gives a NaN fraction; it reads as
    // the curve's start (the sanitizer build stops on the index conversion otherwise).
    EXPECT_NEAR(c.GetValue(std::nanf("")), 0.2f, 1e-6f);
    // The sign of the NaN must make no difference: the result is again the first value, 1 times
    // 255.
    EXPECT_NEAR(two.GetValue(-std::nanf("")), 255.0f, 1e-3f);
}

TEST_F(ParticleTemplateTest, AddLayerGivesTheDefaults) {
    ParticleEffectTemplate t(BLString("x"));
    t.AddLayer();
    t.AddLayer();
    // Each new layer gets a lower priority than the one before, 0, -1 and -2, so the third is the
    // one examined here.
    const ParticleLayerSettings& s = *t.AddLayer();
    EXPECT_EQ(t.GetLayerCount(), 3);
    EXPECT_EQ(s.mPriority, -2);
    EXPECT_EQ(t.GetLayerSettings(0)->mPriority, 0);
    EXPECT_FLOAT_EQ(s.mBirthRate, 100.0f);
    EXPECT_EQ(s.mRadius, VisVector_cl(0, 0, 0));
    EXPECT_EQ(s.mEnabled, 1);
    EXPECT_FLOAT_EQ(s.mSpeedStart, 100.0f);
    EXPECT_FLOAT_EQ(s.mSpeedEnd, 100.0f);
    EXPECT_FLOAT_EQ(s.mSpeedVariation, 0.0f);
    EXPECT_EQ(s.mDirection, VisVector_cl(0, 0, 1));
    EXPECT_EQ(s.mDirectionVariation, VisVector_cl(0.2f, 0.2f, 0.2f));
    EXPECT_EQ(s.mGravity, VisVector_cl(0, 0, 0));
    EXPECT_EQ(s.mRotationEnabled, 0);
    EXPECT_FLOAT_EQ(s.mSizeStart, 100.0f);
    EXPECT_FLOAT_EQ(s.mSizeStartVariation, 0.0f);
    EXPECT_FLOAT_EQ(s.mSizeEnd, 100.0f);
    EXPECT_FLOAT_EQ(s.mSizeEndVariation, 0.0f);
    EXPECT_FLOAT_EQ(s.mSizeVariation, 0.0f);
    EXPECT_FLOAT_EQ(s.mLifetime, 2.0f);
    EXPECT_FLOAT_EQ(s.mLifetimeVariation, 1.0f);
    EXPECT_FLOAT_EQ(s.mStartDelay, 0.0f);
    EXPECT_EQ(std::vector<int>(s.mStartColor, s.mStartColor + 4), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(std::vector<int>(s.mEndColor, s.mEndColor + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(s.mEmissionType, 1);
    EXPECT_EQ(s.mBlending, 0);
    EXPECT_STREQ(s.mTexture.GetText(), "base:/textures/particles/default.dds");
    EXPECT_EQ(s.mMaxParticles, 50);
    EXPECT_EQ(s.mShape, 0);
    EXPECT_EQ(s.mCollision, 0);
    EXPECT_EQ(s.mRestart, 0);
    EXPECT_EQ(s.mComputeWhenInvisible, 1);
    ExpectCurve(s.mRed, 255, {1.0f, 0.0f}, "red");
    ExpectCurve(s.mGreen, 255, {1.0f, 0.0f}, "green");
    ExpectCurve(s.mBlue, 255, {1.0f, 0.0f}, "blue");
    // Alpha does not fade in a straight line like the colours: it rises from 25.5 to 244.8 and
    // falls back to 76.5.
    ExpectCurve(s.mAlpha, 255, {0.1f, 0.96f, 0.3f}, "alpha");
    // 200 times 0.5 is a constant 100, which agrees with mSizeStart and mSizeEnd. The speed curve
    // agrees with its two fields in the same way.
    ExpectCurve(s.mSize, 200, {0.5f, 0.5f}, "size");
    ExpectCurve(s.mSpeed, 200, {0.5f, 0.5f}, "speed");
    EXPECT_EQ(s.mRandomStartAngle, 1);
    EXPECT_EQ(s.mDetail, 1);
    EXPECT_EQ(s.mColumns, 1);
    EXPECT_EQ(s.mRows, 1);
    EXPECT_EQ(s.mFrameCount, 1);
    EXPECT_EQ(s.mAnimationMode, 0);
    EXPECT_FLOAT_EQ(s.mFramesPerSecond, 10.0f);
    // s refers to a layer of t, so the list is changed only after the last check of s. With two
    // layers left, index 2 is out of range and gives null.
    t.RemoveLayer(0);
    EXPECT_EQ(t.GetLayerCount(), 2);
    EXPECT_EQ(t.GetLayerSettings(2), nullptr);
}

TEST_F(ParticleTemplateTest, ReaderTakesAbsentElementsAsTheTableSays) {
    // Start colour (200, 100, 50, 255) to end (0, 0, 0, 51); sizes 40 -> 80; speeds 30 -> 10.
    const ParticleLayerSettings s =
        LoadLayer(R"(<startcolor r="200" g="100" b="50" a="255"/><endcolor r="0" g="0" b="0" a="51"/>)"
                  R"(<size start="40" end="80"/><speed start="30" end="10"/><direction x="1" y="0" z="0"/>)"
                  R"(<priority value="-2.000000"/>)");
    EXPECT_EQ(s.mPriority, -2);
    // The file has no curve elements, so the curves are derived from the start and end values.
    // Colours are divided by 255: alpha 255 and 51 give 1 and 0.2, red 200 and 0 give about 0.784
    // and 0.
    ExpectCurve(s.mAlpha, 255, {1.0f, 0.2f}, "alpha without colorAlpha");
    ExpectCurve(s.mRed, 255, {200.0f / 255.0f, 0.0f}, "red without colorRed");
    // The larger of start and end becomes the scale and both are divided by it: 40 and 80 give
    // scale 80 with 0.5 and 1, while 30 and 10 give scale 30 with 1 and a third. The values stay
    // within 0 to 1 whether the curve rises or falls.
    ExpectCurve(s.mSize, 80, {0.5f, 1.0f}, "size without newsize");
    ExpectCurve(s.mSpeed, 30, {1.0f, 10.0f / 30.0f}, "speed without newspeed");
    EXPECT_EQ(s.mRotationEnabled, 0);
    EXPECT_EQ(s.mWorldSpaceDirection, 0);
    EXPECT_EQ(s.mDirection, VisVector_cl(1, 0, 0));
    EXPECT_EQ(s.mDirectionVariation, VisVector_cl(0.2f, 0.2f, 0.2f)); // attributes absent: unchanged
    EXPECT_EQ(s.mRestart, 0);
    EXPECT_EQ(s.mFullStart, 0);
    EXPECT_EQ(s.mSubEffect, 0);
    EXPECT_EQ(s.mCustomShader, 0);
    EXPECT_STREQ(s.mTexture.GetText(), "base:/textures/particles/default.dds");

    // Present elements switch their flags on; "restart" absent clears delay and variation.
    const ParticleLayerSettings on = LoadLayer(
        R"(<rotation startspeed="1.5"/><restart delay="3" delayvar="1"/><fullinit/><emitter name="child_b"/>)"
        R"(<shader name="myshader"/><invisible stayalive="4"/>)");
    // Presence alone sets these flags, as fullinit shows without having any attribute.
    EXPECT_EQ(on.mRotationEnabled, 1);
    EXPECT_FLOAT_EQ(on.mRotationStartSpeed, 1.5f);
    EXPECT_EQ(on.mRestart, 1);
    EXPECT_FLOAT_EQ(on.mRestartDelay, 3.0f);
    EXPECT_EQ(on.mFullStart, 1);
    EXPECT_EQ(on.mSubEffect, 1);
    EXPECT_STREQ(on.mSubEffectName.GetText(), "child_b");
    EXPECT_EQ(on.mCustomShader, 1);
    EXPECT_STREQ(on.mShaderName.GetText(), "myshader");
    EXPECT_EQ(on.mComputeWhenInvisible, 1); // "computealways" absent: unchanged
    EXPECT_FLOAT_EQ(on.mKeptAliveTime, 4.0f);
    // Here the element exists but lacks stayalive, which gives a kept-alive time of 0, while the
    // explicit computealways overrides the default of 1.
    const ParticleLayerSettings noStay = LoadLayer(R"(<invisible computealways="0"/>)");
    EXPECT_EQ(noStay.mComputeWhenInvisible, 0);
    EXPECT_FLOAT_EQ(noStay.mKeptAliveTime, 0.0f);
}

TEST_F(ParticleTemplateTest, ReaderLimitsWhatTheFileMayAskFor) {
    struct Case {
        const char* xml;
        int columns, rows, frames, maxParticles, curveCount;
    };
    // The cells of the sheet limit the frames: 4 by 2 leaves 8 of the 20 asked for, and a
    // subdivision of 0 is raised to 1. Particle counts are held between 1 and 16384, and text
    // without a number also ends at 1. A curve keeps 10 values at most, and a negative count
    // becomes 0.
    for (const Case& c :
         {Case{R"(<textureAnimation subdivisionU="4" subdivisionV="2" numFrames="20"/>)", 4, 2, 8, 50, 2},
          Case{R"(<textureAnimation subdivisionU="0" subdivisionV="0" numFrames="5"/>)", 1, 1, 1, 50, 2},
          Case{R"(<textureAnimation subdivisionU="3" subdivisionV="3" numFrames="-4"/>)", 3, 3, 1, 50, 2},
          Case{R"(<maxparticles count="0"/>)", 1, 1, 1, 1, 2},
          Case{R"(<maxparticles count="100000"/>)", 1, 1, 1, 16384, 2},
          Case{R"(<maxparticles count="abc"/>)", 1, 1, 1, 1, 2},
          Case{R"(<newsize numValues="12" scale="2" v0="1" v9="10" v10="11" v11="12"/>)", 1, 1, 1, 50, 10},
          Case{R"(<newsize numValues="-3" scale="2"/>)", 1, 1, 1, 50, 0}}) {
        const ParticleLayerSettings s = LoadLayer(c.xml);
        EXPECT_EQ(s.mColumns, c.columns) << c.xml;
        EXPECT_EQ(s.mRows, c.rows) << c.xml;
        EXPECT_EQ(s.mFrameCount, c.frames) << c.xml;
        EXPECT_EQ(s.mMaxParticles, c.maxParticles) << c.xml;
        EXPECT_EQ(s.mSize.mCount, c.curveCount) << c.xml;
    }
    const ParticleLayerSettings twelve =
        LoadLayer(R"(<newsize numValues="12" scale="2" v0="1" v9="10" v11="12"/>)");
    // Of the twelve declared values v0 to v9 are kept and v11 is dropped. A fraction of 1 must
    // therefore land on the tenth, 10 times the scale of 2.
    EXPECT_FLOAT_EQ(twelve.mSize.mValues[9], 10.0f);
    EXPECT_FLOAT_EQ(twelve.mSize.GetValue(1.0f), 20.0f) << "the tenth value is the last one";

    const ParticleLayerSettings lum = LoadLayer(R"(<luminance type="2" red="300" green="-5" blue="7"/>)");
    EXPECT_EQ(lum.mLuminanceType, 2);
    // Components are clamped before they are stored as bytes; plain narrowing would turn 300 into
    // 44.
    EXPECT_EQ(lum.mLuminanceColor[2], 255); // red
    EXPECT_EQ(lum.mLuminanceColor[1], 0);   // green
    EXPECT_EQ(lum.mLuminanceColor[0], 7);   // blue
    // Numbers are read as far as they go: the leading space is skipped, the x behind 3.5 is
    // ignored, and a word without digits counts as 0.
    const ParticleLayerSettings text = LoadLayer(R"(<birthrate value="fast"/><lifetime time=" 3.5x"/>)");
    EXPECT_FLOAT_EQ(text.mBirthRate, 0.0f);
    EXPECT_FLOAT_EQ(text.mLifetime, 3.5f);
}

TEST_F(ParticleTemplateTest, FireTexturesAreLitInTheGameOnly) {
    struct Case {
        const char* texture;
        int haze;
        bool gameMode;
        int lighting;
    };
    // Lighting type 1 from the file becomes 2 only if three things meet: a lowercase fire texture,
    // haze off and game mode. Each other row breaks one of them, the fourth by its capital F. In
    // the editor the value must stay as the file has it, or a later save would write the changed
    // one back.
    for (const Case& c :
         {Case{"base:/textures/fire01.dds", 0, true, 2}, Case{"base:/textures/fire01.dds", 0, false, 1},
          Case{"base:/textures/fire01.dds", 1, true, 1}, Case{"base:/textures/Fire01.dds", 0, true, 1},
          Case{"base:/textures/smoke.dds", 0, true, 1}}) {
        const std::string xml = std::string("<TexName TexName=\"") + c.texture + "\"/><haze enabled=\"" +
                                std::to_string(c.haze) + "\"/><lighting type=\"1\"/>";
        EXPECT_EQ(LoadLayer(xml, c.gameMode).mLightingType, c.lighting) << c.texture << " " << c.gameMode;
    }
}

TEST_F(ParticleTemplateTest, FilesWithoutAnEffectRootAreRefused) {
    WriteEffect("other", "<emitter><layer/></emitter>");
    WriteEffect("empty", "<effect soft=\"1\"/>");
    ParticleEffectTemplate t(BLString("x"));
    // The layer added here and the one added before the second load make the zero counts
    // meaningful: old layers are dropped whether the load succeeds or not. An effect root without
    // any layers is still a valid file.
    t.AddLayer();
    EXPECT_TRUE(t.Load(BLString("base:Emitters/empty.xml")));
    EXPECT_EQ(t.GetLayerCount(), 0);
    EXPECT_TRUE(t.IsSoft());

    const char* refused = "?ParticleEffectTemplate::Load(\"base:Emitters/other.xml\"): invalid emitter file";
    t.AddLayer();
    // A refusal also resets the soft flag that the previous load had set. An effect's ReadState
    // behaves differently and leaves its target alone on failure.
    EXPECT_FALSE(t.Load(BLString("base:Emitters/other.xml")));
    EXPECT_EQ(t.GetLayerCount(), 0);
    EXPECT_FALSE(t.IsSoft());
    EXPECT_EQ(CountConsoleLines(refused), 0) << "only while debug output is on";
    BLVariable* debug = GetVariableManager()->Find("s_debug");
    ASSERT_NE(debug, nullptr);
    // The variable belongs to the shared variable manager, so its old value is put back right
    // after the load. A count of 1 then means that only the refusal with debug output on was
    // reported.
    const bool was = debug->GetBool();
    debug->SetBool(true);
    EXPECT_FALSE(t.Load(BLString("base:Emitters/other.xml")));
    debug->SetBool(was);
    EXPECT_EQ(CountConsoleLines(refused), 1);
    EXPECT_FALSE(t.Load(BLString("base:Emitters/nothing_here.xml")));

    // Cut short and binary junk: refused without a crash.
    std::ofstream(Disk("Emitters/cut.xml"), std::ios::binary) << "\xFF\xFE<\0e\0f\0";
    // The explicit length of 6 is needed because the text begins with a zero byte; built from the
    // pointer alone, the string would be empty.
    std::ofstream(Disk("Emitters/junk.xml"), std::ios::binary) << std::string("\x00\x01\x02\xFF\xFE\x80", 6);
    // Both files were created with ofstream directly, so cached path lookups are dropped before
    // they are loaded by name.
    os::InvalidatePathCache();
    EXPECT_FALSE(t.Load(BLString("base:Emitters/cut.xml")));
    EXPECT_FALSE(t.Load(BLString("base:Emitters/junk.xml")));
    EXPECT_EQ(t.GetLayerCount(), 0);
}

TEST_F(ParticleTemplateTest, WriterFormAndOrder) {
    ParticleEffectTemplate t(BLString("w"));
    t.SetSoft(true);
    t.AddLayer();
    ParticleLayerSettings& s = *t.AddLayer();
    // Only the second layer has optional features switched on, so the one file shows layers with
    // and without the optional elements.
    s.mRestart = 1;
    s.mSubEffect = 1;
    s.mSubEffectName = "child_b";
    ASSERT_TRUE(t.Save(BLString("base:Emitters/w.xml")));

    std::ifstream in(Disk("Emitters/w.xml"), std::ios::binary);
    const std::vector<uint8_t> bytes = ReadStreamAs<std::vector<uint8_t>>(in);
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16, which has to open the file.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    BLXmlDocument doc;
    ASSERT_TRUE(doc.Parse(bytes.data(), bytes.size()));
    const std::string printed = doc.Print();
    EXPECT_NE(printed.find("<?xml version=\"1.0\"?>"), std::string::npos) << printed;
    const BLXmlElement* root = doc.FirstChildElement("effect");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(AttributeOf(root, "version"), "0.1");
    EXPECT_EQ(AttributeOf(root, "soft"), "1");

    // Collects the element names in document order, so one comparison covers both which elements
    // exist and how they are ordered.
    auto names = [](const BLXmlElement* layer) {
        std::vector<std::string> out;
        for (const BLXmlElement* e = layer->FirstChildElement(); e; e = e->NextSiblingElement())
            out.emplace_back(BLString(e->Value()).GetText());
        return out;
    };
    const BLXmlElement* first = root->FirstChildElement("layer");
    ASSERT_NE(first, nullptr);
    // rotation, restart, fullinit, emitter and shader are absent from this list. The reader
    // switches such a feature on when it meets the element, so writing one for a layer that does
    // not use it would turn it on at the next load. Names are compared with their case, as in
    // Shape and Collision.
    const std::vector<std::string> plain = {"birthrate",    "priority",   "radius",
                                            "speed",        "direction",  "gravity",
                                            "distort",      "distortion", "size",
                                            "lifetime",     "startcolor", "endcolor",
                                            "maxparticles", "blending",   "Shape",
                                            "Collision",    "TexName",    "Type",
                                            "Enabled",      "delay",      "invisible",
                                            "center",       "colorRed",   "colorGreen",
                                            "colorBlue",    "colorAlpha", "alignment",
                                            "newsize",      "newspeed",   "flipTex",
                                            "detail",       "haze",       "textureAnimation",
                                            "luminance",    "lighting"};
    EXPECT_EQ(names(first), plain);
    const BLXmlElement* second = first->NextSiblingElement("layer");
    ASSERT_NE(second, nullptr);
    const std::vector<std::string> got = names(second);
    // The optional elements are only searched for, so their place among the others is left open.
    EXPECT_NE(std::find(got.begin(), got.end(), "restart"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "emitter"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "rotation"), got.end());
    // The second layer has priority -1. Although it is a whole number, it is written with six
    // decimals, the form the reader test above feeds in as -2.000000, while a flag such as
    // worldspace is a plain 0 or 1.
    EXPECT_EQ(AttributeOf(second->FirstChildElement("priority"), "value"), "-1.000000");
    EXPECT_EQ(AttributeOf(second->FirstChildElement("invisible"), "stayalive"), "0.000000");
    EXPECT_EQ(AttributeOf(second->FirstChildElement("colorAlpha"), "v1"), "0.960000");
    EXPECT_EQ(AttributeOf(second->FirstChildElement("direction"), "worldspace"), "0");
}

TEST_F(ParticleTemplateTest, SaveThenLoadInTheEditorReproducesEveryField) {
    // The layer below uses a fire texture with haze off, and loading that in game mode could
    // change its lighting type, so the comparison at the end needs editor mode.
    Manager().SetGameMode(false);
    ParticleEffectTemplate t(BLString("round"));
    ParticleLayerSettings& s = *t.AddLayer();
    // Many values differ from the defaults, such as 12.5 against a birth rate of 100, so a field
    // lost in writing or reading would come back visibly wrong.
    s.mBirthRate = 12.5f;
    s.mRadius.Set(1, 2, 3);
    s.mEnabled = 0;
    s.mPriority = 7;
    s.mSpeedStart = 3, s.mSpeedEnd = 4, s.mSpeedVariation = 5;
    s.mWorldSpaceDirection = 1;
    s.mDirection.Set(0.5f, -0.5f, 1);
    s.mDirectionVariation.Set(0.1f, 0.3f, 0.4f);
    s.mGravity.Set(0, 0, -98.25f);
    s.mRotationEnabled = 1;
    s.mRotationStartSpeed = 1, s.mRotationStartVariation = 2, s.mRotationEndSpeed = 3,
    s.mRotationEndVariation = 4;
    s.mRandomStartAngle = 0;
    s.mDistortionEnabled = 1;
    s.mDistortionStart.Set(1, 2, 3), s.mDistortionEnd.Set(4, 5, 6);
    s.mSizeStart = 11, s.mSizeStartVariation = 12, s.mSizeEnd = 13, s.mSizeEndVariation = 14,
    s.mSizeVariation = 15;
    s.mLifetime = 4, s.mLifetimeVariation = 2, s.mStartDelay = 1.25f;
    const uint8_t start[4] = {1, 2, 3, 4}, end[4] = {5, 6, 7, 8};
    std::memcpy(s.mStartColor, start, 4), std::memcpy(s.mEndColor, end, 4);
    s.mEmissionType = 0, s.mBlending = 1, s.mTexture = "base:/textures/fire_c.dds", s.mMaxParticles = 77;
    s.mShape = 3, s.mCollision = 2, s.mCustomShader = 1, s.mShaderName = "special";
    s.mRestart = 1, s.mRestartDelay = 6, s.mRestartDelayVariation = 0.5f, s.mFullStart = 1;
    s.mComputeWhenInvisible = 0, s.mKeptAliveTime = 9;
    s.mCenterOffset.Set(7, 8, 9);
    s.mSubEffect = 1, s.mSubEffectName = "kid";
    // The curves deliberately disagree with the start and end fields: size has a scale of 30 while
    // mSizeStart and mSizeEnd are 11 and 13. If Load derived the curve although the file has one,
    // the scale checked below would be 13.
    s.mRed.Set(100, {0.1f, 0.2f, 0.3f, 0.4f});
    s.mAlpha.Set(50, {1, 0});
    s.mSize.Set(30, {0.25f, 0.5f, 1.0f});
    // A curve may consist of a single value, and that value may exceed 1; it has to come back as 2
    // without being clamped.
    s.mSpeed.Set(20, {2});
    s.mAlignment = 3;
    s.mFlipU = 1, s.mFlipV = 0, s.mRandomFlipU = 0, s.mRandomFlipV = 1;
    s.mDetail = 2, s.mHaze = 0;
    // 4 by 2 gives 8 cells, so 7 frames stay under the reader's limit and are kept.
    s.mColumns = 4, s.mRows = 2, s.mFrameCount = 7, s.mRandomFirstFrame = 1, s.mAnimationMode = 2;
    s.mFramesPerSecond = 12, s.mFramesPerSecondVariation = 3;
    s.mLuminanceType = 3;
    s.mLuminanceColor[0] = 10, s.mLuminanceColor[1] = 20, s.mLuminanceColor[2] = 30;
    s.mLightingType = 1;
    // The layer names kid as its sub-effect, so a valid file for it is in place before the load
    // below.
    WriteEffect("kid", "<effect/>");
    ASSERT_TRUE(t.Save(BLString("base:Emitters/round.xml")));

    // Loading into a second template makes sure that the compared values come from the file and
    // not from memory.
    ParticleEffectTemplate back(BLString("round"));
    ASSERT_TRUE(back.Load(BLString("base:Emitters/round.xml")));
    ASSERT_EQ(back.GetLayerCount(), 1);
    const ParticleLayerSettings& b = *back.GetLayerSettings(0);
    EXPECT_FLOAT_EQ(b.mBirthRate, 12.5f);
    EXPECT_EQ(b.mRadius, s.mRadius);
    EXPECT_EQ(b.mEnabled, 0);
    EXPECT_EQ(b.mPriority, 7);
    EXPECT_FLOAT_EQ(b.mSpeedVariation, 5);
    EXPECT_EQ(b.mWorldSpaceDirection, 1);
    // The direction is not brought to unit length, and the short decimals used in these vectors
    // survive the six-decimal text form.
    EXPECT_EQ(b.mDirection, s.mDirection);
    EXPECT_EQ(b.mDirectionVariation, s.mDirectionVariation);
    EXPECT_EQ(b.mGravity, s.mGravity);
    EXPECT_EQ(b.mRotationEnabled, 1);
    EXPECT_FLOAT_EQ(b.mRotationEndVariation, 4);
    EXPECT_EQ(b.mRandomStartAngle, 0);
    EXPECT_EQ(b.mDistortionEnabled, 1);
    EXPECT_EQ(b.mDistortionEnd, s.mDistortionEnd);
    EXPECT_FLOAT_EQ(b.mSizeVariation, 15);
    EXPECT_FLOAT_EQ(b.mStartDelay, 1.25f);
    EXPECT_EQ(std::vector<int>(b.mEndColor, b.mEndColor + 4), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(b.mEmissionType, 0);
    EXPECT_EQ(b.mBlending, 1);
    EXPECT_STREQ(b.mTexture.GetText(), "base:/textures/fire_c.dds");
    EXPECT_EQ(b.mMaxParticles, 77);
    EXPECT_EQ(b.mShape, 3);
    EXPECT_EQ(b.mCollision, 2);
    EXPECT_STREQ(b.mShaderName.GetText(), "special");
    EXPECT_FLOAT_EQ(b.mRestartDelayVariation, 0.5f);
    EXPECT_EQ(b.mFullStart, 1);
    EXPECT_EQ(b.mComputeWhenInvisible, 0);
    EXPECT_FLOAT_EQ(b.mKeptAliveTime, 9);
    EXPECT_EQ(b.mCenterOffset, s.mCenterOffset);
    EXPECT_STREQ(b.mSubEffectName.GetText(), "kid");
    ExpectCurve(b.mRed, 100, {0.1f, 0.2f, 0.3f, 0.4f}, "red");
    ExpectCurve(b.mAlpha, 50, {1, 0}, "alpha");
    ExpectCurve(b.mSize, 30, {0.25f, 0.5f, 1.0f}, "size");
    ExpectCurve(b.mSpeed, 20, {2}, "speed");
    EXPECT_EQ(b.mAlignment, 3);
    EXPECT_EQ(b.mFlipU, 1);
    EXPECT_EQ(b.mRandomFlipV, 1);
    EXPECT_EQ(b.mDetail, 2);
    EXPECT_EQ(b.mFrameCount, 7);
    EXPECT_EQ(b.mRandomFirstFrame, 1);
    EXPECT_EQ(b.mAnimationMode, 2);
    EXPECT_FLOAT_EQ(b.mFramesPerSecondVariation, 3);
    EXPECT_EQ(b.mLuminanceType, 3);
    // Red is stored at index 2 and blue at index 0, so the writer has to undo the order the reader
    // applies; a mix-up would give 30, 20, 10.
    EXPECT_EQ(std::vector<int>(b.mLuminanceColor, b.mLuminanceColor + 3), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(b.mLightingType, 1);
}

TEST_F(ParticleTemplateTest, SaveMakesTheManagerReloadTheEffect) {
    WriteLayer("smoke01", "<birthrate value=\"5\"/>");
    // Brings the one-layer version into the cache first; without it the lookup at the end would
    // not show that an already loaded effect is refreshed.
    ParticleEffectTemplate* cached = Manager().LoadParticleEffect(BLString("smoke01"));
    ASSERT_NE(cached, nullptr);
    // Edits a separate object, not the cached template, so the manager can learn of the change
    // only through Save.
    ParticleEffectTemplate edited(BLString("smoke01"));
    edited.AddLayer()->mBirthRate = 42.0f;
    edited.AddLayer();
    ASSERT_TRUE(edited.Save(BLString("base:Emitters/smoke01.xml")));
    // Asks the manager again instead of using the earlier pointer, which the reload may have
    // replaced. The capitals show that names are matched without regard to case.
    ParticleEffectTemplate* now = Manager().FindTemplate(BLString("SMOKE01"));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetLayerCount(), 2);
    EXPECT_FLOAT_EQ(now->GetLayerSettings(0)->mBirthRate, 42.0f);
}

TEST_F(ParticleTemplateTest, SubEffectsAreCachedAndLoopsAreCut) {
    WriteLayer("sub_a", R"(<emitter name="child_b"/>)");
    WriteLayer("child_b", R"(<birthrate value="3"/>)");
    // The name differs from the file's own only in case, so the loop is noticed only if the
    // comparison ignores case.
    WriteLayer("self_a", R"(<emitter name="SELF_A"/>)");
    WriteLayer("loop_a", R"(<emitter name="loop_b"/>)");
    WriteLayer("loop_b", R"(<emitter name="loop_a"/>)");

    Manager().LoadParticleEffect(BLString("sub_a"));
    EXPECT_TRUE(Manager().IsEffectLoaded("child_b"));

    // A loop cuts the reference, but the effect itself still loads. The message appears without
    // s_debug being switched on, unlike the one for an invalid emitter file.
    ASSERT_NE(Manager().LoadParticleEffect(BLString("self_a")), nullptr);
    EXPECT_EQ(CountConsoleLines(
                  "?ParticleEffectTemplate::Load(\"base:Emitters/self_a.xml\"): recursive sub-effect"),
              1);
    // loop_a loads loop_b, which names loop_a again while that is still loading. The loop closes
    // in loop_b, so the message carries its path, and loop_a keeps its layer.
    ParticleEffectTemplate* a = Manager().LoadParticleEffect(BLString("loop_a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetLayerCount(), 1);
    EXPECT_TRUE(Manager().IsEffectLoaded("loop_b"));
    EXPECT_EQ(CountConsoleLines(
                  "?ParticleEffectTemplate::Load(\"base:Emitters/loop_b.xml\"): recursive sub-effect"),
              1);
    // A sub-effect may not have sub-effect layers of its own, which matches the single level of
    // used child slots that ReadState accepts. child_b has none, so sub_a passes.
    EXPECT_FALSE(a->ValidateSubEffects()) << "loop_b has sub-effect layers itself";
    EXPECT_TRUE(Manager().LoadParticleEffect(BLString("sub_a"))->ValidateSubEffects());
}
