// Prototype files: every root key in both forms, the documented differences between the
// forms, light identifiers, commands, animations, and damaged or hostile files.

#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/terraintype.h"
#include "Game/prototypes/terraintypes.h"
#include "prototypetestutil.h"
#include "re_dodeziz/document.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace prototest;

namespace {

// The terrain names that the prototypes below refer to. "Barricade" also has to be here because a
// prototype without a file falls back to it, and "No such type" is left out so that kBench can
// name an unknown one.
const char* kTerrain = R"(<terrains>
  <terrain name="Barricade"><car value="0"/></terrain>
  <terrain name="Barricade No Shootblocker"><shootable value="1"/></terrain>
  <terrain name="Freely accessible"><car value="1"/></terrain>
  <terrain name="Road Block"><car value="0.5"/></terrain>
</terrains>)";

// One prototype that sets nearly every root key and also carries the odd cases: an old model
// extension, the older Coolable key, two animations whose names differ only in letter case, an
// animation without a name, a repeated command, and light identifiers that are missing or out of
// order. Lit, FakeShadow and Collision are left out to show what an absent key reads as. Many
// tests below share this text, so a change here moves their expected values.
const char* kBench = R"(<Prototype Name="Bench" isparticle="0" ModelName="mod:Models/Objects/Misc/bench.v3o"
  HalfBurnedModelName="mod:hb.MODEL" FullBurnedModelName="mod:fb.MODEL" Placement="2" CastShadow="0"
  ReceiveShadow="0" Ambient="1" PureAmbient="1" ShadowCull="5" Flags="4" Coolable="1" EditingNotes="7"
  TerrainClass="3" TerrainNameN="Road Block" TerrainNameHB="Freely accessible" TerrainNameFB="No such type"
  Reflection="1" DirtSpot="1" AlphaReflection="1" SpecExp="12.5" SpecMul="0.5" UseCustomThreshold="1"
  CustomThreshold="0.25" DirtSpotTexture="dirt.tga" SpecialShader="glass">
  <Children/>
  <animations><animation name="open" mode="2" speed="2.5" animatealways="1" forceunique="0"/>
    <animation name="OPEN" mode="1"/><animation mode="1"/></animations>
  <defanim name="open"/>
  <commands><command name="Heal"/><command name="HEAL"/><command name="MoveTo"/></commands>
  <lights>
    <light id="3" radiate="1" corona="0" billboard="1" offset="10, -20, 30" flashfreq="1.50" flashoffs="0.25"
      coronasize="64.00" color="ff102030" lightmap="lm.tga" coronatex="co.tga" capintensity="1" ilimit="0.50"
      lighttype="2" lightvis="1" burnstatus="1" brightlight="1" darklight="1">
      <points><point x="12.7" y="-5" z="1"/><point x="1" y="2" z="3"/></points>
      <polydata polygon="1"><litpolygon litpolycolor="80ff0000" textured="1" texture="pane.tga">
        <point x="1.5" y="2.25" z="0"/><point x="3" y="4" z="5"/></litpolygon></polydata>
    </light>
    <light id="7"/>
    <light/>
    <light id="2"/>
  </lights>
  <contvol rotation="0.000 -1.000 0.000 1.000 0.000 0.000 0.000 0.000 1.000">
    <position x="1" y="2" z="3"/><extents x="10" y="20" z="30"/></contvol>
  <Explosion Emitter="mod:Effects/explosionbig.xml"/>
</Prototype>)";

// Fixture with a temporary modification and a loaded terrain table. Prototypes are built directly
// from their files, and each call of LoadObject reads the file anew, so a test may overwrite a
// path and load it again.
class PrototypeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to be written and loaded before any prototype is made, because prototypes
        // turn terrain names into pointers to its entries.
        mod.WriteXml("Specs/terrain.xml", kTerrain);
        mod.MakeDir("Prototypes");
        GetTerrainTypes()->Load();
    }
    void TearDown() override {
        // The scene queries and the terrain table are global, so they are reset for the next test.
        // The prototypes are locals of the test body and are already gone by now, so none is left
        // pointing into the cleared table.
        SetPrototypeSceneQueries({});
        GetTerrainTypes()->Clear();
    }
    std::unique_ptr<EPrototype> LoadObject(const std::string& relative) {
        return std::make_unique<EPrototype>(EPrototype::kObject, u"Misc", W("mod:" + relative), true);
    }
    TempMod mod;
};

// Gives a text for an empty slot, so that two prototypes without a terrain compare as equal and a
// failure prints something readable instead of reading through null.
const char* TerrainName(const EPrototype& p, int i) {
    return p.mTerrainTypes[i] ? p.mTerrainTypes[i]->GetName().GetText() : "(none)";
}

