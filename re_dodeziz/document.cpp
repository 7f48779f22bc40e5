/*
 * Keeps a tree of named elements with typed attributes and converts it to bytes and back. A node
 * owns its children through a singly linked list, so clearing or deleting a node frees the whole
 * subtree. Names are compared as UTF-16 without regard to case, and the narrow overloads widen
 * their argument first. BinXmlCodec serves both directions: List and Element call each other to
 * append to a buffer, while ReadList consumes one and attaches nodes as it goes. File loading and
 * saving wrap Parse and SaveToMemory.
 */
#include "re_dodeziz/document.h"

#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"

#include <cstring>

namespace {

const unsigned char kMagic[4] = {'Q', '4', 'B', 'X'};
// Parse accepts exactly this number, so raising it makes files saved earlier unreadable unless
// Parse is taught both.
const uint32_t kVersion = 1;
// Deeper trees are refused rather than recursed into.
const int kMaxDepth = 256;

bool Same(std::u16string_view a, std::u16string_view b) {
    return os::CompareNoCase(a, b) == 0;
}

// Null becomes empty text, so a null attribute name is looked up as an empty name instead of being
// dereferenced.
std::u16string Wide(const char* s) {
    return os::NarrowToWide(s ? s : "");
}

} // namespace

// ---- nodes ----

BLBinXmlNode::~BLBinXmlNode() {
    Clear();
}

void BLBinXmlNode::Clear() {
    BLBinXmlElement* e = mFirst;
    while (e) {
        // The link has to be read before the delete, which destroys the element holding it.
        BLBinXmlElement* next = e->mNext;
        delete e;
        e = next;
    }
    // Append decides by mLast whether the list is empty, so both ends must be reset before the
    // node is used again.
    mFirst = mLast = nullptr;
}

// Takes ownership: the element must come from new and belong to no other list, because its sibling
// link is overwritten here and Clear deletes it later. Keeping mLast makes appending constant time
// and preserves document order.
BLBinXmlElement* BLBinXmlNode::Append(BLBinXmlElement* element) {
    element->mParent = this;
    element->mNext = nullptr;
    if (mLast)
        mLast->mNext = element;
    else
        mFirst = element;
    mLast = element;
    return element;
}

BLBinXmlElement* BLBinXmlNode::FirstChildElement(const char* name) const {
    if (!name) return mFirst;
    std::u16string w = Wide(name);
    for (BLBinXmlElement* e = mFirst; e; e = e->mNext)
        if (Same(e->mName.View(), w)) return e;
    return nullptr;
}

// The search starts after this node, so repeating the call with the same name on each result
// visits every later sibling of that name once.
BLBinXmlElement* BLBinXmlNode::NextSiblingElement(const char* name) const {
    if (!name) return mNext;
    std::u16string w = Wide(name);
    for (BLBinXmlElement* e = mNext; e; e = e->mNext)
        if (Same(e->mName.View(), w)) return e;
    return nullptr;
}

// The copy is complete before it is attached, so even an element linked beneath itself yields a
// finite tree. The argument stays with its owner.
BLBinXmlElement* BLBinXmlNode::LinkEndChild(const BLBinXmlElement& element) {
    return Append(element.Clone());
}

BLBinXmlElement* BLBinXmlNode::AddChild(const char* name) {
    return Append(new BLBinXmlElement(name));
}

// No count is stored; the list is walked on each call, so keep this out of loop conditions.
int BLBinXmlNode::GetChildCount() const {
    int n = 0;
    for (BLBinXmlElement* e = mFirst; e; e = e->mNext) ++n;
    return n;
}

// ---- elements ----

BLBinXmlElement::BLBinXmlElement(const char* name) : mName(name ? name : "") {}

BLBinXmlElement::BLBinXmlElement(const char16_t* name) : mName(name ? name : u"") {}

// Copies depth first. The result has no parent or sibling yet and belongs to the caller until
// Append takes it.
BLBinXmlElement* BLBinXmlElement::Clone() const {
    auto* e = new BLBinXmlElement(mName.GetText());
    e->mAttributes = mAttributes;
    for (BLBinXmlElement* c = mFirst; c; c = c->mNext) e->Append(c->Clone());
    return e;
}

