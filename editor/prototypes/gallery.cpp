/*
 * Shows a group's prototypes as a scrolling column of tiles and starts placing, creating, cloning
 * or opening them. A pressed tile asks the editor to place its prototype and notifies the gallery,
 * which moves the selection. Wheel input runs from tile to gallery to scroll bar, whose XN_CHANGED
 * returns to OnEvent and lets Reposition move the tiles. New and Clone just open the shared file
 * requester with their button as context; the work follows when XN_FILE_CHOSEN brings that context
 * back. Tiles occupy the child slots behind the controls, so those slots and mTileCount must
 * change together.
 */
#include "editor/prototypes/gallery.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/state/GameVariables.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/previewview.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XScrollBar.h"
#include "editor/xgui/XStdDialogs.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// A wheel notch reaches the gallery as this step (one scroll position).
constexpr int kWheelStep = 8;

// Polled when a press arrives, since the press event is read here only for its position.
bool ShiftHeld() {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(64) || input.IsKeyDown(65);
}

// Null without a desktop; Draw then leaves out the texts and still paints the rest.
XFont* TileFont() {
    return g_pXDesktop ? g_pXDesktop->GetFont(0) : nullptr;
}

// The text before the last '/' of a path.
BLWString FolderOf(const BLWString& path) {
    // The slash itself is dropped: "mod:A/B/x.q4p" gives "mod:A/B", the form in which
    // kParticleFolder is written. A path without a slash gives an empty text.
    const int cut = path.ReverseFind(u'/');
    return cut < 0 ? BLWString() : path.Left(cut);
}

// The class's own copy when both are of the same class; false for different classes.
bool CopyOfSameClass(EPrototype& target, const EPrototype& source) {
    // The class codes are compared before anything is copied, so a false answer leaves the target
    // as it was.
    if (target.GetClassCode() != source.GetClassCode()) return false;
    if (auto* person = dynamic_cast<EPrototypePerson*>(&target)) {
        if (const auto* from = dynamic_cast<const EPrototypePerson*>(&source)) person->CopyFrom(*from);
        return true;
    }
    if (auto* vehicle = dynamic_cast<EPrototypeVehicle*>(&target)) {
        if (const auto* from = dynamic_cast<const EPrototypeVehicle*>(&source)) vehicle->CopyFrom(*from);
        return true;
    }
    if (auto* house = dynamic_cast<EPrototypeHouse*>(&target)) {
        if (const auto* from = dynamic_cast<const EPrototypeHouse*>(&source)) house->CopyFrom(*from);
        return true;
    }
    // Classes other than person, vehicle and house are copied through the call on the base type.
    target.CopyFrom(source);
    return true;
}

} // namespace

bool EditPrototypeOfMod(EPrototypeBrowser* browser, EPrototype* prototype, XListener* listener) {
    // With no modification active nothing is opened, and the listener is the one that gets the
    // message box's answer.
    if (GetActiveModVariable().empty()) {
        if (g_pXMessageBox)
            g_pXMessageBox->Show(listener, "Please select a modification package first.",
                                 "Not editing a mod package", XMessageBox::kOk, nullptr);
        return false;
    }
    // True means only that a modification is active; it is also the answer when browser or
    // prototype is null and nothing was opened.
    if (browser && prototype) browser->EditPrototype(prototype);
    return true;
}

// ---------------------------------------------------------------------------------------
// Tiles

EGalleryTile::EGalleryTile(const XRect& rect, const BLString& text) : EPrototypeTile(rect, text) {}

XRect EGalleryTile::GetPreviewFrame() const {
    // The 18 units above the picture leave room for the name line. In a tile of height 120 the
    // picture covers 18 to 114.
    const XRect r = GetRect();
    return XRect{r.x + 2.0f, r.y + 18.0f, kPreviewWidth, kPreviewHeight};
}

XRect EGalleryTile::GetPickArea() const {
    // A list row has no picture, so there a press anywhere on the row picks the prototype.
    return mSmall ? GetRect() : GetPreviewFrame();
}

