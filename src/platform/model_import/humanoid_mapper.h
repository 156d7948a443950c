#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/humanoid/avatar.h"

namespace platform {

class Transform;

/// A table of names that models of one family give each humanoid bone, tried in order.
class HumanoidMapper {
public:
    HumanoidMapper() = default;
    explicit HumanoidMapper(PerBone<std::vector<std::string>> candidates) : candidates_(std::move(candidates)) {}

    /// A table in JSON: an object with a list of names for each bone, named as stored poses name them ("LeftUpperArm").
    /// Throws for a bone that does not exist.
    static HumanoidMapper FromJson(std::string_view json, std::string_view source);
    /// A resource of the engine, such as "Mappers/Avatar/DazByNameHumanoidAvatarMapper". Throws when there is none.
    static HumanoidMapper Load(std::string_view path);

    /// The bones that the model below `root` has, each by the first candidate name found there.
    BoneMap Map(Transform& root) const;

    const std::vector<std::string>& Candidates(HumanBone bone) const { return candidates_[bone]; }

private:
    PerBone<std::vector<std::string>> candidates_;
};

}  // namespace platform