// Compares two prototypes after a reload or a copy. The light corners are left out because the
// text form keeps just their whole part, and the file path is left out because the tests save
// under another name. A failed ASSERT leaves this function only, and the calling test goes on.
void ExpectSameMembers(const EPrototype& a, const EPrototype& b) {
    EXPECT_EQ(a.mName, b.mName);
    EXPECT_EQ(a.mIsParticle, b.mIsParticle);
    EXPECT_EQ(a.mModelName, b.mModelName);
    EXPECT_EQ(a.mHalfBurnedModelName, b.mHalfBurnedModelName);
    EXPECT_EQ(a.mFullBurnedModelName, b.mFullBurnedModelName);
    EXPECT_EQ(a.mExplosionEmitter, b.mExplosionEmitter);
    EXPECT_EQ(a.mPlacement, b.mPlacement);
    EXPECT_EQ(a.mDefaultAnimation, b.mDefaultAnimation);
    EXPECT_EQ(a.mCommands.size(), b.mCommands.size());
    EXPECT_EQ(a.mCastShadow, b.mCastShadow);
    EXPECT_EQ(a.mReceiveShadow, b.mReceiveShadow);
    EXPECT_EQ(a.mFakeShadow, b.mFakeShadow);
    EXPECT_EQ(a.mLit, b.mLit);
    EXPECT_EQ(a.mAmbient, b.mAmbient);
    EXPECT_EQ(a.mPureAmbient, b.mPureAmbient);
    EXPECT_EQ(a.mReflection, b.mReflection);
    EXPECT_EQ(a.mAlphaReflection, b.mAlphaReflection);
    EXPECT_EQ(a.mCollision, b.mCollision);
    EXPECT_EQ(a.mDirtSpot, b.mDirtSpot);
    EXPECT_EQ(a.mUseCustomThreshold, b.mUseCustomThreshold);
    EXPECT_FLOAT_EQ(a.mCustomThreshold, b.mCustomThreshold);
    EXPECT_EQ(a.mDirtSpotTexture, b.mDirtSpotTexture);
    EXPECT_EQ(a.mSpecialShader, b.mSpecialShader);
    EXPECT_FLOAT_EQ(a.mSpecExp, b.mSpecExp);
    EXPECT_FLOAT_EQ(a.mSpecMul, b.mSpecMul);
    EXPECT_EQ(a.mFlags, b.mFlags);
    EXPECT_EQ(a.mShadowCull, b.mShadowCull);
    EXPECT_EQ(a.mEditingNotes, b.mEditingNotes);
    EXPECT_EQ(a.mTerrainClass, b.mTerrainClass);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(TerrainName(a, i), TerrainName(b, i));
    // The loop below indexes both lists with one counter, so it must not run when the sizes
    // differ.
    ASSERT_EQ(a.mLights.size(), b.mLights.size());
    for (size_t i = 0; i < a.mLights.size(); ++i) {
        const ELightDefinition& la = *a.mLights[i];
        const ELightDefinition& lb = *b.mLights[i];
        EXPECT_EQ(la.mId, lb.mId);
        EXPECT_EQ(la.mCorona, lb.mCorona);
        EXPECT_EQ(la.mColor, lb.mColor);
        EXPECT_EQ(la.mLightmap, lb.mLightmap);
        EXPECT_EQ(la.mLightType, lb.mLightType);
        EXPECT_EQ(la.mBurnStatus, lb.mBurnStatus);
        EXPECT_FLOAT_EQ(la.mFlashFrequency, lb.mFlashFrequency);
        EXPECT_FLOAT_EQ(la.mOffset.y, lb.mOffset.y);
        EXPECT_EQ(la.mPolygons.size(), lb.mPolygons.size());
    }
    // Either both prototypes have a volume or neither has one. After this a check of the first
    // pointer is enough for both.
    ASSERT_EQ(a.mContainmentVolume != nullptr, b.mContainmentVolume != nullptr);
    if (a.mContainmentVolume) {
        EXPECT_FLOAT_EQ(a.mContainmentVolume->GetExtents().y, b.mContainmentVolume->GetExtents().y);
        EXPECT_FLOAT_EQ(a.mContainmentVolume->GetCenter().z, b.mContainmentVolume->GetCenter().z);
        EXPECT_TRUE(
            a.mContainmentVolume->GetOrientation().IsEqual(b.mContainmentVolume->GetOrientation(), 1e-3f));
    }
    // The maps have the same size and every name of the first is found in the second, so together
    // the two checks prove the same set of names.
    ASSERT_EQ(a.mAnimations.size(), b.mAnimations.size());
    for (const auto& [name, info] : a.mAnimations) {
        const EAnimationInfo* other = b.FindAnimation(name.GetText());
        ASSERT_NE(other, nullptr) << name.GetText();
        EXPECT_EQ(info->mMode, other->mMode);
        EXPECT_FLOAT_EQ(info->mSpeed, other->mSpeed);
        EXPECT_EQ(info->mAnimateAlways, other->mAnimateAlways);
        EXPECT_EQ(info->mForceUnique, other->mForceUnique);
    }
}

