/*
 * Lets the user edit the scene's streets from a dialog and the 3-D view, and supplies the undo
 * steps for making, deleting and widening them. Input arrives in OnEvent: desktop events pick
 * streets, drag widths or go on to the polyline tool, while control events change the current
 * street. mRowStreets is the snapshot behind the list, whose rows carry indices into it, so
 * Activate must refill both after streets are added or removed. SelectStreet keeps mCurrent, the
 * controls and the polyline tool's polygon in step. Type and width changes end in Register, and
 * undo entries reach the tool through gStreetTool.
 */
#include "editor/tools/streettool.h"

#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/street.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/tools/pathtool.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The tool made last, so that undo entries, which hold no pointer to it, can refresh its list. It
// is null once that tool is gone.
EStreetTool* gStreetTool = nullptr;

constexpr int kStreetKeyLeftCtrl = 66, kStreetKeyRightCtrl = 67;
constexpr int kStreetKeyLeftAlt = 68, kStreetKeyRightAlt = 69;

bool StreetKeyDown(int key) {
    return GetXInput().IsKeyDown(key);
}

// Fetches the event's position in render pixels. On false a coordinate was infinite or NaN, and x
// and y, already overwritten, must not be used.
bool StreetEventPixel(const XEvent* event, float& x, float& y) {
    x = event->mA.f, y = event->mB.f;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    ViewToRenderPixels(x, y);
    return true;
}

// Copies the point pointers in list order, so that callers can index, reverse and look ahead. The
// points still belong to the polygon, so the result holds only until its points change.
std::vector<EPolygonPoint*> StreetPointsOf(const EPolygon& polygon) {
    std::vector<EPolygonPoint*> points;
    for (auto* node = polygon.mPointList.GetHead(); node; node = node->next) points.push_back(node->value);
    return points;
}

// The scene's streets in id order.
std::vector<EStreet*> SceneStreets() {
    std::vector<EStreet*> streets;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mStreets.First(); n; n = scene->mStreets.Next(n))
            if (auto* street = dynamic_cast<EStreet*>(n->value)) streets.push_back(street);
    return streets;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Undo

EStreetUndoEntry::EStreetUndoEntry(const char* description, EStreet* street, Kind kind)
    : mKind(kind), mStreet(street) {
    mDescription = description;
    // An entry made as kDeleted owns the street at once, so the caller has to take it out of the
    // scene; the other kinds do not own it.
    mOwned = kind == kDeleted;
    if (kind == kAltered && street) {
        // The widths are read now, so the entry must be made before the change. The last point is
        // left out because it answers with its predecessor's width: four points give three saved
        // widths.
        const std::vector<EPolygonPoint*> points = StreetPointsOf(street->mPoints);
        for (size_t i = 0; i + 1 < points.size(); ++i) mWidths.push_back(street->GetWidth(points[i]));
    }
}

EStreetUndoEntry::~EStreetUndoEntry() {
    if (mOwned) delete mStreet;
}

// Each call moves the entry to its opposite state, so one method serves both directions: created
// and deleted change places, while an altered entry swaps its widths with the street's.
void EStreetUndoEntry::Toggle() {
    if (!mStreet) return;
    EScene* scene = GetScene();
    switch (mKind) {
        case kCreated:
            mKind = kDeleted;
            // Ownership passes to the entry as the street leaves the scene, so the destructor
            // frees it if the step is not reversed.
            mOwned = true;
            if (scene) scene->RemoveActor(mStreet);
            // Only a visible tool needs its list refilled now; a hidden one refills it in
            // ShowDialog.
            if (gStreetTool && gStreetTool->IsShown()) gStreetTool->Activate();
            break;
        case kAltered: {
            // Widths are matched by position along the line, not by point id, and the loop stops
            // at the shorter list if the number of points has changed since.
            const std::vector<EPolygonPoint*> points = StreetPointsOf(mStreet->mPoints);
            for (size_t i = 0; i < mWidths.size() && i < points.size(); ++i) {
                // The swap keeps the replaced value for the next toggle: a saved 10 against a
                // current 20 leaves 10 in the street and 20 in the entry.
                const float now = mStreet->GetWidth(points[i]);
                mStreet->mWidths[points[i]->mPointID] = mWidths[i];
                mWidths[i] = now;
            }
            EStreetTool::Register(mStreet);
            break;
        }
        case kDeleted:
            mKind = kCreated;
            // The scene has the street again, so the entry gives up ownership; otherwise its
            // destructor would free a street still in use.
            mOwned = false;
            if (scene) scene->AddActor(mStreet, false);
            if (gStreetTool && gStreetTool->IsShown()) gStreetTool->Activate();
            break;
    }
}

