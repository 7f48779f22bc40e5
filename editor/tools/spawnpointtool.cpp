/*
 * Lets the user create, pick, drag, edit and delete the scene's spawn points through a dialog and
 * the 3D view. Events enter at OnEvent, which tries the view, then the spawn object table, then
 * the plain controls. The edit paths share mCurrent: Select sets it and refills the controls from
 * it, while Activate rebuilds the point list from the scene. List items carry indexes into
 * mListPoints, mPaths, mFolders and mPrototypes, so an item means something only against its
 * vector. Undoable edits push an ESpawnPointUndoEntry that copies the point before the change, and
 * Toggle later exchanges that copy with the live values.
 */
#include "editor/tools/spawnpointtool.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/engine/vcollision.h"
#include "re_dodeziz/enginehelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The tool constructed last, or null once it is destroyed. Undo entries reach the tool through
// this pointer and test it for null, so they still work on the scene when no tool exists.
ESpawnPointTool* gSpawnTool = nullptr;
// Set when a spawn object's row was removed from inside its own button's event: the rows
// are refilled at the start of the next event, when no cell is the sender any more.
bool gRefillSpawnObjects = false;

// The list's item ids follow the behaviour codes.
constexpr const char* kBehaviourByCode[] = {"Normal", "Gazer", "Hostage", "Taxi User", "Bus User",
                                            "Driver", "Panic", "Zombie",  "Ice Skater"};

bool SpawnShiftHeld() {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(64) || input.IsKeyDown(65);
}

// The buffer holds the longest finite float in the formats used here: 39 digits, a sign, the point
// and two decimals make 43 characters. A longer result would be cut off by snprintf, not overflow.
BLString SpawnFormat(const char* format, float value) {
    char text[64];
    std::snprintf(text, sizeof text, format, double(value));
    return BLString(text);
}

void SpawnSetText(XElement* element, const BLString& text) {
    if (element) element->SetText(text);
}

// Reads the leading number and ignores what follows, so "2.5s" gives 2.5. Empty or non-numeric
// text gives 0, as does a null element, so a caller cannot tell a typed 0 from unreadable input.
float SpawnTextValue(const XElement* element) {
    return element ? float(std::atof(element->GetText().GetText())) : 0.0f;
}

// Yields null both when the name is not found and when the control has another type. That is why
// the rest of the tool tests its control pointers before use.
template <class T>
T* SpawnControl(XDialogHolder* holder, const char* name) {
    return dynamic_cast<T*>(holder->FindControl(name));
}

// Copies the pointers into a vector, so callers loop over a snapshot and not over the scene's own
// list. Without a scene the result is empty. The points still belong to others; the vector must
// not be used to free them.
std::vector<ESpawnPoint*> SceneSpawnPoints() {
    std::vector<ESpawnPoint*> points;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mSpawnPoints.First(); n; n = scene->mSpawnPoints.Next(n))
            if (auto* point = dynamic_cast<ESpawnPoint*>(n->GetValue())) points.push_back(point);
    return points;
}

} // namespace

ESpawnPointTool* ESpawnPointTool::GetInstance() {
    return gSpawnTool;
}

