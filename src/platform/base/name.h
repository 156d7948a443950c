#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// A text that is copied, compared and hashed as a pointer. Making one costs a look-up, so per-frame code keeps
/// its names in constants. Safe on any thread; the texts last as long as the process.
class Name {
public:
    Name() : Name(std::string_view()) {}
    Name(std::string_view text);
    Name(const char* text) : Name(std::string_view(text)) {}
    Name(const std::string& text) : Name(std::string_view(text)) {}

    const std::string& Text() const { return *text_; }
    bool operator==(const Name&) const = default;

private:
    const std::string* text_;
};

}  // namespace platform

template <>
struct std::hash<platform::Name> {
    size_t operator()(platform::Name name) const noexcept { return std::hash<const void*>()(&name.Text()); }
};