void EGalleryTile::Draw() {
    const XRect r = GetRect();
    const uint32_t c = GetColor();
    const uint32_t top = mSelected ? ShadeColor(c, 64) : BrightenColor(c, 32);
    const uint32_t bottom = mSelected ? ShadeColor(c, 128) : ShadeColor(c, 32);
    const uint32_t text = mSelected ? kWhite : kBlack;
    if (g_pXSkin) {
        g_pXSkin->FillGradient(r, top, bottom, 2);
        g_pXSkin->DrawRect(r, kBlack);
    }
    EPrototype* prototype = GetPrototype();
    // A tile whose prototype is not resolved yet shows just its background and border.
    if (!prototype) return;
    XFont* font = TileFont();
    if (font) {
        font->SetColor(text);
        font->DrawText(r.x + 2.0f, r.y + 2.0f, prototype->GetName().ToNarrow());
    }
    if (IsSmall()) return;
    const XRect frame = GetPreviewFrame();
    if (g_pXSkin) g_pXSkin->DrawRect(frame, kBlack);
    if (font) font->DrawText(r.x + 4.0f, r.y + 20.0f, "PREVIEW");
    // This test stands before UseEntry, so a tile whose picture lies wholly outside the gallery
    // asks for no preview entry.
    if (XWindow* parent = GetParent()) {
        const XRect seen = XRect::Intersect(frame, parent->GetRect());
        if (seen.width <= 0.0f || seen.height <= 0.0f) return;
    }
    // Entry and renderer may both be missing. The word PREVIEW drawn above then stays visible
    // inside the frame; otherwise the picture is drawn after it in the same place.
    EPreviewCacheEntry* entry = UseEntry();
    if (EPreviewView* view = entry ? entry->mRenderer : nullptr) {
        view->SetRect(frame);
        view->Draw();
    }
}

bool EGalleryTile::OnInput(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        case XI_WHEEL: {
            auto* gallery = dynamic_cast<EGalleryView*>(GetParent());
            if (!gallery) return false;
            // The gallery's OnInput looks only at the sign of the amount, so 1 * 244 and 1 * 52
            // both arrive at the scroll bar as kWheelStep.
            const int factor = gallery->IsPreviewMode() ? 244 : 52;
            const XEvent wheel = XEvent::Ints(XI_WHEEL, this, event->mA.i, event->mB.i * factor);
            return gallery->OnInput(&wheel);
        }
        case XI_LDOWN: {
            EPrototype* prototype = GetPrototype();
            if (prototype && GetPickArea().Contains(event->mA.f, event->mB.f) && !ShiftHeld() && g_pEditor)
                g_pEditor->SetPlacePrototype(prototype);
            // Sent for a press anywhere on the tile, also with Shift held or beside the picture,
            // so selecting works even where placing does not start.
            Notify(XEvent::Ints(XN_ACTIVATED, this, 0, 0));
            return true;
        }
        case XI_LDOUBLE:
            if (EPrototype* prototype = GetPrototype()) {
                EPrototypeBrowser* browser = g_pEditor ? g_pEditor->GetPrototypeBrowser() : nullptr;
                // No listener is given, so nobody is told how the message box was answered.
                EditPrototypeOfMod(browser, prototype, nullptr);
            }
            return true;
        default: return false;
    }
}

// ---------------------------------------------------------------------------------------
// The gallery

EGalleryView::EGalleryView(const XRect& rect, const BLString& groupName, const BLWString& folder)
    : XWindow(rect, groupName), mFolder(folder) {
    const float w = rect.width, h = rect.height;
    const float x = kTileWidth + XScrollBar::kThickness + 2.0f;
    mScrollBar = new XScrollBar(XRect{kTileWidth, 60.0f, XScrollBar::kThickness, h - 100.0f}, true, 0, 0);
    mNewButton = new XButton(XRect{x, 60.0f, w - 214.0f, 25.0f}, "New");
    mEditButton = new XButton(XRect{x, 90.0f, w - 214.0f, 25.0f}, "Edit");
    mCloneButton = new XButton(XRect{x, 120.0f, w - 214.0f, 25.0f}, "Clone");
    mPreviewsBox = new XCheckBox(XRect{x, 150.0f, w - 214.0f, 25.0f}, "Previews");
    mPreviewsBox->SetChecked(false);
    // The order of this list fixes child slots 0 to 4. The first tile gets slot kControlCount, on
    // which GetTile, RemoveTile and Sort rely, so another control here needs that constant raised
    // too.
    for (XElement* control :
         std::initializer_list<XElement*>{mScrollBar, mNewButton, mEditButton, mCloneButton, mPreviewsBox}) {
        control->SetListener(this);
        AddChild(control);
    }
}

