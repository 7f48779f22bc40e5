#pragma once
// The person services the care and transport actions need that the persons' own code
// does not offer yet. Each keeps the name of the person method it stands for, so that
// the callers switch over by replacing rescue:: with the person call.

#include <cstdint>

class EGenericObject;
class EPerson;

namespace rescue {

// The received-first-aid and treated-once marks.
void MarkFirstAid(EPerson* person);
void MarkTreatedOnce(EPerson* person);
bool HasFirstAid(const EPerson* person);

// The life value of the injured, critical and dead, the health of the healthy, and their
// maximum.
float VitalValue(const EPerson* person);
float VitalMaximum(const EPerson* person);

// A message for the owner's player in the message ticker (a narrow text id).
void ShowMessageTo(EGenericObject* owner, const char* text, float red, float green, float blue);

// When the unit info bar shows the owner, it shows its new state.
void RefreshInfoBar(EGenericObject* owner);

// A stretcher team that loses its patient goes back to the prototype without the
// "injured" ending in its file name.
void RestoreStretcherPrototype(EGenericObject* owner);

} // namespace rescue
