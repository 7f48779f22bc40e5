/*
 * Asks for a name and builds a new modification's folders and info file from it. A click on the
 * create button runs CreateMod, which checks the name, writes to disk, refreshes the modification
 * manager and only then switches to the new entry. A failure is reported in a message box and
 * leaves the dialog open, while success closes it. The window is loaded once by the constructor;
 * Open and Close only show and hide it.
 */
#include "editor/prototypes/newmoddialog.h"

#include "Game/state/GameVariables.h"
#include "Game/state/ModManager.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"

#include <string>

namespace {

// Letter case ignored, as the file system of the modifications' folder may.
bool FolderExists(const BLWString& folder) {
    // A path that cannot be resolved counts as no folder, and so does a plain file of that name.
    std::string resolved;
    return os::ResolvePath(os::WideToUtf8(folder.View()), resolved) && os::IsFolder(resolved);
}

void Say(const BLString& message, const char* title) {
    if (g_pXMessageBox) g_pXMessageBox->Show(nullptr, message, title, XMessageBox::kOk, nullptr);
}

// The info file the modification list reads: root "q4mod", one "mod" with its name, the
// author and the program version it was made with.
bool WriteModInfo(const BLWString& fileName, const BLString& name) {
    BLXmlDocument document;
    auto* root = new BLXmlElement("q4mod");
    document.LinkEndChild(root);
    auto* mod = new BLXmlElement("mod");
    root->LinkEndChild(mod);
    mod->SetAttribute("name", name.ToWide());
    mod->SetAttribute("author", "Unknown");
    mod->SetAttribute("major", GetVersionMajor());
    mod->SetAttribute("minor", GetVersionMinor());
    return document.SaveFile(fileName.GetText());
}

} // namespace

ENewModDialog::ENewModDialog() : EEditorSeam("ENewModDialog") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Create a modification", this,
                  XDialog::kTitle | XDialog::kMovable, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mCreate = mHolder->FindControl("Create");
    mCancel = mHolder->FindControl("Cancel");
    mName = dynamic_cast<XEditBox*>(mHolder->FindControl("Name"));
}

ENewModDialog::~ENewModDialog() {
    mHolder->Free();
    delete mHolder;
}

XDialog* ENewModDialog::GetDialog() const {
    return mHolder->GetDialog();
}

void ENewModDialog::Open() {
    if (mName) mName->SetText("");
    if (XDialog* dialog = GetDialog()) {
        dialog->SetVisible(true);
        if (mName && g_pXDesktop) g_pXDesktop->SetFocus(mName);
        if (mCreate) {
            // Logs the middle of the button: at x 100 with a width of 60 it gives 130.
            const XRect r = mCreate->GetRect();
            EditorLog("new modification, create at %.0f %.0f", double(r.x + r.width / 2),
                      double(r.y + r.height / 2));
        }
    }
}

void ENewModDialog::Close() {
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
}

bool ENewModDialog::IsOpen() const {
    XDialog* dialog = GetDialog();
    return dialog && dialog->IsVisible();
}

bool ENewModDialog::OnEvent(const XEvent* event) {
    if (!event || event->mType != XN_ACTIVATED) return false;
    // The sender is tested for null first: a button the layout lacks is null too, and an event
    // without a sender would match it.
    if (event->mSender && event->mSender == mCreate)
        CreateMod();
    else if (event->mSender && event->mSender == mCancel)
        Close();
    return true;
}

// The name has to work as one single folder name. Refusing separators and ".." keeps the new
// folder directly below the modifications path: "v1.2" passes, while "v1.", "a/b" and "x..y" do
// not.
bool ENewModDialog::IsValidModName(const BLString& name) {
    const int length = name.GetLength();
    if (length < 1 || length > kMaxNameLength) return false;
    const char* text = name.GetText();
    if (text[0] == ' ' || text[length - 1] == ' ' || text[length - 1] == '.') return false;
    if (name.Find("..") >= 0) return false;
    for (int i = 0; i < length; ++i) {
        // Read as unsigned, so that bytes from 128 up are not negative and thus refused by the
        // test for values below 32.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) return false;
        if (std::string("/\\:*?\"<>|").find(char(c)) != std::string::npos) return false;
    }
    return true;
}

bool ENewModDialog::CreateMod() {
    // A missing name box gives an empty name and ends in the same message as an empty box.
    const BLString name = mName ? mName->GetText() : BLString();
    if (name.IsEmpty()) {
        Say("Please enter a name for the new modification", "No name entered");
        return false;
    }
    ModManager* mods = ModManager::GetInstance();
    if (!mods) mods = ModManager::CreateInstance();
    const BLWString folder(ModManager::GetModFolder(name.ToWide().GetText()).c_str());
    // A fresh installation has no modifications folder until its first modification.
    const BLWString modifications(ModManager::GetModFolder(u"").c_str());
    if (!FolderExists(modifications)) BLFileSystem::CreateDirectory(modifications);
    // The folder must be new: an existing one is another modification's.
    const bool made = IsValidModName(name) && !FolderExists(folder) && BLFileSystem::CreateDirectory(folder);
    // One message covers an invalid name, a taken one and a folder that could not be made. The
    // tests run in that order, so an invalid name never gets as far as creating its folder.
    if (!made) {
        BLString message;
        message.Format(
            "The name %s is not a valid modification name.\nA modification with the same name probably "
            "already exists",
            name.GetText());
        Say(message, "Error");
        mods->Refresh();
        if (g_pEditor) g_pEditor->RefreshModMenu();
        return false;
    }
    // Each call stands before its && so that it runs even after a failure. If "/Maps" cannot be
    // made, "/Audio" and the info file are still tried and complete stays false.
    bool complete = true;
    for (const char16_t* sub : {u"/Save", u"/Maps", u"/Audio"})
        complete = BLFileSystem::CreateDirectory(folder + sub) && complete;
    complete = WriteModInfo(folder + u"/q4mod.info", name) && complete;
    // Comes after the info file is written, because the list reads it, and before the switch to
    // the new name.
    mods->Refresh();
    if (!complete) {
        // A half-made modification is not switched to: it would be used without its parts.
        BLString message;
        message.Format(
            "The modification %s could not be set up completely: its folders or its info file could "
            "not be written",
            name.GetText());
        Say(message, "Error");
        if (g_pEditor) g_pEditor->RefreshModMenu();
        // What was written stays on disk, so a further attempt with the same name finds the folder
        // and ends in the first error message.
        return false;
    }
    mods->SwitchMod(name.ToWide().GetText());
    EditorLog("modification %s created", name.GetText());
    Say("Modification successfully initialized", "Success");
    Close();
    if (g_pEditor) g_pEditor->RefreshModMenu();
    return true;
}
