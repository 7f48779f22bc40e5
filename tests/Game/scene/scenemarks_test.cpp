// Hoses and blood spots laid in the scene reach the clients only from a hosting game,
// as the events 56 (hose laid), 57 (hose taken back) and 81 (blood spot).

#include "Game/effects/EFireHose.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "net/mpevent.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<int> QueuedTypes(const Game& game) {
    std::vector<int> types;
    for (const auto& event : game.GetClientQueue()) types.push_back(event->GetType());
    return types;
}

} // namespace

TEST(SceneMarks, OnlyAHostingGameTellsItsClientsOfHosesAndBloodSpots) {
    struct Case {
        int session;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{session::SinglePlayer, {}}, Case{session::Client, {}},
                          Case{session::Host, {56, 57, 81}}, Case{session::Host12, {56, 57, 81}}}) {
        scenetest::TempMod mod;
        scenetest::ScopedScene scene;
        Game game;
        game.SetSessionType(c.session);
        game.ClearClientQueue();
        EFireHose* hose = scene->AddHose(nullptr, nullptr, 4);
        ASSERT_NE(hose, nullptr);
        EXPECT_EQ(scene->FindHose(4), hose);
        scene->RemoveHose(4);
        scene->RemoveHose(4); // gone already: nothing more is sent
        EXPECT_EQ(scene->FindHose(4), nullptr);
        scene->AddBloodspot(std::make_unique<EBloodSpot>());
        scene->AddBloodspot(nullptr); // no spot: nothing
        EXPECT_EQ(scene->mBloodSpots.size(), 1u);
        EXPECT_EQ(QueuedTypes(game), c.expected) << c.session;
    }
}
