/*
 * Turns mouse events of the main view and clicks in a small dialog into edits of one polygon's
 * points. OnEvent is the entry for both: a press records the pixel and a point on the outline's
 * plane, the edit mode picks the action, drag steps apply the difference from mLastPoint, and a
 * release closes the undo group. The selection is held twice, as marks on the points and as an
 * ordered vector. SyncSelection rebuilds the vector when the polygon's change count differs from
 * mSeenChange, so methods that have already put the vector right store the new count themselves.
 */
#include "editor/tools/polygontool.h"

#include "Game/scene/polygon.h"
#include "Game/scene/undo.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

namespace {

constexpr int kOutlineKeyLeftShift = 64, kOutlineKeyRightShift = 65;
constexpr int kOutlineKeyLeftCtrl = 66, kOutlineKeyRightCtrl = 67;
constexpr int kOutlineKeyLeftAlt = 68;
constexpr int kOutlineKeyDelete = 84;
// The order must match EditMode, because index i is both the button's place in mModeButtons and
// the mode that OnControl casts it to.
constexpr const char* kOutlineModeNames[4] = {"Add", "Insert", "Move", "Delete"};

bool OutlineKeyDown(int key) {
    return GetXInput().IsKeyDown(key);
}

VisVector_cl OutlineUnit(const VisVector_cl& v) {
    const float length = v.GetLength();
    return length > 0.0f ? v * (1.0f / length) : v;
}

} // namespace

namespace outline {

void PlaceLowerLeft(XDialog* dialog) {
    if (!dialog) return;
    dialog->MoveTo(2.0f, XScreenHeight() - (dialog->GetRect().height + 2.0f));
    dialog->SetVisible(false);
}

bool ShiftHeld() {
    return OutlineKeyDown(kOutlineKeyLeftShift) || OutlineKeyDown(kOutlineKeyRightShift);
}

bool GroundUnderMouse(VisVector_cl& point) {
    float x = float(GetXInput().GetMouseX()), y = float(GetXInput().GetMouseY());
    ViewToRenderPixels(x, y);
    return PickViewGroundPoint(x, y, point);
}

float ClampHeight(float height) {
    // Not a number is caught first because std::clamp's comparisons are all false for it and would
    // hand it back unchanged.
    if (std::isnan(height)) return 1.0f;
    return std::clamp(height, 1.0f, FLT_MAX);
}

float HeightFromText(const BLString& text) {
    // strtod reads as far as the text is a number: "12.5m" gives 12.5, while text that starts with
    // no number gives 0, which ClampHeight raises to 1.
    const double value = std::strtod(text.GetText(), nullptr);
    if (std::isnan(value)) return 1.0f;
    // The clamp is done in double before the cast, because converting a double outside the float
    // range is undefined. A typed 1e50 becomes FLT_MAX.
    return ClampHeight(float(std::clamp(value, -double(FLT_MAX), double(FLT_MAX))));
}

void SetBoxText(XEditBox* box, const BLString& text) {
    if (!box || box->GetText().CompareExact(text.GetText()) == 0) return;
    protodialog::SetBoxText(box, text);
}

std::vector<BLWString> FindFiles(const char16_t* pattern) {
    std::vector<BLWString> names;
    BLFindData* find = BLFileSystem::FindFirst(BLWString(pattern));
    if (!find) return names;
    do {
        if (!find->IsDirectory()) names.push_back(find->GetName());
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);
    return names;
}

} // namespace outline

EPolygonTool::EPolygonTool(Mode mode)
    : EEditorSeam(mode == kPolygon ? "EPolygonTool" : "EPolylineTool"), mMode(mode) {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, mode == kPolyline ? "Polyline" : "Polygon", this,
                  XDialog::kTitle | XDialog::kMovable, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    // Looked up once by name. OnControl is called only with a non-null sender, so an entry that is
    // null never matches a click.
    for (int i = 0; i < 4; ++i) mModeButtons[i] = mHolder->FindControl(kOutlineModeNames[i]);
    mOptimize = mHolder->FindControl("Optimize");
    mSubdivide = mHolder->FindControl("Subdivide");
    mSubdivideSmooth = mHolder->FindControl("SubdivideSmooth");
    mToFloor = mHolder->FindControl("ToFloor");
    mToGround = mHolder->FindControl("ToGround");
    mFlatten = mHolder->FindControl("Flatten");
    mStatus = dynamic_cast<XLabel*>(mHolder->FindControl("Status"));
    mClosed = dynamic_cast<XCheckBox*>(mHolder->FindControl("Closed"));
    if (mClosed) {
        mClosed->SetChecked(true);
        // A polygon tool's outlines are always closed.
        if (mode == kPolygon) mClosed->SetVisible(false);
    }
    SelectMode(mode == kPolyline ? kAdd : kInsert);
    UpdatePointCount();
}

