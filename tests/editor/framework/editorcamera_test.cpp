// The editor's camera driven through the desktop: wheel and page keys within their limits
// with and without the map bounds, arrow moves and turns, the middle-button orbit's
// elevation limits, edge scrolling (four times as fast with Shift, nothing while the view
// is locked) and "C&enter camera".

#include "editor_scene_fixture.h"
#include "view_from_above.h"

#include "Game/scene/polygon.h"
#include "Game/scene/scenecamera.h"
#include "editor/framework/toolbar.h"
#include "editor/tools/terraintool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/enginehelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace editortest;

namespace {

constexpr int kCameraShift = 64;
bool gCameraWindowFocus = true;

class EditorCameraTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        EEditor::SetWindowFocusQuery([] { return gCameraWindowFocus; });
        gCameraWindowFocus = true;
        camera = GetSceneCamera();
        ASSERT_NE(camera, nullptr);
        camera->SetPosition(VisVector_cl(0, 0, 2000));
        camera->SetOrientation(0, 50, 0);
        camera->mDistance = 2500;
        // The main view as large as the toolkit's screen.
        VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
        context->GetSize(savedWidth, savedHeight);
        context->SetSize(800, 600);
    }
    void TearDown() override {
        Vision::Contexts.GetMainRenderContext()->SetSize(savedWidth, savedHeight);
        EEditor::SetWindowFocusQuery(nullptr);
        EditorSceneTest::TearDown();
    }
    void SetBounds(bool on) {
        auto* box = dynamic_cast<XCheckBox*>(editor->GetToolbar()->FindControl("Map/Cam bounds"));
        ASSERT_NE(box, nullptr);
        box->SetChecked(on);
        Activate(editor.get(), box);
        ASSERT_EQ(editor->IsCameraUnbounded(), !on);
    }
    void Key(int code, bool shift = false) {
        if (shift) input.keysDown.insert(kCameraShift);
        input.KeyDown(code);
        input.KeyUp(code);
        Frame(400, 300);
        Frame(400, 300);
        input.keysDown.clear();
    }
    // As the program's frame runs: the toolkit's input, then the editor's step.
    void Wheel(int notches) {
        input.wheelChange = 120 * notches;
        Frame(400, 300);
        editor->Update(0.02f);
    }
    // Frames until the camera's step has put the target on the ground.
    void Settle() {
        for (int i = 0; i < 5; ++i) editor->Update(0.0f);
    }
    float Elevation() {
        VisVector_cl angles;
        camera->GetOrientation(angles);
        return angles.y;
    }

    ESceneCamera* camera = nullptr;
    int savedWidth = 0, savedHeight = 0;
};

TEST_F(EditorCameraTest, WheelAndPageKeysStayWithinTheirLimits) {
    struct Case {
        const char* what;
        bool bounds;
        int notches; // wheel notches (positive: closer), or 0 for the keys
        int key;     // 87 PgUp, 88 PgDown, repeated 40 times
        float limit;
    };
    const Case cases[] = {
        {"wheel in, bounded", true, 30, 0, 1800}, {"wheel out, bounded", true, -30, 0, 3400},
        {"wheel in, free", false, 60, 0, 100},    {"wheel out, free", false, -60, 0, 30000},
        {"PgUp, bounded", true, 0, 87, 1800},     {"PgDown, bounded", true, 0, 88, 3400},
        {"PgUp, free", false, 0, 87, 100},        {"PgDown, free", false, 0, 88, 20000},
    };
    for (const Case& c : cases) {
        SetBounds(c.bounds);
        camera->mDistance = 2500;
        Settle();
        VisVector_cl target;
        camera->GetTargetPoint(target);
        if (c.notches)
            for (int i = 0; i < 10; ++i) Wheel(c.notches / 10);
        else
            for (int i = 0; i < 40; ++i) Key(c.key);
        EXPECT_NEAR(camera->mDistance, c.limit, 0.5f) << c.what;
        VisVector_cl after;
        camera->GetTargetPoint(after);
        EXPECT_TRUE(after.IsEqual(target, 1.0f)) << c.what << ": the target stays";
    }
    // One PgUp step divides by exp(0.15).
    SetBounds(false);
    camera->mDistance = 2500;
    Key(87);
    EXPECT_NEAR(camera->mDistance, 2500 / std::exp(0.15f), 0.5f);
}

TEST_F(EditorCameraTest, ArrowsMoveInTheHeadingFrameAndShiftTurns) {
    camera->SetOrientation(90, 50, 0); // heading along +y
    struct Case {
        int key;
        bool shift;
        VisVector_cl move;
        float turn;
    };
    const Case cases[] = {
        {90, false, {0, 300, 0}, 0}, {91, false, {0, -300, 0}, 0}, {92, false, {-300, 0, 0}, 0},
        {93, false, {300, 0, 0}, 0}, {92, true, {0, 0, 0}, 10},    {93, true, {0, 0, 0}, -10},
    };
    for (const Case& c : cases) {
        const VisVector_cl before = camera->GetPosition();
        VisVector_cl angles;
        camera->GetOrientation(angles);
        Key(c.key, c.shift);
        EXPECT_TRUE((camera->GetPosition() - before).IsEqual(c.move, 0.5f)) << c.key << " " << c.shift;
        VisVector_cl turned;
        camera->GetOrientation(turned);
        EXPECT_NEAR(turned.x - angles.x, c.turn, 0.01f) << c.key << " " << c.shift;
        camera->SetOrientation(90, 50, 0);
    }
}

