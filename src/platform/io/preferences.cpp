/*
 * Keeps a JSON object of settings in memory and writes it back to its file. Getters and setters
 * all go through Store::Get, which loads the file when its path changes. The getters check the
 * stored kind before converting, and the setters share Set, which rewrites the whole file.
 */
#include "platform/io/preferences.h"

#include "platform/base/engine_local.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/json.h"

namespace platform::Preferences {
namespace {

namespace fs = std::filesystem;

Json Load(const fs::path& file) {
    std::error_code ignored;
    if (!fs::exists(file, ignored)) return Json::object();
    try {
        Json values = ReadJsonFile(file);
        if (!values.is_object()) throw Error("{} does not hold a JSON object", file.string());
        return values;
    } catch (const Error&) {
        LogCurrentException();
        // Moved aside so that the next write does not replace the damaged text. A rename that
        // fails is ignored, and the settings still start empty.
        fs::rename(file, file.string() + ".damaged", ignored);
        return Json::object();
    }
}

struct Store {
    /// Follows the data folder, which the host may name after the first read.
    static Store& Get() {
        const fs::path file = DataFolder() / "preferences.json";
        Store& store = EngineLocal<Store>();
        // A new store has an empty path, so the first call loads too.
        if (store.file != file) store = {file, Load(file)};
        return store;
    }

    fs::path file;
    Json values;
    bool isSaved = true;
};

Json Find(std::string_view key) { return Store::Get().values.value(std::string(key), Json()); }

void Set(std::string_view key, const Json& value) {
    Store& store = Store::Get();
    Json& stored = store.values[std::string(key)];
    // A new key was just inserted as null, which matches no string or integer, so its first value
    // is written. After a failed write, even an equal value tries again.
    if (store.isSaved && ToText(stored) == ToText(value)) return;
    stored = value;
    store.isSaved = Guarded([&] { WriteFile(store.file, ToText(store.values, 2) + '\n'); });
}

}  // namespace

std::string GetString(std::string_view key, std::string_view fallback) {
    const Json value = Find(key);
    return value.is_string() ? value.get<std::string>() : std::string(fallback);
}

int GetInt(std::string_view key, int fallback) {
    const Json value = Find(key);
    // A stored 3000000000 does not fit and gives the fallback, not a wrapped number.
    return value.is_number_integer() && std::in_range<int>(value.get<int64_t>()) ? value.get<int>() : fallback;
}

float GetFloat(std::string_view key, float fallback) {
    const Json value = Find(key);
    return value.is_number_float() ? value.get<float>() : fallback;
}

void SetString(std::string_view key, std::string_view value) { Set(key, value); }
void SetInt(std::string_view key, int value) { Set(key, value); }
void SetFloat(std::string_view key, float value) { Set(key, ToJson(value)); }

bool Has(std::string_view key) { return !Find(key).is_null(); }

}  // namespace platform::Preferences
