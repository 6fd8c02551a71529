// Bytes and character sets: signed and unsigned bytes, Latin-1 to UTF-8,
// conversions between character sets through iconv, and the case changes of
// Latin-1 bytes.
#pragma once

#include <string>

namespace quillan {

// ---------------------------------------------------------------------------
// Byte and character-set conversions
// ---------------------------------------------------------------------------

unsigned char convert_to_unsigned(char c);
char convert_to_signed(unsigned char c);
// `out` must hold at least 2 * strlen(in) + 1 bytes.
void convert_latin1_to_utf8(const char* in, char* out);
std::string convert_latin1_to_utf8(const std::string& s);
// `s` converted from the character set `encoding2` into `encoding1` (names as
// iconv knows them). Stops quietly at the first invalid or incomplete input
// sequence; an unknown character set gives "".
std::string convert_encoding(const std::string& s, const std::string& encoding1, const std::string& encoding2);

// Latin-1 case change of one byte: ASCII letters and the accented letters
// 224-230/192-198, 232-239/200-207, 242-246/210-214, 249-252/217-220.
// Every other byte is returned unchanged. No locale is involved.
char capitalize_char_latin1(char c);
char downcase_char_latin1(char c);
std::string capitalize_first_latin1(const std::string& s);

}  // namespace quillan
