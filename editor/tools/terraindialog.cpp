/*
 * Runs the terrain window and its masks window: it sets the mode, brush, strength and size,
 * manages named polygon masks, and starts loading, saving and importing the floor. Control events
 * enter through OnEvent and go by kind to OnClick, OnHeld, OnChanged or OnFileChosen. Each mode
 * keeps its own values in mModeSettings, with Raise and Lower held equal. Masks live in mMasks
 * under their list row id and belong to an undo entry while they are deleted. The polygon tool is
 * shared, and it is given mEditedOutline only while this dialog has claimed it.
 */
#include "editor/tools/terraindialog.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/world/terrain.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Indexed by mode number, like kModeNames and mModeButtons, so all of them must keep the same
// order.
constexpr uint32_t kModeColours[4] = {0xff40c0c0u, 0xffc040c0u, 0xffc0c0c0u,
                                      0xffc0c040u}; // lower, raise, set, soften
constexpr const char* kModeNames[4] = {"Lower", "Raise", "Set", "Soften"};
constexpr int kHeaderBytes = 18;

// Null when the holder is missing, the control is not found or it has another type, so the fields
// filled from this can be null.
template <typename T>
T* FindIn(XDialogHolder* holder, const char* name) {
    return holder ? dynamic_cast<T*>(holder->FindControl(name)) : nullptr;
}

void SayBrush(const char* format, const BLString& path) {
    if (BLConsole* console = GetConsole()) console->Print(format, path.GetText());
}

void SetChecked(XCheckBox* box, bool on) {
    if (box) box->SetChecked(on);
}

// A missing or empty box, or text that does not begin with a number, reads as 0; the setters clamp
// the result.
int NumberIn(const XEditBox* box) {
    return box ? std::atoi(box->GetText().GetText()) : 0;
}

} // namespace

// ---- brushes ----

ETerrainBrush::~ETerrainBrush() {
    if (texture) texture->Release();
}

// Loads the picture as a texture on first use and holds a reference until the destructor releases
// it. A failed load leaves the pointer null, so the next call tries again.
VTextureObject* ETerrainBrush::GetTexture() {
    if (!texture && HasWeights()) {
        texture = Vision::TextureManager.Load2DTexture(path.GetText());
        if (texture) texture->AddRef();
    }
    return texture;
}

// Turns a TGA picture into weights from 0 to 1. Size and weights are emptied first and filled only
// after the checks have passed, so a refused picture leaves an empty brush, not the former one.
bool ETerrainBrush::Load(const BLWString& fileName) {
    width = height = 0;
    weights.clear();
    const BLString shown = fileName.ToNarrow();
    // The header is looked at first, so that the console says why a picture is refused.
    BLFile* file = BLFileSystem::Open(fileName, BLFM_READ, true, 0);
    if (!file) {
        SayBrush("!Brush %s cannot be opened", shown);
        return false;
    }
    unsigned char header[kHeaderBytes] = {};
    const bool haveHeader = file->Read(header, kHeaderBytes) == kHeaderBytes;
    const long long length = file->GetLength();
    // Everything needed from the file is in locals by now, so it is closed before any of the
    // refusals below can return.
    BLFileSystem::Close(&file);
    if (!haveHeader) {
        SayBrush("!Brush %s is shorter than a TGA header", shown);
        return false;
    }
    // Width and height are 16-bit values with the low byte first: the bytes 0 and 1 make 256.
    const int w = header[12] | (header[13] << 8), h = header[14] | (header[15] << 8), bits = header[16];
    if (header[2] != 2 || (bits != 24 && bits != 32)) {
        SayBrush("!Brush %s is not an uncompressed 24- or 32-bit TGA picture", shown);
        return false;
    }
    // The product is formed in 64 bits, since 65535 by 65535 pixels would overflow an int. A 64 by
    // 64 picture of 32 bits needs 16384 bytes after the header.
    if (w <= 0 || h <= 0 || (long long)w * h * (bits / 8) > length - kHeaderBytes) {
        SayBrush("!Brush %s is shorter than its picture", shown);
        return false;
    }
    int readW = 0, readH = 0, readBits = 0;
    unsigned char* pixels = LoadTgaPixels(fileName, readW, readH, readBits);
    if (!pixels) {
        SayBrush("!Brush %s cannot be read", shown);
        return false;
    }
    // From here on the size and depth reported by the pixel reader count, not those taken from the
    // header.
    const size_t stride = size_t(readBits / 8), count = size_t(readW) * size_t(readH);
    weights.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * stride;
        // The first three bytes form one 24-bit number, lowest byte first, divided by its largest
        // value: 255, 255, 255 gives 1.0, and 0, 0, 128 gives 8388608 / 16777215, about 0.5. A
        // fourth byte is ignored.
        weights[i] = float(double(p[0] + 256 * p[1] + 65536 * p[2]) / 16777215.0);
    }
    delete[] pixels;
    width = readW;
    height = readH;
    return true;
}

