// World digests between a host and a client, each with its own town: the client finds its
// world equal to the host's at every digest while the host's objects move, and a world
// set apart on the client is found at the next digest and told once.
#include "Game/effects/EFireObject.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "net/huffman.h"
#include "support/consolemark.h"
#include "support/net/peerworld.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::PeerWorld;
using testsupport::ConsoleMark;

double g_digestNow = 5000.0;
double DigestFakeTime() {
    return g_digestNow;
}

class WorldDigestTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetHuffmanCoder::Create();
        g_digestNow = 5000.0;
        Game::SetNetTimeSource(DigestFakeTime);
        EPrototypeManager::DestroyInstance();
        mod.WriteXml("Prototypes/Objects/Misc/crate.q4p", "<Prototype Name=\"crate\"></Prototype>");
        mod.WriteXml("Prototypes/Objects/Misc/stall.q4p",
                     "<Prototype Name=\"stall\"><FireChild ID=\"1\"/><FireChild ID=\"2\"/></Prototype>");
        mod.WriteXml("Prototypes/Vehicles/Cars/sedan.q4p",
                     "<Prototype Name=\"sedan\"><FireChild ID=\"1\"/><FireChild ID=\"2\"/>"
                     "<FireChild ID=\"3\"/></Prototype>");
        GetPrototypeManager()->Rescan();
        hostScene = std::make_unique<EScene>();
        clientScene = std::make_unique<EScene>();
        world = std::make_unique<PeerWorld>();
        host = &world->StartHost(u"Host", hostScene.get());
        client = &world->AddClient(u"Bob", clientScene.get());
        ASSERT_TRUE(world->Until([&] { return host->GetPlayer(1).HasName(); }));
        host->SetSessionType(session::Host);
        client->SetSessionType(session::Client);
        // The network's clock runs a second a round, however slowly the messages go on a
        // loaded machine: no side is dropped for the silence that makes.
        host->SetConnectionTimeout(3600.0f);
        client->SetConnectionTimeout(3600.0f);
        // The host's objects, which its flushes make on the client.
        world->With(*host, [&] {
            EPrototype* crate =
                GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Objects/Misc/crate.q4p"));
            ASSERT_NE(nullptr, crate);
            for (int i = 0; i < 3; ++i) {
                auto* o = dynamic_cast<EGenericObject*>(hostScene->AddObjectFromPrototype(crate, -1));
                ASSERT_NE(nullptr, o);
                o->SetPositionVector(VisVector_cl(100.0f * float(i), 50.0f, 0.0f));
                o->mOwnerPlayer = i;
                crates.push_back(o->mID);
            }
        });
        ASSERT_TRUE(Digests(2));
        for (int32_t id : crates) ASSERT_NE(nullptr, OnClient(id)) << "the client has the host's objects";
    }
    void TearDown() override {
        world.reset();
        clientScene.reset();
        hostScene.reset();
        SetScene(nullptr);
        EPrototypeManager::DestroyInstance();
        Game::SetNetTimeSource(nullptr);
        NetHuffmanCoder::Destroy();
    }
    // Rounds of a host's flush (with what the round does first on the host) and the
    // network, a second of the network's clock each, until the host sent n digests and the
    // client compared the last of them. Each round is a step of the host's own, so a digest
    // still on the way (a busy machine lets several batches queue) is not taken for one of
    // this call's: the client's checks end at the step of this call's last.
    bool Digests(int n, const std::function<void()>& onHost = {}) {
        std::vector<int32_t> sent;
        return world->Until([&] {
            if (int(sent.size()) < n) {
                g_digestNow += 1.0;
                world->With(*host, [&] {
                    if (onHost) onHost();
                    host->SetTickForTest(host->GetTick() + 1);
                    host->FlushServerEvents();
                    if (host->GetSentDigestLines(host->GetTick())) sent.push_back(host->GetTick());
                });
            }
            return int(sent.size()) >= n && client->GetWorldDigestChecks().lastTick >= sent.back();
        });
    }
    EGenericObject* OnClient(int32_t id) const {
        return dynamic_cast<EGenericObject*>(clientScene->FindActor(id));
    }

    prototest::TempMod mod;
    std::unique_ptr<EScene> hostScene, clientScene;
    std::unique_ptr<PeerWorld> world;
    Game* host = nullptr;
    Game* client = nullptr;
    std::vector<int32_t> crates;
};

