/*
 * Loads resources, atlas sprites and plain downloads, and writes files. Loads by path turn an
 * exception into a posted tip and an empty result, whereas `GetSpriteFromPacker` and the
 * `SaveFile` without a name let one through to their caller. Atlases are shared through the
 * dictionary in `ResModel`, and `GetInstance` keeps the manager it finds in an engine-local slot.
 */
#include "ui/managers/res_manager.h"

#include "common/models/editor_models.h"
#include "common/models/game_model.h"
#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/canvas/sprite_atlas.h"
#include "platform/io/files.h"
#include "ui/managers/net_manager.h"

namespace KuvoLab {
namespace {

struct Registered {
    Ref<ResManager> instance;
};

}  // namespace

void PostTip(const std::string& message) { EventManager::Post(UIEvent::SHOW_TIPS, message); }

// The kept reference tests false before the first lookup and again once the manager has gone, so
// both cases search anew. A search that finds none leaves the slot empty, and the next call
// repeats it.
Ref<ResManager> ResManager::GetInstance() {
    Ref<ResManager>& instance = EngineLocal<Registered>().instance;
    if (!instance) instance = GameModel::GetController<ResManager>();
    return instance;
}

void ResManager::Init() { BaseManager::Init(); }

std::shared_ptr<BaseRequest> ResManager::Get(std::string path, ResponseDelegate del, NullDelegate err,
                                             bool /*isCache*/) {
    const Ref<NetManager> net = NetManager::GetInstance();
    if (!net) throw Error("Nothing can be downloaded before the request manager has started");
    // The failure reply is dropped here, because `err` takes no arguments; an empty `err` is
    // allowed.
    return net->Get(std::move(path), NETWORK_TYPE::NORMAL, std::move(del), [err](const HttpResponse&) {
        if (err) err();
    });
}

Shared<ObjectTemplate> ResManager::LoadResources(std::string_view path) {
    try {
        return Resources::Load<ObjectTemplate>(path);
    } catch (const std::exception& failure) {
        LogTools::LogError(failure, "");
        PostTip("资源加载出错");
        return nullptr;
    }
}

Shared<Resource> ResManager::LoadAny(std::type_index kind, std::string_view path) {
    try {
        return Resources::detail::Load(kind, path);
    } catch (const std::exception&) {
        PostTip("资源加载出错");
        return nullptr;
    }
}

// `acr` is taken by value so that the coroutine holds its own share: `request` refers into it
// across the wait.
Routine ResManager::LoadBundle(Shared<AssetRequest> acr, OnResBundleLoad del) {
    if (!acr) throw Error("There is no asset request to wait for");
    const AssetRequest& request = *acr;
    co_await Until([&request] { return request.isDone; });
    if (del) del(nullptr, request.asset);
}

Shared<Sprite> ResManager::GetSpriteFromPacker(std::string_view pack_name, std::string_view sName) {
    // "Common" and "Btn_OK" become the key "common" and the sprite "btn_ok"; the atlas path ends
    // in the lower-case name too.
    const std::string pack = ToLower(pack_name), name = ToLower(sName);
    // A missing atlas is kept as none, so that it is not looked for again.
    auto& packs = ResModel::Instance()._spriteDict;
    auto found = packs.find(pack);
    if (found == packs.end()) {
        // The entry is added only after the load returns, so a load that throws is not remembered
        // and is tried again.
        found = packs.emplace(pack, Resources::Load<SpriteAtlas>(std::string(PathTools::PATH_SPRITE_UI) + pack)).first;
    }
    const Shared<SpriteAtlas> atlas = found->second.As<SpriteAtlas>();
    const Shared<Sprite> sprite = atlas ? atlas->GetSprite(name) : nullptr;
    if (!sprite) LogTools::Log("图集:" + pack + "中sprite:" + name + ";不存在");
    return sprite;
}

void ResManager::SaveFile(const std::filesystem::path& path, ByteView data, const NullDelegate& /*del*/) {
    WriteFile(WithFolderCreated(path), data);
}

void ResManager::SaveFile(const std::filesystem::path& path, std::string_view name, ByteView data) {
    // `ConfinePath` is called inside the `try`, so a rejected name takes the same way out as a
    // failed write.
    try {
        // The name may come from a server or a file: it stays inside the folder.
        const std::filesystem::path file = ConfinePath(path, name);
        WriteFile(WithFolderCreated(file), data);
    } catch (const std::exception& failure) {
        LogTools::LogError(failure, "");
        PostTip(fmt::format("文件保存出错:{}", name));
    }
}

// Unlike the named `SaveFile`, a failure here reaches the log but posts no tip.
void ResManager::SaveFileAsync(const std::filesystem::path& path, std::string_view json, const NullDelegate& /*del*/) {
    try {
        WriteFile(WithFolderCreated(path), json);
    } catch (const std::exception& failure) {
        LogTools::LogError(failure, "");
    }
}

}  // namespace KuvoLab
