// GBK <-> UTF-16 at the edge of the Win32 layer: the program's one
// converter, also behind tk::GbkToUtf16 and tk::Utf16ToGbk of
// toolkit/platform.h.
//
// Every text of the program is GBK bytes; the wide-character APIs get
// UTF-16.  The conversion always uses code page 936, whatever the machine's
// ANSI code page is.
#pragma once

#include <string>

namespace tk {

std::wstring Wide(const std::string& gbk);
// A character without a GBK form becomes the system's best fit, if it has
// one (texts the user typed into a control).
std::string Narrow(const std::wstring& wide);
std::string Narrow(const wchar_t* wide, size_t length);
// A name the system gives (a file or folder name, a path): no best fit,
// which would name another file.  *notGbk is true when a character has no
// GBK form; the text then shows each such character as "?".
std::string NarrowName(const wchar_t* wide, size_t length, bool* notGbk);
std::string NarrowName(const std::wstring& wide, bool* notGbk);

// The longest prefix of `gbk` that has at most `maxBytes` bytes and does not
// end in the middle of a double-byte character.
std::string CutGbk(const std::string& gbk, size_t maxBytes);

}  // namespace tk
