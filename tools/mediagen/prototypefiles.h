#pragma once
// The generator's prototype files: a new prototype below Prototypes/<relative>.q4p, named
// after its file and filed under its folder's last part, and its saving there.

#include <memory>
#include <string>

class EPrototype;

namespace mediagen {

class MediaOut;

// Null, with the output's error set, when the folder cannot be made or the class is unknown.
std::unique_ptr<EPrototype> NewPrototype(MediaOut& out, int classCode, const std::string& relative);
// False, with the output's error set, when the file cannot be written.
bool SavePrototype(MediaOut& out, EPrototype& p, const std::string& relative);
// A vehicle of another type code on an existing vehicle's body: the prototype at
// Prototypes/<from>.q4p copied to Prototypes/<relative>.q4p with the type code changed.
// At least `transports` transport places (a dog handler's car carries the dog).
// False, with the output's error set, when the source is no vehicle or the copy fails.
bool WriteVehicleCopy(MediaOut& out, const std::string& from, const std::string& relative, int typeCode,
                      int transports = 0);

} // namespace mediagen