TEST_F(WorldDigestTest, TheClientsWorldAgreesAtEveryDigestWhileTheHostsObjectsMove) {
    const int before = client->GetWorldDigestChecks().differing;
    EXPECT_EQ(0, before) << "the objects made on the client are the host's";
    // Every round each object moves on by an odd distance, so that some changes are still
    // unsent when a digest is taken and others arrive only in the batch behind it.
    // Midway the host takes one into the squad and hands another to player 2, as an order
    // does: changes the client takes into the object itself, not into its copy.
    float step = 0.0f;
    ASSERT_TRUE(Digests(6, [&] {
        step += 1.0f;
        if (step == 3.0f) {
            auto* squad = dynamic_cast<EGenericObject*>(hostScene->FindActor(crates[0]));
            squad->mIsSquadUnit = true;
            squad->mHolderId = crates[1];
            dynamic_cast<EGenericObject*>(hostScene->FindActor(crates[1]))->mOwnerPlayer = 2;
        }
        for (size_t i = 0; i < crates.size(); ++i) {
            auto* o = dynamic_cast<EGenericObject*>(hostScene->FindActor(crates[i]));
            o->SetPositionVector(
                VisVector_cl(o->mPosition.x + 37.3f * step, o->mPosition.y + float(i) * 11.7f, 0.0f));
        }
    }));
    EXPECT_EQ(0, client->GetWorldDigestChecks().differing);
    EXPECT_TRUE(client->GetWorldDigestChecks().lastEqual);
    // The client did get the moves: its copies follow the host's. On a busy machine a
    // batch of changes can be lost on the way: the host's objects go on moving, so that
    // each change goes out again with the next, until the client has them.
    EXPECT_TRUE(world->Until([&] {
        world->With(*host, [&] {
            for (int32_t id : crates) {
                auto* o = dynamic_cast<EGenericObject*>(hostScene->FindActor(id));
                o->SetPositionVector(VisVector_cl(o->mPosition.x + 1.0f, o->mPosition.y, 0.0f));
            }
            host->FlushServerEvents();
        });
        const EGenericObject* moved = OnClient(crates[2]);
        const EGenericObject* squad = OnClient(crates[0]);
        return moved && moved->mNetCopy &&
               static_cast<EGenericObject*>(moved->mNetCopy)->mPosition.x > 500.0f && squad &&
               squad->mIsSquadUnit;
    }));
    EGenericObject* last = OnClient(crates[2]);
    ASSERT_NE(nullptr, last);
    ASSERT_NE(nullptr, last->mNetCopy);
    EXPECT_GT(static_cast<EGenericObject*>(last->mNetCopy)->mPosition.x, 500.0f);
    EXPECT_TRUE(OnClient(crates[0])->mIsSquadUnit);
    EXPECT_EQ(crates[1], OnClient(crates[0])->mHolderId);
    EXPECT_EQ(2, OnClient(crates[1])->mOwnerPlayer);
    EXPECT_EQ(0u, host->GetWorldDigestChecks().compared) << "the host compares nothing";
}

