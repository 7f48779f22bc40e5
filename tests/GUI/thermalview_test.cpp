// The thermal view with police drones: the drone whose search is furthest along is shown,
// the picture fades in and out with its search, the window opens when a drone's camera
// comes on and closes three seconds after the picture went without one, and a dismissal
// holds until no drone camera is on; what a drawing draws (static, or people, vehicles and
// their children within reach with the three passes over borrowed scratch targets) and the
// values the last pass gets, without touching the simulation's random numbers.

#include "GUI/UIThermalView.h"
#include "Game/BaseGameEntity.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "guitestutil.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/os/random.h"
#include "render/postprocess/postprocessingbasecomponent.h"
#include "support/entitytypes.h"
#include "tests/Game/scene/scenefixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The six techniques as the media's library declares them (their programs are not built
// without GL).
std::string ThermalLibrary() {
    // Builds the library text with one effect, technique and pass per name. The arrays run in
    // parallel, so an entry added to one needs its partner in the other and a new loop bound.
    std::string lib = "<?xml version=\"1.0\"?><ShaderLibrary>";
    const char* names[] = {"thermalview",     "thermalview_alpha", "thermalview_noise",
                           "thermalview_pp1", "thermalview_pp2",   "thermalview_pp3"};
    const char* constants[] = {"lightness", "lightness", "offset", "", "", "offset;visibility"};
    for (int i = 0; i < 6; ++i) {
        lib += std::string("<Effect name=\"") + names[i] + "\"><Technique name=\"" + names[i] +
               "\"><Pass vertex=\"glsl/t.vert\" fragment=\"glsl/t.frag\">";
        std::string c = constants[i];
        // Cuts the list at each semicolon; the front is dropped every time, so at stays 0.
        // "offset;visibility" gives "offset" (end is 6), then "visibility" (end is npos, which
        // takes the rest) and then an empty string that ends the loop. An empty list declares no
        // constant.
        for (size_t at = 0; !c.empty();) {
            const size_t end = c.find(';');
            lib += "<Constant name=\"" + c.substr(at, end) + "\" count=\"1\"/>";
            c = end == std::string::npos ? "" : c.substr(end + 1);
        }
        lib += "<Sampler name=\"Source\"/>";
        // Index 5 is the last pass, which reads the grain as a second sampler beside its picture.
        if (i == 5) lib += "<Sampler name=\"Perlin\"/>";
        lib += "</Pass></Technique></Effect>";
    }
    return lib + "</ShaderLibrary>";
}

// The scratch targets the passes borrow: made once per key, counted while borrowed.
struct ScratchPool {
    // All state is static because Get is installed as a plain function pointer and cannot carry an
    // object. It outlives a test, so TearDown must call Clear or the next test would start with
    // these targets and counts.
    static inline std::vector<std::pair<int, VisRenderableTexture_cl*>> made;
    // The references a target has while nobody borrows it.
    static inline std::vector<int> idle;
    static inline int asked = 0;
    // Targets are found by key alone; width, height and format matter only on the first request
    // for a key. Every call raises asked, including those answered with a target already made.
    static VisRenderableTexture_cl* Get(int w, int h, int format, int key, int, int) {
        ++asked;
        for (auto& [k, t] : made)
            if (k == key) return t;
        VisRenderableTextureConfig_t cfg;
        cfg.m_iWidth = w, cfg.m_iHeight = h, cfg.m_eFormat = format;
        VisRenderableTexture_cl* t = Vision::TextureManager.CreateRenderableTexture(nullptr, cfg);
        // The pool's own reference keeps the target alive between borrowings. The count is noted
        // right after it, before any borrower adds one, so a later equal count means everything
        // borrowed was returned.
        t->AddRef();
        made.push_back({key, t});
        idle.push_back(t->GetRefCount());
        return t;
    }
    static void Clear() {
        for (auto& [k, t] : made) t->Release();
        made.clear();
        idle.clear();
        asked = 0;
    }
};

class ThermalViewTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Write("vbase/AlphaNoise256.dds", uitest::MakeDds(16, 16));
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        // The window hooks are shared by all views and capture this fixture. They work on plain
        // flags and counters, so a test can set the window's state by hand and see how often the
        // view asked for a change.
        UIThermalView::Window& window = UIThermalView::GetWindow();
        window.isOpen = [this] { return open; };
        window.isMoving = [this] { return moving; };
        window.open = [this] {
            ++opened;
            open = true;
        };
        window.close = [this] {
            ++closed;
            open = false;
        };
    }
    void TearDown() override {
        // The hooks are cleared first, since they point into this fixture. The scratch source is
        // taken away before the pool releases its targets, and the game goes before the scene it
        // was created after.
        UIThermalView::GetWindow() = {};
        SetPostProcessScratchSource(nullptr);
        ScratchPool::Clear();
        game.reset();
        scene.reset();
        GuiTest::TearDown();
    }
    // A police drone in the scene.
    EVehicle* AddDrone(float rank, bool searching, bool camera, float x = 0.0f) {
        auto* v = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(&droneKind, false), false));
        // The type number decides the kind, so it must be set before GetKind. 303 gives
        // EVehicleKindSEKD; the tests use 9 for an ordinary car built from the same prototype.
        v->SetVehicleType(303);
        auto* kind = dynamic_cast<EVehicleKindSEKD*>(v->GetKind());
        EXPECT_NE(kind, nullptr);
        if (kind) {
            kind->mSearchRank = rank;
            kind->mSearching = searching;
            kind->mFlying = camera;
        }
        // The height of 100 is what later puts the view's camera at 600.
        v->mPosition = VisVector_cl(x, 0, 100);
        return v;
    }
    // One frame: the view's update, the engine's drawing of its context when it lets it.
    static void Frame(UIThermalView& view) {
        view.Update();
        if (view.GetRenderContext()->GetRenderingEnabled()) view.RenderToTarget();
    }
    // To be called before the view's OnCreated, as the tests expect the techniques to be there
    // right after it. The shader sources are mere placeholders, since no program is built without
    // GL.
    void LoadTechniques() {
        Write("shaders/ThermalLib.ShaderLib", ThermalLibrary());
        Write("shaders/glsl/t.vert", "void main() {}");
        Write("shaders/glsl/t.frag", "void main() {}");
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\ThermalLib.ShaderLib"));
        SetPostProcessScratchSource(&ScratchPool::Get);
    }
    // Constants stay in the pass's buffer after a drawing, so the values last written can be
    // checked with no GL at all. The pointer refers to that buffer, so read it again after the
    // next drawing.
    static const float* Parameter(UIThermalView& view, int technique, const char* name) {
        return view.GetTechnique(technique)->GetShader(0)->GetConstantBuffer().GetParameterF(name);
    }
    static EVehicleKindSEKD* Kind(EVehicle* drone) {
        return dynamic_cast<EVehicleKindSEKD*>(drone->GetKind());
    }

    // Vehicles are constructed with this prototype's address, so it is a member that lives longer
    // than the scene holding them.
    EPrototypeVehicle droneKind{BLWString(u""), BLWString(u"drone"), BLWString(u"mod:d.q4p"),
                                EPrototype::New{}};
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    bool open = false, moving = false;
    int opened = 0, closed = 0;
};

TEST_F(ThermalViewTest, TheDroneWhoseSearchIsFurthestAlongIsShownTheFirstOfEqualOnes) {
    EXPECT_EQ(UIThermalView::FindDrone(), nullptr);
    // Added first on purpose: when all ranks are equally low, the first drone in the scene has to
    // win, and that is this one.
    EVehicle* idle = AddDrone(-100000.0f, false, false);
    EVehicle* further = AddDrone(1100.0f, true, true, 500.0f);
    EVehicle* second = AddDrone(1100.0f, true, true);
    // A vehicle of another type in the scene, which the search for a drone has to pass over.
    auto* car = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(&droneKind, false), false));
    car->SetVehicleType(9);
    EXPECT_EQ(UIThermalView::FindDrone(), further) << "equal ranks: the first";
    Kind(further)->mSearchRank = -100000.0f;
    EXPECT_EQ(UIThermalView::FindDrone(), second);
    Kind(second)->mSearchRank = -100000.0f;
    EXPECT_EQ(UIThermalView::FindDrone(), idle) << "none searching: still the first drone";

    UIThermalView view;
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    Kind(further)->mSearchRank = 5000.0f;
    // Stepping the picture makes the view choose its drone again, so the raised rank takes effect
    // without a separate call.
    view.StepPicture(0.1f);
    EXPECT_EQ(view.GetDrone(), further);
}

