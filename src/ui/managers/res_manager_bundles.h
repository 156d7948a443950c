/*
 * Downloads a package, opens it from the bytes of the reply and hands the whole package or one
 * asset to the receiver. `GetBundle` goes through `GetRes` to the `GetAssetBundle` that takes a
 * network type, and its reply handler ends in `OnLoadBundle`. The asset type `T` is passed along
 * the whole chain, since only the last step uses it.
 */
#pragma once

// The resource manager's package downloads, apart from "res_manager.h" because a package's items are read here.

#include <exception>

#include "common/tools/log_tools.h"
#include "platform/assets/package.h"
#include "platform/net/http.h"
#include "ui/managers/net_manager.h"
#include "ui/managers/res_manager.h"

namespace KuvoLab {

// `bundle` is a share of its own: for a single asset it is let go on return, while for a whole
// package `del` receives a share that can keep it open. Without a bundle `del` is not called.
template <class T>
void ResManager::OnLoadBundle(Shared<Package> bundle, const std::string& resName, const OnResBundleLoad& del) {
    if (!bundle) return;
    if constexpr (std::is_same_v<T, Package>) {
        del(bundle, nullptr);
    } else {
        Shared<T> asset = bundle->Load<T>(resName);
        if (!asset) {
            // The loop runs to the end, so of two items with exactly this name the second is kept.
            for (const Shared<T>& each : bundle->LoadAll<T>()) {
                if (each->name == resName) asset = each;
            }
        }
        del(nullptr, asset);
    }
}

template <class T>
std::shared_ptr<BaseRequest> ResManager::GetAssetBundle(const std::string& path, const std::string& resName,
                                                        bool /*isCache*/, NETWORK_TYPE netType, OnResBundleLoad del,
                                                        NullDelegate err) {
    const Ref<NetManager> net = NetManager::GetInstance();
    if (!net) throw Error("Packages cannot be downloaded before the request manager has started");
    const auto fail = [err] {
        if (err) err();
    };
    // The handlers run later, so they hold copies of the path, the name and the callbacks. They do
    // not capture the manager, as `OnLoadBundle` is static.
    return net->Get(
        path, netType,
        [path, resName, del, fail](const HttpResponse& response) {
            if (response.body.empty()) return;
            try {
                Shared<Package> bundle;
                // The inner `try` gives unreadable bytes their own log text. The outer one covers
                // taking the asset out and `del` itself, so a `del` that throws is followed by a
                // call of `err`.
                try {
                    bundle = MakeShared<Package>(response.body, path);
                } catch (const std::exception& unreadable) {
                    LogTools::LogError(fmt::format("加载bundle失败\n{}", unreadable.what()));
                    return fail();
                }
                OnLoadBundle<T>(std::move(bundle), resName, del);
            } catch (const std::exception& failure) {
                LogTools::LogError(fmt::format("加载bundle错\n{}\n", failure.what()));
                fail();
            }
        },
        [path, resName, fail](const HttpResponse& response) {
            LogTools::LogError(fmt::format("下载出错{}\n地址:{}\n资源名称{}", response.error, path, resName));
            fail();
        });
}

template <class T>
std::shared_ptr<BaseRequest> ResManager::GetAssetBundle(const std::string& path, const std::string& resName,
                                                        bool isCache, OnResBundleLoad del, NullDelegate err) {
    return GetAssetBundle<T>(path, resName, isCache, NETWORK_TYPE::NORMAL, std::move(del), std::move(err));
}

template <class T>
std::shared_ptr<BaseRequest> ResManager::GetRes(const std::string& path, const std::string& resName, NETWORK_TYPE type,
                                                bool isCache, OnResBundleLoad del, NullDelegate err) {
    if (path.empty()) return nullptr;
    return GetAssetBundle<T>(path, resName, isCache, type, std::move(del), std::move(err));
}

// The type and the cache flag stand in a different order here than in `GetRes` and
// `GetAssetBundle`.
template <class T>
std::shared_ptr<BaseRequest> ResManager::GetBundle(const std::string& path, const std::string& resName,
                                                   NETWORK_TYPE type, OnResBundleLoad del, NullDelegate err,
                                                   bool isCache) {
    const Ref<ResManager> manager = GetInstance();
    // This is checked before the path, so without a manager even an empty `path` throws instead of
    // giving none.
    if (!manager) throw Error("Packages cannot be downloaded before the resource manager has started");
    return manager->GetRes<T>(path, resName, type, isCache, std::move(del), std::move(err));
}

}  // namespace KuvoLab
