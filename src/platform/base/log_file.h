#pragma once

#include <string>
#include <string_view>

#include "platform/base/log.h"

namespace platform {

/// From now on also writes the lines of the log that `kept` chooses into this file, made with its folder (readable by
/// its owner alone) or emptied first, each as soon as it is logged, whatever reaches standard error. A later call takes
/// the place of this one, and an empty path ends the writing. Throws when the file cannot be opened, and then nothing
/// changes.
void SetLogFile(std::string_view path, LogEcho kept = LogEcho::Everything);

/// Keeps a text out of the log for as long as it lives: wherever a line holds it, the line shows "(secret)" instead,
/// to every output and observer.
class LogSecret {
public:
    explicit LogSecret(std::string secret);
    ~LogSecret();
    LogSecret(const LogSecret&) = delete;
    LogSecret& operator=(const LogSecret&) = delete;

private:
    std::string secret_;
};

}  // namespace platform
