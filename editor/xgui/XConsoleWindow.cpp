/*
 * Shows the console's lines in a movable dialog and runs what is typed under them. The line
 * buffer, scroll offset and input history come from the console base class; Refresh copies the
 * lines from the scroll offset on into the text view, which draws those copies, so a change to the
 * buffer or the offset shows only after a Refresh. The dialog, edit box and menu entry report to
 * OnEvent, which shows or hides the window, lays the controls out again after a resize, moves the
 * focus to the input line and handles its special keys. CreateWindow has to make both controls
 * before it resizes the dialog, because the resize event already uses them.
 */
#include "editor/xgui/XConsoleWindow.h"

#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XPaint.h"
#include "re_dodeziz/command.h"

#include <algorithm>

namespace {

// Compared with the low 16 bits of a key event. None of these codes is among those the edit box
// handles itself (70, 84 to 86, 92 and 93), so claiming them costs no editing key.
constexpr int kKeyReturn = 75;
constexpr int kKeyPageUp = 87;
constexpr int kKeyPageDown = 88;
constexpr int kKeyUp = 90;
constexpr int kKeyDown = 91;

// Null as well when the font has no engine font behind it. Layout then keeps the row count it had,
// and Draw paints only the ground.
XFont* ThirdFont() {
    XFont* f = g_pXDesktop ? g_pXDesktop->GetFont(2) : nullptr;
    return f && f->GetEngineFont() ? f : nullptr;
}

// The colour a line's first character asks for; 0 for a plain line.
uint32_t ChannelColour(char c) {
    // 0 can stand for "no channel" because the real colours here have full alpha and so are never
    // 0.
    switch (c) {
        case '!': return 0xFFFFFF00u;
        case '&': return 0xFF00FF00u;
        case '>': return 0xFF00FF80u;
        case '?': return 0xFFFF0000u;
        case '|': return 0xFF00FFFFu;
        default: return 0;
    }
}

} // namespace

// ---- XTextView ----

XTextView::XTextView(const XRect& rect, const BLString& text) : XElement(rect, text) {
    mColour = kColour;
    mTextColour = 0xFF000000u;
    mLines.resize(kGrowth);
    XTextView::Layout();
}

XTextView::~XTextView() = default;

void XTextView::Layout() {
    mClientRect = XRect{mRect.x + 4.0f, mRect.y + 2.0f, mRect.width - 8.0f, mRect.height - 6.0f};
    // Rows are one pixel taller than the font's line. A view 194 high has a client height of 188;
    // with a 12 pixel line that is 188 / 13, so 14 whole rows.
    if (XFont* font = ThirdFont())
        mVisibleRows = std::max(0, int(mClientRect.height / (font->GetLineHeight() + 1.0f)));
}

int XTextView::AddLine(const BLString& text) {
    // A full array grows before the search, so the loop finds an empty slot. After Clear both
    // numbers are 0, so the first line added brings the slots back.
    if (mLineCount == int(mLines.size())) mLines.resize(mLines.size() + kGrowth);
    for (size_t i = 0; i < mLines.size(); ++i) {
        if (mLines[i]) continue;
        mLines[i] = std::make_unique<BLString>(text);
        ++mLineCount;
        return int(i);
    }
    return -1;
}

void XTextView::Clear() {
    mLines.clear();
    mLines.shrink_to_fit();
    mLineCount = 0;
    mTopLine = 0;
}

void XTextView::Draw() {
    if (g_pXSkin) g_pXSkin->FillRect(mRect, mColour);
    XFont* font = ThirdFont();
    if (!font) return;
    font->SetColor(mTextColour);
    if (mVisibleRows == 0 || !g_pXGraphics) return;
    g_pXGraphics->PushClip(mClientRect);
    const float step = font->GetLineHeight() + 1.0f;
    int n = 0;
    // Goes one row beyond the whole rows, so the strip left at the bottom shows the top of the
    // next line; the clip cuts off the rest. Empty slots are passed over without using up a row.
    for (size_t i = size_t(std::max(mTopLine, 0)); i < mLines.size() && n <= mVisibleRows; ++i) {
        const BLString* line = mLines[i].get();
        if (!line) continue;
        const uint32_t colour = line->IsEmpty() ? 0 : ChannelColour(line->GetAt(0));
        font->SetColor(colour ? colour : mTextColour);
        font->DrawText(mClientRect.x, mClientRect.y + float(n) * step,
                       colour ? line->Mid(1, line->GetLength() - 1) : *line);
        ++n;
    }
    // The font belongs to the desktop and keeps its last colour, so the colour of the last line is
    // taken off it again.
    font->SetColor(mTextColour);
    g_pXGraphics->PopClip();
}

