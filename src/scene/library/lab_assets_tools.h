#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/models/res_object.h"
#include "platform/base/bytes.h"
#include "platform/base/ordered_map.h"
#include "scene/library/lab_server_tools.h"

namespace Kuvo3 {

struct FaceConfigInfo;
struct PoseConfigInfo2;

/// One entry of a folder of the content library.
struct LabAssetsItem {
    std::string displayName;
    std::string id;
    std::string path;      ///< The folder that lists it.
    std::string fullPath;  ///< Its library path.
    bool isTail = false;   ///< A file, and not a folder.
};

/// The content library as the editor sees it: its folders, a cache of its files, and the adding of items to the scene.
///
/// A *library path* such as "quad/base/quad_1_1" has the item's kind first, its id last, and no extension. Whatever
/// asks the server ends in a later frame. A callback is not called when its request fails, unless said otherwise.
namespace LabAssetsTools {

/// What the server starts its package names and folder keys with.
inline constexpr std::string_view kPlatformPrefix = "kuvolab/android/";

/// From the id of a model to those of the items that were made for it.
using ItemsByModel = std::unordered_map<std::string, std::vector<std::string>>;

/// What has been learnt from the server, for the life of the engine.
struct Tables {
    /// From a folder's key to its files and sub-folders. Absent until the first reply.
    std::optional<OrderedMap<std::string, std::vector<std::string>>> assetsTree;
    /// Whether the last request for the tree went unanswered, so that no one waits for it.
    bool assetsTreeFailed = false;
    /// Whether a request for the tree is on its way.
    bool assetsTreeAsked = false;
    /// The platforms that list a file name: 1 for iOS, 2 for Android, 3 for both.
    std::unordered_map<std::string, int> assetsTreeConut;
    /// By library path or icon path: the server's digest of the file that is in the cache.
    OrderedMap<std::string, std::string> assetsMD5;
    /// By library path: false from the start of a fetch until the package is handed on.
    std::unordered_map<std::string, bool> loadDic;

