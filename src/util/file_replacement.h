// Files written whole by replacement. A writer that must never leave a file
// half written (a CRF model, a lemmatizer cache file) writes a new temporary
// file beside it and renames that over the old one, so that a reader sees the
// old contents or the new, never a mixture. A rename replaces whatever the
// name is, though: a device node, a FIFO, or a symbolic link itself instead
// of the file it names. So only a regular file or a name not yet taken is
// replaced, and a symbolic link is followed to the file it names.
#pragma once

#include <string>

namespace quillan {

// The file that replacing `path` writes: `path`, or the end of the chain of
// symbolic links that starts there (a relative link is read from its own
// folder). Gives "" and sets `target` when that is a regular file or a name
// not yet taken; otherwise why it must not be replaced ("is a directory",
// "is a character device", "is a block device", "is a FIFO", "is a socket",
// "names too many symbolic links in a row", or "cannot be examined: " and
// the system's reason).
std::string replacement_target(const std::string& path, std::string& target);

// Makes `contents` the whole contents of `path`: writes them to a new hidden
// temporary file in the folder of replacement_target(path), flushes it to the
// disk and renames it over the target; a symbolic link stays and the file it
// names gets the contents. A new file gets the permissions 0666 less the
// umask. Gives "" on success; otherwise one line naming the file and the
// reason, and nothing was changed (no temporary file is left).
std::string replace_file(const std::string& path, const std::string& contents);

}  // namespace quillan
