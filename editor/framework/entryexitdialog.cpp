/*
 * Edits the entry and exit points in the scene's own list; between events the dialog holds only a
 * selected index, a category, a vehicle type and a drag anchor. OnEvent gives events from the
 * desktop to OnViewEvent first, matches the rest to a control and hands what is left to the owner.
 * After a change that the controls show, Refresh derives their state from the scene again.
 * Pointers into the list last only until the next CreatePoint or RemovePoint, so the selection is
 * kept as an index.
 */
#include "editor/framework/entryexitdialog.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "editor/framework/editor.h"
#include "editor/framework/mappropertiesdialog.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct VehicleName {
    int id;
    const char* name;
};
// Covers more ids than the dialog lists: 9, 10, 12 and 16, for example, have a name here but no
// row in kGroundVehicles.
constexpr VehicleName kVehicleNames[] = {
    {1, "TEC FGrR BKF"},
    {2, "TEC FGrB BLF"},
    {3, "TEC FGrI EKW"},
    {4, "TEC ASF"},
    {5, "FireFighters DeKon-P"},
    {6, "FireFighters DLK"},
    {7, "FireFigthers RW"},
    {8, "FireFighters TLF"},
    {9, "FireFighters LF"},
    {10, "FireFighters FLB"},
    {11, "FireFighters LPF"},
    {12, "FireFighters FMB"},
    {13, "FireFighters TFMB"},
    {14, "Police SW"},
    {15, "Police MTW"},
    {16, "Police PHC"},
    {17, "Police StW"},
    {18, "Police WaW"},
    {20, "Ambulance ITW"},
    {21, "Ambulance NEF"},
    {22, "Ambulance RHC"},
    {23, "Ambulance RHF"},
    {24, "Ambulance RTW"},
    {30, "FireFighters TLF HISTORIC"},
    {100, "TEC FGrR RL"},
    {101, "TEC FGrR TRL"},
    {102, "TEC FGrT BH"},
    {200, "FireFighters GTF"},
    {201, "FireFigthers LFKF"},
    {202, "FireFigthers LFKF Heli"},
    {203, "FireFighters LF Heli"},
    {300, "Police GTW"},
    {301, "Police SEKHC"},
    {302, "Police SEKDF"},
    {303, "Police SEKD"},
    {400, "Ambulance Transevac"},
    {410, "FireFighters FWDF"},
    {411, "FireFighters FWD"},
};

// Half the length of the vertical ray a drag casts. It runs from +32000 down to -32000; where
// nothing is hit in that span the point keeps its height.
constexpr float kTraceHeight = 32000.0f;

BLString ExitPrintedInt(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%i", value);
    return BLString(text);
}
void ExitSetActive(XElement* element, bool active) {
    if (element) element->SetActive(active);
}
// The ground point under a view event's mouse position; false where there is none.
bool ExitGroundUnderMouse(const XEvent& event, VisVector_cl& point) {
    // The pick works in render pixels, so the conversion comes first. The finite test keeps a bad
    // coordinate out of the pick, and to the caller it looks the same as a miss.
    float x = event.mA.f, y = event.mB.f;
    ViewToRenderPixels(x, y);
    return std::isfinite(x) && std::isfinite(y) && PickViewGroundPoint(x, y, point);
}

} // namespace

// 500 has to stay first: FillGroundVehicleList selects row 0 and sets mVehicleType to kAnyVehicle
// without reading that row's data. Taking ids out means lowering kGroundVehicleCount too, or the
// trailing elements become 0 and are listed as further "All Squad Vehicles" rows.
const int EEntryExitDialog::kGroundVehicles[kGroundVehicleCount] = {
    500, 1,  2,  3,  5,  6, 7,   8,   30,  11,  13,  410, 411, 14,  15, 17,
    18,  20, 21, 23, 24, 4, 101, 200, 201, 300, 301, 400, 302, 303, 202};

const char* GetVehicleTypeName(int type) {
    for (const VehicleName& v : kVehicleNames)
        if (v.id == type) return v.name;
    return "All Squad Vehicles";
}

