/*
 * Turns a JSON table of candidate names into a per-bone list, then picks for each bone the first
 * name that occurs in a given model. Loading reads the text and hands it to the parser, which
 * throws on the first malformed entry, so no half-filled mapper gets out.
 */
#include "platform/model_import/humanoid_mapper.h"

#include "platform/assets/resources.h"
#include "platform/io/json.h"
#include "platform/scene/transform.h"

namespace platform {

HumanoidMapper HumanoidMapper::FromJson(std::string_view json, std::string_view source) {
    const Json table = ParseJson(json, source);
    if (!table.is_object()) throw Error("{} holds no table of bone names", source);
    PerBone<std::vector<std::string>> candidates;
    for (const auto& [boneName, names] : table.items()) {
        const std::optional<HumanBone> bone = FindHumanBone(boneName);
        // LastBone is refused even when the lookup yields it, so no list is ever filed under it.
        if (!bone || *bone == HumanBone::LastBone) throw Error("{} names the unknown bone \"{}\"", source, boneName);
        if (!names.is_array()) throw Error("{} gives \"{}\" no list of names", source, boneName);
        for (const Json& name : names) {
            if (!name.is_string()) throw Error("{} gives \"{}\" a name that is no text", source, boneName);
            // File order is kept because Map treats it as priority.
            candidates[*bone].push_back(name.get<std::string>());
        }
    }
    return HumanoidMapper(std::move(candidates));
}

HumanoidMapper HumanoidMapper::Load(std::string_view path) {
    const std::optional<std::string> text = Resources::Read(path);
    if (!text) throw Error("There is no bone table {}", path);
    return FromJson(*text, path);
}

BoneMap HumanoidMapper::Map(Transform& root) const {
    BoneMap map;
    for (const HumanBone bone : kHumanBones) {
        for (const std::string& name : candidates_[bone]) {
            // With candidates "A", "B" and only "B" in the model, the bone gets "B"; with neither,
            // it has no entry in the map.
            if (!FindNearest(root, name)) continue;
            map.emplace_back(bone, name);
            break;
        }
    }
    return map;
}

}  // namespace platform