EGalleryView::~EGalleryView() {
    // A requester or box still open for this gallery must not answer into it.
    if (g_pXFileRequester) g_pXFileRequester->ForgetListener(this);
    // Edit hands this gallery to the message box as listener, so the box may still hold its
    // address.
    if (g_pXMessageBox) g_pXMessageBox->ForgetListener(this);
}

EPrototypeBrowser* EGalleryView::Browser() const {
    // A browser set on the gallery wins over the editor's own; the result may still be null when
    // there is no editor.
    if (mBrowser) return mBrowser;
    return g_pEditor ? g_pEditor->GetPrototypeBrowser() : nullptr;
}

bool EGalleryView::IsPreviewMode() const {
    // The check box is the one place where the mode is kept. Adding a tile, the scroll range and
    // the positions all read it from here.
    return mPreviewsBox && mPreviewsBox->IsChecked();
}

bool EGalleryView::IsTile(const XElement* element) const {
    // Tells tiles from the gallery's own controls by exclusion, so a foreign element would pass as
    // well; OnEvent therefore casts to EGalleryTile first.
    return element && element != mScrollBar && element != mNewButton && element != mEditButton &&
           element != mCloneButton && element != mPreviewsBox;
}

EGalleryTile* EGalleryView::GetTile(int k) const {
    if (k < 0 || k >= mTileCount) return nullptr;
    // Tile 0 is child 5, tile 1 is child 6 and so on. The cast gives null for an empty slot, which
    // is why callers test the result.
    return dynamic_cast<EGalleryTile*>(GetChildAt(kControlCount + k));
}

EGalleryTile* EGalleryView::AddTile(const BLString& text, EPrototype* prototype) {
    const bool preview = IsPreviewMode();
    const float h = preview ? kLargeTileHeight : kSmallTileHeight;
    // The place follows from the count before it is raised: the third list row gets y = 26 * 2 =
    // 52. This is provisional, as Reposition sets the y that counts.
    auto* tile = new EGalleryTile(XRect{0.0f, (h + 2.0f) * float(mTileCount), kTileWidth, h}, text);
    tile->SetListener(this);
    tile->SetPrototype(prototype);
    tile->SetSmall(!preview);
    AddChild(tile);
    ++mTileCount;
    ResetScrollRange();
    return tile;
}

void EGalleryView::RemoveTile(const BLString& name) {
    for (int k = 0; k < mTileCount; ++k) {
        EGalleryTile* tile = GetTile(k);
        if (!tile || tile->GetText().Compare(name.GetText()) != 0) continue;
        // With four tiles and k = 1, slot 6 is freed, slots 7 and 8 move down to 6 and 7, and slot
        // 8 is cleared below.
        delete tile;
        // The later tiles close up, so that the children stay in order without a gap.
        for (int slot = kControlCount + k; slot + 1 < kControlCount + mTileCount; ++slot)
            SetChildAt(slot, GetChildAt(slot + 1));
        // The last tile's pointer has been copied one slot down; left here as well, the same tile
        // would be a child twice.
        SetChildAt(kControlCount + mTileCount - 1, nullptr);
        --mTileCount;
        ResetScrollRange();
        return;
    }
}

// Several tiles may carry the same prototype and are then all marked; GetSelectedPrototype answers
// with the first marked one.
void EGalleryView::SelectPrototype(EPrototype* prototype) {
    bool any = false;
    for (int k = 0; k < mTileCount; ++k)
        if (EGalleryTile* tile = GetTile(k)) {
            tile->SetSelected(tile->GetPrototype() == prototype);
            any = any || tile->IsSelected();
        }
    // A prototype just created may have no tile yet. Its path is kept so that Reposition can try
    // again later, and a successful selection clears it.
    if (!any && prototype)
        mPendingSelection = prototype->GetFilePath();
    else
        mPendingSelection = BLWString();
}

