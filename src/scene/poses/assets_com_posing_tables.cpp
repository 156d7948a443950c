// The tables that are read after every scene load: joint limits, and the texts of face sliders.

#include "actor/rig/limits/limit_joint_angle.h"
#include "platform/assets/resources.h"
#include "platform/io/json.h"
#include "scene/assets/assets_com.h"

namespace KuvoLab {
BOOST_DESCRIBE_STRUCT(BoneLimitInfo, (), (upLimit, leftLimit, downLimit, rightLimit, twistLimit))
}

namespace Kuvo3 {

BOOST_DESCRIBE_STRUCT(FaceTextTranslate, (), (partTranslateDic, subTranslateDic))

void AssetsCom::OnReadBoneLimited() {
    constexpr std::string_view kResource = "Configs/BoneLitmited";
    const std::optional<std::string> text = Resources::Read(kResource);
    // Without the text nothing is registered here, so limits set earlier stay in force.
    if (!text) return;
    for (auto [name, limit] : ParseRecord<OrderedMap<std::string, BoneLimitInfo>>(*text, kResource)) {
        // The record's key becomes the limit's path. A name that is no BonePath value is not
        // dropped but registered under None, as is each further unknown name.
        limit.path = TryParseEnum<BonePath>(name).value_or(BonePath::None);
        LimitJointAngle::SetBoneLimitInfo(limit.path, limit);
    }
}

void AssetsCom::OnReadFaceDesTranslate() {
    constexpr std::string_view kResource = "Configs/FaceDesTranslate";
    if (const std::optional<std::string> text = Resources::Read(kResource)) {
        // Both dictionaries are replaced together; when the resource gives no text, the earlier
        // ones stay.
        faceTextTranslate = ParseRecord<FaceTextTranslate>(*text, kResource);
    }
}

std::string AssetsCom::GetFaceTextTranslateByKey(const std::string& key, bool isTitle) const {
    const auto& texts = isTitle ? faceTextTranslate.partTranslateDic : faceTextTranslate.subTranslateDic;
    const auto text = texts.find(key);
    // An unknown key and an entry with empty text are treated alike: the key itself comes back, so
    // an untranslated slider still has a label.
    return text == texts.end() || text->second.empty() ? key : text->second;
}

}  // namespace Kuvo3
