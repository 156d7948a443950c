#pragma once

#include <ostream>
#include <string>

#include "messages/pb.h"

namespace Kuvo3 {

/// Tells the person at the terminal how far the engine's long work has come: a recording and a model import, as
/// "recording 40 %". On a terminal one line is rewritten in place, whatever the log level; elsewhere, such as in a log
/// file, a line is written at every tenth, unless the program is quiet. Standard output is left to the commands.
class ProgressReport {
public:
    ProgressReport(std::ostream& out, bool isTerminal, bool quiet);

    /// Reads a command that the engine sent, for the progress of an import.
    void OnCommand(const pb::Command& command);

    /// Looks at the recording, once the frame has run.
    void AfterFrame();

private:
    void Show(const char* work, int percent);
    void Finish();

    std::ostream& out_;
    bool isTerminal_;
    bool quiet_;
    std::string work_;  ///< What is being shown; empty when nothing is.
    int shown_ = -1;    ///< The percentage last written.
};

}  // namespace Kuvo3
