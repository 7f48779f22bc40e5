/*
 * Checks XML layouts against the known media names and text ids, then hands each one to the output
 * as newly serialised bytes. WriteLayouts drives this: it finds the files, registers them all in
 * LayoutNames, and passes each text through CheckLayout, whose recursive CheckElement asks
 * Reference what an attribute names and looks the answer up. Names of pictures, fonts, films and
 * texts must be registered before that call, because a missed lookup fails the layout.
 * TextIdsInLayouts stands apart: it gathers ids and needs no LayoutNames.
 */
#include "tools/mediagen/layouts.h"

#include "re_dodeziz/xml.h"
#include "tools/mediagen/families.h"
#include "tools/mediagen/output.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace mediagen {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::tolower(c)); });
    return s;
}

// Turns the parser's 16-bit text into UTF-8: 0xE4 becomes the bytes C3 A4, and 0x20AC becomes E2
// 82 AC. A null pointer gives an empty string.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) {
        const char32_t c = *text;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)),
                out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Tells an id from literal text, which may stand in the same attributes and is not looked up.
// "ID_OK" passes; "ID_", "ID_MENU_" and "id_ok" do not, since the prefix must be in capitals even
// though HasText ignores case.
bool IsTextId(const std::string& value) {
    if (value.size() < 4 || value.compare(0, 3, "ID_") != 0 || value.back() == '_') return false;
    return std::all_of(value.begin(), value.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The line of the first place the source spells the attribute value in quotes (the
// writer keeps no line numbers); 1 when it cannot be found.
int LineOf(const std::string& text, const std::string& value) {
    for (const char* quote : {"\"", "'"}) {
        const size_t at = text.find(quote + value + quote);
        if (at != std::string::npos) return 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
    }
    return 1;
}

// What kind of file an attribute names, and the media name it is made under; kind null
// for an attribute that names no file.
const char* Reference(const std::string& element, const std::string& attribute, const std::string& value,
                      std::string& name) {
    // The order of the cases matters: a font may be a bare name without a device, so it is handled
    // before the test that drops such values. "title" becomes "title.fnt", and "base:gui/Title"
    // becomes "gui/title.fnt".
    const std::string a = Lower(attribute), e = Lower(element);
    name = LayoutNames::MediaName(value);
    if (a == "font") {
        // Fonts are found by name; the description beside the page is what must exist.
        if (name.empty()) name = value;
        name += ".fnt";
        return "font";
    }
    // From here on, a value without a "base:" or "mod:" device, such as a number or a label, is no
    // file reference.
    if (name.empty()) return nullptr;
    if (e == "stylesheet" && a == "file") return "style sheet";
    if (a == "source") return "film";
    const std::string ext = Lower(fs::path(name).extension().string());
    if (ext == ".wav" || ext == ".ogg") return "sound";
    // Pictures without an extension are read as ".dds".
    if (ext.empty()) name += ".dds";
    // Whatever the attribute is called, a remaining device reference counts as a picture, so
    // "base:gui/Button" is looked up as "gui/button.dds".
    return "picture";
}

// Goes depth first, an element's own attributes before its children, and stops at the first
// problem. The error text is written only on failure.
bool CheckElement(const std::string& file, const std::string& text, const BLXmlElement* node,
                  const LayoutNames& names, std::string& error) {
    const std::string element = Narrow(node->Value());
    for (const BLXmlAttribute* a = node->FirstAttribute(); a; a = a->Next()) {
        const std::string attribute = Narrow(a->Name()), value = Narrow(a->Value());
        const std::string where = file + ":" + std::to_string(LineOf(text, value)) + ": ";
        std::string name;
        if (const char* kind = Reference(element, attribute, value, name)) {
            if (!names.HasFile(name)) {
                error = where + "no " + kind + " \"" + value + "\" is made";
                return false;
            }
        } else if ((Lower(attribute) == "text" || Lower(attribute) == "tooltip") && IsTextId(value) &&
                   !names.HasText(value)) {
            error = where + "text id " + value + " is not in the string table";
            return false;
        }
    }
    for (const BLXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!CheckElement(file, text, child, names, error)) return false;
    return true;
}

// The common spelling for stored and looked-up names: "GUI\Main//A.xml" becomes "gui/main/a.xml".
// One leading slash survives here; MediaName strips it.
std::string Normal(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string out;
    for (char c : name)
        if (c != '/' || out.empty() || out.back() != '/') out += c;
    return Lower(out);
}

std::vector<fs::path> LayoutFiles(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && Lower(it->path().extension().string()) == ".xml")
            files.push_back(it->path());
    // Directory order is not fixed, so sorting makes the first reported error, and the file
    // TextIdsInLayouts names for an id, the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

void LayoutNames::AddFile(const std::string& relative) {
    mFiles.insert(Normal(relative));
}

void LayoutNames::AddText(const std::string& id) {
    mTexts.insert(Lower(id));
}

bool LayoutNames::HasFile(const std::string& relative) const {
    return mFiles.count(Normal(relative)) > 0;
}

bool LayoutNames::HasText(const std::string& id) const {
    return mTexts.count(Lower(id)) > 0;
}

// Splits at the first colon, so "MOD:\Gui\X.dds" gives device "mod" and name "gui/x.dds". An empty
// answer means that the reference is not checked as a media file.
std::string LayoutNames::MediaName(const std::string& reference) {
    const size_t colon = reference.find(':');
    if (colon == std::string::npos) return std::string();
    const std::string device = Lower(reference.substr(0, colon));
    if (device != "base" && device != "mod") return std::string();
    std::string name = Normal(reference.substr(colon + 1));
    while (!name.empty() && name[0] == '/') name.erase(0, 1);
    // Names that climb out of the media folder are not ours to check.
    if (name.compare(0, 3, "../") == 0) return std::string();
    return name;
}

bool CheckLayout(const std::string& file, const std::string& text, const LayoutNames& names,
                 std::vector<uint8_t>& saved, std::string& error) {
    BLXmlDocument doc;
    if (!doc.Parse(text.data(), text.size()) || !doc.RootElement()) {
        error = file + ":1: not a readable XML document (" + doc.ErrorDesc() + ")";
        return false;
    }
    const BLXmlElement* root = doc.RootElement();
    const std::string kind = Lower(Narrow(root->Value()));
    if (kind != "dialog" && kind != "page" && kind != "stylesheet") {
        error =
            file + ":1: the first element must be dialog, page or stylesheet, not " + Narrow(root->Value());
        return false;
    }
    // A missing attribute comes back as null, which must be tested before the string is built from
    // it. The comparison is exact, so "1.0" is refused.
    const char16_t* version = root->Attribute("version");
    if (!version || std::u16string(version) != u"1") {
        error = file + ":1: the first element needs version=\"1\"";
        return false;
    }
    if (!CheckElement(file, text, root, names, error)) return false;
    // Written as UTF-16, so the declaration must not name the source's encoding.
    BLXmlDocument out;
    out.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    // The source's declaration is left out so that the one added above stays the only one; the
    // other top-level nodes follow in their old order.
    for (BLXmlNode* n = doc.FirstChild(); n; n = n->NextSibling())
        if (n->GetType() != BLXmlNodeType::Declaration) out.InsertEndChild(*n);
    saved = out.SaveToMemory();
    return true;
}

bool WriteLayouts(MediaOut& out, const std::string& folder, LayoutNames& names) {
    const std::vector<fs::path> files = LayoutFiles(folder);
    // This must finish before the checking loop starts, or a layout naming a file later in the
    // list would fail. The caller's names keep these entries afterwards.
    for (const fs::path& file : files) names.AddFile("gui/" + fs::relative(file, folder).generic_string());
    for (const fs::path& file : files) {
        std::string text, error;
        if (!ReadFile(file.string(), text)) {
            out.SetError(file.string() + ": cannot read the file");
            return false;
        }
        std::vector<uint8_t> saved;
        if (!CheckLayout(file.string(), text, names, saved, error)) {
            out.SetError(error);
            return false;
        }
        // Each file is written as soon as it passes, so files ahead of a failing one have already
        // gone to the output.
        if (!out.Write("gui/" + fs::relative(file, folder).generic_string(), saved)) return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> TextIdsInLayouts(const std::string& folder) {
    // Emplace keeps the first entry for an id, and the files come sorted, so the path kept is the
    // first in that order. Ids differing only in case stay separate here.
    std::map<std::string, std::string> found;
    for (const fs::path& file : LayoutFiles(folder)) {
        std::string text;
        BLXmlDocument doc;
        // A file that cannot be read or parsed is passed over without a message; WriteLayouts is
        // where such a file becomes an error.
        if (!ReadFile(file.string(), text) || !doc.Parse(text.data(), text.size()) || !doc.RootElement())
            continue;
        // The stack replaces recursion and visits siblings last to first, which does not affect
        // the result because only the file is recorded, not the place in it.
        std::vector<const BLXmlElement*> stack = {doc.RootElement()};
        while (!stack.empty()) {
            const BLXmlElement* node = stack.back();
            stack.pop_back();
            for (const BLXmlAttribute* a = node->FirstAttribute(); a; a = a->Next()) {
                const std::string attribute = Lower(Narrow(a->Name())), value = Narrow(a->Value());
                if ((attribute == "text" || attribute == "tooltip") && IsTextId(value))
                    found.emplace(value, file.string());
            }
            for (const BLXmlElement* c = node->FirstChildElement(); c; c = c->NextSiblingElement())
                stack.push_back(c);
        }
    }
    return {found.begin(), found.end()};
}

} // namespace mediagen
