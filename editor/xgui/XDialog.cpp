/*
 * Builds a dialog from a few rectangles: Layout derives the title, body, client, grip and button
 * rectangles from the window's own, and drawing, hit testing and input all read them. A left press
 * on title or grip starts a drag, later moves shift or resize the window by the pointer's change,
 * and a release ends it. The close and help buttons are not children, so the dialog draws, feeds
 * and deletes them itself and hears their clicks as their listener. The frame hangs its menus in
 * the desktop, which must exist first, and swaps the program's console for its own window and
 * back.
 */
#include "editor/xgui/XDialog.h"

#include "editor/xgui/DlgEdit.h"
#include "editor/xgui/XConsoleWindow.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XParticleEditor.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "ui/input/InputManager.h"

XFrame* g_pXFrame = nullptr;

namespace {

// One drag at a time across all dialogs: the pointer's last position.
float s_lastX = 0.0f, s_lastY = 0.0f;

// Gives font 1 only once its engine font is loaded, so that Layout never measures a title with an
// empty font. Callers must take null.
XFont* SecondFont() {
    XFont* f = g_pXDesktop ? g_pXDesktop->GetFont(1) : nullptr;
    return f && f->GetEngineFont() ? f : nullptr;
}

uint32_t DialogNow() {
    return GetXInput().GetTickCount();
}

} // namespace

// ---- XDialog ----

XDialog::XDialog() {
    mColour = kColour;
    mTextColour = 0xFF000000u;
    mDecorated = true;
}

XDialog::XDialog(const XRect& rect, const BLString& title, int flags) : XWindow(rect, title), mFlags(flags) {
    mColour = kColour;
    mTextColour = 0xFF000000u;
    mDecorated = true;
    if (flags & kCloseButton) {
        // The rectangle only gives the size here; Layout puts the button at its place in the title
        // bar.
        mClose = new XButton(XRect{0.0f, 0.0f, 11.0f, 11.0f}, "");
        mClose->SetListener(this);
    }
    if (flags & kHelpButton) {
        mHelp = new XButton(XRect{0.0f, 0.0f, 11.0f, 11.0f}, "?");
        mHelp->SetListener(this);
    }
    // Runs last because Layout places only those buttons that already exist.
    XDialog::Layout();
}

XDialog::~XDialog() {
    delete mClose;
    mClose = nullptr;
    delete mHelp;
    mHelp = nullptr;
}

void XDialog::Layout() {
    XFont* font = SecondFont();
    // With line height 12, a dialog at y 100 and 200 high gets a title from 100, 14 high, a body
    // from 115, 185 high, and a client area from 117, 181 high. Without a loaded font the three
    // rectangles keep their former values.
    if (mFlags & kTitle) {
        if (font) {
            const float line = font->GetLineHeight();
            mTitleRect = XRect{mRect.x, mRect.y, mRect.width, line + 2.0f};
            mBodyRect = XRect{mRect.x, mRect.y + line + 3.0f, mRect.width, mRect.height - line - 3.0f};
            mClientRect = XRect{mBodyRect.x + 2.0f, mBodyRect.y + 2.0f, mBodyRect.width - 4.0f,
                                mBodyRect.height - 4.0f};
        }
    } else {
        mBodyRect = mRect;
        mClientRect =
            XRect{mBodyRect.x + 2.0f, mBodyRect.y + 2.0f, mBodyRect.width - 4.0f, mBodyRect.height - 4.0f};
    }
    // Computed for every dialog; whoever uses the grip tests kResizable first.
    mGripRect = XRect{mRect.x + mRect.width - 16.0f, mRect.y + mRect.height - 16.0f, 16.0f, 16.0f};
    // With the title's right edge at 300, the close button covers 287 to 298 and the help button
    // 270 to 281. Without a close button the help button takes its place.
    const XRect button{mTitleRect.x + mTitleRect.width - 13.0f, mTitleRect.y + 2.0f, 11.0f, 11.0f};
    if (mClose) mClose->SetRect(button);
    if (mHelp) mHelp->SetRect(XRect{button.x - (mClose ? 17.0f : 0.0f), button.y, 11.0f, 11.0f});
}

