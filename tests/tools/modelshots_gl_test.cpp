// The generated models in the game's own deferred renderer, with the sun and its shadows,
// on real GL: our three vehicles show their colours at a street-side camera distance
// (the fire engine red, the ambulance white, the patrol car dark blue). With
// Q4_MODEL_SHOTS set to a folder, a picture of every model is written there.
#include "platform/engine/gl_fixture.h"
#include "render/light_fixture.h"

#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "render/lights/deferredshadinglights.h"
#include "render/timeofday/timeofday.h"
#include "support/pngwriter.h"
#include "tests/support/filebytes.h"
#include "tools/mediagen/formats.h"
#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/meshkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

// Shoot, Save and the coverage check all count on this size: a picture is 320 × 240 × 4 = 307200
// values.
constexpr int kModelShotsW = 320, kModelShotsH = 240;

// A path that cannot be resolved gives an empty vector, not a test failure, and Place hands those
// zero bytes on to streams under the same name.
std::vector<uint8_t> ModelShotsBytes(const std::string& relative) {
    std::string path;
    if (!os::ResolvePath(std::string(Q4_BUILD_MEDIA) + "/" + relative, path)) return {};
    return ReadFileBytes(path);
}

class ModelShots : public LightTest {
protected:
    OffscreenGL gl;
    VTimeOfDay* tod = nullptr;
    // One entry for each successful Place, so a wheel model placed four times is held and later
    // released four times.
    std::vector<VisModel_cl*> held;
    void SetUp() override {
        LightTest::SetUp();
        // The prototypes are read from the built media, as data only.
        BLFileSystem::AddDevice(u"mod", BLWString((std::string(Q4_BUILD_MEDIA) + "/").c_str()));
        os::InvalidatePathCache();
        SetPrototypeEditorModeQuery([] { return true; });
        gl.Start(app, kModelShotsW, kModelShotsH);
        // Without GL, SetUp stops here with renderer still unset and held empty. The test body
        // checks the same flag before it touches either, and TearDown runs all the same.
        if (!gl.Started()) return;
        // GL programs belong to the context that linked them, so none cached under an earlier
        // test's context may be used in this new one.
        Vision::Shaders.ResetProgramCache();
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(kModelShotsW, kModelShotsH);
        main->SetClipPlanes(10, 20000);
        main->SetFOV(50, 0);
        // A grey ground of our own kit.
        mediagen::MeshKit ground;
        // The top face lies at z = 0, the height at which Place puts a model's origin. The colour
        // is also the key to the surface's texture name, so it has to agree with the pixel bytes
        // and the TextureName call below.
        ground.Box(0x8C8C84, -3000, -3000, -10, 3000, 3000, 0);
        Put("Models/shotground.MODEL", ground.Finish());
        mediagen::Image grey(4, 4);
        for (size_t i = 0; i < grey.rgba.size(); i += 4)
            grey.rgba[i] = 0x8C, grey.rgba[i + 1] = 0x8C, grey.rgba[i + 2] = 0x84, grey.rgba[i + 3] = 255;
        // The ground is not in the built media, so its picture is made here and stored under the
        // name the kit gives this colour.
        streams.Put(mediagen::MeshKit::TextureName(0x8C8C84).c_str(),
                    mediagen::WriteDds(grey, mediagen::DdsFormat::Bgra8));
        tod = new VTimeOfDay();
        Vision::Renderer.SetTimeOfDayHandler(tod);
        Vision::Renderer.SetGlobalAmbientColor(0.35f, 0.35f, 0.38f);
        Make();
        new VDeferredShadingLights(renderer.get(), VDeferredShadingLights::PCF4, false, 2.0f, 2.0f);
        renderer->SunShadowsEnabled = true;
        renderer->ShadowCascades = 2;
        renderer->ShadowContextFilterBitmask = 0xFFFF;
        renderer->CreateSun(1.0f, "", 6000, 2048, false, false, 6);
        tod->SetDayTime(0.42f);
    }
    // Undoes SetUp: the entities go before the references to their models, and the renderer leaves
    // its node slot before it is destroyed. The ambient colour, sun, time of day handler and
    // prototype query are global, so they are reset for the tests that follow.
    void TearDown() override {
        Vision::Game.RemoveAllEntities();
        for (VisModel_cl* m : held) m->Release();
        Vision::World.SetSceneLoaded(false);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        Vision::Renderer.SetTimeOfDayHandler(nullptr);
        Vision::Renderer.SetGlobalAmbientColor(0, 0, 0);
        Vision::Renderer.SetSun(VisVector_cl(1, 0, 0), 1, 1, 1, 0);
        if (app.IsEngineInitialized()) app.DeInitEngine();
        SetPrototypeEditorModeQuery(nullptr);
        BLFileSystem::RemoveDevice(u"mod");
        LightTest::TearDown();
    }
    void Put(const char* name, const mediagen::GlbModel& model) {
        std::string error;
        streams.Put(name, mediagen::WriteGlb(model, error));
    }
    // The model file of the built media with the pictures it names, as an entity.
    VisBaseEntity_cl* Place(const std::string& file) {
        // The bytes must be in streams before LoadModel asks for them by name. The pictures can
        // only follow afterwards, because their names are read from the loaded model's surfaces.
        streams.Put(file.c_str(), ModelShotsBytes(file));
        VisModel_cl* model = Vision::Models.LoadModel(file.c_str());
        if (!model) return nullptr;
        // This reference is the fixture's own, given back in TearDown. It keeps the model alive
        // when RemoveAllEntities clears the scene between pictures.
        model->AddRef();
        held.push_back(model);
        for (int i = 0; i < model->GetSurfaceCount(); ++i) {
            const std::string texture = model->GetSurface(i)->GetBaseTextureName();
            if (!texture.empty()) streams.Put(texture.c_str(), ModelShotsBytes(texture));
        }
        return Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, 0), file.c_str());
    }
    // A vehicle as the game puts it together: its body with the wheels and doors its
    // prototype places.
    VisBaseEntity_cl* PlaceVehicle(const std::string& file) {
        VisBaseEntity_cl* body = Place(file);
        // Cuts the 7 characters of "Models/" and the 6 of the extension:
        // "Models/Vehicles/Police/patrolcar.MODEL" becomes
        // "Prototypes/Vehicles/Police/patrolcar.q4p". The file must therefore be given relative to
        // the media folder.
        const std::string relative = "Prototypes/" + file.substr(7, file.size() - 7 - 6) + ".q4p";
        std::unique_ptr<EPrototype> p(
            LoadPrototypeObject(EPrototype::kVehicle, u"Shots", BLWString(("mod:" + relative).c_str())));
        auto* v = dynamic_cast<EPrototypeVehicle*>(p.get());
        // A model without a vehicle prototype is still shown, as its body alone; the result is
        // null if that did not load either.
        if (!v) return body;
        for (const auto* records : {&v->mWheels, &v->mDoors})
            for (const auto& r : *records) {
                const std::string part = r->mFileName.ToNarrow().GetText();
                // Goes the other way, from prototype to model: whatever stands before
                // "Prototypes/" (a device such as "mod:") is dropped, then its 11 characters and
                // the 4 of ".q4p". The part's name must contain "Prototypes/".
                const std::string model = "Models/" +
                                          part.substr(part.find("Prototypes/") + 11,
                                                      part.size() - part.find("Prototypes/") - 11 - 4) +
                                          ".MODEL";
                // The record's offset serves as a world position, which works because Place leaves
                // the body at the origin. The parts are entities of their own, so moving the body
                // later does not take them along.
                if (VisBaseEntity_cl* e = Place(model)) e->SetPosition(r->mPosition);
            }
        return body;
    }
    // Looks at the middle of the box from the front left, above, far enough for it all.
    void Aim(const VisBoundingBox_cl& box) {
        const VisVector_cl mid((box.m_vMin.x + box.m_vMax.x) / 2, (box.m_vMin.y + box.m_vMax.y) / 2,
                               (box.m_vMin.z + box.m_vMax.z) / 2);
        // The largest side sets the distance. The floor of 40 keeps the eye at least 76 units from
        // the middle of a tiny model, well beyond the near clip plane at 10.
        const float size = std::max(
            {box.m_vMax.x - box.m_vMin.x, box.m_vMax.y - box.m_vMin.y, box.m_vMax.z - box.m_vMin.z, 40.0f});
        VisVector_cl dir(-0.62f, -0.55f, -0.56f);
        dir.Normalize();
        const VisVector_cl eye = mid - dir * (size * 1.9f);
        // The view direction turned a quarter within the ground plane, so the horizon stays level.
        // It would have no length if dir pointed straight up or down.
        VisVector_cl left(-dir.y, dir.x, 0);
        left.Normalize();
        // The cross product of dir and left. With the camera's columns being forward, left and up,
        // this order makes up point upwards.
        const VisVector_cl up(dir.y * left.z - dir.z * left.y, dir.z * left.x - dir.x * left.z,
                              dir.x * left.y - dir.y * left.x);
        VisMatrix3x3_cl r;
        r.SetColumn(0, dir);
        r.SetColumn(1, left);
        r.SetColumn(2, up);
        Vision::GetMainCamera()->Set(r, eye);
    }
    // Two frames (the shadow map follows the first) and the picture, rows from the top.
    std::vector<float> Shoot() {
        Vision::World.SetSceneLoaded(true);
        for (int i = 0; i < Vision::Game.GetEntityCount(); ++i)
            Vision::Game.GetEntity(i)->SetVisibleLastFrame(true);
        renderer->UpdateSun();
        EXPECT_TRUE(app.RunFrame());
        EXPECT_TRUE(app.RunFrame());
        std::vector<float> rgba;
        EXPECT_TRUE(renderer->GetAccumulationTarget()->ReadBack(rgba));
        std::vector<float> flipped(rgba.size());
        // GL reads back the bottom row first, so row 0 of the result is taken from row 239.
        for (int y = 0; y < kModelShotsH; ++y)
            std::copy_n(&rgba[size_t((kModelShotsH - 1 - y) * kModelShotsW * 4)], kModelShotsW * 4,
                        &flipped[size_t(y * kModelShotsW * 4)]);
        return flipped;
    }
    static void Save(const std::string& name, const std::vector<float>& rgba) {
        const char* folder = std::getenv("Q4_MODEL_SHOTS");
        if (!folder || rgba.empty()) return;
        std::vector<uint8_t> bytes(rgba.size());
        // The target holds floats, so colours are clamped before they become bytes: 0.5 gives 128
        // and 1.7 gives 255. Every fourth value is alpha and is written as opaque.
        for (size_t i = 0; i < rgba.size(); ++i)
            bytes[i] = i % 4 == 3 ? 255 : uint8_t(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255));
        fs::create_directories(folder);
        std::string file = name;
        // Slashes and spaces become underscores, so all pictures lie side by side in one folder:
        // "Models/Vehicles/Police/patrolcar.MODEL" is saved as
        // "Models_Vehicles_Police_patrolcar.MODEL.png".
        for (char& c : file)
            if (c == '/' || c == ' ') c = '_';
        testsupport::WritePng(std::string(folder) + "/" + file + ".png", kModelShotsW, kModelShotsH, bytes);
    }
};

