#pragma once
// The registry of every player command, by name (letter case ignored). One manager
// for the whole run: the application makes it at start-up, before any map, and
// deletes it at shut-down after the scene, so that it outlives every object that
// holds a command. Commands register themselves when they are constructed.
//
// A second command of a name pushes the first one out of the name map into the
// replaced list, where it stays alive; when the second one goes, the one replaced
// last comes back. The manager owns every command in the map and in the list.

#include "Game/state/Singleton.h"
#include "re_dodeziz/list.h"
#include "re_dodeziz/maptree.h"
#include "re_dodeziz/string.h"

class ECommand;

class ECommandManager : public ESingleton<ECommandManager> {
public:
    using Map = BLMapTree<BLString, ECommand*>;

    ECommandManager() = default;
    ~ECommandManager() override;

    // The command of that name, or null (also for a null or empty name).
    ECommand* FindCommand(const char* name) const;
    // Called by ECommand::Init only; the command's map entry.
    Map::Node* Register(ECommand* command);
    // Called by a registered command's destructor.
    void Unregister(ECommand* command);

    // Creates every built-in command once, in the fixed order that gives their ids.
    void CreateCommands();
    // The first and larger part of that creation.
    void CreateMainCommands();

    int GetCommandCount() const { return mCommands.GetCount(); }
    // Calls visit(command) for each reachable command in name order; commands may
    // register or go meanwhile.
    template <class F>
    void ForEachCommand(F&& visit) {
        mCommands.Walk([&](Map::Node* node) {
            visit(node->value);
            return true;
        });
    }
    int GetReplacedCount() const { return mReplaced.GetCount(); }

    // The movement commands the click handling treats specially: the first command
    // of each name ever registered, until it goes.
    ECommand* mMoveTo = nullptr;
    ECommand* mFlyTo = nullptr;
    ECommand* mFlyToLanding = nullptr;
    ECommand* mDroneFlyTo = nullptr;

private:
    Map mCommands;
    BLList<ECommand*> mReplaced;
    bool mDestroying = false;
};
