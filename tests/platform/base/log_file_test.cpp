/*
 * Checks which lines reach a log file as files are switched, refused and closed, with the echo to
 * the terminal off throughout.
 */
#include "platform/base/log_file.h"

#include <gmock/gmock.h>

#include "platform/base/scoped.h"
#include "platform/io/files.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

TEST(LogFile, KeepsTheChosenLinesWhateverReachesTheTerminal) {
    const TemporaryFolder folder;
    SetLogEcho(LogEcho::Nothing);
    // The log's settings are global, so they are put back however the test ends. Declared after
    // `folder`, this runs before the folder is removed, when the file has been let go.
    const ScopeExit restore([] {
        SetLogFile({});
        SetLogEcho(LogEcho::Everything);
    });

    SetLogFile((folder / "all.log").string());
    Log("a plain line");
    LogError("a first error");
    // Takes the place of the first file, which gets nothing from here on.
    SetLogFile((folder / "errors.log").string(), LogEcho::Errors);
    Log("a line for nobody");
    LogError("a second error");
    // A file stands where its folder would be made.
    EXPECT_THROW(SetLogFile((folder / "all.log" / "kept.log").string()), Error);
    // The refused switch must leave the earlier file in use, so this line still goes to
    // `errors.log`.
    LogError("a third error");
    SetLogFile({});
    LogError("an error after the file");

    EXPECT_THAT(ReadTextFile(folder / "all.log"),
                AllOf(HasSubstr(" info    a plain line\n"), HasSubstr(" error   a first error\n"),
                      Not(HasSubstr("a line for nobody")), Not(HasSubstr("second"))));
    EXPECT_THAT(ReadTextFile(folder / "errors.log"),
                AllOf(Not(HasSubstr("a line for nobody")), HasSubstr("a second error\n"), HasSubstr("a third error\n"),
                      Not(HasSubstr("after the file"))));
}

}  // namespace
}  // namespace platform