EPolygonTool::~EPolygonTool() {
    mHolder->Free();
    delete mHolder;
}

XDialog* EPolygonTool::GetDialog() const {
    return mHolder->GetDialog();
}

XElement* EPolygonTool::GetControl(const char* name) const {
    return mHolder->FindControl(name);
}

void EPolygonTool::SelectMode(EditMode mode) {
    mEditMode = mode;
    for (int i = 0; i < 4; ++i)
        if (auto* button = dynamic_cast<XToggleButton*>(mModeButtons[i])) button->SetState(i == mode ? 1 : 0);
}

// With null, only the pointer and the shown count change and the owner is not told; the old
// selection is dropped by the next SyncSelection.
void EPolygonTool::SetPolygon(EPolygon* polygon) {
    mPolygon = polygon;
    if (polygon) {
        NotifyOwner();
        if (mClosed) mClosed->SetChecked(polygon->IsClosed());
        // Marks left on the points by earlier editing are wiped together with the vector, so that
        // both records of the selection start empty.
        polygon->ClearPointMarks();
        mSelection.clear();
        mSeenChange = polygon->GetChangeCount();
    }
    UpdatePointCount();
}

void EPolygonTool::ShowDialog() {
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(true);
}

void EPolygonTool::HideDialog() {
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
}

bool EPolygonTool::IsDialogShown() const {
    XDialog* dialog = GetDialog();
    return dialog && dialog->IsVisible();
}

void EPolygonTool::SetFixedHeight(bool on) {
    mFixedHeight = on;
    if (mToFloor) mToFloor->SetActive(!on);
    if (mToGround) mToGround->SetActive(!on);
}

void EPolygonTool::UpdatePointCount() {
    if (!mStatus) return;
    char text[32];
    std::snprintf(text, sizeof text, "Points: %i", mPolygon ? mPolygon->GetPointCount() : 0);
    mStatus->SetText(text);
}

void EPolygonTool::NotifyOwner() {
    if (!mOwner) return;
    XEvent event = XEvent::Ints(XN_CHANGED, nullptr, 0, mButtonsUp ? 0 : 1);
    event.mData = mPolygon;
    mOwner->OnEvent(&event);
}

const std::vector<EPolygonPoint*>& EPolygonTool::GetSelection() {
    SyncSelection();
    return mSelection;
}

// Rebuilds the vector from the marks on the polygon's current points. Points kept from before stay
// in their order, and newly marked ones follow in list order. With A, B, C selected and an undo
// that puts a marked copy D in place of B, the marked set is A, C, D; the second loop keeps A, C
// and the third appends D.
void EPolygonTool::SyncSelection() {
    if (!mPolygon) {
        mSelection.clear();
        return;
    }
    if (mPolygon->GetChangeCount() == mSeenChange) return;
    mSeenChange = mPolygon->GetChangeCount();
    std::unordered_set<const EPolygonPoint*> marked;
    for (auto* n = mPolygon->mPointList.GetHead(); n; n = n->next)
        if (n->value->mSelected) marked.insert(n->value);
    // Pointers are only compared here: a removed point is never read.
    std::vector<EPolygonPoint*> kept;
    // erase returns 1 only for a point still in the set, and taking it out stops the last loop
    // from adding it a second time.
    for (EPolygonPoint* p : mSelection)
        if (marked.erase(p)) kept.push_back(p);
    for (auto* n = mPolygon->mPointList.GetHead(); n; n = n->next)
        if (marked.count(n->value)) kept.push_back(n->value);
    mSelection.swap(kept);
}

void EPolygonTool::ClearSelection() {
    if (mPolygon) mPolygon->ClearPointMarks();
    mSelection.clear();
}

void EPolygonTool::SelectOnly(EPolygonPoint* point) {
    ClearSelection();
    if (!point) return;
    mPolygon->SetPointSelected(point, true);
    mSelection.push_back(point);
}

void EPolygonTool::Deselect(EPolygonPoint* point) {
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), point), mSelection.end());
}

bool EPolygonTool::EventPixel(const XEvent* event, float& x, float& y) {
    x = event->mA.f, y = event->mB.f;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    ViewToRenderPixels(x, y);
    return true;
}

