#pragma once
// The text XML document model that reads and writes every XML file of the program.
// Names and values are wide (UTF-16) text; names of elements and attributes are
// looked up without regard to case. Documents load in UTF-16 (LE or BE, with a
// byte-order mark), UTF-8 (with or without one) or, failing those, Windows-1252, and
// save as UTF-16 LE with a byte-order mark.

#include <cstddef>
#include <string>
#include <vector>

class BLWString;
class BLXmlElement;
class BLXmlDeclaration;
class BLXmlDocument;
class BLXmlText;

enum class BLXmlNodeType { Document, Element, Declaration, Text };

class BLXmlNode {
public:
    virtual ~BLXmlNode();
    BLXmlNode(const BLXmlNode&) = delete;
    BLXmlNode& operator=(const BLXmlNode&) = delete;

    BLXmlNodeType GetType() const { return mType; }
    // Element name or text content.
    const char16_t* Value() const { return mValue.c_str(); }
    void SetValue(const char16_t* value) { mValue = value ? value : u""; }

    BLXmlNode* Parent() const { return mParent; }
    BLXmlNode* FirstChild() const { return mFirst; }
    BLXmlNode* LastChild() const { return mLast; }
    BLXmlNode* NextSibling() const { return mNext; }
    BLXmlNode* PreviousSibling() const { return mPrev; }

    BLXmlElement* FirstChildElement() const;
    BLXmlElement* FirstChildElement(const char* name) const;
    BLXmlElement* FirstChildElementW(const char16_t* name) const;
    BLXmlElement* NextSiblingElement() const;
    BLXmlElement* NextSiblingElement(const char* name) const;
    BLXmlElement* NextSiblingElementW(const char16_t* name) const;

    // Appends a heap node as the last child; the parent owns it from then on and the
    // same pointer is returned. A node already linked elsewhere is unlinked first.
    BLXmlNode* LinkEndChild(BLXmlNode* node);
    // Appends a copy of the node (and its subtree) and returns the copy.
    BLXmlNode* InsertEndChild(const BLXmlNode& node);
    // Unlinks and deletes a child; false when it is not a child of this node.
    bool RemoveChild(BLXmlNode* child);
    void Clear();

    BLXmlElement* ToElement();
    const BLXmlElement* ToElement() const;
    BLXmlDeclaration* ToDeclaration();

    // A deep copy, not linked anywhere.
    virtual BLXmlNode* Clone() const = 0;

protected:
    BLXmlNode(BLXmlNodeType type) : mType(type) {}
    void CopyChildrenFrom(const BLXmlNode& other);
    void Unlink();

    BLXmlNodeType mType;
    std::u16string mValue;
    BLXmlNode* mParent = nullptr;
    BLXmlNode* mFirst = nullptr;
    BLXmlNode* mLast = nullptr;
    BLXmlNode* mNext = nullptr;
    BLXmlNode* mPrev = nullptr;
};

class BLXmlAttribute {
public:
    const char16_t* Name() const { return mName.c_str(); }
    const char16_t* Value() const { return mValue.c_str(); }
    // The next attribute in document (or set) order, or null.
    BLXmlAttribute* Next() const { return mNext; }

private:
    friend class BLXmlElement;
    std::u16string mName;
    std::u16string mValue;
    BLXmlAttribute* mNext = nullptr;
};

class BLXmlElement : public BLXmlNode {
public:
    explicit BLXmlElement(const char* name);
    explicit BLXmlElement(const char16_t* name);
    ~BLXmlElement() override;

    // The attribute's value, or null when absent.
    const char16_t* Attribute(const char* name) const;
    const char16_t* Attribute(const char16_t* name) const { return AttributeW(name); }
    const char16_t* AttributeW(const char16_t* name) const;
    // As above; when present, *out receives the value read as a decimal integer in
    // the manner of _wtoi. When absent, null is answered and *out is left as it was.
    const char16_t* Attribute(const char* name, int* out) const;
    const char16_t* Attribute(const char16_t* name, int* out) const { return AttributeW(name, out); }
    const char16_t* AttributeW(const char16_t* name, int* out) const;

