// make_library FOLDER [TEXT]: writes the starter library, or only the items whose names contain TEXT.

#include <map>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "content/library.h"
#include "messages/Resources.pb.h"
#include "platform/io/files.h"
#include "platform/runtime/runtime.h"

using namespace content;

namespace {

// Reports a failure and returns false instead of throwing, so that one bad item does not stop the
// others.
bool Write(const LibraryItem& item, const std::filesystem::path& folder) {
    try {
        // Lives only as long as this call. In a child it is made after the fork, and when the
        // parent has to make an item itself, it is gone again before the next fork.
        const Runtime runtime;
        PackageWriter package{std::string(item.name)};
        item.fill(package);
        package.Save(WithFolderCreated(folder / fmt::format("{}.kvb", item.name)));
        return true;
    } catch (const std::exception& failure) {
        fmt::print(stderr, "Cannot make {}: {}\n", item.name, failure.what());
        return false;
    }
}

bool Write(const LibraryPreset& preset, const std::filesystem::path& folder) {
    return Guarded([&] {
        const Runtime runtime;
        WriteFile(WithFolderCreated(folder / fmt::format("{}.kvm", preset.name)), preset.make().SerializeAsString());
    });
}

/// A process has one engine, so items are made side by side in child processes.
class Jobs {
public:
    void Start(const LibraryItem& item, const std::filesystem::path& folder) {
        // Waits for a free place before forking. hardware_concurrency may return 0 when the number
        // is unknown, and the max keeps at least one job going.
        if (running_.size() >= std::max(1u, std::thread::hardware_concurrency())) AwaitOne();
        const pid_t child = fork();
        // The child must exit here: if it returned, it would go on through the parent's loop and
        // start jobs of its own. Its exit status carries the result back.
        if (child == 0) std::exit(Write(item, folder) ? EXIT_SUCCESS : EXIT_FAILURE);
        // A negative result means that the fork failed, and the item is then made in this process.
        if (child > 0) {
            running_[child] = item.name;
        } else if (!Write(item, folder)) {
            succeeded_ = false;
        }
    }

    bool Finish() {
        while (!running_.empty()) AwaitOne();
        return succeeded_;
    }

private:
    // Takes whichever child ends first, so it needs one to be running. The status is 0 only after
    // a normal exit with success, so failures and signals both count against the run. The entry is
    // erased last because the message still reads its name.
    void AwaitOne() {
        int status = 0;
        const pid_t child = wait(&status);
        if (WIFSIGNALED(status))
            fmt::print(stderr, "Making {} ended with signal {}\n", running_[child], WTERMSIG(status));
        if (status != 0) succeeded_ = false;
        running_.erase(child);
    }

    // Holds views, so the items' names must stay alive until Finish returns.
    std::map<pid_t, std::string_view> running_;
    bool succeeded_ = true;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kUsage =
        "Usage: make_library FOLDER [TEXT]\n"
        "Writes the starter library into FOLDER; with TEXT, only the items whose names contain it.\n";
    const bool asksForHelp = argc == 2 && (argv[1] == std::string_view("--help") || argv[1] == std::string_view("-h"));
    if (asksForHelp) {
        fmt::print("{}", kUsage);
        return EXIT_SUCCESS;
    }
    // An option that this program does not have is no folder to write into.
    if ((argc != 2 && argc != 3) || argv[1][0] == '-') {
        fmt::print(stderr, "{}", kUsage);
        return 2;
    }
    int wanted = 0;
    // Also counts the matches, in all three tables, which is how a TEXT that matches nothing is
    // noticed at the end.
    const auto isWanted = [&](std::string_view name) {
        const bool is = argc == 2 || name.find(argv[2]) != name.npos;
        wanted += is;
        return is;
    };
    Jobs jobs;
    for (const LibraryItem& item : LibraryItems()) {
        if (isWanted(item.name)) jobs.Start(item, argv[1]);
    }
    // Waits for all children before this process makes a Runtime of its own for the presets.
    bool succeeded = jobs.Finish();
    for (const LibraryPreset& preset : LibraryPresets()) {
        // &= does not short-circuit, so the remaining presets are still written after one fails.
        if (isWanted(preset.name)) succeeded &= Write(preset, argv[1]);
    }
    for (const LibraryFile& file : LibraryFiles()) {
        if (isWanted(file.name))
            succeeded &=
                Guarded([&] { WriteFile(WithFolderCreated(std::filesystem::path(argv[1]) / file.name), file.make()); });
    }
    // A name that matches nothing is most often an item that has not been given its row in the table yet.
    if (wanted == 0) {
        fmt::print(stderr,
                   "make_library: nothing in the starter library has a name that contains \"{}\" (the tables of "
                   "content/library.cpp list them)\n",
                   argv[2]);
        return EXIT_FAILURE;
    }
    return succeeded ? EXIT_SUCCESS : EXIT_FAILURE;
}