EPolygonPoint* EPolygonTool::PointUnder(float x, float y) const {
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    return mPolygon->PickPoint(start, end, kPickDistance);
}

// Meets the mouse ray with the horizontal plane at the height of the outline's centre. Like
// PointUnder it needs mPolygon, which OnEvent tests before the mouse handlers run.
bool EPolygonTool::PlanePoint(float x, float y, VisVector_cl& point) const {
    VisVector_cl centre;
    mPolygon->GetCenter(centre);
    return IntersectRayWithHeight(x, y, centre.z, point);
}

bool EPolygonTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    // An undo may have replaced points since the last event, so the vector is brought up to date
    // before a handler reads the pointers in it.
    SyncSelection();
    if (event->mSender && event->mSender != g_pXDesktop) {
        if (event->mType != XN_ACTIVATED) return false;
        OnControl(event->mSender);
        return true;
    }
    if (event->mSender != g_pXDesktop) return false;
    float x = 0, y = 0;
    switch (event->mType) {
        case XN_ACTIVATED: {
            if (!mPolygon) return false;
            mButtonsUp = false;
            if (!EventPixel(event, x, y)) return true;
            VisVector_cl p;
            if (PlanePoint(x, y, p)) mLastPoint = p;
            mDragStart[0] = mDragCurrent[0] = x;
            mDragStart[1] = mDragCurrent[1] = y;
            OnLeftPress(x, y);
            return true;
        }
        case XN_RDOWN: {
            if (!mPolygon) return false;
            mButtonsUp = false;
            if (!EventPixel(event, x, y)) return true;
            VisVector_cl p;
            if (PlanePoint(x, y, p)) {
                mLastPoint = p;
                EUndoDialog::BeginGroup("Rotate Polygon");
            }
            mDragStart[0] = mDragCurrent[0] = x;
            mDragStart[1] = mDragCurrent[1] = y;
            return true;
        }
        case XN_LDRAG:
            if (!mPolygon) return false;
            if (!EventPixel(event, x, y)) return true;
            mDragCurrent[0] = x, mDragCurrent[1] = y;
            if (mEditMode == kDelete) return true;
            // mMovingPoints is set when the press grabbed a point. Otherwise a drag in move mode
            // spans a rectangle, which adds with right Ctrl, removes with right Shift and replaces
            // the selection with neither; right Ctrl wins if both are held.
            if (mMovingPoints)
                MoveStep(x, y, OutlineKeyDown(kOutlineKeyLeftAlt));
            else if (mEditMode == kMove)
                RectangleSelect(x, y,
                                OutlineKeyDown(kOutlineKeyRightCtrl)    ? 1
                                : OutlineKeyDown(kOutlineKeyRightShift) ? 2
                                                                        : 0);
            return true;
        case XN_RDRAG:
            if (!mPolygon || mPolygon->GetPointCount() < 1) return false;
            if (EventPixel(event, x, y)) RotateStep(x, y);
            return true;
        case 1:
            // Set before NotifyOwner so that the event reports no held button and the owner can
            // tell the end of a gesture from its steps.
            mButtonsUp = true;
            NotifyOwner();
            EndUndoGroup();
            mMovingPoints = false;
            return true;
        case 2:
            EndUndoGroup();
            mButtonsUp = true;
            NotifyOwner();
            return true;
        case XN_KEYDOWN:
            if ((event->mA.i & 0xFFFF) != kOutlineKeyDelete) return false;
            RemoveSelected();
            return true;
        case XN_TICK: Draw(); return true;
        default: return false;
    }
}

void EPolygonTool::OnLeftPress(float x, float y) {
    if (OutlineKeyDown(kOutlineKeyLeftCtrl)) {
        DeletePointUnder(x, y);
        return;
    }
    switch (mEditMode) {
        case kAdd: AddPointAt(x, y, false); break;
        case kInsert: AddPointAt(x, y, true); break;
        // A press with only right Shift held does nothing here, so the selection survives for the
        // rectangle that removes points from it.
        case kMove:
            if (OutlineKeyDown(kOutlineKeyLeftCtrl) || OutlineKeyDown(kOutlineKeyRightCtrl))
                TogglePoint(x, y);
            else if (!OutlineKeyDown(kOutlineKeyRightShift) && !OutlineKeyDown(kOutlineKeyRightCtrl))
                GrabPoint(x, y);
            break;
        case kDelete: DeletePointUnder(x, y); break;
    }
}