// ---------------------------------------------------------------------------------------
// Tool

EStreetTool::EStreetTool() : EEditorSeam("EStreetTool") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Street editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    mList = dynamic_cast<XListBox*>(mHolder->FindControl("StreetList"));
    mName = dynamic_cast<XEditBox*>(mHolder->FindControl("StreetName"));
    mType = dynamic_cast<XRadioGroup*>(mHolder->FindControl("StreetType"));
    if (mType) {
        mCarButton = mType->AddButton("Carstreet");
        mWaterButton = mType->AddButton("Waterstreet");
        mType->Select(mCarButton);
    }
    mRouterTest = mHolder->FindControl("RouterTest");
    if (mRouterTest) mRouterTest->SetActive(false);
    gStreetTool = this;
}

EStreetTool::~EStreetTool() {
    // A newer tool may have taken the pointer, so it is cleared only if it still names this one.
    if (gStreetTool == this) gStreetTool = nullptr;
    mHolder->Free();
    delete mHolder;
}

XDialog* EStreetTool::GetDialog() const {
    return mHolder->GetDialog();
}

bool EStreetTool::IsShown() const {
    XDialog* dialog = GetDialog();
    return dialog && dialog->IsVisible();
}

XElement* EStreetTool::GetControl(const char* name) const {
    return mHolder->FindControl(name);
}

EPolygonTool* EStreetTool::PolylineTool() const {
    return g_pEditor ? g_pEditor->GetPolylineTool() : nullptr;
}

void EStreetTool::Register(EStreet* street) {
    if (!street) return;
    // The outlines are rebuilt first, so that the street is up to date when AddStreet receives it.
    street->RebuildOutlines();
    ERouteFinder::Get().AddStreet(street, 1);
    Note("ERouteFinder", "AddStreet");
}

void EStreetTool::ShowDialog() {
    Note("ShowDialog");
    // Forgetting the current street makes Activate fall back to the last one in the list.
    mCurrent = nullptr;
    mDraggedPoint = nullptr;
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(true);
    Activate();
}

void EStreetTool::HideDialog() {
    Note("HideDialog");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
    Deactivate();
}

void EStreetTool::Activate() {
    if (!mList) return;
    mList->Clear();
    // Rows and snapshot are filled together: a row with data i stands for mRowStreets[i]. mCurrent
    // is only compared as a pointer below, so it may still name a street that has left the scene.
    mRowStreets = SceneStreets();
    for (size_t i = 0; i < mRowStreets.size(); ++i)
        mList->AddItem(mRowStreets[i]->GetName().ToNarrow(), int(i), false);
    // The current street when it is still listed, else the last one.
    EStreet* keep =
        std::find(mRowStreets.begin(), mRowStreets.end(), mCurrent) != mRowStreets.end() ? mCurrent : nullptr;
    if (!keep && !mRowStreets.empty()) keep = mRowStreets.back();
    SelectStreet(keep);
}

void EStreetTool::Deactivate() {
    mDraggedPoint = nullptr;
    EPolygonTool* tool = PolylineTool();
    if (!tool) return;
    // The polyline tool lets go of a street of this tool whether or not its window shows.
    if (mCurrent && tool->GetPolygon() == &mCurrent->mPoints) tool->SetPolygon(nullptr);
    // The window is closed only when the polyline tool works for this tool or for nobody; any
    // other owner keeps it.
    if (tool->IsDialogShown() && (tool->GetOwner() == this || !tool->GetOwner())) {
        tool->HideDialog();
        tool->SetPolygon(nullptr);
        tool->SetOwner(nullptr);
    }
}