// Loads the dialog hidden and looks its controls up once by name. ShowDialog makes it visible
// later and fills it through Activate.
ESpawnPointTool::ESpawnPointTool() : EEditorSeam("ESpawnPointTool") {
    gSpawnTool = this;
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Spawns", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mSpawnList = SpawnControl<XListBox>(mHolder, "SpawnList");
    mSpawnName = SpawnControl<XEditBox>(mHolder, "SpawnName");
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    mTargetPath = SpawnControl<XDropList>(mHolder, "targetpath");
    mEscapePath = SpawnControl<XDropList>(mHolder, "escapepath");
    mType = SpawnControl<XRadioGroup>(mHolder, "Type");
    // The buttons are added in the order Object, Person, Vehicle, which differs from the type
    // codes, where 0 is person, 1 vehicle and 2 object. Code that turns a button into a type must
    // therefore compare button pointers and not positions.
    if (mType) {
        mObjectButton = mType->AddButton("Object");
        mPersonButton = mType->AddButton("Person");
        mVehicleButton = mType->AddButton("Vehicle");
    }
    mSpawnObjs = SpawnControl<XColumnList>(mHolder, "SpawnObjs");
    // These column numbers are a contract: FillSpawnObjectList writes its cells by them, and
    // OnSpawnObjectCell takes column 1 as the probability edit and column 2 as the remove button.
    if (mSpawnObjs) {
        mSpawnObjs->SetColumn(0, 0.0f, XColumnSet::kText, "Object");
        mSpawnObjs->SetColumn(1, 0.5f, XColumnSet::kEdit, "Probability");
        mSpawnObjs->SetColumn(2, 0.9f, XColumnSet::kButton, "x");
    }
    mGroup = SpawnControl<XDropList>(mHolder, "Group");
    mObject = SpawnControl<XDropList>(mHolder, "Object");
    mAddObj = mHolder->FindControl("AddObj");
    mOnPath = SpawnControl<XCheckBox>(mHolder, "OnPath");
    mInterval = SpawnControl<XEditBox>(mHolder, "Interval");
    mTimeVar = SpawnControl<XEditBox>(mHolder, "TimeVar");
    mSpeed = SpawnControl<XEditBox>(mHolder, "Speed");
    mEnabled = SpawnControl<XCheckBox>(mHolder, "Enabled");
    mBehaviour = SpawnControl<XDropList>(mHolder, "CivilianBehaviour");
    // Items are added in code order because the selected id is stored directly as
    // mCivilianBehaviour; "Hostage", the third entry, is stored as 2. Inserting a name in the
    // middle would shift the meaning of codes already held by points.
    if (mBehaviour)
        for (const char* text : kBehaviourByCode) mBehaviour->AddItem(text, 0);
    mGoto = mHolder->FindControl("Goto");
}

ESpawnPointTool::~ESpawnPointTool() {
    // Clears the pointer only if it still refers to this object, so destroying an older tool does
    // not unregister a newer one.
    if (gSpawnTool == this) gSpawnTool = nullptr;
    mHolder->Free();
    delete mHolder;
}

void ESpawnPointTool::ShowDialog() {
    Note("ShowDialog");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
    Activate();
}

void ESpawnPointTool::Deactivate() {
    Note("Deactivate");
    Select(nullptr);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
}

// Maps a type code to the prototype category of that position in the array, so type 1 looks up
// "Vehicles". Returns -1 for a code outside 0 to 2 or when there is no prototype manager. The
// array order must stay in step with the button array in Select.
int ESpawnPointTool::CategoryOfType(int type) {
    const char16_t* names[] = {u"Persons", u"Vehicles", u"Objects"};
    if (type < 0 || type > 2) return -1;
    EPrototypeManager* manager = GetPrototypeManager();
    return manager ? manager->GetCategoryId(BLWString(names[type])) : -1;
}

// Turns view coordinates into a point on the ground. The conversion changes x and y in place, and
// if either comes out infinite or NaN the pick is skipped and the origin is returned.
VisVector_cl ESpawnPointTool::GroundUnder(float x, float y) {
    VisVector_cl ground(0, 0, 0, 1);
    ViewToRenderPixels(x, y);
    if (std::isfinite(x) && std::isfinite(y)) PickViewGroundPoint(x, y, ground);
    ground.w = 1;
    return ground;
}

// The argument is a list item id, not a position on screen: callers pass GetIdAt or GetSelected.
// The item's data is the index into mListPoints, which stays right after sorting because the
// vector itself is not reordered. An index past the end gives null.
ESpawnPoint* ESpawnPointTool::ListPoint(int row) const {
    if (!mSpawnList || row < 0) return nullptr;
    const int data = mSpawnList->GetItemData(row);
    return data >= 0 && size_t(data) < mListPoints.size() ? mListPoints[size_t(data)] : nullptr;
}

