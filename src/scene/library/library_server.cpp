#include "scene/library/library_server.h"

#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "platform/assets/package.h"
#include "platform/base/log_file.h"
#include "platform/base/text.h"
#include "platform/io/encodings.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "scene/library/guarded_http_server.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/library/uploaded_save.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using httplib::Request;
using httplib::Response;

constexpr const char* kLoopback = "127.0.0.1";

// The largest body that a client sends: a user's saved scene or artwork, in base64, and a table of the library.
constexpr size_t kUploadLimit = size_t{256} << 20;
constexpr size_t kFormLimit = size_t{16} << 20;
constexpr std::string_view kUploadApi = "test-api/uploadSD";

// The documents in the store.
constexpr std::string_view kNames = "names.json", kItemConfig = "item_config.json", kTypes = "staging_types.json";
constexpr std::string_view kResourceList = "res.json";
// Where uploads are written until they are whole.
constexpr std::string_view kIncoming = "saves/.incoming";

std::string Digest(ByteView bytes) { return fmt::format("{:02x}", fmt::join(Md5(bytes), "")); }

std::string RandomPath() {
    std::random_device random;
    return fmt::format("/{:08x}{:08x}{:08x}{:08x}", random(), random(), random(), random());
}

/// A value of a form in either encoding; empty when it is absent.
std::string Field(const Request& request, const char* name) {
    return request.is_multipart_form_data() ? request.get_file_value(name).content : request.get_param_value(name);
}

Json WithData(Json data) { return Json::object({{"data", std::move(data)}}); }

/// What the library holds, in the form of the replies.
struct Catalogue {
    Json tree = Json::object(), names = Json::object(), itemConfig = Json::object();
    /// The resource list of the download area: every package, by its path in the library.
    Json resources = Json::array();

    /// Lists the packages for the download area. A folder there holds either folders or packages, so a package below
    /// a folder that holds packages itself is left out.
    void ListResources(std::vector<std::string> packages) {
        std::ranges::sort(packages, [](const std::string& a, const std::string& b) {
            const auto depth = [](const std::string& path) { return std::ranges::count(path, '/'); };
            return std::pair(depth(a), a) < std::pair(depth(b), b);
        });
        std::set<std::string> holding;
        for (const std::string& uri : packages) {
            const std::string folder = uri.substr(0, uri.rfind('/'));
            bool isBelow = false;
            for (size_t slash = folder.find('/'); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
                isBelow = isBelow || holding.contains(folder.substr(0, slash));
            }
            if (isBelow) continue;
            holding.insert(folder);
            const std::string id = fs::path(uri).stem().string();
            const std::string shown = names.contains(id) && names[id].is_string() ? names[id].get<std::string>() : "";
            resources.push_back({{"uri", uri}, {"display_name", shown}, {"name", id}, {"id", id}});
        }
    }

    /// `folder` is empty or ends in a slash.
    void AddFolder(const fs::path& library, const std::string& folder) {
        const std::string key = std::string(LabAssetsTools::kPlatformPrefix) + folder;
        tree[key] = Json::array();
        for (const FolderEntry& entry : ListFolder(library / folder)) {
            const std::string name = entry.path.filename().string();
            if (folder.empty() && (name == "engine" || name == "icon")) continue;
            if (!entry.isFolder && !name.ends_with(".kvb") && !name.ends_with(".kvm")) continue;
            tree[key].push_back(name);
            if (entry.isFolder) {
                AddFolder(library, folder + name + "/");
            } else if (name.ends_with(".kvb")) {
                Guarded([&] { AddPackage(folder.substr(0, folder.find('/')), entry.path); });
                if (!folder.empty()) packages.push_back(folder + name);
            }
        }
    }

    std::vector<std::string> packages;  ///< Paths of the packages in folders, as they are found.

    void AddPackage(const std::string& kind, const fs::path& file) {
        const std::optional<std::string> text = Package(file).Read("config.json");
        if (!text) return;
        const std::string id = file.stem().string();
        if (kind == "pose" || kind == "face" || kind == "anim") itemConfig[kind][id] = *text;
        const Json records = ParseJson(*text, file.string());
        if (records.is_array() && records.size() == 1 && records[0].contains("display_name")) {
            names[id] = records[0]["display_name"];
        }
    }
};

}  // namespace