// Without the radio group the answer is the car street.
int EStreetTool::TypeOfButtons() const {
    return mType && mType->GetSelected() == mWaterButton ? EStreet::kWaterStreet : EStreet::kCarStreet;
}

void EStreetTool::ShowType(int type) {
    if (mType) mType->Select(type == EStreet::kWaterStreet ? mWaterButton : mCarButton);
}

// Unlike Deactivate, this does not ask who owns the polyline tool: its polygon is dropped and an
// open window closed.
void EStreetTool::ReleaseOutline() {
    EPolygonTool* tool = PolylineTool();
    if (!tool) return;
    tool->SetPolygon(nullptr);
    if (tool->IsDialogShown()) {
        tool->HideDialog();
        tool->SetOwner(nullptr);
    }
}

// Looks the street up in mRowStreets, not in the scene, so a street made since the last Activate
// counts as unlisted and clears the selection.
void EStreetTool::SelectStreet(EStreet* street) {
    // A dragged point belongs to the former street's line, so any new selection ends the drag.
    mDraggedPoint = nullptr;
    const auto at = street ? std::find(mRowStreets.begin(), mRowStreets.end(), street) : mRowStreets.end();
    if (!mList || at == mRowStreets.end()) {
        mCurrent = nullptr;
        if (mList) mList->Select(-1, 0);
        if (mName) mName->SetText("");
        ReleaseOutline();
        return;
    }
    mList->SelectByData(int(at - mRowStreets.begin()), 0);
    mCurrent = street;
    outline::SetBoxText(mName, street->GetName().ToNarrow());
    ShowType(street->mStreetType);
    if (EPolygonTool* tool = PolylineTool()) {
        tool->SetPolygon(&street->mPoints);
        // Ownership is claimed only when this call opens the window; one that is already open
        // keeps its owner.
        if (!tool->IsDialogShown()) {
            tool->ShowDialog();
            tool->SetOwner(this);
        }
    }
}

// Goes from row id to street in two steps: the matching row gives its data, and the data indexes
// mRowStreets. An unknown id or data out of range gives null.
EStreet* EStreetTool::RowStreet(int rowId) const {
    if (!mList || rowId < 0) return nullptr;
    for (int i = 0; i < mList->GetCount(); ++i)
        if (mList->GetIdAt(i) == rowId) {
            const int data = mList->GetItemDataAt(i);
            return data >= 0 && data < int(mRowStreets.size()) ? mRowStreets[size_t(data)] : nullptr;
        }
    return nullptr;
}

// Runs on each desktop tick. Every street is refreshed before it is drawn, and Draw is told which
// one is current.
void EStreetTool::DrawStreets() {
    for (EStreet* street : SceneStreets()) {
        street->Refresh();
        street->Draw(street == mCurrent);
    }
}

bool EStreetTool::PickStreet(float x, float y) {
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    // The first hit in id order wins, even if a later street has a point nearer to the ray.
    for (EStreet* street : SceneStreets())
        if (street->mPoints.PickPoint(start, end, kPickDistance)) {
            SelectStreet(street);
            return true;
        }
    return false;
}

