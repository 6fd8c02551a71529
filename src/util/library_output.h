// Where the library writes the lines it prints for the programs: "log path:
// ..." when a log is set up, loading progress of the engine, the traces of the
// outside programs and the like. Standard output unless the caller chooses
// otherwise: a program keeps them there, and a program that writes its own
// result to standard output, or any other user of the library, sends them to a
// stream of its own or silences them. Warnings and errors go to standard
// error and are not affected.
#pragma once

#include <iosfwd>
#include <string>

namespace quillan {

// The stream to write such lines to. Safe to call from static initialisers.
std::ostream& library_output();

// Sends the lines to `stream` from now on (it must outlive its use); null
// silences them. May be called from any thread; a line being written while
// the stream changes goes to either.
void set_library_output(std::ostream* stream);

// Flushes standard output, the C++ stream and the C file under it. False when
// anything written to it since the start was lost (a full disk, a closed
// pipe): `reason` then says why when the system told.
bool flush_standard_output(std::string& reason);

}  // namespace quillan