// ---- mask undo ----

ETerrainMaskUndoEntry::ETerrainMaskUndoEntry(ETerrainDialog& dialog, ETerrainMask* mask, bool holds)
    : mDialog(dialog), mMask(mask), mHolds(holds) {
    // An entry that holds the mask from the start belongs to a deletion; one that does not belongs
    // to a creation.
    mDescription.Format("%s mask", holds ? "Delete" : "Create");
}

ETerrainMaskUndoEntry::~ETerrainMaskUndoEntry() {
    // While the mask is out of the dialog the entry owns it and frees it here; otherwise mMasks
    // owns it.
    if (mHolds) delete mMask;
}

// mHolds says which side has the mask. RestoreMask takes it over into mMasks, RemoveMask releases
// it to this entry, and the flag flips to follow the ownership.
void ETerrainMaskUndoEntry::Undo() {
    if (mHolds)
        mDialog.RestoreMask(mMask);
    else
        mDialog.RemoveMask(mMask);
    mHolds = !mHolds;
}

// ---- the dialog ----

ETerrainDialog::ETerrainDialog() {
    const BLString folder = EEditor::GetDialogFolder();
    mTerrain = new XDialogHolder();
    mTerrain->Load(folder + kTerrainFile, "Terrain", this, XDialog::kTitle | XDialog::kMovable, 0, 35);
    mMasksHolder = new XDialogHolder();
    // The masks window goes 2 units to the right of the terrain window at the same height: at x 0
    // with a width of 200, that is 202. These starting values serve if there is no terrain window.
    float masksX = 0, masksY = 35;
    if (XDialog* window = mTerrain->GetDialog()) {
        window->SetVisible(false);
        masksX = window->GetRect().x + window->GetRect().width + 2;
        masksY = window->GetRect().y;
    }
    mMasksHolder->Load(folder + kMasksFile, "Masks", this, XDialog::kTitle | XDialog::kMovable, int(masksX),
                       int(masksY));
    if (XDialog* window = mMasksHolder->GetDialog()) window->SetVisible(false);

    for (int mode = 0; mode < 4; ++mode) {
        mModeButtons[mode] = FindIn<XToggleButton>(mTerrain, kModeNames[mode]);
        if (mModeButtons[mode]) mModeButtons[mode]->SetColor(kModeColours[mode]);
    }
    mStrengthEdit = FindIn<XEditBox>(mTerrain, "StrengthEdit");
    mSizeEdit = FindIn<XEditBox>(mTerrain, "SizeEdit");
    mStrengthPlus = FindIn<XElement>(mTerrain, "Strength+");
    mStrengthMinus = FindIn<XElement>(mTerrain, "Strength-");
    mSizePlus = FindIn<XElement>(mTerrain, "Size+");
    mSizeMinus = FindIn<XElement>(mTerrain, "Size-");
    mMasksButton = FindIn<XToggleButton>(mTerrain, "Masks");
    mActiveBox = FindIn<XCheckBox>(mMasksHolder, "Active");
    mExcludeBox = FindIn<XCheckBox>(mMasksHolder, "Exclude");
    mNewButton = FindIn<XElement>(mMasksHolder, "New");
    mDeleteButton = FindIn<XElement>(mMasksHolder, "Delete");
    mGotoButton = FindIn<XElement>(mMasksHolder, "GotoMask");
    mMaskList = FindIn<XListBox>(mMasksHolder, "MaskList");
    mMaskName = FindIn<XEditBox>(mMasksHolder, "MaskName");

    // The menus exist only with a window. They must be made before LoadBrushes, which adds an item
    // for each brush to mBrushMenu.
    if (XDialog* window = mTerrain->GetDialog()) {
        mMenuBar = new XMenuBar(0);
        window->AddChild(mMenuBar);
        mMenuBar->SetListener(this);
        mBrushMenu = new XMenu("&Brush");
        mFloorMenu = new XMenu("&Floor");
    }
    // Has to come before the mode settings are filled below, because they copy the default brush
    // chosen here.
    LoadBrushes();
    if (mMenuBar) {
        mMenuBar->AddMenu(mBrushMenu);
        mImportItem = mFloorMenu->AddItem("&Import base color texture");
        mFloorMenu->AddItem("-");
        mRefreshItem = mFloorMenu->AddItem("&Refresh texture");
        mFloorMenu->AddItem("-");
        mLoadItem = mFloorMenu->AddItem("&Load eft");
        mSaveItem = mFloorMenu->AddItem("&Save eft");
        mMenuBar->AddMenu(mFloorMenu);
        mBrushMenu->SetListener(this);
        mFloorMenu->SetListener(this);
    }

    // Raise and Lower start with equal values, and SyncRaiseLower keeps them so afterwards.
    mModeSettings[kLowerMode] = {mBrush, 300, 10};
    mModeSettings[kRaiseMode] = {mBrush, 300, 10};
    mModeSettings[kSetMode] = {mBrush, 20000, 10};
    mModeSettings[kSoftenMode] = {mBrush, 20000, 10};
    PressModeButton(mModeButtons[kRaiseMode]);
    // Set here as well, since PressModeButton cannot derive the mode if the Raise button is
    // missing.
    mMode = kRaiseMode;
    mStrength = 300;
    mSize = 10;
    ShowNumber(mStrengthEdit, mStrength);
    ShowNumber(mSizeEdit, mSize);
}

