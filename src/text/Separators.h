// The separator characters of text segmentation, shared by the tokenizer, the
// sentence detector and the engine.
#pragma once

#include <glib.h>
#include <glibmm/ustring.h>

namespace quillan {

// The 29 characters that end a word and stand as tokens of their own, in this
// order: . ? ! ( ) [ ] : ; # ^ " ' * + blank, line feed, tab, comma, and the
// typographic quotation marks “ ” » « „ ‚ ‘ › ‹ ’. Carriage return, hyphen,
// slash, digits and '<' are not among them. Callers test whether a token
// occurs in it as a substring, or pass a copy on. Each file that includes this
// header builds its own copy during static initialisation, so it is usable
// from any static initialiser of that file.
static const Glib::ustring SEPARATORS(
    ".?!()[]:;#^\"'*+ \n\t,"
    "\u201C\u201D\u00BB\u00AB\u201E\u201A\u2018\u203A\u2039\u2019");

// True when `c` is one of the characters of SEPARATORS (a constant-time test
// for scanners that walk code points).
inline bool is_separator(gunichar c) {
    switch (c) {
        case 0x002E: case 0x003F: case 0x0021: case 0x0028: case 0x0029:
        case 0x005B: case 0x005D: case 0x003A: case 0x003B: case 0x0023:
        case 0x005E: case 0x0022: case 0x0027: case 0x002A: case 0x002B:
        case 0x0020: case 0x000A: case 0x0009: case 0x002C:
        case 0x201C: case 0x201D: case 0x00BB: case 0x00AB: case 0x201E:
        case 0x201A: case 0x2018: case 0x203A: case 0x2039: case 0x2019:
            return true;
        default:
            return false;
    }
}

}  // namespace quillan
