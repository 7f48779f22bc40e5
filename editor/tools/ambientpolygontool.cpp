/*
 * Runs the dialog that edits a scene's ambient polygons. Events arrive in OnEvent, which offers
 * view events to the shared outline tool while its dialog is shown and turns button, list and text
 * box events into changes of the selected polygon. SelectPolygon is the meeting point: it brings
 * the list, the outline tool, the sound box and the name box into line with mSelected. List rows
 * carry an index into mRowPolygons as item data, so that vector and the list must be filled and
 * emptied together. Polygons also come in through a sink registered by the constructor, which
 * reaches the tool by a file-level pointer.
 */
#include "editor/tools/ambientpolygontool.h"

#include "Game/scene/scene.h"
#include "Game/shapes/ambientpolygon.h"
#include "audio/helper.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "editor/framework/editor.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

// The tool that rows from the sink go to. The sink is a plain function without an object, so it
// needs this pointer; null means that polygons read are not listed.
EAmbientPolygonTool* gAmbientPolygonTool = nullptr;

void ListReadPolygon(EAmbientPolygon* polygon) {
    if (gAmbientPolygonTool) gAmbientPolygonTool->AddPolygonRow(polygon);
}

// Letter case ignored: the key of a sound name.
std::u16string Folded(const BLWString& name) {
    // Only ASCII letters are folded: "Wind.wav" and "wind.wav" give one key, while letters from
    // 128 up keep their case and so can give two.
    std::u16string key(name.View());
    for (char16_t& c : key)
        if (c < 128) c = char16_t(std::tolower(int(c)));
    return key;
}

} // namespace

EAmbientPolygonTool::EAmbientPolygonTool() : EEditorSeam("EAmbientPolygonTool") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "AmbientPolygons", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    outline::PlaceLowerLeft(mHolder->GetDialog());
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    mRecalc = mHolder->FindControl("Recalc");
    mPlay = mHolder->FindControl("Play");
    mStop = mHolder->FindControl("Stop");
    // The casts give null when the control is missing or of another class, which is why the
    // methods test mList, mSound, mName and mWarning before use.
    mList = dynamic_cast<XListBox*>(mHolder->FindControl("AmbientPolylist"));
    mSound = dynamic_cast<XDropList*>(mHolder->FindControl("AmbientSound"));
    mName = dynamic_cast<XEditBox*>(mHolder->FindControl("Name"));
    mWarning = dynamic_cast<XLabel*>(mHolder->FindControl("Warning"));
    mPreview = std::make_unique<ASampleRef>();
    FillSoundList();
    // Registered last, when mList has been looked up, so that a polygon arriving through the sink
    // can get its row.
    gAmbientPolygonTool = this;
    EAmbientPolygon::SetEditorListSink(ListReadPolygon);
}

EAmbientPolygonTool::~EAmbientPolygonTool() {
    // Only the tool the pointer names takes the sink down. If another tool was built meanwhile,
    // the registration is that tool's and must stay.
    if (gAmbientPolygonTool == this) {
        gAmbientPolygonTool = nullptr;
        EAmbientPolygon::SetEditorListSink(nullptr);
    }
    StopPreview();
    mPreview->Release();
    mHolder->Free();
    delete mHolder;
}

XDialog* EAmbientPolygonTool::GetDialog() const {
    return mHolder->GetDialog();
}

XElement* EAmbientPolygonTool::GetControl(const char* name) const {
    return mHolder->FindControl(name);
}

EPolygonTool* EAmbientPolygonTool::PolygonTool() const {
    return g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
}

void EAmbientPolygonTool::SetWarning(const char* text) {
    if (mWarning) mWarning->SetText(text);
}

bool EAmbientPolygonTool::CanAddSound() {
    EScene* scene = GetScene();
    if (!scene) return true;
    // A set of folded names, so polygons sharing a sound count once. With 31 distinct names the
    // answer is true, with 32 it is false. Without a scene there is nothing to count and the
    // answer is true.
    std::unordered_set<std::u16string> names;
    for (auto* n = scene->mAmbientPolygons.First(); n; n = scene->mAmbientPolygons.Next(n))
        if (auto* polygon = dynamic_cast<EAmbientPolygon*>(n->GetValue()))
            names.insert(Folded(polygon->mSoundName));
    return int(names.size()) < kSoundLimit;
}

