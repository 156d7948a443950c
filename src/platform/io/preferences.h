#pragma once

#include <string>
#include <string_view>

/// Small settings that outlast a run, kept in "preferences.json" in the data folder. Main thread only.
///
/// A change is written at once. None of these throws over the file: a failed write is logged and the value holds for
/// this run; a damaged file is logged, set aside as "preferences.json.damaged" and counts as empty.
namespace platform::Preferences {

/// The fallback is given when the key is absent or holds another kind of value.
std::string GetString(std::string_view key, std::string_view fallback = {});
int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0);

void SetString(std::string_view key, std::string_view value);
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);

bool Has(std::string_view key);

}  // namespace platform::Preferences
