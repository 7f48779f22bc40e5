#include "media_fixture.h"

#include "platform/engine/vcollision.h"
#include "platform/engine/vrender.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

struct SequenceCase {
    const char* name;
    int kind;
    bool morph;
    float length;
};

struct ModelCase {
    const char* file;
    int vertices, triangles;
    VisVector_cl boxMin, boxMax;
    int bones;
    std::vector<SequenceCase> sequences;
};

class ModelLoad : public MediaTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelLoad, CountsBoxBonesAndSequences) {
    const ModelCase& c = GetParam();
    VisModel_cl* m = Vision::Models.LoadModel(c.file);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsMissing()) << (g_reports.empty() ? "" : g_reports.back());
    EXPECT_EQ(m->GetNumOfVertices(), c.vertices);
    EXPECT_EQ(m->GetNumOfTriangles(), c.triangles);

    VisBoundingBox_cl box; // empty: the caller's start
    m->GetCollisionBoundingBox(box);
    if (c.vertices == 0) {
        EXPECT_FALSE(box.IsValid());
    } else {
        EXPECT_TRUE(box.m_vMin.IsEqual(c.boxMin, 1e-3f))
            << box.m_vMin.x << " " << box.m_vMin.y << " " << box.m_vMin.z;
        EXPECT_TRUE(box.m_vMax.IsEqual(c.boxMax, 1e-3f))
            << box.m_vMax.x << " " << box.m_vMax.y << " " << box.m_vMax.z;
    }

    // CPU copies agree with the counts and stay inside the geometry's bounds.
    std::vector<float> v(size_t(c.vertices) * 3 + 3, -1234.0f);
    std::vector<int> idx(size_t(c.triangles) * 3 + 3, -1);
    EXPECT_EQ(m->CopyModelVertices(v.data(), c.vertices), c.vertices);
    EXPECT_EQ(m->CopyModelTriangleIndices(idx.data(), c.triangles), c.triangles);
    EXPECT_EQ(v[size_t(c.vertices) * 3], -1234.0f);
    for (int i = 0; i < c.triangles * 3; ++i) {
        EXPECT_GE(idx[size_t(i)], 0);
        EXPECT_LT(idx[size_t(i)], c.vertices);
    }

    if (c.bones == 0) {
        EXPECT_EQ(m->GetSkeleton(), nullptr);
    } else {
        ASSERT_NE(m->GetSkeleton(), nullptr);
        ASSERT_EQ(m->GetSkeleton()->GetBoneCount(), c.bones);
        for (int i = 0; i < c.bones; ++i) {
            EXPECT_STREQ(m->GetSkeleton()->GetBoneName(i), VisStockMedia::kFigureBones[i]);
            EXPECT_EQ(m->GetSkeleton()->GetBoneIndexByName(VisStockMedia::kFigureBones[i]), i);
        }
        EXPECT_EQ(m->GetSkeleton()->GetBoneIndexByName("HAND_R"), -1); // names compare exactly
    }

    if (c.sequences.empty()) {
        EXPECT_EQ(m->GetSequenceSetCount(), 0);
        return;
    }
    ASSERT_EQ(m->GetSequenceSetCount(), 1);
    VisAnimSequenceSet_cl* set = m->GetSequenceSet(0);
    ASSERT_EQ(set->GetSequenceCount(), int(c.sequences.size()));
    for (size_t i = 0; i < c.sequences.size(); ++i) {
        VisAnimSequence_cl* s = set->GetSequence(int(i));
        EXPECT_STREQ(s->GetName(), c.sequences[i].name);
        EXPECT_EQ(s->GetType(), c.sequences[i].kind) << s->GetName();
        EXPECT_EQ(s->IsMorphSequence(), c.sequences[i].morph) << s->GetName();
        EXPECT_FLOAT_EQ(s->GetLength(), c.sequences[i].length) << s->GetName();
        EXPECT_EQ(set->GetSequence(c.sequences[i].name, c.sequences[i].kind), s);
    }
}

