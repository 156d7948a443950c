#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace KuvoLab::AuthoringNames {

/// The longest name, in bytes, that an authoring view writes a file or a folder under.
inline constexpr size_t kLongestName = 100;

/// Whether `name` can stand as one file or folder name: not empty, no longer than `kLongestName`, neither "." nor
/// "..", and free of separators, control characters and the characters that some file systems refuse.
bool IsPlainName(std::string_view name);

/// `name` when it is plain; otherwise none, after the tip "名称无效 " followed by it. An empty name gives none without
/// a tip, since an empty field is no request.
std::optional<std::string> TypedName(std::string_view name);

/// The file of `folder` that `parts` lead to, each of them a plain name; none, after logging, when one is not or
/// when the file would lie outside `folder`.
std::optional<std::filesystem::path> AuthoredFile(const std::filesystem::path& folder,
                                                  std::initializer_list<std::string_view> parts);

}  // namespace KuvoLab::AuthoringNames
