#pragma once
// The values a console variable of the configuration takes. Unchecked variables read any
// text as the C library would ("abc" is 0); a checked one refuses a text (configuration
// file, console, script) that is not wholly a number of its integer or float type, nor a
// switch's word or a number for a boolean, and a value outside its range wherever it comes
// from (code included). The variable keeps its value, and the first refusal of each
// variable is named in the log.

class BLVariable;

// Registers the range [min, max] (both included) for an integer or float variable.
void SetVariableRange(BLVariable& variable, double min, double max);
// Checks the variable's texts against its type alone (integers: 32 bits; floats: finite).
void SetVariableTyped(BLVariable& variable);
// Forgets the variable's refusal, so that the next one is logged again (tests).
void ResetVariableRefusal(BLVariable& variable);
