/*
 * Shares one recording switch and one log among all instances: the constructor and destructor add
 * to it through Note, and the log is a local static, built at the first GetLog call.
 */
#include "editor/framework/editorseam.h"

namespace {
bool gRecording = false;
}

EEditorSeam::EEditorSeam(const char* name) : mSeamName(name) {
    Note("created");
}

EEditorSeam::~EEditorSeam() {
    Note("deleted");
}

bool EEditorSeam::OnEvent(const XEvent*) {
    return false;
}

void EEditorSeam::SetRecording(bool on) {
    gRecording = on;
}

bool EEditorSeam::IsRecording() {
    return gRecording;
}

std::vector<std::string>& EEditorSeam::GetLog() {
    static std::vector<std::string> log;
    return log;
}

void EEditorSeam::Note(const char* name, const char* operation) {
    if (gRecording) GetLog().push_back(std::string(name) + " " + operation);
}
