/*
 * Runs whole Game objects against the shared particle manager and the current scene, and checks
 * what ending a session leaves behind. A Game registers itself as the manager's listener when
 * constructed and withdraws when destroyed, so effects destroyed by EndSession can become events
 * in its client queue. The manager is a singleton, so the fixture destroys it after each test.
 */
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "net/mpeffectevents.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

namespace {

class GameParticles : public ::testing::Test {
protected:
    void TearDown() override { ParticleManager::DestroyInstance(); }
    // An identified effect and a plain one, made through the manager.
    void MakeEffects(int& id) {
        ParticleManager& m = ParticleManager::Instance();
        ParticleEffect* named = m.InstantiateTemplate(mEmpty);
        id = m.NextEffectId();
        named->SetId(id);
        // Gets no identifier, so it is the one effect expected to survive EndSession.
        m.InstantiateTemplate(mEmpty);
    }
    ParticleEffectTemplate mEmpty{BLString("empty")};
};

} // namespace

TEST_F(GameParticles, HostingGamesTellTheirClientsOfDestroyedIdentifiedEffects) {
    struct Case {
        int type;
        bool queued;
    };
    // Types 3, 7, 9 and 12 must queue the event; 0, 6 and 11 destroy the identified effect just
    // the same but queue nothing.
    for (const Case& c : {Case{0, false}, Case{3, true}, Case{6, false}, Case{7, true}, Case{9, true},
                          Case{12, true}, Case{11, false}}) {
        Game game;
        EXPECT_EQ(ParticleManager::Instance().GetListener(), &game);
        game.SetSessionType(c.type);
        int id = 0;
        MakeEffects(id);
        game.EndSession();
        EXPECT_EQ(ParticleManager::Instance().FindEffectById(id), nullptr) << c.type;
        EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 1) << "the plain effect stays";
        ASSERT_EQ(game.GetClientQueue().size(), c.queued ? 1u : 0u) << c.type;
        if (c.queued) {
            const MPEvent& e = *game.GetClientQueue()[0];
            EXPECT_EQ(e.GetType(), 80);
            EXPECT_STREQ(e.GetName(), "MPRemoveParticleEffectEvent");
            EXPECT_EQ(static_cast<const MPRemoveParticleEffectEvent&>(e).mID, id);
        }
        // Drops the plain effect that outlived the session; without this the next case would count
        // 2 instead of 1.
        ParticleManager::Instance().Clear();
    }
    EXPECT_EQ(ParticleManager::Instance().GetListener(), nullptr) << "each game clears itself as it ends";
}

// The ended game's world is emptied with it.
TEST_F(GameParticles, EndingTheSessionEmptiesTheScene) {
    scenetest::ScopedScene scene;
    Game game;
    Actor* path = scene->AddActor(new Actor(kActorPath), false);
    ASSERT_NE(path, nullptr);
    // Copied out first, because the actor must not be read once EndSession has emptied the scene.
    const int32_t id = path->mID;
    ASSERT_EQ(scene->FindActor(id), path);
    game.EndSession();
    EXPECT_EQ(scene->FindActor(id), nullptr);
}
