#pragma once
// The interface layouts and style sheets: small hand-written XML files below the
// generator's "gui" source folder, checked and written again through the program's own
// XML writer under the same relative name. A layout may only name pictures, fonts, style
// sheets and films the generator makes, and only text ids the string table holds; the
// first that does not stops the generator with "<file>:<line>: <reason>".

#include <set>
#include <string>
#include <vector>

namespace mediagen {

class MediaOut;

// The names a layout may refer to: relative media names (letter case ignored, "\" and
// repeated "/" as "/"), and the text ids of the string table (letter case ignored).
class LayoutNames {
public:
    void AddFile(const std::string& relative);
    void AddText(const std::string& id);
    bool HasFile(const std::string& relative) const;
    bool HasText(const std::string& id) const;
    // "base:gui/x" or "mod:/gui/x.dds" as the media name "gui/x" (device and leading slashes
    // gone, slashes made plain); empty for a name outside the media devices.
    static std::string MediaName(const std::string& reference);

private:
    std::set<std::string> mFiles, mTexts;
};

// Checks one layout source (UTF-8 text of the file named in messages) and answers it as
// the program writes XML; false with the first problem.
bool CheckLayout(const std::string& file, const std::string& text, const LayoutNames& names,
                 std::vector<uint8_t>& saved, std::string& error);

// Every ".xml" below the folder, written to "gui/<relative name>". The style sheets and
// layouts themselves count as made before any is checked, so they may name each other.
bool WriteLayouts(MediaOut& out, const std::string& folder, LayoutNames& names);

// The text ids the layouts below the folder spell ("text" and "tooltip" values that look
// like ids), each with the first file that does.
std::vector<std::pair<std::string, std::string>> TextIdsInLayouts(const std::string& folder);

} // namespace mediagen
