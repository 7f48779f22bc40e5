/*
 * Provides the fixture that person tests derive from and a mission that logs its hooks. SetUp
 * registers the commands, then a test builds a prototype with Proto and makes a person of it, kept
 * by the fixture through Make or handed to the scene through Add. A game and a mission exist only
 * when a test starts them. The role helpers pass through real files in the mod directory, so the
 * stored bytes can be compared or altered between writing and reading.
 */
#pragma once
// Persons in a test scene: person prototypes made in code (role, commands, animations),
// the registered commands persons ask about, a mission that records its person hooks,
// and helpers that write a role's stored forms to bytes and read them back.

#include "Game/common/memoryarchive.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "re_dodeziz/file.h"
#include "tests/Game/objects/objecttestutil.h"
#include "tests/Game/scene/scenetestutil.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace persontest {

// A mission that writes every person hook it receives as one line.
class HookLog : public EMission {
public:
    // The leading number tells the hooks apart and the person's mID follows, then the argument if
    // the hook has one: person 100 fleeing with value 2 logs "99 100 2".
    void OnPersonInjured(EPerson* p) override { log.push_back("89 " + std::to_string(p->mID)); }
    void OnPersonDied(EPerson* p) override { log.push_back("88 " + std::to_string(p->mID)); }
    void OnPersonInjuredBy(EPerson* p, int reason) override {
        log.push_back("94 " + std::to_string(p->mID) + " " + std::to_string(reason));
    }
    void OnPersonFleeing(EPerson* p, int value) override {
        log.push_back("99 " + std::to_string(p->mID) + " " + std::to_string(value));
    }
    void OnPersonContaminated(EPerson* p, int kind) override {
        log.push_back("119 " + std::to_string(p->mID) + " " + std::to_string(kind));
    }
    void OnPersonDecontaminated(EPerson* p, int kind) override {
        log.push_back("120 " + std::to_string(p->mID) + " " + std::to_string(kind));
    }
    std::vector<std::string> log;
};

class PersonTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        ECommandManager::CreateInstance();
        // The manager instance is created first, since the commands are registered with it.
        for (const char* name : {"Heal", "Dive", "Extinguish", "GetShears", "AimedShot", "CallDog",
                                 "Negotiate", "GetFlashgrenade", "Repair", "SendDog", "UseRoadBlock"}) {
            auto* command = new ECommand(name);
            command->Init();
        }
        // A fixed seed makes random choices repeat from run to run.
        os::srand(1);
    }
    void TearDown() override {
        // Persons kept here go before the prototypes they were constructed with, and the command
        // manager goes after both.
        persons.clear();
        SetRunningMission(nullptr);
        game.reset();
        prototypes.clear();
        ECommandManager::DestroyInstance();
        ObjectTest::TearDown();
    }

    // The fixture owns the result. The vector holds pointers, so a returned prototype stays put
    // when later calls make the vector grow.
    EPrototypePerson* Proto(int role, std::initializer_list<const char*> commands = {},
                            std::initializer_list<const char*> animations = {},
                            const char16_t* path = u"mod:Prototypes/Persons/test.q4p") {
        auto p = std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"test"), BLWString(path),
                                                    EPrototype::New{});
        p->mRole = role;
        for (const char* c : commands) p->mCommands.emplace_back(c);
        for (const char* a : animations) {
            // Key and mName are the same text; a name listed twice leaves one entry.
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = a;
            p->mAnimations[BLString(a)] = std::move(info);
        }
        prototypes.push_back(std::move(p));
        return prototypes.back().get();
    }
    // A person owned by the test (not in the scene).
    EPerson* Make(EPrototype* prototype) {
        persons.push_back(std::make_unique<EPerson>(prototype, false));
        return persons.back().get();
    }
    // A person filed in the scene with the identifier.
    EPerson* Add(EPrototype* prototype, int32_t id) {
        auto* p = new EPerson(prototype, false);
        // The identifier is set before AddActor, so the scene files the person under it.
        p->mID = id;
        return static_cast<EPerson*>(scene->get()->AddActor(p, false));
    }
    void StartGame() { game = std::make_unique<Game>(); }
    HookLog& StartMission() {
        // A game already started is kept, but a second call replaces the mission, which ends any
        // earlier reference to its log.
        if (!game) StartGame();
        mission = std::make_unique<HookLog>();
        return *mission;
    }

    // A role's map chunk as bytes, and bytes read back by a role.
    std::vector<uint8_t> WriteRole(PersonRoleInfo& role) {
        const std::string path = mod.Path("role.bin").string();
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 1, true, 0);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(role.WriteMapChunk(file));
        // Closed before the bytes are read back, so that buffered output has reached the file.
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }
    // The caller picks the version, so bytes of an older layout can be tried too. The result is
    // held until the file is closed.
    bool ReadRole(PersonRoleInfo& role, const std::vector<uint8_t>& bytes, uint32_t version) {
        const std::string path = mod.Path("rolein.bin").string();
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
        const bool ok = role.ReadMapChunk(file, version);
        BLFileSystem::Close(&file);
        return ok;
    }

    // Declared before persons, so that members destroyed in reverse order also drop persons first.
    std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
    std::vector<std::unique_ptr<EPerson>> persons;
    std::unique_ptr<Game> game;
    std::unique_ptr<HookLog> mission;
};

} // namespace persontest