void EAmbientPolygonTool::Activate() {
    Note("Activate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(true);
    if (EPolygonTool* tool = PolygonTool()) tool->SetOwner(this);
    SetWarning(CanAddSound() ? "" : kLimitText);
}

void EAmbientPolygonTool::Deactivate() {
    Note("Deactivate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
    // Gives the shared outline tool back: without owner, hidden and holding no polygon of this
    // mode. mSelected is kept, but Activate does not attach its outline again; the next
    // SelectPolygon does.
    if (EPolygonTool* tool = PolygonTool()) {
        tool->SetOwner(nullptr);
        tool->HideDialog();
        tool->SetPolygon(nullptr);
        tool->SetPlaceOnGround(false);
    }
    StopPreview();
}

void EAmbientPolygonTool::Reset() {
    Note("Reset");
    ForgetSelection();
}

void EAmbientPolygonTool::ForgetSelection() {
    EPolygonTool* tool = PolygonTool();
    // Must come before mSelected is cleared, since the comparison needs it. An outline that
    // belongs to something else is left in the tool.
    if (mSelected && tool && tool->GetPolygon() == &mSelected->mPolygon) tool->SetPolygon(nullptr);
    mSelected = nullptr;
    if (mList) mList->Clear();
    // Emptied along with the list, because item data are indexes into this vector.
    mRowPolygons.clear();
    mSelectedRow = -1;
}

void EAmbientPolygonTool::FillSoundList() {
    Note("FillSoundList");
    if (!mSound) return;
    mSound->Clear();
    for (const BLWString& file : outline::FindFiles(u"base:/Audio/Ambient/*.wav")) {
        std::string name = file.ToNarrow().GetText();
        // Only the file name is kept: "base:/Audio/Ambient/wind.wav" becomes "wind.wav". That is
        // the form stored in mSoundName, and Play puts the folder in front again.
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        mSound->AddItem(BLString(name.c_str()), 0);
    }
    mSound->Sort(true);
    // Clearing the box dropped its selection, so the selected polygon's sound is looked up again
    // in the new list.
    if (mSelected) SelectPolygon(mSelected);
}

int EAmbientPolygonTool::AddPolygonRow(EAmbientPolygon* polygon) {
    if (!mList || !polygon) return -1;
    // Pushed first, so that the new index is the size less one: the third polygon gets item data
    // 2. Sorting the list moves the row but not this number.
    mRowPolygons.push_back(polygon);
    return mList->AddItem(polygon->GetName().ToNarrow(), int(mRowPolygons.size()) - 1, false);
}

int EAmbientPolygonTool::DataOf(const EAmbientPolygon* polygon) const {
    if (!polygon) return -1;
    // Slots emptied by "Delete" hold null and cannot match, as a null argument has already
    // returned.
    for (size_t i = 0; i < mRowPolygons.size(); ++i)
        if (mRowPolygons[i] == polygon) return int(i);
    return -1;
}

// Goes from position to item data to pointer, then looks for that pointer in the scene. The listed
// pointer is only compared here, never followed, so a row whose actor has gone yields null.
EAmbientPolygon* EAmbientPolygonTool::GetPolygonAt(int position) const {
    if (!mList || position < 0 || position >= mList->GetCount()) return nullptr;
    const int data = mList->GetItemDataAt(position);
    EAmbientPolygon* listed =
        data >= 0 && data < int(mRowPolygons.size()) ? mRowPolygons[size_t(data)] : nullptr;
    // A row of an actor the scene does not hold (a map reader's actor it turned down) is
    // not used.
    EScene* scene = GetScene();
    if (!listed || !scene) return nullptr;
    for (auto* n = scene->mAmbientPolygons.First(); n; n = scene->mAmbientPolygons.Next(n))
        if (n->GetValue() == listed) return listed;
    return nullptr;
}

EAmbientPolygon* EAmbientPolygonTool::RowPolygon(int rowId) const {
    if (!mList || rowId < 0) return nullptr;
    // List events name a row by its id, which is not its position, so the position is searched for
    // before GetPolygonAt can be asked.
    for (int i = 0; i < mList->GetCount(); ++i)
        if (mList->GetIdAt(i) == rowId) return GetPolygonAt(i);
    return nullptr;
}

void EAmbientPolygonTool::SelectPolygon(EAmbientPolygon* polygon) {
    if (!polygon) return;
    mSelected = polygon;
    if (mList && mList->GetCount() > 0) {
        const int data = DataOf(polygon);
        // A polygon without a row falls back to the last row of the list.
        if (data >= 0)
            mList->SelectByData(data, 0);
        else
            mList->SelectAt(mList->GetCount() - 1, 0);
        // This is the item's id, not a position, so it goes to the calls that take ids, such as
        // RemoveItem and SetItemText.
        mSelectedRow = mList->GetSelected();
    }
    if (EPolygonTool* tool = PolygonTool()) {
        if (tool->GetPolygon() != &polygon->mPolygon) tool->SetPolygon(&polygon->mPolygon);
        tool->ShowDialog();
    }
    if (mSound && mSound->GetCount() > 0) {
        // A sound that is not among the files found shows the last entry instead; mSoundName is
        // not written here.
        int id = mSound->FindItem(polygon->mSoundName.ToNarrow());
        if (id < 0) id = mSound->IdAt(mSound->GetCount() - 1);
        mSound->Select(id);
    }
    outline::SetBoxText(mName, polygon->GetName().ToNarrow());
}

bool EAmbientPolygonTool::IsPreviewPlaying() const {
    // mSample can be null, for instance when nothing has been loaded, so it is tested first.
    return mPreview->mSample && mPreview->mSample->IsPlaying();
}

void EAmbientPolygonTool::StopPreview() {
    if (IsPreviewPlaying()) mPreview->mSample->Stop();
}

void EAmbientPolygonTool::Play() {
    StopPreview();
    if (!mSound || mSound->GetSelected() < 0) return;
    const BLWString path(u"base:/Audio/Ambient/%S", mSound->GetItemText(mSound->GetSelected()));
    // The former sample is given up before the reference loads another; StopPreview above has to
    // run while mSample still names the one playing.
    mPreview->Release();
    if (!mPreview->Load(path, ASC_VOLUME) || !mPreview->mSample) {
        ConPrintAndLog("Couldnt reference sound %S", path.GetText());
        return;
    }
    mPreview->mSample->Play(true);
}

bool EAmbientPolygonTool::PickInView() {
    EScene* scene = GetScene();
    VisVector_cl ground;
    if (!scene || !outline::GroundUnderMouse(ground)) return false;
    // Where areas overlap, the first one in the scene's order is taken.
    for (auto* n = scene->mAmbientPolygons.First(); n; n = scene->mAmbientPolygons.Next(n))
        if (auto* polygon = dynamic_cast<EAmbientPolygon*>(n->GetValue()))
            if (polygon->mPolygon.ContainsPoint(ground.x, ground.y)) {
                SelectPolygon(polygon);
                return true;
            }
    return false;
}

bool EAmbientPolygonTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    const int type = event->mType;
    XElement* sender = event->mSender;
    if (type == XN_CLOSE) {
        Deactivate();
        if (g_pEditor) g_pEditor->SetEditMode(EEditor::kModeScene);
        return true;
    }
    // Tested before the outline tool gets the event, so that Shift and a click into an area change
    // the selection instead of editing the present outline.
    if (type == XN_ACTIVATED && outline::ShiftHeld() && PickInView()) return true;
    EPolygonTool* tool = PolygonTool();
    // An event the outline tool does not use falls through to the handling below.
    if (sender && sender == g_pXDesktop && mSelected && tool && tool->IsDialogShown() && tool->OnEvent(event))
        return true;
    EScene* scene = GetScene();
    if (type == XN_ACTIVATED) {
        if (!sender) return true;
        if (sender == mNew) {
            if (!CanAddSound()) {
                SetWarning(kLimitText);
            } else if (scene) {
                SetWarning("");
                if (EAmbientPolygon* polygon = scene->CreateAmbientPolygon()) {
                    polygon->mPolygon.SetClosed(true);
                    AddPolygonRow(polygon);
                    // Sorting changes positions only; SelectPolygon then finds the new row by its
                    // item data.
                    if (mList) mList->Sort(true);
                    SelectPolygon(polygon);
                }
            }
        } else if (sender == mDelete) {
            if (mSelected && mSelectedRow >= 0) {
                EAmbientPolygon* doomed = mSelected;
                // The outline lies inside the polygon, so the outline tool must let go of it
                // before the polygon is freed below.
                if (tool && tool->GetPolygon() == &doomed->mPolygon) tool->SetPolygon(nullptr);
                if (scene) scene->RemoveActor(doomed);
                if (mList) mList->RemoveItem(mSelectedRow);
                const int data = DataOf(doomed);
                // The slot is emptied, not erased: after deleting index 1 of three, the row with
                // item data 2 still finds its polygon.
                if (data >= 0) mRowPolygons[size_t(data)] = nullptr;
                // Taken out of the map for good (its deletion is not undoable): freed, where
                // the editor's scene would keep it forever.
                if (EScene::IsEditorRunning()) delete doomed;
                mSelected = nullptr;
                mSelectedRow = -1;
                if (tool) {
                    tool->SetPolygon(nullptr);
                    tool->HideDialog();
                }
            }
            if (CanAddSound()) SetWarning("");
        } else if (sender == mRecalc) {
            if (scene) scene->RefreshAmbientSounds();
        } else if (sender == mPlay) {
            Play();
        } else if (sender == mStop) {
            StopPreview();
        }
        return true;
    }
    if (type == XN_CHANGED) {
        if (!sender) return true;
        if (sender == mList) {
            if (EAmbientPolygon* polygon = RowPolygon(event->mA.i)) {
                SelectPolygon(polygon);
            } else if (event->mA.i == -1) {
                if (mName) mName->SetText("");
                if (mSound) mSound->Select(1);
            }
        } else if (sender == mSound && mSelected && event->mA.i >= 0) {
            // The new name is stored first because CanAddSound counts what the scene holds. With
            // 31 distinct names, replacing one that another polygon also uses makes 32, so the old
            // name returns and SelectPolygon shows it again. Replacing a name used nowhere else
            // leaves 31 and is accepted.
            const BLWString previous = mSelected->mSoundName;
            const char* text = mSound->GetItemText(event->mA.i);
            mSelected->mSoundName = BLString(text ? text : "").ToWide();
            if (!CanAddSound()) {
                SetWarning(kLimitText);
                mSelected->mSoundName = previous;
                SelectPolygon(mSelected);
            } else {
                SetWarning("");
            }
        } else if (sender == mName && mSelected) {
            mSelected->SetName(mName->GetText().ToWide());
            if (mList) mList->SetItemText(mSelectedRow, mName->GetText());
            SelectPolygon(mSelected);
        }
        return true;
    }
    return false;
}
