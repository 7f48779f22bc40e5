#pragma once
// A key/value record in the text form "key=value;key=value": the words that game
// discovery and the master server exchange. Pairs are kept ordered by byte-wise key, so
// that a record has one text form; keys and values are narrow text and never empty.

#include <map>
#include <memory>
#include <string>

class NetKeyValues {
public:
    NetKeyValues() = default;
    virtual ~NetKeyValues() = default;
    NetKeyValues(const NetKeyValues&) = default;
    NetKeyValues& operator=(const NetKeyValues&) = default;

    // Replaces the record with the pairs of the text; a trailing ";", the empty text, a
    // key without "=" or a value holding "=" fail and leave the record empty. The last of
    // duplicate keys wins.
    virtual bool Parse(const std::string& text);
    // The pairs in key order; the empty text for an empty record.
    virtual void ToText(std::string& out) const;
    std::string ToText() const;
    // False for an empty key or value; otherwise stores (or replaces) the pair.
    virtual bool Set(const std::string& key, const std::string& value);
    virtual bool Get(const std::string& key, std::string& value) const;
    virtual int GetCount() const { return int(mPairs.size()); }
    virtual bool Remove(const std::string& key);
    virtual bool Equals(const NetKeyValues& other) const { return mPairs == other.mPairs; }
    virtual std::unique_ptr<NetKeyValues> Clone() const { return std::make_unique<NetKeyValues>(*this); }
    // Sets every pair of the other record into this one.
    virtual void Merge(const NetKeyValues& other);
    // The pairs of the other record whose key is missing here or whose value differs;
    // null when there is none.
    virtual std::unique_ptr<NetKeyValues> Diff(const NetKeyValues& other) const;
    virtual void Clear() { mPairs.clear(); }

    const std::map<std::string, std::string>& GetPairs() const { return mPairs; }

private:
    std::map<std::string, std::string> mPairs;
};