// Both path lists store indexes into the one mPaths vector, so this lookup serves either. No
// selection or an index out of range means no path.
EPath* ESpawnPointTool::PathItem(const XDropList* list) const {
    if (!list || list->GetSelected() < 0) return nullptr;
    const uint32_t index = list->GetItemData(list->GetSelected());
    return index < mPaths.size() ? mPaths[index] : nullptr;
}

// Rebuilds the list from the scene and keeps the current point if it is still there, otherwise
// falls back to the first row after sorting. An empty scene ends with nothing selected. Call it
// after points are added, removed or renamed, since mListPoints would otherwise be out of date.
void ESpawnPointTool::Activate() {
    if (!mSpawnList) return;
    mSpawnList->Clear();
    mListPoints = SceneSpawnPoints();
    for (size_t i = 0; i < mListPoints.size(); ++i) {
        const int id = mSpawnList->AddItem(mListPoints[i]->GetName().ToNarrow(), int(i), false);
        if (mListPoints[i] == mCurrent) mSpawnList->Select(id, 0);
    }
    mSpawnList->Sort(true);
    // A current point that left the scene is not shown again.
    ESpawnPoint* current = nullptr;
    // Compares pointers only and never reads through mCurrent, because the point it refers to may
    // no longer be in the scene.
    for (ESpawnPoint* point : mListPoints)
        if (point == mCurrent) current = point;
    Select(current);
    if (mSpawnList->GetSelected() < 0)
        Select(mSpawnList->GetCount() > 0 ? ListPoint(mSpawnList->GetIdAt(0)) : nullptr);
}

// Makes a point current and loads its values into the controls; null clears the selection instead.
// It finds the row through mListPoints, so a newly made point needs Activate first.
void ESpawnPointTool::Select(ESpawnPoint* point) {
    if (!point) {
        if (mSpawnList) mSpawnList->SelectAt(-1, 0);
        SpawnSetText(mSpawnName, "");
        if (mSpawnObjs) mSpawnObjs->Clear();
        if (mBehaviour) mBehaviour->SetActive(false);
        mCurrent = nullptr;
        return;
    }
    if (mSpawnList) {
        int index = mSpawnList->GetCount();
        for (int i = 0; i < mSpawnList->GetCount(); ++i)
            if (ListPoint(mSpawnList->GetIdAt(i)) == point) {
                index = i;
                break;
            }
        mSpawnList->SelectAt(index, 0);
    }
    // Must be set before the Fill calls below, as they take their data from mCurrent and return
    // early when it is null.
    mCurrent = point;
    point->SetPosition(point->mPosition);
    FillSpawnObjectList();
    SpawnSetText(mSpawnName, point->GetName().ToNarrow());
    SpawnSetText(mInterval, SpawnFormat("%.1f", point->mInterval));
    SpawnSetText(mTimeVar, SpawnFormat("%.1f", point->mIntervalVariation));
    SpawnSetText(mSpeed, SpawnFormat("%.1f", point->mInitialSpeed));
    FillPathLists();
    if (mType) {
        XRadioButton* buttons[] = {mPersonButton, mVehicleButton, mObjectButton};
        if (point->mSpawnType >= 0 && point->mSpawnType <= 2) mType->Select(buttons[point->mSpawnType]);
    }
    if (mOnPath) mOnPath->SetChecked(point->mSpawnOnPath);
    if (mEnabled) mEnabled->SetChecked(point->mEnabled);
    FillGroupList();
    if (mBehaviour) {
        mBehaviour->SelectAt(point->mCivilianBehaviour);
        if (point->mSpawnType == ESpawnPoint::kPerson) mBehaviour->SetActive(true);
    }
}

