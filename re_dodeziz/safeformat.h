#pragma once
// Localised texts used as formats. A string table comes from a modification, so its text
// must never decide what the program reads from its arguments: the caller declares the
// arguments (numbers or texts, in order), and each conversion of the text is filled only
// when it asks for the kind of the next argument ("%d"/"%i"/"%u"/"%x"/"%X" a number,
// "%s"/"%S" a text, with flags, a width and a precision of at most 3 digits each). Any
// other conversion, and every one after the arguments ran out, stays in the text as it
// stands; "%%" is a percent sign.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace bl {

struct SafeFormatArg {
    SafeFormatArg(int64_t number) : isText(false), number(number) {}
    SafeFormatArg(int number) : isText(false), number(number) {}
    SafeFormatArg(const char16_t* text) : isText(true), text(text ? text : u"") {}
    SafeFormatArg(const std::u16string& text) : isText(true), text(text) {}

    bool isText;
    int64_t number = 0;
    std::u16string text;
};

std::u16string FormatSafe(const std::u16string& format, std::initializer_list<SafeFormatArg> args);

} // namespace bl