// The host's removal of an object lets go of the objects linked to it (its destructor
// frees what it held or contained) on both sides: on the client when the removal is
// read, on the host at once. A digest taken in the same flush as the removal counts the
// freed objects as the client has them after reading the flush, whatever came first.
TEST_F(WorldDigestTest, ChangesMadeInTheDigestsOwnFlushCountAlikeOnBothSides) {
    EPrototype* crate = nullptr;
    world->With(*host, [&] {
        crate = GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Objects/Misc/crate.q4p"));
    });
    ASSERT_NE(nullptr, crate);
    auto add = [&](float x) {
        auto* o = dynamic_cast<EGenericObject*>(hostScene->AddObjectFromPrototype(crate, -1));
        if (o) o->SetPositionVector(VisVector_cl(x, 300.0f, 0.0f));
        return o;
    };
    struct Change {
        const char* what;
        // Before the round (the client has it all), and in the digest's round.
        std::function<void(EGenericObject&a, EGenericObject&b)> before, inRound;
    };
    const std::vector<Change> changes = {
        {"a holder removed frees the object attached to it",
         [](EGenericObject& a, EGenericObject& b) { a.AttachObject(&b); },
         [&](EGenericObject& a, EGenericObject&) { hostScene->RemoveActor(&a); }},
        {"an object removed lets out the one it contained",
         [](EGenericObject& a, EGenericObject& b) {
             a.mContainedIds.push_back(b.mID);
             b.mContainingHouseId = a.mID;
         },
         [&](EGenericObject& a, EGenericObject&) { hostScene->RemoveActor(&a); }},
        {"an attached object removed leaves its holder's list",
         [](EGenericObject& a, EGenericObject& b) { a.AttachObject(&b); },
         [&](EGenericObject&, EGenericObject& b) { hostScene->RemoveActor(&b); }},
        {"an object made, placed, handed to a player and attached in the round",
         [](EGenericObject&, EGenericObject&) {},
         [&](EGenericObject& a, EGenericObject&) {
             EGenericObject* made = add(-400.0f);
             ASSERT_NE(nullptr, made);
             made->mOwnerPlayer = 2;
             made->mIsSquadUnit = true;
             a.AttachObject(made);
         }},
    };
    float x = 1000.0f;
    for (const Change& change : changes) {
        EGenericObject *a = nullptr, *b = nullptr;
        world->With(*host, [&] {
            a = add(x);
            b = add(x + 200.0f);
            ASSERT_TRUE(a && b);
            change.before(*a, *b);
        });
        x += 1000.0f;
        ASSERT_TRUE(a && b) << change.what;
        ASSERT_TRUE(Digests(2)) << change.what;
        const int before = client->GetWorldDigestChecks().differing;
        ASSERT_TRUE(client->GetWorldDigestChecks().lastEqual)
            << change.what << ": the worlds agree before the round";
        // The round's change, with the digest due in that same flush.
        bool done = false;
        ASSERT_TRUE(Digests(2, [&] {
            if (done) return;
            done = true;
            change.inRound(*a, *b);
            g_digestNow += Game::kWorldDigestInterval;
        })) << change.what;
        EXPECT_EQ(before, client->GetWorldDigestChecks().differing) << change.what;
        EXPECT_TRUE(client->GetWorldDigestChecks().lastEqual) << change.what;
    }
}

// A kinematic object on a route (a scripted truck) sends its route and its progress, not
// its pose; the client drives it along the route itself. Its digests agree all the way.
TEST_F(WorldDigestTest, AnObjectDrivingItsRouteAgreesWhileTheClientDrivesItAlong) {
    world->With(*host, [&] {
        auto* truck = dynamic_cast<EGenericObject*>(hostScene->FindActor(crates[0]));
        truck->mKinematic = true;
        truck->mCurrentSpeed = 10.0f;
        truck->mRouterPath = std::make_unique<ERouterPath>(ERouterPath::kStraight);
        for (int i = 0; i < 4; ++i) truck->mRouterPath->AddNode(VisVector_cl(1000.0f * float(i), 0, 0), 0, 1);
        truck->mRouterPath->SetChanged(true);
    });
    float travelled = 0.0f;
    ASSERT_TRUE(Digests(8, [&] {
        auto* truck = dynamic_cast<EGenericObject*>(hostScene->FindActor(crates[0]));
        travelled += 130.0f;
        truck->mLocalPathDistance = travelled;
        truck->SetPositionVector(VisVector_cl(travelled, 0.0f, 0.0f));
        // The client's own drive along what it received, a few of its steps a round.
        world->With(*client, [&] {
            for (int i = 0; i < 3; ++i) OnClient(crates[0])->InterpolateNetState();
        });
    }));
    EXPECT_EQ(0, client->GetWorldDigestChecks().differing);
    ASSERT_NE(nullptr, OnClient(crates[0])->mRouterPath);
    EXPECT_GT(OnClient(crates[0])->mRouterPath->GetNodeCount(), 0) << "the client has the route";
}

