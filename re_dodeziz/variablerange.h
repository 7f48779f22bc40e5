#pragma once
// The valid values of a numeric console variable. A text that is not wholly a number of
// the variable's type, or lies outside the range, is refused wherever it comes from
// (configuration file, console, code): the variable keeps its value, and the first
// refusal of each variable is named in the log.

class BLVariable;

// Registers the range [min, max] (both included) for an integer or float variable.
void SetVariableRange(BLVariable& variable, double min, double max);
// Forgets the variable's refusal, so that the next one is logged again (tests).
void ResetVariableRefusal(BLVariable& variable);
