#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/error.h"

namespace Kuvo3 {

/// The program, playing a script, with the commands that it prints read line by line.
class Program {
public:
    /// `fileSizeLimit`: writes beyond that many bytes fail, as on a full disk.
    Program(const std::filesystem::path& script, const std::filesystem::path& data, rlim_t fileSizeLimit = 0,
            std::vector<std::string> options = {}) {
        // Made before the fork: the child of a process with threads may not allocate.
        std::vector<std::string> words = {KUVO3_PROGRAM, "run", "--quiet", "--data", data.string()};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(script.string());
        std::vector<char*> arguments;
        for (std::string& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        int pipe[2];
        if (pipe2(pipe, O_CLOEXEC) != 0) throw platform::Error("No pipe");
        pid_ = fork();
        if (pid_ < 0) throw platform::Error("Cannot fork");
        if (pid_ == 0) {
            dup2(pipe[1], STDOUT_FILENO);
            if (fileSizeLimit) {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
                signal(SIGXFSZ, SIG_IGN);  // A write past the limit fails instead of ending the process.
            }
            execv(KUVO3_PROGRAM, arguments.data());
            _exit(127);
        }
        close(pipe[1]);
        out_ = fdopen(pipe[0], "r");
    }
    ~Program() {
        if (pid_ > 0) Kill();
        fclose(out_);
    }

    /// The next line that it prints, or nothing once it has stopped.
    std::optional<std::string> ReadLine() {
        char* line = nullptr;
        size_t size = 0;
        const ssize_t length = getline(&line, &size, out_);
        std::optional<std::string> text;
        if (length >= 0) text.emplace(line, static_cast<size_t>(length));
        free(line);
        return text;
    }
    /// Reads up to the first line that contains `text`, and returns it.
    std::string ReadUntil(std::string_view text) {
        while (const auto line = ReadLine()) {
            if (line->find(text) != std::string::npos) return *line;
        }
        throw platform::Error("The program stopped before it printed {}", text);
    }

    /// Reads what is left of the output, so that the program is never stuck on a full pipe, and returns the exit
    /// status, or minus the signal that ended it.
    int Wait() {
        while (ReadLine()) {
        }
        int status = 0;
        waitpid(std::exchange(pid_, 0), &status, 0);
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }
    int Kill() {
        kill(pid_, SIGKILL);
        return Wait();
    }

private:
    pid_t pid_ = 0;
    FILE* out_ = nullptr;
};

}  // namespace Kuvo3