// ---- XConsoleWindow ----

XConsoleWindow::XConsoleWindow() {
    CreateWindow();
}

XConsoleWindow::~XConsoleWindow() {
    // The entry stays in the menu when this window goes, so it must not keep a pointer to it. A
    // listener set by someone else is left alone.
    if (mMenuItem && mMenuItem->GetListener() == this) mMenuItem->SetListener(nullptr);
    // The dialog deletes the input line and the view with itself.
    delete mDialog;
    mDialog = nullptr;
    mInput = nullptr;
    mTextView = nullptr;
}

void XConsoleWindow::CreateWindow() {
    const XRect rect{XScreenWidth() * 0.5f - 250.0f, XScreenHeight() * 0.5f - 190.0f, 500.0f, 375.0f};
    mDialog = new XDialog(rect, "Console",
                          XDialog::kTitle | XDialog::kMovable | XDialog::kResizable | XDialog::kCloseButton);
    mDialog->SetColor(0xC0001020u);
    // Must come before the ResizeTo below, whose resize event reaches LayoutControls through this
    // listener.
    mDialog->SetListener(this);
    mInput = new XEditBox(XRect{0.0f, 210.0f, 295.0f, 15.0f}, "");
    mDialog->AddChild(mInput);
    mInput->SetColor(0xFF000000u);
    mInput->SetTextColor(0xFFFFFFFFu);
    // Without this the edit box refuses characters such as '.', '-' and quotes, which command
    // lines need.
    mInput->SetAcceptAll(true);
    mTextView = new XTextView(XRect{0.0f, 0.0f, 315.0f, 194.0f}, "");
    mDialog->AddChild(mTextView);
    // Light lines on a dark ground: every channel colour stays legible on it.
    mTextView->SetColor(kViewColour);
    mTextView->SetTextColor(0xFFFFFFFFu);
    // The resize event lays the controls out.
    mDialog->ResizeTo(500.0f, 375.0f);
    if (g_pXDesktop) g_pXDesktop->SetFocus(mInput);
    // Puts the end of the buffer at the bottom of the view: with 20 visible rows the top line is
    // kLines - 20.
    SetScroll(kLines - mTextView->GetVisibleRows());
    if (g_pXDesktop) g_pXDesktop->AddChild(mDialog);
    // Without a frame or tools menu there is no entry, and mMenuItem stays null; the other methods
    // allow for that.
    if (g_pXFrame && g_pXFrame->GetToolsMenu()) {
        mMenuItem = g_pXFrame->GetToolsMenu()->AddItem("Show &Console[F10]");
        mMenuItem->SetListener(this);
    }
    SetVisible(false);
    Refresh();
}

void XConsoleWindow::LayoutControls() {
    const XRect d = mDialog->GetRect();
    // The view is sized before the scroll offset is set, as the offset is worked out from its row
    // count. A resize therefore goes back to the newest lines, wherever the view was scrolled to.
    mTextView->ResizeTo(d.width - 5.0f, d.height - 40.0f);
    const XRect c = mDialog->GetClientRect();
    mInput->MoveTo(c.x + 1.0f, c.y + c.height - 16.0f);
    mInput->ResizeTo(c.width - 20.0f, 15.0f);
    SetScroll(kLines - mTextView->GetVisibleRows());
    Refresh();
}

void XConsoleWindow::Clear() {
    // The view holds copies of the lines, so it has to be refilled after the base class has
    // cleared.
    BLConsole::Clear();
    Refresh();
}

void XConsoleWindow::Refresh() {
    if (!mTextView) return;
    // One line more than the whole rows, for the partly visible row that the view draws at its
    // bottom.
    const int rows = mTextView->GetVisibleRows() + 1;
    mTextView->Clear();
    BLString** lines = GetLines();
    for (int i = 0; i < rows; ++i) {
        const int index = GetScroll() + i;
        if (index >= kLines) break;
        if (index < 0) continue;
        // An unset line is added as an empty one, so the lines after it keep their rows.
        mTextView->AddLine(lines[index] ? *lines[index] : BLString(""));
    }
}

void XConsoleWindow::SetInputText(const char* text) {
    if (!mInput) return;
    // Typed text is kept as it is: no hotkey part is split off.
    mInput->TextRef() = text ? text : "";
    // Needed even when the cursor would not move: writing through TextRef tells the edit box
    // nothing, and SetCursor is what makes it measure its text again.
    mInput->SetCursor(mInput->TextRef().GetLength());
}

const char* XConsoleWindow::GetInputText() {
    return mInput ? mInput->TextRef().GetText() : "";
}

void XConsoleWindow::ScrollUp(int n) {
    SetScroll(std::max(0, GetScroll() - n));
    Refresh();
}