    ItemsByModel actorPoseDic, actorHandDic, actorAnimDic, actorFaceDic;  ///< Hand poses are in lower case.
    std::unordered_map<std::string, std::string> assetsNameDic;           ///< Display names by id.
    /// The resource list of the download area by its records' `url`, once that list is read.
    std::map<std::string, KuvoLab::ResObject> assetsMap;
};
Tables& GetTables();

// ---- The tree

/// Reads the cache's list of digests and asks for the tree.
void Init();
/// The reply also brings the basic materials, the display names and the item configuration.
void DownloadAssetsTree();
/// Nothing for an unknown folder, or before the tree has arrived.
std::optional<std::vector<LabAssetsItem>> GetAssets(const std::string& path);
/// The library path of an id, among the folders that begin with `typeStr`. The last one wins; empty without any.
std::string GetRelativePathById(const std::string& id, const std::string& typeStr = {}, bool isLogNull = true);
/// Logs the entries of the main folders.
void Test();

// ---- The download area's resource list

/// Takes the resource list by `url` as the resource map.
void InitAssetsMap(const std::map<std::string, KuvoLab::ResObject>& uriDict);
/// The items at `path` ("ch/girl", or "ch_girl" with `isLow`) of the download area's resource list: the records of
/// the folder that the path reaches, or else the folders that the resource name table lists below it. None for a
/// path whose folder the resource name table lacks.
std::optional<std::vector<LabAssetsItem>> GetAssetsOld(const std::string& path, bool isLow = false);
/// Downloads the resource at `fullPath` into the cache and, when it is a figure ("ch/..."), adds it to the scene.
/// Before the resource list has been read it asks for the asset tree again instead.
void AddLabAssetsOld(const std::string& fullPath);

// ---- Packages

/// Takes a package that is in the cache, in place of its being added to the scene.
using PackageCallback = std::function<void(const std::string& kind, const std::string& file, const std::string& id)>;
/// Hears that a package cannot be had, by its library path.
using MissingCallback = std::function<void(const std::string& fullPath)>;

/// Brings the cached package up to date, and goes on with `GetAssetsFromCache`. When the library cannot be reached, an
/// intact copy in the cache serves. When neither can give the package, `failed` is called, when given.
void AddLabAssets(const std::string& fullPath, PackageCallback replaceCb = {}, std::function<void()> failed = {});
void AddLabAssets(const LabAssetsItem& item);
void DownloadAsset(const std::string& fullPath, const std::string& md5, const std::string& url,
                   PackageCallback replaceCb = {}, std::function<void()> failed = {});
/// Hands the cached package to `replaceCb`, or without one queues the command that adds an item of its kind.
void GetAssetsFromCache(const std::string& fullPath, const PackageCallback& replaceCb = {});
/// Writes the list of digests. A failure is logged.
void CacheMD5();
/// Keeps `bytes` as the cached copy of the package, as a download with the digest `md5` would have kept them.
void KeepInCache(const std::string& fullPath, const std::string& md5, ByteView bytes);

/// Fetches those of an actor's drives, clothes and faces that the library has, and then runs `action`. Without
/// `missing`, a package that cannot be had stops the chain; with it, that package is named there and the chain goes on.
void CheckActorExtLoad(const std::string& id, std::function<void()> action, MissingCallback missing = {});
void CheckDriveLoad(const std::string& id, std::function<void()> action, MissingCallback missing = {});
void CheckClothLoad(const std::string& id, std::function<void()> action, MissingCallback missing = {});
void CheckFacialLoad(const std::string& id, std::function<void()> action, MissingCallback missing = {});

/// Caches every package of the library that the scene uses, and then calls back with true.
void DownLoadAllAssetFromKuvoScene(const pb::KuvoScene& scene, std::function<void(bool)> cb);
void SendLoadPreposing(const std::string& path, const std::string& id);
void SendLoadScene(const std::string& path, const std::string& id);
/// Loads the scene that the loaded package `id` holds, after the packages that its "config.json" lists.
void LoadSceneTest(const std::string& id);

// ---- Icons, by paths such as "icon/pro/pro_box.png"

/// The bytes are empty for an icon that the server does not have, or that is no PNG.
using IconCallback = std::function<void(const std::string& path, const Bytes& png)>;

void GetIcon(const std::string& fullPath, IconCallback replaceCb);
void DownloadIcon(const std::string& fullPath, const std::string& md5, const std::string& url, IconCallback replaceCb);
/// Calls back with an empty path when the icon is not in the cache.
void GetIconsFromCache(const std::string& fullPath, const IconCallback& replaceCb);

// ---- Which items were made for which model. The tables only grow, and may list an item twice.

void LoadServerConfig();
void GetPoseConfig(LabServerTools::ReplyCallback cb);
void SetPoseConfig(const std::string& json);

/// Each files the item under every model that its record is bound to.
void ReadPoseToDic(bool isPose, const std::string& id, const PoseConfigInfo2& pInfo);
void ReadAnimToDic(const std::string& id, const PoseConfigInfo2& pInfo);
void ReadFaceToDic(const std::string& id, const FaceConfigInfo& pInfo);

/// Each fetches all packages of its kind and files them by their own records.
void LoadPose();
void LoadAnim();
void LoadFace();

/// Whether the item was made for a selected actor, or in the case of an animation for a selected prop.
bool IsCurSelectPose(const std::string& id);
bool IsCurSelectHand(const std::string& id);
bool IsCurSelectFace(const std::string& id);
bool IsCurSelectAnim(const std::string& id);

// ---- Display names

void DownloadAssetsTrans();
void UploadAssetsTrans(const std::string& data);
/// From the server's table; empty for an id that it lacks.
std::string GetNameById(const std::string& id);

/// The names that ship with the engine as "AssetsTreeTrans", by library path.
const std::unordered_map<std::string, std::string>& GetAssetJson();
std::optional<std::string> GetAssetsTrans(const std::string& path);

// ---- The types of staging template. The callbacks get the reply as it came.

void GetPreposingType(LabServerTools::ReplyCallback cb);
void SetPreposingType(const std::string& type, const std::string& id, const std::string& name,
                      LabServerTools::ReplyCallback cb);
void DelPreposingType(const std::string& type, const std::string& id, LabServerTools::ReplyCallback cb);

}  // namespace LabAssetsTools
}  // namespace Kuvo3
