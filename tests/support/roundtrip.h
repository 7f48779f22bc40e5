#pragma once
// A saved form's round trip checked field by field. A test lists the class's fields in a
// table; the table gives each a value no other field and no default holds, writes the
// object, reads it into a new one and compares every field. Writing the bytes again
// would not do: a field written from the wrong member and read back into it survives a
// write, read and write unchanged. Flags can only hold two values, so each flag also gets
// a pass of its own in which it alone is set: a flag read into its neighbour shows there.
//
//     roundtrip::Form<EActionCheckVictim> form;
//     form.Field("victim", &EActionCheckVictim::mVictimId)
//         .Field("state", &EActionCheckVictim::mState, int32_t(EActionCheckVictim::kKneeling));
//     form.ExpectRoundTrip();
//     form.ExpectRefused("a state past the last", [](auto& a) { a.mState = 99; });

#include "Game/common/memoryarchive.h"
#include "Game/scene/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace roundtrip {

template <class T>
class Form {
public:
    // A new object; one owned elsewhere (a vehicle's controller) comes with a deleter that
    // leaves it.
    using Make = std::function<std::shared_ptr<T>()>;
    using Serialize = std::function<bool(T&, EArchive&)>;

    // By default a new object is default-made and goes through SerializeTo and SerializeFrom
    // in an archive of the newest save version.
    explicit Form(
        Make make = [] { return std::make_unique<T>(); },
        Serialize write = [](T& o, EArchive& a) { return o.SerializeTo(a); },
        Serialize read = [](T& o, EArchive& a) { return o.SerializeFrom(a); },
        int version = EScene::kSaveVersion)
        : mMake(std::move(make)), mWrite(std::move(write)), mRead(std::move(read)), mVersion(version) {}