void XDialog::SetParent(XWindow* parent) {
    XWindow::SetParent(parent);
    mShownTime = 0;
}

void XDialog::SetVisible(bool visible) {
    // Showing a dialog that is already shown must not restart the fade or take the focus again.
    if (visible == mVisible) return;
    mShownTime = visible ? DialogNow() : 0;
    XWindow::SetVisible(visible);
    if (visible && g_pXDesktop) g_pXDesktop->Activate(this);
}

XElement* XDialog::HitTest(float x, float y) {
    // The grip goes before the children: a control reaching into the corner would otherwise get
    // the press that should start a resize.
    if ((mFlags & kResizable) && mGripRect.Contains(x, y)) return this;
    return XWindow::HitTest(x, y);
}

void XDialog::Draw() {
    if (!g_pXSkin) return;
    // The skin is shared by all windows, so its alpha is put back at the end, whatever the fade
    // set.
    const int alpha = g_pXSkin->GetAlpha();
    if (mShownTime != 0) {
        // A fade of two milliseconds: in practice the first frame is already opaque.
        const uint32_t since = DialogNow() - mShownTime;
        // The difference is unsigned and stays right when the tick count wraps: shown at
        // 0xFFFFFFFF and drawn at 1 gives 2. A shown time of 0 means that no fade runs.
        if (since < 2) {
            g_pXSkin->SetAlpha(int(since));
        } else {
            g_pXSkin->SetAlpha(255);
            mShownTime = 0;
        }
    }
    if (mFlags & kTitle) {
        const uint32_t c = mFocused ? kFocusedTitle : kUnfocusedTitle;
        g_pXSkin->FillGradient(mTitleRect, BrightenColor(c, 128), ShadeColor(c, 64), 1);
        g_pXSkin->DrawBevel(mTitleRect, BrightenColor(c, 96), ShadeColor(c, 96), 2);
        XFont* second = g_pXDesktop ? g_pXDesktop->GetFont(1) : nullptr;
        XFont* first = g_pXDesktop ? g_pXDesktop->GetFont(0) : nullptr;
        if (second && first) {
            // Both states are centred by the width in font 1, although the unfocused title is
            // drawn in font 0, so the text starts at the same x when the focus changes.
            const float tx = mTitleRect.x + mTitleRect.width / 2.0f - second->GetTextWidth(mText) / 2.0f;
            const float ty = mTitleRect.y + mTitleRect.height / 2.0f - second->GetLineHeight() / 2.0f;
            if (mFocused) {
                second->SetColor(g_pXSkin->ApplyAlpha(0xFFC0D0F0u));
                second->DrawText(tx - 1.0f, ty - 2.0f, mText);
                second->SetColor(g_pXSkin->ApplyAlpha(mTextColour));
                second->DrawText(tx, ty - 1.0f, mText);
            } else {
                first->SetColor(g_pXSkin->ApplyAlpha((mTextColour & 0x00FFFFFFu) | 0x80000000u));
                first->DrawText(tx, ty - 1.0f, mText);
            }
        }
    }
    const uint32_t k = mColour;
    g_pXSkin->FillGradient(mBodyRect, ShadeColor(k, 32), BrightenColor(k, 32), 2);
    g_pXSkin->DrawBevel(mBodyRect, BrightenColor(k, 96), ShadeColor(k, 96), 2);
    DrawChildren();
    // The grip is painted over the children, just as HitTest prefers it to them.
    if (mFlags & kResizable) {
        const XRect& g = mGripRect;
        g_pXSkin->FillTriangle(g.x, g.y + 16.0f, g.x + 16.0f, g.y, g.x + 16.0f, g.y + 16.0f, k, k, k);
        g_pXSkin->DrawLine(g.x, g.y + 16.0f, g.x + 16.0f, g.y, ShadeColor(k, 64), ShadeColor(k, 64));
    }
    if (mClose && (mFlags & kCloseButton)) mClose->Draw();
    if (mHelp && (mFlags & kHelpButton)) mHelp->Draw();
    g_pXSkin->SetAlpha(alpha);
}

