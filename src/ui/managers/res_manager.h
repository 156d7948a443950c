#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "common/models/base_manager.h"
#include "platform/base/bytes.h"

namespace platform {
class ObjectTemplate;
class Package;
class Sprite;
struct HttpResponse;
}  // namespace platform

namespace KuvoLab {

struct BaseRequest;
enum class NETWORK_TYPE;

/// How the editor loads what it shows and writes what it keeps: resources by path (its view templates above all),
/// sprites of the sprite atlases, and files in the data folder. A failure that the user should hear of is posted on
/// "SHOW_TIPS" as its text, which the feedback line shows. Main thread only.
class ResManager final : public BaseManager {
public:
    using NullDelegate = std::function<void()>;
    using ResponseDelegate = std::function<void(const HttpResponse&)>;
    /// Hands over a downloaded package, for a request of the whole package, or one asset taken out of it.
    using OnResBundleLoad = std::function<void(Shared<Package> bundle, Shared<Resource> asset)>;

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

    // ---- Downloads, through the request manager. `isCache` changes nothing: a package is closed once its asset has
    // been taken out, so the same address is downloaded again next time. The templates are in "res_manager_bundles.h".

    /// A GET: `del` gets the reply, `err` is called on a failure.
    static std::shared_ptr<BaseRequest> Get(std::string path, ResponseDelegate del, NullDelegate err, bool isCache);

    /// Downloads the package at `path` and hands it, or its asset `resName`, to `del`. Every failure is logged and
    /// calls `err`, except an empty reply, which calls neither.
    template <class T>
    std::shared_ptr<BaseRequest> GetAssetBundle(const std::string& path, const std::string& resName, bool isCache,
                                                NETWORK_TYPE netType, OnResBundleLoad del, NullDelegate err);
    template <class T>
    std::shared_ptr<BaseRequest> GetAssetBundle(const std::string& path, const std::string& resName, bool isCache,
                                                OnResBundleLoad del, NullDelegate err);
    /// None, and nothing is asked, for an empty `path`.
    template <class T>
    std::shared_ptr<BaseRequest> GetRes(const std::string& path, const std::string& resName, NETWORK_TYPE type,
                                        bool isCache, OnResBundleLoad del, NullDelegate err);
    /// `GetRes` of the registered manager.
    template <class T>
    static std::shared_ptr<BaseRequest> GetBundle(const std::string& path, const std::string& resName,
                                                  NETWORK_TYPE type, OnResBundleLoad del, NullDelegate err,
                                                  bool isCache);
    /// A request for `Package` itself is one for the whole package, as a scene's is, which stays open for the
    /// receiver. Any other `T` takes the asset `resName` out: the best match by name, else the last `T` of exactly
    /// that name; `del` gets none when there is neither, and the package is closed afterwards.
    template <class T>
    static void OnLoadBundle(Shared<Package> bundle, const std::string& resName, const OnResBundleLoad& del);

    /// An asset that is being read out of an open package in the background.
    struct AssetRequest {
        bool isDone = false;
        Shared<Resource> asset;  ///< Set, or left none, by the time `isDone` is.
    };
    /// Waits for the request, then hands its asset to `del`, if there is a `del`.
    static Routine LoadBundle(Shared<AssetRequest> acr, OnResBundleLoad del);

private:
    static Shared<Resource> LoadAny(std::type_index kind, std::string_view path);
};

/// Tells the user, through the feedback line.
void PostTip(const std::string& message);

}  // namespace KuvoLab