INSTANTIATE_TEST_SUITE_P(StockModels, ModelLoad,
                         ::testing::Values(
                             // The box's collision box comes from the file, larger than its geometry.
                             ModelCase{VisStockMedia::kBoxModel, 24, 12, {-55, -55, 0}, {55, 55, 105}, 0, {}},
                             ModelCase{VisStockMedia::kEmptyModel, 0, 0, {}, {}, 0, {}},
                             // The door's box is its geometry's.
                             ModelCase{VisStockMedia::kDoorModel,
                                       24,
                                       12,
                                       {-5, -50, 0},
                                       {5, 50, 200},
                                       0,
                                       {{"open", VIS_MODELANIM_VERTEX, true, 1.5f},
                                        {"close", VIS_MODELANIM_VERTEX, true, 1.5f},
                                        {"closed", VIS_MODELANIM_VERTEX, true, 0.1f}}},
                             ModelCase{VisStockMedia::kFigureModel,
                                       9 * 24,
                                       9 * 12,
                                       {-8, -22, 0},
                                       {8, 22, 95},
                                       9,
                                       {{"walk", VIS_MODELANIM_SKELETAL, false, 1.0f},
                                        {"idle", VIS_MODELANIM_SKELETAL, false, 2.0f}}}));

TEST_F(MediaTest, SurfaceSettingsComeFromTheMaterialExtras) {
    VisModel_cl* box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
    ASSERT_EQ(box->GetSurfaceCount(), 1);
    VisSurface_cl* s = box->GetSurface(0);
    EXPECT_STREQ(s->GetName(), "box");
    EXPECT_FLOAT_EQ(s->GetSpecularExponent(), 16.0f);
    EXPECT_FLOAT_EQ(s->GetSpecularMultiplier(), 0.5f);
    EXPECT_EQ(s->GetTransparencyType(), 0);
    EXPECT_FLOAT_EQ(s->GetAlphaTestThreshold(), 0.5f);
    EXPECT_EQ(s->GetLightingMode(), 2);
    EXPECT_EQ(s->GetAmbientColor(), VColorRef(32, 32, 32, 255));
    EXPECT_STREQ(s->GetBaseTextureName(), VisStockMedia::kBoxTexture);
    EXPECT_EQ(s->GetFirstTriangle(), 0);
    EXPECT_EQ(s->GetTriangleCount(), 12);
    EXPECT_TRUE(box->HasLitSurfaces());
    // The door's surface is light-mapped; the box texture loads through the same hook.
    EXPECT_EQ(Vision::Models.LoadModel(VisStockMedia::kDoorModel)->GetSurface(0)->GetLightingMode(), 1);
    VTextureObject* t = s->GetBaseTextureObject();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->IsMissing());
    EXPECT_EQ(t->GetTextureWidth(), 8);
}

TEST_F(MediaTest, ModelsAreSharedByNameRegardlessOfCaseAndSeparators) {
    VisModel_cl* a = Vision::Models.LoadModel("mod:Models/Objects/Misc/box.MODEL");
    VisModel_cl* b = Vision::Models.LoadModel("MOD:\\MODELS\\objects\\misc\\BOX.model");
    VisModel_cl* c = Vision::Models.LoadModel("/Models/Objects//Misc/box.MODEL");
    EXPECT_EQ(a, b);
    // Another device may hold another file of that name.
    EXPECT_NE(c, a);
    EXPECT_EQ(c, Vision::Models.LoadModel("\\models\\objects\\misc\\box.model"));
    EXPECT_EQ(streams.reads, 2);
    EXPECT_EQ(Vision::ResourceSystem.GetResourceManagerByName("Models"), &Vision::Models);
}