void XConsoleWindow::ScrollDown(int n) {
    const int rows = mTextView ? mTextView->GetVisibleRows() : 0;
    SetScroll(std::min(kLines - rows, GetScroll() + n));
    Refresh();
}

void XConsoleWindow::EnableInput(bool on) {
    if (mInput) mInput->SetActive(on);
}

void XConsoleWindow::Activate(bool on) {
    // Activate(false) does nothing; hiding is left to SetVisible(false).
    if (!on || !mDialog) return;
    mDialog->SetVisible(true);
    if (g_pXDesktop) g_pXDesktop->Activate(mInput);
}

void XConsoleWindow::SetEntryText(bool shown) {
    if (mMenuItem) mMenuItem->SetText(XMenuText(shown ? "Hide &Console[F10]" : "Show &Console[F10]"));
}

void XConsoleWindow::SetVisible(bool visible) {
    if (mDialog) mDialog->SetVisible(visible);
    SetEntryText(visible);
}

bool XConsoleWindow::IsOpen() const {
    // A visible window without the focus counts as not open.
    return mDialog && mDialog->IsVisible() && mDialog->IsFocused();
}

// For a key event the result decides who handles it: true keeps the key from the edit box, false
// lets it edit with the key.
bool XConsoleWindow::OnEvent(const XEvent* event) {
    if (!event || !mDialog) return false;
    switch (event->mType) {
        case XN_ACTIVATED:
        case XN_CLOSE:
            if (event->mType == XN_CLOSE && event->mSender != mDialog) return false;
            if (event->mType == XN_CLOSE || event->mSender == mMenuItem) {
                // The close button and the menu entry share this toggle; a close comes from a
                // visible dialog and so hides it.
                const bool show = !mDialog->IsVisible();
                mDialog->SetVisible(show);
                SetEntryText(show);
            }
            return true;
        case XN_RESIZED:
            if (event->mSender != mDialog) return false;
            LayoutControls();
            return true;
        case XN_FOCUSED:
            // The input line's own focus event is not matched, so passing the focus on does not
            // start a loop.
            if (event->mSender != mDialog && event->mSender != mTextView) return false;
            if (g_pXDesktop) g_pXDesktop->SetFocus(mInput);
            return true;
        case XN_KEYDOWN: {
            if (event->mSender != mInput) return false;
            switch (event->mA.i & 0xFFFF) {
                case kKeyReturn: {
                    // A copy, because the input line is emptied before the command runs.
                    const BLString line = mInput->TextRef();
                    if (line.IsEmpty()) return true;
                    AddHistory(line.GetText());
                    SetScroll(kLines - mTextView->GetVisibleRows());
                    // What is typed here and what it answers goes to the log too, as the
                    // lines the program logs do: a session can be read back afterwards.
                    // (The command answers on the program's console, normally this one.)
                    BLConsole* program = GetConsole();
                    SetLogEveryLine(true);
                    program->SetLogEveryLine(true);
                    // The leading '>' gives the echo its channel colour. The typed text goes in as
                    // an argument, not as the format, so percent signs in it print as they are.
                    Print(">%s", line.GetText());
                    SetInputText("");
                    // -1 means that no history entry is being shown; the next Up starts from the
                    // newest.
                    SetHistoryCursor(-1);
                    GetCommandManager()->Execute(line.GetText());
                    SetLogEveryLine(false);
                    program->SetLogEveryLine(false);
                    return true;
                }
                case kKeyPageUp: ScrollUp(1); return true;
                case kKeyPageDown: ScrollDown(1); return true;
                // With three entries Up goes from -1 to 2, 1 and 0 and then stays at 0. With no
                // history the cursor remains -1 and the typed text is kept.
                case kKeyUp: {
                    int cursor = GetHistoryCursor();
                    if (cursor == -1)
                        cursor = GetHistoryCount() - 1;
                    else if (cursor > 0)
                        --cursor;
                    SetHistoryCursor(cursor);
                    if (cursor >= 0) SetInputText(GetHistory()[cursor]->GetText());
                    return true;
                }
                // The way back: with three entries 0 goes to 1, 2 and then -1, which empties the
                // line. At -1 the key does nothing, so a line being typed is not lost.
                case kKeyDown: {
                    int cursor = GetHistoryCursor();
                    if (cursor == -1) return true;
                    cursor = cursor < GetHistoryCount() - 1 ? cursor + 1 : -1;
                    SetHistoryCursor(cursor);
                    SetInputText(cursor >= 0 ? GetHistory()[cursor]->GetText() : "");
                    return true;
                }
                default: return false;
            }
        }
        default: return false;
    }
}