// The first match wins; ReadList does not merge duplicate names. The pointer refers into
// mAttributes and is invalid once an attribute is added or removed.
const BLBinXmlElement::Attribute* BLBinXmlElement::Find(std::u16string_view name) const {
    for (const Attribute& a : mAttributes)
        if (Same(a.name, name)) return &a;
    return nullptr;
}

// Finds the attribute or appends one. An existing entry keeps its spelling: setting "SIZE" where
// "size" exists changes the value, not the name. The reference lasts only until the vector next
// changes.
BLBinXmlElement::Attribute& BLBinXmlElement::Slot(const char* name) {
    std::u16string w = Wide(name);
    for (Attribute& a : mAttributes)
        if (Same(a.name, w)) return a;
    mAttributes.push_back(Attribute());
    mAttributes.back().name = w;
    return mAttributes.back();
}

bool BLBinXmlElement::GetInt(const char16_t* name, int& out) const {
    const Attribute* a = Find(name ? name : u"");
    // Types must match exactly: a float 2.0 is not converted, the call just returns false.
    if (!a || a->type != kInt) return false;
    out = a->i;
    return true;
}
bool BLBinXmlElement::GetInt(const char* name, int& out) const {
    return GetInt(Wide(name).c_str(), out);
}

bool BLBinXmlElement::GetFloat(const char16_t* name, float& out) const {
    const Attribute* a = Find(name ? name : u"");
    if (!a || a->type != kFloat) return false;
    out = a->f;
    return true;
}
bool BLBinXmlElement::GetFloat(const char* name, float& out) const {
    return GetFloat(Wide(name).c_str(), out);
}

bool BLBinXmlElement::GetString(const char16_t* name, BLWString& out) const {
    const Attribute* a = Find(name ? name : u"");
    if (!a || a->type != kString) return false;
    out = BLWString(std::u16string_view(a->s));
    return true;
}
bool BLBinXmlElement::GetString(const char* name, BLWString& out) const {
    return GetString(Wide(name).c_str(), out);
}

bool BLBinXmlElement::GetValue(const char16_t* name, BLString& out) const {
    const Attribute* a = Find(name ? name : u"");
    if (!a || a->type != kString) return false;
    out = BLString(std::string_view(os::WideToNarrow(a->s)));
    return true;
}
bool BLBinXmlElement::GetValue(const char* name, BLString& out) const {
    return GetValue(Wide(name).c_str(), out);
}

// Booleans have no type of their own; they are stored as integers, so 7 and -1 both read as true.
bool BLBinXmlElement::GetBool(const char16_t* name, bool& out) const {
    int v = 0;
    if (!GetInt(name, v)) return false;
    out = v != 0;
    return true;
}
bool BLBinXmlElement::GetBool(const char* name, bool& out) const {
    return GetBool(Wide(name).c_str(), out);
}

void BLBinXmlElement::SetInt(const char* name, int value) {
    Attribute& a = Slot(name);
    // The type selects which of i, f and s is read and saved, so an f from an earlier type can
    // remain without being seen.
    a.type = kInt;
    a.i = value;
    a.s.clear();
}

void BLBinXmlElement::SetFloat(const char* name, float value) {
    Attribute& a = Slot(name);
    a.type = kFloat;
    a.f = value;
    a.s.clear();
}

void BLBinXmlElement::SetString(const char* name, const char16_t* value) {
    Attribute& a = Slot(name);
    a.type = kString;
    // Null is stored as empty text: the attribute then exists and GetString succeeds with an empty
    // result.
    a.s = value ? value : u"";
}

void BLBinXmlElement::SetString(const char* name, const char* value) {
    SetString(name, Wide(value).c_str());
}

int BLBinXmlElement::GetAttributeType(const char* name) const {
    const Attribute* a = Find(Wide(name));
    // Stored types are 1, 2 or 4, which leaves 0 free to mean absent.
    return a ? a->type : 0;
}