// Rebuilds the rows in the order of mSpawnObjects, so a row's index can be used as the vector's
// index when a cell is edited. The pending flag is dropped first, even on an early return, so one
// removal asks for one refill.
void ESpawnPointTool::FillSpawnObjectList() {
    gRefillSpawnObjects = false;
    if (!mSpawnObjs || !mCurrent) return;
    mSpawnObjs->Clear();
    for (size_t i = 0; i < mCurrent->mSpawnObjects.size(); ++i) {
        const auto& [prototype, probability] = mCurrent->mSpawnObjects[i];
        XColumnListRow* row = mSpawnObjs->GetRow(mSpawnObjs->AddRow());
        if (!row) continue;
        row->SetUserValue(intptr_t(i));
        if (XElement* cell = row->GetCell(0)) cell->SetText(prototype ? prototype->GetName().ToNarrow() : "");
        if (XElement* cell = row->GetCell(1)) cell->SetText(SpawnFormat("%.2f", probability));
        if (XElement* cell = row->GetCell(2)) cell->SetText("x");
    }
}

void ESpawnPointTool::FillPathList(XDropList* list, EPath* chosen) {
    list->Clear();
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n)) {
            auto* path = dynamic_cast<EPath*>(n->GetValue());
            if (!path) continue;
            // Looks the path up before adding it, so both lists share one index per path. If the
            // target list stored paths A and B as 0 and 1, the escape list finds them again and
            // also uses 0 and 1.
            size_t index = 0;
            while (index < mPaths.size() && mPaths[index] != path) ++index;
            if (index == mPaths.size()) mPaths.push_back(path);
            const int id = list->AddItem(path->GetName().ToNarrow(), uint32_t(index));
            if (path == chosen) list->Select(id);
        }
}

void ESpawnPointTool::FillPathLists() {
    if (!mCurrent) return;
    // Cleared once, ahead of both fills. Clearing it between them would leave the target list's
    // items pointing into a vector rebuilt for the other list.
    mPaths.clear();
    if (mTargetPath) FillPathList(mTargetPath, mCurrent->mTargetPath);
    if (!mEscapePath) return;
    if (mCurrent->mSpawnType != ESpawnPoint::kPerson) {
        // The old items stay: only persons flee.
        mEscapePath->SetActive(false);
        return;
    }
    mEscapePath->SetActive(true);
    FillPathList(mEscapePath, mCurrent->mEscapePath);
}

// Fills the folder list for the current type's category and then the object list, which depends on
// the chosen folder. With no valid category both lists are left as they were.
void ESpawnPointTool::FillGroupList() {
    if (!mCurrent || !mGroup) return;
    const int category = CategoryOfType(mCurrent->mSpawnType);
    if (category < 0) return;
    mGroup->Clear();
    mFolders.clear();
    EPrototypeManager* manager = GetPrototypeManager();
    for (int i = 0; manager && i < manager->GetFolderCount(category); ++i) {
        mFolders.push_back(manager->GetFolderName(category, i));
        mGroup->AddItem(mFolders.back().ToNarrow(), uint32_t(i));
    }
    if (mGroup->GetCount() > 0) mGroup->SelectAt(0);
    FillObjectList();
}

// Lists the prototypes of the selected folder. With no folder selected, an unnamed folder or no
// category, the list is emptied and disabled.
void ESpawnPointTool::FillObjectList() {
    if (!mCurrent || !mObject) return;
    mObject->Clear();
    mPrototypes.clear();
    if (!mGroup || mGroup->GetSelected() < 0) {
        mObject->SetActive(false);
        return;
    }
    mObject->SetActive(true);
    const uint32_t folderIndex = mGroup->GetItemData(mGroup->GetSelected());
    const int category = CategoryOfType(mCurrent->mSpawnType);
    if (folderIndex >= mFolders.size() || mFolders[folderIndex].GetLength() == 0 || category < 0) {
        mObject->SetActive(false);
        return;
    }
    const BLWString& folder = mFolders[folderIndex];
    // A category of 0 or more was only possible with a manager present, since CategoryOfType
    // returns -1 without one, so it is used here without another test.
    EPrototypeManager* manager = GetPrototypeManager();
    for (int i = 0; i < manager->GetPrototypeCount(category, folder); ++i) {
        EPrototype* prototype = manager->GetPrototypeByIndex(category, folder, i);
        if (!prototype) continue;
        mPrototypes.push_back(prototype);
        // The item stores the position in mPrototypes and not i, because null prototypes are
        // skipped. If i = 1 is null, the prototype at i = 2 is stored with index 1.
        mObject->AddItem(prototype->GetName().ToNarrow(), uint32_t(mPrototypes.size() - 1));
    }
    if (mObject->GetCount() > 0) mObject->SelectAt(0);
}