TEST_F(MediaTest, ReferenceCountsDecideWhatIsPurgedAndUnloaded) {
    VisModel_cl* held = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
    held->AddRef();
    Vision::Models.LoadModel(VisStockMedia::kDoorModel); // nobody keeps it
    EXPECT_EQ(Vision::Models.GetUsedResourceCount(), 1);

    // Unused for less than the timeout: kept loaded; after it: unloaded, object kept.
    const float start = VManagedResource::g_fGlobalTime;
    EXPECT_EQ(Vision::Models.UnloadUnusedResources(15.0f), 0);
    VManagedResource::g_fGlobalTime = start + 16.0f;
    EXPECT_EQ(Vision::Models.UnloadUnusedResources(15.0f), 1);
    VisModel_cl* door = Vision::Models.FindModel(VisStockMedia::kDoorModel);
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->IsLoaded());
    EXPECT_EQ(door->GetNumOfVertices(), 0);
    // Loading it again reads the file again.
    EXPECT_EQ(Vision::Models.LoadModel(VisStockMedia::kDoorModel)->GetNumOfVertices(), 24);

    EXPECT_EQ(Vision::Models.PurgeUnusedResources(), 1);
    EXPECT_EQ(Vision::Models.FindModel(VisStockMedia::kDoorModel), nullptr);
    EXPECT_EQ(Vision::Models.FindModel(VisStockMedia::kBoxModel), held);
    held->Release();
    EXPECT_EQ(Vision::ResourceSystem.PurgeAllResourceManager(VURO_PURGE_UNUSED) >= 1, true);
    EXPECT_EQ(Vision::Models.FindModel(VisStockMedia::kBoxModel), nullptr);
    VManagedResource::g_fGlobalTime = start;
}

TEST_F(MediaTest, AnimSetFitsTheFigureOnlyWithTheSameBones) {
    VisModel_cl* fig = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
    VisAnimSequenceSet_cl* good =
        Vision::SequenceSets.LoadAnimSequenceSet("mod:Models/Persons/adult_anim.anim");
    VisAnimSequenceSet_cl* bad = Vision::SequenceSets.LoadAnimSequenceSet("Models/Persons/wrong_anim.anim");
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);
    ASSERT_TRUE(good->IsSkeletal());
    ASSERT_NE(good->GetSkeleton(), nullptr);
    EXPECT_TRUE(fig->GetSkeleton()->IsCompatible(*good->GetSkeleton()));
    EXPECT_FALSE(fig->GetSkeleton()->IsCompatible(*bad->GetSkeleton()));
    // The model refuses the set that does not fit; the box (no skeleton) refuses both.
    EXPECT_FALSE(fig->AddSequenceSet(bad));
    EXPECT_EQ(bad->GetRefCount(), 0);
    EXPECT_FALSE(Vision::Models.LoadModel(VisStockMedia::kBoxModel)->AddSequenceSet(good));
    EXPECT_EQ(good->GetSequenceCount(), 3);
    EXPECT_NE(good->GetSequence("WAVE", VIS_MODELANIM_SKELETAL), nullptr);
    EXPECT_EQ(good->GetSequence("wave", VIS_MODELANIM_VERTEX), nullptr);

    // Shared: a second load is the same set; adding it twice to a model keeps one.
    EXPECT_EQ(Vision::SequenceSets.LoadAnimSequenceSet("MOD:\\models\\persons\\ADULT_ANIM.anim"), good);
    EXPECT_TRUE(fig->AddSequenceSet(good));
    EXPECT_FALSE(fig->AddSequenceSet(good));
    EXPECT_EQ(good->GetRefCount(), 1);
    EXPECT_EQ(fig->GetSequenceSetCount(), 2);
    EXPECT_EQ(fig->GetSequence("wave"), good->GetSequence("wave"));
    // A set that holds a reference is not purged.
    EXPECT_EQ(Vision::SequenceSets.PurgeUnusedResources(), 1);
    EXPECT_EQ(Vision::SequenceSets.GetResourceCount(), 1);
}

TEST_F(MediaTest, MissingModelIsReportedByNameAndIsEmpty) {
    VisModel_cl* m = Vision::Models.LoadModel("Models/Objects/nothere.MODEL");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsMissing());
    EXPECT_EQ(m->GetNumOfVertices(), 0);
    EXPECT_TRUE(Reported("Model file not found: Models/Objects/nothere.MODEL"));
    EXPECT_EQ(Vision::SequenceSets.LoadAnimSequenceSet("Models/none.anim"), nullptr);
    EXPECT_TRUE(Reported("Models/none.anim"));
}

