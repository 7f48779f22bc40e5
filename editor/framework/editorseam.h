#pragma once
// The base of the editor's tools and dialogs that so far only take part in the editor's
// life: each is a listener that declines every event and notes what the editor asks of
// it (made, deleted, activated, shown, hidden, stepped) in one program-wide log while a
// recording is on, so that the order of the editor's calls can be followed. Each class
// grows into its tool in place.

#include "editor/xgui/XElement.h"

#include <string>
#include <vector>

class EEditorSeam : public XListener {
public:
    explicit EEditorSeam(const char* name);
    ~EEditorSeam() override;
    EEditorSeam(const EEditorSeam&) = delete;
    EEditorSeam& operator=(const EEditorSeam&) = delete;

    bool OnEvent(const XEvent* event) override;
    const char* GetSeamName() const { return mSeamName; }

    // "<class> <operation>" lines; nothing is kept while the recording is off.
    static void SetRecording(bool on);
    static bool IsRecording();
    static std::vector<std::string>& GetLog();
    static void Note(const char* name, const char* operation);

protected:
    void Note(const char* operation) const { Note(mSeamName, operation); }

private:
    const char* mSeamName;
};
