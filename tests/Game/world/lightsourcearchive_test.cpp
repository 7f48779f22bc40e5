// The save-game form of a light source: its items in order, the definition copy it reads
// into, what a loaded light restores (owner, registrations, placement) and what it
// refuses.

#include "Game/common/archive.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/Game/world/lighttestkit.h"
#include "tests/Game/world/worldarchive.h"

#include <cstring>
#include <string>

namespace {

using lighttest::LightTest;

// An archive that notes the type of every typed write: b bool, i int, u count, f float,
// v vector, m 3x3 matrix, s text.
class TraceArchive : public EArchive {
public:
    // One letter for each typed write in the order of the calls, so the whole form can be compared
    // as a single string.
    std::string trace;
    // The base class writes first and the letter is noted afterwards, so the bytes are the same as
    // those of a plain archive. The qualified call also keeps the override from calling itself.
    int DoWrite(bool value) override { return Note('b', EArchive::DoWrite(value)); }
    int DoWrite(int32_t value) override { return Note('i', EArchive::DoWrite(value)); }
    int DoWrite(uint32_t value) override { return Note('u', EArchive::DoWrite(value)); }
    int DoWrite(float value) override { return Note('f', EArchive::DoWrite(value)); }
    int DoWrite(const VisVector_cl& value) override { return Note('v', EArchive::DoWrite(value)); }
    int DoWrite(const VisMatrix3x3_cl& value) override { return Note('m', EArchive::DoWrite(value)); }
    int DoWrite(const char* value) override { return Note('s', EArchive::DoWrite(value)); }

private:
    // Hands the base's result through unchanged, so the code that writes sees what a plain archive
    // would return.
    int Note(char c, int n) {
        trace += c;
        return n;
    }
};

// Saves lights to byte vectors and loads them back, so a test can compare two forms, patch one or
// cut it short.
class LightArchiveTest : public LightTest {
protected:
    // A failed write marks the test as failed but still returns the bytes collected so far.
    std::vector<uint8_t> Save(const ELightSource& light) {
        return worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(light.SerializeTo(out)); });
    }
    // Passes the light's own answer back, so a test can expect a refusal as well as a success.
    bool Load(const std::vector<uint8_t>& bytes, ELightSource& light) {
        return worldtest::ReadStored(bytes, [&](EArchive& in) { return light.SerializeFrom(in); });
    }
    // A definition with something of everything.
    ELightDefinition& Rich() {
        ELightDefinition& d = Def(ELightDefinition::kBlueLight);
        d.mRadiate = d.mCorona = true;
        d.mLightmap = "beam.tga";
        d.mCoronaTexture = "glow.tga";
        d.mColor = 0xFF102030u;
        d.mOffset = VisVector_cl(10, 0, 5);
        d.mFlashFrequency = 0.5f;
        d.mPolygonsOn = true;
        d.mPolygons.resize(2);
        d.mPolygons[0].mPoints = lighttest::Circle(4, 10);
        d.mPolygons[0].mTexture = "pane.tga";
        d.mPolygons[1].mPoints = lighttest::Circle(3, 5);
        d.mPolygons[1].mTextured = true;
        d.mBrightLight = true;
        // From here on, except for the revision's neighbours in the form, the values differ from
        // the constructor's and are not saved: a loaded copy shows intensity 1200, height 100,
        // revision 0 and burn status 3 instead.
        d.mVisionLight = true;
        d.mVisionLightIntensity = 900.0f;
        d.mVisionLightZOffset = 40.0f;
        d.mRevision = 5;
        d.mBurnStatus = 1;
        return d;
    }
};

TEST_F(LightArchiveTest, TheItemsAreWrittenInTheirOrderWithTheirTypes) {
    ELightDefinition& d = Def();
    d.mPolygonsOn = true;
    d.mPolygons.resize(1);
    d.mPolygons[0].mPoints = {VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6)};
    ELightSource& light = Light(d);
    ASSERT_EQ(light.mPolygonBounds.size(), 1u);
    scenetest::TempDir dir;
    TraceArchive out;
    ASSERT_TRUE(out.OpenWrite(dir.File("trace.sav").c_str(), nullptr, 0));
    EXPECT_TRUE(light.SerializeTo(out));
    // The third u from the left is the polygon's point count: the groups run from id, flags and
    // floats over colour, five vectors and two texts to the polygon count, then the one polygon
    // with its two points.
    const std::string definition = std::string("i") + "bbb" + "fff" + "u" + "v" + "vvvv" + "ss" + "b" + "f" +
                                   "ii" + "b" + "u" + ("u" + std::string("vv") + "u" + "b" + "s") + "bb";
    const std::string want = std::string("b") + "b" + definition + "i" + "i" + "f" + "bbbb" + "bbbb" + "i" +
                             "vvvv" + "mm" + "vv" + "i" + "iii" + "iii" + "f" + "b" + "b" + "u" + "vv" + "f" +
                             "vv" + "v" + "i" + "b" + "u" + "fff" + "f" + "i";
    // Only types are compared, so two neighbouring items of the same type could change places
    // without this test noticing.
    EXPECT_EQ(out.trace, want);
}

