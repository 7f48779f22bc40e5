#pragma once
// The services' lettering on their vehicles: a panel on each side of the lettered vehicles
// whose texture is one picture per service, listed in "Specs/userdeftextures.xml" (the
// committed list names the pictures, their text boxes and colours). The media hold each
// picture twice: the BMP the player's text is painted on, and the stock DDS the models
// show, the same picture with the service's own word in the list's boxes.

#include <string>

namespace mediagen {

struct GlbModel;
class MediaOut;

// The texture the service's panels show ("Textures/Lettering/<service>.dds").
std::string LetteringTextureName(const std::string& service);

// Adds the side panels of the vehicle (its folder below Vehicles/ and its name) to its
// model; a vehicle without lettering is left as it is. True when panels were added.
bool AddLetteringPanels(const std::string& dept, const std::string& name, GlbModel& model);

// The BMP and stock DDS of every picture the lettering list names (the list must be
// written already); a picture the list names that no service panel shows is a fault.
bool WriteLettering(MediaOut& out);

} // namespace mediagen
