#pragma once
// The gallery of one prototype group in the prototype browser: a scrolling column of
// tiles, either text rows (list mode) or large tiles with the cached preview picture
// (preview mode, "Previews" checked), beside a scroll bar and the buttons "New", "Edit",
// "Clone" and the check box "Previews". A press on a tile's picture starts placing its
// prototype in the 3-D view (Shift held: only selects it); a double click opens it in the
// prototype object editor of the active modification.
//
// The gallery's children are its five controls followed by its tiles, in child order and
// without gaps; a tile added with a file path as text and no prototype is resolved later
// by the loading dialog.

#include "editor/prototypes/previewcache.h"
#include "editor/xgui/XElement.h"

class EPrototype;
class EPrototypeBrowser;
class XButton;
class XCheckBox;
class XScrollBar;

class EGalleryTile : public EPrototypeTile {
public:
    static constexpr float kPreviewWidth = 128.0f, kPreviewHeight = 96.0f;

    EGalleryTile(const XRect& rect, const BLString& text);
    void Draw() override;
    bool OnInput(const XEvent* event) override;

    bool IsSelected() const { return mSelected; }
    void SetSelected(bool on) { mSelected = on; }
    // List mode: no picture.
    bool IsSmall() const { return mSmall; }
    void SetSmall(bool on) { mSmall = on; }
    // Where the picture goes (in preview mode also where a press picks the tile).
    XRect GetPreviewFrame() const;
    XRect GetPickArea() const;

private:
    bool mSelected = false;
    bool mSmall = false;
};

class EGalleryView : public XWindow {
public:
    static constexpr float kTileWidth = 196.0f;
    static constexpr float kLargeTileHeight = 120.0f;
    static constexpr float kSmallTileHeight = 24.0f;
    static constexpr int kControlCount = 5;
    static constexpr int kLargeTilesShown = 3;
    static constexpr int kSmallTilesShown = 15;
    static constexpr const char16_t* kParticleFolder = u"mod:Prototypes/Objects/Particles";

    // The group's name is the window's text; its folder is where "New" starts.
    EGalleryView(const XRect& rect, const BLString& groupName, const BLWString& folder);
    ~EGalleryView() override;

    // Appends a tile (the prototype may still be null: the text is then its file path).
    EGalleryTile* AddTile(const BLString& text, EPrototype* prototype);
    // The first tile whose text is the name, letter case ignored.
    void RemoveTile(const BLString& name);
    // Marks the tiles of the prototype; with none among them the prototype's path waits
    // until a tile has it.
    void SelectPrototype(EPrototype* prototype);
    EPrototype* GetSelectedPrototype() const;
    bool IsTile(const XElement* element) const;
    // By name, letter case ignored (equal names keep their order); the texts of tiles with
    // a prototype become its name. Positions follow at the next repositioning.
    virtual void Sort(bool ascending);
    virtual void SetPreviewMode(bool on);
    bool IsPreviewMode() const;
    bool OnInput(const XEvent* event) override;
    void Draw() override;
    bool OnEvent(const XEvent* event) override;

    // The scroll bar's maximum from the tile count, position 0.
    void ResetScrollRange();
    // Moves the tiles to their places for a scroll position and shows those in view.
    void Reposition(int position);

    void SetBrowser(EPrototypeBrowser* browser) { mBrowser = browser; }
    const BLWString& GetFolder() const { return mFolder; }
    const BLWString& GetPendingSelection() const { return mPendingSelection; }
    int GetTileCount() const { return mTileCount; }
    // The k-th tile in child order, or null.
    EGalleryTile* GetTile(int k) const;
    int GetChildCount() const { return kControlCount + mTileCount; }
    XScrollBar* GetScrollBar() const { return mScrollBar; }
    XButton* GetNewButton() const { return mNewButton; }
    XButton* GetEditButton() const { return mEditButton; }
    XButton* GetCloneButton() const { return mCloneButton; }
    XCheckBox* GetPreviewsBox() const { return mPreviewsBox; }

private:
    EPrototypeBrowser* Browser() const;
    // Opens the prototype in the object editor when a modification is being edited, else
    // says that one must be chosen first.
    void Edit(EPrototype* prototype, XElement* sender);
    void OnFileChosen(XElement* sender);

    BLWString mFolder;
    BLWString mPendingSelection;
    int mTileCount = 0;
    XScrollBar* mScrollBar = nullptr;
    XButton* mNewButton = nullptr;
    XButton* mEditButton = nullptr;
    XButton* mCloneButton = nullptr;
    XCheckBox* mPreviewsBox = nullptr;
    EPrototypeBrowser* mBrowser = nullptr;
};

// Opens a prototype in the object editor through the browser when a modification is being
// edited; otherwise the message box "Please select a modification package first." (answers
// to the listener). False when it showed the message.
bool EditPrototypeOfMod(EPrototypeBrowser* browser, EPrototype* prototype, XListener* listener);
