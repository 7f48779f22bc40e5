// The point markers of the map: waiting points, stopping points, start and entry points,
// spawn points and triggers, with their stored forms, editor steps and game behaviour.

#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/undo.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/os/random.h"

#include "markertestutil.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

using namespace markertest;

namespace {

// The actor part of a chunk: that of a plain actor of the kind, id 7 and no name.
template <class T>
ByteBuilder ActorPart() {
    TempDir dir;
    // A temporary marker is made only to ask for its kind. A plain actor of that kind then writes
    // just the shared part, so the tests can append a marker part of any version to it by hand.
    Actor actor(T().GetType());
    actor.mID = 7;
    ByteBuilder b;
    b.bytes = WriteChunk(actor, dir);
    return b;
}

// Every line the console holds, oldest first.
std::string AllConsoleText() {
    std::string text;
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (BLString* line = GetConsole()->GetLines()[i]) text += std::string(line->GetText()) + "\n";
    return text;
}

// Searches a tiny square around the point for actors of the same kind. The grid keeps the results
// of the search itself, so they are read before anything else searches it.
bool GridHolds(EScene& scene, const Actor* actor, float x, float y) {
    ESceneGrid& grid = scene.GetGrid();
    grid.FindActorsInSquare(x, y, 0.0f, 1.0f, actor->GetType());
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (grid.GetResult(i) == actor) return true;
    return false;
}

// Switches the editor on for the rest of a test. Declared after the scene, it is destroyed first,
// so the history is emptied while the scene still exists.
struct EditorOn {
    // The editor's history starts empty: a test before may have left steps in it.
    EditorOn() {
        EUndoDialog::Clear();
        EScene::SetEditorRunning(true);
    }
    ~EditorOn() {
        EScene::SetEditorRunning(false);
        EUndoDialog::Clear();
    }
};

// ---- waiting points -------------------------------------------------------------------

TEST(WaitingPoint, OldChunksKeepDefaultsAndNewerAreRefused) {
    MarkerScene fixture;
    TempDir dir;
    ByteBuilder v256 = ActorPart<EWaitingPoint>();
    v256.U32(256).F32(0).F32(1).F32(0).F32(10).F32(20).F32(30).F32(60);
    EWaitingPoint point;
    // Each field gets a value other than its default first. Version 256 stores only direction,
    // centre and radius, so the checks below show that reading resets the rest instead of leaving
    // old values.
    point.mKind = 5, point.mEnabled = false, point.mProbability = 0.2f, point.mCatchmentRadius = 7.0f;
    ASSERT_TRUE(ReadChunk(v256.bytes, point, dir));
    EXPECT_TRUE(point.mEnabled);
    EXPECT_EQ(point.mKind, 0);
    EXPECT_FLOAT_EQ(point.mProbability, 1.0f);
    EXPECT_FLOAT_EQ(point.mDuration, 5.0f);
    EXPECT_FLOAT_EQ(point.mDurationVariance, 3.0f);
    EXPECT_FLOAT_EQ(point.mCatchmentRadius, 100.0f);
    EXPECT_FLOAT_EQ(point.mCenter.z, 30.0f);
    EXPECT_FLOAT_EQ(point.mRadius, 60.0f);

    ByteBuilder v261 = ActorPart<EWaitingPoint>();
    v261.U32(261);
    // Thirteen floats are more than enough content, so it is the version number that gets this
    // chunk refused and not a lack of bytes.
    for (int i = 0; i < 13; ++i) v261.F32(1.0f);
    EXPECT_FALSE(ReadChunk(v261.bytes, point, dir));
    EXPECT_EQ(LastConsoleLine(), "?Invalid waiting point version");

    // Every field of the newest form comes back; a chunk cut anywhere fails.
    EWaitingPoint full;
    full.mID = 3, full.mKind = EWaitingPoint::kSeating, full.mEnabled = false, full.mDurationVariance = 1.5f;
    full.mCatchmentRadius = 400.0f, full.mProbability = 0.25f, full.mDuration = 9.0f;
    const std::vector<uint8_t> bytes = WriteChunk(full, dir);
    EWaitingPoint back;
    ASSERT_TRUE(ReadChunk(bytes, back, dir));
    EXPECT_EQ(back.mKind, EWaitingPoint::kSeating);
    EXPECT_FALSE(back.mEnabled);
    EXPECT_FLOAT_EQ(back.mDurationVariance, 1.5f);
    EXPECT_FLOAT_EQ(back.mCatchmentRadius, 400.0f);
    // Sixteen neighbouring lengths are tried, so the cuts fall inside fields as well as between
    // them.
    for (size_t cut = 1; cut <= 16; ++cut) {
        EWaitingPoint partial;
        EXPECT_FALSE(ReadChunk(std::vector<uint8_t>(bytes.begin(), bytes.end() - long(cut)), partial, dir))
            << cut;
    }
}

TEST(WaitingPoint, BoxCoversTheLargerRadiusAndUnitsComeAndGo) {
    MarkerScene fixture;
    EWaitingPoint* point = fixture.scene->CreateWaitingPoint();
    point->mRadius = 50.0f;
    // The box follows the larger of the two radii: 400 on either side of x = 1000 makes it 800
    // wide and reaches to 1400, which is why the grid finds the point at 1390.
    point->SetCatchmentRadius(400.0f);
    point->SetPosition(VisVector_cl(1000, 1000, 0));
    EXPECT_FLOAT_EQ(point->mBoxMax.x - point->mBoxMin.x, 800.0f);
    EXPECT_TRUE(GridHolds(*fixture.scene, point, 1390, 1000));
    EXPECT_FALSE(point->GetBall().IsBuilt()) << "no ball outside the editor";

    // These units never enter the scene and live only in this test, while the point belongs to the
    // scene. Both are taken out of its list again before the test ends.
    EObject a, b;
    point->AddWaitingUnit(&a);
    point->AddWaitingUnit(&b);
    // Null and a unit that is not waiting are both answered with false, and the list keeps its two
    // entries.
    EXPECT_FALSE(point->RemoveWaitingUnit(nullptr));
    EObject stranger;
    EXPECT_FALSE(point->RemoveWaitingUnit(&stranger));
    EXPECT_EQ(point->mWaitingUnits.size(), 2u);
    // Units leave in the order they came, and an empty list answers with null.
    EXPECT_EQ(point->TakeFirstWaitingUnit(), &a);
    EXPECT_TRUE(point->RemoveWaitingUnit(&b));
    EXPECT_EQ(point->TakeFirstWaitingUnit(), nullptr);

    // Values above 1 are brought down to 1, while 0 stays a valid probability.
    point->SetProbability(1.5f);
    EXPECT_FLOAT_EQ(point->mProbability, 1.0f);
    point->SetProbability(0.0f);
    EXPECT_FLOAT_EQ(point->mProbability, 0.0f);
}

std::vector<std::pair<EGenericObject*, EWaitingPoint*>> gReleased;
// The releaser is a free function without state of its own, so what it hears goes into the global
// list, which the test empties before each case.
void RecordRelease(EGenericObject* unit, EWaitingPoint* point) {
    gReleased.emplace_back(unit, point);
}

TEST(WaitingPoint, SwitchingOffInAGameReleasesGazersOnly) {
    MarkerScene fixture;
    Game game;
    EWaitingPoint::SetReleaser(&RecordRelease);
    struct Case {
        int kind;
        size_t released;
    };
    // Switching off empties the list for each of these kinds, but only the two gazer kinds report
    // a release, and then only for the person; the plain object waiting beside it is dropped
    // without a call.
    for (const Case c : {Case{EWaitingPoint::kTaxiStation, 0}, Case{EWaitingPoint::kGazerLocation, 1},
                         Case{EWaitingPoint::kGazerTarget, 1}}) {
        gReleased.clear();
        EWaitingPoint point;
        point.mKind = c.kind;
        EPerson person;
        EObject object;
        point.AddWaitingUnit(&person);
        point.AddWaitingUnit(&object);
        point.SetEnabled(false);
        EXPECT_TRUE(point.mWaitingUnits.empty()) << c.kind;
        ASSERT_EQ(gReleased.size(), c.released) << c.kind;
        if (c.released) {
            EXPECT_EQ(gReleased[0].first, &person);
        }
    }
    // The releaser is set for the whole class, not for one point, so it is taken back before later
    // tests run.
    EWaitingPoint::SetReleaser(nullptr);
}

TEST(WaitingPoint, SaveFormResolvesUnitsAndStopsAtDamage) {
    MarkerScene fixture;
    TempDir dir;
    EScene& scene = *fixture.scene;
    auto* unit = static_cast<EGenericObject*>(scene.AddActor(new EObject(), false));
    auto* gone = static_cast<EGenericObject*>(scene.AddActor(new EObject(), false));
    EWaitingPoint* point = scene.CreateWaitingPoint();
    point->mKind = EWaitingPoint::kBusStop, point->mDuration = 8.0f, point->mCatchmentRadius = 300.0f;
    point->AddWaitingUnit(unit);
    point->AddWaitingUnit(gone);
    // Saved while both units wait. One is then taken from the live point and only after that from
    // the scene, so the point keeps no pointer to it, and the saved reference to it has nothing
    // left to resolve to.
    const std::string save = WriteSave(*point, dir);
    point->RemoveWaitingUnit(gone);
    scene.RemoveActor(gone);
    EWaitingPoint back;
    ASSERT_TRUE(ReadSave(save, back));
    EXPECT_EQ(back.mKind, EWaitingPoint::kBusStop);
    EXPECT_FLOAT_EQ(back.mDuration, 8.0f);
    EXPECT_FLOAT_EQ(back.mCatchmentRadius, 300.0f);
    ASSERT_EQ(back.mWaitingUnits.size(), 1u) << "a unit the scene no longer knows is dropped";
    EXPECT_EQ(back.mWaitingUnits[0], unit);
    EWaitingPoint cut;
    EXPECT_FALSE(ReadSave(WriteSave(*point, dir, 3), cut));
}

// ---- stopping points ------------------------------------------------------------------

TEST(StoppingPoint, TriggerAreaLiesBehindTheHaltArea) {
    MarkerScene fixture;
    EStoppingPoint point;
    // The trigger area is derived from position and rotation, so it has to be rebuilt after either
    // is changed; the quarter turn below calls this again for the same reason.
    point.UpdateArea();
    // The area is centred 250 behind the point and is 1000 wide and 250 deep, so it covers y from
    // -375 to -125. The stopping point itself, at the origin, lies outside it.
    EXPECT_FLOAT_EQ(point.mTriggerCentre.y, -250.0f);
    const VisVector_cl& min = point.mTriggerArea.GetBoundsMin();
    const VisVector_cl& max = point.mTriggerArea.GetBoundsMax();
    EXPECT_FLOAT_EQ(min.x, -500.0f);
    EXPECT_FLOAT_EQ(max.x, 500.0f);
    EXPECT_FLOAT_EQ(min.y, -375.0f);
    EXPECT_FLOAT_EQ(max.y, -125.0f);
    EXPECT_TRUE(point.IsInArea(VisVector_cl(0, -200, 0)));
    EXPECT_FALSE(point.IsInArea(VisVector_cl(0, 0, 0)));
    // Turned a quarter turn, the areas follow the local y axis (now -x).
    point.mRotation = VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f);
    point.UpdateArea();
    // A quarter turn takes the centre from (0, -250) to (250, 0), so (200, 0) is now inside and
    // the old place is not.
    EXPECT_TRUE(point.IsInArea(VisVector_cl(200, 0, 0)));
    EXPECT_FALSE(point.IsInArea(VisVector_cl(0, -200, 0)));
}

