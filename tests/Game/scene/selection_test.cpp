#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/vehicles/EVehicle.h"
#include "app/Game.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <vector>

using scenetest::ScopedScene;
using scenetest::TempMod;

namespace {

class SelectionTest : public ::testing::Test {
protected:
    // Puts the object into the player's list the way selecting does (the object's bit
    // and the scene's list).
    static void Put(EScene& scene, int player, EGenericObject* object) {
        object->SelectForPlayer(player);
        scene.GetPlayerSelection(player)->Append(object);
    }
    static std::vector<int32_t> Ids(EScene::Selection* selection) {
        std::vector<int32_t> ids;
        for (auto* n = selection->GetHead(); n; n = n->next) ids.push_back(n->value->mID);
        return ids;
    }

    TempMod mod;
    ScopedScene scene;
};

// A mission that refuses every deselection.
class KeepingMission : public EMission {
public:
    bool OnDeselect(EGenericObject*) override {
        ++asked;
        return false;
    }
    int asked = 0;
};

} // namespace

TEST_F(SelectionTest, DeselectingTellsTheObjectAndKeepsTheOtherPlayersLists) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    auto* b = static_cast<EGenericObject*>(scene->AddActor(new EVehicle(), false));
    Put(*scene, 0, a);
    Put(*scene, 0, b);
    Put(*scene, 2, a);
    scene->mSelectionChanged = false;

    EXPECT_TRUE(scene->DeselectForPlayer(0, a));
    EXPECT_EQ(Ids(scene->GetPlayerSelection(0)), (std::vector<int32_t>{b->mID}));
    EXPECT_FALSE(a->IsSelectedBy(0));
    EXPECT_TRUE(a->IsSelectedBy(2)) << "player 2's selection is its own";
    EXPECT_TRUE(scene->mSelectionChanged);

    scene->mSelectionChanged = false;
    EXPECT_FALSE(scene->DeselectForPlayer(0, a)) << "no longer in the list";
    EXPECT_FALSE(scene->DeselectForPlayer(0, nullptr));
    EXPECT_FALSE(scene->DeselectForPlayer(4, b)) << "there are four players";
    EXPECT_FALSE(scene->mSelectionChanged);

    scene->DeselectAllForPlayer(0, false);
    EXPECT_TRUE(scene->GetPlayerSelection(0)->IsEmpty());
    EXPECT_EQ(b->mSelectionMask, 0u);
    EXPECT_EQ(scene->GetPlayerSelection(-1), nullptr);
}

TEST_F(SelectionTest, TheCurrentPlayerIsTheGamesOrPlayerZero) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    EXPECT_EQ(scene->GetSelection(), scene->GetPlayerSelection(0));
    {
        Game game;
        game.SetLocalPlayerIndex(3);
        EXPECT_EQ(scene->GetSelection(), scene->GetPlayerSelection(3));
        Put(*scene, 3, a);
        EXPECT_TRUE(a->IsSelected());
        game.ClearSelectionRefresh();
        EXPECT_TRUE(scene->Deselect(a));
        EXPECT_TRUE(game.IsSelectionRefreshPending()) << "the game's panels follow the selection";
    }
    EXPECT_FALSE(a->IsSelected());
}

TEST_F(SelectionTest, ARunningMissionMayKeepAUnitSelectedWhileTheListForgetsIt) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    Put(*scene, 1, a);
    KeepingMission mission;
    SetRunningMission(&mission);
    {
        // Without a game the mission is not asked.
        a->DeselectForPlayer(1);
        EXPECT_EQ(mission.asked, 0);
        EXPECT_FALSE(a->IsSelectedBy(1));
        a->SelectForPlayer(1);

        Game game;
        EXPECT_TRUE(scene->DeselectForPlayer(1, a));
        EXPECT_EQ(mission.asked, 1);
        EXPECT_TRUE(a->IsSelectedBy(1)) << "the mission kept the unit's bit";
        EXPECT_TRUE(scene->GetPlayerSelection(1)->IsEmpty());
        // A bit that is not set asks nobody.
        a->DeselectForPlayer(2);
        EXPECT_EQ(mission.asked, 1);
    }
    SetRunningMission(nullptr);
}

TEST_F(SelectionTest, RemovingAGameObjectDeselectsItEverywhereAndLeavesTheGroups) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    auto* b = static_cast<EGenericObject*>(scene->AddActor(new EVehicle(), false));
    const int32_t aId = a->mID;
    for (int player : {0, 1, 3}) Put(*scene, player, a);
    Put(*scene, 1, b);
    scene->AddToGroup(a, 0);
    scene->AddToGroup(a, 0);
    scene->AddToGroup(b, 0);
    scene->AddToGroup(a, 5);

    scene->RemoveActor(a);
    for (int player = 0; player < EScene::kPlayerCount; ++player)
        for (auto* n = scene->GetPlayerSelection(player)->GetHead(); n; n = n->next)
            EXPECT_NE(n->value->mID, aId) << "player " << player;
    EXPECT_EQ(scene->GetPlayerSelection(1)->GetCount(), 1);
    // One occurrence per group goes.
    EXPECT_EQ(scene->GetGroup(0), (std::vector<int32_t>{aId, b->mID}));
    EXPECT_TRUE(scene->IsGroupEmpty(5));
}

TEST_F(SelectionTest, GroupsStoreTheCurrentSelectionAndIgnoreBadNumbers) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    auto* b = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    Put(*scene, 0, b);
    Put(*scene, 0, a);
    scene->mLastRecalledGroup = 2;
    scene->StoreGroup(2);
    EXPECT_EQ(scene->GetGroup(2), (std::vector<int32_t>{b->mID, a->mID})) << "in selection order";
    EXPECT_EQ(scene->mLastRecalledGroup, -1);
    EXPECT_TRUE(scene->IsInGroup(a, 2));
    EXPECT_TRUE(scene->GroupHasMembers(2));

    scene->DeselectAllForPlayer(0, false);
    scene->StoreGroup(2);
    EXPECT_TRUE(scene->IsGroupEmpty(2)) << "an empty selection stores an empty group";

    for (int bad : {-1, 6}) {
        scene->AddToGroup(a, bad);
        scene->StoreGroup(bad);
        scene->ClearGroup(bad);
        EXPECT_FALSE(scene->RemoveFromGroup(a, bad));
        EXPECT_FALSE(scene->IsInGroup(a, bad));
        EXPECT_FALSE(scene->GroupHasMembers(bad));
    }
    scene->AddToGroup(nullptr, 1);
    EXPECT_TRUE(scene->IsGroupEmpty(1));
    scene->AddToGroup(a, 1);
    EXPECT_TRUE(scene->RemoveFromGroup(a, 1));
    EXPECT_FALSE(scene->RemoveFromGroup(a, 1));
}

TEST_F(SelectionTest, ClearEmptiesSelectionsAndGroups) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    Put(*scene, 2, a);
    scene->AddToGroup(a, 4);
    scene->mLastRecalledGroup = 4;
    scene->mSelectionChanged = true;
    scene->Clear();
    EXPECT_TRUE(scene->GetPlayerSelection(2)->IsEmpty());
    EXPECT_TRUE(scene->IsGroupEmpty(4));
    EXPECT_EQ(scene->mLastRecalledGroup, -1);
    EXPECT_FALSE(scene->mSelectionChanged);
}
