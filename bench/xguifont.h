#pragma once
// The editor toolkit's benchmarks measure their widgets, not font loading: a font of
// 7-pixel glyphs, 14 high, served as "fonts/arial12.fnt".

#include "platform/engine/vfilestream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace benchxgui {

class FontFile : public IVFileStreamManager {
public:
    FontFile() {
        text = "<font><common lineHeight=\"14\"/><chars>";
        for (int code = 32; code < 127; ++code)
            text += "<char id=\"" + std::to_string(code) + "\" width=\"7\" height=\"14\" xadvance=\"1\"/>";
        text += "</chars></font>";
    }
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        if (VisFile_cl::MakeKey(name) != "fonts/arial12.fnt") return false;
        out.assign(text.begin(), text.end());
        return true;
    }
    bool Exists(const char* name) override { return VisFile_cl::MakeKey(name) == "fonts/arial12.fnt"; }

private:
    std::string text;
};

} // namespace benchxgui