// Loads the full text once and checks it key by key. Most values differ from the defaults, so a
// key that is skipped while reading does not pass by chance.
TEST_F(PrototypeFileTest, TextFileFillsEveryRootKey) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Objects/Misc/bench.q4p", kBench);
    auto p = LoadObject("Prototypes/Objects/Misc/bench.q4p");
    EXPECT_TRUE(p->mLoadedFromFile);
    EXPECT_EQ(p->mName, u"Bench");
    EXPECT_FALSE(p->mIsParticle);
    EXPECT_EQ(p->mModelName, u"mod:Models/Objects/Misc/bench.MODEL"); // old extension replaced
    EXPECT_EQ(p->mHalfBurnedModelName, u"mod:hb.MODEL");
    EXPECT_EQ(p->mPlacement, 2);
    EXPECT_FALSE(p->mCastShadow);
    EXPECT_FALSE(p->mReceiveShadow);
    EXPECT_TRUE(p->mLit);        // absent
    EXPECT_TRUE(p->mFakeShadow); // absent
    EXPECT_FALSE(p->mCollision); // absent, although a new prototype has it on
    EXPECT_TRUE(p->mAmbient);
    EXPECT_TRUE(p->mPureAmbient);
    EXPECT_TRUE(p->mReflection);
    EXPECT_TRUE(p->mAlphaReflection);
    EXPECT_TRUE(p->mDirtSpot);
    EXPECT_EQ(p->mShadowCull, 5);
    // The older key adds the bit 0x80 to the 4 from Flags, which gives 0x84.
    EXPECT_EQ(p->mFlags, 0x84u); // "Flags" 4 with the older "Coolable"
    EXPECT_EQ(p->mEditingNotes, 7);
    EXPECT_EQ(p->mTerrainClass, 3);
    EXPECT_STREQ(TerrainName(*p, 0), "Road Block");
    EXPECT_STREQ(TerrainName(*p, 1), "Freely accessible");
    // An unknown name leaves the slot null and does not fall back to a default terrain, so users
    // of mTerrainTypes have to check for null.
    EXPECT_EQ(p->mTerrainTypes[2], nullptr); // unknown name
    EXPECT_FLOAT_EQ(p->mSpecExp, 12.5f);
    EXPECT_FLOAT_EQ(p->mSpecMul, 0.5f);
    EXPECT_TRUE(p->mUseCustomThreshold);
    EXPECT_FLOAT_EQ(p->mCustomThreshold, 0.25f);
    EXPECT_EQ(p->mDirtSpotTexture, u"dirt.tga");
    EXPECT_EQ(p->mSpecialShader, "glass");
    EXPECT_EQ(p->mExplosionEmitter, u"mod:Effects/explosionbig.xml");
    // The effect name is the emitter path without its folder and without its extension.
    EXPECT_EQ(p->GetExplosionEffectName(), u"explosionbig");
    EXPECT_EQ(p->mDefaultAnimation, "open");

    // Commands without duplicates, letter case ignored.
    ASSERT_EQ(p->mCommands.size(), 2u);
    EXPECT_EQ(p->mCommands[0], "Heal");
    EXPECT_EQ(p->mCommands[1], "MoveTo");

    // The first of two animations of one name counts; one without a name is skipped.
    ASSERT_EQ(p->mAnimations.size(), 1u);
    const EAnimationInfo* open = p->FindAnimation("open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->mMode, 2);
    // The values are those of the entry "open". Had the later "OPEN" replaced it, the mode would
    // be 1.
    EXPECT_FLOAT_EQ(open->mSpeed, 2.5f);
    EXPECT_TRUE(open->mAnimateAlways);
    EXPECT_FALSE(open->mForceUnique);
    // The animation element has no keys for these two fields, so loading the file leaves them as
    // they are in a new record.
    EXPECT_FALSE(open->mValid);
    EXPECT_EQ(open->mSetIndex, -1);

    // Light identifiers: 3, 7, then the next (8); 2 keeps 2 and the next stays 9.
    ASSERT_EQ(p->mLights.size(), 4u);
    EXPECT_EQ(p->mLights[0]->mId, 3);
    EXPECT_EQ(p->mLights[1]->mId, 7);
    EXPECT_EQ(p->mLights[2]->mId, 8);
    EXPECT_EQ(p->mLights[3]->mId, 2);
    // A low identifier read late does not pull the counter back. It stands at one past the highest
    // seen, so a light added next can't collide with 8 or 7.
    EXPECT_EQ(p->GetNextLightId(), 9);

    const ELightDefinition& l = *p->mLights[0];
    EXPECT_TRUE(l.mRadiate);
    EXPECT_FALSE(l.mCorona);
    EXPECT_FLOAT_EQ(l.mOffset.x, 10);
    EXPECT_FLOAT_EQ(l.mOffset.y, -20);
    EXPECT_FLOAT_EQ(l.mFlashFrequency, 1.5f);
    EXPECT_FLOAT_EQ(l.mCoronaSize, 64.0f);
    EXPECT_EQ(l.mColor, 0xff102030u);
    EXPECT_EQ(l.mLightmap, "lm.tga");
    EXPECT_TRUE(l.mCapIntensity);
    EXPECT_EQ(l.mLightType, 2);
    EXPECT_EQ(l.mVisibility, 1);
    EXPECT_EQ(l.mBurnStatus, 1);
    EXPECT_TRUE(l.mBrightLight);
    // The points fill the corners in the order of their elements, so the first point is corner 0.
    // In memory the fraction is kept even from a text file.
    EXPECT_FLOAT_EQ(l.mCorners[0].x, 12.7f);
    EXPECT_FLOAT_EQ(l.mCorners[1].z, 3.0f);
    EXPECT_FLOAT_EQ(l.mCorners[2].x, 100.0f); // no element: the default corner
    // The switch comes from the polygon attribute of polydata, while the polygons come from the
    // litpolygon elements inside it.
    EXPECT_TRUE(l.mPolygonsOn);
    ASSERT_EQ(l.mPolygons.size(), 1u);
    EXPECT_EQ(l.mPolygons[0].mColor, 0x80ff0000u);
    EXPECT_EQ(l.mPolygons[0].mTexture, "pane.tga");
    ASSERT_EQ(l.mPolygons[0].mPoints.size(), 2u);
    EXPECT_FLOAT_EQ(l.mPolygons[0].mPoints[0].y, 2.25f);
    // A light with no attributes: the switches that read as false when absent.
    const ELightDefinition& bare = *p->mLights[1];
    EXPECT_FALSE(bare.mRadiate);
    EXPECT_FALSE(bare.mCorona);
    EXPECT_FALSE(bare.mBillboard);
    // Numbers that are absent take a default of their own, unlike the switches above, which read
    // as false.
    EXPECT_FLOAT_EQ(bare.mCoronaSize, 128.0f);
    EXPECT_EQ(bare.mColor, 0xFFFFFFFFu);
    EXPECT_EQ(bare.mBurnStatus, 3);

    ASSERT_NE(p->mContainmentVolume, nullptr);
    EXPECT_FLOAT_EQ(p->mContainmentVolume->GetExtents().z, 30.0f);
    EXPECT_FLOAT_EQ(p->mContainmentVolume->GetCenter().y, 2.0f);
    // The nine numbers of the rotation fill the matrix in their order, so index 1 is the second
    // number, -1.000.
    EXPECT_FLOAT_EQ(p->mContainmentVolume->GetOrientation()[1], -1.0f);
}

