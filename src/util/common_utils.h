// The one include that gives every small helper of the system. Each concern
// lives in a header of its own, for a caller that needs only that piece:
//
//   util/string_utils.h   prefixes, splitting, conversion to text, numbers,
//                         search and replacement, request parameters, excerpts
//   util/unicode_utils.h  the UTF-8 decoder, case changes, trimming, character
//                         classes, code points
//   util/encodings.h      bytes, Latin-1, character-set conversion (iconv)
//   util/crash_handler.h  the SIGSEGV handler of the programs
//   util/xml_text.h       XML escaping, the text of an element's text nodes
//   util/edit_distance.h  edit distance on code points
//   util/timer.h          the process-wide stopwatch
//   util/process.h        shell commands, temporary folders, comparison through diff
//   util/file_utils.h     configuration lookup, file readers, paths
#pragma once

#include "util/crash_handler.h"
#include "util/edit_distance.h"
#include "util/encodings.h"
#include "util/process.h"
#include "util/string_utils.h"
#include "util/timer.h"
#include "util/unicode_utils.h"
#include "util/xml_text.h"
#include "util/file_utils.h"