TEST_F(EditorCameraTest, AnOrbitTiltsWithinTheElevationLimits) {
    for (bool bounds : {false, true}) {
        SetBounds(bounds);
        for (int direction : {-1, 1}) {
            camera->SetPosition(VisVector_cl(0, 0, 2000));
            camera->SetOrientation(0, 50, 0);
            Frame(400, 300); // the pointer over the view first
            Press(400, 300, 2);
            EXPECT_TRUE(editor->IsViewLocked());
            // 240 pixels of a 600-pixel screen: 0.8 radians, past either limit.
            for (int step = 1; step <= 20; ++step) Frame(400, 300 + direction * 12 * step);
            Release(400, 300 + direction * 240, 2);
            EXPECT_FALSE(editor->IsViewLocked());
            const float expected = bounds ? (direction > 0 ? 47.0f : 55.0f) : (direction > 0 ? 10.0f : 89.0f);
            EXPECT_NEAR(Elevation(), expected, 0.6f) << "bounds " << bounds << ", direction " << direction;
        }
    }
}

TEST_F(EditorCameraTest, EdgeScrollingIsFourTimesFasterWithShiftAndStopsWhenLocked) {
    editor->Update(0.0f);
    auto scrolled = [&](bool shift, bool locked, bool focus) {
        camera->SetPosition(VisVector_cl(0, 0, 2000));
        camera->SetOrientation(0, 50, 0);
        if (locked) editor->LockView();
        gCameraWindowFocus = focus;
        input.x = 400, input.y = 300;
        Settle();
        if (shift) input.keysDown.insert(kCameraShift);
        input.x = 0;
        const VisVector_cl before = camera->GetPosition();
        for (int i = 0; i < 5; ++i) editor->Update(0.1f);
        input.keysDown.clear();
        if (locked) editor->UnlockView();
        const VisVector_cl moved = camera->GetPosition() - before;
        // Let the velocity die down at the centre for the next case.
        input.x = 400;
        for (int i = 0; i < 200; ++i) editor->Update(0.1f);
        return moved;
    };
    const VisVector_cl plain = scrolled(false, false, true);
    EXPECT_GT(plain.y, 10.0f) << "the left edge moves the camera to its side";
    const VisVector_cl fast = scrolled(true, false, true);
    EXPECT_NEAR(fast.y, plain.y * 4, 1.0f);
    EXPECT_NEAR(scrolled(false, true, true).GetLength(), 0.0f, 0.01f) << "locked";
    EXPECT_NEAR(scrolled(false, false, false).GetLength(), 0.0f, 0.01f) << "without the window's focus";
}

