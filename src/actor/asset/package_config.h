#pragma once

#include "actor/asset/kuvo_asset.h"
#include "platform/io/json.h"

// Reads the JSON items of a package. This header is slow to compile: include it from .cpp files.

namespace Kuvo3 {

BOOST_DESCRIBE_STRUCT(kuvo_point, (), (id, point_name, point_desc))
BOOST_DESCRIBE_STRUCT(kuvo_face, (), (id, face_name, face_desc))
BOOST_DESCRIBE_STRUCT(PoseConfigInfo2, (), (display_name, name, id, bingding))
BOOST_DESCRIBE_STRUCT(FaceConfigInfo, (), (displayName, filename, faceType, bingding, actor_type))
BOOST_DESCRIBE_STRUCT(BoneMask, (), (bone_name))

template <class T>
std::optional<std::vector<T>> KuvoAsset::GetConfig(const std::string& key) const {
    return GetConfig2<std::vector<T>>(key);
}

template <class T>
std::optional<T> KuvoAsset::GetConfig2(const std::string& key) const {
    const auto item = configs.find(key);
    if (item == configs.end()) return std::nullopt;
    const Package& package = *bundle;  // Throws once the package is closed.
    std::any& record = records_[{key, typeid(T)}];
    if (!record.has_value()) {
        const std::optional<std::string> text = package.Read(item->second);
        if (!text) return std::nullopt;
        record = ParseRecord<T>(*text, package.GetName() + ": " + item->second);
    }
    return std::any_cast<const T&>(record);
}

}  // namespace Kuvo3
