// The numbers painted on squad vehicles: handed out 1..50 in missions and reused
// last-returned first, kept per vehicle kind in free play and multiplayer.

#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Owns the scene, the vehicles and the game. Vehicles are made first and the game started
// afterwards, and from then on the scene's numbering is called directly.
class VehicleNumbersTest : public ::testing::Test {
protected:
    void SetUp() override { scene = std::make_unique<scenetest::ScopedScene>(); }
    // The reverse of the way things were built: the game goes first, then the vehicles, and the
    // scene last, so vehicles are never destroyed after the scene they were numbered by.
    void TearDown() override {
        game.reset();
        vehicles.clear();
        scene.reset();
    }
    EScene& S() { return *scene->get(); }

    // A squad vehicle whose controller has the kind code (made before the game runs, so
    // that nothing numbers it on the way).
    EVehicle* Vehicle(int32_t kind, bool squad = true) {
        // The vector owns the vehicles and hands out plain pointers. These stay valid while it
        // grows, because only the unique_ptr objects move and not the vehicles.
        vehicles.push_back(std::make_unique<EVehicle>());
        EVehicle* v = vehicles.back().get();
        v->SetVehicleType(kind);
        v->mIsSquadUnit = squad;
        // -1 stands for no number; freeing a number puts the same value back.
        v->mVoiceNumber = -1;
        return v;
    }
    void StartGame() { game = std::make_unique<Game>(); }

    std::unique_ptr<scenetest::ScopedScene> scene;
    std::vector<std::unique_ptr<EVehicle>> vehicles;
    std::unique_ptr<Game> game;
};

} // namespace

TEST_F(VehicleNumbersTest, AMissionHandsOutFiftyThenOnlyReturnedOnes) {
    std::vector<EVehicle*> fleet;
    // Two more than there are numbers: vehicles 50 and 51 can only be served with numbers that
    // others gave back.
    for (int i = 0; i < 52; ++i) fleet.push_back(Vehicle(1));
    StartGame();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(S().AssignVehicleNumber(fleet[size_t(i)]));
        EXPECT_EQ(fleet[size_t(i)]->mVoiceNumber, i + 1);
    }
    EXPECT_FALSE(S().AssignVehicleNumber(fleet[50])) << "the 51st waits for a returned number";
    EXPECT_EQ(fleet[50]->mVoiceNumber, -1);

    EXPECT_TRUE(S().FreeVehicleNumber(fleet[6], false));
    // Vehicle i holds number i + 1, so 7 is returned first and 20 second. The list works as a
    // stack, hence 20 is handed out before 7.
    EXPECT_TRUE(S().FreeVehicleNumber(fleet[19], false));
    EXPECT_EQ(fleet[6]->mVoiceNumber, -1);
    ASSERT_TRUE(S().AssignVehicleNumber(fleet[50]));
    EXPECT_EQ(fleet[50]->mVoiceNumber, 20) << "the last returned comes first";
    ASSERT_TRUE(S().AssignVehicleNumber(fleet[51]));
    EXPECT_EQ(fleet[51]->mVoiceNumber, 7);
}

TEST_F(VehicleNumbersTest, FreeingTheLastIssuedNumberLowersTheCounter) {
    EVehicle* a = Vehicle(3);
    EVehicle* b = Vehicle(3);
    EVehicle* c = Vehicle(3);
    StartGame();
    S().AssignVehicleNumber(a);
    S().AssignVehicleNumber(b);
    // Numbers 1 and 2 are out and the counter stands at 3. With true as second argument, returning
    // 2 sets the counter back to 2 instead of putting the number in the list, so it cannot be
    // handed out twice.
    EXPECT_TRUE(S().FreeVehicleNumber(b, true));
    EXPECT_EQ(S().mNextVehicleNumber, 2);
    EXPECT_TRUE(S().mFreeVehicleNumbers[0].empty());
    S().AssignVehicleNumber(c);
    EXPECT_EQ(c->mVoiceNumber, 2) << "the same number again";
}