class LibraryServer::Service {
public:
    Service(const fs::path& library, const fs::path& store) : library_(library), store_(store) {
        // What a server that ended halfway through an upload left of it.
        std::error_code ignored;
        fs::remove_all(store / kIncoming, ignored);
        // Packages are for the main thread, so all that is read from them is read now.
        if (fs::is_directory(library)) catalogue_.AddFolder(library, {});
        // The library's own staging templates stand until a client edits the table.
        if (fs::is_regular_file(library / kTypes)) stagingTypes_ = ReadJsonFile(library / kTypes);
        catalogue_.ListResources(std::move(catalogue_.packages));
        RouteLibrary();
        RouteDocuments();
        RouteSaves();

        http_.set_tcp_nodelay(true);
        // By default the port may be shared, which would let another program take our requests.
        http_.set_socket_options([](socket_t) {});
        const int port = http_.bind_to_any_port(kLoopback);
        if (port < 0) throw Error("The library server cannot listen on {}", kLoopback);
        address = fmt::format("http://{}:{}{}", kLoopback, port, root_);

        listener_ = std::jthread([this] {
            http_.listen_after_bind();
            hasEnded_ = true;
        });
        // Until it runs, it would not notice being stopped.
        while (!http_.is_running() && !hasEnded_) std::this_thread::yield();
    }
    ~Service() { http_.stop(); }

    std::string address;

private:
    /// A handler that throws is answered with the status 400 and the reason.
    void Post(std::string_view api, std::function<Json(const Request&)> handler) {
        const std::string path = fmt::format("{}/{}", root_, api);
        http_.AcceptBodies(path, kFormLimit);
        http_.Post(path, [this, handler](const Request& request, Response& response) {
            try {
                const std::lock_guard oneAtATime(mutex_);
                response.set_content(ToText(handler(request)), "application/json");
            } catch (const std::exception& failure) {
                response.status = 400;
                response.set_content(failure.what(), "text/plain");
            }
        });
    }

    // ---- The library

    void RouteLibrary() {
        Post("assets/get-assets-tree", [this](const Request&) { return WithData(catalogue_.tree); });
        Post("assets/get-assets", [this](const Request& in) { return Offer(in, LabAssetsTools::kPlatformPrefix); });
        Post("assets/get-icon", [this](const Request& in) { return Offer(in, "kuvolab/"); });
        http_.Get(root_ + "/file", [this](const Request& request, Response& response) {
            const std::optional<fs::path> file = Find(Field(request, "name"));
            response.status = file ? 200 : 404;
            if (file) response.set_content(std::string(AsText(ReadFile(*file))), "application/octet-stream");
        });
        // The download area: the library's "android" folder, and else the library itself, listed by its packages.
        http_.Get(root_ + "/android/(.+)", [this](const Request& request, Response& response) {
            const std::string name = request.matches[1].str();
            std::optional<fs::path> file = TryConfinePath(library_ / "android", name);
            if (!file || !fs::is_regular_file(*file)) file = name == kResourceList ? std::nullopt : Find(name);
            if (file && fs::is_regular_file(*file)) {
                response.set_content(std::string(AsText(ReadFile(*file))), "application/octet-stream");
            } else if (name == kResourceList) {
                response.set_content(ToText(catalogue_.resources), "application/json");
            } else {
                response.status = 404;
            }
        });
    }

    std::optional<fs::path> Find(std::string_view name) const {
        const std::optional<fs::path> file = TryConfinePath(library_, name);
        return file && fs::is_regular_file(*file) ? file : std::nullopt;
    }

    /// The digest and the address of the named file; neither when there is none.
    Json Offer(const Request& request, std::string_view prefix) const {
        std::string name = Field(request, "name");
        const std::optional<fs::path> file =
            name.starts_with(prefix) ? Find(name.erase(0, prefix.size())) : std::nullopt;
        if (!file) return WithData(Json::object());
        return WithData({{"md5", Digest(ReadFile(*file))}, {"url", address + "/file?name=" + EscapeUrl(name)}});
    }

    // ---- Tables that a client may replace

    void RouteDocuments() {
        Post("assets/assets-trans-r", [this](const Request&) { return Read(kNames, catalogue_.names); });
        Post("assets/assets-trans-w", [this](const Request& in) { return Write(kNames, UploadedTable(in)); });
        Post("test-api/get-pose-config",
             [this](const Request&) { return WithData(Read(kItemConfig, catalogue_.itemConfig)); });
        Post("test-api/set-pose-config", [this](const Request& in) { return Write(kItemConfig, UploadedTable(in)); });
        Post("test-api/get-preposingType-config",
             [this](const Request&) { return WithData(Read(kTypes, stagingTypes_)); });
        Post("test-api/set-preposingType-config", [this](const Request& in) { return EditStagingType(in); });
    }

    static Json UploadedTable(const Request& request) {
        Json table = ParseJson(Field(request, "data"), "the table");
        if (!table.is_object()) throw Error("The table is no JSON object");
        return table;
    }

