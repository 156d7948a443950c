#pragma once

#include <ostream>
#include <string>

#include "messages/pb.h"

namespace Kuvo3 {

/// Tells the person at the terminal how far the engine's long work has come: a recording and a model import, as
/// "recording 40 %". Beside the log a line is written at every tenth. A quiet program writes no log, so on a terminal
/// it keeps one line that is rewritten in place, and elsewhere nothing. Standard output is left to the commands.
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
    bool inPlace_;  ///< One line, rewritten.
    bool quiet_;
    std::string work_;  ///< What is being shown; empty when nothing is.
    int shown_ = -1;    ///< The percentage last written.
};

}  // namespace Kuvo3