TEST_F(VehicleNumbersTest, WhoGetsNoNumber) {
    EVehicle* civil = Vehicle(0);
    EVehicle* notSquad = Vehicle(1, false);
    EVehicle* squad = Vehicle(1);
    EXPECT_FALSE(S().AssignVehicleNumber(squad)) << "no game";
    StartGame();
    EXPECT_FALSE(S().AssignVehicleNumber(nullptr));
    EXPECT_FALSE(S().AssignVehicleNumber(civil));
    EXPECT_FALSE(S().AssignVehicleNumber(notSquad));
    // Refused requests must not use up a number, so the counter still stands at its first value.
    EXPECT_EQ(S().mNextVehicleNumber, 1);

    // Numbers outside 1..50 are never taken back.
    for (int32_t number : {0, 51, -1}) {
        // 0 and 51 lie just outside the range on either side and -1 is the value for no number. In
        // each case the vehicle keeps what it had and the list stays empty.
        squad->mVoiceNumber = number;
        EXPECT_FALSE(S().FreeVehicleNumber(squad, false)) << number;
        EXPECT_EQ(squad->mVoiceNumber, number);
    }
    EXPECT_TRUE(S().mFreeVehicleNumbers[0].empty());
}

TEST_F(VehicleNumbersTest, FreePlayKeepsReturnedNumbersPerKind) {
    EVehicle* tanker = Vehicle(201);
    EVehicle* otherTanker = Vehicle(201);
    EVehicle* ambulance = Vehicle(2);
    EVehicle* odd = Vehicle(19);
    StartGame();
    game->SetFreeplay(0, 1);
    ASSERT_TRUE(S().AssignVehicleNumber(tanker));
    EXPECT_EQ(tanker->mVoiceNumber, 1);
    EXPECT_FALSE(S().AssignVehicleNumber(odd)) << "kind 19 has no list";

    // The result is false although the number was taken from the vehicle, so in this mode the
    // return value does not tell whether anything was freed.
    EXPECT_FALSE(S().FreeVehicleNumber(tanker, false)) << "free play keeps it in the kind's list";
    EXPECT_EQ(tanker->mVoiceNumber, -1);
    // Kind 201 uses list 31. The ambulance's own list is empty, so it takes 2 from the counter,
    // and the 1 waits for the next vehicle of kind 201.
    EXPECT_EQ(S().mFreeVehicleNumbers[31], (std::vector<int32_t>{1}));

    ASSERT_TRUE(S().AssignVehicleNumber(ambulance));
    EXPECT_EQ(ambulance->mVoiceNumber, 2) << "another kind does not take kind 201's number";
    ASSERT_TRUE(S().AssignVehicleNumber(otherTanker));
    EXPECT_EQ(otherTanker->mVoiceNumber, 1);
    EXPECT_TRUE(S().mFreeVehicleNumbers[31].empty());

    // Free-play mode 2 numbers as missions do.
    game->SetFreeplay(2, 1);
    ambulance->mVoiceNumber = 2;
    EXPECT_TRUE(S().FreeVehicleNumber(ambulance, false));
    // The number lands in list 0, the one missions use, and not in a list for kind 2.
    EXPECT_EQ(S().mFreeVehicleNumbers[0], (std::vector<int32_t>{2}));
}

// Kinds up to 24 map to the code minus one, except that 19 has no list; the codes above follow no
// such rule and are checked one by one. A result of -1 means that the kind gets no list.
TEST_F(VehicleNumbersTest, KindCodesChooseTheirLists) {
    struct Case {
        int32_t kind;
        int list;
    };
    for (const Case& c :
         {Case{1, 0}, Case{18, 17}, Case{19, -1}, Case{20, 19}, Case{24, 23}, Case{25, -1}, Case{30, 32},
          Case{100, 24}, Case{101, 25}, Case{102, 26}, Case{200, 27}, Case{201, 31}, Case{202, 34},
          Case{203, 33}, Case{300, 28}, Case{301, 30}, Case{400, 29}, Case{0, -1}, Case{401, -1}})
        EXPECT_EQ(EScene::VehicleNumberList(c.kind), c.list) << c.kind;
}

TEST_F(VehicleNumbersTest, TheBadgeFollowsTheNumberAndALeavingVehicleHandsItOn) {
    EVehicle* first = Vehicle(3);
    EVehicle* second = Vehicle(3);
    StartGame();
    ASSERT_TRUE(S().AssignVehicleNumber(first));
    ASSERT_TRUE(S().AssignVehicleNumber(second));
    EXPECT_NE(first->GetNumberMask(0), nullptr);
    // Gives number 1 back on the way. Number 2 is still out, so 1 goes into the list and the
    // counter stays at 3.
    first->RemoveAttachedObjects();
    EXPECT_EQ(first->mVoiceNumber, -1);
    EXPECT_EQ(first->GetNumberMask(0), nullptr) << "no badge without a number";
    EXPECT_EQ(S().mFreeVehicleNumbers[0], (std::vector<int32_t>{1}));
    EXPECT_EQ(S().mNextVehicleNumber, 3);
}