// The attribute is not read as a number: "yes" sets the flag just as "1" does, and either "0" or a
// missing attribute clears it.
TEST_F(PrototypeFileTest, ParticleFlagReadsAnyValueButZero) {
    ScopedLoadBinary text(0);
    const struct {
        const char* attribute;
        bool expected;
    } cases[] = {{"", false},
                 {R"(isparticle="0")", false},
                 {R"(isparticle="1")", true},
                 {R"(isparticle="yes")", true}};
    for (const auto& c : cases) {
        mod.WriteXml("Prototypes/Objects/Misc/p.q4p", std::string("<Prototype ") + c.attribute + "/>");
        EXPECT_EQ(LoadObject("Prototypes/Objects/Misc/p.q4p")->mIsParticle, c.expected) << c.attribute;
    }
}

// Loads the shared text, saves it as text under a second name and compares the two. It also checks
// the written characters, because other readers of these files depend on the number forms.
TEST_F(PrototypeFileTest, TextSaveReloadKeepsTheMembers) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Objects/Misc/bench.q4p", kBench);
    auto p = LoadObject("Prototypes/Objects/Misc/bench.q4p");
    // Save writes to mFilePath. Changing it first leaves the source file alone and makes sure that
    // q is read from what was written.
    p->mFilePath = u"mod:Prototypes/Objects/Misc/copy.q4p";
    ASSERT_TRUE(p->Save());
    // The text form is UTF-16 with the documented number forms.
    const std::string saved = mod.ReadUtf16("Prototypes/Objects/Misc/copy.q4p");
    // This number is written with four decimals, so 12.5 becomes 12.5000.
    EXPECT_NE(saved.find("SpecExp=\"12.5000\""), std::string::npos);
    EXPECT_NE(saved.find("Version=\"258\""), std::string::npos);
    EXPECT_NE(saved.find("color=\"ff102030\""), std::string::npos);
    EXPECT_NE(saved.find("offset=\"10, -20, 30\""), std::string::npos);
    EXPECT_NE(saved.find("<defanim name=\"open\""), std::string::npos);
    EXPECT_EQ(saved.find("visionlight"), std::string::npos); // binary-only keys
    EXPECT_EQ(saved.find("isparticle"), std::string::npos);  // written only when set
    auto q = LoadObject("Prototypes/Objects/Misc/copy.q4p");
    ExpectSameMembers(*p, *q);
    // The light corner 12.7 comes back as 12 from the text form.
    EXPECT_FLOAT_EQ(q->mLights[0]->mCorners[0].x, 12.0f);
    // This light had no id in the source. The 8 it was given on loading is written out, so the
    // second reading finds it in the file and need not count again.
    EXPECT_EQ(q->mLights[2]->mId, 8);
}

// A modification's first prototype of a group goes into folders it does not have yet.
TEST_F(PrototypeFileTest, SavingMakesTheFoldersOfTheFileInBothForms) {
    // Written once before the loop. The saves go elsewhere, so the binary pass still finds this
    // text file and reads it through the fallback to text.
    mod.WriteXml("Prototypes/Objects/Misc/bench.q4p", kBench);
    for (int form : {0, 2}) {
        ScopedLoadBinary mode(form);
        auto p = LoadObject("Prototypes/Objects/Misc/bench.q4p");
        // Each pass has a folder of its own, New0 and New2, so the second can't profit from
        // folders made by the first. Two levels are missing each time.
        const std::string folder = "Prototypes/Objects/New" + std::to_string(form) + "/Deeper";
        p->mFilePath = BLWString(("mod:" + folder + "/bench.q4p").c_str());
        ASSERT_TRUE(p->Save()) << form;
        EXPECT_TRUE(mod.Exists(folder + "/bench.q4p")) << form;
    }
}

// In binary mode a prototype asked for as ".q3p" is saved as ".q4p" beside it, and later loads
// under the old name take the new file. The old file is left as it was.
TEST_F(PrototypeFileTest, BinarySaveUsesTheNewNameAndReadsBackEqual) {
    mod.WriteXml("Prototypes/Objects/Misc/old.q3p", kBench);
    ScopedLoadBinary binary(2);
    // No ".q4p" yet: the ".q3p" text is read under its own name.
    auto p = LoadObject("Prototypes/Objects/Misc/old.q3p");
    ASSERT_TRUE(p->mLoadedFromFile);
    EXPECT_EQ(p->mName, u"Bench");
    // The text form leaves these two keys out, so the source can't supply them. They are set by
    // hand to show that the binary form carries them.
    p->mLights[0]->mVisionLight = true;
    p->mLights[0]->mVisionLightIntensity = 900.0f;
    ASSERT_TRUE(p->Save());
    ASSERT_TRUE(mod.Exists("Prototypes/Objects/Misc/old.q4p"));
    // The text under the old name still holds the original, which shows that the save did not
    // write there.
    EXPECT_EQ(mod.ReadUtf16("Prototypes/Objects/Misc/old.q3p").find("Bench") != std::string::npos, true);

    // Opens the saved file as a plain document, past the prototype reader. The stored attribute
    // types could not be seen through the prototype, which converts them.
    BLBinXmlDocument doc(u"mod:Prototypes/Objects/Misc/old.q4p");
    ASSERT_TRUE(doc.LoadFile());
    BLBinXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAttributeType("Version"), BLBinXmlElement::kInt);
    EXPECT_EQ(root->GetAttributeType("SpecExp"), BLBinXmlElement::kString); // "%.4f" text in both forms
    EXPECT_EQ(root->GetAttributeType("Placement"), BLBinXmlElement::kInt);

    auto q = LoadObject("Prototypes/Objects/Misc/old.q3p"); // reads the ".q4p"
    ExpectSameMembers(*p, *q);
    // The same corner comes back as 12 from the text form in TextSaveReloadKeepsTheMembers.
    EXPECT_FLOAT_EQ(q->mLights[0]->mCorners[0].x, 12.7f); // floats in the binary form
    EXPECT_TRUE(q->mLights[0]->mVisionLight);
    EXPECT_FLOAT_EQ(q->mLights[0]->mVisionLightIntensity, 900.0f);
}

