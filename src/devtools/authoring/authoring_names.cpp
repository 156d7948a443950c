/*
 * Checks names typed in the authoring views before they reach the disk. IsPlainName holds the rule
 * for a single name, TypedName applies it to an input's text and posts a tip on failure, and
 * AuthoredFile applies it to each part before TryConfinePath places them under the folder.
 */
#include "devtools/authoring/authoring_names.h"

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/io/files.h"

namespace KuvoLab::AuthoringNames {

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > kLongestName || name == "." || name == "..") return false;
    return std::ranges::none_of(name, [](const char c) {
        // Where char is signed, the bytes of Chinese text are negative; without the cast they
        // would count as control characters.
        return static_cast<unsigned char>(c) < 0x20 ||
               std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    });
}

std::optional<std::string> TypedName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (!IsPlainName(name)) {
        EventManager::Post(UIEvent::IMMEDIATE_COMMAND, fmt::format("名称无效 {}", name));
        return std::nullopt;
    }
    return std::string(name);
}

std::optional<std::filesystem::path> AuthoredFile(const std::filesystem::path& folder,
                                                  std::initializer_list<std::string_view> parts) {
    const std::string inside = fmt::format("{}", fmt::join(parts, "/"));
    const bool isPlain = std::ranges::all_of(parts, IsPlainName);
    const std::optional<std::filesystem::path> path = isPlain ? TryConfinePath(folder, inside) : std::nullopt;
    if (!path) LogError("\"{}\" cannot be written inside {}", inside, folder.string());
    return path;
}

}  // namespace KuvoLab::AuthoringNames
