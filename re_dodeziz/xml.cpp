/*
 * Holds an XML document as a tree of nodes that keep names and text in UTF-16, and uses pugixml
 * only as the reader and writer of bytes. Loading takes a file's bytes through Parse, which picks
 * an encoding, lets pugixml check the text and then copies its tree into BLXmlNode objects with
 * Convert. Saving goes the other way: Build makes a temporary pugixml tree that is written out as
 * bytes. A parent owns its children and an element its attributes, so deleting a node deletes all
 * below it. Element and attribute names are compared without regard to letter case.
 */
#include "re_dodeziz/xml.h"

#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/string.h"

#include <pugixml.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::u16string XmlFromNarrow(const char* s) {
    return s ? os::NarrowToWide(s) : std::u16string();
}

// A null name matches nothing, not even an empty name.
bool NameIs(const std::u16string& a, const char16_t* b) {
    return b && os::CompareNoCase(std::u16string_view(a), std::u16string_view(b)) == 0;
}

// _wtoi: optional blanks, optional sign, decimal digits; saturates on overflow.
int WideToInt(const char16_t* s) {
    while (*s == u' ' || *s == u'\t' || *s == u'\n' || *s == u'\r' || *s == u'\v' || *s == u'\f') ++s;
    bool neg = false;
    // At most one sign is taken: "-12px" gives -12, while "--5" stops at the second sign and gives
    // 0.
    if (*s == u'-' || *s == u'+') neg = *s++ == u'-';
    long long v = 0;
    while (*s >= u'0' && *s <= u'9') {
        v = v * 10 + (*s++ - u'0');
        // Stopping here keeps v far from overflowing however many digits follow. The limit is one
        // above INT_MAX because 2147483648 is still a valid magnitude after a minus sign;
        // "9999999999" leaves the loop and is clamped below.
        if (v > 2147483648LL) break;
    }
    if (neg) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// The strict counterpart of WideToInt: apart from blanks at either end, the whole text must be a
// number, so " 12 " passes while "12px" and "" fail. strtoll saturates on overflow, which leaves
// such values to the callers' range checks. out may be written even when the answer is false.
bool ParseInt(const std::u16string& text, long long& out) {
    std::string s = os::WideToNarrow(text);
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return false;
    char* end = nullptr;
    out = std::strtoll(p, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    return end && *end == 0;
}

} // namespace

// ---- BLXmlNode ----

BLXmlNode::~BLXmlNode() {
    // Frees the children but does not detach this node from its own parent; a node still linked
    // must be deleted through RemoveChild, or its parent and siblings would keep pointers to it.
    Clear();
}

// Deletes the whole subtree, since each child's destructor clears its own children in turn. The
// recursion is as deep as the tree.
void BLXmlNode::Clear() {
    BLXmlNode* n = mFirst;
    while (n) {
        // Read before the delete, as the link lives inside the node being freed.
        BLXmlNode* next = n->mNext;
        n->mParent = nullptr;
        delete n;
        n = next;
    }
    mFirst = mLast = nullptr;
}

// Takes the node out of its parent's list without freeing it, so the caller becomes its owner. At
// either end of the list there is no neighbour to patch, and the parent's first or last pointer is
// moved instead. A node without a parent is left as it is.
void BLXmlNode::Unlink() {
    if (!mParent) return;
    if (mPrev)
        mPrev->mNext = mNext;
    else
        mParent->mFirst = mNext;
    if (mNext)
        mNext->mPrev = mPrev;
    else
        mParent->mLast = mPrev;
    mParent = mNext = mPrev = nullptr;
}

// Takes ownership of the node on success; on a null result the caller still owns it. A node that
// already has a parent is moved, not copied. Only the node itself is rejected as its own child, so
// callers must not pass one of its ancestors.
BLXmlNode* BLXmlNode::LinkEndChild(BLXmlNode* node) {
    if (!node || node == this || node->mType == BLXmlNodeType::Document) return nullptr;
    // Must come before mLast is read: if the node is already the last child here, mLast would be
    // the node itself and it would be linked to itself.
    node->Unlink();
    node->mParent = this;
    node->mPrev = mLast;
    if (mLast)
        mLast->mNext = node;
    else
        mFirst = node;
    mLast = node;
    return node;
}

BLXmlNode* BLXmlNode::InsertEndChild(const BLXmlNode& node) {
    // Checked before cloning, because LinkEndChild would refuse the cloned document and nobody
    // would free it.
    if (node.mType == BLXmlNodeType::Document) return nullptr;
    return LinkEndChild(node.Clone());
}

// Accepts direct children only; on success the child and its subtree are gone and pointers to them
// are dead.
bool BLXmlNode::RemoveChild(BLXmlNode* child) {
    if (!child || child->mParent != this) return false;
    child->Unlink();
    delete child;
    return true;
}

// Appends deep copies after any children already here. other must be a different node: copying a
// node's children into itself would lengthen the list being walked and never finish.
void BLXmlNode::CopyChildrenFrom(const BLXmlNode& other) {
    for (BLXmlNode* c = other.mFirst; c; c = c->mNext) LinkEndChild(c->Clone());
}

// The type tag set at construction decides the cast, so any other kind of node gives null.
BLXmlElement* BLXmlNode::ToElement() {
    return mType == BLXmlNodeType::Element ? static_cast<BLXmlElement*>(this) : nullptr;
}
const BLXmlElement* BLXmlNode::ToElement() const {
    return mType == BLXmlNodeType::Element ? static_cast<const BLXmlElement*>(this) : nullptr;
}
BLXmlDeclaration* BLXmlNode::ToDeclaration() {
    return mType == BLXmlNodeType::Declaration ? static_cast<BLXmlDeclaration*>(this) : nullptr;
}

BLXmlElement* BLXmlNode::FirstChildElement() const {
    for (BLXmlNode* c = mFirst; c; c = c->mNext)
        if (c->mType == BLXmlNodeType::Element) return static_cast<BLXmlElement*>(c);
    return nullptr;
}

// A null name means any element, here and in the other lookups by name below.
BLXmlElement* BLXmlNode::FirstChildElement(const char* name) const {
    if (!name) return FirstChildElement();
    std::u16string w = XmlFromNarrow(name);
    return FirstChildElementW(w.c_str());
}

BLXmlElement* BLXmlNode::FirstChildElementW(const char16_t* name) const {
    if (!name) return FirstChildElement();
    for (BLXmlNode* c = mFirst; c; c = c->mNext)
        if (c->mType == BLXmlNodeType::Element && NameIs(c->mValue, name))
            return static_cast<BLXmlElement*>(c);
    return nullptr;
}

BLXmlElement* BLXmlNode::NextSiblingElement() const {
    for (BLXmlNode* c = mNext; c; c = c->mNext)
        if (c->mType == BLXmlNodeType::Element) return static_cast<BLXmlElement*>(c);
    return nullptr;
}

BLXmlElement* BLXmlNode::NextSiblingElement(const char* name) const {
    if (!name) return NextSiblingElement();
    std::u16string w = XmlFromNarrow(name);
    return NextSiblingElementW(w.c_str());
}

BLXmlElement* BLXmlNode::NextSiblingElementW(const char16_t* name) const {
    if (!name) return NextSiblingElement();
    for (BLXmlNode* c = mNext; c; c = c->mNext)
        if (c->mType == BLXmlNodeType::Element && NameIs(c->mValue, name))
            return static_cast<BLXmlElement*>(c);
    return nullptr;
}

// ---- BLXmlElement ----

BLXmlElement::BLXmlElement(const char* name) : BLXmlNode(BLXmlNodeType::Element) {
    mValue = XmlFromNarrow(name);
}

BLXmlElement::BLXmlElement(const char16_t* name) : BLXmlNode(BLXmlNodeType::Element) {
    SetValue(name);
}

// Frees only the attributes; the base destructor runs afterwards and frees the children.
BLXmlElement::~BLXmlElement() {
    BLXmlAttribute* a = mAttrFirst;
    while (a) {
        BLXmlAttribute* next = a->mNext;
        delete a;
        a = next;
    }
}

BLXmlAttribute* BLXmlElement::FindAttribute(const char16_t* name) const {
    for (BLXmlAttribute* a = mAttrFirst; a; a = a->mNext)
        if (NameIs(a->mName, name)) return a;
    return nullptr;
}

const char16_t* BLXmlElement::Attribute(const char* name) const {
    if (!name) return nullptr;
    std::u16string w = XmlFromNarrow(name);
    return AttributeW(w.c_str());
}

// Null means the attribute is absent, while an empty value gives a pointer to an empty string. The
// text belongs to the attribute, so the pointer must not be used after that value is set again or
// the attribute is removed.
const char16_t* BLXmlElement::AttributeW(const char16_t* name) const {
    BLXmlAttribute* a = name ? FindAttribute(name) : nullptr;
    return a ? a->mValue.c_str() : nullptr;
}

// The lenient read: when the attribute is absent *out keeps its value, so a caller can put a
// default there first, but a present value without digits stores 0.
const char16_t* BLXmlElement::Attribute(const char* name, int* out) const {
    const char16_t* v = Attribute(name);
    if (v && out) *out = WideToInt(v);
    return v;
}

const char16_t* BLXmlElement::AttributeW(const char16_t* name, int* out) const {
    const char16_t* v = AttributeW(name);
    if (v && out) *out = WideToInt(v);
    return v;
}

// The strict read: "12px", an empty value or one out of range answers false and leaves *out alone,
// where Attribute with an out pointer would store a number.
bool BLXmlElement::QueryIntAttribute(const char* name, int* out) const {
    const char16_t* v = Attribute(name);
    long long n = 0;
    // The range is tested on the 64-bit value before narrowing: "3000000000" is refused here but
    // accepted by QueryUnsignedAttribute.
    if (!v || !ParseInt(v, n) || n < INT_MIN || n > INT_MAX) return false;
    if (out) *out = static_cast<int>(n);
    return true;
}

bool BLXmlElement::QueryUnsignedAttribute(const char* name, unsigned* out) const {
    const char16_t* v = Attribute(name);
    long long n = 0;
    if (!v || !ParseInt(v, n) || n < 0 || n > UINT_MAX) return false;
    if (out) *out = static_cast<unsigned>(n);
    return true;
}

// Only these eight words count, in any letter case; "2" or a word with blanks around it answers
// false and leaves *out alone.
bool BLXmlElement::QueryBoolAttribute(const char* name, bool* out) const {
    const char16_t* v = Attribute(name);
    if (!v) return false;
    static const char16_t* const yes[] = {u"1", u"true", u"yes", u"on"};
    static const char16_t* const no[] = {u"0", u"false", u"no", u"off"};
    for (const char16_t* y : yes)
        if (os::wcsicmp(v, y) == 0) {
            if (out) *out = true;
            return true;
        }
    for (const char16_t* n : no)
        if (os::wcsicmp(v, n) == 0) {
            if (out) *out = false;
            return true;
        }
    return false;
}

// Like ParseInt, allows blanks at the ends but nothing else after the number: "1.5 " passes,
// "1.5m" does not. Whatever strtod reads counts as a number, including "inf" and "nan".
bool BLXmlElement::QueryFloatAttribute(const char* name, float* out) const {
    const char16_t* v = Attribute(name);
    if (!v) return false;
    std::string s = os::WideToNarrow(v);
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return false;
    // The program never changes the C locale, so strtod reads '.' as the decimal point.
    char* end = nullptr;
    double d = std::strtod(p, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (!end || *end) return false;
    if (out) *out = static_cast<float>(d);
    return true;
}

// Replaces the value if the name exists in any letter case, keeping the old spelling and position:
// setting "Width" on an element with "width" changes the value of "width". Otherwise the attribute
// goes to the end, so attributes are saved in the order they were first set. A null value is
// stored as empty text and does not remove the attribute.
void BLXmlElement::SetAttributeW(const char16_t* name, const char16_t* value) {
    if (!name) return;
    BLXmlAttribute* a = FindAttribute(name);
    if (!a) {
        a = new BLXmlAttribute;
        a->mName = name;
        if (mAttrLast)
            mAttrLast->mNext = a;
        else
            mAttrFirst = a;
        mAttrLast = a;
    }
    a->mValue = value ? value : u"";
}

void BLXmlElement::SetAttribute(const char* name, const char* value) {
    if (!name) return;
    std::u16string n = XmlFromNarrow(name), v = XmlFromNarrow(value);
    SetAttributeW(n.c_str(), v.c_str());
}

void BLXmlElement::SetAttribute(const char* name, const char16_t* value) {
    if (!name) return;
    std::u16string n = XmlFromNarrow(name);
    SetAttributeW(n.c_str(), value);
}

void BLXmlElement::SetAttribute(const char* name, int value) {
    std::string v = std::to_string(value);
    SetAttribute(name, v.c_str());
}

void BLXmlElement::SetAttribute(const char* name, const BLWString& value) {
    SetAttribute(name, value.GetText());
}

void BLXmlElement::SetBoolAttribute(const char* name, bool value) {
    SetAttribute(name, value ? "1" : "0");
}

bool BLXmlElement::RemoveAttribute(const char* name) {
    if (!name) return false;
    std::u16string w = XmlFromNarrow(name);
    BLXmlAttribute* prev = nullptr;
    // The attribute list is linked forwards only, so prev trails one step behind to let the match
    // be cut out; the continue below still advances both.
    for (BLXmlAttribute* a = mAttrFirst; a; prev = a, a = a->mNext) {
        if (!NameIs(a->mName, w.c_str())) continue;
        if (prev)
            prev->mNext = a->mNext;
        else
            mAttrFirst = a->mNext;
        // Without this, removing the last attribute would leave mAttrLast on freed memory, and the
        // next new attribute would be linked there. Removing the sole attribute sets both ends to
        // null.
        if (mAttrLast == a) mAttrLast = prev;
        delete a;
        return true;
    }
    return false;
}

// Looks at direct children only and returns the first text: for content a<b/>c the answer is "a".
// Null means there is no text child.
const char16_t* BLXmlElement::GetText() const {
    for (BLXmlNode* c = mFirst; c; c = c->NextSibling())
        if (c->GetType() == BLXmlNodeType::Text) return c->Value();
    return nullptr;
}

// Replaces all direct text children with one placed after the remaining elements: setting "d" on
// a<b/>c leaves <b/>d. Null or empty text just removes the text.
void BLXmlElement::SetText(const char16_t* text) {
    for (BLXmlNode* c = mFirst; c;) {
        BLXmlNode* next = c->NextSibling();
        if (c->GetType() == BLXmlNodeType::Text) RemoveChild(c);
        c = next;
    }
    if (text && *text) LinkEndChild(new BLXmlText(text));
}

// Makes a deep copy with no parent, which the caller owns until it links it somewhere.
BLXmlNode* BLXmlElement::Clone() const {
    auto* e = new BLXmlElement(mValue.c_str());
    for (BLXmlAttribute* a = mAttrFirst; a; a = a->mNext)
        e->SetAttributeW(a->mName.c_str(), a->mValue.c_str());
    e->CopyChildrenFrom(*this);
    return e;
}

// ---- declaration, text ----

BLXmlDeclaration::BLXmlDeclaration(const char* version, const char* encoding, const char* standalone)
    : BLXmlNode(BLXmlNodeType::Declaration), mVersion(version ? version : ""),
      mEncoding(encoding ? encoding : ""), mStandalone(standalone ? standalone : "") {}

BLXmlNode* BLXmlDeclaration::Clone() const {
    return new BLXmlDeclaration(mVersion.c_str(), mEncoding.c_str(), mStandalone.c_str());
}

BLXmlText::BLXmlText(const char16_t* text) : BLXmlNode(BLXmlNodeType::Text) {
    SetValue(text);
}

BLXmlNode* BLXmlText::Clone() const {
    return new BLXmlText(mValue.c_str());
}

// ---- BLXmlDocument ----

BLXmlDocument::BLXmlDocument() : BLXmlNode(BLXmlNodeType::Document) {}

// Only stores the name; nothing is read until LoadFile is called.
BLXmlDocument::BLXmlDocument(const char16_t* fileName) : BLXmlNode(BLXmlNodeType::Document) {
    SetFileName(fileName);
}

BLXmlDocument::BLXmlDocument(const char* fileName) : BLXmlNode(BLXmlNodeType::Document) {
    mFileName = XmlFromNarrow(fileName);
}

BLXmlDocument::BLXmlDocument(const BLWString& fileName) : BLXmlNode(BLXmlNodeType::Document) {
    SetFileName(fileName.GetText());
}

BLXmlDocument::~BLXmlDocument() = default;

// Drops the old tree before anything can fail, so a failed load leaves an empty document with the
// error set. A file that cannot be opened sets the error without a console line; read and parse
// failures are printed as well.
bool BLXmlDocument::LoadFile() {
    Clear();
    BLWString name(mFileName.c_str());
    BLFile* f = BLFileSystem::Open(name, BLFM_READ, true, 0);
    if (!f) {
        SetError(kErrorOpen, "cannot open file");
        return false;
    }
    std::vector<unsigned char> data;
    bool read = f->ReadAll(data);
    // Closed before the result is examined, so that the failure path releases the file too.
    BLFileSystem::Close(&f);
    if (!read) {
        SetError(kErrorOpen, "cannot read file");
        ConPrintAndLog("?BLXmlDocument::LoadFile(\"%S\"): cannot read the file", name.GetText());
        return false;
    }
    if (!Parse(data.data(), data.size())) {
        ConPrintAndLog("?BLXmlDocument::LoadFile(\"%S\"): %s", name.GetText(), mErrorDesc.c_str());
        return false;
    }
    return true;
}

bool BLXmlDocument::LoadFile(const char16_t* fileName) {
    SetFileName(fileName);
    return LoadFile();
}

bool BLXmlDocument::LoadFile(const BLWString& fileName) {
    return LoadFile(fileName.GetText());
}

bool BLXmlDocument::LoadFileA(const char* fileName) {
    mFileName = XmlFromNarrow(fileName);
    return LoadFile();
}

// The return value tells whether this save worked; the stored error does not, because success
// leaves an earlier error in place.
bool BLXmlDocument::SaveFile() const {
    std::vector<unsigned char> data = SaveToMemory();
    BLWString name(mFileName.c_str());
    BLFile* f = BLFileSystem::Open(name, BLFM_WRITE, false, 0);
    // A write of fewer bytes than asked counts as a failure, just like a file that did not open.
    bool ok = f && f->Write(data.data(), static_cast<int>(data.size())) == static_cast<int>(data.size());
    if (f && !ok) f->Abandon();
    // The result of closing counts too: a file whose bytes were all accepted is still reported as
    // unsaved if Close fails.
    if (!BLFileSystem::Close(&f)) ok = false;
    if (!ok) {
        SetError(kErrorWrite, "cannot write file");
        ConPrintAndLog("?BLXmlDocument::SaveFile(\"%S\"): cannot write the file", name.GetText());
    }
    return ok;
}

bool BLXmlDocument::SaveFile(const char16_t* fileName) {
    SetFileName(fileName);
    return SaveFile();
}

// Copies the file name and the nodes, but not the error state.
BLXmlNode* BLXmlDocument::Clone() const {
    auto* d = new BLXmlDocument(mFileName.c_str());
    d->CopyChildrenFrom(*this);
    return d;
}

void BLXmlDocument::SetError(int id, const std::string& text) const {
    mError = id != kErrorNone;
    mErrorId = id;
    mErrorDesc = text;
}

namespace {

const int kMaxDepth = 1000;

// Checks the byte structure only: lead bytes, their continuation bytes and no sequence cut off at
// the end. Parse uses it to tell UTF-8 from code page text. A lone accented letter stored as byte
// E9 looks like the start of three bytes, and a following '<' is no continuation byte, so the text
// is not UTF-8.
bool ValidUtf8(const unsigned char* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        // The leading bits give the length: 110 is two bytes, 1110 three, 11110 four. A
        // continuation byte in the lead position gets 0 and is refused.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // C0 and C1 could only start an overlong form of a one-byte character.
        if (!len || (len == 2 && c < 0xC2) || i + len > n) return false;
        for (size_t k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// Appends copies of the pugixml children to the given node, recursing into elements; Parse checks
// the depth beforehand.
void Convert(const pugi::xml_node& from, BLXmlNode& to) {
    for (pugi::xml_node c = from.first_child(); c; c = c.next_sibling()) {
        switch (c.type()) {
            case pugi::node_element: {
                std::u16string name = os::Utf8ToWide(c.name());
                auto* e = new BLXmlElement(name.c_str());
                for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                    std::u16string an = os::Utf8ToWide(a.name()), av = os::Utf8ToWide(a.value());
                    // XML treats X and x as two attributes, but here they become one: X="1" x="2"
                    // ends up as X with the value 2.
                    e->SetAttributeW(an.c_str(), av.c_str());
                }
                to.LinkEndChild(e);
                Convert(c, *e);
                break;
            }
            case pugi::node_pcdata:
            // CDATA becomes ordinary text, so a later save writes it escaped instead of as a CDATA
            // section.
            case pugi::node_cdata: {
                std::u16string t = os::Utf8ToWide(c.value());
                to.LinkEndChild(new BLXmlText(t.c_str()));
                break;
            }
            case pugi::node_declaration:
                to.LinkEndChild(new BLXmlDeclaration(c.attribute("version").value(),
                                                     c.attribute("encoding").value(),
                                                     c.attribute("standalone").value()));
                break;
            default: break;
        }
    }
}

// The reverse of Convert. The pugixml node is a light handle, so passing it by value still adds to
// the caller's document.
void Build(const BLXmlNode& from, pugi::xml_node to) {
    for (BLXmlNode* c = from.FirstChild(); c; c = c->NextSibling()) {
        switch (c->GetType()) {
            case BLXmlNodeType::Element: {
                pugi::xml_node e = to.append_child(os::WideToUtf8(c->Value()).c_str());
                for (BLXmlAttribute* a = c->ToElement()->FirstAttribute(); a; a = a->Next())
                    e.append_attribute(os::WideToUtf8(a->Name()).c_str())
                        .set_value(os::WideToUtf8(a->Value()).c_str());
                Build(*c, e);
                break;
            }
            case BLXmlNodeType::Text:
                to.append_child(pugi::node_pcdata).set_value(os::WideToUtf8(c->Value()).c_str());
                break;
            case BLXmlNodeType::Declaration: {
                auto* d = static_cast<BLXmlDeclaration*>(c);
                pugi::xml_node n = to.append_child(pugi::node_declaration);
                // Empty parts are left out, so a declaration without standalone is not saved with
                // an empty one.
                if (*d->Version()) n.append_attribute("version").set_value(d->Version());
                if (*d->Encoding()) n.append_attribute("encoding").set_value(d->Encoding());
                if (*d->Standalone()) n.append_attribute("standalone").set_value(d->Standalone());
                break;
            }
            default: break;
        }
    }
}

// pugixml hands over its output in chunks, so each call must append. out has to be set before
// saving.
struct ByteWriter : pugi::xml_writer {
    std::vector<unsigned char>* out;
    void write(const void* data, size_t size) override {
        const auto* p = static_cast<const unsigned char*>(data);
        out->insert(out->end(), p, p + size);
    }
};

} // namespace

// Fills the tree only after every check has passed; on failure the document stays empty and the
// error says why.
bool BLXmlDocument::Parse(const void* data, size_t size) {
    Clear();
    SetError(kErrorNone, "");
    const auto* p = static_cast<const unsigned char*>(data);
    pugi::xml_encoding enc = pugi::encoding_utf8;
    std::string converted;
    // Byte order marks are tried first, then the zero byte beside an opening '<' that gives away
    // unmarked UTF-16. The UTF-8 test comes last, since UTF-16 text would fail it and be converted
    // as code page text. As the encoding is passed explicitly, the one named in the XML
    // declaration has no influence.
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        enc = pugi::encoding_utf16_le;
    else if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        enc = pugi::encoding_utf16_be;
    else if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        enc = pugi::encoding_utf8;
    else if (size >= 2 && p[0] == '<' && p[1] == 0)
        enc = pugi::encoding_utf16_le;
    else if (size >= 2 && p[0] == 0 && p[1] == '<')
        enc = pugi::encoding_utf16_be;
    else if (!ValidUtf8(p, size)) {
        // Older tools wrote the data in the Windows code page.
        converted = os::NarrowToUtf8(std::string_view(reinterpret_cast<const char*>(p), size));
        // p now points into converted, which is declared outside this chain so that it outlives
        // the load below.
        p = reinterpret_cast<const unsigned char*>(converted.data());
        size = converted.size();
    }
    pugi::xml_document doc;
    // The default options skip the XML declaration; the extra flag keeps it so that it can be
    // saved again. Comments and processing instructions stay skipped and are lost on a load and
    // save.
    pugi::xml_parse_result r = doc.load_buffer(p, size, pugi::parse_default | pugi::parse_declaration,
                                               size ? enc : pugi::encoding_utf8);
    if (!r) {
        // The offset counts in the UTF-8 text that pugixml parsed, so it can differ from the
        // position in the file: an accented letter of one byte in the code page takes two there.
        SetError(kErrorParse, std::string(r.description()) + " at offset " + std::to_string(r.offset));
        return false;
    }
    // The tree is walked recursively (copy, print, delete): refuse absurd nesting.
    struct DepthWalker : pugi::xml_tree_walker {
        int deepest = 0;
        bool for_each(pugi::xml_node&) override {
            if (depth() > deepest) deepest = depth();
            // Returning false ends the walk and makes traverse fail. The root element has depth 0,
            // so a node at depth 1000 passes and one at 1001 is refused.
            return deepest <= kMaxDepth;
        }
    } walker;
    if (!doc.traverse(walker)) {
        SetError(kErrorParse, "elements nested too deeply");
        return false;
    }
    if (!doc.first_child().type() || !doc.document_element()) {
        SetError(kErrorParse, "no root element");
        return false;
    }
    Convert(doc, *this);
    return true;
}

std::vector<unsigned char> BLXmlDocument::SaveToMemory() const {
    pugi::xml_document doc;
    Build(*this, doc);
    std::vector<unsigned char> out;
    ByteWriter w;
    w.out = &out;
    // Writes UTF-16 with a byte order mark, which Parse recognises whatever encoding the
    // declaration names. format_no_declaration only stops pugixml from adding a declaration of its
    // own; one in the tree is still written.
    doc.save(w, "    ", pugi::format_indent | pugi::format_write_bom | pugi::format_no_declaration,
             pugi::encoding_utf16_le);
    return out;
}

// Gives the same layout as SaveToMemory, but as UTF-8 without a byte order mark.
std::string BLXmlDocument::Print() const {
    pugi::xml_document doc;
    Build(*this, doc);
    std::vector<unsigned char> out;
    ByteWriter w;
    w.out = &out;
    doc.save(w, "    ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::string(out.begin(), out.end());
}

// Separates a missing file, where nothing is touched, from one that exists but does not load. The
// latter is renamed out of the way, so that a later save under the same name does not overwrite
// what the player had.
BLPlayerFileRead LoadPlayerFile(BLXmlDocument& document, const BLWString& fileName) {
    if (!BLFileSystem::Exists(fileName, false)) return BLPlayerFileRead::Missing;
    if (document.LoadFile(fileName) && document.RootElement()) return BLPlayerFileRead::Loaded;
    // Callers can go on with the document after any result but Loaded as an empty one in the
    // damaged case, whatever state the failed load left.
    document.Clear();
    const BLWString aside = fileName + kDamagedSuffix;
    // The result is Damaged whether or not the rename works; if it fails, the file keeps its name
    // and the next call meets it again.
    if (BLFileSystem::Rename(fileName, aside))
        ConPrintAndLog("?\"%S\" is damaged: kept as \"%S\", the defaults are used", fileName.GetText(),
                       aside.GetText());
    else
        ConPrintAndLog("?\"%S\" is damaged and could not be kept aside", fileName.GetText());
    return BLPlayerFileRead::Damaged;
}
