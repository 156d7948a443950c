#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "common/models/base_manager.h"
#include "platform/base/bytes.h"

namespace platform {
class ObjectTemplate;
class Sprite;
}  // namespace platform

namespace KuvoLab {

/// How the editor loads what it shows and writes what it keeps: resources by path (its view templates above all),
/// sprites of the sprite atlases, and files in the data folder. A failure that the user should hear of is posted on
/// "SHOW_TIPS" as its text, which the feedback line shows. Main thread only.
class ResManager final : public BaseManager {
public:
    using NullDelegate = std::function<void()>;

    /// The registered resource manager, found again once it has gone; none before start-up has registered one.
    static Ref<ResManager> GetInstance();

    void Init() override;

    /// The object template at `path`; none when there is none. One that cannot be read is logged, the user is told,
    /// and the result is none.
    static Shared<ObjectTemplate> LoadResources(std::string_view path);
    /// The same for any kind; a failure to read is told to the user without a log.
    template <class T>
    static Shared<T> LoadResources(std::string_view path) {
        return LoadAny(typeid(T), path).template As<T>();
    }

    /// The sprite `sName` of the atlas "Sprite/UI/<pack_name>", both names taken in lower case. An atlas is loaded
    /// once, and a missing one is remembered as missing. None, with a line in the log, when either is missing.
    static Shared<Sprite> GetSpriteFromPacker(std::string_view pack_name, std::string_view sName);

    /// Replaces the file whole, making its folder; `del` is not called. A failure throws and leaves any earlier file.
    static void SaveFile(const std::filesystem::path& path, ByteView data, const NullDelegate& del);
    /// Writes `name` into the folder `path`, made when missing. A name that leads out of the folder, or a failure to
    /// write, is logged and told to the user; nothing is written then, and any earlier file stays whole.
    static void SaveFile(const std::filesystem::path& path, std::string_view name, ByteView data);
    /// Replaces the file whole with the text in UTF-8, making its folder, before it returns; `del` is not called. A
    /// failure is logged and leaves any earlier file.
    static void SaveFileAsync(const std::filesystem::path& path, std::string_view json, const NullDelegate& del);

private:
    static Shared<Resource> LoadAny(std::type_index kind, std::string_view path);
};

/// Tells the user, through the feedback line.
void PostTip(const std::string& message);

}  // namespace KuvoLab
