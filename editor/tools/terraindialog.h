#pragma once
// The terrain tool's dialog: the windows "Terrain" (mode buttons, strength, size, the masks
// switch, and a menu bar with "&Brush" and "&Floor") and "Masks" (the list of masks, their
// name and switches). The brush settings are remembered per mode, lower and raise sharing
// theirs. Brushes are the modification's "Textures/Brushes/*.tga": mod content, read with
// their sizes checked; a file that cannot be read gives a brush without weights, which
// changes nothing.
//
// A mask is a named outline drawn with the shared polygon tool; the brushes test the
// outline's copy in grid coordinates, kept in step whenever the outline changes.

#include "Game/scene/polygon.h"
#include "Game/scene/undo.h"
#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class XCheckBox;
class XDialogHolder;
class XEditBox;
class XListBox;
class XMenu;
class XMenuBar;
class XMenuItem;
class XToggleButton;
class VTextureObject;

struct ETerrainBrush {
    ETerrainBrush() = default;
    ~ETerrainBrush();
    ETerrainBrush(const ETerrainBrush&) = delete;
    ETerrainBrush& operator=(const ETerrainBrush&) = delete;
    // The picture as a texture for the brush marker, loaded at the first ask and held.
    VTextureObject* GetTexture();

    BLString path;
    VTextureObject* texture = nullptr;
    XMenuItem* item = nullptr;
    int width = 0, height = 0;
    // width x height weights in 0..1, row by row (empty when the image could not be read).
    std::vector<float> weights;
    float At(int column, int row) const { return weights[size_t(row) * size_t(width) + size_t(column)]; }
    bool HasWeights() const { return width > 0 && height > 0 && !weights.empty(); }
    // Reads the picture: 24-bit pixels weigh (b0 + 256 b1 + 65536 b2) / 16777215, 32-bit
    // ones the same from their first three bytes. False (no weights, a console line
    // saying why) for a file that is missing, short or of another depth.
    bool Load(const BLWString& fileName);
};

struct ETerrainMask {
    BLString name;
    EPolygon outline;     // world coordinates, edited with the polygon tool
    EPolygon gridOutline; // the same points in grid cells, for the brushes
    bool active = true;
    bool exclude = false;
    int row = -1;
};

class ETerrainDialog;

// "Create mask" or "Delete mask": undo and redo are one toggle between the mask being in
// the dialog and being held by the entry.
class ETerrainMaskUndoEntry : public EUndoEntry {
public:
    ETerrainMaskUndoEntry(ETerrainDialog& dialog, ETerrainMask* mask, bool holds);
    ~ETerrainMaskUndoEntry() override;
    void Undo() override;
    void Redo() override { Undo(); }
    int GetSize() const override { return 64; }
    bool HoldsMask() const { return mHolds; }

private:
    ETerrainDialog& mDialog;
    ETerrainMask* mMask;
    bool mHolds;
};

class ETerrainDialog : public XListener {
public:
    static constexpr const char* kTerrainFile = "terrain.xml";
    static constexpr const char* kMasksFile = "masks.xml";
    static constexpr const char16_t* kBrushPattern = u"mod:/Textures/Brushes/*.tga";
    static constexpr int kMaxStrength = 65535;
    static constexpr int kMaxSize = 512;
    enum { kLowerMode = 0, kRaiseMode = 1, kSetMode = 2, kSoftenMode = 3 };

    struct ModeSettings {
        ETerrainBrush* brush = nullptr;
        int strength = 300;
        int size = 10;
    };

    ETerrainDialog();
    ~ETerrainDialog() override;
    ETerrainDialog(const ETerrainDialog&) = delete;
    ETerrainDialog& operator=(const ETerrainDialog&) = delete;

    void Activate();
    void Deactivate();
    void ShowMasks();
    bool OnEvent(const XEvent* event) override;

