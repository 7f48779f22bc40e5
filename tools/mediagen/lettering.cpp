#include "tools/mediagen/lettering.h"

#include "Game/world/userdeftextures.h"
#include "platform/os/text.h"
#include "re_dodeziz/string.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/formats.h"
#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/output.h"

#include <set>
#include <vector>

namespace mediagen {
namespace {

// One service's picture: its size, the plain ground the text goes on, and the word the
// stock picture carries where the player's text goes.
struct LetteringService {
    const char* group; // the list's "vehiclegroup" name
    const char* file;  // below Textures/Lettering/
    uint32_t ground, stripe;
    int stripeTop, stripeBottom; // rows of stripe at the top and the bottom
    const char16_t* word;
};

constexpr int kLetteringWidth = 512, kLetteringHeight = 64;

const LetteringService kLetteringServices[] = {
    {"FireDept", "firedept", 0xC81E1E, 0xF2F2EE, 4, 4, u"FIRE BRIGADE"},
    {"Police", "police", 0xF2F2EE, 0xF2C81E, 6, 0, u"POLICE"},
    {"Ambulance", "ambulance", 0xF2F2EE, 0xC81E1E, 4, 4, u"AMBULANCE"},
    {"TEC", "tec", 0x1F5FE0, 0xF2F2EE, 4, 4, u"TECHNICAL RELIEF"},
};

const LetteringService* FindService(const std::string& group) {
    for (const LetteringService& s : kLetteringServices)
        if (group == s.group) return &s;
    return nullptr;
}

// A vehicle's lettered panel on both sides: along x from x0 to x1, from z0 up to z1, standing
// off the body at y = ±side.
struct LetteringPanel {
    const char* dept;
    const char* name;
    const char* group;
    float x0, x1, z0, z1, side;
};

// Each panel sits where the body is a plain face: over the lockers of the fire engines,
// above the band and behind the cross of the ambulances, across the patrol car's band.
const LetteringPanel kLetteringPanels[] = {
    {"Fire Department", "firetruck", "FireDept", -195, 65, 96, 128.5f, 64.3f},
    {"Fire Department", "tlf", "FireDept", -195, 65, 96, 128.5f, 64.3f},
    {"Fire Department", "dlk", "FireDept", -180, 76, 100, 132, 62.8f},
    {"Ambulance", "rtw", "Ambulance", -35, 77, 112, 126, 56.6f},
    {"Ambulance", "itw", "Ambulance", -40, 100, 125, 142.5f, 59.6f},
    {"Police", "patrolcar", "Police", -60, 60, 26, 41, 47.2f},
    {"Police", "negotiatorcar", "Police", -60, 60, 26, 41, 47.2f},
    {"TEC", "bkf", "TEC", -180, 76, 100, 132, 62.8f},
};

// A 24-bit picture as the lettering reads it: lines bottom first, each padded to 4 bytes.
std::vector<uint8_t> LetteringBmp(const Image& img) {
    const uint32_t stride = (uint32_t(img.width) * 3 + 3) / 4 * 4;
    const uint32_t data = stride * uint32_t(img.height);
    std::vector<uint8_t> b(54 + data, 0);
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(img.width), 4);
    put(22, uint32_t(img.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, data, 4);
    for (int y = 0; y < img.height; ++y) {
        uint8_t* line = &b[54 + size_t(img.height - 1 - y) * stride];
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            line[x * 3] = p[2], line[x * 3 + 1] = p[1], line[x * 3 + 2] = p[0];
        }
    }
    return b;
}

Image LetteringGround(const LetteringService& s) {
    Image img(kLetteringWidth, kLetteringHeight);
    for (int y = 0; y < img.height; ++y) {
        const bool stripe = y < s.stripeTop || y >= img.height - s.stripeBottom;
        const uint32_t c = stripe ? s.stripe : s.ground;
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = img.At(x, y);
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
        }
    }
    return img;
}

