/*
 * Runs the editing of the map's paths: it keeps a sorted list of them beside the scene's own,
 * shows the chosen one's properties and hands its outline to the polyline tool. Desktop events in
 * OnEvent draw, pick or drag widths, and what is left over goes to the polyline tool; events of
 * the dialog's controls go to OnControl, which writes straight into the selected path. List rows
 * carry an index into mRowPaths, so a row, its path and mSelected have to be kept in step.
 * Creation, deletion and width drags push an EPathUndoEntry, whose toggle comes back through
 * AddPath and RemovePath while a tool exists.
 */
#include "editor/tools/pathtool.h"

#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace {

constexpr int kPathKeyLeftCtrl = 66, kPathKeyRightCtrl = 67;
constexpr int kPathKeyLeftAlt = 68, kPathKeyRightAlt = 69;
constexpr const char* kPathTypeTexts[4] = {"Forward", "Backward", "Loop", "PingPong"};
constexpr const char* kPathCollisionTexts[3] = {"Ignore", "Stop", "Use RF"};

// The tool that receives paths read from a map and serves the undo entries. The constructor sets
// it and the destructor clears it, so it is null while no tool exists, and its users test for
// that.
EPathTool* gPathTool = nullptr;

// A plain function, as the sink of EPath takes no object; it finds the tool through gPathTool.
void ListReadPath(EPath* path) {
    if (gPathTool) gPathTool->AddPath(path);
}

bool PathKeyDown(int key) {
    return GetXInput().IsKeyDown(key);
}

bool PathCtrlHeld() {
    return PathKeyDown(kPathKeyLeftCtrl) || PathKeyDown(kPathKeyRightCtrl);
}

bool PathAltHeld() {
    return PathKeyDown(kPathKeyLeftAlt) || PathKeyDown(kPathKeyRightAlt);
}

// Pixel of the main view from the event's toolkit position; false when not finite.
bool PathEventPixel(const XEvent* event, float& x, float& y) {
    // For mouse events the two payload fields hold floats; the list's change event uses the first
    // one as an integer row id. Both outputs are written even when the result is false, so callers
    // must test the result before using them.
    x = event->mA.f, y = event->mB.f;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    ViewToRenderPixels(x, y);
    return true;
}

std::vector<EPolygonPoint*> PathPointsOf(const EPolygon& polygon) {
    std::vector<EPolygonPoint*> points;
    for (auto* node = polygon.mPointList.GetHead(); node; node = node->next) points.push_back(node->value);
    return points;
}

// The points whose widths a path stores: all of a Loop's, else all but the last.
size_t PathWidthCount(const EPath& path, size_t points) {
    // A Loop has a segment from its last point back to its first, so 4 points give 4 widths; the
    // other types have no such segment and give 3.
    if (path.mPathType == EPath::kLoop) return points;
    // Zero is handled apart because 0 - 1 would wrap round to a huge unsigned count.
    return points == 0 ? 0 : points - 1;
}

// A typed number as atof reads it; what is no finite number counts as 0.
float PathTypedNumber(const BLString& text) {
    // atof stops at the first character that does not fit: "12abc" gives 12, and "abc" or an empty
    // text gives 0. The clamp comes before the narrowing because a double beyond the range of
    // float has no defined conversion; "1e50" becomes 1e30.
    const double value = std::atof(text.GetText());
    return std::isfinite(value) ? float(std::clamp(value, -1e30, 1e30)) : 0.0f;
}

bool SamePathName(const BLWString& a, const BLWString& b) {
    return a.Compare(b.GetText()) == 0;
}

} // namespace

float DraggedWidth(const VisVector_cl& a, const VisVector_cl& b, float side, float width,
                   const VisVector_cl& anchor, const VisVector_cl& p) {
    // The segment's horizontal normal, (b - a) x (0, 0, 1).
    VisVector_cl normal(b.y - a.y, -(b.x - a.x), 0.0f);
    // Written as a negated test so that a NaN length also ends here, before the division.
    const float length = normal.GetLength();
    if (!(length > 0.0f)) return 0.0f;
    normal = normal * (1.0f / length);
    // Only the movement across the segment counts; movement along it gives a dot product of 0. For
    // a = (0,0,0) and b = (100,0,0) the normal is (0,-1,0). A handle on side +1 dragged from y =
    // -20 to y = -30 gives anchor - p = (0,10,0), a dot product of -10, and so a width 10 larger.
    return width - side * normal.Dot(anchor - p);
}

