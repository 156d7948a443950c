/*
 * Reads the command line into HostOptions and a script path, then hands both to Run, which builds
 * the ScriptHost, plays the script and stays until the window closes. There are two subcommands:
 * "run" plays a script that must be given, and "edit" opens the editor in a window, first
 * preparing its data folder and log. Errors of the command line surface while CLI11 parses, later
 * ones as exceptions in Run, and each way out becomes an exit status. EndOnTermination has to come
 * before all this, since it sets how threads started later treat SIGTERM.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>
#include <unistd.h>

#include "apps/kuvo3/script.h"
#include "apps/kuvo3/script_host.h"
#include "platform/io/private_folders.h"

namespace {

// The engine or the host could not do what was asked, though the request itself made sense.
constexpr int kRunFailed = 1;
// The request was at fault: a wrong option, a script that cannot be read, a BadStep, or a data
// folder that cannot be made.
constexpr int kBadInput = 2;

// Shown as the footer of 'kuvo3 run --help'. The error for an unknown step in script.cpp sends the
// reader here, so a step added to kStepKinds there needs its line in this list.
constexpr char kScriptHelp[] =
    R"(A script has one JSON object a line; blank lines and lines that start with # are skipped.

  {"send": "AddActor", "with": {...}}      send a command, its payload in proto3 JSON
  {"bytes": "085112..."}                   send raw bytes, in hex
  {"await": "SceneSnapshot"}               run frames until the engine has sent that command
  {"frames": 30}                           run frames
  {"touch": {"id": 0, "phase": "began", "x": 270, "y": 480}}
                                           a finger, in pixels from the screen's lower left corner
  {"key": {"code": "Z", "down": true}}
  {"seek": 12}                             show that frame of the timeline
  {"screenshot": "view.png"}               write what is on the screen
  {"tap": "通道盒"}                         tap the one button with that label (with --editor)
  {"tap": {"label": "A4", "nth": 2}}       the second in reading order: top to bottom, then left to right
  {"text": "150"}                          type into the input that has the keyboard
  {"ui": "ui.json"}                        write the buttons, texts and inputs that show, as JSON
  {"pick": "me.jpg"}                       answer the file picker's next question with that file

In texts, $LIBRARY is the starter library and $DATA the data folder. Without --data, a script that writes to
$DATA has its temporary data folder kept, and the program names it at the end. The driver's compiled shaders are
kept for every data folder in $XDG_CACHE_HOME/kuvo3 (or ~/.cache/kuvo3). Each command from the engine is one
line of JSON on standard output; with --editor, so is each command that the editor queues, as "queued". Logs, and
the progress of a recording or an import, go to standard error. The exit status is 2 for a bad step (a tap that
finds no button, several, or one that is covered) and 1 for one that failed.)";

// The places named here are set in code: the default folder by PersistentDataFolder, the log's
// name and where the commands go by main. A change there has to be made here too.
constexpr char kEditHelp[] =
    R"(Opens the editor in a window, in real time. Artworks and preferences are kept in the data folder, by default
$XDG_DATA_HOME/kuvo3/data (or ~/.local/share/kuvo3/data); the local scene and the other files of the editor go
into Output beside it. A script, if given, is played in the window first; it takes the steps of 'kuvo3 run'.

A question for a file opens the desktop's file dialog (the desktop portal, zenity or kdialog), or, without one, takes
the newest file of the kind asked for from Inbox in the data folder. F12, or the button 导出图片 at the bottom right,
writes the picture and its seven guide pictures as PNG files into Kuvo3 in the pictures folder (XDG_PICTURES_DIR, or
the one the user's folder settings name, or ~/Pictures); 选择文件夹 chooses another.

The terminal gets the errors; the whole log goes into kuvo3.log in the data folder, and so do the commands, unless
--verbose is given, or a script is played and standard output is a pipe or a file, as for a program that reads them.)";

/// The data home of the desktop, where a user's own files of an application are kept.
std::filesystem::path PersistentDataFolder() {
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME empty and
    // HOME=/home/ann the result is /home/ann/.local/share/kuvo3/data; with neither, the folder
    // lies under the current directory.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::filesystem::path root = dataHome && *dataHome ? std::filesystem::path(dataHome)
                                       : home && *home       ? std::filesystem::path(home) / ".local" / "share"
                                                             : std::filesystem::current_path();
    return root / "kuvo3" / "data";
}

// Throws CLI11's own error, so a bad size given to an option is reported like any other fault of
// the command line, as long as this is called during the parse.
platform::Vec2Int ParseScreen(const std::string& text) {
    platform::Vec2Int size;
    char rest = 0;
    // The trailing %c catches what follows the size: "540x960" fills two fields and passes,
    // "540x960p" fills three and is refused. Five characters a number keep the values within an
    // int, and "123456x10" fails because a 6 stands where the x should be. Zero and negative sizes
    // parse, so they are tested apart.
    if (std::sscanf(text.c_str(), "%5dx%5d%c", &size.x, &size.y, &rest) != 2 || size.x < 1 || size.y < 1) {
        throw CLI::ValidationError("--screen", "expected a size such as 540x960, but got " + text);
    }
    return size;
}

// Hands the status back, so that a caller can report and return in one statement.
int Fail(int status, std::string_view reason) {
    std::cerr << "kuvo3: " << reason << '\n';
    return status;
}

// An empty path means no script, and "-" means standard input; the file stream stays closed in
// both cases.
int Run(const Kuvo3::HostOptions& options, const std::string& scriptPath) {
    const bool fromInput = scriptPath == "-";
    std::ifstream file;
    if (!fromInput && !scriptPath.empty()) file.open(scriptPath);
    // Checked before the host is built, so a mistyped path fails without starting the engine.
    if (!fromInput && !scriptPath.empty() && !file) return Fail(kBadInput, "cannot read " + scriptPath);
    try {
        // The constructor runs frames until the engine reports InitComplete, so the script's first
        // step meets an engine that is ready. It stands inside the try because starting can fail
        // as well.
        Kuvo3::ScriptHost host(options, std::cout);
        if (!scriptPath.empty()) {
            // The last argument asks for live play: frames go on between lines when the steps come
            // from standard input and a window is open. A script from a file makes its own frames,
            // even in a window.
            Kuvo3::PlayScript(fromInput ? std::cin : file, fromInput ? "standard input" : scriptPath, host,
                              fromInput && host.HasWindow());
        }
        // Returns at once when there is no window.
        host.RunUntilWindowCloses();
        return 0;
    } catch (const Kuvo3::BadStep& fault) {
        // Handlers are tried in order, so BadStep must stand before the general one, which would
        // turn its status 2 into 1.
        return Fail(kBadInput, fault.what());
    } catch (const std::exception& failure) {
        return Fail(kRunFailed, failure.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Blocks SIGTERM in this thread, and new threads inherit that. A thread started before this
    // line would still take the signal itself, and the temporary data folder would not be removed.
    Kuvo3::EndOnTermination();
    CLI::App app("Kuvo3, a 3D scene engine for illustrators.", "kuvo3");
    app.set_version_flag("--version", std::string("kuvo3 ") + kuvo3_version());
    // Exactly one subcommand, so once the parse has succeeded, "not edit" below can only mean
    // "run".
    app.require_subcommand(1);

    Kuvo3::HostOptions options;
    // Both subcommands write here, which cannot clash since one of them is parsed. It stays empty
    // when "edit" gets no script.
    std::string script;
    CLI::App& run = *app.add_subcommand("run", "Start the engine and play a script of commands");
    run.add_option_function<std::string>(
           "--screen", [&](const std::string& text) { options.screen = ParseScreen(text); }, "Screen size (540x960)")
        ->type_name("WxH");
    run.add_option("--dpi", options.dpi, "Dots per inch of the screen (200)")->check(CLI::Range(1, 2000));
    run.add_option("--data", options.dataFolder, "Folder for caches, preferences and $DATA (a temporary one)")
        ->type_name("DIR");
    run.add_flag("--window", options.window, "Run in real time in a window, which stays open after the script");
    run.add_flag("--quiet", options.quiet, "Log only errors");
    run.add_flag("--editor", options.editor, "Start the editor, which stands in for the host");
    run.add_option("SCRIPT", script, "The script's file, or - for standard input")->required();
    run.footer(kScriptHelp);

    // A dpi of 0 makes ScriptHost ask the display, and take 96 if that does not say. The option's
    // range starts at 1, so a user's number is never mistaken for it.
    Kuvo3::HostOptions editOptions{.screen = {1600, 1000}, .dpi = 0, .window = true, .editor = true};
    CLI::App& edit = *app.add_subcommand("edit", "Open the editor in a window");
    edit.add_option_function<std::string>(
            "--screen", [&](const std::string& text) { editOptions.screen = ParseScreen(text); },
            "Window size (1600x1000)")
        ->type_name("WxH");
    edit.add_option("--dpi", editOptions.dpi, "Dots per inch (the display's)")->check(CLI::Range(1, 2000));
    edit.add_option("--data", editOptions.dataFolder, "Folder for artworks, caches and preferences")->type_name("DIR");
    CLI::Option* quiet = edit.add_flag("--quiet", editOptions.quiet, "Log only errors");
    edit.add_flag("--verbose", editOptions.verbose, "Write the log and the commands to the terminal too")
        ->excludes(quiet);
    edit.add_option("SCRIPT", script, "A script to play first, or - for standard input");
    edit.footer(kEditHelp);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& fault) {
        // CLI11 throws for --help and --version too; exit() prints their text and returns 0. Its
        // various codes for real errors are all folded into 2.
        return app.exit(fault) == 0 ? 0 : kBadInput;
    }
    if (edit.parsed()) {
        // Remembered before the default is filled in, because afterwards the two cases look alike
        // and the permissions below depend on it.
        const bool isOwnFolder = editOptions.dataFolder.empty();
        if (isOwnFolder) editOptions.dataFolder = PersistentDataFolder().string();
        try {
            // Comes before the host is built, which opens the log inside this folder. Without the
            // folder the editor does not start.
            platform::CreatePrivateFolders(editOptions.dataFolder);
        } catch (const std::exception& failure) {
            return Fail(kBadInput, failure.what());
        }
        // A person at the editor sees the errors; the rest of what a run says is kept for whoever looks into it.
        editOptions.logFile = (std::filesystem::absolute(editOptions.dataFolder) / "kuvo3.log").string();
        // The user's work and the log are theirs alone, also where an earlier version left them open to others: the
        // folder of the program's own, which holds Output beside the data folder, and the data folder. A folder named
        // with --data keeps its mode, since the user chose it and may share it on purpose; only the log in it is ours.
        try {
            if (isOwnFolder) {
                platform::KeepToOwner(std::filesystem::absolute(editOptions.dataFolder).parent_path());
                platform::KeepToOwner(editOptions.dataFolder);
            }
            platform::KeepToOwner(editOptions.logFile);
        } catch (const std::exception& failure) {
            // Told but not fatal: the editor opens even when the permissions could not be changed.
            std::cerr << "kuvo3: " << failure.what() << '\n';
        }
        // A person at the window reads the terminal, and a program that plays a script reads the commands.
        editOptions.logsCommands = !editOptions.verbose && (script.empty() || isatty(STDOUT_FILENO) == 1);
        return Run(editOptions, script);
    }
    return Run(options, script);
}