void ESpawnPointTool::CreateSpawnPoint() {
    EScene* scene = GetScene();
    if (!scene) return;
    ESpawnPoint* point = scene->CreateSpawnPoint();
    if (!point) return;
    // Activate comes first so that Select can find the new point's row. Select then makes it
    // mCurrent, which the undo entry below dereferences.
    Activate();
    Select(point);
    EUndoDialog::Push(std::make_unique<ESpawnPointUndoEntry>("Create spawnpoint", mCurrent,
                                                             ESpawnPointUndoEntry::kCreated));
    // The point is placed under the middle of the screen after the entry was pushed. That loses
    // nothing, because undoing a creation removes the object itself and redoing it adds the same
    // object back, without using the copied position.
    point->SetPosition(GroundUnder(XScreenWidth() * 0.5f, XScreenHeight() * 0.5f));
    EditorLog("spawn point %d made", int(point->GetID()));
}

void ESpawnPointTool::DeleteSpawnPoint() {
    if (!mCurrent) return;
    ESpawnPoint* point = mCurrent;
    // The entry is built while the point is still in the scene and takes ownership of it, so the
    // object survives for undo. The selection is cleared before the removal so that no control
    // keeps working on the removed point.
    EUndoDialog::Push(
        std::make_unique<ESpawnPointUndoEntry>("Delete spawnpoint", point, ESpawnPointUndoEntry::kDeleted));
    Select(nullptr);
    if (EScene* scene = GetScene()) scene->RemoveActor(point);
    Activate();
}

// Marks each point with four circles of its radius, from its position up to 150 units above it,
// using a separate colour for the current one. Paths are drawn too, with a true flag for those the
// current point uses.
void ESpawnPointTool::Draw() {
    const VisVector_cl up(0, 0, 1);
    for (ESpawnPoint* point : SceneSpawnPoints()) {
        const uint32_t colour = point == mCurrent ? kCurrentColour : kOtherColour;
        for (float height : {0.0f, 50.0f, 100.0f, 150.0f}) {
            VisVector_cl centre = point->mPosition;
            centre.z += height;
            DrawCircle3D(centre, point->mRadius, up, colour, 1.0f);
        }
    }
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n))
            if (auto* path = dynamic_cast<EPath*>(n->GetValue()))
                path->Draw(mCurrent && (path == mCurrent->mTargetPath || path == mCurrent->mEscapePath));
}

// Call this before changing the point, since the entry copies the values at this moment;
// afterwards it would store the new ones and undo would do nothing. mCurrent must not be null.
void ESpawnPointTool::Record(const char* text) {
    EUndoDialog::Push(std::make_unique<ESpawnPointUndoEntry>(text, mCurrent, ESpawnPointUndoEntry::kChanged));
}

bool ESpawnPointTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    // Done ahead of any dispatch, so the row index found for this event matches the vector again
    // after a removal.
    if (gRefillSpawnObjects) FillSpawnObjectList();
    const bool fromView = event->mSender && event->mSender == g_pXDesktop;
    if (event->mType == XN_ACTIVATED && SpawnShiftHeld()) {
        // A Shift+click picks the point whose body holds the ground under the mouse.
        const float x = fromView ? event->mA.f : float(GetXInput().GetMouseX());
        const float y = fromView ? event->mB.f : float(GetXInput().GetMouseY());
        // The distance here includes height and the radius itself counts as inside. If no point is
        // hit, the event carries on to the ordinary handling below, so a Shift+click in the view
        // can still start a drag.
        const VisVector_cl ground = GroundUnder(x, y);
        for (ESpawnPoint* point : SceneSpawnPoints()) {
            VisVector_cl d = point->mPosition - ground;
            d.w = 0;
            if (d.GetLength() <= point->mRadius) {
                Select(point);
                return true;
            }
        }
    }
    if (fromView && OnViewEvent(event)) return true;
    if (event->mType == XN_TICK && fromView) {
        Draw();
        return true;
    }
    if (OnSpawnObjectCell(event)) return true;
    return OnControl(event);
}