float HandleSide(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& handle) {
    // The same normal as in DraggedWidth, left unscaled since only the sign matters; the two must
    // keep the same direction or dragging outwards would narrow. A handle exactly on the line
    // counts as +1.
    const VisVector_cl normal(b.y - a.y, -(b.x - a.x), 0.0f);
    return normal.Dot(handle - a) < 0.0f ? -1.0f : 1.0f;
}

// ---------------------------------------------------------------------------------------
// Undo

EPathUndoEntry::EPathUndoEntry(const char* description, EPath* path, Kind kind) : mKind(kind), mPath(path) {
    mDescription = description;
    // An entry made for a deletion owns the path from the start, so the caller has to take that
    // path out of the scene as well, as the "Delete" button does with RemovePath.
    mOwned = kind == kDeleted;
    // The widths are read here, so an entry for a change has to be made before the first width is
    // altered.
    if (kind == kAltered && path) {
        const std::vector<EPolygonPoint*> points = PathPointsOf(path->mPoints);
        for (size_t i = 0; i < PathWidthCount(*path, points.size()); ++i)
            mWidths.push_back(path->GetLaneOffset(points[i]));
    }
}

EPathUndoEntry::~EPathUndoEntry() {
    // Just the entry that holds a path out of the scene frees it. After a path is created and then
    // deleted, two entries point at it, but the creating one has mOwned false and leaves it alone.
    if (mOwned) delete mPath;
}

// Does the opposite of what the entry last stood for and then changes the kind, so the next call
// reverses it again. Ownership moves with the kind: the entry owns the path while it is out of the
// scene and gives it up when the path goes back.
void EPathUndoEntry::Toggle() {
    if (!mPath) return;
    EScene* scene = GetScene();
    switch (mKind) {
        case kCreated:
            mKind = kDeleted;
            mOwned = true;
            // The tool's RemovePath takes the path out of the scene as well as the list, so the
            // scene is called directly only when there is no tool.
            if (gPathTool)
                gPathTool->RemovePath(mPath);
            else if (scene)
                scene->RemovePath(mPath);
            break;
        case kAltered: {
            const std::vector<EPolygonPoint*> points = PathPointsOf(mPath->mPoints);
            // Bounded by both counts, as the outline may have gained or lost points since the
            // widths were read.
            for (size_t i = 0; i < mWidths.size() && i < points.size(); ++i) {
                // Each stored width changes places with the current one, so the same loop serves
                // undo and redo: with 30 stored and 45 on the path, the path gets 30 and the entry
                // keeps 45.
                const float now = mPath->GetLaneOffset(points[i]);
                mPath->SetLaneOffset(points[i], mWidths[i]);
                mWidths[i] = now;
            }
            break;
        }
        case kDeleted:
            mKind = kCreated;
            mOwned = false;
            // AddPath only lists and selects the path; putting it back into the scene is the
            // separate step that follows.
            if (gPathTool) gPathTool->AddPath(mPath);
            if (scene) scene->AddActor(mPath, false);
            break;
    }
}

// ---------------------------------------------------------------------------------------
// Tool