// Every cut of each model file gives an empty model and a report, never a crash.
TEST_F(MediaTest, TruncatedModelFilesAreReportedNotFatal) {
    for (const char* file :
         {VisStockMedia::kBoxModel, VisStockMedia::kFigureModel, VisStockMedia::kDoorModel}) {
        const std::vector<uint8_t> whole = streams.files[VisFile_cl::MakeKey(file)];
        for (size_t cut : {size_t(0), size_t(11), size_t(19), size_t(40), whole.size() / 3, whole.size() / 2,
                           whole.size() - 200, whole.size() - 1}) {
            g_reports.clear();
            streams.Put("Models/cut.MODEL", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
            VisModel_cl* m = Vision::Models.LoadModel("Models/cut.MODEL");
            ASSERT_NE(m, nullptr);
            EXPECT_TRUE(m->IsMissing()) << file << " cut at " << cut;
            EXPECT_EQ(m->GetNumOfVertices(), 0);
            EXPECT_TRUE(Reported("Model file Models/cut.MODEL is damaged")) << file << " cut at " << cut;
            Vision::Models.PurgeUnusedResources(true);
        }
    }
}

// A GLB whose index data points past the vertices is refused, not read out of bounds.
TEST_F(MediaTest, IndicesPastTheVerticesAreRefused) {
    std::vector<uint8_t> box = VisStockMedia::MakeBoxModel();
    // The index buffer is the last thing in the binary chunk (32-bit indices): raise one.
    ASSERT_GT(box.size(), 8u);
    box[box.size() - 4] = 200;
    streams.Put("Models/bad.MODEL", box);
    VisModel_cl* m = Vision::Models.LoadModel("Models/bad.MODEL");
    EXPECT_TRUE(m->IsMissing());
    EXPECT_TRUE(Reported("vertex index out of range"));
}

TEST_F(MediaTest, ModelTrianglesAreTracedAtPolygonAccuracy) {
    VisModel_cl* box = Vision::Models.LoadModel(VisStockMedia::kBoxModel);
    auto mesh = box->GetTraceMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetTriangleCount(), 12);
    float t = 0;
    VisVector_cl n;
    int tri = -1;
    // From the front, at mid height: the face at x = -50.
    ASSERT_TRUE(mesh->IntersectSegment(VisVector_cl(-200, 0, 50), VisVector_cl(200, 0, 50), t, n, tri));
    EXPECT_NEAR(-200 + t * 400, -50, 1e-3);
    EXPECT_NEAR(n.x, -1, 1e-5);
    // Above the box: no hit though it passes through the (larger) collision box.
    EXPECT_FALSE(mesh->IntersectSegment(VisVector_cl(-200, 0, 102), VisVector_cl(200, 0, 102), t, n, tri));
}

} // namespace