// A stopping point chunk: version, position at (x, 0, 0), identity rotation, an empty
// polygon, the path name in the version's form, the kind and (258) the random-halt byte.
std::vector<uint8_t> StoppingChunk(uint32_t version, const std::u16string& path, int kind, float x = 0.0f) {
    ByteBuilder b = ActorPart<EStoppingPoint>();
    b.U32(version).F32(x).F32(0).F32(0).F32(x).F32(-250).F32(0);
    // Entries 0, 4 and 8 of the nine are 1: the diagonal of a 3x3 matrix.
    for (int i = 0; i < 9; ++i) b.F32(i % 4 == 0 ? 1.0f : 0.0f);
    b.U32(258).U32(0).U8(0).U8(0).U8(0).U8(0); // polygon: no points, open, colour
    for (int i = 0; i < 6; ++i) b.F32(0);      // its bounds
    // Path names are stored in wide characters from version 257 on and in narrow ones before.
    // Copying character by character is enough for the plain ASCII names used here.
    if (version >= 257) {
        b.Wide(path, true);
    } else {
        std::string narrow(path.begin(), path.end());
        b.Narrow(narrow, true);
    }
    b.I32(kind);
    if (version >= 258) b.U8(0);
    return b.bytes;
}

TEST(StoppingPoint, ChunkVersionsPathNamesAndWaitingPointsInAGame) {
    MarkerScene fixture;
    TempDir dir;
    EScene& scene = *fixture.scene;
    EPath* path = scene.CreatePath();
    path->SetName(BLWString(u"Line 4"));

    struct Case {
        const char* what;
        uint32_t version;
        std::u16string name;
        bool ok, hasPath, randomHalt;
    };
    const Case cases[] = {
        {"narrow name", 256, u"line 4", true, true, true},
        {"NONE", 258, u"NONE", true, false, false},
        {"unknown path", 257, u"Line 9", true, false, true},
        {"newer", 259, u"none", false, false, true},
    };
    for (const Case& c : cases) {
        EStoppingPoint point;
        // Starts as true so that the 0 byte of version 258 shows; the older versions carry no such
        // byte and the value comes out true.
        point.mRandomHalt = true;
        EXPECT_EQ(ReadChunk(StoppingChunk(c.version, c.name, 0), point, dir), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(LastConsoleLine(), "?Invalid stopping point version");
            continue;
        }
        EXPECT_EQ(point.mPath != nullptr, c.hasPath) << c.what;
        EXPECT_EQ(point.mRandomHalt, c.randomHalt) << c.what;
        EXPECT_EQ(point.mWaitingPoint, nullptr) << "no waiting point outside a game";
    }

    // Made only now: the cases above need to run without a game, since reading a taxi stand or a
    // bus stop creates a waiting point only inside one.
    Game game;
    struct KindCase {
        int kind;
        bool waits;
        int waitingKind;
    };
    for (const KindCase k : {KindCase{EStoppingPoint::kCarHalt, false, 0},
                             KindCase{EStoppingPoint::kTaxiStand, true, EWaitingPoint::kTaxiStation},
                             KindCase{EStoppingPoint::kBusStop, true, EWaitingPoint::kBusStop}}) {
        EStoppingPoint point;
        ASSERT_TRUE(ReadChunk(StoppingChunk(258, u"none", k.kind, 1000.0f), point, dir));
        ASSERT_EQ(point.mWaitingPoint != nullptr, k.waits) << k.kind;
        if (!k.waits) continue;
        const EWaitingPoint& w = *point.mWaitingPoint;
        EXPECT_EQ(w.mKind, k.waitingKind);
        EXPECT_FLOAT_EQ(w.mCenter.x, 1000.0f);
        // The waiting point lies 250 in front of the stop, opposite the trigger area at -250, and
        // faces back towards the stop. It is also registered with the scene, which finds it by its
        // id below.
        EXPECT_FLOAT_EQ(w.mCenter.y, 250.0f);
        EXPECT_FLOAT_EQ(w.mDirection.y, -1.0f);
        EXPECT_FLOAT_EQ(w.mRadius, 125.0f);
        EXPECT_EQ(scene.FindWaitingPoint(w.GetID()), &w);
    }
}