EPathTool::EPathTool() : EEditorSeam("EPathTool") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Paths", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, 2, 20);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    // The cast gives null when the control is missing from the dialog file or is of another type,
    // which is why the members are tested before use.
    mList = dynamic_cast<XListBox*>(mHolder->FindControl("PathList"));
    mName = dynamic_cast<XEditBox*>(mHolder->FindControl("PathName"));
    mType = dynamic_cast<XRadioGroup*>(mHolder->FindControl("Type"));
    if (mType)
        for (int i = 0; i < 4; ++i) mTypeButtons[i] = mType->AddButton(kPathTypeTexts[i]);
    mCollision = dynamic_cast<XRadioGroup*>(mHolder->FindControl("Collision mode"));
    if (mCollision)
        for (int i = 0; i < 3; ++i) mCollisionButtons[i] = mCollision->AddButton(kPathCollisionTexts[i]);
    mSpeed = dynamic_cast<XEditBox*>(mHolder->FindControl("Speed"));
    if (mSpeed) mSpeed->SetAcceptAll(true);
    mSpeedDown = mHolder->FindControl("S-");
    mSpeedUp = mHolder->FindControl("S+");
    mBezier = dynamic_cast<XEditBox*>(mHolder->FindControl("BezierOffset"));
    if (mBezier) mBezier->SetAcceptAll(true);
    mBezierDown = mHolder->FindControl("BO-");
    mBezierUp = mHolder->FindControl("BO+");
    mDeleteAtEnd = dynamic_cast<XCheckBox*>(mHolder->FindControl("DeleteAtEnd"));
    // Done last, when the list and the boxes are in place, because from here on a path being read
    // calls AddPath.
    gPathTool = this;
    EPath::SetEditorListSink(ListReadPath);
}

