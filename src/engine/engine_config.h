// The engine's keys of a per-language configuration file (listed at the top of
// engine_config.cpp), read in one place: by Quillan::read_config and by the
// programs that take the engine's settings from the same file.
#pragma once

#include "engine/QuillanParams.h"

namespace quillan {

class ConfigFile;

// Overlays `params` with the engine's keys of `config`: a key marked * in the
// list is read only while its setting is still empty, every other key
// replaces its setting; then every resource file name that is set is joined
// to params.basedir (quillan.base_directory; append_path). A key present with
// another type keeps its setting, with the file's warning.
void read_engine_settings(const ConfigFile& config, QuillanParams& params);

}  // namespace quillan