TEST(StoppingPoint, NewestChunkAndSaveFormRoundTrip) {
    MarkerScene fixture;
    TempDir dir;
    EScene& scene = *fixture.scene;
    EPath* path = scene.CreatePath();
    path->SetName(BLWString(u"Ring"));
    EStoppingPoint point;
    point.mPosition.Set(100, 200, 0);
    point.mKind = EStoppingPoint::kTaxiStand;
    point.mRandomHalt = false;
    point.mPath = path;
    // Builds the four corners of the trigger area before writing, as the polygon is part of the
    // chunk.
    point.UpdateArea();
    EStoppingPoint back;
    ASSERT_TRUE(ReadChunk(WriteChunk(point, dir), back, dir));
    EXPECT_EQ(back.mPath, path);
    EXPECT_FALSE(back.mRandomHalt);
    EXPECT_EQ(back.mKind, EStoppingPoint::kTaxiStand);
    EXPECT_EQ(back.mTriggerArea.GetPointCount(), 4);

    point.mVacant = false;
    EStoppingPoint saved;
    ASSERT_TRUE(ReadSave(WriteSave(point, dir), saved));
    EXPECT_EQ(saved.mPath, path);
    EXPECT_FALSE(saved.mVacant);
    // The stop at y = 200 has its area centred at -50, from -175 to 75, so (100, 0) must be inside
    // after loading.
    EXPECT_TRUE(saved.IsInArea(VisVector_cl(100, 0, 0)));
    EStoppingPoint cut;
    EXPECT_FALSE(ReadSave(WriteSave(point, dir, 2), cut));
}

// ---- start and entry points -----------------------------------------------------------