void XDialog::StopDragging() {
    mMoving = false;
    // Only a resize confines the pointer, so a release that ends a move, or no drag at all, leaves
    // the mouse's bounds alone.
    if (mResizing && g_pXMouse) g_pXMouse->ReleaseConfinement();
    mResizing = false;
}

bool XDialog::OnInput(const XEvent* event) {
    if (!event) return false;
    // Every event's values are tested as a point, also a key's.
    const float x = event->mA.f, y = event->mB.f;
    // A button that does not take the event lets it through to the dialog's own handling below.
    if (mClose && (mFlags & kCloseButton) && mClose->GetRect().Contains(x, y) && mClose->OnInput(event))
        return true;
    if (mHelp && (mFlags & kHelpButton) && mHelp->GetRect().Contains(x, y) && mHelp->OnInput(event))
        return true;
    const bool leftDown = g_pXMouse && g_pXMouse->IsButtonDown(0);
    switch (event->mType) {
        case XI_ENTER:
        case XI_LEAVE:
        case XI_MOVE:
            // The drag follows the change since the last event: from (100, 50) to (104, 53) moves
            // the dialog by (4, 3). If the button is already up, its release went elsewhere, and
            // the drag ends here instead.
            if (mMoving) {
                if (leftDown) {
                    MoveBy(x - s_lastX, y - s_lastY);
                    s_lastX = x, s_lastY = y;
                } else {
                    mMoving = false;
                }
            }
            if (mResizing) {
                if (leftDown) {
                    ResizeBy(x - s_lastX, y - s_lastY);
                    s_lastX = x, s_lastY = y;
                } else {
                    StopDragging();
                }
            }
            return true;
        case XI_LDOWN:
            if (mTitleRect.Contains(x, y) && (mFlags & kMovable)) {
                mMoving = true;
                s_lastX = x, s_lastY = y;
            } else if (mGripRect.Contains(x, y) && (mFlags & kResizable)) {
                mResizing = true;
                s_lastX = x, s_lastY = y;
                XFont* second = g_pXDesktop ? g_pXDesktop->GetFont(1) : nullptr;
                // Keeps the pointer right of the title text and below the title bar, so a resize
                // cannot shrink the dialog past them. At x 100 with a text 60 wide the left limit
                // is 170; on a screen 1024 wide the width becomes 854, which still reaches the
                // right edge.
                const float l = mRect.x + (second ? second->GetTextWidth(mText) : 0.0f) + 10.0f;
                const float t = mRect.y + mTitleRect.height;
                if (g_pXMouse) g_pXMouse->ConfineTo(XRect{l, t, XScreenWidth() - l, XScreenHeight() - t});
            }
            return true;
        case XI_LUP: StopDragging(); return true;
        case XI_KEYDOWN:
        case XI_KEYUP: {
            // The listener gets a copy that names the dialog as sender, and its answer decides
            // whether the key counts as handled.
            if (!mListener) return false;
            XEvent e = *event;
            e.mType = event->mType == XI_KEYDOWN ? XN_KEYDOWN : XN_KEYUP;
            e.mSender = this;
            return mListener->OnEvent(&e);
        }
        case XI_HOTKEY:
            for (int i = 0; i < GetChildSlotCount(); ++i)
                if (XElement* child = GetChildAt(i); child && child->OnInput(event)) return true;
            return false;
        default: return false;
    }
}