namespace {

// The stock media written to disk and read back through the disk stream manager: names
// are found regardless of case, separators and device.
TEST(StockMediaOnDisk, WrittenFilesLoadThroughTheDataFolders) {
    char tmpl[] = "/tmp/q4mediaXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    std::string error;
    ASSERT_TRUE(VisStockMedia::WriteAll(dir, &error)) << error;
    VisDiskFileStreamManager_cl& disk = Vision::File.GetDiskManager();
    disk.ClearDataDirectories();
    disk.AddDataDirectory(dir + "/nothing-here");
    disk.AddDataDirectory(dir);
    Vision::File.SetStreamManager(nullptr);
    VisModel_cl* m = Vision::Models.LoadModel("mod:\\MODELS\\persons\\FIGURE.model");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsMissing());
    EXPECT_EQ(m->GetNumOfTriangles(), 9 * 12);
    EXPECT_TRUE(Vision::File.Exists("base:/textures/BOX.dds"));
    EXPECT_FALSE(Vision::File.Exists("Textures/none.dds"));
    disk.ClearDataDirectories();
    Vision::Models.PurgeUnusedResources(true);
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// Damage inside the file (not only cuts): every 13th byte of the figure and its set
// overwritten in turn. Whatever the loader makes of it, it must neither crash nor read
// outside the file (the sanitizer build checks), and a refused file must be reported.
TEST_F(MediaTest, FlippedBytesNeverCrashTheLoaders) {
    for (const char* file : {VisStockMedia::kFigureModel, VisStockMedia::kAdultAnim}) {
        const std::vector<uint8_t> whole = streams.files[VisFile_cl::MakeKey(file)];
        for (size_t at = 0; at < whole.size(); at += 13) {
            std::vector<uint8_t> bad = whole;
            bad[at] ^= 0xA5;
            g_reports.clear();
            streams.Put("Models/flip.MODEL", bad);
            VisModel_cl* m = Vision::Models.LoadModel("Models/flip.MODEL");
            ASSERT_NE(m, nullptr);
            if (m->IsMissing()) {
                EXPECT_TRUE(Reported("Models/flip.MODEL")) << at;
            }
            for (int i = 0; i < m->GetNumOfTriangles() * 3; ++i)
                ASSERT_LT(m->GetIndices()[size_t(i)], uint32_t(m->GetNumOfVertices()));
            Vision::Models.PurgeUnusedResources(true);
            streams.Put("Models/flip.anim", bad);
            VisAnimSequenceSet_cl* s = Vision::SequenceSets.LoadAnimSequenceSet("Models/flip.anim");
            if (!s) {
                EXPECT_TRUE(Reported("Models/flip.anim")) << at;
            }
            Vision::SequenceSets.PurgeUnusedResources(true);
        }
    }
}

} // namespace