ETerrainDialog::~ETerrainDialog() {
    // The requester may still name this dialog as its listener and must not report to it once it
    // is gone.
    if (g_pXFileRequester) g_pXFileRequester->ForgetListener(this);
    // Frees the masks in the dialog; deleted ones belong to their undo entries and are freed
    // there.
    mMasks.clear();
    mBrushes.clear();
    // The menu bar is a child of the terrain window and goes with it.
    mTerrain->Free();
    delete mTerrain;
    mMasksHolder->Free();
    delete mMasksHolder;
}

// Collects the brush files first, then gives each one a menu item and loads its weights. A brush
// whose picture is refused keeps its item all the same.
void ETerrainDialog::LoadBrushes() {
    BLFindData* find = BLFileSystem::FindFirst(BLWString(kBrushPattern));
    if (find) {
        do {
            // In a do-while loop, continue goes to the condition, so FindNext still moves past a
            // skipped entry.
            if (find->IsDirectory()) continue;
            BLString key("mod:/Textures/Brushes/");
            key += find->GetName().ToNarrow();
            // The map is keyed by the path under the mod folder, so a name that is found twice is
            // entered once.
            if (mBrushes.count(key)) continue;
            auto brush = std::make_unique<ETerrainBrush>();
            brush->path = key;
            mBrushes.emplace(key, std::move(brush));
        } while (BLFileSystem::FindNext(find));
        BLFileSystem::FindClose(find);
    }
    for (auto& [key, brush] : mBrushes) {
        if (mBrushMenu) {
            brush->item = mBrushMenu->AddItem(key);
            brush->item->SetListener(this);
        }
        // The first brush met becomes the default, whether or not its picture loads afterwards.
        if (!mBrush) mBrush = brush.get();
        brush->Load(key.ToWide());
    }
}

bool ETerrainDialog::AreMasksShown() const {
    return mMasksButton && mMasksButton->GetState() == 1;
}

// The two hand-overs to the shared outline tool (its owner protocol is in
// editor/tools/polygontool.h): which mask outline it edits, and whether it works for this
// dialog (its owner while "Masks" is down).
void ETerrainDialog::EditOutline(EPolygon* outline) {
    // Remembered even while the tool is not claimed, so that OwnOutlineTool can hand the outline
    // over later.
    mEditedOutline = outline;
    EPolygonTool* tool = g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
    if (!tool) return;
    // An outline is shown only while the tool is claimed. Null hides the tool and takes its
    // polygon away without asking who owns it.
    if (outline && mOwnsOutlineTool) {
        tool->SetPolygon(outline);
        tool->ShowDialog();
    } else if (!outline || tool->GetOwner() == this) {
        tool->HideDialog();
        tool->SetPolygon(nullptr);
    }
}

