#pragma once
// "Map objects": every game object of the map (objects, persons, vehicles, houses, open
// houses) in a tree grouped by prototype or by name, the counts of each kind, the texture
// and model memory the engine holds, a camera jump to an object picked in the tree, and
// "infodump.txt", the list of every prototype file and model the map needs. While shown it
// follows the scene's actors as they come and go; hidden, it ignores them and is rebuilt
// when shown again.

#include "editor/framework/editorseam.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class Actor;
class XDialogHolder;
class XMenuItem;
class XTreeNode;
class XTreeView;

class EObjectOverview : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "objectview.xml";
    static constexpr const char* kDumpFile = "infodump.txt";
    // How far behind a picked object the camera stops.
    static constexpr float kPickDistance = 3000.0f;
    enum Group { kObjects, kPersons, kVehicles, kHouses, kOpenHouses, kGroupCount };

    EObjectOverview();
    ~EObjectOverview() override;

    // While shown: the tree and the figures made anew from the scene's actors.
    void Rebuild();
    // After an object's children or name changed.
    void Refresh() { Rebuild(); }
    void OnActorAdded(Actor* actor);
    void OnActorRemoved(Actor* actor);
    void AddActorEntry(Actor* actor);
    void RemoveActorEntry(Actor* actor);
    // Writes fs_execdir + "infodump.txt"; false when the file cannot be written.
    bool DumpInfo();
    bool OnEvent(const XEvent* event) override;

    bool IsShown() const;
    bool IsByPrototype() const { return mByPrototype; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    XMenuItem* GetMenuItem() const { return mMenuItem; }
    XTreeView* GetTree() const { return mTree; }
    XTreeNode* GetGroupItem(int group) const { return mGroups[group]; }
    int32_t GetHighlighted() const { return mHighlighted; }
    int GetCount(int group) const;

private:
    void AddGroupItems();
    // Into the tree and the counts (a rebuild reads the memory figures once at its end).
    void FileActor(Actor* actor);
    void ShowFigures();
    void ReadMemoryFigures();
    void PickObject(XTreeNode* node);
    void ReleaseHighlighted();
    static int ActiveChildren(const Actor* actor);

    XDialogHolder* mHolder = nullptr;
    XMenuItem* mMenuItem = nullptr;
    XTreeView* mTree = nullptr;
    XElement *mDumpInfo = nullptr, *mToggleView = nullptr;
    XTreeNode* mGroups[kGroupCount] = {};
    // Second-level items by group and text (compared without case), and leaves by actor id.
    std::unordered_map<std::string, XTreeNode*> mKeys[kGroupCount];
    std::unordered_map<int32_t, XTreeNode*> mLeaves;
    int mObjects = 0, mPersons = 0, mVehicles = 0, mHouses = 0;
    int mTextureMemory = 0, mTextureCount = 0, mModelMemory = 0, mModelCount = 0;
    int32_t mHighlighted = 0;
    bool mHaveHighlighted = false;
    bool mByPrototype = true;
};