TEST(StartEntryPoint, ReadPointsHaveRadius100AndNewerVersionsAreRefused) {
    MarkerScene fixture;
    TempDir dir;
    EStartEntryPoint point;
    point.mRadius = 300.0f;
    point.mPosition.Set(500, 600, 0);
    point.mDirection.Set(0, 1, 0);
    const std::vector<uint8_t> bytes = WriteChunk(point, dir);
    // After the version only position and direction are stored, six floats. The radius is not in
    // the chunk, so the 300 set above cannot come back from it.
    ASSERT_EQ(bytes.size(), ActorPart<EStartEntryPoint>().size() + 4 + 24);
    EStartEntryPoint back;
    back.mRadius = 300.0f;
    // Two separate values: reading puts mRadius at 100 but leaves the box radius alone, and the
    // box takes the larger one, 2 * 300 = 600 wide.
    back.mBoxRadius = 300.0f;
    ASSERT_TRUE(ReadChunk(bytes, back, dir));
    EXPECT_FLOAT_EQ(back.mRadius, 100.0f);
    EXPECT_FLOAT_EQ(back.mPosition.y, 600.0f);
    EXPECT_FLOAT_EQ(back.mDirection.y, 1.0f);
    EXPECT_FLOAT_EQ(back.mBoxMax.x - back.mBoxMin.x, 600.0f) << "the box keeps the larger box radius";

    ByteBuilder v257 = ActorPart<EStartEntryPoint>();
    v257.U32(257);
    for (int i = 0; i < 6; ++i) v257.F32(0);
    EXPECT_FALSE(ReadChunk(v257.bytes, back, dir));
    EXPECT_EQ(LastConsoleLine(), "?Invalid startentry point version");
}

TEST(StartEntryPoint, MarkerOnlyInTheEditorAndMovesAreUndoable) {
    MarkerScene fixture;
    EScene& scene = *fixture.scene;
    EStartEntryPoint* outside = scene.CreateStartEntryPoint();
    // This part runs before the editor is switched on: the move still updates box and grid, but
    // builds no marker and records no step.
    outside->Move(VisVector_cl(3000, 0, 0));
    EXPECT_FALSE(outside->GetMarker().IsBuilt());
    EXPECT_TRUE(GridHolds(scene, outside, 3000, 0)) << "box and grid stay current without the editor";
    EXPECT_EQ(EUndoDialog::GetCount(), 0);

    EditorOn editor;
    EStartEntryPoint* point = scene.CreateStartEntryPoint();
    point->UpdateMarker();
    ASSERT_TRUE(point->GetMarker().IsBuilt());
    EXPECT_EQ(point->GetMarker().GetMesh()->GetVertexCount(), 600);
    point->Move(VisVector_cl(2000, 0, 0));
    // Exactly one step: creating the point and building its marker record none, only the move
    // does.
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_STREQ(EUndoDialog::GetEntry(0)->GetDescription().GetText(), "Edit StartEntryPoint : Move");
    EXPECT_TRUE(GridHolds(scene, point, 2000, 0));

    // Undo and redo have to move the grid entry along with the position, or searches would still
    // find the point at the place it left. After one redo nothing is left to repeat.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_FLOAT_EQ(point->mPosition.x, 0.0f);
    EXPECT_TRUE(GridHolds(scene, point, 0, 0));
    EXPECT_FALSE(GridHolds(scene, point, 2000, 0));
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_FLOAT_EQ(point->mPosition.x, 2000.0f);
    EXPECT_TRUE(GridHolds(scene, point, 2000, 0));
    EXPECT_FALSE(EUndoDialog::Redo());

    point->SetShowMarker(false);
    EXPECT_FALSE(point->GetMarker().IsBuilt());
}

// ---- triggers -------------------------------------------------------------------------

ETrigger* SquareTrigger(EScene& scene, float x0, float y0, float size, float z = 0.0f) {
    auto* trigger = static_cast<ETrigger*>(scene.AddActor(new ETrigger(), false));
    for (const VisVector_cl& p : {VisVector_cl(x0, y0, z), VisVector_cl(x0 + size, y0, z),
                                  VisVector_cl(x0 + size, y0 + size, z), VisVector_cl(x0, y0 + size, z)})
        trigger->mPolygon.AddPoint(p, false);
    // The points went straight into the polygon, so what the trigger derives from them has to be
    // brought up to date here, after the last one.
    trigger->UpdateShape();
    return trigger;
}

EObject* ObjectIn(EScene& scene, const VisVector_cl& min, const VisVector_cl& max) {
    auto* object = static_cast<EObject*>(scene.AddActor(new EObject(), false));
    // The same order as for any placed object: into the scene first, then the box, then the grid,
    // so that the grid files it by its final box.
    PlaceInBox(*object, min, max);
    scene.GetGrid().AddActor(object);
    return object;
}

TEST(Trigger, ActorsOnTheEdgeAreInsideAndThoseUnderneathAreNot) {
    MarkerScene fixture;
    EScene& scene = *fixture.scene;
    ETrigger* trigger = SquareTrigger(scene, 0, 0, 1000, 500);
    // The boxes decide, not the centres: this one spans x from -50 to 50 across the edge at 0. The
    // one underneath ends at z = 400, below the trigger's base at 500, and the one above starts
    // too high at 1100.
    EObject* straddling = ObjectIn(scene, VisVector_cl(-50, 400, 500), VisVector_cl(50, 500, 600));
    EObject* within = ObjectIn(scene, VisVector_cl(300, 300, 600), VisVector_cl(400, 400, 700));
    EObject* under = ObjectIn(scene, VisVector_cl(300, 300, 0), VisVector_cl(400, 400, 400));
    EObject* above = ObjectIn(scene, VisVector_cl(300, 600, 1100), VisVector_cl(400, 700, 1200));
    EObject* beside = ObjectIn(scene, VisVector_cl(2000, 0, 500), VisVector_cl(2100, 100, 600));
    (void)under, (void)above, (void)beside;
    trigger->Evaluate(kActorObject);
    std::vector<Actor*> inside = trigger->mInside;
    // Both lists are sorted by address because the order in which actors are found is not part of
    // what is tested.
    std::sort(inside.begin(), inside.end());
    std::vector<Actor*> expected{straddling, within};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(inside, expected);
    // The count goes up once per evaluation that finds something, not once per actor: two are
    // inside, yet it is 1. The empty evaluation that follows leaves it unchanged.
    EXPECT_EQ(trigger->mTriggerCount, 1);
    trigger->Evaluate(kActorHouse);
    EXPECT_TRUE(trigger->mInside.empty()) << "only the kinds of the mask";
    EXPECT_EQ(trigger->mTriggerCount, 1);
}