void ETerrainDialog::OwnOutlineTool(bool own) {
    if (own == mOwnsOutlineTool) return;
    // Must be set before the EditOutline call below, which shows the outline only when this flag
    // is up.
    mOwnsOutlineTool = own;
    EPolygonTool* tool = g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
    if (!tool) return;
    if (own) {
        tool->SetOwner(this);
        tool->SetPlaceOnGround(true);
        if (mEditedOutline) EditOutline(mEditedOutline);
    } else if (tool->GetOwner() == this) {
        // Reached only while this dialog is still the owner; if another one has taken the tool
        // meanwhile, its polygon and settings are left alone.
        tool->HideDialog();
        tool->SetPolygon(nullptr);
        tool->SetPlaceOnGround(false);
        tool->SetOwner(nullptr);
    }
}

// The Masks button keeps its state while the dialog is inactive, so the masks window returns if
// the button was down. No outline is edited until a mask is chosen or made.
void ETerrainDialog::Activate() {
    if (XDialog* window = mTerrain->GetDialog()) window->SetVisible(true);
    if (AreMasksShown()) ShowMasks();
    EditOutline(nullptr);
}

// Also serves when the Masks button is released, which is why the terrain window is not hidden
// here. The outlines go back to white.
void ETerrainDialog::Deactivate() {
    OwnOutlineTool(false);
    EditOutline(nullptr);
    if (XDialog* window = mMasksHolder->GetDialog()) window->SetVisible(false);
    for (auto& [row, mask] : mMasks) mask->outline.SetColor(255, 255, 255, 255);
}

void ETerrainDialog::ShowMasks() {
    OwnOutlineTool(true);
    if (XDialog* window = mMasksHolder->GetDialog()) window->SetVisible(true);
    // Grey marks a mask that is shown but not edited; the edited one is turned yellow when its row
    // is selected.
    for (auto& [row, mask] : mMasks) mask->outline.SetColor(128, 128, 128, 255);
}

void ETerrainDialog::ShowNumber(XEditBox* box, int value) {
    if (!box) return;
    BLString text;
    text.Format("%i", value);
    protodialog::SetBoxText(box, text);
}

// Raise and Lower share one set of values: whichever is active copies its brush, strength and size
// to the other, so a strength of 500 set in Raise also holds in Lower. Other modes copy nothing.
void ETerrainDialog::SyncRaiseLower() {
    if (mMode == kRaiseMode)
        mModeSettings[kLowerMode] = mModeSettings[kRaiseMode];
    else if (mMode == kLowerMode)
        mModeSettings[kRaiseMode] = mModeSettings[kLowerMode];
}

// Clamps the value and files it under the current mode as well. The rewrite flag is false for
// typed input, where OnChanged decides itself whether the box needs new text.
void ETerrainDialog::StoreStrength(int value, bool rewrite) {
    mStrength = std::clamp(value, 0, kMaxStrength);
    mModeSettings[mMode].strength = mStrength;
    SyncRaiseLower();
    if (rewrite) ShowNumber(mStrengthEdit, mStrength);
}

void ETerrainDialog::StoreSize(int value, bool rewrite) {
    // The size is at least 1, so an empty box, which reads as 0, gives 1.
    mSize = std::clamp(value, 1, kMaxSize);
    mModeSettings[mMode].size = mSize;
    SyncRaiseLower();
    if (rewrite) ShowNumber(mSizeEdit, mSize);
}

void ETerrainDialog::SetStrength(int value) {
    StoreStrength(value, true);
}

void ETerrainDialog::SetSize(int value) {
    StoreSize(value, true);
}

// The null test keeps a null sender from matching the entry of a missing button.
int ETerrainDialog::ModeOfButton(const XElement* button) const {
    for (int mode = 0; mode < 4; ++mode)
        if (button && mModeButtons[mode] == button) return mode;
    return -1;
}

// Makes the toggle buttons act as a radio group: the given one goes down, the others up. The mode
// follows only if the button is one of the four, and brush, strength and size are left to SetMode.
void ETerrainDialog::PressModeButton(XElement* button) {
    for (XToggleButton* b : mModeButtons)
        if (b) b->SetState(b == button ? 1 : 0);
    const int mode = ModeOfButton(button);
    if (mode >= 0) mMode = mode;
}

