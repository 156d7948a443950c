#pragma once

#include <istream>

#include "apps/kuvo3/script_host.h"

namespace Kuvo3 {

/// A line of a script that makes no sense, as opposed to one that could not be carried out.
class BadStep : public platform::Error {
public:
    using Error::Error;
};

/// Carries out each line as soon as it has been read, so a script may come from a pipe. Errors name `source` and the
/// line. With `live`, frames go on while the next line has yet to come, as a window must for whoever is using it
/// while the steps come one by one; without, the script alone makes the frames, so that a run repeats.
void PlayScript(std::istream& script, std::string_view source, ScriptHost& host, bool live = false);

}  // namespace Kuvo3