bool XDialog::OnEvent(const XEvent* event) {
    if (!event || event->mType != XN_ACTIVATED) return false;
    if (mClose && event->mSender == mClose && (mFlags & kCloseButton)) {
        if (!mListener) return false;
        // Nothing is hidden or deleted here: closing is up to the listener, and without one the
        // click has no effect.
        const XEvent close = XEvent::Ints(XN_CLOSE, this, 0, 0);
        return mListener->OnEvent(&close);
    }
    if (mHelp && event->mSender == mHelp && (mFlags & kHelpButton)) {
        if (g_pXMessageBox) g_pXMessageBox->Show(nullptr, mHelpText, "Help", XMessageBox::kOk, nullptr);
        return true;
    }
    return false;
}

// ---- XFrame ----

XFrame::XFrame() {
    // The constructor fills the global itself, so CreateXFrame need not store what it makes.
    g_pXFrame = this;
    // Across the whole top of the screen: the menus start at its left edge.
    mMenuBar = new XMenuBar(0);
    if (g_pXDesktop) g_pXDesktop->SetClient(mMenuBar);
    mGameMenu = mMenuBar->AddMenu(new XMenu("&Game"));
    mToolsMenu = mMenuBar->AddMenu(new XMenu("&Tools"));
    mQuitItem = mGameMenu->AddItem("&Quit[Ctrl+Q]");
    mQuitItem->SetListener(this);
    // The desktop already has this state, so only the copy and the input manager are brought in
    // line with it.
    mVisible = g_pXDesktop && g_pXDesktop->IsVisible();
    TellInput();
}

XFrame::~XFrame() {
    if (mConsole) {
        // The program keeps its lines and history in a plain console again.
        if (GetConsole() == mConsole) {
            // The console must be reset before GetConsole is asked again, or the lines would be
            // copied from the window into itself and lost with it.
            SetConsole(nullptr);
            GetConsole()->CopyFrom(mConsole);
        }
        delete mConsole;
        mConsole = nullptr;
    }
    delete mParticleEditor;
    mParticleEditor = nullptr;
    delete mDialogEditor;
    mDialogEditor = nullptr;
    // The menu entry can outlive the frame and must not keep sending its clicks to a deleted
    // listener.
    if (mQuitItem && mQuitItem->GetListener() == this) mQuitItem->SetListener(nullptr);
    if (g_pXFrame == this) g_pXFrame = nullptr;
}

void XFrame::TellInput() const {
    if (InputManager* input = InputManager::GetInstance()) {
        input->SetInputMode(mVisible ? 1 : 0);
        input->ReleaseAll();
    }
}

void XFrame::SetVisible(bool visible) {
    if (visible == mVisible) return;
    mVisible = visible;
    if (g_pXDesktop) g_pXDesktop->SetVisible(visible);
    TellInput();
}

void XFrame::Draw() {
    if (g_pXDesktop && g_pXDesktop->IsVisible()) g_pXDesktop->Draw();
}

void XFrame::CreateTools() {
    if (!mDialogEditor) mDialogEditor = new DlgEdit();
    if (!mParticleEditor) mParticleEditor = XParticleEditor::Make();
    // A second call stops here, so the console is taken over only once.
    if (mConsole) return;
    mConsole = new XConsoleWindow();
    // From here on every console line of the program lands in the window; the start-up
    // console hands over its lines and history and is emptied.
    BLConsole* old = GetConsole();
    mConsole->CopyFrom(old);
    SetConsole(mConsole);
    // Cleared only after the copy, or the start-up lines would be lost. The second test keeps the
    // window from emptying itself when it already is the program's console.
    if (old && old != mConsole) old->Clear();
    mConsole->Activate(true);
    mConsole->SetVisible(false);
}

bool XFrame::OnEvent(const XEvent* event) {
    if (event && event->mType == XN_ACTIVATED && event->mSender == mQuitItem) {
        RequestQuit();
        return true;
    }
    return false;
}

XFrame* CreateXFrame() {
    return g_pXFrame ? g_pXFrame : new XFrame();
}
