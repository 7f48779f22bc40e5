/*
 * Edits stopping points through a dialog and through drags in the 3-D view, changing the points
 * directly without pushing undo entries here. OnEvent sorts the events: a press in the view sets
 * mAnchor, and the drag methods measure from it and carry it along. Select brings the dialog in
 * line with the current point, and UpdateHighlight passes that point on for drawing while the
 * window is visible. List rows and path items hold indices into mRowPoints and mPaths, so each
 * list must be filled and emptied together with its vector.
 */
#include "editor/tools/stoppingpointtool.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/shapes/stoppingpoint.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"

#include <cmath>

namespace {

EStoppingPointTool* gStoppingTool = nullptr;

// The order matters: a text's index is also the index of its button and the value written to
// mKind.
constexpr const char* kTypeTexts[3] = {"Bus stop", "Taxi stand", "Car halt"};

// Unlike a selection, a point reported here only gains a row; the current point stays as it is.
void ListReadStoppingPoint(EStoppingPoint* point) {
    if (gStoppingTool) gStoppingTool->AddPoint(point);
}

bool StoppingKey(int code) {
    return GetXInput().IsKeyDown(code);
}

// The meeting point of the mouse ray (a toolkit screen point) with the plane at the height.
bool StoppingRayAtHeight(float x, float y, float height, VisVector_cl& point) {
    // Works on copies of x and y. False means that the mouse position is not usable or the ray
    // misses the plane; callers then leave their point alone.
    ViewToRenderPixels(x, y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (!IntersectRayWithHeight(x, y, height, point)) return false;
    point.w = 1;
    return true;
}

// Only w is dropped; z is kept and counts in the length. (3, 4, 0, 1) becomes (0.6, 0.8, 0, 0),
// and a zero vector comes back unchanged instead of being divided by zero.
VisVector_cl StoppingFlat(const VisVector_cl& v) {
    VisVector_cl out(v.x, v.y, v.z, 0);
    const float length = out.GetLength();
    return length > 0.0f ? out * (1.0f / length) : out;
}

} // namespace

EStoppingPointTool* EStoppingPointTool::GetInstance() {
    return gStoppingTool;
}

EStoppingPointTool::EStoppingPointTool() : EEditorSeam("EStoppingPointTool") {
    gStoppingTool = this;
    EStoppingPoint::SetEditorListSink(ListReadStoppingPoint);
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Stopping Points", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, 2, 20);
    // With a screen height of 720 and a dialog 300 high, y is 720 - 302 = 418, which leaves a
    // margin of 2 below the window.
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(false);
        // Into the lower left corner.
        dialog->MoveTo(2.0f, XScreenHeight() - (dialog->GetRect().height + 2.0f));
    }
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    mList = dynamic_cast<XListBox*>(mHolder->FindControl("StopPointsList"));
    mName = dynamic_cast<XEditBox*>(mHolder->FindControl("Name"));
    mPathList = dynamic_cast<XDropList*>(mHolder->FindControl("PathList"));
    mType = dynamic_cast<XRadioGroup*>(mHolder->FindControl("Type"));
    if (mType)
        for (int i = 0; i < 3; ++i) mTypeButtons[i] = mType->AddButton(kTypeTexts[i]);
    mGoto = mHolder->FindControl("Goto");
    mRandomHalt = dynamic_cast<XCheckBox*>(mHolder->FindControl("RandomHalt"));
}