// Loads the dialog hidden and looks up each control once. A control of another class than the cast
// expects leaves a null pointer, which is why the other methods test these pointers before use.
EEntryExitDialog::EEntryExitDialog(EMapPropertiesDialog* owner) : mOwner(owner) {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Edit entries / exits", this,
                  XDialog::kTitle | XDialog::kMovable, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mOk = Control("Ok");
    mCategories = dynamic_cast<XDropList*>(Control("VehicleType"));
    mVehicles = dynamic_cast<XListBox*>(Control("GroundVehicles"));
    mEntryAdd = Control("EntryAdd");
    mEntryRemove = Control("EntryRemove");
    mEntryGoto = Control("EntryGoto");
    mLength = dynamic_cast<XEditBox*>(Control("EntryLength"));
    mLengthPlus = Control("EntryLengthPlus");
    mLengthMinus = Control("EntryLengthMinus");
    mExitAdd = Control("ExitAdd");
    mExitRemove = Control("ExitRemove");
    mExitGoto = Control("ExitGoto");
    mExits = dynamic_cast<XListBox*>(Control("ExitList"));
    // The points' labels in the view name land vehicle types as this list does.
    EEntryExitPoint::SetVehicleTypeNamer(&GetVehicleTypeName);
}

// The namer is a static hook that outlives the dialog, so it is cleared here. The active tool goes
// back to the owner if it is still this dialog; otherwise the editor would keep a pointer to a
// destroyed listener.
EEntryExitDialog::~EEntryExitDialog() {
    EEntryExitPoint::SetVehicleTypeNamer(nullptr);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    if (g_pEditor && g_pEditor->GetActiveTool() == this) g_pEditor->SetActiveTool(mOwner);
    mHolder->Free();
    delete mHolder;
}

XElement* EEntryExitDialog::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EEntryExitDialog::IsShown() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void EEntryExitDialog::Show() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
    if (g_pEditor) g_pEditor->SetActiveTool(this);
    if (mCategories) mCategories->Select(0);
    Refresh();
}

void EEntryExitDialog::Hide() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    // Left open while another mode was chosen, it gives nothing back: the tool of that
    // mode keeps the view.
    if (g_pEditor && g_pEditor->GetActiveTool() == this) g_pEditor->SetActiveTool(mOwner);
}

// The index is checked on each call because the scene's list can shrink or be replaced while the
// dialog keeps its number.
EEntryExitPoint* EEntryExitDialog::GetSelected() const {
    EScene* scene = GetScene();
    if (!scene || mSelected < 0 || size_t(mSelected) >= scene->mEntryExitPoints.size()) return nullptr;
    return &scene->mEntryExitPoints[size_t(mSelected)];
}

// Subtracts the start of the list's contiguous storage, after testing that the pointer lies inside
// it: the third point gives 2, a pointer to a copy of a point gives -1.
int EEntryExitDialog::IndexOf(const EEntryExitPoint* point) const {
    EScene* scene = GetScene();
    if (!scene || !point) return -1;
    const auto& points = scene->mEntryExitPoints;
    if (points.empty() || point < points.data() || point >= points.data() + points.size()) return -1;
    return int(point - points.data());
}

EEntryExitPoint* EEntryExitDialog::FindEntry() const {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    for (EEntryExitPoint& point : scene->mEntryExitPoints)
        if (point.mKind == 0 && point.mKey == mCategory && point.mValue == mVehicleType) return &point;
    return nullptr;
}

// With point 3 selected, removing 1 leaves 2 selected, which is the same point; removing 3 clears
// the selection and removing 5 does not touch it.
void EEntryExitDialog::RemovePoint(int index) {
    EScene* scene = GetScene();
    if (!scene || index < 0 || size_t(index) >= scene->mEntryExitPoints.size()) return;
    scene->mEntryExitPoints.erase(scene->mEntryExitPoints.begin() + index);
    // The selection is kept by position: it follows the points that moved up.
    if (mSelected == index)
        mSelected = -1;
    else if (mSelected > index)
        --mSelected;
}