    Json EditStagingType(const Request& request) const {
        Json types = Read(kTypes, stagingTypes_);
        const std::string type = Field(request, "id"), id = Field(request, "val");
        if (Field(request, "del").empty()) {
            types[type][id] = Field(request, "name");
        } else if (types.contains(type)) {
            types[type].erase(id);
        }
        Write(kTypes, types);
        return WithData(std::move(types));
    }

    Json Read(const fs::path& document, const Json& otherwise = Json::object()) const {
        return fs::exists(store_ / document) ? ReadJsonFile(store_ / document) : otherwise;
    }

    Json Write(const fs::path& document, const Json& content) const {
        WriteFile(WithFolderCreated(store_ / document), ToText(content));
        return "ok";
    }

    // ---- Users' saved items. Folders and files are named by digests, so any id or name is safe.

    static fs::path SavesOf(const Request& request) {
        return fs::path("saves") / Digest(AsBytes(Field(request, "uid")));
    }
    static fs::path SaveOf(const Request& request) {
        return SavesOf(request) / (Digest(AsBytes(Field(request, "name"))) + ".json");
    }

    static fs::path SaveOf(std::string_view uid, std::string_view name) {
        return fs::path("saves") / Digest(AsBytes(uid)) / (Digest(AsBytes(name)) + ".json");
    }

    void RouteSaves() {
        // A save may be as large as the upload limit, so it goes to the disk as it arrives, never whole into memory.
        const std::string upload = fmt::format("{}/{}", root_, kUploadApi);
        http_.AcceptBodies(upload, kUploadLimit);
        http_.Post(upload, [this](const Request& request, Response& response, const httplib::ContentReader& reader) {
            std::string failure;
            try {
                fs::create_directories(store_ / kIncoming);
                UploadedSave save(store_ / kIncoming);
                // What the reader's callbacks throw is kept for the answer: the library would take it for a lost
                // connection.
                const auto taking = [&failure](auto step) {
                    try {
                        step();
                        return true;
                    } catch (const std::exception& fault) {
                        failure = fault.what();
                        return false;
                    }
                };
                bool isWhole = false;
                if (request.is_multipart_form_data()) {
                    isWhole = reader(
                        [&](const httplib::MultipartFormData& part) { return taking([&] { save.Begin(part.name); }); },
                        [&](const char* data, size_t length) { return taking([&] {
                                                                   save.Take({data, length});
                                                               }); });
                } else {
                    FormStream form(save);
                    isWhole = reader([&](const char* data, size_t length) {
                                  return taking([&] { form.Take({data, length}); });
                              }) &&
                              taking([&] { form.Finish(); });
                }
                if (!isWhole) throw Error("{}", failure.empty() ? "The upload did not arrive whole" : failure);
                save.Finish([this](std::string_view uid, std::string_view name) {
                    const std::lock_guard oneAtATime(mutex_);
                    return store_ / SaveOf(uid, name);
                });
                response.set_content(ToText("ok"), "application/json");
            } catch (const std::exception& fault) {
                response.status = 400;
                response.set_content(fault.what(), "text/plain");
            }
        });
        Post("test-api/downloadSD", [this](const Request& in) { return ReadJsonFile(store_ / SaveOf(in)); });
        Post("test-api/downloadAllSD", [this](const Request& in) { return AllSaves(store_ / SavesOf(in)); });
        Post("test-api/delSD", [this](const Request& in) { return Json(fs::remove(store_ / SaveOf(in))); });
    }

    static Json AllSaves(const fs::path& folder) {
        Json saves = Json::array();
        if (!fs::is_directory(folder)) return saves;
        for (const FolderEntry& entry : ListFolder(folder)) {
            if (entry.path.extension() == ".json") saves.push_back(ReadJsonFile(entry.path));
        }
        std::sort(saves.begin(), saves.end(), [](const Json& a, const Json& b) { return a.at("name") < b.at("name"); });
        return saves;
    }

    const fs::path library_, store_;
    Json stagingTypes_ = Json::object();
    const std::string root_ = RandomPath();
    // Whoever reads the log could otherwise reach all that the user keeps here.
    const LogSecret hidden_{root_.substr(1)};
    Catalogue catalogue_;
    std::mutex mutex_;
    GuardedHttpServer http_;
    std::atomic<bool> hasEnded_ = false;
    std::jthread listener_;  // Last, so that it ends before all that the handlers use.
};

LibraryServer::LibraryServer(const fs::path& library, const fs::path& store)
    : service_(std::make_unique<Service>(library, store)) {}

LibraryServer::~LibraryServer() = default;

const std::string& LibraryServer::Address() const { return service_->address; }

}  // namespace Kuvo3