// An object's fire points are made on each side as the object is made or takes a new
// look; the host's state of a fire point reaches the client's under its identifier. The
// client numbers its fire points the host's way whatever the host made in between that
// the client makes otherwise or not at all (a vehicle's own fire, a crew member under a
// raised identifier), so a fire lit on the host burns at the same point on the client and
// the object data behind it is read whole.
TEST_F(WorldDigestTest, AFirePointLitOnTheHostBurnsAtTheSamePointOnTheClient) {
    EPrototype *stall = nullptr, *sedan = nullptr;
    world->With(*host, [&] {
        stall = GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Objects/Misc/stall.q4p"));
        sedan = GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/Cars/sedan.q4p"));
    });
    ASSERT_TRUE(stall && sedan);
    auto onHost = [&](int32_t id) { return dynamic_cast<EGenericObject*>(hostScene->FindActor(id)); };
    struct Case {
        const char* what;
        // What the host makes between the stall and its new look.
        std::function<void()> between;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}},
        {"a vehicle, which carries a fire of its own on the host",
         [&] { hostScene->AddObjectFromPrototype(sedan, -1); }},
        {"a vehicle under a raised identifier, as a crew's is",
         [&] { hostScene->AddActor(new EVehicle(sedan, false), true); }},
        {"two vehicles, one of them raised",
         [&] {
             hostScene->AddActor(new EVehicle(sedan, false), true);
             hostScene->AddObjectFromPrototype(sedan, -1);
         }},
    };
    for (const Case& c : cases) {
        int32_t id = -1;
        world->With(*host, [&] {
            EGenericObject* made =
                dynamic_cast<EGenericObject*>(hostScene->AddObjectFromPrototype(stall, -1));
            ASSERT_NE(nullptr, made);
            id = made->mID;
        });
        ASSERT_TRUE(Digests(1)) << c.what;
        world->With(*host, [&] {
            c.between();
            onHost(id)->ChangePrototype(u"mod:Prototypes/Objects/Misc/stall.q4p");
        });
        ASSERT_TRUE(Digests(1)) << c.what;
        ConsoleMark mark;
        EFireObject* lit = nullptr;
        world->With(*host, [&] {
            EGenericObject* object = onHost(id);
            ASSERT_EQ(2u, object->mFireChildren.size()) << c.what;
            lit = object->mFireChildren.back();
            lit->Ignite(false);
        });
        ASSERT_NE(nullptr, lit) << c.what;
        // The host's fire steps on while the flushes go out; on a busy machine the fire's
        // state can come in a batch behind the digests, so the lit point is waited for (on
        // a client that numbered its points otherwise it never burns).
        ASSERT_TRUE(Digests(2, [&] { lit->Update(); })) << c.what;
        EXPECT_TRUE(world->Until([&] {
            g_digestNow += 1.0;
            world->With(*host, [&] {
                lit->Update();
                host->FlushServerEvents();
            });
            const EGenericObject* mirror = OnClient(id);
            return mirror && !mirror->mFireChildren.empty() && mirror->mFireChildren.back()->mBurning;
        })) << c.what;
        // Every fire point of the host's objects is the client's fire point of the same
        // object, and only the lit one burns there.
        hostScene->mGameObjects.Walk([&](EScene::ActorMap::Node* node) {
            const auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
            const EGenericObject* mirror = object ? OnClient(object->mID) : nullptr;
            if (!object) return true;
            EXPECT_NE(nullptr, mirror) << c.what;
            if (!mirror) return true;
            EXPECT_EQ(object->mFireChildren.size(), mirror->mFireChildren.size()) << c.what;
            for (size_t i = 0; i < object->mFireChildren.size() && i < mirror->mFireChildren.size(); ++i) {
                const EFireObject* fire = object->mFireChildren[i];
                const EFireObject* theirs = mirror->mFireChildren[i];
                EXPECT_TRUE(fire && theirs && fire->mID == theirs->mID)
                    << c.what << ": fire point " << i << " of object " << object->mID;
                if (fire && theirs)
                    EXPECT_EQ(fire->mBurning, theirs->mBurning)
                        << c.what << ": fire point " << i << " of object " << object->mID;
            }
            return true;
        });
        EXPECT_TRUE(OnClient(id)->mFireChildren.back()->mBurning) << c.what;
        for (const std::string& line : mark.Since())
            EXPECT_EQ(std::string::npos, line.find("object data stopped")) << c.what << ": " << line;
    }
}

