#pragma once
// The transport and evacuation menu's shipped layout in a test's media, with its style
// sheet, fonts and a small picture for every picture it names.

#include "ordertestutil.h"

#include <functional>
#include <string>
#include <vector>

namespace transevactest {

using Writer = std::function<void(const std::string&, const std::vector<uint8_t>&)>;

inline void WriteLayout(const Writer& write) {
    auto text = [&](const std::string& name, const std::string& s) {
        write(name, std::vector<uint8_t>(s.begin(), s.end()));
    };
    const std::string layout = ordertest::Shipped("gui/TransEvacMenu/TransEvacMenu.xml");
    text("gui/TransEvacMenu/TransEvacMenu.xml", layout);
    text("gui/ui_standard/styles.xml", ordertest::Shipped("gui/ui_standard/styles.xml"));
    for (const char* font : {"Fonts/default", "Fonts/small_13", "Fonts/title_30"}) {
        write(std::string(font) + ".def", ordertest::Font());
        write(std::string(font) + ".dds", uitest::MakeDds(128, 256));
    }
    for (size_t at = layout.find("\"base:"); at != std::string::npos; at = layout.find("\"base:", at + 1)) {
        const std::string name = layout.substr(at + 6, layout.find('"', at + 1) - at - 6);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0)
            write(name, uitest::MakeDds(4, 4));
    }
}

} // namespace transevactest