// Nothing of the old mode has to be saved here, because brush, strength and size are filed under
// their mode whenever they change.
void ETerrainDialog::SetMode(int mode) {
    if (mode < 0 || mode > 3) return;
    PressModeButton(mModeButtons[mode]);
    mMode = mode;
    mBrush = mModeSettings[mode].brush;
    mStrength = mModeSettings[mode].strength;
    mSize = mModeSettings[mode].size;
    ShowNumber(mStrengthEdit, mStrength);
    ShowNumber(mSizeEdit, mSize);
}

// An unknown path leaves the current brush in place.
void ETerrainDialog::SelectBrushByName(const BLString& path) {
    auto it = mBrushes.find(path);
    if (it == mBrushes.end()) return;
    mBrush = it->second.get();
    mModeSettings[mMode].brush = mBrush;
    SyncRaiseLower();
}

// The selected row id is the key into mMasks. Null means no list, no selection or no mask under
// that row.
ETerrainMask* ETerrainDialog::GetSelectedMask() const {
    if (!mMaskList || mMaskList->GetSelected() < 0) return nullptr;
    auto it = mMasks.find(mMaskList->GetSelected());
    return it == mMasks.end() ? nullptr : it->second.get();
}

// Maps the outline onto the height field's grid, taking the map as 32768 units wide and centred on
// 0. With a grid width of 512, an x of -16384 gives 0, 0 gives 256 and 16384 gives 512.
void ETerrainDialog::UpdateGridOutline(ETerrainMask& mask) const {
    EScene* scene = GetScene();
    const float w = float(scene ? scene->mHeightFieldWidth : EScene::kHeightFieldSize);
    const float h = float(scene ? scene->mHeightFieldHeight : EScene::kHeightFieldSize);
    mask.gridOutline.CopyPoints(mask.outline);
    mask.gridOutline.SetClosed(true);
    for (int i = 0; i < mask.gridOutline.GetPointCount(); ++i)
        if (EPolygonPoint* p = mask.gridOutline.GetPoint(i)) {
            p->x = (p->x / 32768.0f + 0.5f) * w;
            // The y axis is mirrored, so the grid begins at the map's greatest y: with a height of
            // 512, 16384 gives 0 and -16384 gives 512.
            p->y = (1.0f - (p->y / 32768.0f + 0.5f)) * h;
        }
    // The points were changed directly, so the bounds are brought up to date last.
    mask.gridOutline.UpdateBounds();
}

void ETerrainDialog::SelectMaskRow(int row) {
    auto it = mMasks.find(row);
    if (it == mMasks.end()) return;
    ETerrainMask& mask = *it->second;
    // Greyed before EditOutline replaces mEditedOutline. If the same row is chosen again, its
    // outline still ends yellow.
    if (mEditedOutline) mEditedOutline->SetColor(128, 128, 128, 255);
    EditOutline(&mask.outline);
    mask.outline.SetColor(255, 255, 0, 255);
    protodialog::SetBoxText(mMaskName, mask.name);
    SetChecked(mActiveBox, mask.active);
    SetChecked(mExcludeBox, mask.exclude);
}

// Makes a mask named after the text in the name box, starts editing its outline and selects its
// row. The caller pushes the undo entry; null means that there is no list.
ETerrainMask* ETerrainDialog::CreateMask() {
    if (!mMaskList) return nullptr;
    auto mask = std::make_unique<ETerrainMask>();
    const BLString typed = mMaskName ? mMaskName->GetText() : BLString();
    mask->name = typed.GetLength() > 0 ? typed : BLString("Unnamed");
    mask->outline.SetClosed(true);
    mask->gridOutline.SetClosed(true);
    if (mEditedOutline) mEditedOutline->SetColor(128, 128, 128, 255);
    EditOutline(&mask->outline);
    mask->outline.SetColor(255, 255, 0, 255);
    mask->row = mMaskList->AddItem(mask->name, 0, false);
    protodialog::SetBoxText(mMaskName, mask->name);
    mMaskList->Select(mask->row, 0);
    SetChecked(mActiveBox, true);
    SetChecked(mExcludeBox, false);
    // Taken before the move empties the unique_ptr. The mask itself stays where it is, so the
    // outline pointer given to EditOutline remains valid.
    ETerrainMask* made = mask.get();
    mMasks.emplace(made->row, std::move(mask));
    return made;
}