// A press sets the anchor and picks a point; drag events then move the current point by the
// difference between the ground under the mouse and the anchor. The press need not hit a point:
// the one already selected is then the one that moves.
bool ESpawnPointTool::OnViewEvent(const XEvent* event) {
    if (event->mType == XN_ACTIVATED) {
        mAnchor = GroundUnder(event->mA.f, event->mB.f);
        mAnchor.z = 0;
        for (ESpawnPoint* point : SceneSpawnPoints()) {
            const float dx = point->mPosition.x - mAnchor.x, dy = point->mPosition.y - mAnchor.y;
            if (std::sqrt(dx * dx + dy * dy) < point->mRadius) {
                Select(point);
                break;
            }
        }
        // Recorded once at the press and not per drag event, so a whole drag is undone in one
        // step.
        if (mCurrent) Record("Move SpawnPoint");
        return true;
    }
    if (event->mType == XN_LDRAG) {
        VisVector_cl ground = GroundUnder(event->mA.f, event->mB.f);
        ground.z = 0;
        if (mCurrent) {
            // With the anchor at (100, 200), the mouse ground at (130, 190) and the point at (500,
            // 500), the point goes to (530, 490). Both ground values have z set to 0, so this step
            // leaves the height alone.
            VisVector_cl moved = mCurrent->mPosition + (ground - mAnchor);
            moved.w = 1;
            mCurrent->SetPosition(moved);
            const VisVector_cl& p = mCurrent->mPosition;
            VisTraceLineInfo_t hit;
            // Drops the point onto the geometry at its new x and y by tracing a vertical line from
            // high above to far below. A false return together with hit.detected counts as a hit;
            // otherwise the point keeps its height.
            if (!Vision::CollisionToolkit.TraceLine(VisVector_cl(p.x, p.y, 32000.0f),
                                                    VisVector_cl(p.x, p.y, -32000.0f), 0xFFFFFFFFu, 0,
                                                    nullptr, &hit) &&
                hit.detected) {
                VisVector_cl onTop = hit.touchPoint;
                onTop.w = 1;
                mCurrent->SetPosition(onTop);
            }
        }
        // Moves the anchor along so the next event adds only the new movement. Keeping the old
        // anchor would add the earlier distance again.
        mAnchor = ground;
        return true;
    }
    return false;
}

// Handles events whose sender is a cell of the spawn object table, and reports false for other
// senders so that OnControl gets them. Both edits record first and then check the index against
// the vector.
bool ESpawnPointTool::OnSpawnObjectCell(const XEvent* event) {
    int index = -1, column = -1;
    if (!mSpawnObjs || !mCurrent || !mSpawnObjs->FindCell(event->mSender, index, column)) return false;
    auto& objects = mCurrent->mSpawnObjects;
    if (event->mType == XN_ACTIVATED && column == 2) {
        Record("Remove spawn object");
        if (index >= 0 && size_t(index) < objects.size()) objects.erase(objects.begin() + index);
        gRefillSpawnObjects = true;
        return true;
    }
    if (event->mType == XN_CHANGED && column == 1) {
        Record("Change spawn probability");
        if (index >= 0 && size_t(index) < objects.size())
            objects[size_t(index)].second = SpawnTextValue(event->mSender);
        return true;
    }
    return false;
}