// The contents decide and not the extension: a ".q4p" that is no binary document is read as text,
// even in binary mode.
TEST_F(PrototypeFileTest, BinaryModeFallsBackToTextForTextFilesNamedQ4p) {
    ScopedLoadBinary binary(2);
    mod.WriteXml("Prototypes/Objects/Misc/bench.q4p", kBench);
    auto p = LoadObject("Prototypes/Objects/Misc/bench.q4p");
    EXPECT_TRUE(p->mLoadedFromFile);
    EXPECT_EQ(p->mName, u"Bench");
}

// Text mode does no switching between extensions. The prototype is read from and written back to
// the ".q3p" name it was given, and no ".q4p" appears.
TEST_F(PrototypeFileTest, TextModeWritesAndReadsOwnNames) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Objects/Misc/old.q3p", kBench);
    auto p = LoadObject("Prototypes/Objects/Misc/old.q3p");
    p->mName = u"Changed";
    ASSERT_TRUE(p->Save());
    EXPECT_FALSE(mod.Exists("Prototypes/Objects/Misc/old.q4p"));
    EXPECT_NE(mod.ReadUtf16("Prototypes/Objects/Misc/old.q3p").find("Changed"), std::string::npos);
}

TEST_F(PrototypeFileTest, MissingFileLeavesTheDefaults) {
    ScopedLoadBinary binary(2);
    auto p = LoadObject("Prototypes/Objects/Misc/none.q4p");
    EXPECT_FALSE(p->mLoadedFromFile);
    // Without a file the prototype keeps the values of a new one, so collision is on. A file that
    // merely lacks the Collision key turns it off, as TextFileFillsEveryRootKey shows.
    EXPECT_TRUE(p->mCollision);
    EXPECT_EQ(p->mPlacement, 3);
    // This default is a pointer into the terrain table as well, so it depends on the table that
    // SetUp loads.
    EXPECT_STREQ(TerrainName(*p, 0), "Barricade");
    EXPECT_FLOAT_EQ(p->mSpecExp, 10.0f);
}

// Each broken file must leave mLoadedFromFile false and the name empty. A reader that filled in
// members before it had accepted the whole document would leave traces here.
TEST_F(PrototypeFileTest, DamagedFilesAreRefusedWithoutCrashing) {
    ScopedLoadBinary binary(2);
    mod.WriteXml("Prototypes/Objects/Misc/good.q4p", kBench);
    auto good = LoadObject("Prototypes/Objects/Misc/good.q4p");
    // The path is unchanged, so the save replaces the text file with a binary one of the same
    // name, and the bytes read next are the binary form.
    ASSERT_TRUE(good->Save());
    std::vector<uint8_t> bytes = mod.Read("Prototypes/Objects/Misc/good.q4p");
    ASSERT_GT(bytes.size(), 40u);

    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    // One byte too many is enough for a refusal, so the document has to end exactly where the file
    // does.
    std::vector<uint8_t> extra = bytes;
    extra.push_back(0);
    // A document whose first element name claims two billion characters.
    ByteBuilder hostile;
    // Nine characters follow a length of 2147483647. The reader has to hold the length against the
    // bytes that are left before it allocates or copies.
    hostile.Raw("Q4BX").U32(1).U32(1).U32(0x7FFFFFFF).Raw("Prototype");
    ByteBuilder manyChildren;
    // The file ends right after the largest possible 32-bit count, so a reader that reserved room
    // by this number would fail.
    manyChildren.Raw("Q4BX").U32(1).U32(0xFFFFFFFF);
    // The last entry is the start of a UTF-16 text that breaks off inside its first tag. It is no
    // binary document, so it tests the fallback to text with damaged input.
    const std::vector<uint8_t> broken[] = {
        truncated, extra, hostile.bytes, manyChildren.bytes, {0xFF, 0xFE, '<', 0, 'P', 0}};
    for (const auto& b : broken) {
        mod.WriteBytes("Prototypes/Objects/Misc/bad.q4p", b);
        auto p = LoadObject("Prototypes/Objects/Misc/bad.q4p");
        EXPECT_FALSE(p->mLoadedFromFile);
        EXPECT_EQ(p->mName, u"");
    }
}

// There is little to compare after damage of this kind. The test passes when each load returns and
// the result stays within the bounds of the undamaged file.
TEST_F(PrototypeFileTest, CorruptedBytesNeverCrashTheReaders) {
    // Every byte of a saved binary and of a saved text prototype changed in turn.
    mod.WriteXml("Prototypes/Objects/Misc/good.q4p", kBench);
    for (int form : {2, 0}) {
        ScopedLoadBinary mode(form);
        auto good = LoadObject("Prototypes/Objects/Misc/good.q4p");
        // Saving under another name keeps good.q4p as it is, so the second pass starts from the
        // same source as the first.
        good->mFilePath = u"mod:Prototypes/Objects/Misc/src.q4p";
        ASSERT_TRUE(good->Save());
        const std::vector<uint8_t> bytes = mod.Read("Prototypes/Objects/Misc/src.q4p");
        // Offsets 0, 13, 26 and so on are tried. Each round starts from a fresh copy of the bytes,
        // so one byte is wrong at a time.
        for (size_t i = 0; i < bytes.size(); i += 13) {
            std::vector<uint8_t> bad = bytes;
            // XOR with a value other than zero changes the byte whatever it was, so no round loads
            // an undamaged file.
            bad[i] ^= 0xA5;
            mod.WriteBytes("Prototypes/Objects/Misc/bad.q4p", bad);
            auto p = LoadObject("Prototypes/Objects/Misc/bad.q4p");
            // The source has four lights. Damage may lose some of them but must not make more.
            EXPECT_LE(p->mLights.size(), 4u);
        }
    }
}