void ETerrainDialog::RemoveMask(ETerrainMask* mask) {
    if (!mMaskList || !mask) return;
    auto it = mMasks.find(mask->row);
    // Releasing the pointer keeps the erase below from deleting the mask, which passes to the undo
    // entry that asked for the removal.
    if (it != mMasks.end() && it->second.get() == mask) it->second.release();
    if (it != mMasks.end()) mMasks.erase(it);
    mMaskList->RemoveItem(mask->row);
    if (mEditedOutline == &mask->outline || mEditedOutline) EditOutline(nullptr);
    const int count = mMaskList->GetCount();
    // If masks remain, the last row is selected, its name goes into the box and its outline is
    // edited next.
    if (count > 0 && mMaskList->SelectAt(count - 1, 0)) {
        const int row = mMaskList->GetSelected();
        if (const char* text = mMaskList->GetItemText(row)) protodialog::SetBoxText(mMaskName, text);
        auto selected = mMasks.find(row);
        if (selected != mMasks.end()) EditOutline(&selected->second->outline);
    }
}

// Takes the mask over from an undo entry, which must then stop owning it.
void ETerrainDialog::RestoreMask(ETerrainMask* mask) {
    if (!mMaskList || !mask) return;
    if (mEditedOutline) mEditedOutline->SetColor(128, 128, 128, 255);
    EditOutline(&mask->outline);
    mask->outline.SetColor(255, 255, 0, 255);
    // Adding the row again yields a new row id, so the mask is filed in mMasks under that one and
    // not under the id it had before.
    mask->row = mMaskList->AddItem(mask->name, 0, false);
    mMaskList->Select(mask->row, 0);
    mMasks.emplace(mask->row, std::unique_ptr<ETerrainMask>(mask));
    protodialog::SetBoxText(mMaskName, mask->name);
    SetChecked(mActiveBox, mask->active);
    SetChecked(mExcludeBox, mask->exclude);
}

bool ETerrainDialog::OnEvent(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        case XN_ACTIVATED: return OnClick(event->mSender);
        case XN_HELD: return OnHeld(event->mSender, event->mA.i);
        case XN_CHANGED: return OnChanged(event);
        case 21: OnFileChosen(); return true;
        default: return false;
    }
}

bool ETerrainDialog::OnClick(XElement* sender) {
    if (!sender) return false;
    if (const int mode = ModeOfButton(sender); mode >= 0) {
        SetMode(mode);
        return true;
    }
    if (sender == mStrengthMinus || sender == mStrengthPlus) {
        // Counts from the number in the box, and SetStrength clamps the result, so a minus at 0
        // stays at 0.
        SetStrength(NumberIn(mStrengthEdit) + (sender == mStrengthPlus ? 1 : -1));
        return true;
    }
    if (sender == mSizeMinus || sender == mSizePlus) {
        SetSize(NumberIn(mSizeEdit) + (sender == mSizePlus ? 1 : -1));
        return true;
    }
    if (sender == mMasksButton) {
        if (AreMasksShown())
            ShowMasks();
        else
            Deactivate();
        return true;
    }
    if (sender == mNewButton) {
        // The entry starts without ownership because the new mask is in mMasks; undoing it moves
        // the mask to the entry.
        if (ETerrainMask* mask = CreateMask())
            EUndoDialog::Push(std::make_unique<ETerrainMaskUndoEntry>(*this, mask, false));
        return true;
    }
    if (sender == mDeleteButton) {
        ETerrainMask* mask = GetSelectedMask();
        if (!mask) return true;
        // The entry owns the mask from here on, so mMasks must release it and not delete it. The
        // lookup below succeeds because GetSelectedMask has just found the mask under the same
        // row.
        EUndoDialog::Push(std::make_unique<ETerrainMaskUndoEntry>(*this, mask, true));
        auto it = mMasks.find(mask->row);
        it->second.release();
        mMasks.erase(it);
        mMaskList->RemoveItem(mask->row);
        if (mEditedOutline == &mask->outline) EditOutline(nullptr);
        return true;
    }
    if (sender == mGotoButton) {
        ETerrainMask* mask = GetSelectedMask();
        EScene* scene = GetScene();
        if (!mask || !scene || !scene->GetCamera()) return true;
        VisVector_cl c;
        mask->outline.GetCenter(c);
        ESceneCamera* camera = scene->GetCamera();
        // Only x and y move to the mask's centre; the camera keeps its height.
        camera->SetPosition(VisVector_cl(c.x, c.y, camera->GetPosition().z));
        return true;
    }
    if (sender == mActiveBox || sender == mExcludeBox) {
        if (ETerrainMask* mask = GetSelectedMask()) {
            if (sender == mActiveBox) mask->active = mActiveBox->IsChecked();
            if (sender == mExcludeBox) mask->exclude = mExcludeBox->IsChecked();
        }
        return true;
    }
    // The clicked menu item is passed along as the context, by which OnFileChosen later tells
    // load, save and import apart.
    auto requester = [&](const char* title, const char16_t* extension, const char16_t* pattern, int flags) {
        if (g_pXFileRequester) g_pXFileRequester->Show(this, title, extension, pattern, flags, sender);
        return true;
    };
    if (sender == mLoadItem) return requester("Load floor", u".eft", u"*.eft", 1);
    if (sender == mSaveItem) return requester("Save floor", u".eft", u"*.eft", 34);
    if (sender == mImportItem) return requester("Import texture", u".tga", u"*.tga", 1);
    if (sender == mRefreshItem) {
        if (EScene* scene = GetScene())
            if (ETerrain* terrain = scene->GetTerrain()) terrain->RegenerateAll();
        return true;
    }
    for (auto& [key, brush] : mBrushes)
        if (brush->item == sender) {
            mBrush = brush.get();
            mModeSettings[mMode].brush = mBrush;
            SyncRaiseLower();
            if (s_debug.GetInt() != 0) SayBrush("Selected brush %s", key);
            return true;
        }
    return false;
}