EPathTool::~EPathTool() {
    // Another tool made later may have taken over the pointer and the sink; they are then left to
    // it.
    if (gPathTool == this) {
        gPathTool = nullptr;
        EPath::SetEditorListSink(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

XDialog* EPathTool::GetDialog() const {
    return mHolder->GetDialog();
}

XElement* EPathTool::GetControl(const char* name) const {
    return mHolder->FindControl(name);
}

EPolygonTool* EPathTool::PolylineTool() const {
    return g_pEditor ? g_pEditor->GetPolylineTool() : nullptr;
}

bool EPathTool::IsDialogShown() const {
    XDialog* dialog = GetDialog();
    return dialog && dialog->IsVisible();
}

void EPathTool::Activate() {
    Note("Activate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(true);
    if (mSelected) {
        ShowProperties();
        // Notes the name at the moment of entry, so a rename made during this session can be
        // matched to the references that still use it.
        mRenames.push_back({mSelected->GetID(), mSelected->GetName()});
    }
}

bool EPathTool::Deactivate() {
    Note("Deactivate");
    // Tested before anything is changed, so a refusal leaves the window, the selection and the
    // references as they were. ApplyRenames needs unique names too, since a reference holds
    // nothing but a name.
    if (!CheckUniqueNames()) return false;
    ApplyRenames();
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
    if (EPolygonTool* tool = PolylineTool(); tool && mSelected) {
        tool->HideDialog();
        tool->SetPolygon(nullptr);
    }
    mDraggedPoint = nullptr;
    if (g_pEditor && g_pEditor->GetActiveTool() == this) g_pEditor->SetActiveTool(nullptr);
    return true;
}

void EPathTool::ReleaseOutline() {
    EPolygonTool* tool = PolylineTool();
    if (!tool) return;
    // The polyline tool lets go of the path whether or not the window shows: it may be
    // freed.
    if (mSelected && tool->GetPolygon() == &mSelected->mPoints) tool->SetPolygon(nullptr);
    if (IsDialogShown()) {
        tool->HideDialog();
        tool->SetPolygon(nullptr);
    }
}

void EPathTool::ClearSelection() {
    // Must come before mSelected is cleared: ReleaseOutline compares the polyline tool's polygon
    // with that of the selected path.
    ReleaseOutline();
    mSelected = nullptr;
    mSelectedRow = -1;
    mDraggedPoint = nullptr;
}

void EPathTool::Reset() {
    Note("Reset");
    ClearSelection();
    if (mName) mName->SetText("");
    if (mList) mList->Clear();
    // Emptied together with the list, because the rows' data are indexes into this vector.
    mRowPaths.clear();
    mRenames.clear();
}

// The index of a path in mRowPaths, which is also the data of its row; -1 for null or an unlisted
// path. Null is turned away first because removed paths leave null slots that it would match.
int EPathTool::DataOf(const EPath* path) const {
    if (!path) return -1;
    for (size_t i = 0; i < mRowPaths.size(); ++i)
        if (mRowPaths[i] == path) return int(i);
    return -1;
}

// A row of a path the scene does not hold (a map reader's path it dropped) is not used.
std::unordered_set<const EPath*> EPathTool::ScenePaths() const {
    // Gathered as a set of addresses, so a listed pointer can be looked up without being
    // dereferenced.
    std::unordered_set<const EPath*> paths;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n))
            if (auto* path = dynamic_cast<const EPath*>(n->value)) paths.insert(path);
    return paths;
}

EPath* EPathTool::RowPath(int rowId) const {
    if (!mList || rowId < 0) return nullptr;
    for (int i = 0; i < mList->GetCount(); ++i)
        if (mList->GetIdAt(i) == rowId) {
            // Two numbers belong to a row: its id, by which the list is asked, and its data, which
            // leads to the path. Sorting moves rows, so the position i is not kept as either.
            const int data = mList->GetItemDataAt(i);
            EPath* path = data >= 0 && data < int(mRowPaths.size()) ? mRowPaths[size_t(data)] : nullptr;
            return path && ScenePaths().count(path) ? path : nullptr;
        }
    return nullptr;
}

int EPathTool::AddPath(EPath* path) {
    if (!mList || !path) return -1;
    int data = DataOf(path);
    // A listed path keeps its one row (a second would outlive its removal).
    if (data < 0) {
        mRowPaths.push_back(path);
        data = int(mRowPaths.size()) - 1;
        // The data ties the row to its slot in mRowPaths, whatever place the sort below gives it.
        mList->AddItem(path->GetName().ToNarrow(), data, false);
        mList->Sort(true);
    }
    mList->SelectByData(data, 0);
    mSelected = path;
    mSelectedRow = mList->GetSelected();
    mDraggedPoint = nullptr;
    // Only with the window open, because ShowProperties also opens the polyline tool's dialog;
    // paths read during a map load would otherwise bring it up.
    if (IsDialogShown()) ShowProperties();
    outline::SetBoxText(mName, path->GetName().ToNarrow());
    // The name as it is now, kept by id; ApplyRenames later looks for references that still hold
    // it.
    mRenames.push_back({path->GetID(), path->GetName()});
    return mSelectedRow;
}

void EPathTool::RemovePath(EPath* path) {
    const int data = DataOf(path);
    if (!path || data < 0 || !mList) return;
    int rowId = -1;
    // The row is searched by its data, since the list removes by id.
    for (int i = 0; i < mList->GetCount(); ++i)
        if (mList->GetItemDataAt(i) == data) rowId = mList->GetIdAt(i);
    if (rowId < 0) return;
    mList->RemoveItem(rowId);
    // The slot is emptied, not erased, so that the indexes held by other rows stay right. With A,
    // B, C listed, removing B leaves C at 2; if an undo brings B back, it gets the new slot 3.
    mRowPaths[size_t(data)] = nullptr;
    if (path == mSelected || mList->GetCount() == 0) {
        ClearSelection();
        if (mList) mList->Select(-1, 0);
        if (mName) mName->SetText("");
    } else {
        mSelectedRow = mList->GetSelected();
    }
    // Reached only for a listed path; an unlisted one has returned above and stays in the scene.
    if (EScene* scene = GetScene()) scene->RemovePath(path);
    const int32_t id = path->GetID();
    // Without its entries, a reference to the removed path's name is no longer renamed through it.
    mRenames.erase(std::remove_if(mRenames.begin(), mRenames.end(),
                                  [id](const PathNameEntry& entry) { return entry.id == id; }),
                   mRenames.end());
}

void EPathTool::ShowSpeed() {
    if (mSelected && mSpeed)
        outline::SetBoxText(mSpeed, protodialog::Format("%.1f", double(mSelected->mTravelSpeed)));
}

void EPathTool::ShowBezierOffset() {
    if (mSelected && mBezier)
        outline::SetBoxText(mBezier, protodialog::Format("%.f", double(mSelected->mBezierOffset)));
}

// Fills the dialog from the selected path and gives the polyline tool that path's points to edit.
// Without a selection it resets some controls and takes the outline away from the polyline tool.
void EPathTool::ShowProperties() {
    EPolygonTool* tool = PolylineTool();
    if (!mSelected) {
        if (mType) mType->Select(mTypeButtons[0]);
        if (mSpeed) mSpeed->SetText("");
        if (mDeleteAtEnd) mDeleteAtEnd->SetVisible(false);
        if (tool) {
            tool->HideDialog();
            tool->SetPolygon(nullptr);
        }
        return;
    }
    // Clamped because the value indexes the four type buttons; the collision mode below is held to
    // 0 to 2 for its three buttons.
    const int type = std::clamp(int(mSelected->mPathType), 0, 3);
    if (mType) mType->Select(mTypeButtons[type]);
    const int collision = std::clamp(int(mSelected->mCollisionMode), 0, 2);
    if (mCollision) mCollision->Select(mCollisionButtons[collision]);
    ShowBezierOffset();
    ShowSpeed();
    outline::SetBoxText(mName, mSelected->GetName().ToNarrow());
    if (mDeleteAtEnd) {
        // The flag is offered for the two one-way types; for Loop and PingPong the box is hidden
        // but the path keeps its value.
        mDeleteAtEnd->SetVisible(type == EPath::kForward || type == EPath::kBackward);
        mDeleteAtEnd->SetChecked(mSelected->mDeleteAtEnd);
    }
    if (tool) {
        if (tool->GetPolygon() != &mSelected->mPoints) tool->SetPolygon(&mSelected->mPoints);
        tool->ShowDialog();
    }
}

void EPathTool::SelectPath(EPath* path) {
    mSelected = path;
    mDraggedPoint = nullptr;
    if (mList) {
        mList->SelectByData(DataOf(path), 0);
        mSelectedRow = mList->GetSelected();
    }
    ShowProperties();
}

bool EPathTool::CheckUniqueNames() {
    EScene* scene = GetScene();
    if (!scene) return true;
    std::vector<const BLWString*> names;
    // Pointers to the names are collected, so sorting moves no strings; they hold good because no
    // path is changed before the function ends.
    for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n))
        if (const auto* path = dynamic_cast<const EPath*>(n->value)) names.push_back(&path->GetName());
    // Sorted, equal names stand side by side: thousands of paths are checked at once.
    std::sort(names.begin(), names.end(),
              [](const BLWString* a, const BLWString* b) { return a->Compare(b->GetText()) < 0; });
    for (size_t i = 1; i < names.size(); ++i)
        if (SamePathName(*names[i], *names[i - 1])) {
            if (g_pXMessageBox)
                g_pXMessageBox->Show(nullptr, kDuplicateText, "Error", XMessageBox::kOk, nullptr);
            return false;
        }
    return true;
}

