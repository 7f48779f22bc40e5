// The scene's per-frame calls on the objects of its update list.

#include "Game/objects/EGenericObject.h"
#include "Game/state/Game.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string gCalls;

class FrameObject : public EGenericObject {
public:
    // Named, so that the scene does not take it for a static prop.
    explicit FrameObject(char tag) : EGenericObject(kActorObject), mTag(tag) { SetName(BLWString(u"frame")); }
    void AdvanceWaterJets() override { gCalls += std::string(1, mTag) + "61 "; }
    void DrawDebugOverlay() override { gCalls += std::string(1, mTag) + "81 "; }
    char mTag;
};

} // namespace

TEST(SceneFrameSlots, EveryObjectOnTheUpdateListGetsBothFrameSlotsOncePerFrame) {
    scenetest::ScopedScene scene;
    auto* a = new FrameObject('a');
    auto* b = new FrameObject('b');
    auto* off = new FrameObject('c');
    a->mID = 1, b->mID = 2, off->mID = 3;
    scene->AddActor(a, false);
    scene->AddActor(b, false);
    scene->AddActor(off, false);
    scene->RemoveFromUpdateList(off);
    gCalls.clear();
    scene->RunObjectFrameSlots();
    EXPECT_EQ(gCalls, "a61 a81 b61 b81 ");

    Game game;
    gCalls.clear();
    game.FrameStep(0.001f);
    EXPECT_EQ(gCalls, "a61 a81 b61 b81 ") << "one frame of the game, whether or not a step runs";
}
