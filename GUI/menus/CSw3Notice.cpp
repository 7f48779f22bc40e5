#include "GUI/menus/CSw3Notice.h"

namespace {
bool g_open = false;
std::string g_textId;
} // namespace

void CSw3Notice::Show(const char* textId) {
    g_open = true;
    g_textId = textId ? textId : "";
}

bool CSw3Notice::IsOpen() {
    return g_open;
}

void CSw3Notice::Close() {
    g_open = false;
    g_textId.clear();
}

const std::string& CSw3Notice::GetTextId() {
    return g_textId;
}