TEST_F(ThermalViewTest, ThePictureFadesInWithTheSearchAndOutWithinASecondWithoutIt) {
    EVehicle* drone = AddDrone(100.0f, true, true);
    UIThermalView view;
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    view.Show();
    // Visibility moves by one per second and stays within 0 and 1: 0.4, then 0.4 + 0.8 cut to 1.
    // Without the search it falls to 0.5, then 0.5 - 0.6 is cut to 0. StepPicture returns whether
    // a picture is still to be seen, so false means static.
    EXPECT_TRUE(view.StepPicture(0.4f));
    EXPECT_FLOAT_EQ(view.GetVisibility(), 0.4f);
    EXPECT_TRUE(view.StepPicture(0.8f));
    EXPECT_FLOAT_EQ(view.GetVisibility(), 1.0f) << "at most 1";
    Kind(drone)->mSearching = false;
    EXPECT_TRUE(view.StepPicture(0.5f));
    EXPECT_FALSE(view.StepPicture(0.6f)) << "a second without the search: static";
    EXPECT_FLOAT_EQ(view.GetVisibility(), 0.0f);
    // The fade follows mSearching while the lost signal follows mFlying, so a drone that merely
    // stops searching does not start the countdown to closing.
    EXPECT_FLOAT_EQ(view.GetSignalLostTime(), 0.0f) << "the camera is still on";
}