// The identifiers read are 4 and 9, so the next one is 10, one past the highest and not the free
// 5.
TEST_F(PrototypeFileTest, LightIdentifiersOfAddedLights) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Objects/Misc/l.q4p",
                 R"(<Prototype><lights><light id="4"/><light id="9"/></lights></Prototype>)");
    auto p = LoadObject("Prototypes/Objects/Misc/l.q4p");
    ELightDefinition* added = p->AddLight(nullptr);
    EXPECT_EQ(added->mId, 10);
    // The argument is a light to copy. The copy gets 11 and not the 4 of its source, because two
    // lights of one prototype must not share an identifier.
    ELightDefinition* copy = p->AddLight(p->mLights[0].get());
    EXPECT_EQ(copy->mId, 11);
    p->RemoveLight(added);
    EXPECT_EQ(p->mLights.size(), 3u);
    p->RemoveLight(added); // no longer there: nothing
    EXPECT_EQ(p->mLights.size(), 3u);
}

// A fire child a generator adds without an identifier gets one that its file keeps: read
// in another run (where the counter stands elsewhere) it has the same one, so a map's
// stored fire states find it.
TEST_F(PrototypeFileTest, FireChildrenAddedWithoutIdentifierKeepOneInTheirFile) {
    for (int binary : {0, 2}) {
        ScopedLoadBinary mode(binary);
        // Written anew in each pass, since the save of the pass before left its own fire children
        // in this file.
        mod.WriteXml("Prototypes/Objects/Misc/f.q4p", R"(<Prototype></Prototype>)");
        auto p = LoadObject("Prototypes/Objects/Misc/f.q4p");
        // The prototype takes over these objects when they are added, and they stay at the same
        // address. So first and second can still be read after the save.
        auto* first = new EFireChild;
        auto* second = new EFireChild;
        p->AddFireChild(first);
        p->AddFireChild(second);
        ASSERT_GE(first->mId, 0) << binary;
        EXPECT_NE(first->mId, second->mId) << binary;
        ASSERT_TRUE(p->Save()) << binary;
        // Stands in for another run with a different counter. Any identifier handed out from now
        // on is at least 500 above second, so matching numbers after the reload can only come from
        // the file.
        EFireChild::RaiseNextId(second->mId + 500);
        auto q = LoadObject("Prototypes/Objects/Misc/f.q4p");
        ASSERT_EQ(q->mFireChildren.size(), 2u) << binary;
        EXPECT_EQ(q->mFireChildren[0]->GetDescription()->mId, first->mId) << binary;
        EXPECT_EQ(q->mFireChildren[1]->GetDescription()->mId, second->mId) << binary;
        // One that has its identifier keeps it.
        auto* given = new EFireChild;
        // An identifier that is set already is left alone, even though 3 lies far below the
        // counter.
        given->mId = 3;
        q->AddFireChild(given);
        EXPECT_EQ(given->mId, 3) << binary;
    }
}

// Light numbers from outside: integers beyond range clamp when the whole-number text form
// is written, a float read where an integer is wanted is refused when it has no integer
// value, and the highest light identifier cannot be kept (it has no next one).
TEST_F(PrototypeFileTest, OutOfRangeLightNumbersClampOrAreRefused) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Objects/Misc/huge.q4p", R"(<Prototype><lights>
      <light id="2147483647" offset="1e10, -1e10, 5"><points><point x="1e10" y="-1e10" z="7.5"/></points></light>
      </lights></Prototype>)");
    auto p = LoadObject("Prototypes/Objects/Misc/huge.q4p");
    ASSERT_EQ(p->mLights.size(), 1u);
    // 2147483647 is the largest int and adding one would overflow, so it is treated as absent. The
    // light gets 1, the first number of a prototype without identifiers.
    EXPECT_EQ(p->mLights[0]->mId, 1);
    EXPECT_EQ(p->GetNextLightId(), 2);
    ASSERT_TRUE(p->Save());
    const std::string saved = mod.ReadUtf16("Prototypes/Objects/Misc/huge.q4p");
    // In memory the corners stay floats. On writing, 1e10 clamps to the largest int, -1e10 to the
    // smallest, and 7.5 loses its fraction and becomes 7.
    EXPECT_NE(saved.find(R"(x="2147483647" y="-2147483648" z="7")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(offset="2147483647, -2147483648, 5")"), std::string::npos) << saved;

    // The binary form: NaN and infinite corners, a NaN identifier and a huge light type.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The file is built by hand because the prototype writer would store id and lighttype as
    // integers. The document class writes the binary form whatever the current mode is.
    BLBinXmlDocument doc(u"mod:Prototypes/Objects/Misc/nan.q4p");
    BLBinXmlElement* light = doc.AddChild("Prototype")->AddChild("lights")->AddChild("light");
    // NaN has no integer value, so the identifier counts as missing. The same holds for 1e10 as a
    // light type, which is beyond the range of an int and reads as 0.
    light->SetFloat("id", nan);
    light->SetFloat("lighttype", 1e10f);
    BLBinXmlElement* point = light->AddChild("points")->AddChild("point");
    point->SetFloat("x", nan), point->SetFloat("y", inf), point->SetFloat("z", -inf);
    ASSERT_TRUE(doc.SaveFile());
    {
        // Binary mode covers just this load. Outside the block the text mode is in force again, so
        // the save below writes whole numbers.
        ScopedLoadBinary binary(2);
        p = LoadObject("Prototypes/Objects/Misc/nan.q4p");
    }
    ASSERT_EQ(p->mLights.size(), 1u);
    EXPECT_EQ(p->mLights[0]->mId, 1);
    EXPECT_EQ(p->mLights[0]->mLightType, 0);
    p->mFilePath = u"mod:Prototypes/Objects/Misc/nan.q3p";
    ASSERT_TRUE(p->Save());
    const std::string text2 = mod.ReadUtf16("Prototypes/Objects/Misc/nan.q3p");
    // The corners keep NaN and the infinities until they are written. NaN then becomes 0, and the
    // infinities become the largest and the smallest int. Converting such floats to int without a
    // check is undefined in C++.
    EXPECT_NE(text2.find(R"(x="0" y="2147483647" z="-2147483648")"), std::string::npos) << text2;
}