TEST(Trigger, ModesLimitTheEvaluationsThatReport) {
    MarkerScene fixture;
    EScene& scene = *fixture.scene;
    ETrigger* trigger = SquareTrigger(scene, 0, 0, 1000);
    ObjectIn(scene, VisVector_cl(100, 100, 0), VisVector_cl(200, 200, 100));
    struct Case {
        int mode, max;
        std::vector<size_t> found; // per evaluation
    };
    // The maximum matters only to the limited mode: with 3, three evaluations find the object and
    // later ones find nothing although it has not moved. The once mode stops after the first even
    // with a maximum of 0.
    const Case cases[] = {
        {ETrigger::kOnce, 0, {1, 0, 0}},
        {ETrigger::kAlways, 0, {1, 1, 1, 1}},
        {ETrigger::kLimited, 3, {1, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        // All rows share one trigger, so the count starts again at 0; otherwise the next mode
        // would begin with evaluations already used up.
        trigger->mTriggerMode = c.mode, trigger->mMaxTriggers = c.max, trigger->mTriggerCount = 0;
        for (size_t i = 0; i < c.found.size(); ++i) {
            trigger->Evaluate(kActorObject);
            EXPECT_EQ(trigger->mInside.size(), c.found[i]) << "mode " << c.mode << " evaluation " << i;
        }
    }
}

TEST(Trigger, EditorPrismNeedsThreePoints) {
    MarkerScene fixture;
    EditorOn editor;
    EScene& scene = *fixture.scene;
    auto* line = static_cast<ETrigger*>(scene.AddActor(new ETrigger(), false));
    line->mPolygon.AddPoint(VisVector_cl(0, 0, 0), false);
    line->mPolygon.AddPoint(VisVector_cl(100, 0, 0), false);
    line->UpdateShape();
    EXPECT_FALSE(line->GetAreaMesh().IsBuilt());
    ETrigger* square = SquareTrigger(scene, 0, 0, 1000);
    ASSERT_TRUE(square->GetAreaMesh().IsBuilt());
    // Two top triangles and two wall triangles per edge.
    EXPECT_EQ(square->GetAreaMesh().GetMesh()->GetVertexCount(), 6 + 4 * 6);
    // The filled area and its outline are two objects that share one mesh, so a change to that
    // mesh shows in both.
    EXPECT_EQ(square->GetAreaMesh().GetMesh(), square->GetLineMesh().GetMesh());
    EXPECT_EQ(square->GetAreaMesh().GetObject()->GetOrder(), 512u);
    // Hiding keeps the meshes and only clears the visibility mask; showing sets all its bits
    // again.
    square->SetVisible(false);
    EXPECT_EQ(square->GetAreaMesh().GetObject()->GetVisibleBitmask(), 0u);
    square->SetVisible(true);
    EXPECT_EQ(square->GetLineMesh().GetObject()->GetVisibleBitmask(), 0xFFFFFFFFu);
}

TEST(Trigger, ChunkVersionsAndSaveForm) {
    MarkerScene fixture;
    TempDir dir;
    ETrigger trigger;
    trigger.mPolygon.AddPoint(VisVector_cl(0, 0, 0), false);
    trigger.mPolygon.AddPoint(VisVector_cl(10, 0, 0), false);
    trigger.mPolygon.AddPoint(VisVector_cl(0, 10, 0), false);
    trigger.mHeight = 300.0f, trigger.mFlags = ETrigger::kPersons | ETrigger::kByName;
    trigger.mNameFilter = BLWString(u"gangster");
    ETrigger back;
    ASSERT_TRUE(ReadChunk(WriteChunk(trigger, dir), back, dir));
    EXPECT_EQ(back.mNameFilter, BLWString(u"gangster"));
    EXPECT_EQ(back.mPolygon.GetPointCount(), 3);
    EXPECT_FLOAT_EQ(back.mHeight, 300.0f);

    // Version 256 has no filter, 257 a narrow one.
    for (uint32_t version : {256u, 257u}) {
        ByteBuilder b = ActorPart<ETrigger>();
        // Height and flags come first, then the name filter where the version has one, then a
        // polygon without points. Version 256 goes straight on to the polygon, and the filter
        // stays empty.
        b.U32(version).F32(128.0f).I32(ETrigger::kVehicles);
        if (version == 257) b.Narrow("car", true);
        b.U32(258).U32(0).U8(1).U8(0).U8(0).U8(0);
        for (int i = 0; i < 6; ++i) b.F32(0);
        ETrigger old;
        ASSERT_TRUE(ReadChunk(b.bytes, old, dir)) << version;
        EXPECT_EQ(old.mNameFilter, BLWString(version == 257 ? u"car" : u"")) << version;
        EXPECT_EQ(old.mFlags, ETrigger::kVehicles);
    }

    // Mode, limit, count, active and shown state are set only now, for the save form: a game
    // loaded halfway has to go on with the evaluations already counted.
    trigger.mTriggerMode = ETrigger::kLimited, trigger.mMaxTriggers = 4, trigger.mTriggerCount = 2;
    trigger.mActive = false;
    trigger.mShown = false;
    ETrigger saved;
    ASSERT_TRUE(ReadSave(WriteSave(trigger, dir), saved));
    EXPECT_EQ(saved.mTriggerMode, ETrigger::kLimited);
    EXPECT_EQ(saved.mMaxTriggers, 4);
    EXPECT_EQ(saved.mTriggerCount, 2);
    EXPECT_FALSE(saved.mActive);
    EXPECT_FALSE(saved.mShown);
    ETrigger cut;
    EXPECT_FALSE(ReadSave(WriteSave(trigger, dir, 3), cut));

    // A trigger without a name filter is saved and read back too, and the read empties a
    // filter the reading trigger had.
    trigger.mNameFilter = BLWString();
    ETrigger unfiltered;
    unfiltered.mNameFilter = BLWString(u"left over");
    ASSERT_TRUE(ReadSave(WriteSave(trigger, dir), unfiltered));
    EXPECT_EQ(unfiltered.mNameFilter, BLWString());
    EXPECT_EQ(unfiltered.mTriggerCount, 2);
}

// ---- spawn points ---------------------------------------------------------------------

// Objects spawned, as the mission hears of them.
class SpawnMission : public EMission {
public:
    std::vector<EGenericObject*> spawned;
    std::vector<EPrototype*> prototypes;
    void OnObjectSpawned(EGenericObject* object, ESpawnPoint*, const char*) override {
        spawned.push_back(object);
        // The prototype is noted at the moment of spawning, because the tests take spawned objects
        // out of the scene again before they compare which entries were used.
        prototypes.push_back(object->mPrototype);
    }
};

class SpawnPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is shared by all tests, so the old one goes first and the one fetched below
        // starts without prototypes of an earlier test.
        EPrototypeManager::DestroyInstance();
        // Prototypes without model entities: spawn places are tested against the grid.
        SetPrototypeEditorModeQuery([] { return true; });
        fixture = std::make_unique<MarkerScene>();
        std::filesystem::create_directories(fixture->mod.Path("Prototypes/Objects/Misc"));
        // Needed because the third name leads from Misc over to Dummy, and writing a file there
        // requires the directory.
        std::filesystem::create_directories(fixture->mod.Path("Prototypes/Objects/Dummy"));
        for (const char* name : {"crate", "barrel", "../Dummy/arealight"}) {
            // The files are UTF-16 with the low byte first: the two mark bytes, then each ASCII
            // character followed by a zero byte.
            std::string utf16 = "\xFF\xFE";
            for (char c : "<Prototype Name=\"" + std::string(name) + "\"></Prototype>") {
                utf16.push_back(c);
                utf16.push_back('\0');
            }
            fixture->mod.Write(std::string("Prototypes/Objects/Misc/") + name + ".q4p", utf16);
        }
        manager = GetPrototypeManager();
        // Only after the files above are written, since the scan is what makes them known to the
        // manager.
        manager->Rescan();
        // A fixed seed makes the random spawn intervals the same in every run.
        os::srand(1);
    }
    void TearDown() override {
        // The scene goes before the manager, because objects in it hold pointers to prototypes.
        fixture.reset();
        EPrototypeManager::DestroyInstance();
        SetPrototypeEditorModeQuery(nullptr);
    }
    EPrototype* Proto(const char* name) {
        return manager->GetPrototype(BLWString("mod:Prototypes/Objects/Misc/") + BLWString(name) +
                                     BLWString(".q4p"));
    }
    ESpawnPoint* Point() {
        auto* point = static_cast<ESpawnPoint*>(fixture->scene->AddActor(new ESpawnPoint(), false));
        point->mSpawnType = ESpawnPoint::kObject;
        point->mPosition.Set(5000, 5000, 0);
        return point;
    }
    // Ticks until the count of spawned objects changes (or the limit); the seconds taken.
    float TicksUntilSpawn(ESpawnPoint& point, Game& game, SpawnMission& mission, float limit = 30.0f) {
        const size_t before = mission.spawned.size();
        float t = 0.0f;
        // The limit ends the loop when nothing is spawned. The time returned is then about 30
        // seconds, beyond the ranges the tests accept, so a missing spawn shows up as a failed
        // check.
        while (mission.spawned.size() == before && t < limit) {
            point.Update();
            t += game.GetStepTime();
        }
        return t;
    }

    std::unique_ptr<MarkerScene> fixture;
    EPrototypeManager* manager = nullptr;
};