// A press on an existing point grabs it for dragging instead of stacking a new one on it.
// Otherwise the new point becomes the selection, but mMovingPoints stays false, so the same drag
// does not move it.
void EPolygonTool::AddPointAt(float x, float y, bool insert) {
    if (EPolygonPoint* hit = PointUnder(x, y)) {
        SelectOnly(hit);
        EUndoDialog::BeginGroup("Move Polygon-Points");
        mMovingPoints = true;
        return;
    }
    mMovingPoints = false;
    VisVector_cl position;
    // An outline without points has no centre height to place on, so its first point comes from
    // the ground, raised by 1. Later ones go on the plane through the centre unless ground placing
    // is on.
    if (mPolygon->GetPointCount() == 0 || mNewPointsOnGround) {
        if (!PickViewGroundPoint(x, y, position)) return;
        position.z += 1.0f;
    } else if (!PlanePoint(x, y, position)) {
        return;
    }
    const VisVector_cl at(position.x, position.y, position.z, 1.0f);
    EPolygonPoint* added = insert ? mPolygon->InsertPoint(at) : mPolygon->AddPoint(at, false);
    mSeenChange = mPolygon->GetChangeCount();
    UpdatePointCount();
    NotifyOwner();
    SelectOnly(added);
}

void EPolygonTool::GrabPoint(float x, float y) {
    EPolygonPoint* hit = PointUnder(x, y);
    if (!hit) {
        ClearSelection();
        mMovingPoints = false;
        return;
    }
    // Pressing a point that is already selected keeps the whole selection, so the drag moves all
    // of it; an unselected point first becomes the only one.
    if (!hit->mSelected) SelectOnly(hit);
    EUndoDialog::BeginGroup("Move Polygon-Points");
    mMovingPoints = true;
}

void EPolygonTool::TogglePoint(float x, float y) {
    if (EPolygonPoint* hit = PointUnder(x, y)) {
        if (hit->mSelected) {
            mPolygon->SetPointSelected(hit, false);
            Deselect(hit);
        } else {
            mPolygon->SetPointSelected(hit, true);
            mSelection.push_back(hit);
        }
    }
    mMovingPoints = false;
}

void EPolygonTool::DeletePointUnder(float x, float y) {
    EPolygonPoint* hit = PointUnder(x, y);
    if (!hit) return;
    // The pointer leaves the vector before the polygon removes the point, so no entry refers to a
    // point that is gone.
    Deselect(hit);
    mPolygon->RemovePoint(hit);
    mSeenChange = mPolygon->GetChangeCount();
    UpdatePointCount();
    NotifyOwner();
}

void EPolygonTool::RemoveSelected() {
    if (!mPolygon || mSelection.empty()) return;
    const bool group = mPolygon->mRecordUndo;
    if (group) EUndoDialog::BeginGroup("Remove Polygon");
    // Works on a copy, since mSelection is emptied first: nothing reached during the removals can
    // then find a removed point in it.
    const std::vector<EPolygonPoint*> doomed = mSelection;
    mSelection.clear();
    for (EPolygonPoint* p : doomed) mPolygon->RemovePoint(p);
    if (group) EndUndoGroup();
    mSeenChange = mPolygon->GetChangeCount();
    UpdatePointCount();
    NotifyOwner();
}

// Runs on each drag step with the rectangle from the press to the mouse. With how 0 it starts from
// nothing each time, so points drop out when the rectangle shrinks; 1 and 2 build up, so a point
// once swept stays added or removed.
void EPolygonTool::RectangleSelect(float x, float y, int how) {
    const float x0 = std::min(mDragStart[0], x), x1 = std::max(mDragStart[0], x);
    const float y0 = std::min(mDragStart[1], y), y1 = std::max(mDragStart[1], y);
    const bool removing = how == 2;
    if (how == 0) ClearSelection();
    for (auto* n = mPolygon->mPointList.GetHead(); n; n = n->next) {
        EPolygonPoint* p = n->value;
        float sx = 0, sy = 0;
        Vision::Game.Project2D(p->GetPosition(), sx, sy);
        if (!(sx >= x0 && sx <= x1 && sy >= y0 && sy <= y1)) continue;
        if (removing) {
            if (p->mSelected) {
                p->mSelected = false;
                Deselect(p);
            }
        } else if (!p->mSelected) {
            p->mSelected = true;
            mSelection.push_back(p);
        }
    }
}

