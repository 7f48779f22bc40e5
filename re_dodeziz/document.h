#pragma once
// Typed hierarchical documents ("binary XML"): elements with attributes whose values
// are typed (1 integer, 2 float, 4 text), stored in a compact binary file.
//
// File layout (little-endian):
//   magic "Q4BX", u32 version 1, then the document's children as a node list.
//   node list: u32 count, then count elements.
//   element:   string name, u32 attribute count, attributes, node list of children.
//   attribute: string name, u8 type, value (i32 for 1, f32 for 2, string for 4).
//   string:    u32 length in UTF-16 units, then the units (no terminator).
// A document loads only when the parse used every byte of the file.

#include "re_dodeziz/string.h"

#include <cstddef>
#include <string>
#include <vector>

class BLBinXmlElement;

class BLBinXmlNode {
public:
    virtual ~BLBinXmlNode();
    BLBinXmlNode(const BLBinXmlNode&) = delete;
    BLBinXmlNode& operator=(const BLBinXmlNode&) = delete;

    // Without a name: the first / next element of any name. Names ignore case.
    BLBinXmlElement* FirstChildElement(const char* name = nullptr) const;
    BLBinXmlElement* NextSiblingElement(const char* name = nullptr) const;
    // Appends a copy of the element (and its subtree) as the last child.
    BLBinXmlElement* LinkEndChild(const BLBinXmlElement& element);
    // Appends a new empty element of that name.
    BLBinXmlElement* AddChild(const char* name);
    int GetChildCount() const;
    void Clear();

protected:
    BLBinXmlNode() = default;
    BLBinXmlElement* Append(BLBinXmlElement* element);
    BLBinXmlNode* mParent = nullptr;
    BLBinXmlElement* mFirst = nullptr;
    BLBinXmlElement* mLast = nullptr;
    BLBinXmlElement* mNext = nullptr;
    friend class BLBinXmlDocument;
    friend struct BinXmlCodec;
};

class BLBinXmlElement : public BLBinXmlNode {
public:
    enum Type { kInt = 1, kFloat = 2, kString = 4 };

    explicit BLBinXmlElement(const char* name);
    explicit BLBinXmlElement(const char16_t* name);
    const BLWString& GetName() const { return mName; }

    // True and out set only when the attribute exists with a value of that type;
    // otherwise false and out unchanged.
    bool GetInt(const char* name, int& out) const;
    bool GetInt(const char16_t* name, int& out) const;
    bool GetFloat(const char* name, float& out) const;
    bool GetFloat(const char16_t* name, float& out) const;
    bool GetString(const char* name, BLWString& out) const;
    bool GetString(const char16_t* name, BLWString& out) const;
    // A text value as narrow text.
    bool GetValue(const char* name, BLString& out) const;
    bool GetValue(const char16_t* name, BLString& out) const;
    // An integer value as (value != 0).
    bool GetBool(const char* name, bool& out) const;
    bool GetBool(const char16_t* name, bool& out) const;

    // Create the attribute or replace its value and type.
    void SetInt(const char* name, int value);
    void SetFloat(const char* name, float value);
    void SetString(const char* name, const char* value);
    void SetString(const char* name, const char16_t* value);
    void SetString(const char* name, const BLString& value) { SetString(name, value.GetText()); }
    void SetString(const char* name, const BLWString& value) { SetString(name, value.GetText()); }
    void SetBool(const char* name, bool value) { SetInt(name, value ? 1 : 0); }

    int GetAttributeCount() const { return static_cast<int>(mAttributes.size()); }
    // 0 when absent.
    int GetAttributeType(const char* name) const;
    bool RemoveAttribute(const char* name);

    BLBinXmlElement* Clone() const;

private:
    friend class BLBinXmlNode;
    friend class BLBinXmlDocument;
    friend struct BinXmlCodec;
    struct Attribute {
        std::u16string name;
        int type = kInt;
        int i = 0;
        float f = 0.0f;
        std::u16string s;
    };
    const Attribute* Find(std::u16string_view name) const;
    Attribute& Slot(const char* name);

    BLWString mName;
    std::vector<Attribute> mAttributes;
};

class BLBinXmlDocument : public BLBinXmlNode {
public:
    BLBinXmlDocument() = default;
    explicit BLBinXmlDocument(const char16_t* fileName) : mFileName(fileName) {}
    explicit BLBinXmlDocument(const BLWString& fileName) : mFileName(fileName) {}

    // Reads the whole file and parses it; false (with a console error naming the
    // file) when it cannot be read, is foreign or damaged, or has bytes left over.
    bool LoadFile();
    bool LoadFile(const BLWString& fileName);
    bool SaveFile() const;
    bool SaveFile(const BLWString& fileName);

    bool Parse(const void* data, size_t size);
    std::vector<unsigned char> SaveToMemory() const;
    // Why the last Parse failed.
    const char* GetError() const { return mError.c_str(); }

    BLBinXmlElement* RootElement() const { return FirstChildElement(); }
    const BLWString& GetFileName() const { return mFileName; }

private:
    BLWString mFileName;
    std::string mError;
};