void LetteringQuad(GlbPart& part, const LetteringPanel& p, bool left, bool skinned) {
    // Seen from outside, the text runs toward the front on the right side (-y) and toward
    // the back on the left side (+y); the picture's top row is at the panel's top.
    const float y = left ? p.side : -p.side, ny = left ? 1.0f : -1.0f;
    const float ua = left ? 1.0f : 0.0f, ub = 1.0f - ua;
    const float corners[4][5] = {
        {p.x0, y, p.z0, ua, 1}, {p.x1, y, p.z0, ub, 1}, {p.x1, y, p.z1, ub, 0}, {p.x0, y, p.z1, ua, 0}};
    const uint32_t base = uint32_t(part.positions.size() / 3);
    for (const auto& c : corners) {
        part.positions.insert(part.positions.end(), {c[0], c[1], c[2]});
        part.normals.insert(part.normals.end(), {0.0f, ny, 0.0f});
        part.uvs.insert(part.uvs.end(), {c[3], c[4]});
        if (skinned) {
            part.joints.insert(part.joints.end(), {0, 0, 0, 0});
            part.weights.insert(part.weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
        }
    }
    // Counter-clockwise seen from outside.
    if (left)
        part.indices.insert(part.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        part.indices.insert(part.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace

std::string LetteringTextureName(const std::string& service) {
    return "Textures/Lettering/" + service + ".dds";
}

bool AddLetteringPanels(const std::string& dept, const std::string& name, GlbModel& model) {
    for (const LetteringPanel& p : kLetteringPanels) {
        if (dept != p.dept || name != p.name) continue;
        const LetteringService* service = FindService(p.group);
        if (!service) return false;
        GlbSurface surface;
        surface.name = std::string("lettering_") + service->file;
        surface.texture = LetteringTextureName(service->file);
        surface.specularExponent = 12;
        surface.specularMultiplier = 0.3f;
        model.surfaces.push_back(surface);
        GlbPart part;
        part.surface = int(model.surfaces.size()) - 1;
        for (bool left : {false, true}) LetteringQuad(part, p, left, !model.bones.empty());
        model.parts.push_back(std::move(part));
        return true;
    }
    return false;
}

bool WriteLettering(MediaOut& out) {
    BLXmlDocument doc(u"base:Specs/userdeftextures.xml");
    if (!doc.LoadFile() || !doc.RootElement()) {
        out.SetError("Specs/userdeftextures.xml: the lettering list cannot be read");
        return false;
    }
    const BLXmlElement* root = doc.RootElement();
    const char16_t* font = root->Attribute("font");
    EUserDefTextures painter;
    if (!font || !painter.LoadFont(BLWString(font))) {
        out.SetError("Specs/userdeftextures.xml: the lettering font cannot be opened");
        return false;
    }
    std::set<std::string> shown;
    for (const LetteringPanel& p : kLetteringPanels)
        if (const LetteringService* s = FindService(p.group)) shown.insert(LetteringTextureName(s->file));
    for (const BLXmlElement* g = root->FirstChildElement("vehiclegroup"); g;
         g = g->NextSiblingElement("vehiclegroup")) {
        const char16_t* groupName = g->Attribute("name");
        const LetteringService* service = groupName ? FindService(os::WideToNarrow(groupName)) : nullptr;
        if (!service) {
            out.SetError("Specs/userdeftextures.xml: a vehicle group of no service");
            return false;
        }
        for (const BLXmlElement* t = g->FirstChildElement("texture"); t;
             t = t->NextSiblingElement("texture")) {
            const char16_t* bmpValue = t->Attribute("bmp");
            const std::string bmp = bmpValue ? os::WideToNarrow(bmpValue) : "";
            const std::string dds = bmp.size() > 4 ? bmp.substr(0, bmp.size() - 4) + ".dds" : "";
            if (!shown.count(dds)) {
                out.SetError("Specs/userdeftextures.xml: " + bmp + " is on no vehicle");
                return false;
            }
            const Image ground = LetteringGround(*service);
            const std::vector<uint8_t> bytes = LetteringBmp(ground);
            if (!out.Write(bmp, bytes)) return false;
            // The stock picture: the service's word in every box, as a build draws the
            // player's text.
            if (!painter.LoadBmpBytes(bytes.data(), bytes.size())) {
                out.SetError(bmp + ": the lettering cannot read its own picture");
                return false;
            }
            for (const BLXmlElement* e = t->FirstChildElement("text"); e; e = e->NextSiblingElement("text"))
                if (!painter.DrawTextElement(*e, BLWString(service->word))) {
                    out.SetError("Specs/userdeftextures.xml: a text box of " + bmp +
                                 " without its place or size");
                    return false;
                }
            if (!out.Write(dds, painter.MakeDds())) return false;
        }
    }
    return true;
}

} // namespace mediagen