    // Typed reads: true and out set when the attribute exists and reads as the type.
    bool QueryIntAttribute(const char* name, int* out) const;
    bool QueryUnsignedAttribute(const char* name, unsigned* out) const;
    // "1"/"0", "true"/"false", "yes"/"no", "on"/"off", letter case ignored.
    bool QueryBoolAttribute(const char* name, bool* out) const;
    bool QueryFloatAttribute(const char* name, float* out) const;

    // Create or overwrite; new attributes keep the order in which they were set.
    void SetAttribute(const char* name, const char* value);
    void SetAttribute(const char* name, const char16_t* value);
    void SetAttribute(const char* name, int value);
    void SetAttribute(const char* name, const BLWString& value);
    void SetAttributeW(const char16_t* name, const char16_t* value);
    void SetBoolAttribute(const char* name, bool value);
    bool RemoveAttribute(const char* name);

    BLXmlAttribute* FirstAttribute() const { return mAttrFirst; }

    // Text of the first text child, or null.
    const char16_t* GetText() const;
    // Replaces the text children by one text.
    void SetText(const char16_t* text);

    BLXmlNode* Clone() const override;

private:
    BLXmlAttribute* FindAttribute(const char16_t* name) const;
    BLXmlAttribute* mAttrFirst = nullptr;
    BLXmlAttribute* mAttrLast = nullptr;
};

class BLXmlDeclaration : public BLXmlNode {
public:
    BLXmlDeclaration(const char* version, const char* encoding, const char* standalone);
    const char* Version() const { return mVersion.c_str(); }
    const char* Encoding() const { return mEncoding.c_str(); }
    const char* Standalone() const { return mStandalone.c_str(); }
    BLXmlNode* Clone() const override;

private:
    std::string mVersion;
    std::string mEncoding;
    std::string mStandalone;
};

class BLXmlText : public BLXmlNode {
public:
    explicit BLXmlText(const char16_t* text);
    BLXmlNode* Clone() const override;
};

class BLXmlDocument : public BLXmlNode {
public:
    BLXmlDocument();
    explicit BLXmlDocument(const char16_t* fileName);
    explicit BLXmlDocument(const char* fileName);
    explicit BLXmlDocument(const BLWString& fileName);
    ~BLXmlDocument() override;

    // Reads the document from its file name through the file system ("mod:",
    // "base:", "save:" and plain paths); false (with a console error naming the
    // file) when the file cannot be read or parsed.
    bool LoadFile();
    bool LoadFile(const char16_t* fileName);
    bool LoadFile(const BLWString& fileName);
    // Takes the file name as narrow text and loads.
    bool LoadFileA(const char* fileName);
    // Writes UTF-16 LE with a byte-order mark to the file name.
    bool SaveFile() const;
    bool SaveFile(const char16_t* fileName);

    // Parses a document held in memory (any accepted encoding).
    bool Parse(const void* data, size_t size);
    // The saved form: byte-order mark FF FE, then the printed tree in UTF-16 LE.
    std::vector<unsigned char> SaveToMemory() const;
    // The printed tree as UTF-8 (without a byte-order mark), for logs and tests.
    std::string Print() const;

    // The first child element of any name, or null.
    BLXmlElement* RootElement() const { return FirstChildElement(); }

    const char16_t* GetFileName() const { return mFileName.c_str(); }
    void SetFileName(const char16_t* fileName) { mFileName = fileName ? fileName : u""; }
    bool Error() const { return mError; }
    int ErrorId() const { return mErrorId; }
    const char* ErrorDesc() const { return mErrorDesc.c_str(); }

    BLXmlNode* Clone() const override;

    enum { kErrorNone = 0, kErrorOpen = 1, kErrorParse = 2, kErrorWrite = 3 };

private:
    void SetError(int id, const std::string& text) const;
    std::u16string mFileName;
    mutable bool mError = false;
    mutable int mErrorId = 0;
    mutable std::string mErrorDesc;
};

// Reads a file the game keeps for the player (achievements, highscores, campaign
// progress). One that is there but cannot be read is put aside under its name with
// kDamagedSuffix added (replacing an older one) and named in the log, so that the
// defaults that follow and the next save never overwrite it unseen.
enum class BLPlayerFileRead { Loaded, Missing, Damaged };
inline constexpr char16_t kDamagedSuffix[] = u".damaged";
BLPlayerFileRead LoadPlayerFile(BLXmlDocument& document, const BLWString& fileName);
