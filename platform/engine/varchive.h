#pragma once
// The engine archive: a little-endian binary stream of numbers, texts, typed blocks and
// object references through which engine typed objects save and restore themselves
// (VTypedObject::Serialize). Reading never trusts the data: a length or count larger
// than what remains, an unknown class or a reference of the wrong type puts the archive
// into its error state, after which every read gives zeros.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VType;
class VTypedObject;

class VArchive {
public:
    // An archive for writing.
    VArchive() = default;
    // An archive reading these bytes.
    explicit VArchive(std::vector<uint8_t> data) : m_data(std::move(data)), m_bLoading(true) {}

    bool IsLoading() const { return m_bLoading; }
    bool IsSaving() const { return !m_bLoading; }
    bool HasError() const { return m_bError; }
    // A reader that finds a value its form cannot hold puts the archive in the error state.
    void SetError() { m_bError = true; }
    const std::vector<uint8_t>& GetData() const { return m_data; }
    size_t GetRemaining() const { return m_bLoading ? m_data.size() - m_pos : 0; }

    void Write(const void* p, size_t n);
    // Reads n bytes; fewer than asked sets the error state and zero-fills.
    bool Read(void* p, size_t n);

    VArchive& operator<<(uint8_t v) { return WriteLE(v); }
    VArchive& operator<<(int8_t v) { return WriteLE(v); }
    VArchive& operator<<(uint16_t v) { return WriteLE(v); }
    VArchive& operator<<(int16_t v) { return WriteLE(v); }
    VArchive& operator<<(uint32_t v) { return WriteLE(v); }
    VArchive& operator<<(int32_t v) { return WriteLE(v); }
    VArchive& operator<<(float v);
    VArchive& operator<<(double v);
    VArchive& operator<<(bool v) { return *this << uint8_t(v ? 1 : 0); }
    VArchive& operator>>(uint8_t& v) { return ReadLE(v); }
    VArchive& operator>>(int8_t& v) { return ReadLE(v); }
    VArchive& operator>>(uint16_t& v) { return ReadLE(v); }
    VArchive& operator>>(int16_t& v) { return ReadLE(v); }
    VArchive& operator>>(uint32_t& v) { return ReadLE(v); }
    VArchive& operator>>(int32_t& v) { return ReadLE(v); }
    VArchive& operator>>(float& v);
    VArchive& operator>>(double& v);
    VArchive& operator>>(bool& v);

    // Text: a 32-bit length, then that many bytes, no terminator. Null writes as empty.
    void WriteStringBinary(const char* s);
    bool ReadStringBinary(std::string& out);

    // count records of the format: 'f' float, 'i' 32-bit integer, 'b' byte, 's' 16-bit
    // integer (e.g. "ffffff" for six floats per record).
    void WriteTypedBlock(const void* data, const char* format, int count);
    bool ReadTypedBlock(void* data, const char* format, int count);

    // Object references: null, a new object (class name and its Serialize) or a reference
    // to one already in this archive.
    void WriteObject(VTypedObject* obj);
    // Reads a reference; null for a null reference. A new object is created by its class
    // name and must be of the expected type (when given), else the error state is set and
    // null returned. The archive keeps no ownership: objects created here belong to the
    // caller (the first reader of each).
    VTypedObject* ReadObject(const VType* expected = nullptr);

    // Resources referred to by kind and name (textures and the like); the reader looks
    // them up itself. An empty name stands for "none".
    void WriteProxyObject(const char* kind, const char* name);
    bool ReadProxyObject(std::string& kind, std::string& name);

private:
    template <class T>
    VArchive& WriteLE(T v) {
        uint8_t b[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) b[i] = uint8_t(uint64_t(v) >> (8 * i));
        Write(b, sizeof(T));
        return *this;
    }
    template <class T>
    VArchive& ReadLE(T& v) {
        uint8_t b[sizeof(T)];
        Read(b, sizeof(T));
        uint64_t u = 0;
        for (size_t i = 0; i < sizeof(T); ++i) u |= uint64_t(b[i]) << (8 * i);
        v = T(u);
        return *this;
    }
    void Fail() { m_bError = true; }

    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
    bool m_bLoading = false;
    bool m_bError = false;
    std::vector<VTypedObject*> m_objects; // in order of appearance
};