// With the map bounds on, the frame's step keeps the camera's target 1500 inside every
// edge of the camera boundary: the inner bound when it has three points, else the outer.
TEST_F(EditorCameraTest, WithTheBoundsTheTargetStaysInsideTheCameraBoundary) {
    auto square = [](float half) {
        auto polygon = std::make_unique<EPolygon>();
        for (const auto& [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
            polygon->AddPoint(x, y, 0, false);
        polygon->SetClosed(true);
        return polygon;
    };
    const struct {
        bool bounds;
        float inner; // half size of the inner bound, 0 for none
        float x, y, wantX, wantY;
    } cases[] = {
        {true, 0, 0, 0, 0, 0},
        {true, 0, 2400, -2400, 2400, -2400},
        {true, 0, 3800, 0, 2500, 0},
        {true, 0, -3900, 3900, -2500, 2500},
        {true, 0, 9000, -9000, 2500, -2500},
        {true, 3000, 2900, 100, 1500, 100},
        {false, 0, 3800, 0, 3800, 0},
    };
    for (const auto& c : cases) {
        SetBounds(c.bounds);
        S().mMapOuterBoundaries = square(4000);
        S().mMapInnerBoundaries = c.inner > 0 ? square(c.inner) : std::make_unique<EPolygon>();
        camera->SetOrientation(90, 50, 0);
        camera->mDistance = 2500;
        camera->LookAt(VisVector_cl(c.x, c.y, 0));
        editor->Update(0.0f);
        VisVector_cl target;
        camera->GetTargetPoint(target);
        EXPECT_NEAR(target.x, c.wantX, 1.0f) << c.x << " " << c.y << " inner " << c.inner;
        EXPECT_NEAR(target.y, c.wantY, 1.0f) << c.x << " " << c.y << " inner " << c.inner;
    }
}

// The terrain brush's marker: a square of the brush's size on the ground under the mouse,
// coloured by the brush's mode (none for raising), in the terrain mode only; its vertices
// are written again only when the size changes by 0.1 or more.
TEST_F(EditorCameraTest, TheBrushMarkerShowsTheBrushUnderTheMouseInTheTerrainMode) {
    ViewFromAbove view;
    // The terrain's flat body at height 40, as the physics scene answers rays (in metres).
    SetPhysicsRaycast([](const VisVector_cl& start, const VisVector_cl& end, int32_t, VisVector_cl& point,
                         VisVector_cl& normal, float& distance) {
        const float ground = 40 * 0.02f;
        if ((start.z - ground) * (end.z - ground) > 0 || start.z == end.z) return false;
        point = start + (end - start) * ((start.z - ground) / (start.z - end.z));
        point.z = ground;
        normal = VisVector_cl(0, 0, 1);
        distance = (point - start).GetLength();
        return true;
    });
    ETerrainTool* tool = editor->GetTerrainTool();
    ASSERT_NE(tool, nullptr);
    auto vertices = [this] {
        return reinterpret_cast<const float*>(editor->GetBrushMarker()->GetMeshBuffer()->GetVertexData());
    };
    auto colour = [&](int vertex) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(vertices() + vertex * 6 + 5);
        return std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]};
    };
    Frame(400, 300);
    tool->SetBrush(0, 32, nullptr);
    editor->Update(0.0f);
    EXPECT_TRUE(editor->GetBrushMarker() == nullptr || editor->GetBrushMarker()->GetVisibleBitmask() == 0)
        << "not in the first mode";

    editor->SetEditMode(EEditor::kModeTerrain);
    const struct {
        int kind;
        bool shown;
        std::vector<int> rgba;
    } kinds[] = {
        {0, true, {0, 96, 96, 128}},
        {1, false, {}},
        {2, true, {96, 96, 96, 128}},
        {3, true, {96, 96, 0, 128}},
    };
    for (const auto& k : kinds) {
        tool->SetBrush(k.kind, 32, nullptr);
        Frame(400, 300);
        editor->Update(0.0f);
        ASSERT_NE(editor->GetBrushMarker(), nullptr) << k.kind;
        EXPECT_EQ(editor->GetBrushMarker()->GetVisibleBitmask(), k.shown ? 0xFFFFFFFFu : 0u) << k.kind;
        if (!k.shown) continue;
        for (int v = 0; v < 4; ++v) EXPECT_EQ(colour(v), k.rgba) << k.kind << " vertex " << v;
    }
    EXPECT_TRUE(editor->GetBrushMarker()->GetPosition().IsEqual(VisVector_cl(0, 0, 40.5f), 0.5f));
    // Half the brush in world units: the grid's 513 cells span 32768.
    const float h = 32 * 0.5f * 32768 / 513;
    const float expected[4][5] = {{-h, -h, 0, 1, 1}, {h, -h, 0, 0, 1}, {-h, h, 0, 1, 0}, {h, h, 0, 0, 0}};
    for (int v = 0; v < 4; ++v)
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(vertices()[v * 6 + i], expected[v][i], 0.01f) << v << " " << i;
    EXPECT_EQ(editor->GetBrushMarker()->GetMeshBuffer()->GetPrimitiveType(), int(MB_PRIMTYPE_TRISTRIP));
    EXPECT_EQ(editor->GetBrushMarker()->GetMeshBuffer()->GetDefaultRenderState().m_iTransparency, 3);

    // A vertex spoilt on purpose stays so while the size changes by less than 0.1.
    auto spoil = [&] {
        auto* data = static_cast<float*>(editor->GetBrushMarker()->GetMeshBuffer()->LockVertices());
        data[0] = 12345.0f;
        editor->GetBrushMarker()->GetMeshBuffer()->UnLockVertices();
    };
    spoil();
    tool->SetBrush(3, 32.001f, nullptr);
    editor->Update(0.0f);
    EXPECT_FLOAT_EQ(vertices()[0], 12345.0f);
    tool->SetBrush(3, 33, nullptr);
    editor->Update(0.0f);
    EXPECT_NEAR(vertices()[0], -33 * 0.5f * 32768 / 513, 0.01f);

    editor->SetEditMode(EEditor::kModeScene);
    editor->Update(0.0f);
    EXPECT_EQ(editor->GetBrushMarker()->GetVisibleBitmask(), 0u);
    SetPhysicsRaycast(nullptr);
}

TEST_F(EditorCameraTest, CenterCameraStandsOverTheMiddleOfTheMap) {
    const size_t w = size_t(S().mHeightFieldWidth), h = size_t(S().mHeightFieldHeight);
    ASSERT_TRUE(S().mHeights);
    S().mHeights[(h / 2) * w + w / 2] = 65535;
    camera->SetPosition(VisVector_cl(5000, -3000, 4000));
    editor->CenterCamera();
    EXPECT_TRUE(camera->GetPosition().IsEqual(VisVector_cl(0, 0, 8192 + 1000), 0.5f));
}

} // namespace
