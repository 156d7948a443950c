/*
 * Shortens object names to display labels, splits numbered file names into id and index, and tests
 * and relocates asset paths. The label functions for nodes, scene objects and transforms end in
 * the one that takes a name and an index, unless a camera, bone or control has a label of its own.
 * Prop lists are split item by item, and their file names then go through the same suffix rule as
 * single names.
 */
#include "common/utils/names.h"

#include <algorithm>
#include <clocale>
#include <cwctype>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "messages/Resources.pb.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/text/utf8.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {
namespace {

/// In UTF-16 code units, as hosts measure text.
constexpr int kDisplayNameLength = 6;

// Cuts between whole characters, so a surrogate pair is never split. Five letters followed by an
// emoji come to seven units, and the emoji is dropped entirely.
std::string CutToDisplayLength(std::string_view name) {
    std::u32string kept;
    int units = 0;
    for (const char32_t character : ToCodePoints(name)) {
        units += character > 0xFFFF ? 2 : 1;
        if (units > kDisplayNameLength) break;
        kept += character;
    }
    return FromCodePoints(kept);
}

/// In any script, whatever locale the host has chosen.
bool IsLetter(char32_t character) {
    // Created on the first call and kept from then on. If the system lacks this locale, the test
    // falls back to the current one.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return unicode ? iswalpha_l(character, unicode) : std::iswalpha(character);
}

// The check for empty text must come first, because both later tests read the first character.
bool BeginsWithLetterOrDigit(std::string_view text) {
    return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || IsLetter(ToCodePoints(text)[0]));
}

}  // namespace

std::string KuvoStringUtils::GetArchiveNodeName(std::string_view name, int index) {
    // The markers go before the name is cut, so they use up none of its length:
    // "Box_parent(Clone)" with index 3 becomes "Box#3".
    const std::string bare = ReplaceAll(ReplaceAll(name, "_parent", ""), "(Clone)", "");
    return Contains(bare, "Constraint") ? " 约束\n 节点" : fmt::format("{}#{}", CutToDisplayLength(bare), index);
}

std::string KuvoStringUtils::GetArchiveNodeName(const pb::ArchiveNode& node) {
    // A camera with extindex -1 has no number of its own and is labelled like any other node.
    if (node.type() != pb::NodeType::Camera || node.extindex() == -1)
        return GetArchiveNodeName(node.name(), node.index());
    return node.extindex() == 0 ? "默认视图" : fmt::format("摄像机{}", node.extindex());
}

std::string KuvoStringUtils::GetArchiveNodeName(const ArchiveBase& object) {
    return GetArchiveNodeName(object.GetName(), object.index);
}

std::string KuvoStringUtils::GetArchiveNodeName(const Transform& transform) {
    // The order decides for a transform with several of these components: scene object before
    // bone, bone before IK control.
    if (const Ref<ArchiveBase> object = transform.GetComponent<ArchiveBase>()) return GetArchiveNodeName(*object);
    if (const Ref<FKBone> bone = transform.GetComponent<FKBone>()) return EnumName(bone->bonePath);
    if (const Ref<IKCtrl> control = transform.GetComponent<IKCtrl>()) return EnumName(control->ikType);
    return transform.GetName();
}

// The separator itself stays: "a.b.c" cut at a dot gives ".b.c".
std::string KuvoStringUtils::StripBeforeDot(std::string_view input, char c) {
    const size_t at = input.find(c);
    return std::string(at == input.npos ? input : input.substr(at));
}

std::string StrUtils::StrRemoveLetterSuffix(std::string_view name, int& index) {
    // Set first, so that names returned unchanged report 0 as well.
    index = 0;
    const std::vector<std::string> parts = Split(name, "_");
    if (parts.size() != 4 || !BeginsWithLetterOrDigit(parts[3])) return std::string(name);
    // "hair_01_a_03" gives "hair_01_a" and 3; "hair_01_a_b" gives the same name and 0.
    index = TryParse<int>(parts[3]).value_or(0);
    return ReplaceAll(name, "_" + parts[3], "");
}

OrderedMap<std::string, std::vector<PropDesCf>> StrUtils::StrRemoveLetterSuffix2(std::string_view list) {
    OrderedMap<std::string, std::vector<PropDesCf>> byActor;
    for (const std::string& item : Split(ReplaceAll(list, " ", ""), ",")) {
        const std::vector<std::string> parts = Split(item, "&");
        if (parts.size() != 3) continue;
        // The actor's entry is created here, after the form check, so an actor with no valid item
        // does not appear in the map.
        PropDesCf& prop = byActor[parts[0]].emplace_back();
        prop.actorFileName = parts[0];
        prop.boneName = parts[1];
        prop.proFileName = parts[2];
        prop.actorId = StrRemoveLetterSuffix(prop.actorFileName, prop.actorIndex);
        prop.proId = StrRemoveLetterSuffix(prop.proFileName, prop.proIndex);
    }
    return byActor;
}

bool StrUtils::StrIsLetterSuffix(std::string_view name) {
    const std::u32string characters = ToCodePoints(name);
    // Counts characters, not bytes, so a letter of several bytes is still one letter. "a_b" is the
    // shortest match.
    return characters.size() >= 3 && characters[characters.size() - 2] == '_' && IsLetter(characters.back());
}

bool KuvoUtils::IsKvmAsset(std::string_view path) {
    return std::ranges::any_of(kvmAssetList, [path](std::string_view kind) { return Contains(path, kind); });
}

bool KuvoUtils::IsKvmPath(std::string_view path) {
    // The slash makes this stricter than IsKvmAsset: "scenery/x" passes there but not here.
    return std::ranges::any_of(kvmAssetList, [path](auto kind) { return Contains(path, fmt::format("{}/", kind)); });
}

std::string KuvoUtils::FixAssetPathInKuvoTest(std::string_view path) {
    constexpr std::string_view kCache = "kuvolab_file_cache";
    const std::string cleaned = ReplaceAll(path, "kvb.kvb", "");
    const size_t at = cleaned.find(kCache);
    // Without the cache folder in it, the input is taken as an id: "abc" becomes
    // "kuvolab_file_cache/abc.kvb" in the data folder.
    if (at == cleaned.npos) return fmt::format("{}/{}/{}.kvb", DataFolder().string(), kCache, cleaned);
    // Keeps the separator in front of the cache folder, or adds one when the path begins with that
    // folder, and so swaps everything before it for this machine's data folder.
    return DataFolder().string() + (at == 0 ? "/" + cleaned : cleaned.substr(at - 1));
}

}  // namespace Kuvo3
