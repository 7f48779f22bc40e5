#pragma once
// The tool for the map's spawn points (edit mode 0x200): a dialog "Spawns" with the list
// of the scene's points and the current point's name, type, spawn objects with their
// probabilities, interval, variation, initial speed, paths, flags and civilian behaviour;
// in the 3-D view a click picks the point near the ground under the mouse and a drag moves
// the current one over the ground. Every change is one step of the editor's history.
//
// It still notes its making, deletion and the mode's calls in the editor's tool log.

#include "Game/scene/undo.h"
#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"

#include <utility>
#include <vector>

class EPath;
class EPrototype;
class ESpawnPoint;
class XButton;
class XCheckBox;
class XColumnList;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;

class ESpawnPointTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "spawn.xml";
    static constexpr uint32_t kCurrentColour = 0xFFFFFFFFu;
    static constexpr uint32_t kOtherColour = 0xFF8080C0u;

    ESpawnPointTool();
    ~ESpawnPointTool() override;

    // Entering the mode: the window shown, the list rebuilt.
    void ShowDialog();
    // Leaving it: nothing selected, the window hidden.
    void Deactivate();
    // The list rebuilt from the scene; the current point selected again or, when it is
    // gone, the first one.
    void Activate();
    // The point (or none) becomes the current one and the dialog shows its data.
    void Select(ESpawnPoint* point);
    void FillPathLists();
    void FillGroupList();
    void FillObjectList();
    void FillSpawnObjectList();
    void CreateSpawnPoint();
    void DeleteSpawnPoint();
    void Draw();
    bool OnEvent(const XEvent* event) override;

    ESpawnPoint* GetCurrent() const { return mCurrent; }
    XDialogHolder* GetHolder() const { return mHolder; }
    const VisVector_cl& GetAnchor() const { return mAnchor; }
    // The one tool of the running editor, or null.
    static ESpawnPointTool* GetInstance();

private:
    // The prototype category of a type, -1 for none.
    static int CategoryOfType(int type);
    // The ground under a toolkit screen point; (0, 0, 0, 1) when the ray finds none.
    static VisVector_cl GroundUnder(float x, float y);
    bool OnViewEvent(const XEvent* event);
    bool OnSpawnObjectCell(const XEvent* event);
    bool OnControl(const XEvent* event);
    void Record(const char* text);
    ESpawnPoint* ListPoint(int row) const;
    EPath* PathItem(const XDropList* list) const;
    void FillPathList(XDropList* list, EPath* chosen);

    XDialogHolder* mHolder = nullptr;
    XListBox* mSpawnList = nullptr;
    XEditBox* mSpawnName = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XDropList* mTargetPath = nullptr;
    XDropList* mEscapePath = nullptr;
    XRadioGroup* mType = nullptr;
    XRadioButton* mObjectButton = nullptr;
    XRadioButton* mPersonButton = nullptr;
    XRadioButton* mVehicleButton = nullptr;
    XColumnList* mSpawnObjs = nullptr;
    XDropList* mGroup = nullptr;
    XDropList* mObject = nullptr;
    XElement* mAddObj = nullptr;
    XCheckBox* mOnPath = nullptr;
    XEditBox* mInterval = nullptr;
    XEditBox* mTimeVar = nullptr;
    XEditBox* mSpeed = nullptr;
    XCheckBox* mEnabled = nullptr;
    XDropList* mBehaviour = nullptr;
    XElement* mGoto = nullptr;

    ESpawnPoint* mCurrent = nullptr;
    VisVector_cl mAnchor{0, 0, 0, 1};
    // What the lists' item values stand for: an index into these.
    std::vector<ESpawnPoint*> mListPoints;
    std::vector<EPath*> mPaths;
    std::vector<BLWString> mFolders;
    std::vector<EPrototype*> mPrototypes;
};

// The step of creating (kind 0), changing (1) or deleting (2) one spawn point. Undo and
// Redo both exchange: a created point goes out of the scene, a deleted one comes back with
// its identifier, a changed one swaps its values with the entry's copy. While the point is
// out of the scene the entry owns it.
class ESpawnPointUndoEntry : public EUndoEntry {
public:
    enum Kind { kCreated = 0, kChanged = 1, kDeleted = 2 };
    ESpawnPointUndoEntry(const BLString& description, ESpawnPoint* point, int kind);
    ~ESpawnPointUndoEntry() override;
    void Undo() override { Toggle(); }
    void Redo() override { Toggle(); }
    int GetSize() const override { return 312; }
    bool Toggle();

    int GetKind() const { return mKind; }
    bool IsOwned() const { return mOwned; }

private:
    int mKind;
    ESpawnPoint* mPoint;
    bool mOwned;
    int32_t mType;
    float mInterval, mIntervalVariation;
    std::vector<std::pair<EPrototype*, float>> mSpawnObjects;
    bool mEnabled, mOnPath;
    EPath* mTargetPath;
    EPath* mEscapePath;
    VisVector_cl mPosition;
    float mRadius, mInitialSpeed;
    int32_t mCivilianBehaviour;
};
