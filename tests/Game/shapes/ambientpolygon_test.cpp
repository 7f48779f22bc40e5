// Ambient polygons: stored forms and the sound bits the scene gives their cells.

#include "Game/scene/ambientsounds.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/ambientpolygon.h"
#include "audio/soundsystem.h"
#include "platform/sound/loopback.h"
#include "support/audio/measure.h"
#include "support/audio/wavwriter.h"

#include "markertestutil.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace markertest;

namespace {

// Adds the corners of an axis-aligned square in order around its edge, starting at the lowest x
// and y, all at height 0.
void Square(EAmbientPolygon& polygon, float x, float y, float size) {
    polygon.mPolygon.AddPoint(VisVector_cl(x, y, 0), false);
    polygon.mPolygon.AddPoint(VisVector_cl(x + size, y, 0), false);
    polygon.mPolygon.AddPoint(VisVector_cl(x + size, y + size, 0), false);
    polygon.mPolygon.AddPoint(VisVector_cl(x, y + size, 0), false);
}

// The scene creates actors the way the game does, and the temporary folder holds the files through
// which chunks and saves are written and read.
class EAmbientPolygonStored : public ::testing::Test {
protected:
    MarkerScene fixture;
    TempDir dir;
};

TEST_F(EAmbientPolygonStored, MapChunkRoundTripAndLayout) {
    EAmbientPolygon polygon;
    polygon.mID = 9;
    polygon.SetName(u"Harbour");
    Square(polygon, 0, 0, 1000);
    polygon.mSoundName = u"m\u00f6wen.wav";
    const std::vector<uint8_t> bytes = WriteChunk(polygon, dir);
    const size_t actor = ActorPartSize(u"Harbour");
    ByteBuilder tail;
    tail.Wide(u"m\u00f6wen.wav", true);
    // After the actor part come 4 bytes of version, the polygon and the name. The polygon takes 48
    // bytes for four points of three floats, plus 36 for its version, point count, four single
    // bytes and six floats.
    ASSERT_EQ(bytes.size(), actor + 4 + 36 + 48 + tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(actor), bytes.begin() + long(actor) + 4),
              ByteBuilder().U32(257).bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - long(tail.size()), bytes.end()), tail.bytes);

    Actor* made = fixture.scene->CreateActorOfType(kActorAmbientPolygon, -1, false);
    ASSERT_NE(made, nullptr);
    auto* back = static_cast<EAmbientPolygon*>(made);
    ASSERT_TRUE(ReadChunk(bytes, *back, dir));
    EXPECT_EQ(back->mID, 9);
    EXPECT_TRUE(back->mSoundName.EqualsExact(u"m\u00f6wen.wav"));
    EXPECT_EQ(back->mPolygon.GetPointCount(), 4);
    EXPECT_TRUE(back->mPolygon.IsClosed());
    // Writing the read polygon again must give the same bytes, which also covers stored values
    // that are not compared one by one above.
    EXPECT_EQ(WriteChunk(*back, dir), bytes);
    // The actor was made through the scene but is released here, by the test itself.
    delete back;
}

TEST_F(EAmbientPolygonStored, VersionTwoFiftySixNamesAreNarrow) {
    // Built by hand because the writer only produces version 257. The actor part comes first, then
    // 256 as the ambient polygon's version, then the polygon in its own version 258 with three
    // points, and last the name in single bytes.
    ByteBuilder b;
    b.U32(259).U32(0x20000).I32(2).Wide(u"Wood", true);
    for (int i = 0; i < 6; ++i) b.F32(0);
    b.U32(256).U32(258).I32(3);
    for (float v : {0.f, 0.f, 0.f, 900.f, 0.f, 0.f, 900.f, 900.f, 0.f}) b.F32(v);
    b.U8(1).U8(255).U8(255).U8(255);
    for (int i = 0; i < 6; ++i) b.F32(0);
    b.Narrow("birds_forest.wav", true);
    EAmbientPolygon polygon;
    ASSERT_TRUE(ReadChunk(b.bytes, polygon, dir));
    EXPECT_TRUE(polygon.mSoundName.EqualsExact(u"birds_forest.wav"));
    EXPECT_EQ(polygon.mPolygon.GetPointCount(), 3);
}

TEST_F(EAmbientPolygonStored, AFailingPolygonFailsTheChunkAfterTheActorPart) {
    EAmbientPolygon source;
    source.mID = 31;
    Square(source, 0, 0, 500);
    source.mSoundName = u"rain.wav";
    std::vector<uint8_t> bytes = WriteChunk(source, dir);
    // The source was never named and is stored as "Unnamed". The 4 bytes added skip the ambient
    // polygon's version, so this is where the polygon's own version starts.
    const size_t polygonStart = ActorPartSize(u"Unnamed") + 4;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> newer = bytes;
    // Only the low byte changes: 258 is stored as 2, 1, 0, 0, and a 3 in front makes it 259.
    newer[polygonStart] = 3; // polygon version 259
    cases.push_back({"newer polygon version", newer});
    // 20 bytes hold the version, the count and the first of four points, so the data ends while
    // points are still being read. The polygon must come out with none, not with one.
    cases.push_back({"cut inside the polygon",
                     std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(polygonStart) + 20)});
    cases.push_back({"cut inside the name", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)});
    for (const Case& c : cases) {
        EAmbientPolygon polygon;
        // A value that no stored form contains, so a name touched by the failed read would show.
        polygon.mSoundName = u"kept";
        EXPECT_FALSE(ReadChunk(c.bytes, polygon, dir)) << c.what;
        EXPECT_EQ(polygon.mID, 31) << c.what << ": the actor part was read";
        EXPECT_EQ(polygon.mPolygon.GetPointCount(), 0) << c.what;
        EXPECT_TRUE(polygon.mSoundName.EqualsExact(u"kept")) << c.what;
    }
}

