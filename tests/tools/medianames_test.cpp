// Every media file the program's code names outright ("mod:Models/....MODEL", a sound, a
// prototype, a picture, a film) is in the built media: a missing one shows nothing, plays
// nothing or leaves out what it should have made, without a word to the player. The names
// below are looked up as the program does, whatever their letter case and slashes.
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kNamesMedia = Q4_BUILD_MEDIA;
const fs::path kNamesSources = fs::path(Q4_MEDIA_SOURCES).parent_path();

// Names the code asks for that the media leave out on purpose, and why.
const std::map<std::string, const char*> kLeftOut = {
    {"specs/audioprecache.xml", "the sound cache's list is optional: without it nothing is loaded ahead"},
    {"units/unit.xml", "the unit reader's fallback for a catalogue entry without a file of its own"},
    {"textures/x.dds", "the example of a comment on device names"},
    {"textures/previews/childactivatorview_512_rgb.tga",
     "the name of a preview's picture, drawn at run time"},
    {"textures/previews/childeditorview_512_rgb.tga", "the name of a preview's picture, drawn at run time"},
    {"textures/previews/houseeditorview_512_rgb.tga", "the name of a preview's picture, drawn at run time"},
    {"textures/previews/vehicleeditorview_512_rgb.tga", "the name of a preview's picture, drawn at run time"},
    {"textures/previews/firechildeditorview_512_rgb.tga",
     "the name of a preview's picture, drawn at run time"},
    {"units/personnel/ambulance/030dog leader/icon_dog_infobar_on.dds",
     "the dog handler's seat: our catalogue has no dog handler's unit (a folder without its unit file is an "
     "error)"},
};

std::string NamesLower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The path below the media folder the program reads for a device name, lower case.
std::string NamesKey(const std::string& literal) {
    std::string path = literal.substr(literal.find(':') + 1);
    std::replace(path.begin(), path.end(), '\\', '/');
    // "base:../media/..." climbs out of the media folder and back into it.
    if (path.rfind("../media/", 0) == 0) path = path.substr(9);
    while (!path.empty() && path[0] == '/') path.erase(0, 1);
    return NamesLower(path);
}

bool NamesIsPathChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '\\' || c == '.' ||
           c == '-' || c == ' ' || c == ':';
}

// The literals of one source that name a media file by its device: "mod:..." or
// "base:..." ending in one of the media's extensions (templates with a "%" left out).
std::vector<std::string> NamesInSource(const std::string& code) {
    static const char* const kExtensions[] = {".model", ".dds", ".wav", ".q4p",
                                              ".ogg",   ".ogv", ".xml", ".tga"};
    std::vector<std::string> out;
    for (size_t at = code.find('"'); at != std::string::npos; at = code.find('"', at + 1)) {
        size_t end = at + 1;
        while (end < code.size() && NamesIsPathChar(code[end])) ++end;
        if (end >= code.size() || code[end] != '"') continue;
        const std::string text = code.substr(at + 1, end - at - 1);
        at = end;
        if (text.rfind("mod:", 0) != 0 && text.rfind("base:", 0) != 0) continue;
        const std::string lower = NamesLower(text);
        const bool media = std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* e) {
            const size_t n = std::char_traits<char>::length(e);
            return lower.size() > n && lower.compare(lower.size() - n, n, e) == 0;
        });
        if (media) out.push_back(text);
    }
    return out;
}

TEST(MediaNames, EveryFileTheCodeNamesIsInTheMedia) {
    std::set<std::string> present;
    for (const auto& entry : fs::recursive_directory_iterator(kNamesMedia))
        if (entry.is_regular_file())
            present.insert(NamesLower(fs::relative(entry.path(), kNamesMedia).generic_string()));
    ASSERT_GT(present.size(), 1000u);

    std::map<std::string, std::string> missing; // key -> where it is named
    std::set<std::string> leftOutAsked;
    size_t names = 0;
    for (const char* folder :
         {"Game", "GUI", "app", "audio", "ui", "render", "net", "editor", "re_dodeziz"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kNamesSources / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            for (const std::string& name : NamesInSource(ReadStreamAs<std::string>(in))) {
                ++names;
                const std::string key = NamesKey(name);
                if (kLeftOut.count(key)) leftOutAsked.insert(key);
                if (present.count(key) || kLeftOut.count(key)) continue;
                missing.emplace(key,
                                fs::relative(entry.path(), kNamesSources).generic_string() + ": " + name);
            }
        }
    }
    EXPECT_GT(names, 300u) << "the search found the code's names";
    for (const auto& [key, where] : missing) ADD_FAILURE() << "not in the media: " << where;
    // A name left out on purpose that the media now hold, or that no code asks for any more,
    // comes off the list.
    for (const auto& [key, why] : kLeftOut) {
        EXPECT_FALSE(present.count(key)) << key << " is there now";
        EXPECT_TRUE(leftOutAsked.count(key)) << key << " is asked for nowhere";
    }
}

} // namespace