// In the older layout lights, commands and animations stand directly under the root and not in
// their group elements. A litpolygon then has its own switch and takes its texture from the
// polylightmap of its light.
TEST_F(PrototypeFileTest, OlderLightPolygonAndChildrenOnTheRoot) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Objects/Misc/old.q4p", R"(<Prototype>
      <light polylightmap="old.tga"><litpolygon polygon="1"><point x="1" y="2" z="3"/></litpolygon></light>
      <light><litpolygon polygon="0"><point x="1" y="2" z="3"/></litpolygon></light>
      <command name="Heal"/><animation name="idle" mode="1"/>
    </Prototype>)");
    auto p = LoadObject("Prototypes/Objects/Misc/old.q4p");
    ASSERT_EQ(p->mLights.size(), 2u);
    ASSERT_EQ(p->mLights[0]->mPolygons.size(), 1u);
    EXPECT_EQ(p->mLights[0]->mPolygons[0].mTexture, "old.tga");
    EXPECT_TRUE(p->mLights[0]->mPolygonsOn);
    EXPECT_TRUE(p->mLights[1]->mPolygons.empty()); // flag clear: not kept
    EXPECT_TRUE(p->HasCommand("heal"));
    EXPECT_NE(p->FindAnimation("IDLE"), nullptr);
}

// The first spelling of a command is the one kept, and adding it again in other letters does
// nothing. Removal reports whether there was something to remove, so the second call returns
// false.
TEST_F(PrototypeFileTest, CommandsIgnoreCase) {
    // The New tag builds a prototype with its defaults and reads no file, so the path need not
    // exist.
    EPrototype p(EPrototype::kObject, u"", u"x", u"mod:x.q4p", EPrototype::New{});
    p.AddCommand("Heal");
    p.AddCommand("HEAL");
    p.AddCommand("MoveTo");
    EXPECT_EQ(p.mCommands.size(), 2u);
    EXPECT_TRUE(p.HasCommand("moveto"));
    EXPECT_TRUE(p.RemoveCommand("heal"));
    EXPECT_FALSE(p.RemoveCommand("heal"));
    EXPECT_EQ(p.mCommands.size(), 1u);
}

// The query is a plain function pointer without room for captured data, so the record it returns
// has to be a global that outlives the call.
EAnimationInfo g_tableWalk;
const EAnimationInfo* FindWalkOnly(const char* name) {
    return BLString(name) == "walk" ? &g_tableWalk : nullptr;
}

// An animation is written only if it differs from the table entry of its name: in mode, in a flag,
// in speed by more than 0.05, by having its own setting, or because the table has no such entry.
TEST_F(PrototypeFileTest, OnlyModifiedAnimationsAreWritten) {
    ScopedLoadBinary text(0);
    g_tableWalk.mName = "walk";
    g_tableWalk.mMode = 1;
    g_tableWalk.mSpeed = 1.0f;
    g_tableWalk.mAnimateAlways = true;
    g_tableWalk.mForceUnique = false;
    EPrototypeSceneQueries queries;
    queries.findAnimation = FindWalkOnly;
    // The hook is global and would reach into later tests. TearDown puts empty queries in its
    // place.
    SetPrototypeSceneQueries(queries);

    // Builds one record with the fields that the comparison looks at. mForceUnique is not set here
    // and keeps its initial value.
    auto record = [](const char* name, bool defaults, int mode, float speed, bool always) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = name;
        info->mTakesDefaults = defaults;
        info->mMode = mode;
        info->mSpeed = speed;
        info->mAnimateAlways = always;
        return info;
    };
    EPrototype p(EPrototype::kObject, u"", u"x", u"mod:Prototypes/anims.q4p", EPrototype::New{});
    const struct {
        const char* name;
        bool defaults;
        int mode;
        float speed;
        bool always;
        bool modified;
    } cases[] = {
        {"walk", true, 1, 1.04f, true, false}, // within 0.05 of the table
        {"walk", true, 1, 1.06f, true, true},  // speed differs
        {"walk", true, 2, 1.0f, true, true},   // mode differs
        {"walk", true, 1, 1.0f, false, true},  // flag differs
        {"walk", false, 1, 1.0f, true, true},  // own setting
        {"swim", true, 1, 1.0f, true, true},   // no table entry
    };
    for (const auto& c : cases) {
        auto info = record(c.name, c.defaults, c.mode, c.speed, c.always);
        // The speeds 1.04 and 1.06 stand on either side of the tolerance around the table's 1.0.
        EXPECT_EQ(p.IsAnimationModified(*info), c.modified) << c.name << " " << c.speed << " " << c.mode;
    }
    // "walk" equals its table entry, so it is left out of the file. "run" has its own setting and
    // must be written, with its speed to one decimal.
    p.mAnimations["walk"] = record("walk", true, 1, 1.0f, true);
    p.mAnimations["run"] = record("run", false, 1, 3.0f, true);
    ASSERT_TRUE(p.Save());
    const std::string saved = mod.ReadUtf16("Prototypes/anims.q4p");
    EXPECT_NE(saved.find("name=\"run\""), std::string::npos);
    EXPECT_NE(saved.find("speed=\"3.0\""), std::string::npos);
    EXPECT_EQ(saved.find("name=\"walk\""), std::string::npos);
}