TEST_F(LightArchiveTest, ALoadedLightHasItsOwnDefinitionWithoutEngineLightAndIsPlacedAndRegistered) {
    detail->SetInt(5);
    EGenericObject* owner = Owner();
    // The form refers to the owner by its id, so the actor needs one and must be in the scene when
    // the light is loaded.
    owner->mID = 77;
    scene->AddActor(owner, false);
    owners.back().release(); // the scene owns it now
    ELightDefinition& d = Rich();
    d.mPolygons[1].mTexture = ""; // read back as the default pane texture
    ELightSource& light = Light(d, owner);
    ASSERT_NE(light.GetEngineLight(), nullptr);
    light.mBlueSwitch = true;
    // A turn and a position other than the defaults, so that a loaded light which was not placed
    // again would show.
    light.SetOrientation(VisMath_cl::EulerToMatrix(90, 0, 0));
    light.SetPosition(VisVector_cl(100, 200, 300));
    light.Update();
    const std::vector<uint8_t> bytes = Save(light);

    ELightSource back(nullptr);
    ASSERT_TRUE(Load(bytes, back));
    const ELightDefinition* copy = back.GetDefinition();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &d);
    EXPECT_EQ(copy->mColor, 0xFF102030u);
    EXPECT_EQ(copy->mPolygons[0].mTexture, "pane.tga");
    EXPECT_TRUE(copy->mPolygons[1].mTexture.EqualsExact("rectangle2.tga"));
    EXPECT_TRUE(copy->mPolygons[1].mTextured);
    EXPECT_TRUE(copy->mBrightLight);
    // Not part of the form: the constructor's values.
    EXPECT_FALSE(copy->mVisionLight);
    EXPECT_EQ(copy->mVisionLightZOffset, 100.0f);
    EXPECT_EQ(copy->mVisionLightIntensity, 1200.0f);
    EXPECT_EQ(copy->mRevision, 0);
    EXPECT_EQ(copy->mBurnStatus, 3);
    // Detail is 5, but the copy's engine light flag is off, so none is made.
    EXPECT_EQ(back.GetEngineLight(), nullptr);
    EXPECT_EQ(back.GetAppliedRevision(), 0);
    EXPECT_EQ(back.GetAppliedEngineHeight(), 100.0f);

    EXPECT_EQ(back.GetOwner(), owner);
    EXPECT_TRUE(back.mBlueSwitch);
    // The offset (10, 0, 5) turned by 90 degrees is (0, 10, 5).
    EXPECT_NEAR(back.mCoronaOffset.y, 10.0f, 1e-4f) << "placed and turned again";
    ASSERT_EQ(back.GetPolygonNames().size(), 2u);
    EXPECT_TRUE(back.GetPolygonNames()[0].EqualsExact("Lightmaps/pane.tga"));
    // One registration from the saved light and one from the loaded light, both alive.
    EXPECT_EQ(Count("Lightmaps/beam.tga"), 2);
    EXPECT_EQ(Count("Coronas/glow.tga"), 2);
    EXPECT_EQ(Count("Lightmaps/pane.tga"), 2);
    EXPECT_EQ(Count("Lightmaps/rectangle2.tga"), 1) << "only the loaded light's second pane";
    // The first reading settles what the form does not carry (the default pane texture,
    // the engine light's intensity of a definition read back); from then on write, read
    // and write give the same bytes.
    const std::vector<uint8_t> again = Save(back);
    ELightSource third(nullptr);
    ASSERT_TRUE(Load(again, third));
    EXPECT_EQ(Save(third), again);

    // Three lights were registered by now; with the saved one destroyed, back and third remain.
    // Neither depends on the first light or its definition.
    lights.clear();
    EXPECT_EQ(Count("Lightmaps/beam.tga"), 2);
}

TEST_F(LightArchiveTest, AnOwnerThatIsGoneLeavesTheLoadedLightWithout) {
    EGenericObject* lost = Owner();
    lost->mID = 4242; // never added to the scene
    // Two ways to end up without an owner: an id that the scene does not know, and no owner at
    // all.
    for (EGenericObject* owner : {lost, static_cast<EGenericObject*>(nullptr)}) {
        ELightSource& light = Light(Def(), owner);
        // Starts with an owner, so the null below has to come from loading.
        ELightSource back(lost);
        ASSERT_TRUE(Load(Save(light), back));
        EXPECT_EQ(back.GetOwner(), nullptr);
    }
}