TEST_F(ThermalViewTest, TheWindowOpensForADroneCameraAndClosesThreeSecondsAfterItWent) {
    EVehicle* drone = AddDrone(100.0f, false, false);
    UIThermalView view;
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    // Hidden with no camera on, and the update that follows also finds none, so no dismissal is
    // left to hold back the opening tested below.
    view.Hide();
    view.Update();
    EXPECT_EQ(opened, 0) << "no camera on";
    Kind(drone)->mFlying = true;
    // A sliding window puts the opening off but does not lose it: the first update after the slide
    // opens it while the camera is still on.
    moving = true;
    view.Update();
    EXPECT_EQ(opened, 0) << "not while the window slides";
    moving = false;
    view.Update();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(view.IsHidden());

    Kind(drone)->mFlying = false;
    // The steps add up, 1.5 + 1.4 = 2.9, just short of the limit.
    view.StepPicture(1.5f);
    view.StepPicture(1.4f);
    EXPECT_EQ(closed, 0) << "2.9 seconds without a signal";
    Kind(drone)->mFlying = true;
    view.StepPicture(0.1f);
    EXPECT_FLOAT_EQ(view.GetSignalLostTime(), 0.0f) << "the camera back resets the time";
    Kind(drone)->mFlying = false;
    // After the reset one step of exactly 3 seconds is enough, so the limit itself already closes
    // the window. Had the 2.9 seconds been kept, the 0.1 step before would have closed it.
    view.StepPicture(3.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(view.IsHidden());
    EXPECT_FALSE(view.IsDismissed()) << "closed by itself, not by the player";
    Kind(drone)->mFlying = true;
    view.Update();
    EXPECT_EQ(opened, 2) << "a camera on again opens it again";
}

TEST_F(ThermalViewTest, ADismissalHoldsUntilNoDroneCameraIsOn) {
    // Not searching but with the camera on: the camera alone opens the window.
    EVehicle* drone = AddDrone(100.0f, false, true);
    UIThermalView view;
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    view.Update();
    ASSERT_EQ(opened, 1);
    view.Hide(); // the player's close button
    // The flag is cleared by hand so the window reads as closed. Only the dismissal then keeps the
    // next update from opening it.
    open = false;
    view.Update();
    EXPECT_EQ(opened, 1) << "dismissed while the camera stays on";
    EXPECT_TRUE(view.IsDismissed());
    Kind(drone)->mFlying = false;
    // The dismissal is lifted by an update that sees no camera on. Were the camera switched off
    // and on again between two updates, the view would not notice.
    view.Update();
    EXPECT_FALSE(view.IsDismissed());
    Kind(drone)->mFlying = true;
    view.Update();
    EXPECT_EQ(opened, 2);
}

// Every third frame draws; a searching drone's picture runs the three passes over two
// scratch targets of the view's size that go back after them, the last pass getting the
// fade and the interference; a drone that stopped searching shows static within a second.
TEST_F(ThermalViewTest, EveryThirdFrameDrawsThePictureThroughThreePassesOrTheStatic) {
    LoadTechniques();
    EVehicle* drone = AddDrone(100.0f, true, true);
    UIThermalView view;
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    for (int t = 0; t < UIThermalView::kTechniqueCount; ++t)
        ASSERT_NE(view.GetTechnique(t), nullptr) << UIThermalView::GetTechniqueName(t);
    // The first two passes write to the borrowed targets; the third writes straight into the
    // texture the element shows.
    EXPECT_EQ(view.GetPostContext(2)->GetRenderTarget(0), view.GetColourTarget());
    view.Show();
    // Seeds the simulation's generator, notes its first number and seeds it again. If the drawings
    // took any number from it, the rand after them would no longer give the noted one.
    os::srand(77);
    const int next = os::rand();
    os::srand(77);
    Step(0.1f);
    // Nine frames of 0.1 s give three drawings. Each drawing steps the picture by the 0.3 s since
    // the one before, so the fade keeps real time although frames are skipped.
    for (int i = 0; i < 9; ++i) Frame(view);
    EXPECT_EQ(view.GetDrawnFrames(), 3);
    EXPECT_NEAR(view.GetVisibility(), 0.9f, 1e-5f) << "three drawings of 0.3 s each";
    EXPECT_TRUE(view.GetLastDrawCounts().picture);
    EXPECT_FALSE(view.GetLastDrawCounts().noise);
    EXPECT_NEAR(view.GetCameraPosition().z, 600.0f, 1e-3f) << "500 above the drone";
    EXPECT_EQ(os::rand(), next) << "the picture's random numbers are its own";
    // The check above used up a number, so the generator is seeded again for the same check at the
    // end of the test.
    os::srand(77);

    ASSERT_EQ(ScratchPool::made.size(), 2u) << "A and B";
    EXPECT_NE(ScratchPool::made[0].first, ScratchPool::made[1].first);
    for (size_t i = 0; i < ScratchPool::made.size(); ++i) {
        VisRenderableTexture_cl* target = ScratchPool::made[i].second;
        EXPECT_EQ(target->GetConfig().m_iWidth, 120);
        EXPECT_EQ(target->GetConfig().m_iHeight, 90);
        EXPECT_EQ(target->GetConfig().m_eFormat, 2);
        EXPECT_EQ(target->GetRefCount(), ScratchPool::idle[i]) << "given back after the passes";
    }
    // Three drawings borrow two targets each, and the two made at first are reused.
    EXPECT_EQ(ScratchPool::asked, 6);

    struct Case {
        float timer, interference;
    };
    // The interference is a triangle around one second, 0.04 x (1 - |timer - 1|): 0.04 at 1.0,
    // 0.02 at 0.5 and 1.5, and 0 at 0 and 2. It is taken from the timer before the drawing counts
    // it down.
    for (const Case& c :
         {Case{1.0f, 0.04f}, Case{0.5f, 0.02f}, Case{1.5f, 0.02f}, Case{0.0f, 0.0f}, Case{2.0f, 0.0f}}) {
        view.SetInterferenceTimer(c.timer);
        view.RenderToTarget();
        const float* v = Parameter(view, UIThermalView::kPost3, "visibility");
        EXPECT_FLOAT_EQ(v[0], 1.0f) << c.timer;
        EXPECT_NEAR(v[1], c.interference, 1e-6f) << c.timer;
        // A timer of 1.0 goes to 0.7. Only the case starting at 0 falls below zero and restarts at
        // a random 3 to 13, which is written here as 8 give or take 5.
        EXPECT_NEAR(view.GetInterferenceTimer(), c.timer - 0.3f < 0.0f ? 8.0f : c.timer - 0.3f,
                    c.timer - 0.3f < 0.0f ? 5.0f : 1e-5f)
            << "down by the step, else restarted at 3 to 13";
        const float* offset = Parameter(view, UIThermalView::kPost3, "offset");
        EXPECT_FLOAT_EQ(offset[0], 0.0f);
        for (int k : {2, 3}) {
            EXPECT_GE(offset[k], 0.0f);
            EXPECT_LE(offset[k], 1.0f);
        }
    }

    Kind(drone)->mSearching = false;
    // Four drawings of 0.3 s take the visibility from 1 through 0.7, 0.4 and 0.1 to 0, so the last
    // of them is the first to draw static.
    for (int i = 0; i < 4; ++i) view.RenderToTarget();
    EXPECT_FLOAT_EQ(view.GetVisibility(), 0.0f);
    EXPECT_TRUE(view.GetLastDrawCounts().noise);
    EXPECT_FALSE(view.GetLastDrawCounts().picture);
    const float* offset = Parameter(view, UIThermalView::kNoise, "offset");
    EXPECT_GE(offset[0], 0.0f);
    EXPECT_LE(offset[1], 1.0f);
    EXPECT_EQ(offset[2], 0.0f);
    EXPECT_EQ(os::rand(), next);
}

// The heat picture draws the people and vehicles within 1000 units of the camera that the
// scene shows, a vehicle's door, wheel and superstructure models unless hidden, never the
// drone itself.
TEST_F(ThermalViewTest, ThePictureDrawsWhatIsWithinReachAndShownButNotTheDrone) {
    LoadTechniques();
    ScopedEntityTypes types;
    types.Register(BaseGameEntity_cl::classBaseGameEntity_cl);
    auto entity = [](float x, float y, float z) {
        return Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(x, y, z), "thing.model");
    };
    EVehicle* drone = AddDrone(100.0f, true, true);
    // The drone has a model and is 500 units below the camera, well within reach, so its absence
    // from the counts shows that it is left out for being the drone.
    drone->mEntity = entity(0, 0, 100);
    // The camera stands at (0, 0, 600).
    EPrototypePerson personKind(BLWString(u""), BLWString(u"man"), BLWString(u"mod:p.q4p"),
                                EPrototype::New{});
    struct Placed {
        float x;
        unsigned int mask;
    };
    // All stand at the camera's height, so x is the distance. 999 with mask 1 and 20 with mask 3
    // are drawn; 1001 is out of reach, and mask 0 means the scene shows that person nowhere.
    for (const Placed& p : {Placed{999.0f, 1u}, Placed{1001.0f, 1u}, Placed{10.0f, 0u}, Placed{20.0f, 3u}}) {
        auto* person = static_cast<EPerson*>(GetScene()->AddActor(new EPerson(&personKind, false), false));
        person->mPosition = VisVector_cl(p.x, 0, 600);
        person->mEntity = entity(p.x, 0, 600);
        person->mEntity->SetVisibleBitmask(p.mask);
    }
    auto* car = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(&droneKind, false), false));
    car->SetVehicleType(9);
    car->mPosition = VisVector_cl(300, 0, 600);
    car->mEntity = entity(300, 0, 600);
    // The door and the wheel both have a model at the car's place and differ in mVisible, so that
    // flag alone decides between them.
    EChildState& door = car->mDoorStates[1];
    door.mEntity = entity(300, 0, 600);
    door.mVisible = true;
    EChildState& wheel = car->mWheelStates[2];
    wheel.mEntity = entity(300, 0, 600);
    wheel.mVisible = false;
    auto* far = static_cast<EVehicle*>(GetScene()->AddActor(new EVehicle(&droneKind, false), false));
    far->SetVehicleType(9);
    // Out of reach along y instead of x, so a reach measured on one axis only would count this
    // car.
    far->mPosition = VisVector_cl(0, 1001, 600);
    far->mEntity = entity(0, 1001, 600);

    UIThermalView view;
    view.SetSize(64, 48);
    ASSERT_TRUE(view.OnCreated());
    view.Show();
    Step(0.1f);
    // One drawing is enough: a single step of the fade already lifts the visibility above 0, which
    // gives the picture instead of the static.
    view.RenderToTarget();
    const UIThermalView::DrawCounts& counts = view.GetLastDrawCounts();
    ASSERT_TRUE(counts.picture);
    EXPECT_EQ(counts.persons, 2) << "at 999 and the shown one near; not at 1001, not the unshown";
    EXPECT_EQ(counts.vehicles, 2) << "the car and its door; not its hidden wheel, the far car, the drone";
    EXPECT_FLOAT_EQ(Parameter(view, UIThermalView::kHeat, "lightness")[0], 0.4f) << "the vehicles' heat last";
    // The test made these child models itself, so it removes them and clears the pointers, leaving
    // the car no removed entity to refer to when the scene is taken down.
    for (EChildState* child : {&door, &wheel}) {
        Vision::Game.RemoveEntity(child->mEntity);
        child->mEntity = nullptr;
    }
}

} // namespace