EPrototype* EGalleryView::GetSelectedPrototype() const {
    for (int k = 0; k < mTileCount; ++k)
        if (EGalleryTile* tile = GetTile(k); tile && tile->IsSelected()) return tile->GetPrototype();
    return nullptr;
}

void EGalleryView::Sort(bool ascending) {
    // Sorting starts the view again at the top, since a scroll position would now point at other
    // tiles.
    ResetScrollRange();
    std::vector<EGalleryTile*> tiles;
    for (int k = 0; k < mTileCount; ++k)
        if (EGalleryTile* tile = GetTile(k)) {
            // The sort key is the tile's text, so it is first brought up to the prototype's
            // present name. Unresolved tiles are sorted by the file path they still carry.
            if (EPrototype* prototype = tile->GetPrototype())
                tile->TextRef() = prototype->GetName().ToNarrow();
            tiles.push_back(tile);
        }
    // A stable sort gives the order of neighbour swaps that stop at equal names.
    std::stable_sort(tiles.begin(), tiles.end(), [ascending](EGalleryTile* a, EGalleryTile* b) {
        // Names "B", "a", "b" become a, B, b when ascending and B, b, a when descending: the two
        // equal ones keep their order both ways.
        const int order = a->GetText().Compare(b->GetText().GetText());
        return ascending ? order < 0 : order > 0;
    });
    for (size_t k = 0; k < tiles.size(); ++k) SetChildAt(kControlCount + int(k), tiles[k]);
}

// The check box must already show the new mode, because ResetScrollRange at the end reads the box
// and not this argument.
void EGalleryView::SetPreviewMode(bool on) {
    const float h = on ? kLargeTileHeight : kSmallTileHeight;
    for (int k = 0; k < mTileCount; ++k)
        if (EGalleryTile* tile = GetTile(k)) {
            tile->SetRect(XRect{0.0f, (h + 2.0f) * float(k), kTileWidth, h});
            tile->SetSmall(!on);
        }
    ResetScrollRange();
}

void EGalleryView::ResetScrollRange() {
    if (!mScrollBar) return;
    const int fit = IsPreviewMode() ? kLargeTilesShown : kSmallTilesShown;
    // The maximum is the number of tiles that do not fit: 20 list rows with 15 shown give 5, while
    // two large tiles give 0 instead of a negative range.
    mScrollBar->SetMaximum(std::max(mTileCount - fit, 0));
    mScrollBar->SetPosition(0);
}

void EGalleryView::Reposition(int position) {
    // The waiting prototype is fetched only if it is loaded already. If still no tile has it,
    // SelectPrototype stores the path again and the next call retries.
    if (!mPendingSelection.IsEmpty()) {
        EPrototypeManager* manager = EPrototypeManager::GetInstance();
        EPrototype* pending = manager && manager->IsLoaded(mPendingSelection)
                                  ? manager->GetPrototype(mPendingSelection)
                                  : nullptr;
        if (pending) SelectPrototype(pending);
    }
    const float top = GetClientRect().y;
    const bool preview = IsPreviewMode();
    for (int k = 0; k < mTileCount; ++k) {
        EGalleryTile* tile = GetTile(k);
        if (!tile) continue;
        // The steps are the tile heights plus a gap of 2. At position 0 the large tiles lie at 63,
        // 185 and 307 below the top and the fourth at 429 is past 364, so three show; the 15th row
        // at 426 still passes 440 and the 16th at 452 does not.
        const float y =
            preview ? top + 63.0f + 122.0f * float(k - position) : top + 62.0f + 26.0f * float(k - position);
        const bool shown =
            preview ? (y > top + 62.0f && y <= top + 364.0f) : (y >= top + 62.0f && y <= top + 440.0f);
        tile->MoveTo(tile->GetRect().x, y);
        tile->SetVisible(shown);
    }
}

bool EGalleryView::OnInput(const XEvent* event) {
    if (!event || event->mType != XI_WHEEL || !mScrollBar) return false;
    // Only the direction of the wheel counts; a movement of zero stays zero.
    const int step = event->mB.i > 0 ? kWheelStep : event->mB.i < 0 ? -kWheelStep : 0;
    const XEvent wheel = XEvent::Ints(XI_WHEEL, this, event->mA.i, step);
    // No tile is moved here. That happens when the scroll bar reports its new position to OnEvent.
    return mScrollBar->OnInput(&wheel);
}

