// Entry of the program q4: "-editor" starts the editor, anything else the game (a map
// name may follow "-game").
#include "app/Entry.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