TEST_F(LightArchiveTest, ReadingNeverWritesIntoTheDefinitionALightWasMadeWith) {
    ELightDefinition& saved = Rich();
    const std::vector<uint8_t> bytes = Save(Light(saved));
    ELightDefinition& prototype = Def();
    // Differs from the saved colour, so a read that wrote into this definition would be seen.
    prototype.mColor = 0xFFABCDEFu;
    ELightSource& light = Light(prototype);
    ASSERT_TRUE(Load(bytes, light));
    EXPECT_NE(light.GetDefinition(), &prototype);
    EXPECT_EQ(light.GetDefinition()->mColor, 0xFF102030u);
    EXPECT_EQ(prototype.mColor, 0xFFABCDEFu);
    EXPECT_TRUE(prototype.mPolygons.empty());
    // A second read replaces the light's own copy (the first is freed: ASan watches).
    ASSERT_TRUE(Load(bytes, light));
    // Two polygons and not four: the second read starts from a fresh copy instead of adding to the
    // first.
    EXPECT_EQ(light.GetDefinition()->mPolygons.size(), 2u);
}

TEST_F(LightArchiveTest, ALightSavedWithoutADefinitionReadsTheRestAndStaysDark) {
    ELightSource bare(nullptr);
    // Saved as lit, yet dark after loading, as there is no definition to shine by. The blinker
    // state and traffic phase stand later in the form and show that reading went on past the
    // absent definition.
    bare.mLit = true;
    bare.mBlinkerState = 3;
    bare.mTrafficPhase = 2;
    ELightSource back(nullptr);
    ASSERT_TRUE(Load(Save(bare), back));
    EXPECT_EQ(back.GetDefinition(), nullptr);
    EXPECT_EQ(back.mBlinkerState, 3);
    EXPECT_EQ(back.mTrafficPhase, 2);
    EXPECT_FALSE(back.IsLit());
    back.Update();
    EXPECT_FALSE(back.IsLit());
    // Neither loading nor Update creates a batch for a light that has nothing to draw.
    EXPECT_EQ(Batcher().GetBatchCount(), 0);
}

TEST_F(LightArchiveTest, ALightSavedSwitchedOffRegistersOnceItIsSwitchedOnAgain) {
    ELightDefinition& d = Def();
    d.mCorona = true;
    d.mCoronaTexture = "late.tga";
    ELightSource& light = Light(d);
    light.SetEnabled(false);
    const std::vector<uint8_t> bytes = Save(light);
    // Removes the original, so the counts below belong to the loaded light alone.
    lights.clear();
    ELightSource back(nullptr);
    ASSERT_TRUE(Load(bytes, back));
    EXPECT_EQ(Count("Coronas/late.tga"), 0);
    // The corona was held back while the light was off; switching it on registers it without
    // another load.
    back.SetEnabled(true);
    EXPECT_EQ(Count("Coronas/late.tga"), 1);
    back.Update();
    EXPECT_TRUE(back.IsLit());
}

TEST_F(LightArchiveTest, CountsBeyondTheRemainingBytesAndCutFormsAreRefused) {
    ELightDefinition& d = Def();
    d.mPolygonsOn = true;
    d.mPolygons.resize(1);
    d.mPolygons[0].mPoints = lighttest::Circle(3, 5);
    ELightSource& light = Light(d);
    const std::vector<uint8_t> bytes = Save(light);
    // enabled, has definition, id, three flags, three floats, colour, five vectors, the
    // two texts, cap flag, limit, type, visibility, polygons flag: then the count.
    const size_t polygons = 1 + 1 + 4 + 3 + 12 + 4 + 60 + (4 + 20) + (4 + 11) + 1 + 4 + 4 + 4 + 1;
    // The offset adds up to 138. Finding the polygon count of 1 there proves the sum, so a changed
    // form fails at this point and the patches below do not hit some other item. The copy through
    // memcpy is needed because 138 is not a multiple of four.
    uint32_t stored = 0;
    std::memcpy(&stored, bytes.data() + polygons, 4);
    ASSERT_EQ(stored, 1u);
    for (const auto& [at, value] :
         {std::pair{polygons, 0x7FFFFFFFu}, {polygons + 4, 0x40000000u}, {polygons, 2u}}) {
        // The three patches are a huge polygon count, a huge point count in the first polygon and
        // a polygon count just one too high. For the second, 0x40000000 points of 12 bytes come to
        // 0 in 32 bits, so a size check has to reckon wider or divide. The third looks plausible
        // and fails only when the second polygon is read.
        std::vector<uint8_t> broken = bytes;
        std::memcpy(broken.data() + at, &value, 4);
        ELightSource back(nullptr);
        EXPECT_FALSE(Load(broken, back)) << at << " " << value;
        // A refusal leaves no half-read definition behind.
        EXPECT_EQ(back.GetDefinition(), nullptr);
    }
    // Steps of 5 bytes cut both between items and inside them. The full length is not reached, so
    // each of these forms is incomplete.
    for (size_t cut = 0; cut < bytes.size(); cut += 5) {
        ELightSource back(nullptr);
        EXPECT_FALSE(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), back)) << cut;
    }
    // The one registration is that of the saved light, which is still alive.
    EXPECT_EQ(Count("Lightmaps/rectangle2.tga"), 1) << "no refused read registers anything";
}

} // namespace
