#include "GUI/menus/CSw3LoadingPage.h"

namespace {
bool g_shown = false;
} // namespace

void CSw3LoadingPage::Show() {
    g_shown = true;
}

void CSw3LoadingPage::Hide() {
    g_shown = false;
}

bool CSw3LoadingPage::IsShown() {
    return g_shown;
}