// New and Delete come before the mCurrent test because New must work with no point selected, and
// DeleteSpawnPoint does its own check. The edits after that test can rely on a current point.
bool ESpawnPointTool::OnControl(const XEvent* event) {
    XElement* sender = event->mSender;
    if (!sender) return false;
    if (event->mType == XN_ACTIVATED) {
        if (sender == mNew) {
            CreateSpawnPoint();
            return true;
        }
        if (sender == mDelete) {
            DeleteSpawnPoint();
            return true;
        }
        if (!mCurrent) return false;
        if (sender == mType) {
            Record("Change SpawnPoint type");
            XRadioButton* selected = mType->GetSelected();
            int type = mCurrent->mSpawnType;
            if (selected == mPersonButton) type = ESpawnPoint::kPerson;
            if (selected == mObjectButton) type = ESpawnPoint::kObject;
            if (selected == mVehicleButton) type = ESpawnPoint::kVehicle;
            // A real change of type drops the paths and spawn objects, which were chosen for the
            // old type, and refills the controls that depend on it. The entry recorded above holds
            // the old values, so undo brings them back.
            if (type != mCurrent->mSpawnType) {
                mCurrent->mSpawnType = type;
                mCurrent->mTargetPath = mCurrent->mEscapePath = nullptr;
                mCurrent->mSpawnObjects.clear();
                FillSpawnObjectList();
                FillPathLists();
                FillGroupList();
                if (mBehaviour) {
                    mBehaviour->SetActive(type == ESpawnPoint::kPerson);
                    mBehaviour->SelectAt(mCurrent->mCivilianBehaviour);
                }
            }
            FillGroupList();
            return true;
        }
        if (sender == mAddObj) {
            Record("Add spawn object");
            // A new object starts with probability 1, shown as "1.00" in the table. With nothing
            // selected in the object list no object is added.
            if (mObject && mObject->GetSelected() >= 0) {
                const uint32_t index = mObject->GetItemData(mObject->GetSelected());
                if (index < mPrototypes.size())
                    mCurrent->mSpawnObjects.emplace_back(mPrototypes[index], 1.0f);
            }
            FillSpawnObjectList();
            return true;
        }
        if (sender == mOnPath) {
            Record("Change spawn at path");
            mCurrent->mSpawnOnPath = mOnPath->IsChecked();
            return false;
        }
        if (sender == mEnabled) {
            Record("Change spawnpoint activity status");
            // Goes through SetActive and does not write mEnabled directly; Toggle does the same
            // when it restores the state.
            mCurrent->SetActive(mEnabled->IsChecked(), true);
            return false;
        }
        if (sender == mGoto) {
            if (ESceneCamera* camera = GetSceneCamera()) camera->LookAt(mCurrent->mPosition);
            return false;
        }
        return false;
    }
    if (event->mType != XN_CHANGED) return false;
    if (sender == mSpawnList) {
        Select(ListPoint(mSpawnList->GetSelected()));
        return true;
    }
    if (sender == mGroup) {
        FillObjectList();
        return true;
    }
    if (sender == mObject) return true;
    if (!mCurrent) return false;
    if (sender == mSpawnName) {
        mCurrent->SetName(mSpawnName->GetText().ToWide());
        // The list holds copies of the names, so it is rebuilt and sorted again after a rename.
        // The point stays selected because Activate matches it by pointer and not by name.
        Activate();
    } else if (sender == mInterval) {
        Record("Change spawn interval");
        mCurrent->mInterval = SpawnTextValue(mInterval);
    } else if (sender == mTimeVar) {
        Record("Change spawn interval variation");
        mCurrent->mIntervalVariation = SpawnTextValue(mTimeVar);
    } else if (sender == mSpeed) {
        Record("Change spawnpoint initial speed");
        mCurrent->mInitialSpeed = SpawnTextValue(mSpeed);
    } else if (sender == mTargetPath) {
        Record("Change spawnpoint standard path");
        mCurrent->mTargetPath = PathItem(mTargetPath);
    } else if (sender == mEscapePath) {
        Record("Change spawnpoint escape path");
        mCurrent->mEscapePath = PathItem(mEscapePath);
    } else if (sender == mBehaviour) {
        if (mBehaviour->GetSelected() >= 0) {
            Record("Change spawnpoint civilian behaviour");
            mCurrent->mCivilianBehaviour = mBehaviour->GetSelected();
        }
    }
    return false;
}