// "none" is a reserved name and not merely an unknown one. Both give mode 0 and speed 1, but both
// flags are true for "none" and false for a name that is not there.
TEST_F(PrototypeFileTest, AnimationGettersForNoneAndUnknownNames) {
    EPrototype p(EPrototype::kObject, u"", u"x", u"mod:x.q4p", EPrototype::New{});
    auto info = std::make_unique<EAnimationInfo>();
    info->mName = "idle";
    info->mMode = 2;
    info->mSpeed = 0.5f;
    info->mAnimateAlways = true;
    p.mAnimations["idle"] = std::move(info);
    EXPECT_EQ(p.GetAnimationMode("none"), 0);
    EXPECT_FLOAT_EQ(p.GetAnimationSpeed("none"), 1.0f);
    EXPECT_TRUE(p.GetAnimateAlways("none"));
    EXPECT_TRUE(p.GetForceUnique("none"));
    EXPECT_EQ(p.GetAnimationMode("unknown"), 0);
    EXPECT_FLOAT_EQ(p.GetAnimationSpeed("unknown"), 1.0f);
    EXPECT_FALSE(p.GetAnimateAlways("unknown"));
    EXPECT_FALSE(p.GetForceUnique("unknown"));
    EXPECT_EQ(p.GetAnimationMode("IDLE"), 2);
    // Setting a speed for a name without a record does nothing and makes no record, which the size
    // check at the end confirms.
    p.SetAnimationSpeed("none", 3.0f);
    p.SetAnimationSpeed("unknown", 3.0f);
    p.SetAnimationSpeed("idle", 2.0f);
    EXPECT_FLOAT_EQ(p.GetAnimationSpeed("idle"), 2.0f);
    EXPECT_EQ(p.mAnimations.size(), 1u);
}

// When the binary form lacks the two flags, the default depends on the class given to the
// constructor: true for a vehicle part, false for an object or a house. The file itself says
// nothing of its class.
TEST_F(PrototypeFileTest, BinaryAnimationFlagDefaultsFollowTheClass) {
    ScopedLoadBinary binary(2);
    const struct {
        int classCode;
        bool expected;
    } cases[] = {{EPrototype::kObject, false}, {EPrototype::kVehiclePart, true}, {EPrototype::kHouse, false}};
    for (const auto& c : cases) {
        // The same small file is written for every case, with an animation that has only a name.
        // So the class code is the one thing that changes between the cases.
        BLBinXmlDocument doc(u"mod:Prototypes/a.q4p");
        BLBinXmlElement* root = doc.AddChild("Prototype");
        root->AddChild("animations")->AddChild("animation")->SetString("name", "wave");
        ASSERT_TRUE(doc.SaveFile());
        EPrototype p(c.classCode, u"", u"mod:Prototypes/a.q4p", true);
        ASSERT_NE(p.FindAnimation("wave"), nullptr);
        EXPECT_EQ(p.FindAnimation("wave")->mAnimateAlways, c.expected) << c.classCode;
        EXPECT_EQ(p.FindAnimation("wave")->mForceUnique, c.expected) << c.classCode;
    }
    // The text form gives false whatever the class.
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/t.q4p",
                 R"(<Prototype><animations><animation name="wave"/></animations></Prototype>)");
    EPrototype t(EPrototype::kVehiclePart, u"", u"mod:Prototypes/t.q4p", true);
    EXPECT_FALSE(t.FindAnimation("wave")->mAnimateAlways);
}

TEST_F(PrototypeFileTest, PhysicsDescriptionOnlyInTheBinaryForm) {
    ScopedLoadBinary binary(2);
    EPrototype p(EPrototype::kObject, u"", u"x", u"mod:Prototypes/phys.q4p", EPrototype::New{});
    // The description needs a body with a geometry in it before HasPhysicsGeometry is true.
    p.GetPhysics().mEnabled = true;
    EPhysicsBodyDesc* body = p.GetPhysics().AddBody();
    body->AddGeom(std::make_unique<EPhysicsGeomDesc>());
    EXPECT_TRUE(p.HasPhysicsGeometry());
    ASSERT_TRUE(p.Save());
    // Built by path alone, so the body found here must have come from the file.
    EPrototype q(EPrototype::kObject, u"", u"mod:Prototypes/phys.q4p", true);
    EXPECT_EQ(q.GetPhysics().GetBodyCount(), 1);
    EXPECT_TRUE(q.HasPhysicsGeometry());

    // Opened while the binary guard is still alive, so the later mode wins from here to the end of
    // the test. The save then replaces the binary file with text that has no physics element.
    ScopedLoadBinary text(0);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(mod.ReadUtf16("Prototypes/phys.q4p").find("PhysicsObject"), std::string::npos);
}

// The copy must have lights of its own but shares the terrain entries, which belong to the global
// table and not to a prototype.
TEST_F(PrototypeFileTest, CopyKeepsEveryMemberAndLooksTerrainUpAgain) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Objects/Misc/bench.q4p", kBench);
    auto p = LoadObject("Prototypes/Objects/Misc/bench.q4p");
    EPrototype copy(*p);
    ExpectSameMembers(*p, copy);
    // The counter goes along with the lights. Starting again at 1, it would in time give the copy
    // a second light with identifier 2 or 3.
    EXPECT_EQ(copy.GetNextLightId(), p->GetNextLightId());
    EXPECT_NE(copy.mLights[0].get(), p->mLights[0].get());
    EXPECT_EQ(copy.mTerrainTypes[0], p->mTerrainTypes[0]);
    // Destroying the original first makes the last check mean something: a copy that merely
    // pointed to the original's lights would now be left with nothing.
    p.reset();
    EXPECT_EQ(copy.mLights.size(), 4u); // its own lights
}

} // namespace