namespace {

// Rewrites text in a GLB's JSON chunk (lengths fixed up, padded with spaces).
std::vector<uint8_t> EditJson(const std::vector<uint8_t>& glb, const std::string& from,
                              const std::string& to) {
    auto get = [&](size_t at) {
        return uint32_t(glb[at]) | uint32_t(glb[at + 1]) << 8 | uint32_t(glb[at + 2]) << 16 |
               uint32_t(glb[at + 3]) << 24;
    };
    const uint32_t jsonLen = get(12);
    std::string json(glb.begin() + 20, glb.begin() + 20 + long(jsonLen));
    const size_t at = json.find(from);
    if (at == std::string::npos) return {};
    json.replace(at, from.size(), to);
    while (json.size() % 4) json.push_back(' ');
    std::vector<uint8_t> out(glb.begin(), glb.begin() + 20);
    out.insert(out.end(), json.begin(), json.end());
    out.insert(out.end(), glb.begin() + 20 + long(jsonLen), glb.end());
    auto put = [&](size_t p, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[p + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(8, uint32_t(out.size()));
    put(12, uint32_t(json.size()));
    return out;
}

// Counts and offsets in the JSON are checked against the binary chunk before anything
// is sized by them.
TEST_F(MediaTest, AccessorClaimsBeyondTheBufferAreRefused) {
    const std::vector<uint8_t> box = VisStockMedia::MakeBoxModel();
    struct Case {
        const char* from;
        const char* to;
        const char* reason;
    };
    for (const Case& c : {Case{"\"count\":36", "\"count\":4000000000", "accessor outside its buffer view"},
                          Case{"\"count\":36", "\"count\":37", "accessor outside its buffer view"},
                          Case{"\"indices\":3", "\"indices\":99", "indices accessor out of bounds"}}) {
        const std::vector<uint8_t> bad = EditJson(box, c.from, c.to);
        ASSERT_FALSE(bad.empty()) << c.from;
        g_reports.clear();
        streams.Put("Models/edit.MODEL", bad);
        VisModel_cl* m = Vision::Models.LoadModel("Models/edit.MODEL");
        EXPECT_TRUE(m->IsMissing()) << c.to;
        EXPECT_TRUE(Reported(c.reason)) << c.to << ": " << (g_reports.empty() ? "" : g_reports.back());
        Vision::Models.PurgeUnusedResources(true);
    }
}

// Kind and mode codes in the extras are whole numbers; one beyond an integer keeps the
// default (a cast of it would be undefined).
TEST_F(MediaTest, ExtrasCodesBeyondAnIntegerKeepTheirDefaults) {
    std::vector<uint8_t> box = VisStockMedia::MakeBoxModel();
    box = EditJson(box, "\"transparencyType\":0.0", "\"transparencyType\":1e10");
    box = EditJson(box, "\"lightingMode\":2.0", "\"lightingMode\":-1e10");
    ASSERT_FALSE(box.empty());
    streams.Put("Models/codes.MODEL", box);
    VisModel_cl* m = Vision::Models.LoadModel("Models/codes.MODEL");
    ASSERT_FALSE(m->IsMissing());
    EXPECT_EQ(m->GetSurface(0)->GetTransparencyType(), 0);
    EXPECT_EQ(m->GetSurface(0)->GetLightingMode(), 2);

    std::vector<uint8_t> door =
        EditJson(VisStockMedia::MakeDoorModel(), "\"sequenceType\":0.0", "\"sequenceType\":1e10");
    ASSERT_FALSE(door.empty());
    streams.Put("Models/door.MODEL", door);
    VisModel_cl* d = Vision::Models.LoadModel("Models/door.MODEL");
    ASSERT_FALSE(d->IsMissing());
    ASSERT_NE(d->GetSequence("open"), nullptr);
    EXPECT_EQ(d->GetSequence("open")->GetVertexAnimType(), VIS_VERTEXANIM_MORPH);
    Vision::Models.PurgeUnusedResources(true);
}

} // namespace

namespace {
// Static managers are torn down at process exit; a model still holding a sequence set
// then must not outlive the set manager's storage.
void ExitHoldingAModelWithASet() {
    MemoryStreams streams;
    streams.Put(VisStockMedia::kFigureModel, VisStockMedia::MakeFigureModel());
    streams.Put(VisStockMedia::kAdultAnim, VisStockMedia::MakeFigureAnimSet(false));
    Vision::File.SetStreamManager(&streams);
    VisModel_cl* fig = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
    VisAnimSequenceSet_cl* set = Vision::SequenceSets.LoadAnimSequenceSet(VisStockMedia::kAdultAnim);
    if (!fig || !set) std::_Exit(3);
    fig->AddSequenceSet(set);
    Vision::File.SetStreamManager(nullptr);
    std::exit(0);
}
} // namespace

TEST(ModelManagers, ExitWhileModelsHoldSequenceSetsIsClean) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitHoldingAModelWithASet(), ::testing::ExitedWithCode(0), "");
}

// Entities draw from the model's own expansion of its triangles, made once; when the
// model is read again from a changed file the expansion follows the new geometry.
TEST_F(MediaTest, DrawVerticesFollowTheModelWhenItIsReadAgain) {
    streams.Put("Models/swap.MODEL", VisStockMedia::MakeBoxModel());
    VisModel_cl* m = Vision::Models.LoadModel("Models/swap.MODEL");
    m->AddRef();
    const std::vector<VisRenderVertex_t>& box = m->GetDrawVertices();
    ASSERT_EQ(box.size(), size_t(m->GetNumOfTriangles()) * 3);
    EXPECT_EQ(box[0].pos[2], m->GetPositions()[m->GetIndices()[0]].z);
    streams.Put("Models/swap.MODEL", VisStockMedia::MakeDoorModel());
    ASSERT_TRUE(m->EnsureUnloaded());
    EXPECT_TRUE(m->GetDrawVertices().empty());
    ASSERT_TRUE(m->EnsureLoaded());
    const std::vector<VisRenderVertex_t>& door = m->GetDrawVertices();
    EXPECT_EQ(door.size(), size_t(m->GetNumOfTriangles()) * 3);
    for (size_t k = 0; k < door.size(); ++k) {
        const VisVector_cl& p = m->GetPositions()[m->GetIndices()[k]];
        ASSERT_EQ(door[k].pos[0], p.x) << k;
        ASSERT_EQ(door[k].pos[1], p.y) << k;
    }
    m->Release();
}