bool BLBinXmlElement::RemoveAttribute(const char* name) {
    std::u16string w = Wide(name);
    for (auto it = mAttributes.begin(); it != mAttributes.end(); ++it)
        if (Same(it->name, w)) {
            // Erasing invalidates the iterator, so the loop must end here; a later duplicate, if
            // there is one, stays.
            mAttributes.erase(it);
            return true;
        }
    return false;
}

// ---- the byte form ----

struct BinXmlCodec {
    // Writers use only out; readers use only p, left and error.
    std::vector<unsigned char>* out = nullptr;
    const unsigned char* p = nullptr;
    size_t left = 0;
    std::string error;

    void U32(uint32_t v) {
        // Shifting gives low byte first on any host: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void Str(const std::u16string& s) {
        // The length counts 16-bit units, not bytes: "ab" becomes 02 00 00 00 61 00 62 00.
        U32(static_cast<uint32_t>(s.size()));
        for (char16_t c : s) {
            out->push_back(static_cast<unsigned char>(c));
            out->push_back(static_cast<unsigned char>(c >> 8));
        }
    }
    void List(const BLBinXmlNode& node) {
        U32(static_cast<uint32_t>(node.GetChildCount()));
        for (BLBinXmlElement* e = node.FirstChildElement(); e; e = e->NextSiblingElement()) Element(*e);
    }
    // The order of name, attributes and children must match what ReadList expects, as nothing in
    // the bytes labels the parts.
    void Element(const BLBinXmlElement& e) {
        Str(std::u16string(e.mName.View()));
        U32(static_cast<uint32_t>(e.mAttributes.size()));
        for (const auto& a : e.mAttributes) {
            Str(a.name);
            out->push_back(static_cast<unsigned char>(a.type));
            if (a.type == BLBinXmlElement::kInt) {
                U32(static_cast<uint32_t>(a.i));
            } else if (a.type == BLBinXmlElement::kFloat) {
                uint32_t bits;
                // Copies the bit pattern, so the float comes back exactly; 1.0f travels as
                // 0x3F800000.
                std::memcpy(&bits, &a.f, 4);
                U32(bits);
            } else {
                Str(a.s);
            }
        }
        List(e);
    }

    bool Fail(const char* why) {
        // Only the first reason is kept, so the innermost cause survives while callers unwind.
        if (error.empty()) error = why;
        return false;
    }
    bool Take(void* dst, size_t n) {
        // Checked before anything moves; on failure p and left stay as they were.
        if (left < n) return Fail("the file is truncated");
        std::memcpy(dst, p, n);
        p += n;
        left -= n;
        return true;
    }
    bool ReadU32(uint32_t& v) {
        unsigned char b[4];
        if (!Take(b, 4)) return false;
        v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        return true;
    }
    bool ReadStr(std::u16string& s) {
        uint32_t n = 0;
        if (!ReadU32(n)) return false;
        // Dividing left avoids the overflow that doubling n could cause, and bounds the allocation
        // below. With 10 bytes left, n may be at most 5.
        if (n > left / 2) return Fail("a text runs past the end of the file");
        s.resize(n);
        for (uint32_t i = 0; i < n; ++i) s[i] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        p += 2 * size_t(n);
        left -= 2 * size_t(n);
        return true;
    }
    bool ReadList(BLBinXmlNode& node, int depth) {
        // The document's own list has depth 0 and a leaf's empty list counts too, so 256 nested
        // elements load and a 257th is refused.
        if (depth > kMaxDepth) return Fail("the tree is nested too deeply");
        uint32_t count = 0;
        if (!ReadU32(count)) return false;
        // Each element takes at least 12 bytes: refuse counts the file cannot hold.
        if (count > left / 12) return Fail("an element count runs past the end of the file");
        for (uint32_t i = 0; i < count; ++i) {
            std::u16string name;
            if (!ReadStr(name)) return false;
            // Elements are named by terminated text: a null inside would cut the name.
            if (name.find(u'\0') != std::u16string::npos)
                return Fail("an element name holds a null character");
            auto* e = new BLBinXmlElement(name.c_str());
            // Attached before the rest is read, so the tree already owns it when a later step
            // fails and Parse clears everything.
            node.Append(e);
            uint32_t attrs = 0;
            if (!ReadU32(attrs)) return false;
            // An attribute takes at least 9 bytes.
            if (attrs > left / 9) return Fail("an attribute count runs past the end of the file");
            // Sized once, so the references in the loop below stay valid.
            e->mAttributes.resize(attrs);
            for (auto& a : e->mAttributes) {
                unsigned char type = 0;
                if (!ReadStr(a.name) || !Take(&type, 1)) return false;
                a.type = type;
                uint32_t v = 0;
                if (type == BLBinXmlElement::kInt) {
                    if (!ReadU32(v)) return false;
                    a.i = static_cast<int>(v);
                } else if (type == BLBinXmlElement::kFloat) {
                    if (!ReadU32(v)) return false;
                    std::memcpy(&a.f, &v, 4);
                } else if (type == BLBinXmlElement::kString) {
                    if (!ReadStr(a.s)) return false;
                } else {
                    return Fail("an attribute has an unknown type");
                }
            }
            if (!ReadList(*e, depth + 1)) return false;
        }
        return true;
    }
};

