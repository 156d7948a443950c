#pragma once

#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// An empty folder of its own, removed with everything in it at the end of the scope.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "kuvo3-test-XXXXXX";
        if (!mkdtemp(pattern.data())) throw Error("Cannot create {}", pattern);
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Collects the log. Errors that are still there when it ends fail the test: take out those that are expected.
class CapturedLog {
public:
    CapturedLog() { SetLogEcho(LogEcho::Nothing); }
    ~CapturedLog() { EXPECT_THAT(TakeErrors(), testing::IsEmpty()) << "The engine logged errors"; }

    /// The errors and exceptions since the last call.
    std::vector<std::string> TakeErrors() {
        const std::scoped_lock guard(lock_);
        return std::exchange(errors_, {});
    }

    /// All lines since the last call.
    std::vector<std::string> TakeLines() {
        const std::scoped_lock guard(lock_);
        return std::exchange(lines_, {});
    }

private:
    void Observe(const LogEntry& entry) {
        const std::scoped_lock guard(lock_);
        lines_.emplace_back(entry.text);
        if (entry.type != LogType::Log && entry.type != LogType::Warning) errors_.emplace_back(entry.text);
    }

    std::mutex lock_;
    std::vector<std::string> errors_, lines_;
    LogObserver observer_{[this](const LogEntry& entry) { Observe(entry); }};
};

/// A fresh runtime whose clock the test steps.
class RuntimeTest : public testing::Test {
protected:
    void RunFrames(int count = 1, double secondsEach = 1.0 / 60) {
        for (int i = 0; i < count; ++i) runtime.RunFrame(secondsEach);
    }

    CapturedLog log;
    Runtime runtime;
};

/// `EXPECT_THAT(value, IsNear(expected))` for vectors, within a distance, and for rotations, within degrees.
template <Vector V>
testing::Matcher<V> IsNear(V expected, float distance = 1e-4f) {
    return testing::ResultOf(
        fmt::format("distance from {}", expected), [=](V v) { return Distance(v, expected); }, testing::Le(distance));
}
inline testing::Matcher<Quat> IsNear(Quat expected, float degrees = 0.01f) {
    return testing::ResultOf(
        fmt::format("angle from Euler {}", expected.EulerAngles()), [=](Quat q) { return Angle(q, expected); },
        testing::Le(degrees));
}

template <Vector V>
std::ostream& operator<<(std::ostream& out, V v) {
    return out << fmt::format("{}", v);
}
inline std::ostream& operator<<(std::ostream& out, Quat q) { return out << "Euler " << q.EulerAngles(); }
inline std::ostream& operator<<(std::ostream& out, Color c) { return out << c.RGBA(); }
inline std::ostream& operator<<(std::ostream& out, Color32 c) {
    return out << fmt::format("({}, {}, {}, {})", c.r, c.g, c.b, c.a);
}

}  // namespace platform
