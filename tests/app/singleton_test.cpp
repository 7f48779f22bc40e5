/*
 * Covers the lifetime rules of single-instance managers: creation happens only when none exists,
 * and destruction happens once however often it is asked for. The singleton test counts destructor
 * runs, while the registry tests install callbacks that record what ran and in which order. The
 * registry's static name lists supply the expected sequence, so a change to either list is
 * followed without editing most of these tests.
 */
#include "Game/state/ManagerRegistry.h"
#include "Game/state/Singleton.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Counts destructor runs, since a deleted object can no longer be asked; the test resets it first.
int g_deletes = 0;

class TestManager : public ESingleton<TestManager> {
public:
    ~TestManager() override { ++g_deletes; }
};

TEST(Singleton, CreatedOnlyIfNoneAndDeletedOnce) {
    g_deletes = 0;
    ASSERT_EQ(TestManager::GetInstance(), nullptr);
    TestManager* a = TestManager::CreateInstance();
    EXPECT_EQ(TestManager::CreateInstance(), a) << "a second create returns the one instance";
    EXPECT_EQ(TestManager::GetInstance(), a);
    TestManager::DestroyInstance();
    EXPECT_EQ(TestManager::GetInstance(), nullptr);
    // Destroying with no instance must do nothing, so the count stays at 1.
    TestManager::DestroyInstance();
    EXPECT_EQ(g_deletes, 1);
}

TEST(ManagerRegistry, DestructionOrderNamesEveryCreatedManagerOnce) {
    auto created = ManagerRegistry::CreationOrder();
    auto destroyed = ManagerRegistry::DestructionOrder();
    // Sorting removes the order, which may differ between the lists, and puts duplicates side by
    // side for adjacent_find.
    std::sort(created.begin(), created.end());
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(created, destroyed);
    EXPECT_EQ(std::adjacent_find(created.begin(), created.end()), created.end());
}

TEST(ManagerRegistry, CreatesAndDestroysInTheirFixedOrdersOnce) {
    ManagerRegistry registry;
    std::vector<std::string> log;
    // Each callback copies its name because it runs after the loop variable is gone; log is shared
    // by reference and outlives the calls.
    for (const std::string& name : ManagerRegistry::CreationOrder())
        ASSERT_TRUE(registry.Install(
            name, [&log, name] { log.push_back("+" + name); }, [&log, name] { log.push_back("-" + name); }));
    EXPECT_FALSE(registry.Install("ENoSuchManager", {}, {}));
    EXPECT_TRUE(registry.MissingManagers().empty());

    registry.CreateAll();
    registry.CreateAll(); // only if none exists
    registry.DestroyAll();
    registry.DestroyAll(); // each destroyed exactly once

    std::vector<std::string> expected;
    for (const std::string& n : ManagerRegistry::CreationOrder()) expected.push_back("+" + n);
    for (const std::string& n : ManagerRegistry::DestructionOrder()) expected.push_back("-" + n);
    // With N managers the log must hold exactly 2N entries, so a repeated create or destroy would
    // show as an extra one.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(log[expected.size() - 1], "-EPrototypeManager");
    EXPECT_EQ(log[expected.size() - 2], "-ERouteFinder")
        << "the route finder is destroyed before the prototypes";
}

// Managers without callbacks are skipped and reported, so a partly filled registry can still run.
TEST(ManagerRegistry, OnlyInstalledManagersRunAndTheRestAreListed) {
    ManagerRegistry registry;
    int created = 0, destroyed = 0;
    registry.Install(
        "ETerrainTypes", [&] { ++created; }, [&] { ++destroyed; });
    registry.CreateAll();
    EXPECT_TRUE(registry.IsCreated("ETerrainTypes"));
    EXPECT_FALSE(registry.IsCreated("ERouteFinder"));
    auto missing = registry.MissingManagers();
    // One name was installed, so the list is one shorter than the creation order.
    EXPECT_EQ(missing.size(), ManagerRegistry::CreationOrder().size() - 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "ETerrainTypes"), 0);
    registry.DestroyAll();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