// Begins a width drag when the click hits an outline point: it finds the matching centre point,
// fixes the side and the anchor, and saves the widths for undo. It needs a current street. On
// false nothing was hit and the drag state is unchanged.
bool EStreetTool::StartWidthDrag(float x, float y) {
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    const std::vector<EPolygonPoint*> points = StreetPointsOf(mCurrent->mPoints);
    // The handles: the outline points on either side, one per centre point.
    for (EPolygon* side : {&mCurrent->mRightOutline, &mCurrent->mLeftOutline}) {
        EPolygonPoint* hit = side->PickPoint(start, end, kPickDistance);
        if (!hit) continue;
        std::vector<EPolygonPoint*> handles = StreetPointsOf(*side);
        // The left outline runs against the centre line.
        if (side == &mCurrent->mLeftOutline) std::reverse(handles.begin(), handles.end());
        // The handle's place now equals the index of its centre point: with four points, the first
        // one of the left outline pairs with centre point 3 after the reversal. A place beyond the
        // centre line is skipped.
        const size_t index = size_t(std::find(handles.begin(), handles.end(), hit) - handles.begin());
        if (index >= points.size()) continue;
        const VisVector_cl position = hit->GetPosition();
        VisVector_cl anchor = position;
        // The drag starts where the ray crosses the handle's height, not at the handle, so a click
        // slightly beside it does not make the width jump.
        IntersectRayWithHeight(x, y, position.z, anchor);
        // The centre point is remembered rather than the handle, because the drag steps rebuild
        // the outlines through Register.
        mDraggedPoint = points[index];
        // The last centre point has no segment after it, so the pair moves back by one below: with
        // points 0 to 3, a grab at 3 is judged on the segment from 2 to 3.
        const EPolygonPoint* next = index + 1 < points.size() ? points[index + 1] : points.front();
        const EPolygonPoint* from = mDraggedPoint;
        // The last point's width is its predecessor's: its side is judged on that segment.
        if (next == points.front() && index > 0) from = points[index - 1], next = mDraggedPoint;
        mDragSide = HandleSide(from->GetPosition(), next->GetPosition(), position);
        mAnchor[0] = anchor.x, mAnchor[1] = anchor.y, mAnchor[2] = anchor.z, mAnchor[3] = 1.0f;
        // One entry covers the whole drag. It is pushed before the first step changes a width, and
        // the steps push none, so a single undo takes the drag back.
        EUndoDialog::Push(
            std::make_unique<EStreetUndoEntry>("Alter street", mCurrent, EStreetUndoEntry::kAltered));
        return true;
    }
    return false;
}

// Works in increments: the move from the anchor to p, on the plane at the anchor's height, changes
// the present width, and p becomes the next anchor.
void EStreetTool::WidthDragStep(float x, float y) {
    VisVector_cl p;
    if (!IntersectRayWithHeight(x, y, mAnchor[2], p)) return;
    const std::vector<EPolygonPoint*> points = StreetPointsOf(mCurrent->mPoints);
    const auto at = std::find(points.begin(), points.end(), mDraggedPoint);
    // The dragged point is no longer part of the line, so there is nothing left to widen and the
    // drag ends.
    if (at == points.end()) {
        mDraggedPoint = nullptr;
        return;
    }
    const EPolygonPoint* next = at + 1 == points.end() ? points.front() : *(at + 1);
    const VisVector_cl anchor(mAnchor[0], mAnchor[1], mAnchor[2]);
    const float width = DraggedWidth(mDraggedPoint->GetPosition(), next->GetPosition(), mDragSide,
                                     mCurrent->GetWidth(mDraggedPoint), anchor, p);
    // A width of zero or less is refused and the previous one stays.
    if (width > 0.0f) {
        if (StreetKeyDown(kStreetKeyLeftAlt) || StreetKeyDown(kStreetKeyRightAlt)) {
            for (EPolygonPoint* point : points) mCurrent->mWidths[point->mPointID] = width;
        } else {
            // The last point answers with its predecessor's width: that one is changed.
            const EPolygonPoint* owner =
                at + 1 == points.end() && at != points.begin() ? *(at - 1) : mDraggedPoint;
            mCurrent->mWidths[owner->mPointID] = width;
        }
        Register(mCurrent);
    }
    // The anchor follows even when the width was refused, so the next step measures from the
    // latest position.
    mAnchor[0] = p.x, mAnchor[1] = p.y, mAnchor[2] = p.z;
}