// The objects a town places are made by each side itself as it loads the town, under
// the town's identifiers; their fire points are numbered as they come. Only the host
// makes a vehicle's own fire, yet the fire points made after a vehicle are numbered
// alike on both sides.
TEST_F(WorldDigestTest, FirePointsBothSidesMakeThemselvesAfterAVehicleAreNumberedAlike) {
    std::vector<int32_t> fires[2];
    int side = 0;
    for (Game* peer : {host, client}) {
        EScene* scene = peer == host ? hostScene.get() : clientScene.get();
        world->With(*peer, [&] {
            EPrototype* sedan =
                GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/Cars/sedan.q4p"));
            EPrototype* stall =
                GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Objects/Misc/stall.q4p"));
            ASSERT_TRUE(sedan && stall);
            const int32_t counter = scene->mNextActorID;
            auto* vehicle = new EVehicle(sedan, false);
            vehicle->mID = 700;
            scene->AddActor(vehicle, false);
            auto* object = new EObject(stall, false);
            object->mID = 800;
            auto* placed = dynamic_cast<EGenericObject*>(scene->AddActor(object, false));
            ASSERT_NE(nullptr, placed);
            for (const EFireObject* fire : placed->mFireChildren)
                fires[side].push_back(fire ? fire->mID : -1);
            scene->mNextActorID = counter;
        });
        ++side;
    }
    ASSERT_EQ(2u, fires[0].size());
    EXPECT_EQ(fires[0], fires[1]);
}

TEST_F(WorldDigestTest, AWorldSetApartOnTheClientIsFoundAtTheNextDigestAndToldOnce) {
    // Each plant sets the client's world apart from what the host sent, and takes itself
    // back; between two plants the worlds agree again.
    struct Plant {
        const char* what;
        std::function<void()> set, undo;
    };
    // A position is where the object drives to (its copy); the rest is the object's own.
    auto copyOf = [&](int32_t id) { return static_cast<EGenericObject*>(OnClient(id)->mNetCopy); };
    int32_t extra = -1;
    const std::vector<Plant> plants = {
        {"a position a unit off", [&] { copyOf(crates[1])->mPosition.x += 1.0f; },
         [&] { copyOf(crates[1])->mPosition.x -= 1.0f; }},
        {"another owner", [&] { OnClient(crates[2])->mOwnerPlayer = 3; },
         [&] { OnClient(crates[2])->mOwnerPlayer = 2; }},
        {"a unit held", [&] { OnClient(crates[0])->mHolderId = crates[1]; },
         [&] { OnClient(crates[0])->mHolderId = -1; }},
        {"an object only the client has",
         [&] {
             auto* o = new EObject;
             o->mID = 900;
             extra = clientScene->AddActor(o, false)->mID;
         },
         [&] { clientScene->RemoveActor(clientScene->FindActor(extra)); }},
    };
    int told = 0;
    for (const Plant& plant : plants) {
        world->With(*client, plant.set);
        ConsoleMark mark;
        const Game::WorldDigestChecks before = client->GetWorldDigestChecks();
        ASSERT_TRUE(Digests(2)) << plant.what;
        // Every digest compared since differs (a slow round may bring more than one).
        const Game::WorldDigestChecks& after = client->GetWorldDigestChecks();
        EXPECT_EQ(after.compared - before.compared, after.differing - before.differing) << plant.what;
        EXPECT_FALSE(client->GetWorldDigestChecks().lastEqual) << plant.what;
        int lines = 0;
        for (const std::string& line : mark.Since())
            lines += line.rfind("!the world differs from the host's at step ", 0) == 0;
        EXPECT_EQ(1, lines) << plant.what << ": told when the worlds go apart, not at every digest";
        told += lines;
        // The host kept its actors' lines of that step: beside the client's, only the
        // planted actor's line is the client's own.
        const std::vector<std::string>* sent = host->GetSentDigestLines(after.lastTick);
        ASSERT_NE(nullptr, sent) << plant.what;
        std::vector<std::string> own;
        world->With(*client, [&] { Game::ComputeWorldDigest(*clientScene, false, &own); });
        int ownOnly = 0;
        for (const std::string& line : own)
            ownOnly += std::find(sent->begin(), sent->end(), line) == sent->end();
        EXPECT_EQ(1, ownOnly) << plant.what;
        world->With(*client, plant.undo);
        ASSERT_TRUE(Digests(1)) << plant.what;
        EXPECT_TRUE(client->GetWorldDigestChecks().lastEqual) << plant.what << " taken back";
    }
    EXPECT_EQ(int(plants.size()), told);
}

} // namespace
