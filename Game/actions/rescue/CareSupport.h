#pragma once
// The person services the care and transport actions need that the persons' own code
// does not offer yet. Each keeps the name of the person method it stands for, so that
// the callers switch over by replacing rescue:: with the person call.

#include <cstdint>

class EGenericObject;
class EPerson;

namespace rescue {

// Adds life (injured, critical) or health (a healthy squad member or biologically
// contaminated person), clamped at the maximum; a critical person whose life rises above
// 0 and its injured life drain becomes injured. Refused (false) for the dead and for a
// person under treatment that still has actions, unless it is a civilian. True while the
// value stays below its maximum.
bool AddLife(EPerson* person, float amount);

// The nearest person within the searcher's patient search radius that it may treat, or
// null: injured, critical, dead (only before first aid) or biologically contaminated,
// neither under treatment nor assigned, no animal, not held, hidden, seated, drowning,
// and inside an open house exactly when the searcher is. Persons without first aid come
// first. skipTreated leaves out persons treated once.
EPerson* FindNearestPatient(EPerson* searcher, bool skipTreated);

// The received-first-aid and treated-once marks.
void MarkFirstAid(EPerson* person);
void MarkTreatedOnce(EPerson* person);
bool HasFirstAid(const EPerson* person);

// The life value of the injured, critical and dead, the health of the healthy, and their
// maximum.
float VitalValue(const EPerson* person);
float VitalMaximum(const EPerson* person);

// A squad owner's defibrillator: the paddles' sound at its position (the sample id, 0
// for none), and stopping it.
int32_t StartDefibrillator(EPerson* owner);
void StopDefibrillator(EPerson* owner, int32_t& sample);

// A message for the owner's player in the message ticker (a narrow text id).
void ShowMessageTo(EGenericObject* owner, const char* text, float red, float green, float blue);

// When the unit info bar shows the owner, it shows its new state.
void RefreshInfoBar(EGenericObject* owner);

// A stretcher team that loses its patient goes back to the prototype without the
// "injured" ending in its file name.
void RestoreStretcherPrototype(EGenericObject* owner);

} // namespace rescue