TEST_F(SpawnPointTest, DisabledOrEmptyPointsKeepTheirTimer) {
    Game game;
    ESpawnPoint* empty = Point();
    ESpawnPoint* off = Point();
    off->mSpawnObjects.emplace_back(Proto("crate"), 1.0f);
    off->mEnabled = false;
    // Neither a point without entries nor a disabled one counts down: after 200 updates both
    // timers still show the initial 5 seconds, so a point enabled later starts with its full
    // delay.
    for (int i = 0; i < 200; ++i) {
        empty->Update();
        off->Update();
    }
    EXPECT_FLOAT_EQ(empty->mTimer, 5.0f);
    EXPECT_FLOAT_EQ(off->mTimer, 5.0f);
}

TEST_F(SpawnPointTest, FirstSpawnAfterFiveSecondsThenEveryFiveToFifteen) {
    Game game;
    SpawnMission mission;
    SetRunningMission(&mission);
    ESpawnPoint* point = Point();
    point->mSpawnObjects.emplace_back(Proto("crate"), 1.0f);
    const float first = TicksUntilSpawn(*point, game, mission);
    // Time passes in whole steps, so the spawn may come a step away from the exact 5 seconds; the
    // intervals below allow one step at either end for the same reason.
    EXPECT_NEAR(first, 5.0f, game.GetStepTime() * 1.5f) << AllConsoleText();
    for (int i = 0; i < 6; ++i) {
        // Each spawned crate would block the next one on the same spot.
        fixture->scene->RemoveActor(mission.spawned.back());
        const float gap = TicksUntilSpawn(*point, game, mission);
        EXPECT_GE(gap, 5.0f - game.GetStepTime()) << i;
        EXPECT_LE(gap, 15.0f + game.GetStepTime()) << i;
    }
    ASSERT_FALSE(mission.spawned.empty());
    // Each round removes the old object before waiting for the next, so the last one is still in
    // the scene and can be examined.
    EGenericObject* last = mission.spawned.back();
    EXPECT_EQ(last->mPrototype, Proto("crate"));
    EXPECT_EQ(last->GetName(), point->GetName());
    EXPECT_FLOAT_EQ(last->mPosition.x, 5000.0f);
    SetRunningMission(nullptr);
}

