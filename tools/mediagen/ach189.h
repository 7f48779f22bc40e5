#pragma once
// The two closing tunes of the end screens of the 2013 and 2014 mission series.

namespace mediagen {

class MediaOut;

bool WriteEndScreenSounds(MediaOut& out);

} // namespace mediagen
