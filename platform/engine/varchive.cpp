/*
 * Appends values as little-endian bytes to one buffer, or reads them back from a cursor, depending
 * on the archive's mode. Writers and readers must run in the same order, since numbers carry no
 * type tag. A failed read sets an error that stays, so a caller can read a whole group and check
 * once at the end. The object table grows alike on both sides, which is how a repeated pointer is
 * stored as a small number.
 */
#include "platform/engine/varchive.h"

#include "platform/engine/vmath.h"
#include "platform/engine/vtypes.h"

#include <cstring>

namespace {
// Reference tags of WriteObject.
constexpr int32_t kNullObject = 0;
constexpr int32_t kNewObject = -1;
// A class name longer than this is taken for damaged data.
constexpr uint32_t kMaxClassName = 256;
} // namespace

// Does nothing on a loading archive, so a call in the wrong mode leaves the data being read
// unchanged.
void VArchive::Write(const void* p, size_t n) {
    if (m_bLoading || n == 0) return;
    const auto* b = static_cast<const uint8_t*>(p);
    m_data.insert(m_data.end(), b, b + n);
}

bool VArchive::Read(void* p, size_t n) {
    // The cursor never passes the end, so the subtraction cannot wrap. With 2 bytes left, a read
    // of 4 fails, gives four zeros and leaves the cursor in place.
    if (!m_bLoading || m_bError || n > m_data.size() - m_pos) {
        if (m_bLoading) Fail();
        std::memset(p, 0, n);
        return false;
    }
    std::memcpy(p, m_data.data() + m_pos, n);
    m_pos += n;
    return true;
}

// The bits travel as an integer, which fixes the byte order and brings back the same pattern.
VArchive& VArchive::operator<<(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return *this << u;
}

VArchive& VArchive::operator<<(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    return WriteLE(u);
}

VArchive& VArchive::operator>>(float& v) {
    uint32_t u;
    *this >> u;
    std::memcpy(&v, &u, 4);
    return *this;
}

VArchive& VArchive::operator>>(double& v) {
    uint64_t u;
    ReadLE(u);
    std::memcpy(&v, &u, 8);
    return *this;
}

VArchive& VArchive::operator>>(bool& v) {
    uint8_t b;
    *this >> b;
    v = b != 0;
    return *this;
}

void VArchive::WriteStringBinary(const char* s) {
    const uint32_t n = s ? uint32_t(std::strlen(s)) : 0;
    *this << int32_t(n);
    Write(s, n);
}

bool VArchive::ReadStringBinary(std::string& out) {
    int32_t n = 0;
    *this >> n;
    out.clear();
    if (m_bError) return false;
    // Checked before the text is allocated, so a damaged length cannot ask for a huge string.
    if (n < 0 || size_t(n) > GetRemaining()) {
        Fail();
        return false;
    }
    out.assign(reinterpret_cast<const char*>(m_data.data() + m_pos), size_t(n));
    m_pos += size_t(n);
    return true;
}

namespace {
// Letters without a size give 0; both block methods skip them, moving neither in memory nor in the
// archive.
size_t FieldSize(char c) {
    switch (c) {
        case 'f':
        case 'i': return 4;
        case 's': return 2;
        case 'b': return 1;
        default: return 0;
    }
}
} // namespace

void VArchive::WriteTypedBlock(const void* data, const char* format, int count) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (int r = 0; r < count; ++r)
        for (const char* f = format; *f; ++f) {
            const size_t n = FieldSize(*f);
            if (n == 0) continue;
            // Each field little-endian, from the record's memory as laid out by the caller.
            uint32_t v = 0;
            std::memcpy(&v, p, n);
            for (size_t i = 0; i < n; ++i) *this << uint8_t(v >> (8 * i));
            // No padding is skipped, so fields and records must lie packed: with "fb" the second
            // record starts at byte 5.
            p += n;
        }
}