// A selected point decides the category, even against the drop list, whose choice counts only
// without one. A handler that changes the category must therefore clear mSelected first, or the
// old point brings its own category back.
void EEntryExitDialog::Refresh() {
    if (const EEntryExitPoint* selected = GetSelected())
        mCategory = selected->mKey;
    else if (mCategories)
        mCategory = mCategories->GetSelected();
    if (mCategories) {
        mCategories->SelectAt(mCategory);
        // When the list cannot select the category it falls back to the first row, and mCategory
        // follows so that FindEntry searches for what the list shows.
        if (mCategories->GetSelected() < 0) {
            mCategories->SelectAt(0);
            mCategory = mCategories->GetSelected();
        }
    }
    const EEntryExitPoint* entry = FindEntry();
    // Adding stays enabled even when an entry exists, because it replaces that entry; the other
    // two buttons need one to work on.
    ExitSetActive(mEntryAdd, true);
    ExitSetActive(mEntryRemove, entry != nullptr);
    ExitSetActive(mEntryGoto, entry != nullptr);
    if (mExits) {
        mExits->Clear();
        if (EScene* scene = GetScene()) {
            // Exits are numbered from 1 within their category, while each row's data holds the
            // index in the scene's list. With an entry at 0, exits of this category at 1 and 3 and
            // one of another category at 2, the rows are "Exit1" with data 1 and "Exit2" with data
            // 3.
            int number = 0;
            for (size_t i = 0; i < scene->mEntryExitPoints.size(); ++i) {
                const EEntryExitPoint& point = scene->mEntryExitPoints[i];
                if (point.mKind != 1 || point.mKey != mCategory) continue;
                char text[32];
                std::snprintf(text, sizeof text, "Exit%d", ++number);
                const int id = mExits->AddItem(BLString(text), int(i), false);
                if (int(i) == mSelected) mExits->Select(id, 0);
            }
        }
        ExitSetActive(mExitRemove, mExits->GetCount() > 0);
        ExitSetActive(mExitGoto, mExits->GetCount() > 0);
    }
    // The box shows whole units, so a length of 12.7 appears as 12 while the entry keeps its
    // fraction. Without an entry the last text stays.
    if (entry && mLength) mLength->SetText(ExitPrintedInt(int(entry->mDistance)));
    FillGroundVehicleList();
}

// Vehicle types are told apart in category 0 alone; for another category the list is emptied and
// disabled. A list that already has rows is left as it is, so that a Refresh does not lose the
// chosen row. After a switch away and back it is filled anew and the type starts at kAnyVehicle.
void EEntryExitDialog::FillGroundVehicleList() {
    if (!mVehicles) return;
    if (!mCategories || mCategories->GetSelected() != 0) {
        mVehicles->Clear();
        mVehicles->SetActive(false);
        return;
    }
    mVehicles->SetActive(true);
    if (mVehicles->GetCount() > 0) return;
    for (int id : kGroundVehicles) mVehicles->AddItem(BLString(GetVehicleTypeName(id)), id, false);
    mVehicles->SelectAt(0, 0);
    mVehicleType = kAnyVehicle;
}

// Appending can move the list's storage, so a pointer taken from FindEntry or GetSelected before
// the call must not be used after it; that is what the returned index is for. The rule of one
// entry per category and type is not kept here: the caller removes the old entry, then sets length
// and selection.
int EEntryExitDialog::CreatePoint(int kind, int category, int vehicleType) {
    EScene* scene = GetScene();
    if (!scene) return -1;
    EEntryExitPoint point;
    point.mKind = kind;
    point.mKey = category;
    point.mValue = vehicleType;
    float x = XScreenWidth() * 0.5f, y = XScreenHeight() * 0.5f;
    ViewToRenderPixels(x, y);
    // Without ground under the centre the point starts at the origin.
    VisVector_cl ground(0, 0, 0, 1);
    if (!PickViewGroundPoint(x, y, ground)) ground = VisVector_cl(0, 0, 0, 1);
    point.mX = ground.x, point.mY = ground.y, point.mZ = ground.z;
    point.mDirX = 1, point.mDirY = 0, point.mDirZ = 0;
    // An exit drives no distance in; its stored length stays 0.
    point.mDistance = 0.0f;
    scene->mEntryExitPoints.push_back(point);
    return int(scene->mEntryExitPoints.size()) - 1;
}

