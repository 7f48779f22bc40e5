// The interface's menus read the application's own variables by name (the screen size,
// the start settings), as they find them in the program. The engine application's file
// defines them; this reference links it into the test binary as the program links it.
#include "app/EngineApp.h"

void (*g_linkEngineAppVariables)(float) = &EngineApp::SetGameSpeed;
