/*
 * Keeps copies of library packages and icons on disk, and decides for each request whether the
 * copy will do or a new one must be downloaded. A request first asks the server for an offer, the
 * digest and address of the file. The copy serves when the recorded server digest equals the
 * offered one and its bytes still hash to what was written; otherwise the file is downloaded,
 * stored and recorded. Two tables carry this from run to run, each mirrored in a JSON file:
 * `GetTables().assetsMD5` and `Written()`. `Init` reads both back, so copies of an earlier run
 * count only after it.
 */
#include "common/utils/names.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/device/folders.h"
#include "platform/io/encodings.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "scene/library/add_library_item.h"
#include "scene/library/lab_assets_tools.h"

namespace Kuvo3::LabAssetsTools {
namespace {

namespace fs = std::filesystem;
using LabServerTools::LabServerReqN;

/// Where the server has a file, and the digest of its content.
struct Offer {
    std::string md5, url;
};

fs::path CacheFolder() { return DataFolder() / "kuvolab_file_cache"; }
fs::path DigestFile() { return DataFolder() / "assets-md5.json"; }
/// The digest of each package's bytes as this cache wrote them, by its path in the library: a copy that was cut short
/// or overwritten since no longer matches it, and is fetched again rather than loaded.
fs::path WrittenFile() { return DataFolder() / "assets-written.json"; }
std::map<std::string, std::string>& Written() {
    static std::map<std::string, std::string> digests;
    return digests;
}
std::string DigestOf(ByteView bytes) { return ToHex(Md5(bytes)); }
// The same name is asked of the server and used on disk: "quad/base/quad_1_1" becomes
// "quad/base/quad_1_1.kvb", or ends in ".kvm" for a path that `IsKvmPath` accepts.
std::string FileNameOf(const std::string& fullPath) {
    return fullPath + (KuvoUtils::IsKvmPath(fullPath) ? ".kvm" : ".kvb");
}

/// Nothing, with an error in the log, for a name that leads out of the folder.
std::optional<fs::path> CacheFile(const fs::path& folder, const std::string& name) {
    const std::optional<fs::path> file = TryConfinePath(folder, name);
    if (!file) LogError("\"{}\" is refused: it leads out of the library's cache", name);
    return file;
}
std::optional<fs::path> PackageFile(const std::string& fullPath) {
    return CacheFile(CacheFolder(), FileNameOf(fullPath));
}
// An icon's path brings its own extension, so none is added: "icon/pro/pro_box.png" lies at
// "icons/icon/pro/pro_box.png" in the cache folder.
std::optional<fs::path> IconFile(const std::string& fullPath) { return CacheFile(CacheFolder() / "icons", fullPath); }

bool IsFile(const fs::path& path) {
    // With an error code the query does not throw for a file-system error but answers false, so a
    // path that cannot be examined counts as no file.
    std::error_code unreadable;
    return fs::is_regular_file(path, unreadable);
}

// Reads and hashes the whole file at each call. When the read fails, `digest` stays empty, and an
// empty optional equals no string, so an unreadable copy counts as damaged.
bool HoldsWhatWasWritten(const std::string& fullPath, const fs::path& file) {
    const auto written = Written().find(fullPath);
    if (written == Written().end() || !IsFile(file)) return false;
    std::optional<std::string> digest;
    Guarded([&] { digest = DigestOf(ReadFile(file)); });
    return digest == written->second;
}

// The offer is compared with the digest that the server gave at the last fetch, not with the
// bytes. This test comes first because it is cheap: the file is read and hashed only when the
// digests agree.
bool IsUpToDate(const std::string& fullPath, const fs::path& file, const std::string& md5) {
    const auto& digests = GetTables().assetsMD5;
    return digests.contains(fullPath) && digests.at(fullPath) == md5 && HoldsWhatWasWritten(fullPath, file);
}

void KeepWritten() {
    Guarded([] { WriteFile(WrittenFile(), ToText(ToJson(Written()))); });
}

// Expects {"data": {"md5": "...", "url": "..."}}. A reply that is no JSON, lacks a key or has a
// value of another type throws inside, and all of these come out as no offer.
std::optional<Offer> ReadOffer(const std::string& reply) {
    try {
        const Json data = ParseJson(reply, "the reply").at("data");
        return Offer{data.at("md5").get<std::string>(), data.at("url").get<std::string>()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool Store(const std::string& fullPath, const HttpResponse& response, const fs::path& file) {
    // Any other outcome, a 404 for instance, leaves the cached file and both tables as they were.
    if (response.state != HttpState::Finished || (response.status != 200 && response.status != 304)) return false;
    // A 304 without a body brings nothing to write, so the file that is already there has to do. A
    // 304 with a body is stored like a 200.
    if (response.status == 304 && response.body.empty()) return IsFile(file);
    return Guarded([&] {
        WriteFile(WithFolderCreated(file), response.body);
        // Recorded after the write: if that throws, the earlier digest stays, and a file left half
        // written fails the check against it.
        Written()[fullPath] = DigestOf(response.body);
        KeepWritten();
    });
}

/// Tells `done` whether `file` now holds what was offered.
void Download(const std::string& fullPath, const fs::path& file, const Offer& offer, std::function<void(bool)> done,
              HttpProgress progress = {}) {
    HttpRequest request = HttpRequest::Get(offer.url);
    request.timeoutSeconds = LabServerTools::kPatientTimeoutSeconds;
    request.useCache = false;  // It would keep a second copy.
    // Everything is captured by value, because the reply comes after this call has returned and
    // its references may be gone.
    const auto completed = [=, done = std::move(done)](const HttpResponse& response) {
        Log("下载状态{}", ToString(response.state));
        if (!Store(fullPath, response, file)) return done(false);
        Log("下载并写入本地成功{}", file.string());
        // Set only once the file is stored, so that a failed download does not pass for the
        // offered version at the next request.
        GetTables().assetsMD5[fullPath] = offer.md5;
        CacheMD5();
        done(true);
    };
    SendHttp(std::move(request), completed, std::move(progress));
}

void ReportFailedPackage() { EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "下载失败"); }
void ReportFailedIcon(const std::string& fullPath) { LogError("下载icon 失败 : {}", fullPath); }

void ReadWritten() {
    Written().clear();
    const Json list = ReadJsonFile(WrittenFile());
    if (!list.is_object()) return;
    for (const auto& [path, digest] : list.items()) {
        if (digest.is_string()) Written()[path] = digest.get<std::string>();
    }
}

// The old entries go only after the file has proved to hold an object; a list of another shape
// leaves the table untouched.
void ReadDigests() {
    const Json list = ReadJsonFile(DigestFile());
    if (!list.is_object()) return;
    auto& digests = GetTables().assetsMD5;
    digests.clear();
    for (const auto& [path, md5] : list.items()) {
        if (md5.is_string()) digests[path] = md5.get<std::string>();
    }
}

}  // namespace

void Init() {
    Log("LabAssetsTools  Init!!!!");
    DownloadAssetsTree();
    if (IsFile(DigestFile())) Guarded(ReadDigests);
    // Cleared even when there is no file to read. Without its entry in this table no copy counts
    // as intact, so losing "assets-written.json" means fetching again, not loading unchecked
    // files.
    Written().clear();
    if (IsFile(WrittenFile())) Guarded(ReadWritten);
}

void CacheMD5() {
    Guarded([] { WriteFile(DigestFile(), ToText(ToJson(GetTables().assetsMD5))); });
}

// Unlike a download, this lets a failed write of the package reach the caller as an exception.
// Both tables change only after the bytes are written, so they still describe the earlier copy
// then.
void KeepInCache(const std::string& fullPath, const std::string& md5, ByteView bytes) {
    const std::optional<fs::path> file = PackageFile(fullPath);
    if (!file) throw Error("The package {} cannot be kept in the cache", fullPath);
    WriteFile(WithFolderCreated(*file), bytes);
    Written()[fullPath] = DigestOf(bytes);
    KeepWritten();
    GetTables().assetsMD5[fullPath] = md5;
    CacheMD5();
}

// ---- Packages

void AddLabAssets(const LabAssetsItem& item) {
    Log("成功添加 {} : {}", item.displayName, item.id);
    AddLabAssets(item.fullPath);
}

void AddLabAssets(const std::string& fullPath, PackageCallback replaceCb, std::function<void()> failed) {
    // A fetch that fails leaves this false; `GetAssetsFromCache` sets it to true.
    GetTables().loadDic[fullPath] = false;
    const std::optional<fs::path> file = PackageFile(fullPath);
    if (!file) {
        ReportFailedPackage();
        if (failed) failed();
        return;
    }
    // Calling an empty `std::function` throws, so the test is wrapped once here and the later
    // steps can call `fail` freely.
    const auto fail = [failed] {
        if (failed) failed();
    };
    // Work saved in an earlier run must open where the library is out of reach, as long as the cache holds the package.
    // A library that answers is believed, also when it has no such package or cannot deliver it.
    const auto unreachable = [=] {
        // There is no offer to compare with here, so an intact copy is enough even if the server
        // has a newer one.
        if (!HoldsWhatWasWritten(fullPath, *file)) return fail();
        LogWarning("The library cannot be reached; the copy of {} in the cache serves", fullPath);
        GetAssetsFromCache(fullPath, replaceCb);
    };

    const std::string name = std::string(kPlatformPrefix) + FileNameOf(fullPath);
    LabServerReqN(
        "assets/get-assets", {{"name", name}},
        [=](const std::string& reply) {
            const std::optional<Offer> offer = ReadOffer(reply);
            if (!offer) {
                LogError("资源无效 [{}] Failed: {}", fullPath, reply);
                return fail();
            }
            if (IsUpToDate(fullPath, *file, offer->md5)) return GetAssetsFromCache(fullPath, replaceCb);
            DownloadAsset(fullPath, offer->md5, offer->url, replaceCb, fail);
        },
        false, unreachable);
}

// Resolves the path again, since it can also be called without `AddLabAssets`. A failure is shown
// to the user and also told to `failed`.
void DownloadAsset(const std::string& fullPath, const std::string& md5, const std::string& url,
                   PackageCallback replaceCb, std::function<void()> failed) {
    const std::optional<fs::path> file = PackageFile(fullPath);
    if (!file) {
        ReportFailedPackage();
        if (failed) failed();
        return;
    }
    const auto done = [=](bool isStored) {
        if (isStored) return GetAssetsFromCache(fullPath, replaceCb);
        ReportFailedPackage();
        if (failed) failed();
    };
    Download(fullPath, *file, {md5, url}, done, LabServerTools::ShowProgress("加载中:", "下载资源完成"));
}

// Does not look whether the file exists; its callers here have checked or stored it before.
void GetAssetsFromCache(const std::string& fullPath, const PackageCallback& replaceCb) {
    const std::optional<fs::path> file = PackageFile(fullPath);
    if (!file) return ReportFailedPackage();
    // "quad/base/quad_1_1" gives the kind "quad" and the id "quad_1_1". Without a slash both are
    // the whole path, because `npos` + 1 wraps to 0.
    const std::string kind = fullPath.substr(0, fullPath.find('/')), id = fullPath.substr(fullPath.rfind('/') + 1);
    // Set before the package is handed over, so a callback that looks already finds it loaded.
    GetTables().loadDic[fullPath] = true;
    replaceCb ? replaceCb(kind, file->string(), id) : AddLibraryItem(kind, file->string(), id);
}

// ---- Icons

void GetIcon(const std::string& fullPath, IconCallback replaceCb) {
    const std::optional<fs::path> file = IconFile(fullPath);
    if (!file) return ReportFailedIcon(fullPath);

    LabServerReqN("assets/get-icon", {{"name", "kuvolab/" + fullPath}}, [=](const std::string& reply) {
        const std::optional<Offer> offer = ReadOffer(reply);
        if (!offer) {
            LogWarning("The server has no icon \"{}\": {}", fullPath, reply);
            return replaceCb(fullPath, {});
        }
        if (IsUpToDate(fullPath, *file, offer->md5)) return GetIconsFromCache(fullPath, replaceCb);
        DownloadIcon(fullPath, offer->md5, offer->url, replaceCb);
    });
}

// A failed download is only logged, and `replaceCb` is not called; `GetIcon` calls it with empty
// bytes only when the server makes no offer.
void DownloadIcon(const std::string& fullPath, const std::string& md5, const std::string& url, IconCallback replaceCb) {
    const std::optional<fs::path> file = IconFile(fullPath);
    if (!file) return ReportFailedIcon(fullPath);
    Download(fullPath, *file, {md5, url},
             [=](bool isStored) { isStored ? GetIconsFromCache(fullPath, replaceCb) : ReportFailedIcon(fullPath); });
}

void GetIconsFromCache(const std::string& fullPath, const IconCallback& replaceCb) {
    const std::optional<fs::path> file = IconFile(fullPath);
    if (!file || !IsFile(*file)) {
        LogError("Cant Find {}", file.value_or(fullPath).string());
        return replaceCb({}, {});
    }
    Bytes png;
    // Another extension skips the read and calls back with empty bytes, while a ".png" that cannot
    // be read brings no call at all. The comparison heeds case, so ".PNG" counts as another
    // extension.
    if (file->extension() != ".png" || Guarded([&] { png = ReadFile(*file); })) replaceCb(fullPath, png);
}

}  // namespace Kuvo3::LabAssetsTools