// Works from the table of noted names: a path noted as "Path3" and now called "Harbour" turns a
// person's "Path3" into "Harbour". The table is not emptied here; Reset clears it, and RemovePath
// drops the entries of one path.
void EPathTool::ApplyRenames() {
    EScene* scene = GetScene();
    if (!scene) return;
    auto follow = [&](BLWString& reference) {
        for (const PathNameEntry& entry : mRenames) {
            if (!SamePathName(reference, entry.name)) continue;
            // The path is looked up by id, which a rename does not touch. If the scene no longer
            // has it, the reference stays as it is.
            if (auto* path = dynamic_cast<EPath*>(scene->FindPath(entry.id))) reference = path->GetName();
        }
    };
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = dynamic_cast<EPerson*>(n->value)) {
            follow(person->mStandardPathName);
            follow(person->mEscapePathName);
        }
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* vehicle = dynamic_cast<EVehicle*>(n->value)) {
            follow(vehicle->mStandardPath);
            follow(vehicle->mEscapePath);
        }
}

void EPathTool::DrawPaths() {
    if (!mList) return;
    // Built once for the whole pass; calling RowPath for each row would gather the scene's paths
    // again every time.
    const std::unordered_set<const EPath*> inScene = ScenePaths();
    for (int i = 0; i < mList->GetCount(); ++i) {
        const int data = mList->GetItemDataAt(i);
        EPath* path = data >= 0 && data < int(mRowPaths.size()) ? mRowPaths[size_t(data)] : nullptr;
        if (!path || !inScene.count(path)) continue;
        path->Refresh(false);
        path->Draw(path == mSelected);
    }
}