// Desktop events are tried in a fixed order: tick, Shift pick, Ctrl width drag and a running drag
// come before the polyline tool, which gets the rest.
bool EStreetTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    const int type = event->mType;
    XElement* sender = event->mSender;
    if (sender && sender == g_pXDesktop) {
        if (type == XN_TICK) {
            DrawStreets();
            return true;
        }
        EPolygonTool* tool = PolylineTool();
        float x = 0, y = 0;
        // Picking a street by a point needs no current one.
        if (type == XN_ACTIVATED && outline::ShiftHeld()) {
            if (StreetEventPixel(event, x, y)) PickStreet(x, y);
            return true;
        }
        if (!mCurrent || !tool || !tool->IsDialogShown()) return false;
        const bool ctrl = StreetKeyDown(kStreetKeyLeftCtrl) || StreetKeyDown(kStreetKeyRightCtrl);
        // A Ctrl click that hits no handle falls through to the polyline tool.
        if (type == XN_ACTIVATED && ctrl && StreetEventPixel(event, x, y) && StartWidthDrag(x, y))
            return true;
        if (type == XN_LDRAG && mDraggedPoint) {
            if (StreetEventPixel(event, x, y)) WidthDragStep(x, y);
            return true;
        }
        if (type == 1 && mDraggedPoint) {
            // Only the grip on the point ends here; the widths set by the steps stay.
            mDraggedPoint = nullptr;
            return true;
        }
        return tool->OnEvent(event);
    }
    if (!sender) {
        // The polyline tool's news about the current street's points: it follows.
        if (type == XN_CHANGED && mCurrent && event->mData == &mCurrent->mPoints) mCurrent->Refresh();
        return type == XN_CHANGED;
    }
    EScene* scene = GetScene();
    if (type == XN_ACTIVATED) {
        if (sender == mNew && scene) {
            EStreet* street = scene->CreateStreet();
            if (!street) return true;
            street->SetName(u"Unnamed");
            // The new street is registered here only if the buttons ask for another type than the
            // one it was made with.
            if (street->mStreetType != TypeOfButtons()) {
                street->mStreetType = TypeOfButtons();
                Register(street);
            }
            // Set before Activate, which keeps a listed current street and therefore selects the
            // new one.
            mCurrent = street;
            Activate();
            EUndoDialog::Push(
                std::make_unique<EStreetUndoEntry>("Create street", street, EStreetUndoEntry::kCreated));
            return true;
        }
        if (sender == mDelete) {
            if (!mCurrent || !scene) return true;
            EStreet* doomed = mCurrent;
            // The entry takes ownership before the street leaves the scene. The polyline tool and
            // mCurrent let go before the removal, so neither still refers to the street, and
            // Activate then selects the last remaining one.
            EUndoDialog::Push(
                std::make_unique<EStreetUndoEntry>("Delete street", doomed, EStreetUndoEntry::kDeleted));
            ReleaseOutline();
            mCurrent = nullptr;
            scene->RemoveStreet(doomed);
            Activate();
            return true;
        }
        if (sender == mType) {
            // Clicking the type the street already has does nothing. A real change is registered
            // but pushes no undo entry.
            if (mCurrent && mCurrent->mStreetType != TypeOfButtons()) {
                mCurrent->mStreetType = TypeOfButtons();
                Register(mCurrent);
            }
            return true;
        }
        return sender == mRouterTest;
    }
    if (type == XN_CHANGED) {
        if (sender == mList) {
            EStreet* street = RowStreet(event->mA.i);
            if (!street) {
                mCurrent = nullptr;
                ReleaseOutline();
                if (mName) mName->SetText("");
            } else {
                SelectStreet(street);
                if (EPolygonTool* tool = PolylineTool(); tool && !tool->IsDialogShown()) tool->ShowDialog();
            }
            // With Shift held, choosing a row also turns the camera to the street's first point;
            // the count check ensures that there is a head to read.
            if (mCurrent && mCurrent->mPoints.GetPointCount() > 0 && outline::ShiftHeld())
                if (ESceneCamera* camera = GetSceneCamera())
                    camera->LookAt(mCurrent->mPoints.mPointList.GetHead()->value->GetPosition());
            return true;
        }
        if (sender == mName) {
            if (mCurrent && mList) {
                // The name is applied at each change of the box, without an undo entry, and the
                // row's text follows it.
                mCurrent->SetName(mName->GetText().ToWide());
                mList->SetItemText(mList->GetSelected(), mName->GetText());
            }
            return true;
        }
    }
    return false;
}
