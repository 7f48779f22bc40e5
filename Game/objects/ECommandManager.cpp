#include "Game/objects/ECommandManager.h"

#include "Game/objects/ECommand.h"

namespace {

bool SameName(const BLString& a, const char* b) {
    return a == b;
}

} // namespace

ECommandManager::~ECommandManager() {
    // The commands' own unregistration must leave map and list alone meanwhile.
    mDestroying = true;
    for (Map::Node* node = mCommands.First(); node; node = mCommands.Next(node)) delete node->value;
    for (BLListNode<ECommand*>* node = mReplaced.GetHead(); node; node = node->next) delete node->value;
    mMoveTo = mFlyTo = mFlyToLanding = mDroneFlyTo = nullptr;
    mDestroying = false;
    mReplaced.Clear();
    mCommands.Clear();
}

ECommand* ECommandManager::FindCommand(const char* name) const {
    if (!name || !*name) return nullptr;
    Map::Node* node = mCommands.Find(BLString(name));
    return node ? node->value : nullptr;
}

ECommandManager::Map::Node* ECommandManager::Register(ECommand* command) {
    if (Map::Node* node = mCommands.Find(command->mName)) {
        // The same command registering again keeps its entry.
        if (node->value == command) return node;
        mReplaced.Append(node->value);
        mCommands.RemoveNode(node);
    }
    // Each reference keeps the first command of its name ever registered.
    const BLString& name = command->mName;
    if (!mMoveTo && SameName(name, "MoveTo"))
        mMoveTo = command;
    else if (!mFlyTo && SameName(name, "FlyTo"))
        mFlyTo = command;
    else if (!mFlyToLanding && SameName(name, "FlyToLanding"))
        mFlyToLanding = command;
    else if (!mDroneFlyTo && SameName(name, "DroneFlyTo"))
        mDroneFlyTo = command;
    return mCommands.Insert(name, command);
}

void ECommandManager::Unregister(ECommand* command) {
    if (mMoveTo == command) mMoveTo = nullptr;
    if (mFlyTo == command) mFlyTo = nullptr;
    if (mFlyToLanding == command) mFlyToLanding = nullptr;
    if (mDroneFlyTo == command) mDroneFlyTo = nullptr;
    if (mDestroying) return;

    Map::Node* node = mCommands.Find(command->mName);
    if (node && node->value == command) {
        mCommands.RemoveNode(node);
        // The command of that name replaced last comes back.
        for (BLListNode<ECommand*>* r = mReplaced.GetTail(); r; r = r->prev) {
            if (r->value->mName == command->mName) {
                ECommand* back = r->value;
                mReplaced.Remove(r);
                mCommands.Insert(back->mName, back);
                break;
            }
        }
        return;
    }
    // A replaced command: the caller is deleting it.
    mReplaced.Remove(command);
}