    void SetStrength(int value);
    void SetSize(int value);
    void SetMode(int mode);
    void PressModeButton(XElement* button);
    void SyncRaiseLower();
    void SelectBrushByName(const BLString& path);
    // A new mask from "MaskName" ("Unnamed" when empty), its row selected and its outline
    // edited; null without "MaskList". The caller records it.
    ETerrainMask* CreateMask();
    // The mask leaves the list and the map (not destroyed); the last row becomes selected.
    void RemoveMask(ETerrainMask* mask);
    // The mask back in the list under a new row, selected and its outline edited.
    void RestoreMask(ETerrainMask* mask);
    // The outline changed: its grid copy follows.
    void UpdateGridOutline(ETerrainMask& mask) const;
    // The outline the polygon tool edits for this dialog (null: none).
    void EditOutline(EPolygon* outline);
    EPolygon* GetEditedOutline() const { return mEditedOutline; }
    // Whether the shared polygon tool works for this dialog (while the masks are shown).
    bool OwnsOutlineTool() const { return mOwnsOutlineTool; }

    int GetMode() const { return mMode; }
    int GetStrength() const { return mStrength; }
    int GetSize() const { return mSize; }
    ETerrainBrush* GetBrush() const { return mBrush; }
    const ModeSettings& GetModeSettings(int mode) const { return mModeSettings[mode]; }
    bool AreMasksShown() const;
    // In the order of their row ids.
    const std::map<int, std::unique_ptr<ETerrainMask>>& GetMasks() const { return mMasks; }
    ETerrainMask* GetSelectedMask() const;
    int GetBrushCount() const { return int(mBrushes.size()); }

    XDialogHolder* GetTerrainHolder() const { return mTerrain; }
    XDialogHolder* GetMasksHolder() const { return mMasksHolder; }
    XMenu* GetBrushMenu() const { return mBrushMenu; }
    XMenu* GetFloorMenu() const { return mFloorMenu; }
    XMenuItem* GetImportItem() const { return mImportItem; }
    XMenuItem* GetRefreshItem() const { return mRefreshItem; }
    XMenuItem* GetLoadItem() const { return mLoadItem; }
    XMenuItem* GetSaveItem() const { return mSaveItem; }

private:
    struct NoCaseLess {
        bool operator()(const BLString& a, const BLString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    void LoadBrushes();
    void ShowNumber(XEditBox* box, int value);
    void StoreStrength(int value, bool rewrite);
    void StoreSize(int value, bool rewrite);
    void SelectMaskRow(int row);
    bool OnClick(XElement* sender);
    bool OnHeld(XElement* sender, int milliseconds);
    bool OnChanged(const XEvent* event);
    void OnFileChosen();
    int ModeOfButton(const XElement* button) const;

    XDialogHolder* mTerrain = nullptr;
    XDialogHolder* mMasksHolder = nullptr;
    XToggleButton* mModeButtons[4] = {}; // lower, raise, set, soften
    XEditBox* mStrengthEdit = nullptr;
    XEditBox* mSizeEdit = nullptr;
    XElement* mStrengthPlus = nullptr;
    XElement* mStrengthMinus = nullptr;
    XElement* mSizePlus = nullptr;
    XElement* mSizeMinus = nullptr;
    XToggleButton* mMasksButton = nullptr;
    XCheckBox* mActiveBox = nullptr;
    XCheckBox* mExcludeBox = nullptr;
    XElement* mNewButton = nullptr;
    XElement* mDeleteButton = nullptr;
    XElement* mGotoButton = nullptr;
    XListBox* mMaskList = nullptr;
    XEditBox* mMaskName = nullptr;
    XMenuBar* mMenuBar = nullptr;
    XMenu* mBrushMenu = nullptr;
    XMenu* mFloorMenu = nullptr;
    XMenuItem* mImportItem = nullptr;
    XMenuItem* mRefreshItem = nullptr;
    XMenuItem* mLoadItem = nullptr;
    XMenuItem* mSaveItem = nullptr;

    std::map<BLString, std::unique_ptr<ETerrainBrush>, NoCaseLess> mBrushes;
    ETerrainBrush* mBrush = nullptr;
    int mMode = 1;
    int mStrength = 300;
    int mSize = 10;
    ModeSettings mModeSettings[4];
    std::map<int, std::unique_ptr<ETerrainMask>> mMasks;
    void OwnOutlineTool(bool own);

    EPolygon* mEditedOutline = nullptr;
    bool mOwnsOutlineTool = false;
};