bool EPathTool::PickPath(float x, float y) {
    EScene* scene = GetScene();
    if (!scene) return false;
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    // The first path in scene order with a point within reach is taken, even if a later one has a
    // point nearer to the mouse.
    for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n))
        if (auto* path = dynamic_cast<EPath*>(n->value))
            if (path->mPoints.PickPoint(start, end, kPickDistance)) {
                SelectPath(path);
                return true;
            }
    return false;
}

bool EPathTool::StartWidthDrag(float x, float y) {
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    // The points on show here are those of the lane, not of the outline. They are matched by
    // index: lane point 2 changes the width stored for outline point 2, and a lane point without
    // such a partner cannot be dragged.
    EPolygon& lane = mSelected->GetNodeSet();
    EPolygonPoint* hit = lane.PickPoint(start, end, kPickDistance);
    if (!hit) return false;
    const std::vector<EPolygonPoint*> lanePoints = PathPointsOf(lane);
    const std::vector<EPolygonPoint*> points = PathPointsOf(mSelected->mPoints);
    const auto at = std::find(lanePoints.begin(), lanePoints.end(), hit);
    const size_t index = size_t(at - lanePoints.begin());
    if (at == lanePoints.end() || index >= points.size()) return false;
    const VisVector_cl position = hit->GetPosition();
    VisVector_cl anchor = position;
    // The anchor is where the mouse ray meets the point's height, not the point itself. The click
    // may be up to kPickDistance off, and measuring from the point would make the width jump by
    // that distance on the first step.
    IntersectRayWithHeight(x, y, position.z, anchor);
    mDraggedPoint = points[index];
    // The last point takes the first as its next, as a closed path does. With a single point that
    // is the point itself; DraggedWidth then returns 0 and the width is left alone.
    const EPolygonPoint* next = index + 1 < points.size() ? points[index + 1] : points.front();
    // Fixed for the whole drag, so pulling the handle across the centre line keeps narrowing and
    // does not start to widen on the other side.
    mDragSide = HandleSide(mDraggedPoint->GetPosition(), next->GetPosition(), position);
    mAnchor[0] = anchor.x, mAnchor[1] = anchor.y, mAnchor[2] = anchor.z, mAnchor[3] = 1.0f;
    // Pushed before the first step, while the path still has its old widths; the whole drag
    // becomes one undo step.
    EUndoDialog::Push(std::make_unique<EPathUndoEntry>("Alter path", mSelected, EPathUndoEntry::kAltered));
    return true;
}

void EPathTool::WidthDragStep(float x, float y) {
    VisVector_cl p;
    // Without a meeting point at the anchor's height the step is skipped and the anchor stays for
    // the next one.
    if (!IntersectRayWithHeight(x, y, mAnchor[2], p)) return;
    const std::vector<EPolygonPoint*> points = PathPointsOf(mSelected->mPoints);
    // Looked up again at each step by address alone, so a point that has left the outline since
    // the drag began is dropped and not read.
    const auto at = std::find(points.begin(), points.end(), mDraggedPoint);
    if (at == points.end()) {
        mDraggedPoint = nullptr;
        return;
    }
    const EPolygonPoint* next = at + 1 == points.end() ? points.front() : *(at + 1);
    const VisVector_cl anchor(mAnchor[0], mAnchor[1], mAnchor[2]);
    const float width = DraggedWidth(mDraggedPoint->GetPosition(), next->GetPosition(), mDragSide,
                                     mSelected->GetLaneOffset(mDraggedPoint), anchor, p);
    // A width of zero or less is not stored; the path keeps its last positive one.
    if (width > 0.0f) {
        if (PathAltHeld()) {
            for (EPolygonPoint* point : points) mSelected->SetLaneOffset(point, width);
        } else {
            mSelected->SetLaneOffset(mDraggedPoint, width);
        }
    }
    // Each step starts from the width already stored, so the anchor has to follow the mouse. From
    // 30, moves of 12 and then 5 outwards give 42 and 47; with a fixed anchor the 12 would be
    // counted twice.
    mAnchor[0] = p.x, mAnchor[1] = p.y, mAnchor[2] = p.z;
}