std::vector<std::string> ModelShotsFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(Q4_BUILD_MEDIA) / "Models")) {
        const std::string ext = e.path().extension().string();
        // Paths are kept relative to the media folder with forward slashes, the form in which the
        // test looks them up in shot and compares their beginnings.
        if (e.is_regular_file() && (ext == ".MODEL" || ext == ".model"))
            out.push_back(fs::relative(e.path(), Q4_BUILD_MEDIA).generic_string());
    }
    // A directory walk has no fixed order; sorting makes each run go through the models alike.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(ModelShots, OurVehiclesShowTheirColoursInTheRenderer) {
    if (!gl.Started()) return;
    struct Case {
        const char* file;
        const char* look;
    };
    const Case cases[] = {{"Models/Vehicles/Fire Department/firetruck.MODEL", "red"},
                          {"Models/Vehicles/Ambulance/rtw.MODEL", "white"},
                          {"Models/Vehicles/Police/patrolcar.MODEL", "blue"}};
    std::set<std::string> shot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Vision::Game.RemoveAllEntities();
        // The ground must be created first: it is entity 0, and the loops that hide and show the
        // vehicle start at 1.
        Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, 0), "Models/shotground.MODEL");
        VisBaseEntity_cl* e = PlaceVehicle(c.file);
        ASSERT_NE(e, nullptr);
        // Aimed once by the body's box, so both pictures share one camera and can be compared
        // pixel by pixel.
        Aim(e->GetMesh()->GetBoundingBox());
        // The same picture without the vehicle tells which pixels it covers.
        for (int i = 1; i < Vision::Game.GetEntityCount(); ++i)
            Vision::Game.GetEntity(i)->SetVisibleBitmask(0);
        const std::vector<float> empty = Shoot();
        for (int i = 1; i < Vision::Game.GetEntityCount(); ++i)
            Vision::Game.GetEntity(i)->SetVisibleBitmask(0xFFFFFFFF);
        const std::vector<float> full = Shoot();
        Save(c.file, full);
        shot.insert(c.file);
        // The pixels the vehicle covers, by what they look like.
        int covered = 0, red = 0, white = 0, blue = 0;
        for (size_t i = 0; i < full.size(); i += 4) {
            const float r = full[i], g = full[i + 1], b = full[i + 2];
            // A pixel counts as covered when its three channels together differ by at least 0.05.
            // One that goes from 0.50, 0.50, 0.47 to 0.51, 0.51, 0.48 differs by 0.03 and is left
            // out.
            if (std::fabs(r - empty[i]) + std::fabs(g - empty[i + 1]) + std::fabs(b - empty[i + 2]) < 0.05f)
                continue;
            ++covered;
            // Each test adds 0 or 1. Red must lead both other channels by 1.6 times and exceed
            // 0.2, so near-black pixels with a red tinge do not count.
            red += r > 1.6f * g && r > 1.6f * b && r > 0.2f;
            const float most = std::max({r, g, b});
            // Bright and nearly even: 0.80, 0.70, 0.65 has a spread of 0.15, below a quarter of
            // 0.80, and counts as white.
            white += most > 0.5f && most - std::min({r, g, b}) < 0.25f * most;
            // There is no brightness floor here, so dark blue counts: 0.05, 0.08, 0.15 passes. A
            // pale blue pixel may count as white too, while a red one never falls under the other
            // two.
            blue += b > r * 1.3f && b > g * 1.1f;
        }
        // At least a twentieth of the picture, more than 3840 pixels, before the shares below mean
        // anything.
        ASSERT_GT(covered, kModelShotsW * kModelShotsH / 20)
            << "the vehicle fills a good part of the picture";
        const int wanted = std::string(c.look) == "red" ? red : std::string(c.look) == "white" ? white : blue;
        // Whole-number arithmetic: of 10000 covered pixels, more than 3000 must have the wanted
        // colour.
        EXPECT_GT(wanted, covered * 3 / 10) << c.look << ": " << wanted << " of " << covered;
        for (int other : {red, white, blue})
            if (other != wanted) EXPECT_GT(wanted, other) << c.look;
    }
    // Every other model for the record, and our units side by side.
    if (!std::getenv("Q4_MODEL_SHOTS")) return;
    {
        Vision::Game.RemoveAllEntities();
        Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, 0), "Models/shotground.MODEL");
        const char* vehicles[] = {"Models/Vehicles/Fire Department/firetruck.MODEL",
                                  "Models/Vehicles/Ambulance/rtw.MODEL",
                                  "Models/Vehicles/Police/patrolcar.MODEL"};
        const char* persons[] = {"Models/Persons/Fire Department/firefighter.MODEL",
                                 "Models/Persons/Ambulance/paramedic.MODEL",
                                 "Models/Persons/Police/officer.MODEL"};
        // Each vehicle with its parts and its crew member in a row of its own.
        for (int i = 0; i < 3; ++i) {
            // The rows lie at y = 260, 0 and -260.
            const float y = 260.0f - float(i) * 260.0f;
            const int first = Vision::Game.GetEntityCount();
            PlaceVehicle(vehicles[i]);
            Place(persons[i])->SetPosition(VisVector_cl(260, 0, 0));
            // Everything created since first belongs to this row. Adding y to each position,
            // rather than setting it, keeps the wheels and doors in their places on the body.
            for (int k = first; k < Vision::Game.GetEntityCount(); ++k) {
                VisBaseEntity_cl* e = Vision::Game.GetEntity(k);
                const VisVector_cl at = e->GetPosition();
                e->SetPosition(VisVector_cl(at.x, at.y + y, at.z));
            }
        }
        // A fixed box around all three rows: its longest side is 660, so the eye stands 1254 units
        // from its middle.
        Aim(VisBoundingBox_cl(VisVector_cl(-220, -330, 0), VisVector_cl(300, 330, 160)));
        Save("lineup", Shoot());
    }
    for (const std::string& file : ModelShotsFiles()) {
        if (shot.count(file) || file.find("empty.MODEL") != std::string::npos) continue;
        Vision::Game.RemoveAllEntities();
        Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(0, 0, 0), "Models/shotground.MODEL");
        // Wheels and doors also lie below the vehicles' folder but are pictured as single parts.
        // The rfind from position 0 tests only the start of the path.
        const bool vehicle = file.rfind("Models/Vehicles/", 0) == 0 &&
                             file.find("_wheel") == std::string::npos &&
                             file.find("_door") == std::string::npos;
        VisBaseEntity_cl* e = vehicle ? PlaceVehicle(file) : Place(file);
        // A model that does not load is passed over without failing the test, since these pictures
        // are only for looking at.
        if (!e || !e->GetMesh()) continue;
        Aim(e->GetMesh()->GetBoundingBox());
        Save(file, Shoot());
    }
}

} // namespace
