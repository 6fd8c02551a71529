// UTF-8 and code points: the shared decoder of UTF-8 (strict for text that
// must be valid, lenient for scans that must never fail), case changes,
// trimming, character classes and operations on code points.
//
// Glib::ustring holds UTF-8 with lengths and indexes in code points. Helpers
// that scan text work on the UTF-8 bytes or walk code points with iterators,
// so their cost stays linear in the length of the text.
#pragma once

#include <glibmm/ustring.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace quillan {

// ---------------------------------------------------------------------------
// UTF-8 decoding and encoding
// ---------------------------------------------------------------------------

// Decodes the UTF-8 sequence at s[i]: gives its length in bytes and its code
// point in `cp`. A byte that does not begin a well-formed sequence counts as
// one character of its own, with a value that no real character has (0xDC00
// plus the byte, a lone surrogate), so that malformed text never reads past
// the end and never compares equal to a real character.
std::size_t utf8_step(const std::string& s, std::size_t i, gunichar& cp);

// The strict form of utf8_step, for text that must be well-formed: the length
// of the UTF-8 sequence at s[i] with its code point in `cp`, or 0 (and `cp`
// 0) where no well-formed sequence begins: a stray continuation byte, a cut
// sequence, an overlong form, a surrogate or a value beyond U+10FFFF.
std::size_t utf8_step_strict(const std::string& s, std::size_t i, gunichar& cp);

// The code points of `s` in `out` (replacing its contents). False, with `out`
// empty, when `s` is not valid UTF-8 (a zero byte counts as invalid). Text
// that is mostly ASCII is copied without GLib.
bool decode_utf8(std::string_view s, std::u32string& out);

// Appends the UTF-8 bytes of `c`.
void append_utf8(std::string& out, gunichar c);

// ---------------------------------------------------------------------------
// Case changes
// ---------------------------------------------------------------------------

std::string capitalize_first_unicode(const std::string& s);
Glib::ustring capitalize_first_unicode_glib(const Glib::ustring& ustr);
std::string downcase_first_unicode(const std::string& s);
Glib::ustring downcase_first_unicode_glib(const Glib::ustring& s);
// First code point unchanged, every following one lower-cased.
Glib::ustring downcase_rest_unicode(const Glib::ustring& s);
std::string convert_lowercase(std::string s);
// True when every byte of `s` is ASCII: such text changes case alike by the
// Unicode rules and byte by byte.
bool is_ascii(std::string_view s);
// The ASCII capitals of `s` from byte `from` on made small; other bytes kept.
void ascii_lowercase(std::string& s, std::size_t from = 0);
// Every space-separated word capitalised, joined by single spaces.
Glib::ustring capitalize_multi_token_expression(const Glib::ustring& str);

// ---------------------------------------------------------------------------
// Trimming, character classes and code points
// ---------------------------------------------------------------------------

// `s` without leading and trailing TAB, space, CR, LF, form feed, vertical tab.
Glib::ustring utrim(Glib::ustring s);
// ASCII letters and digits only.
bool is_number_or_letter(gunichar c);
bool all_alphanum(Glib::ustring s);
bool contains_alpha(const Glib::ustring& s);
Glib::ustring revert(const Glib::ustring& str);
// The code points of `s` in `out` (replacing its contents), for operations
// that index text: a Glib::ustring indexed by position is read from its start
// on every access. False, with `out` empty, when `s` is not valid UTF-8.
bool decode_code_points(const Glib::ustring& s, std::u32string& out);
void replace(Glib::ustring& s, gunichar c1, gunichar c2);
std::string concatenate_duplicate(std::string str, int len);

// The first index i with start_index <= i < end_index and i < s.length()
// holding `c`, or -1.
int find(Glib::ustring s, gunichar c, Glib::ustring::size_type start_index, Glib::ustring::size_type end_index);

}  // namespace quillan