    // A number or flag field; the table picks its value (a flag: the opposite of its default).
    template <class M, class C>
    Form& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(std::is_arithmetic_v<M>, "give a value for other fields");
        const int index = int(mFields.size());
        if constexpr (std::is_same_v<M, bool>) {
            mFields.push_back({name, true, [member](T& o, const T& fresh) { o.*member = !(fresh.*member); },
                               [member](const T& o) { return Text(o.*member); }});
        } else {
            // 101, 102, ... in table order; floats a half off, so that no float field reads as
            // an integer one.
            const M value = std::is_floating_point_v<M> ? M(101.5 + index) : M(101 + index);
            return Field(name, member, value);
        }
        return *this;
    }
    // A field with the value to give it: a code within the range the reader accepts, a
    // small field, an enumeration.
    template <class M, class C>
    Form& Field(const char* name, M C::*member, M value) {
        static_assert(std::is_base_of_v<C, T>);
        mFields.push_back({name, false, [member, value](T& o, const T&) { o.*member = value; },
                           [member](const T& o) { return Text(o.*member); }});
        return *this;
    }
    // Any other field: set gives it its value, show writes it as text for the comparison.
    Form& Field(const std::string& name, std::function<void(T&)> set,
                std::function<std::string(const T&)> show) {
        mFields.push_back({name, false, [set](T& o, const T&) { set(o); }, std::move(show)});
        return *this;
    }

    // A field reached through a function of the object (an element of an array, a member
    // of a member); the table picks its value as for a member.
    template <class M>
    Form& Field(const std::string& name, std::function<M&(T&)> at) {
        static_assert(std::is_arithmetic_v<M>);
        const int index = int(mFields.size());
        auto read = [at](const T& o) { return Text(at(const_cast<T&>(o))); };
        if constexpr (std::is_same_v<M, bool>) {
            mFields.push_back(
                {name, true, [at](T& o, const T& fresh) { at(o) = !at(const_cast<T&>(fresh)); }, read});
        } else {
            const M value = std::is_floating_point_v<M> ? M(101.5 + index) : M(101 + index);
            mFields.push_back({name, false, [at, value](T& o, const T&) { at(o) = value; }, read});
        }
        return *this;
    }

    // Every field reads back as written: once with all fields set, then once for each flag
    // set alone. Every value differs from the field's default and from the other fields'.
    void ExpectRoundTrip() const {
        const std::shared_ptr<T> fresh = mMake();
        ASSERT_NE(fresh, nullptr);
        std::vector<int> flags;
        for (size_t i = 0; i < mFields.size(); ++i)
            if (mFields[i].flag) flags.push_back(int(i));
        {
            SCOPED_TRACE("every field set");
            const std::shared_ptr<T> object = Filled(*fresh, -1);
            for (size_t i = 0; i < mFields.size(); ++i) {
                const std::string value = mFields[i].show(*object);
                EXPECT_NE(value, mFields[i].show(*fresh))
                    << mFields[i].name << ": its test value is its default";
                if (mFields[i].flag) continue;
                for (size_t j = 0; j < i; ++j)
                    if (!mFields[j].flag)
                        EXPECT_NE(value, mFields[j].show(*object))
                            << mFields[i].name << " and " << mFields[j].name << " share their test value";
            }
            ExpectSame(*object);
        }
        if (flags.size() < 2) return;
        for (int flag : flags) {
            SCOPED_TRACE("only the flag " + mFields[size_t(flag)].name + " set");
            ExpectSame(*Filled(*fresh, flag));
        }
    }

    // With every field set and then spoiled as the case says, the written form is refused.
    void ExpectRefused(const char* what, const std::function<void(T&)>& spoil) const {
        SCOPED_TRACE(what);
        const std::shared_ptr<T> fresh = mMake();
        const std::shared_ptr<T> object = Filled(*fresh, -1);
        spoil(*object);
        EMemoryArchive out;
        out.SetVersion(mVersion);
        ASSERT_TRUE(mWrite(*object, out));
        EMemoryArchive in(*out.GetStream());
        in.SetVersion(mVersion);
        const std::shared_ptr<T> back = mMake();
        EXPECT_FALSE(mRead(*back, in)) << "the reader took it";
    }

    // The written form cut short by a bit is refused.
    void ExpectCutRefused() const {
        const std::shared_ptr<T> fresh = mMake();
        const std::shared_ptr<T> object = Filled(*fresh, -1);
        EMemoryArchive out;
        out.SetVersion(mVersion);
        ASSERT_TRUE(mWrite(*object, out));
        const int bits = out.GetBitCount();
        ASSERT_GT(bits, 0);
        std::vector<uint8_t> bytes(size_t(out.GetByteCount()));
        out.CopyBytes(bytes.data());
        EMemoryArchive cut;
        cut.AppendBits(bytes.data(), bits - 1);
        EMemoryArchive in(*cut.GetStream());
        in.SetVersion(mVersion);
        const std::shared_ptr<T> back = mMake();
        EXPECT_FALSE(mRead(*back, in)) << "a form a bit short was taken";
    }

private:
    struct Entry {
        std::string name;
        bool flag;
        std::function<void(T&, const T&)> set;
        std::function<std::string(const T&)> show;
    };

    template <class M>
    static std::string Text(const M& value) {
        std::ostringstream text;
        if constexpr (std::is_enum_v<M>)
            text << int64_t(value);
        else if constexpr (sizeof(M) == 1)
            text << int(value);
        else
            text << value;
        return text.str();
    }

    // A new object with every field set, or (onlyFlag >= 0) every field but the flags, and
    // that flag.
    std::shared_ptr<T> Filled(const T& fresh, int onlyFlag) const {
        std::shared_ptr<T> object = mMake();
        for (size_t i = 0; i < mFields.size(); ++i)
            if (!mFields[i].flag || onlyFlag < 0 || int(i) == onlyFlag) mFields[i].set(*object, fresh);
        return object;
    }
    void ExpectSame(T& object) const {
        EMemoryArchive out;
        out.SetVersion(mVersion);
        ASSERT_TRUE(mWrite(object, out));
        EMemoryArchive in(*out.GetStream());
        in.SetVersion(mVersion);
        const std::shared_ptr<T> back = mMake();
        ASSERT_TRUE(mRead(*back, in));
        for (const Entry& e : mFields) EXPECT_EQ(e.show(*back), e.show(object)) << e.name;
        EXPECT_EQ(in.GetRemainingBytes(), 0) << "every byte written is read";
    }

    Make mMake;
    Serialize mWrite;
    Serialize mRead;
    int mVersion;
    std::vector<Entry> mFields;
};

} // namespace roundtrip
