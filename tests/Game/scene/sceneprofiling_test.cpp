/*
 * Builds one scene and checks that each profiling id it holds leads to the expected name and
 * group, then builds a second scene and checks that it gets the same ids while the global element
 * count stays put.
 */
#include "platform/engine/vprofiling.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(SceneProfiling, TheSixElementsAreRegisteredOnceUnderDistinctIds) {
    scenetest::TempMod mod;
    // Declared outside the block because the first scene ends with it, before the second one is
    // built.
    int first[EScene::kProfilingElementCount] = {};
    int countAfterFirst = 0;
    {
        scenetest::ScopedScene scene;
        const char* const names[] = {"Weather effects",      "Lightsource updates",
                                     "ZBuffer readbacks",    "Grid visibility update",
                                     "Ambient sound update", "Update scene effects"};
        // A set drops duplicates, so its size reaches the element count only when no two elements
        // share an id.
        std::set<int> ids;
        for (int i = 0; i < EScene::kProfilingElementCount; ++i) {
            const VisProfilingElement_t* element = VisProfiling_cl::GetElement(scene->mProfilingIds[i]);
            ASSERT_NE(element, nullptr) << i;
            EXPECT_EQ(element->name, names[i]);
            EXPECT_EQ(VisProfiling_cl::GetGroupName(element->group), "Sirenwork 3");
            ids.insert(scene->mProfilingIds[i]);
            first[i] = scene->mProfilingIds[i];
        }
        EXPECT_EQ(ids.size(), size_t(EScene::kProfilingElementCount));
        countAfterFirst = VisProfiling_cl::GetElementCount();
    }
    scenetest::ScopedScene again;
    for (int i = 0; i < EScene::kProfilingElementCount; ++i) EXPECT_EQ(again->mProfilingIds[i], first[i]);
    EXPECT_EQ(VisProfiling_cl::GetElementCount(), countAfterFirst) << "a later scene adds no elements";
}