TEST_F(SpawnPointTest, EqualEntriesAlternateAndRestartSpawnsNextTick) {
    Game game;
    SpawnMission mission;
    SetRunningMission(&mission);
    ESpawnPoint* point = Point();
    point->mSpawnObjects.emplace_back(Proto("crate"), 1.0f);
    point->mSpawnObjects.emplace_back(Proto("barrel"), 1.0f);
    point->SetActive(false, false);
    // Activating with restart puts the timer at 0, so the very next update spawns instead of
    // waiting out the usual delay.
    EXPECT_TRUE(point->SetActive(true, true));
    EXPECT_FLOAT_EQ(point->mTimer, 0.0f);
    point->Update();
    ASSERT_EQ(mission.spawned.size(), 1u) << "the next tick spawns";
    for (int i = 0; i < 5; ++i) {
        fixture->scene->RemoveActor(mission.spawned.back());
        TicksUntilSpawn(*point, game, mission);
    }
    ASSERT_EQ(mission.spawned.size(), 6u);
    // One spawn from the restart and five from the loop make six. With equal weights no prototype
    // may follow itself, whatever the random numbers are.
    for (size_t i = 1; i < mission.prototypes.size(); ++i)
        EXPECT_NE(mission.prototypes[i], mission.prototypes[i - 1]) << i;
    SetRunningMission(nullptr);
}

TEST_F(SpawnPointTest, OccupiedPlacesBlockUnlessThePathIgnoresCollisions) {
    Game game;
    SpawnMission mission;
    SetRunningMission(&mission);
    EScene& scene = *fixture->scene;
    ObjectIn(scene, VisVector_cl(4990, 4990, 0), VisVector_cl(5010, 5010, 50));
    ESpawnPoint* point = Point();
    point->SetName(BLWString(u"west"));
    point->mSpawnObjects.emplace_back(Proto("crate"), 1.0f);
    EFreeplay freeplay;
    SetRunningMission(&mission); // the freeplay made itself the game's mission
    // Setting the timer to 0 makes the attempt due on the next update; the rest of this test uses
    // the same shortcut.
    point->mTimer = 0.0f;
    point->Update();
    EXPECT_TRUE(mission.spawned.empty());
    EXPECT_EQ(LastConsoleLine(), "?SpawnPoint \"west\" is blocked.");
    EXPECT_TRUE(freeplay.mBlockedSpawns.empty()) << "only a freeplay game records blocked spawns";
    EXPECT_GT(point->mTimer, 0.0f) << "the next attempt waits a full interval";

    EPath* path = scene.CreatePath();
    path->SetName(BLWString(u"lane"));
    path->mPoints.AddPoint(VisVector_cl(5000, 5000, 0), false);
    path->mPoints.AddPoint(VisVector_cl(5000, 9000, 0), false);
    // The points were added directly, so the path's lanes are built here before the spawn point
    // uses it.
    path->Refresh(true);
    path->mCollisionMode = EPath::kCollisionIgnore;
    point->mTargetPath = path;
    point->mSpawnOnPath = false;
    point->mTimer = 0.0f;
    point->Update();
    // The obstacle still stands on the spot. What changed is the target path, whose collision mode
    // lets the spawn go ahead in spite of it.
    EXPECT_EQ(mission.spawned.size(), 1u);

    EPath* empty = scene.CreatePath();
    empty->SetName(BLWString(u"nowhere"));
    point->mTargetPath = empty;
    point->mTimer = 0.0f;
    point->Update();
    EXPECT_EQ(LastConsoleLine(), "?SpawnPoint \"west\": Assigned path \"nowhere\" has no nodes.");
    SetRunningMission(nullptr);
}

TEST_F(SpawnPointTest, ABurningLinkedHouseStopsSpawningWhileTheTimerRuns) {
    Game game;
    SpawnMission mission;
    SetRunningMission(&mission);
    EScene& scene = *fixture->scene;
    auto* house = static_cast<EOpenHouse*>(scene.AddActor(new EOpenHouse(), false));
    ESpawnPoint* point = Point();
    point->mSpawnObjects.emplace_back(Proto("crate"), 1.0f);
    point->mLinksResolved = true;
    // The link is made by hand: the id of the house together with the flag that says links are
    // already resolved.
    point->mLinkedHouseId = house->GetID();
    house->mBurning = true;
    for (int i = 0; i < 3; ++i) {
        point->mTimer = 0.0f;
        point->Update();
        // A timer above 0 shows that an attempt was due and a new interval began, though nothing
        // was spawned. Once the fire is out the same point spawns again without any reset.
        EXPECT_GT(point->mTimer, 0.0f);
    }
    EXPECT_TRUE(mission.spawned.empty());
    house->mBurning = false;
    point->mTimer = 0.0f;
    point->Update();
    EXPECT_EQ(mission.spawned.size(), 1u);
    SetRunningMission(nullptr);
}