bool ETerrainDialog::OnHeld(XElement* sender, int milliseconds) {
    // The step grows with the time the button is held, in whole quarters of a second: 250 ms give
    // 1, 1000 ms give 4, and less than 250 ms change nothing.
    const int step = milliseconds / 250;
    if (sender == mStrengthMinus || sender == mStrengthPlus) {
        SetStrength(NumberIn(mStrengthEdit) + (sender == mStrengthPlus ? step : -step));
        return true;
    }
    if (sender == mSizeMinus || sender == mSizePlus) {
        SetSize(NumberIn(mSizeEdit) + (sender == mSizePlus ? step : -step));
        return true;
    }
    return false;
}

bool ETerrainDialog::OnChanged(const XEvent* event) {
    XElement* sender = event->mSender;
    if (!sender) {
        // The polygon tool changed an outline: a mask's grid copy follows.
        for (auto& [row, mask] : mMasks)
            if (&mask->outline == mEditedOutline || event->mData == &mask->outline) UpdateGridOutline(*mask);
        return true;
    }
    if (sender == mMaskName) {
        if (ETerrainMask* mask = GetSelectedMask()) {
            // The name follows the box at each change, without an undo entry, and the list row is
            // kept equal to it.
            mask->name = mMaskName->GetText();
            mMaskList->SetItemText(mask->row, mask->name);
        }
        return true;
    }
    if (sender == mStrengthEdit) {
        const int typed = NumberIn(mStrengthEdit);
        StoreStrength(typed, false);
        // The box is rewritten only if clamping changed the number, so text being typed is
        // otherwise left alone: -5 is replaced by 0, while an empty box stays empty and counts as
        // 0.
        if (mStrength != typed) ShowNumber(mStrengthEdit, mStrength);
        return true;
    }
    if (sender == mSizeEdit) {
        const int typed = NumberIn(mSizeEdit);
        StoreSize(typed, false);
        // An emptied box reads as 0, is stored as 1 and therefore shows 1 at once.
        if (mSize != typed) ShowNumber(mSizeEdit, mSize);
        return true;
    }
    if (sender == mMaskList) {
        SelectMaskRow(mMaskList->GetSelected());
        return true;
    }
    return false;
}

void ETerrainDialog::OnFileChosen() {
    if (!g_pXFileRequester) return;
    // The context is the menu item that opened the requester; it is compared with the known items
    // below to choose the action.
    auto* entry = static_cast<XElement*>(g_pXFileRequester->mContext);
    const BLWString path = g_pXFileRequester->GetFileName();
    if (!g_pEditor) return;
    if (entry == mLoadItem) {
        g_pEditor->LoadFloorFile(path);
    } else if (entry == mSaveItem) {
        g_pEditor->SaveFloorFile(path);
    } else if (entry == mImportItem) {
        if (EScene* scene = GetScene())
            if (ETerrain* terrain = scene->GetTerrain()) terrain->ImportFloor(path.ToNarrow());
        // An import ends in scene mode, even if there was no terrain to receive the picture.
        g_pEditor->SetEditMode(EEditor::kModeScene);
    }
}