void EEntryExitDialog::LookAt(const EEntryExitPoint& point) {
    EScene* scene = GetScene();
    const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    if (!scene || !scene->GetCamera() || !context || !context->GetCamera()) return;
    const VisContextCamera_cl& engine = *context->GetCamera();
    const VisVector_cl position = engine.GetPosition();
    const VisVector_cl direction = engine.GetDirection();
    // Steps back from the point along the view direction by 1.4 times the camera's height. At
    // height 1000 with direction (0.7, 0, -0.71) the camera ends 980 short of the point in x and
    // stays at 1000.
    const float h = 1.4f * position.z;
    scene->GetCamera()->SetPosition(point.mX - h * direction.x, point.mY - h * direction.y, position.z);
}

void EEntryExitDialog::ChangeLength(float delta) {
    if (EEntryExitPoint* entry = FindEntry())
        entry->mDistance = std::clamp(entry->mDistance + delta, 0.0f, kMaxLength);
    Refresh();
}

// The result counts only when used comes back true. A press or drag that finds no ground is used
// as well, so it does not reach the owner.
bool EEntryExitDialog::OnViewEvent(const XEvent* event, bool& used) {
    used = true;
    EScene* scene = GetScene();
    switch (event->mType) {
        case XN_ACTIVATED: {
            VisVector_cl g;
            if (!scene || !ExitGroundUnderMouse(*event, g)) return true;
            int nearest = -1;
            // Starting at the radius lets one test serve both as limit and as search: of points
            // 250 and 120 away the second wins, one at exactly 300 is not taken, and of two
            // equally near the earlier stays.
            float best = kPickRadius;
            for (size_t i = 0; i < scene->mEntryExitPoints.size(); ++i) {
                const EEntryExitPoint& p = scene->mEntryExitPoints[i];
                const float dx = p.mX - g.x, dy = p.mY - g.y, dz = p.mZ - g.z;
                const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (distance < best) best = distance, nearest = int(i);
            }
            if (nearest >= 0) {
                mSelected = nearest;
                mCategory = scene->mEntryExitPoints[size_t(nearest)].mKey;
                mVehicleType = scene->mEntryExitPoints[size_t(nearest)].mValue;
                Refresh();
            }
            // Set on a miss too: a press far from the points keeps the old selection, and the drag
            // that follows moves that point from here.
            mAnchor = VisVector_cl(g.x, g.y, 0, g.w);
            return true;
        }
        case XN_LDRAG: {
            EEntryExitPoint* point = GetSelected();
            VisVector_cl g;
            if (!point || !ExitGroundUnderMouse(*event, g)) return true;
            // Adds the mouse's movement since the last event instead of jumping to the mouse. A
            // point at x 100, pressed at 110 and dragged to 150, lands at 140; the anchor then
            // becomes 150, so the next event adds only what is new.
            point->mX += g.x - mAnchor.x;
            point->mY += g.y - mAnchor.y;
            mAnchor = VisVector_cl(g.x, g.y, 0, g.w);
            TraceHitRecord hit;
            if (TraceRay(VisVector_cl(point->mX, point->mY, kTraceHeight),
                         VisVector_cl(point->mX, point->mY, -kTraceHeight), TRACE_ENGINE | TRACE_PHYSICS,
                         hit))
                point->mZ = hit.point.z;
            return true;
        }
        case XN_RDOWN:
        case XN_RDRAG: {
            EEntryExitPoint* point = GetSelected();
            VisVector_cl g;
            if (!point || !ExitGroundUnderMouse(*event, g)) return true;
            // Only x and y count, so the direction stays level and has length 1: a mouse 30 and 40
            // units away gives (0.6, 0.8, 0).
            const float dx = g.x - point->mX, dy = g.y - point->mY;
            const float length = std::sqrt(dx * dx + dy * dy);
            // Right over the point there is no direction: it keeps the one it has.
            if (length > 0.0f && std::isfinite(length)) {
                point->mDirX = dx / length, point->mDirY = dy / length, point->mDirZ = 0;
            }
            return true;
        }
        case XN_RESIZED: return true;
        case XN_TICK:
            if (scene)
                for (size_t i = 0; i < scene->mEntryExitPoints.size(); ++i)
                    scene->mEntryExitPoints[i].Draw(int(i) == mSelected);
            return true;
        default: used = false; return false;
    }
}

bool EEntryExitDialog::PassOn(const XEvent* event) {
    return mOwner && mOwner->OnEvent(event);
}