TEST_F(SpawnPointTest, ChunkVersionsPathsAndMissingPrototypes) {
    TempDir dir;
    EScene& scene = *fixture->scene;
    EPath* path = scene.CreatePath();
    path->SetName(BLWString(u"Main road"));
    ESpawnPoint* point = Point();
    point->mSpawnType = ESpawnPoint::kVehicle;
    point->mTargetPath = path;
    point->mInitialSpeed = 9.0f;
    point->mCivilianBehaviour = 3;
    point->mSpawnObjects.emplace_back(Proto("crate"), 2.0f);
    point->mSpawnObjects.emplace_back(Proto("barrel"), 1.0f);
    std::vector<uint8_t> bytes = WriteChunk(*point, dir);
    ESpawnPoint back;
    ASSERT_TRUE(ReadChunk(bytes, back, dir));
    EXPECT_EQ(back.mTargetPath, path);
    // Reading has an effect outside the object read: it marks the path in the scene that the
    // stored name leads to.
    EXPECT_TRUE(path->mPreferred) << "a vehicle spawn point prefers its path";
    ASSERT_EQ(back.mSpawnObjects.size(), 2u);
    EXPECT_FLOAT_EQ(back.mSpawnObjects[0].second, 2.0f);
    EXPECT_FLOAT_EQ(back.mInitialSpeed, 9.0f);
    EXPECT_EQ(back.mCivilianBehaviour, 3);

    // Version 256: narrow names, no speed or behaviour; a missing prototype and an unknown
    // path are reported and left out.
    ByteBuilder b = ActorPart<ESpawnPoint>();
    b.U32(256).I32(0).F32(10).F32(5).U8(1).U8(1).Narrow("Side road", true).Narrow("", true);
    b.F32(1).F32(2).F32(3).F32(100).I32(2);
    // Two entries of name and weight, matching the count before them. No file was written for the
    // second prototype, so one entry remains and the read still succeeds.
    b.Narrow("mod:Prototypes/Objects/Misc/crate.q4p", true).F32(1.0f);
    b.Narrow("mod:Prototypes/Objects/Misc/ghost.q4p", true).F32(1.0f);
    ESpawnPoint old;
    old.mInitialSpeed = 1.0f, old.mCivilianBehaviour = 6;
    // Emptied so that the text gathered below holds only the messages of this read. The whole
    // console is searched, because two messages are expected and only one can be the last line.
    GetConsole()->Clear();
    ASSERT_TRUE(ReadChunk(b.bytes, old, dir));
    EXPECT_FLOAT_EQ(old.mInitialSpeed, 5.0f);
    EXPECT_EQ(old.mCivilianBehaviour, 0);
    EXPECT_EQ(old.mTargetPath, nullptr);
    ASSERT_EQ(old.mSpawnObjects.size(), 1u);
    EXPECT_EQ(old.mSpawnObjects[0].first, Proto("crate"));
    const std::string console = AllConsoleText();
    EXPECT_NE(console.find("!Illegal path \"Side road\" defined for Spawnpoint \"Unnamed\"."),
              std::string::npos)
        << console;
    EXPECT_NE(console.find(
                  "!Prototype \"mod:Prototypes/Objects/Misc/ghost.q4p\" used at spawnpoint \"Unnamed\" not "
                  "defined."),
              std::string::npos)
        << console;

    // A count larger than the chunk can hold is refused before anything is read.
    ByteBuilder huge = ActorPart<ESpawnPoint>();
    huge.U32(259).I32(0).F32(10).F32(5).U8(1).U8(1).Wide(u"", true).Wide(u"", true);
    huge.F32(1).F32(2).F32(3).F32(100).I32(0x7FFFFFFF);
    ESpawnPoint refused;
    EXPECT_FALSE(ReadChunk(huge.bytes, refused, dir));
}

TEST_F(SpawnPointTest, SaveFormKeepsTimerLinksAndTheLastSpawned) {
    TempDir dir;
    EScene& scene = *fixture->scene;
    EPath* path = scene.CreatePath();
    ESpawnPoint* point = Point();
    point->mTargetPath = path;
    point->mTimer = 3.25f;
    // No houses with these ids are created: the ids and the resolved flag must come back as
    // stored, without the houses being looked up.
    point->mLinkedHouseId = 12, point->mFireCheckHouseId = 13, point->mLinksResolved = true;
    point->mSpawnObjects.emplace_back(Proto("crate"), 1.0f);
    point->mSpawnObjects.emplace_back(Proto("barrel"), 1.0f);
    point->mLastSpawned = Proto("barrel");
    ESpawnPoint back;
    ASSERT_TRUE(ReadSave(WriteSave(*point, dir), back));
    EXPECT_FLOAT_EQ(back.mTimer, 3.25f);
    EXPECT_EQ(back.mTargetPath, path);
    EXPECT_EQ(back.mLinkedHouseId, 12);
    EXPECT_EQ(back.mFireCheckHouseId, 13);
    EXPECT_TRUE(back.mLinksResolved);
    EXPECT_EQ(back.mLastSpawned, Proto("barrel"));
    ESpawnPoint cut;
    EXPECT_FALSE(ReadSave(WriteSave(*point, dir, 3), cut));
}

using AreaLightsTest = SpawnPointTest;

TEST_F(AreaLightsTest, LightsEverySpacingAlongEachEdgeFacingAlongIt) {
    EScene& scene = *fixture->scene;
    ETrigger* square = SquareTrigger(scene, 0, 0, 1000);
    // Counted before the lights are placed, so the difference below is the number of lights alone.
    const int before = scene.mGameObjects.GetCount();
    square->PlaceAreaLights(BLWString(u"lamp"), 300.0f);
    std::vector<EGenericObject*> lights;
    for (auto* n = scene.mGameObjects.First(); n; n = scene.mGameObjects.Next(n))
        if (auto* o = dynamic_cast<EGenericObject*>(n->GetValue()); o && o->GetName() == BLWString(u"lamp"))
            lights.push_back(o);
    ASSERT_EQ(scene.mGameObjects.GetCount() - before, 12) << "3 per edge: at 300, 600 and 900";
    ASSERT_EQ(lights.size(), 12u);
    int onFirstEdge = 0;
    for (EGenericObject* o : lights) {
        // The lights keep clear of the corners, so a y of exactly 0 occurs only on the first edge,
        // from (0, 0) to (1000, 0). There the local x axis has to point along +x.
        if (o->mPosition.y != 0.0f) continue;
        ++onFirstEdge;
        EXPECT_NEAR(o->mRotation.GetColumn(0).x, 1.0f, 1e-5f) << "facing along the edge";
    }
    EXPECT_EQ(onFirstEdge, 3);

    // Both calls below must return without placing anything. The second trigger is added after
    // this count, which still has to match at the end, so triggers are not part of the list being
    // counted.
    const int placed = scene.mGameObjects.GetCount();
    square->PlaceAreaLights(BLWString(u"none"), 0.0f);
    ETrigger* line = static_cast<ETrigger*>(scene.AddActor(new ETrigger(), false));
    line->mPolygon.AddPoint(VisVector_cl(0, 0, 0), false);
    line->PlaceAreaLights(BLWString(u"none"), 100.0f);
    EXPECT_EQ(scene.mGameObjects.GetCount(), placed) << "no spacing or fewer than two points place nothing";
}

} // namespace
