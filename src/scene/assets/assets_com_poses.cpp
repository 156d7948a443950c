/*
 * Each member here passes its own qualified name to NotBuilt and uses none of its arguments, which
 * is why the parameters have no names.
 */
#include "core/not_built.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {

std::optional<pb::DIYPreposing> AssetsCom::AddPreposing(const std::string&, const std::string&) {
    NotBuilt("AssetsCom::AddPreposing");
    // An empty optional tells the caller that there is no preposing, so test the result before
    // reading it.
    return {};
}

void AssetsCom::PlayLocalPose(const pb::Frame&, pb::PlayPose::PoseType, int) { NotBuilt("AssetsCom::PlayLocalPose"); }
void AssetsCom::PlayLocalFace(const pb::FaceFrame&, int) { NotBuilt("AssetsCom::PlayLocalFace"); }

void AssetsCom::AddPose(const std::string&, const std::string&) { NotBuilt("AssetsCom::AddPose"); }

void AssetsCom::AddAnim(const std::string&, const std::string&) { NotBuilt("AssetsCom::AddAnim"); }

void AssetsCom::AddFace(const std::string&, const std::string&) { NotBuilt("AssetsCom::AddFace"); }

}  // namespace Kuvo3
