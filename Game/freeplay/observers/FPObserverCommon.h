#pragma once
// What the incident observers share: the person tests, the random draw, the event an
// observer works for, and the small person changes the scripts make again and again.

#include <cstdint>

class EFPEvent;
class EGenericObject;
class EPerson;
class VisVector_cl;

namespace fpobservers {

// The person of the identifier, null when the scene does not know it (or it is no person).
EPerson* FindPersonById(int32_t id);
// Exists, in no vehicle, held by nobody, unhurt and not hidden.
bool IsFreePerson(const EPerson* person);
// rand() / 32767: a value in [0, 1].
float DrawChance();
// A chance of percent succeeds against the draw: percent x 0.01 > draw.
bool ChanceSucceeds(float percent);
// The freeplay mission's event of the class (one object each), null without a mission.
EFPEvent* FindEventOfClass(const char16_t* className);
// Makes the person a gangster (keeping the role when it already is one) of the behaviour.
void MakeGangster(EPerson* person, int32_t behaviour);
// Sends the person along the nearest path of the prefix, fleeing (its actions cleared);
// false when there is no such path.
bool FleeAlongNearestPath(EPerson* person, const char* prefix);
// The person resumes its standard path (when it has one).
void ResumeStandardPath(EPerson* person);
// Announces the event (when there is one) at the position with the focus object.
void Announce(EFPEvent* event, const VisVector_cl& position, EGenericObject* focus);

} // namespace fpobservers
