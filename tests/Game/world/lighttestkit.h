#pragma once
// Object lights in a test scene: definitions of every kind, owners, the scene clock, the
// lighting detail, the flicker's running time and the main camera, each put back after
// the test.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/scene.h"
#include "Game/scene/visualrandom.h"
#include "Game/world/lightsource.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace lighttest {

inline double gNow = 0.0;
inline double Now() {
    return gNow;
}

// The program's rand algorithm, to predict the visual generator from a seed.
inline int MsvcRand(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}

// A convex polygon of n points on a circle of radius r in the xy plane.
inline std::vector<VisVector_cl> Circle(int n, float r) {
    std::vector<VisVector_cl> points;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * VisMath_cl::kPi * float(i) / float(n);
        points.emplace_back(r * std::cos(a), r * std::sin(a), 0.0f);
    }
    return points;
}

class LightTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail = GetVariableManager()->Find("start_lightingdetail");
        ASSERT_NE(detail, nullptr);
        oldDetail = detail->GetInt();
        detail->SetInt(1);
        visualrandom::Seed(1);
        gNow = 0.0;
        ELightSource::SetRunningTimeSource(&Now);
        camera = Vision::Contexts.GetMainRenderContext()->GetCamera();
        oldCameraPosition = camera->GetPosition();
        oldCameraRotation = camera->GetRotationMatrix();
        scene->SetTimeOfDay(12, 0, 0);
    }
    void TearDown() override {
        lights.clear();
        owners.clear();
        detail->SetInt(oldDetail);
        ELightSource::SetRunningTimeSource(nullptr);
        ELightSource::SetEditorUsesSceneCamera(nullptr);
        EScene::SetEditorRunning(false);
        camera->SetPosition(oldCameraPosition);
        camera->SetRotationMatrix(oldCameraRotation);
    }

    // A definition owned by the test: light type and visibility; no corona, quad or
    // polygons unless asked for.
    ELightDefinition& Def(int type = ELightDefinition::kStandard, int visibility = 0) {
        definitions.push_back(std::make_unique<ELightDefinition>());
        ELightDefinition& d = *definitions.back();
        d.mLightType = type;
        d.mVisibility = visibility;
        d.mRadiate = d.mCorona = d.mBillboard = false;
        return d;
    }
    ELightSource& Light(const ELightDefinition& d, EGenericObject* owner = nullptr) {
        lights.push_back(std::make_unique<ELightSource>(owner, &d));
        return *lights.back();
    }
    EGenericObject* Owner(uint32_t type = kActorObject) {
        owners.push_back(std::make_unique<EGenericObject>(type));
        return owners.back().get();
    }

    EQuadBatcher& Batcher() { return *scene->mQuadBatcher; }
    int Count(const char* texture) {
        const EQuadBatch* b = Batcher().FindBatch(texture);
        return b ? b->GetClientCount() : 0;
    }
    // The light's vertices of one registration.
    static std::vector<ELightSource::Vertex> Build(ELightSource& light, int kind, int index,
                                                   int* triangles = nullptr) {
        std::vector<ELightSource::Vertex> v(size_t(std::max(light.GetVertexCount(kind), 0)) + 1);
        int t = -1;
        const int n = light.BuildVertices(v.data(), kind, index, t);
        EXPECT_LE(n, light.GetVertexCount(kind)) << "never more than announced";
        v.resize(size_t(std::max(n, 0)));
        if (triangles) *triangles = t;
        return v;
    }
    static VisVector_cl At(const ELightSource::Vertex& v) { return VisVector_cl(v.x, v.y, v.z); }

    scenetest::ScopedScene scene;
    BLVariable* detail = nullptr;
    int oldDetail = 0;
    VisContextCamera_cl* camera = nullptr;
    VisVector_cl oldCameraPosition;
    VisMatrix3x3_cl oldCameraRotation;
    std::vector<std::unique_ptr<ELightDefinition>> definitions;
    std::vector<std::unique_ptr<EGenericObject>> owners;
    std::vector<std::unique_ptr<ELightSource>> lights;
};

} // namespace lighttest