void EGalleryView::Draw() {
    // The window paints nothing of its own, only its controls and tiles.
    DrawChildren();
}

void EGalleryView::Edit(EPrototype* prototype, XElement* sender) {
    (void)sender;
    EditPrototypeOfMod(Browser(), prototype, this);
}

void EGalleryView::OnFileChosen(XElement* sender) {
    EPrototypeBrowser* browser = Browser();
    if (!g_pXFileRequester || !browser) return;
    const BLWString path = g_pXFileRequester->GetFileName();
    if (sender == mNewButton) {
        EPrototype* created = browser->CreatePrototype(path);
        // The folder must match exactly: a file in a subfolder of the particle folder is not
        // marked.
        if (created && FolderOf(path).Compare(kParticleFolder) == 0) {
            created->mIsParticle = true;
            // Written again so that the mark set after creation reaches the file.
            created->Save();
        }
        SelectPrototype(created);
        return;
    }
    // The source is whatever is selected when the file name is confirmed, which need not be what
    // was selected when the requester opened.
    EPrototype* source = GetSelectedPrototype();
    if (sender != mCloneButton || !source) return;
    EPrototype* clone = browser->CreatePrototype(path);
    if (!clone) return;
    // Remembered before the copy, which overwrites both fields in the clone.
    const BLWString clonePath = clone->GetFilePath();
    const BLWString cloneFolder = clone->GetFolderName();
    if (CopyOfSameClass(*clone, *source)) {
        // The copy took the source's file and folder; the clone keeps its own.
        clone->mFilePath = clonePath;
        clone->mFolderName = cloneFolder;
    }
    SelectPrototype(clone);
    // Must come after the path has been put back, as between copy and restoring the clone carries
    // the source's path.
    clone->Save();
    browser->EditPrototype(clone);
}

bool EGalleryView::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    switch (event->mType) {
        case XN_ACTIVATED:
            if (sender == mNewButton) {
                if (g_pXFileRequester) {
                    g_pXFileRequester->Show(this, "Create prototype", u".q4p", u"*.q4p", 34, mNewButton);
                    g_pXFileRequester->SetPath(mFolder + u"/");
                }
                return true;
            }
            if (sender == mCloneButton) {
                EPrototype* selected = GetSelectedPrototype();
                // Without a selection there is nothing to clone; the click still counts as
                // handled.
                if (selected && g_pXFileRequester) {
                    g_pXFileRequester->Show(this, "Clone prototype", u".q4p", u"*.q4p", 34, mCloneButton);
                    g_pXFileRequester->SetPath(selected->GetFilePath());
                }
                return true;
            }
            if (sender == mEditButton) {
                if (EPrototype* selected = GetSelectedPrototype()) Edit(selected, sender);
                return true;
            }
            if (sender == mPreviewsBox) {
                SetPreviewMode(IsPreviewMode());
                ResetScrollRange();
                // SetPreviewMode lays the tiles out from zero and leaves their visibility alone,
                // so this call is needed to place them in the client area and hide those out of
                // view.
                Reposition(0);
                return true;
            }
            if (auto* tile = dynamic_cast<EGalleryTile*>(sender); tile && IsTile(tile)) {
                SelectPrototype(tile->GetPrototype());
                // False lets others see the press too, although the selection has changed.
                return false;
            }
            return false;
        case XN_CHANGED:
            // The sender is tested first so that an event without one cannot match a missing
            // scroll bar.
            if (sender && sender == mScrollBar) {
                Reposition(event->mA.i);
                return true;
            }
            return false;
        case XN_FILE_CHOSEN: {
            // The requester is shared, and its context tells which button opened it. A choice made
            // for anyone else is left unhandled.
            auto* asked = g_pXFileRequester ? static_cast<XElement*>(g_pXFileRequester->mContext) : nullptr;
            if (asked == mNewButton || asked == mCloneButton) {
                OnFileChosen(asked);
                return true;
            }
            return false;
        }
        default: return false;
    }
}
