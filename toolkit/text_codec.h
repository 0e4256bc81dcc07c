// Text conversion, all of it: GBK (code page 936) <-> UTF-16 <-> UTF-8, and
// the checks of outside bytes.  (Stepping through GBK bytes and cutting them
// on character boundaries is toolkit/gbk.h.)
//
// Every text of the program is GBK bytes; UTF-16 is what the wide-character
// APIs and the script host take, UTF-8 what outside files and the lyrics
// service may bring.
//
// One rule holds for every conversion into GBK: a character without a GBK
// form never becomes a look-alike of itself (no best fit: "a" for an accented
// "a" would name another file and change the text unseen).  It becomes "?",
// and where the text is a name (NarrowName) or must come through whole
// (Utf16AsGbk, Utf8AsGbk) the caller is told.
//
// GBK <-> UTF-16 is the linked layer's (the program links exactly one, see
// toolkit/platform.h): the system's converter for code page 936 in the Win32
// layer (win32_text_codec.cpp), glibc's GBK table in the headless layer
// (headless_text_codec.cpp).  Everything else here is the same bytes on every
// platform (text_codec.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tk {

// --- GBK <-> UTF-16 (the linked layer) ---------------------------------------
// Free functions, not members of the platform: the text routines that
// convert are plain functions of bytes, called where no platform object is
// at hand (parsers, worker threads, fuzz targets).

// Bytes that are no GBK character become U+003F.
std::u16string GbkToUtf16(std::string_view gbk);
// Units without a GBK form (lone surrogates among them) become "?".
std::string Utf16ToGbk(std::u16string_view units);

// The GBK form of UTF-16 units, only when every character has one (the
// bytes convert back to the same units); false otherwise.
bool Utf16AsGbk(std::u16string_view units, std::string* gbk);

// --- the wide-character APIs ---------------------------------------------------
// The same conversions for the UTF-16 of the Windows wide-character APIs
// (file names, window texts).
std::wstring Wide(std::string_view gbk);
// A text (what the user typed into a control): each character without a GBK
// form becomes "?".
std::string Narrow(const std::wstring& wide);
std::string Narrow(const wchar_t* wide, size_t length);
// A name the system gives (a file or folder name, a path): as Narrow, and
// *notGbk is true when a character had no GBK form; the name then names no
// file the program can open.
std::string NarrowName(const wchar_t* wide, size_t length, bool* notGbk);
std::string NarrowName(const std::wstring& wide, bool* notGbk);

// --- UTF-8 ------------------------------------------------------------------------
// Converts UTF-8 bytes into GBK bytes, the same bytes on every platform.
// An ill-formed UTF-8 sequence (its longest valid prefix) and every
// character without a GBK form (everything beyond the Basic Multilingual
// Plane among them) become one "?".  A byte-order mark is not removed.
std::string Utf8ToGbk(std::string_view utf8);
// The GBK form of UTF-8 bytes, only when they are well-formed and every
// character has one; false otherwise.
bool Utf8AsGbk(std::string_view utf8, std::string* gbk);

// Supplementary characters become surrogate pairs; ill-formed sequences U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// True when the bytes are well-formed UTF-8 as a whole (no overlong forms,
// no encoded surrogates, nothing beyond U+10FFFF, no sequence cut short)
// and hold at least one character beyond ASCII.
bool IsMultiByteUtf8(std::string_view bytes);
// The same without the need for a character beyond ASCII.
bool IsWellFormedUtf8(std::string_view bytes);

// --- UTF-16 bytes ------------------------------------------------------------------
// The code units of UTF-16 bytes that start with a byte-order mark (FF FE:
// little-endian, FE FF: big-endian), the mark left out; nullopt without a
// mark.  A last byte left over belongs to no unit; *oddByte (optional) tells
// whether there was one.
std::optional<std::u16string> Utf16OfMarkedBytes(std::string_view bytes, bool* oddByte = nullptr);

namespace codec_detail {

// Code page 936 also maps a few private-use characters (the user-defined
// areas) that the GBK tables of other systems leave out: appends the GBK
// bytes of `unit` and gives true when it is one of them.  For a layer whose
// own table lacks them.
bool PrivateUseToGbk(char16_t unit, std::string* out);
// The other way: the private-use character that the GBK bytes of one
// character (one byte or two) stand for, when they stand for one.
bool PrivateUseOfGbk(std::string_view character, char16_t* unit);

}  // namespace codec_detail
}  // namespace tk
