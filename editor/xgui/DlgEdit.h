#pragma once
// The dialog editor: edits and saves dialog files. Made with the toolkit's tools; its
// window and menu entry come with the editor itself.

class DlgEdit {
public:
    DlgEdit() = default;
    virtual ~DlgEdit() = default;
    DlgEdit(const DlgEdit&) = delete;
    DlgEdit& operator=(const DlgEdit&) = delete;
};