bool EEntryExitDialog::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    if (sender && sender == g_pXDesktop) {
        bool used = false;
        const bool result = OnViewEvent(event, used);
        if (used) return result;
    }
    if (event->mType == XN_RESIZED) return true;
    // The test for a sender also keeps controls that were not found out of play: their pointers
    // are null and match no sender.
    if (event->mType == XN_ACTIVATED && sender) {
        EScene* scene = GetScene();
        if (sender == mOk) {
            Hide();
            return true;
        }
        if (sender == mEntryAdd) {
            // The old entry goes before the new one is made, so the index CreatePoint returns is
            // final and no second entry of this category and type arises.
            if (EEntryExitPoint* old = FindEntry()) RemovePoint(IndexOf(old));
            const int index = CreatePoint(0, mCategory, mVehicleType);
            if (index >= 0) {
                scene->mEntryExitPoints[size_t(index)].mDistance = kNewEntryLength;
                mSelected = index;
                if (mLength) mLength->SetText(ExitPrintedInt(int(kNewEntryLength)));
            }
            Refresh();
            return true;
        }
        if (sender == mEntryRemove) {
            if (EEntryExitPoint* entry = FindEntry()) {
                RemovePoint(IndexOf(entry));
                Refresh();
            }
            return true;
        }
        if (sender == mEntryGoto) {
            if (const EEntryExitPoint* entry = FindEntry()) LookAt(*entry);
            return true;
        }
        if (sender == mExitAdd) {
            const int index = CreatePoint(1, mCategory, mVehicleType);
            if (index >= 0) mSelected = index;
            Refresh();
            return true;
        }
        if (sender == mExitRemove) {
            if (GetSelected()) {
                RemovePoint(mSelected);
                mSelected = -1;
                Refresh();
            }
            return true;
        }
        if (sender == mExitGoto) {
            if (const EEntryExitPoint* point = GetSelected()) LookAt(*point);
            return true;
        }
        if (sender == mLengthPlus) {
            if (FindEntry()) ChangeLength(1.0f);
            return true;
        }
        if (sender == mLengthMinus) {
            if (FindEntry()) ChangeLength(-1.0f);
            return true;
        }
    }
    if (event->mType == XN_HELD && sender && (sender == mLengthPlus || sender == mLengthMinus)) {
        // Whole division: 249 gives no change, 1000 gives 4 units, and a negative value counts as
        // 0.
        const int step = std::max(event->mA.i, 0) / 250;
        ChangeLength(float(sender == mLengthPlus ? step : -step));
        return true;
    }
    if (event->mType == XN_CHANGED && sender) {
        if (sender == mExits) {
            // The row's data is the index Refresh stored, so the exit list has to be rebuilt after
            // each change in the points' order or number.
            mSelected = mExits->GetSelected() >= 0 ? mExits->GetItemData(mExits->GetSelected()) : -1;
            return true;
        }
        if (sender == mCategories) {
            if (mCategories->GetSelected() < 0) return PassOn(event);
            mCategory = mCategories->GetSelected();
            // The type falls back to kAnyVehicle unless category 0 is chosen and the vehicle list
            // has a selected row.
            mVehicleType = kAnyVehicle;
            if (mCategory == 0 && mVehicles && mVehicles->GetSelected() >= 0)
                mVehicleType = mVehicles->GetItemData(mVehicles->GetSelected());
            mSelected = -1;
            Refresh();
            return true;
        }
        if (sender == mLength) {
            EEntryExitPoint* entry = FindEntry();
            if (!entry) {
                mLength->SetText("");
                return PassOn(event);
            }
            // An emptied box leaves the length alone. Read as a number it would give 0, and
            // Refresh would write that into the box while the user is still typing.
            if (mLength->GetText().GetLength() == 0) return PassOn(event);
            const double typed = std::atof(mLength->GetText().GetText());
            entry->mDistance = std::isfinite(typed) ? std::clamp(float(typed), 0.0f, kMaxLength) : 0.0f;
            Refresh();
            return PassOn(event);
        }
        if (sender == mVehicles) {
            if (mVehicles->GetSelected() >= 0)
                mVehicleType = mVehicles->GetItemData(mVehicles->GetSelected());
            return PassOn(event);
        }
    }
    return PassOn(event);
}