EStoppingPointTool::~EStoppingPointTool() {
    if (gStoppingTool == this) {
        gStoppingTool = nullptr;
        EStoppingPoint::SetEditorListSink(nullptr);
        // The highlighted point is kept outside the tool, so it has to be cleared when the tool
        // goes.
        EStoppingPoint::SetHighlighted(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

// The highlight depends on the window's visibility and on mCurrent, so this must run after either
// changes.
void EStoppingPointTool::UpdateHighlight() {
    XDialog* dialog = mHolder->GetDialog();
    EStoppingPoint::SetHighlighted(dialog && dialog->IsVisible() ? mCurrent : nullptr);
}

void EStoppingPointTool::ShowDialog() {
    Note("ShowDialog");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
    Activate();
    UpdateHighlight();
}

void EStoppingPointTool::Activate() {
    if (!mPathList) return;
    mPathList->Clear();
    mPaths.clear();
    // Value 0 stands for no path, so the paths count from 1. The third path gets value 3, and
    // PathItem turns it back into mPaths[2].
    mPathList->AddItem("none", 0);
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n))
            if (auto* path = dynamic_cast<EPath*>(n->GetValue())) {
                mPaths.push_back(path);
                mPathList->AddItem(path->GetName().ToNarrow(), uint32_t(mPaths.size()));
            }
}

// The current point is kept, so ShowDialog highlights it again.
void EStoppingPointTool::HideDialog() {
    Note("HideDialog");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    UpdateHighlight();
}

void EStoppingPointTool::Reset() {
    Note("Reset");
    mCurrent = nullptr;
    if (mList) mList->Clear();
    mRowPoints.clear();
    mRowIndex = -1;
    UpdateHighlight();
}

// Returns the new row's id, or -1 without a list or a point. It does not select the row; a caller
// that wants that calls Select afterwards.
int EStoppingPointTool::AddPoint(EStoppingPoint* point) {
    if (!mList || !point) return -1;
    mRowPoints.push_back(point);
    return mList->AddItem(point->GetName().ToNarrow(), int(mRowPoints.size() - 1), false);
}

// Null can also mean a slot whose point was deleted, as deletion empties the slot and leaves it in
// place.
EStoppingPoint* EStoppingPointTool::RowPoint(int id) const {
    if (!mList || id < 0) return nullptr;
    const int data = mList->GetItemData(id);
    return data >= 0 && size_t(data) < mRowPoints.size() ? mRowPoints[size_t(data)] : nullptr;
}

// Expects mPathList to exist, which both callers make sure of. Value 0 and values past the end
// give null, and a negative one becomes a huge unsigned number and fails the same test.
EPath* EStoppingPointTool::PathItem(int id) const {
    const uint32_t value = mPathList->GetItemData(id);
    return value >= 1 && value <= mPaths.size() ? mPaths[value - 1] : nullptr;
}

void EStoppingPointTool::Select(EStoppingPoint* point) {
    mCurrent = point;
    UpdateHighlight();
    if (!point) return;
    point->SetPosition(point->mPosition);
    if (mList) {
        // mRowIndex is a position in the list, not an id. It starts at the last row, or 0 for an
        // empty list, and keeps that when the point has no row.
        mRowIndex = mList->GetCount() > 0 ? mList->GetCount() - 1 : 0;
        for (int i = 0; i < mList->GetCount(); ++i)
            if (RowPoint(mList->GetIdAt(i)) == point) {
                mRowIndex = i;
                break;
            }
        mList->SelectAt(mRowIndex, 0);
    }
    if (mName) mName->SetText(point->GetName().ToNarrow());
    // A kind outside 0 to 2 has no button, so the group keeps its selection and the array is not
    // read out of bounds.
    if (mType && point->mKind >= 0 && point->mKind <= 2) mType->Select(mTypeButtons[point->mKind]);
    if (mPathList) {
        int item = mPathList->FindItem("none");
        // Selecting can change the point: its path is kept only if the list, as last filled by
        // Activate, holds that same path under its name.
        if (point->mPath) {
            const int named = mPathList->FindItem(point->mPath->GetName().ToNarrow());
            // A path that left the scene is dropped.
            if (named >= 0 && PathItem(named) == point->mPath)
                item = named;
            else
                point->mPath = nullptr;
        }
        mPathList->Select(item);
    }
    if (mRandomHalt) {
        // For the other kinds the box is inactive, but it still shows the stored flag, which a
        // change of kind does not reset.
        mRandomHalt->SetActive(point->mKind == EStoppingPoint::kCarHalt);
        mRandomHalt->SetChecked(point->mRandomHalt);
    }
}

// The anchor lies in the level plane through the current point, not on the ground, so hills under
// the mouse do not disturb the drag. If the ray misses the plane, the old anchor stays.
void EStoppingPointTool::SetAnchorAtPoint(float x, float y) {
    if (!mCurrent) return;
    VisVector_cl meet;
    if (StoppingRayAtHeight(x, y, mCurrent->mPosition.z, meet)) mAnchor = meet;
}

void EStoppingPointTool::DragMove(float x, float y) {
    if (!mCurrent) return;
    VisVector_cl meet;
    if (!StoppingRayAtHeight(x, y, mCurrent->mPosition.z, meet)) return;
    // Anchor and meeting point lie at the same height, so the move is level: from (10, 10, 5) to
    // (12, 13, 5) the offset is (2, 3, 0).
    VisVector_cl offset = meet - mAnchor;
    offset.w = 0;
    mAnchor = meet;
    VisVector_cl moved = mCurrent->mPosition + offset;
    moved.w = 1;
    mCurrent->SetPosition(moved);
}

void EStoppingPointTool::DragHeight(float x, float y) {
    if (!mCurrent) return;
    ViewToRenderPixels(x, y);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    const VisVector_cl dir = StoppingFlat(end - start);
    VisVector_cl toAnchor = mAnchor - start;
    toAnchor.w = 0;
    const float distance = toAnchor.GetLength();
    // Takes the height of the new mouse ray at the anchor's distance from the ray's start. With
    // start.z 100, distance 200 and dir.z -0.45 that is 10; an anchor at 5 gives dz = 5.
    const float dz = start.z + distance * dir.z - mAnchor.z;
    if (!std::isfinite(dz)) return;
    // The anchor rises with the point, so it stays in the point's plane and the same drag can go
    // on with DragMove without a jump in height.
    mAnchor.z += dz;
    const VisVector_cl& p = mCurrent->mPosition;
    mCurrent->SetPosition(VisVector_cl(p.x, p.y, p.z + dz, 1));
}

void EStoppingPointTool::DragRotate(float x, float y) {
    if (!mCurrent) return;
    const VisVector_cl p = mCurrent->mPosition;
    VisVector_cl meet;
    if (!StoppingRayAtHeight(x, y, p.z, meet)) return;
    // Directions from the point to the previous and to the present mouse position; the turn
    // between them is added to the rotation.
    const VisVector_cl a = StoppingFlat(mAnchor - p), b = StoppingFlat(meet - p);
    float angle = std::acos(a.Dot(b));
    // acos gives only the size of the angle, and the sign comes from the z part of the cross
    // product. From (1, 0) to (0, 1) that part is 1 and the turn about +1.57; the other way round
    // it is -1 and the turn negative.
    if (a.x * b.y - a.y * b.x < 0.0f) angle = -angle;
    // Rounding can push the dot product just past 1, where acos gives no number; such a result
    // must not reach the rotation.
    if (std::isfinite(angle) && std::fabs(angle) > kMinTurn)
        mCurrent->SetRotation(mCurrent->mRotation * VisMath_cl::RadEulerToMatrix(angle, 0.0f, 0.0f));
    mAnchor = meet;
}

bool EStoppingPointTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    const bool fromView = sender && sender == g_pXDesktop;
    if (event->mType == XN_CLOSE) {
        HideDialog();
        if (g_pEditor) g_pEditor->SetEditMode(1);
        return true;
    }
    if (event->mType == XN_ACTIVATED && fromView) SetAnchorAtPoint(event->mA.f, event->mB.f);
    switch (event->mType) {
        case XN_ACTIVATED:
            // Without this a null sender would equal a control that was not found, and its branch
            // would run.
            if (!sender) return true;
            if (sender == mNew) {
                EScene* scene = GetScene();
                if (!scene) return true;
                mCurrent = scene->CreateStoppingPoint();
                if (!mCurrent) return true;
                VisVector_cl target(0, 0, 0, 1);
                if (const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext())
                    PickViewGroundPoint(context->GetWidth() * 0.5f, context->GetHeight() * 0.5f, target);
                // The point starts 5 units above the ground found under the middle of the view.
                target.z += 5.0f;
                target.w = 1;
                mCurrent->SetPosition(target);
                mCurrent->SetRotation(VisMatrix3x3_cl());
                // The row must exist before Select, which searches the list for it.
                AddPoint(mCurrent);
                Select(mCurrent);
            } else if (sender == mDelete) {
                if (mCurrent && mList && mList->GetSelected() >= 0) {
                    // A copy is needed because mCurrent is cleared before the point is deleted.
                    // The row, the slot and the highlight also let go of it first.
                    EStoppingPoint* point = mCurrent;
                    if (EScene* scene = GetScene()) scene->RemoveActor(point);
                    mList->RemoveItem(mList->GetSelected());
                    // Emptied, not erased: after deleting the point at 1, the row with value 2
                    // still finds its own slot.
                    for (EStoppingPoint*& listed : mRowPoints)
                        if (listed == point) listed = nullptr;
                    mCurrent = nullptr;
                    mRowIndex = -1;
                    UpdateHighlight();
                    // No step can bring it back: nothing refers to it any more.
                    delete point;
                }
            } else if (sender == mType) {
                if (mCurrent) {
                    // The button's index becomes the kind; if no button matches, the kind stays.
                    for (int i = 0; i < 3; ++i)
                        if (mType->GetSelected() == mTypeButtons[i]) mCurrent->mKind = i;
                    if (mRandomHalt) mRandomHalt->SetActive(mCurrent->mKind == EStoppingPoint::kCarHalt);
                }
            } else if (sender == mGoto) {
                if (mCurrent)
                    if (ESceneCamera* camera = GetSceneCamera()) camera->LookAt(mCurrent->mPosition);
            } else if (sender == mRandomHalt) {
                if (mCurrent) mCurrent->mRandomHalt = mRandomHalt->IsChecked();
            }
            return true;
        case XN_RDOWN:
            // The first right drag measures its turn from this anchor.
            if (fromView) SetAnchorAtPoint(event->mA.f, event->mB.f);
            return true;
        case XN_CHANGED:
            if (sender && sender == mList) {
                const int id = mList->GetSelected();
                // With no row selected the fields are emptied, but mCurrent stays and can still be
                // edited.
                if (id == -1) {
                    if (mName) mName->SetText("");
                    if (mPathList) mPathList->SelectAt(0);
                } else {
                    Select(RowPoint(id));
                }
            } else if (sender && sender == mName) {
                if (mCurrent) {
                    mCurrent->SetName(mName->GetText().ToWide());
                    // Uses the position that Select stored, so mRowIndex must still belong to the
                    // current point.
                    if (mList) mList->SetItemTextAt(mRowIndex, mName->GetText());
                    Select(mCurrent);
                }
            } else if (sender && sender == mPathList) {
                // Choosing "none" clears the path, as PathItem gives null for it; no selection at
                // all leaves the path as it was.
                if (mCurrent && mPathList->GetSelected() != -1)
                    mCurrent->mPath = PathItem(mPathList->GetSelected());
            }
            return true;
        case XN_LDRAG: {
            if (!fromView) return false;
            const bool shift = StoppingKey(64) || StoppingKey(65);
            // With Shift held a left drag changes nothing. The keys are read at each drag event,
            // so one drag can switch between moving and raising.
            if (!shift) {
                if (StoppingKey(68))
                    DragHeight(event->mA.f, event->mB.f);
                else
                    DragMove(event->mA.f, event->mB.f);
            }
            return true;
        }
        case XN_RDRAG:
            if (!fromView) return true;
            if (!mCurrent) return false;
            DragRotate(event->mA.f, event->mB.f);
            return true;
        default: return false;
    }
}
