#pragma once
// The fixed table of freeplay event classes (EventTable.inc) with a factory slot per row.
// A class registers its factory when it is built; a row without one makes an
// EFPEventStub of its name, so the event list always has every row.

#include <cstdint>

class EFPEvent;

namespace fpevents {

using Factory = EFPEvent* (*)();

// The rows of the table, the training event's last.
int GetRowCount();
const char16_t* GetRowName(int row);
// The row of the training event (not part of the event list).
int GetTrainingRow();
// The row of a class name (case ignored), -1 when none.
int FindRow(const char16_t* className);
// Makes the row's event: its factory's object, or a stub of the row's name.
EFPEvent* Create(int row);
// Replaces a row's factory (null goes back to the stub); answers the one replaced.
Factory SetFactory(int row, Factory factory);
// The factory of an event class with a default constructor.
template <class T>
EFPEvent* MakeEvent() {
    return new T();
}

} // namespace fpevents