void EPathTool::OnControl(const XEvent* event) {
    XElement* sender = event->mSender;
    EScene* scene = GetScene();
    const int type = event->mType;
    if (type == XN_ACTIVATED || type == XN_HELD) {
        const bool held = type == XN_HELD;
        if (sender == mSpeedDown || sender == mSpeedUp) {
            if (!mSelected) return;
            // A held button moves in larger steps than a click. The clamp takes care of the ends:
            // at 0.3, a held "S-" would reach -0.2 and gives 0.1.
            const float step = (held ? 0.5f : 0.1f) * (sender == mSpeedUp ? 1.0f : -1.0f);
            mSelected->mTravelSpeed = std::clamp(mSelected->mTravelSpeed + step, kMinSpeed, kMaxSpeed);
            ShowSpeed();
            return;
        }
        if (sender == mBezierDown || sender == mBezierUp) {
            if (!mSelected) return;
            const float step = (held ? 50.0f : 10.0f) * (sender == mBezierUp ? 1.0f : -1.0f);
            mSelected->mBezierOffset = std::clamp(mSelected->mBezierOffset + step, 0.0f, kMaxBezierButtons);
            ShowBezierOffset();
            return;
        }
        // Holding has a meaning for the four step buttons alone; without this return, a held "New"
        // would pass for a control event to be looked at further.
        if (held) return;
    }
    if (type == XN_ACTIVATED) {
        if (sender == mNew && scene) {
            EPath* path = scene->CreatePath();
            if (!path) return;
            const int rows = mList ? mList->GetCount() : 0;
            // The number of rows before this path is listed: with 3 paths in the list the name
            // ends in 3. This does not rule out a clash after deletions, which CheckUniqueNames
            // finds on leaving. The name is set before AddPath so that the row and the noted name
            // have it.
            path->SetName(path->GetName() + BLWString(u"%d", rows));
            AddPath(path);
            EUndoDialog::Push(
                std::make_unique<EPathUndoEntry>("Create Path", path, EPathUndoEntry::kCreated));
            EditorLog("new path %s", path->GetName().ToNarrow().GetText());
        } else if (sender == mDelete) {
            if (!mSelected) return;
            EPath* doomed = mSelected;
            // The entry takes ownership, and RemovePath then takes the path out of the list and
            // the scene without freeing it, so undo can put the same object back.
            EUndoDialog::Push(
                std::make_unique<EPathUndoEntry>("Delete Path", doomed, EPathUndoEntry::kDeleted));
            RemovePath(doomed);
        } else if (sender == mType && mSelected) {
            for (int i = 0; i < 4; ++i)
                if (mType->GetSelected() == mTypeButtons[i]) mSelected->SetPathType(i);
            const bool oneWay =
                mSelected->mPathType == EPath::kForward || mSelected->mPathType == EPath::kBackward;
            if (mDeleteAtEnd) {
                mDeleteAtEnd->SetVisible(oneWay);
                mDeleteAtEnd->SetChecked(mSelected->mDeleteAtEnd);
            }
            if (EPolygonTool* tool = PolylineTool()) tool->UpdatePointCount();
        } else if (sender == mCollision && mSelected) {
            for (int i = 0; i < 3; ++i)
                if (mCollision->GetSelected() == mCollisionButtons[i]) mSelected->mCollisionMode = i;
        } else if (sender == mDeleteAtEnd && mSelected) {
            mSelected->mDeleteAtEnd = mDeleteAtEnd->IsChecked();
        }
        return;
    }
    if (type != XN_CHANGED) return;
    if (sender == mList) {
        mSelectedRow = event->mA.i;
        // Null when the row's path is not in the scene; the row is then forgotten too and
        // ShowProperties clears the selection's display.
        mSelected = RowPath(mSelectedRow);
        if (!mSelected) mSelectedRow = -1;
        mDraggedPoint = nullptr;
        ShowProperties();
        if (outline::ShiftHeld() && mSelected)
            if (ESceneCamera* camera = GetSceneCamera()) camera->LookAt(mSelected->GetStartPoint());
    } else if (sender == mName && mSelected && mList) {
        // The noted names are left untouched on purpose: the old name in them is what ApplyRenames
        // needs to find the references.
        mSelected->SetName(mName->GetText().ToWide());
        mList->SetItemText(mSelectedRow, mName->GetText());
        mList->Sort(true);
        // Sorting by the new text may have moved the row, so it is chosen again by its data, which
        // does not change.
        mList->SelectByData(DataOf(mSelected), 0);
        mSelectedRow = mList->GetSelected();
    } else if (sender == mSpeed && mSelected) {
        // A typed value is written back when the limits changed it: rewriting every
        // keystroke would leave no way to type a second digit.
        const float typed = PathTypedNumber(mSpeed->GetText());
        // For example "250" is stored as 100 and the box is set to "100.00", while "25" is within
        // the limits and the text stays as typed.
        const float speed = std::clamp(typed, kMinSpeed, kMaxSpeed);
        if (speed != typed) outline::SetBoxText(mSpeed, protodialog::Format("%.2f", double(speed)));
        mSelected->mTravelSpeed = speed;
    } else if (sender == mBezier && mSelected) {
        const float typed = PathTypedNumber(mBezier->GetText());
        // An offset above this limit, reached with the buttons, stays on the path until the box is
        // edited; typing 1500 gives 1000.
        const float offset = std::clamp(typed, 0.0f, kMaxBezierTyped);
        if (offset != typed) outline::SetBoxText(mBezier, protodialog::Format("%.f", double(offset)));
        mSelected->mBezierOffset = offset;
    }
}