TEST_F(EAmbientPolygonStored, SaveFormRoundTripAndCutShort) {
    EAmbientPolygon polygon;
    Square(polygon, 100, 100, 300);
    polygon.mSoundName = u"traffic.wav";
    EAmbientPolygon back;
    ASSERT_TRUE(ReadSave(WriteSave(polygon, dir), back));
    EXPECT_TRUE(back.mSoundName.EqualsExact(u"traffic.wav"));
    EXPECT_EQ(back.mPolygon.GetPointCount(), 4);
    // A new polygon is used for each cut, so an empty name afterwards means that the failed read
    // stored none.
    for (size_t cut : {size_t(2), size_t(30)}) {
        EAmbientPolygon damaged;
        EXPECT_FALSE(ReadSave(WriteSave(polygon, dir, cut), damaged)) << cut;
        EXPECT_TRUE(damaged.mSoundName.IsEmpty()) << cut;
    }
}

// ---- sound bits of the scene grid ----

// The sound system on the loopback device while it lives.
struct LoopbackAudio {
    // The device is a member and therefore exists before this body runs and until after the
    // destructor's body, so sound starts and stops with the device in place.
    LoopbackAudio() { EXPECT_TRUE(StartAudio()); }
    ~LoopbackAudio() { StopAudio(); }
    SoundTestDevice device;
};

TEST(EAmbientPolygonSounds, HiddenPolygonsKeepTheirDataButGiveNoBits) {
    // Declared before the scene fixture, so the scene and its ambient sounds are destroyed while
    // the sound system is still running.
    LoopbackAudio audio;
    MarkerScene fixture;
    std::filesystem::create_directories(fixture.mod.Path("Audio/Ambient"));
    // A sound gets its bit only when its sample loads.
    const std::vector<uint8_t> wav = audiotest::Wav(audiotest::Tone(440, 8000, 800));
    for (const char* name : {"sea.wav", "town.wav"})
        fixture.mod.Write(std::string("Audio/Ambient/") + name, std::string(wav.begin(), wav.end()));
    EScene& scene = *fixture.scene;
    EAmbientPolygon* sea = scene.CreateAmbientPolygon();
    Square(*sea, 0, 0, 1024);
    sea->mSoundName = u"sea.wav";
    EAmbientPolygon* town = scene.CreateAmbientPolygon();
    Square(*town, 2048, 0, 1024);
    town->mSoundName = u"town.wav";
    EAmbientPolygon* shore = scene.CreateAmbientPolygon();
    Square(*shore, 512, 0, 1024);
    shore->mSoundName = u"SEA.WAV"; // the same sound as the sea
    // Sea covers x from 0 to 1024, shore 512 to 1536 and town 2048 to 3072. The sample points at x
    // = 100 and x = 2100 thus lie in exactly one square each.
    const int seaCol = ESceneGrid::ToIndex(100), townCol = ESceneGrid::ToIndex(2100),
              row = ESceneGrid::ToIndex(100);

    scene.RebuildAmbientSounds();
    // Three polygons but two sounds, since names are compared without regard to case. The sea gets
    // the first bit, value 1, and the town the second, value 2.
    EXPECT_EQ(scene.mAmbientSounds->GetSoundCount(), 2);
    EXPECT_EQ(scene.GetGrid().GetAmbientBits(seaCol, row), 1u);
    EXPECT_EQ(scene.GetGrid().GetAmbientBits(townCol, row), 2u);

    town->Hide();
    scene.RefreshAmbientSounds();
    EXPECT_EQ(scene.mAmbientSounds->GetSoundCount(), 1);
    EXPECT_EQ(scene.GetGrid().GetAmbientBits(townCol, row), 0u);
    EXPECT_EQ(town->mPolygon.GetPointCount(), 4);
    EXPECT_TRUE(town->mSoundName.EqualsExact(u"town.wav"));

    sea->Hide();
    // The shore must be hidden as well: it names the same sound, and as long as one shown polygon
    // does so the sound stays in the list.
    shore->Hide();
    scene.RefreshAmbientSounds();
    EXPECT_EQ(scene.mAmbientSounds->GetSoundCount(), 0);
    EXPECT_EQ(scene.GetGrid().GetAmbientBits(seaCol, row), 0u);
}

} // namespace