bool VArchive::ReadTypedBlock(void* data, const char* format, int count) {
    size_t record = 0;
    for (const char* f = format; *f; ++f) record += FieldSize(*f);
    // Dividing avoids an overflow of count times record. With "ffs", 10 bytes a record, and 35
    // bytes left, 3 records pass and 4 fail before memory is touched.
    if (count < 0 || (record && size_t(count) > GetRemaining() / record)) {
        Fail();
        return false;
    }
    auto* p = static_cast<uint8_t*>(data);
    for (int r = 0; r < count; ++r)
        for (const char* f = format; *f; ++f) {
            const size_t n = FieldSize(*f);
            if (n == 0) continue;
            uint8_t b[4] = {};
            Read(b, n);
            uint32_t v = 0;
            for (size_t i = 0; i < n; ++i) v |= uint32_t(b[i]) << (8 * i);
            std::memcpy(p, &v, n);
            p += n;
        }
    return !m_bError;
}

void VArchive::WriteObject(VTypedObject* obj) {
    if (!obj) {
        *this << kNullObject;
        return;
    }
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i] == obj) {
            *this << int32_t(i + 1);
            return;
        }
    // Entered before Serialize runs, so an object that leads back to itself writes its number
    // instead of recursing without end. Numbers start at 1 because 0 means null.
    m_objects.push_back(obj);
    *this << kNewObject;
    WriteStringBinary(obj->GetTypeId()->m_lpszClassName);
    obj->Serialize(*this);
}

VTypedObject* VArchive::ReadObject(const VType* expected) {
    int32_t tag = 0;
    *this >> tag;
    if (m_bError || tag == kNullObject) return nullptr;
    if (tag > 0) {
        if (size_t(tag) > m_objects.size()) {
            Fail();
            return nullptr;
        }
        VTypedObject* obj = m_objects[size_t(tag) - 1];
        if (expected && !obj->IsOfType(expected)) {
            Fail();
            return nullptr;
        }
        return obj;
    }
    if (tag != kNewObject) {
        Fail();
        return nullptr;
    }
    int32_t len = 0;
    {
        // Peek at the name's length before reading it.
        const size_t save = m_pos;
        *this >> len;
        // The cursor goes back because ReadStringBinary reads the length again itself.
        m_pos = save;
    }
    std::string name;
    if (len < 0 || uint32_t(len) > kMaxClassName || !ReadStringBinary(name)) {
        Fail();
        return nullptr;
    }
    const VType* type = Vision::GetTypeManager().FindType(name.c_str());
    // Tested before an instance exists, so a refusal leaves nothing to free.
    if (!type || (expected && !type->IsDerivedFrom(expected))) {
        Fail();
        return nullptr;
    }
    VTypedObject* obj = type->CreateInstance();
    if (!obj) {
        Fail();
        return nullptr;
    }
    // Entered at the same moment as in WriteObject, which keeps the numbers equal: a parent is 1,
    // the first new object its Serialize reads is 2. The table holds plain pointers, so created
    // objects must live until reading ends. An error inside Serialize still returns the object;
    // HasError tells.
    m_objects.push_back(obj);
    obj->Serialize(*this);
    return obj;
}

void VArchive::WriteProxyObject(const char* kind, const char* name) {
    WriteStringBinary(kind);
    WriteStringBinary(name);
}

bool VArchive::ReadProxyObject(std::string& kind, std::string& name) {
    // When the kind cannot be read, name is left untouched.
    return ReadStringBinary(kind) && ReadStringBinary(name);
}

// ---- the math types' archive forms ----

void VisMatrix4x4_cl::SerializeX(VArchive& ar) {
    for (float& f : m) {
        if (ar.IsLoading())
            ar >> f;
        else
            ar << f;
    }
}

void VColorRef::SerializeX(VArchive& ar) {
    if (ar.IsLoading())
        ar >> r >> g >> b >> a;
    else
        ar << r << g << b << a;
}