bool EPathTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    const int type = event->mType;
    XElement* sender = event->mSender;
    if (type == XN_CLOSE) {
        // Left for the scene mode only with unique names; the mode change leaves the tool.
        if (!CheckUniqueNames()) return true;
        // Outside the paths mode there is no mode to change, so the tool is left directly.
        if (g_pEditor && g_pEditor->GetEditMode() == EEditor::kModePaths)
            g_pEditor->SetEditMode(EEditor::kModeScene);
        else
            Deactivate();
        return true;
    }
    if (sender && sender == g_pXDesktop) {
        if (type == XN_TICK) {
            DrawPaths();
            return true;
        }
        EPolygonTool* tool = PolylineTool();
        float x = 0, y = 0;
        // Picking a path by a point needs no selected one.
        if (type == XN_ACTIVATED && outline::ShiftHeld()) {
            if (PathEventPixel(event, x, y)) PickPath(x, y);
            return true;
        }
        if (!mSelected || !tool || !tool->IsDialogShown()) return false;
        // A Ctrl click that hits no lane point is not used up here and goes on to the polyline
        // tool below.
        if (type == XN_ACTIVATED && PathCtrlHeld() && PathEventPixel(event, x, y) && StartWidthDrag(x, y))
            return true;
        // While a width is being dragged, the drag events stop here, also those without a usable
        // position; the polyline tool would otherwise move outline points at the same time.
        if (type == XN_LDRAG && mDraggedPoint) {
            if (PathEventPixel(event, x, y)) WidthDragStep(x, y);
            return true;
        }
        if (type == 1 && mDraggedPoint) {
            mDraggedPoint = nullptr;
            return true;
        }
        return tool->OnEvent(event);
    }
    if (!sender) return false;
    OnControl(event);
    // These three types count as handled even when OnControl had nothing to do for the sender.
    return type == XN_ACTIVATED || type == XN_HELD || type == XN_CHANGED;
}