// Copies the editable state of a point, which must not be null. A deletion entry owns the point
// from the start, while creation and change entries only refer to it. The name is not among the
// copied values.
ESpawnPointUndoEntry::ESpawnPointUndoEntry(const BLString& description, ESpawnPoint* point, int kind)
    : mKind(kind), mPoint(point), mOwned(kind == kDeleted) {
    mDescription = description;
    mType = point->mSpawnType;
    mInterval = point->mInterval;
    mIntervalVariation = point->mIntervalVariation;
    mSpawnObjects = point->mSpawnObjects;
    mEnabled = point->mEnabled;
    mOnPath = point->mSpawnOnPath;
    mTargetPath = point->mTargetPath;
    mEscapePath = point->mEscapePath;
    mPosition = point->mPosition;
    mRadius = point->mRadius;
    mInitialSpeed = point->mInitialSpeed;
    mCivilianBehaviour = point->mCivilianBehaviour;
}

ESpawnPointUndoEntry::~ESpawnPointUndoEntry() {
    // Frees the point only while it is out of the scene through this entry. After a deletion is
    // undone mOwned is false, so discarding the entry leaves the live point alone.
    if (mOwned && mPoint) delete mPoint;
}

// Serves as both undo and redo, as each call leaves the entry ready for the opposite step.
// Creation and deletion turn into each other and hand ownership over with the point. The same
// object is put back and not a copy, so other entries that refer to it keep a matching pointer.
bool ESpawnPointUndoEntry::Toggle() {
    ESpawnPointTool* tool = ESpawnPointTool::GetInstance();
    EScene* scene = GetScene();
    if (mKind == kCreated) {
        mKind = kDeleted;
        mOwned = true;
        // Deselected before the removal, so the Activate call below does not treat the removed
        // point as the current one.
        if (tool && tool->GetCurrent() == mPoint) tool->Select(nullptr);
        if (scene) scene->RemoveActor(mPoint);
        if (tool) tool->Activate();
    } else if (mKind == kDeleted) {
        mOwned = false;
        mKind = kCreated;
        if (scene) scene->AddActor(mPoint, false);
        if (tool) {
            tool->Activate();
            tool->Select(mPoint);
        }
    } else {
        ESpawnPoint& p = *mPoint;
        // Exchanges the stored and live values. If an interval went from 5 to 8, the entry holds
        // 5; the first call puts 5 in the point and 8 in the entry, and the next call reverses
        // that.
        std::swap(mType, p.mSpawnType);
        std::swap(mInterval, p.mInterval);
        std::swap(mIntervalVariation, p.mIntervalVariation);
        // Enabled state and position are exchanged by hand because the live side must be set
        // through SetActive and SetPosition. The old value is saved first, since the call
        // overwrites it.
        const bool enabled = p.mEnabled;
        p.SetActive(mEnabled, true);
        mEnabled = enabled;
        std::swap(mOnPath, p.mSpawnOnPath);
        std::swap(mTargetPath, p.mTargetPath);
        std::swap(mEscapePath, p.mEscapePath);
        const VisVector_cl position = p.mPosition;
        p.SetPosition(mPosition);
        mPosition = position;
        std::swap(mRadius, p.mRadius);
        std::swap(mInitialSpeed, p.mInitialSpeed);
        std::swap(mCivilianBehaviour, p.mCivilianBehaviour);
        std::swap(mSpawnObjects, p.mSpawnObjects);
        // Reloads the controls, which would otherwise still show the values from before the
        // exchange. This also makes the changed point current if another one was selected.
        if (tool) tool->Select(mPoint);
    }
    return true;
}