// The old tree is dropped first, so a failed parse leaves an empty document, not the previous one.
bool BLBinXmlDocument::Parse(const void* data, size_t size) {
    Clear();
    mError.clear();
    BinXmlCodec c;
    c.p = static_cast<const unsigned char*>(data);
    c.left = data ? size : 0;
    unsigned char magic[4];
    uint32_t version = 0;
    bool ok = true;
    // Eight bytes cover magic and version, which is why the results of the two reads below can be
    // ignored.
    if (c.left < 8 || std::memcmp(c.p, kMagic, 4) != 0) {
        ok = c.Fail("not a typed document");
    } else {
        c.Take(magic, 4);
        c.ReadU32(version);
        if (version != kVersion) ok = c.Fail("unknown document version");
    }
    if (ok) ok = c.ReadList(*this, 0);
    if (ok && c.left) ok = c.Fail("bytes left over after the document");
    if (!ok) {
        // Discards whatever part of the tree was built before the error.
        Clear();
        mError = c.error;
    }
    return ok;
}

// An empty document still gives 12 bytes: magic, version and a zero count.
std::vector<unsigned char> BLBinXmlDocument::SaveToMemory() const {
    std::vector<unsigned char> out(kMagic, kMagic + 4);
    BinXmlCodec c;
    c.out = &out;
    c.U32(kVersion);
    c.List(*this);
    return out;
}

bool BLBinXmlDocument::LoadFile() {
    Clear();
    BLFile* f = BLFileSystem::Open(mFileName, BLFM_READ, true, 0);
    if (!f) {
        mError = "cannot open the file";
        return false;
    }
    std::vector<unsigned char> data;
    bool read = f->ReadAll(data);
    // The bytes are already in memory, so the file need not stay open during parsing.
    BLFileSystem::Close(&f);
    if (!read) {
        mError = "cannot read the file";
    } else if (Parse(data.data(), data.size())) {
        return true;
    }
    ConPrintAndLog("?BLBinXmlDocument::LoadFile(\"%S\"): %s", mFileName.GetText(), mError.c_str());
    return false;
}

bool BLBinXmlDocument::LoadFile(const BLWString& fileName) {
    // The name is kept even if loading fails.
    mFileName = fileName;
    return LoadFile();
}

bool BLBinXmlDocument::SaveFile() const {
    // The tree is serialised before the file is opened for writing.
    std::vector<unsigned char> data = SaveToMemory();
    BLFile* f = BLFileSystem::Open(mFileName, BLFM_WRITE, false, 0);
    bool ok = f && f->Write(data.data(), static_cast<int>(data.size())) == static_cast<int>(data.size());
    if (f && !ok) f->Abandon();
    // A failed close turns a successful write into a failure.
    if (!BLFileSystem::Close(&f)) ok = false;
    if (!ok)
        ConPrintAndLog("?BLBinXmlDocument::SaveFile(\"%S\"): cannot write the file", mFileName.GetText());
    return ok;
}

bool BLBinXmlDocument::SaveFile(const BLWString& fileName) {
    mFileName = fileName;
    return SaveFile();
}