void EPolygonTool::MoveStep(float x, float y, bool vertical) {
    if (!vertical) {
        VisVector_cl p;
        if (!PlanePoint(x, y, p)) return;
        const VisVector_cl offset = p - mLastPoint;
        mLastPoint = p;
        for (EPolygonPoint* point : mSelection) mPolygon->MovePoint(point, offset.x, offset.y, offset.z);
    } else {
        VisVector_cl start, end;
        ScreenToWorldRay(x, y, start, end);
        const VisVector_cl dir = OutlineUnit(end - start);
        // Takes the height the mouse ray reaches at the distance of the last point. With start.z
        // 500, d 1000 and dir.z -0.3 the ray is at 200; a last point at 180 gives dz = 20.
        const float d = (mLastPoint - start).GetLength();
        const float dz = (start.z + d * dir.z) - mLastPoint.z;
        if (!std::isfinite(dz)) return;
        mLastPoint.z += dz;
        if (mFixedHeight)
            mPolygon->Move(0, 0, dz);
        else
            for (EPolygonPoint* point : mSelection) mPolygon->MovePoint(point, 0, 0, dz);
    }
    // The copies the steps recorded keep the marks: the selection stays valid.
    mSeenChange = mPolygon->GetChangeCount();
    NotifyOwner();
}

// Turns the outline by the angle, seen from its centre, between the last mouse point and the new
// one, both taken at the centre's height.
void EPolygonTool::RotateStep(float x, float y) {
    VisVector_cl c, p;
    mPolygon->GetCenter(c);
    if (!IntersectRayWithHeight(x, y, c.z, p)) return;
    const VisVector_cl du = mLastPoint - c, dv = p - c;
    const float lu = du.GetLength(), lv = dv.GetLength();
    // A point on the centre has no direction: no angle to turn by.
    float angle = lu > 0.0f && lv > 0.0f ? std::acos(du.Dot(dv) / (lu * lv)) : NAN;
    const VisVector_cl u = du, v = dv;
    if (std::isfinite(angle)) {
        // acos gives an angle without direction, so the sign comes from the cross product's z.
        // From (10, 0) to (0, 10) the angle is 90 degrees and z is +100, a positive turn; the way
        // back gives z = -100 and -90 degrees.
        if (u.Cross(v).z < 0.0f) angle = -angle;
        if (std::fabs(angle) > kMinTurn) {
            mPolygon->Rotate(angle * 180.0f / 3.1415927f);
            mSeenChange = mPolygon->GetChangeCount();
        }
    }
    DrawLine3D(c, p, 0xFFFFFFFFu, 2.0f);
    DrawCircle3D(c, (p - c).GetLength(), VisVector_cl(0, 0, 1), 0xFFFFFFFFu, 2.0f);
    mLastPoint = p;
    NotifyOwner();
}

void EPolygonTool::Draw() {
    if (mPolygon) mPolygon->DebugRender(true);
    if (mReferencePolygon) mReferencePolygon->DebugRender(true);
    if (mButtonsUp || (mDragCurrent[0] == mDragStart[0] && mDragCurrent[1] == mDragStart[1])) return;
    const VColorRef colour(128, 255, 128, 255);
    const float x0 = mDragStart[0], y0 = mDragStart[1], x1 = mDragCurrent[0], y1 = mDragCurrent[1];
    Vision::Game.DrawLine2D(x0, y0, x1, y0, colour, 1.0f);
    Vision::Game.DrawLine2D(x1, y0, x1, y1, colour, 1.0f);
    Vision::Game.DrawLine2D(x1, y1, x0, y1, colour, 1.0f);
    Vision::Game.DrawLine2D(x0, y1, x0, y0, colour, 1.0f);
}

void EPolygonTool::OnControl(XElement* sender) {
    for (int i = 0; i < 4; ++i)
        if (sender == mModeButtons[i]) {
            SelectMode(EditMode(i));
            return;
        }
    // The mode buttons above work without an outline; the steps below need one.
    if (!mPolygon) return;
    if (sender == mSubdivide)
        mPolygon->Subdivide(false);
    else if (sender == mSubdivideSmooth)
        mPolygon->Subdivide(true);
    else if (sender == mOptimize)
        mPolygon->Optimize();
    else if (sender == mToFloor)
        mPolygon->ToFloor(1.0f);
    else if (sender == mToGround)
        mPolygon->ToGround(1.0f);
    else if (sender == mFlatten)
        mPolygon->Flatten();
    else if (sender == mClosed)
        mPolygon->SetClosed(mClosed->IsChecked());
    else
        return;
    // Optimise drops points: the selection keeps only the polygon's.
    SyncSelection();
    UpdatePointCount();
    NotifyOwner();
}
