#include "import/service/import_words.h"

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "import/vmd/cut_motion_notice.h"
#include "messages/Common.pb.h"
#include "platform/model_import/humanoid_mapper.h"
#include "platform/model_import/model_data.h"

namespace Kuvo3 {
namespace {

/// A cause that a model file is refused for, known by a phrase of the reader's text, told as a person would say it.
struct Cause {
    std::string_view phrase;
    std::string_view inWords;
    std::string_view whatToDo;
};

// The first whose phrase the reader's text holds tells it; the more particular ones come first.
constexpr Cause kCauses[] = {
    {"holds no mesh to draw", "文件里只有动作，没有可以显示的模型", "请把它作为动画导入"},
    {"hides every mesh it holds", "文件里的模型都被设成了隐藏", "请在制作它的软件里显示模型后重新导出"},
    {"has no humanoid skeleton", "找不到人形骨骼", "请把它作为道具导入，它的骨骼可以逐根摆姿势"},
    {"not made of triangles", "模型里有点或线，不是三角形组成的面", "请导出为三角形网格"},
    {"KHR_draco_mesh_compression", "模型用了这里不能读取的网格压缩", "请导出不压缩的文件"},
    {"EXT_meshopt_compression", "模型用了这里不能读取的网格压缩", "请导出不压缩的文件"},
    {"KHR_texture_basisu", "模型的图片是这里不能读取的KTX2格式", "请导出PNG或JPEG图片"},
    {"is a camera motion, with no keys of a figure", "这是镜头动画，没有角色骨骼或表情的关键帧",
     "镜头动画请在 镜头 里导入"},
    {"is a figure's motion, with no camera keys", "这是角色动画，没有镜头的关键帧", "角色动画请在 动画 里导入"},
    {"has no camera keys", "文件里没有镜头的关键帧", "角色动画请在 动画 里导入"},
    {"FBX camera motions are not converted", "FBX文件里的镜头动画在这里不能转换",
     "请导出为MMD镜头动画（.vmd），在 镜头 的 MMD 里导入"},
    {"could not be unpacked", "压缩包无法解开", "请确认压缩包完整后重试"},
    {"holds no model", "压缩包里没有模型文件", "请把模型和它的图片一起压缩后重试"},
    {"There is no model file", "文件不存在", "请重新选择文件"},
    {"holds a NUL character", "文件路径里有无法使用的字符", "请给文件换个名字后重试"},
    {"a loose \".gltf\"", "单独的.gltf文件缺少它的数据文件", "请把它和同目录的文件一起压缩成zip导入"},
    {"cut short", "文件不完整，可能没有下载或复制完", "请重新下载或复制这个文件"},
    {"ends early", "文件不完整，可能没有下载或复制完", "请重新下载或复制这个文件"},
    {"The file ends", "文件不完整，可能没有下载或复制完", "请重新下载或复制这个文件"},
    {"The motion ends inside", "文件不完整，可能没有下载或复制完", "请重新下载或复制这个文件"},
    {"could not be read", "文件已损坏，或者不是这里能读取的格式", "请用制作它的软件重新导出"},
    {"cannot be read", "文件已损坏，或者不是这里能读取的格式", "请用制作它的软件重新导出"},
};

/// A kind of thing that a model came without, known by how the readers begin its text.
struct UntakenKind {
    std::string_view opening;
    std::string_view inWords;
};
constexpr UntakenKind kUntakenKinds[] = {
    {"the picture of texture ", "贴图"}, {"the picture ", "图片"}, {"the file ", "文件"}, {"the morph ", "变形"},
    {"the extension ", "扩展"},
};

/// Why it was left out, known by a phrase of the text; anything else could not be read.
constexpr std::pair<std::string_view, std::string_view> kUntakenCauses[] = {
    {"beside the model", "不在模型旁边"},    {"leads out of the model's folder", "路径指向模型文件夹之外"},
    {"KTX2", "是这里不能读取的KTX2格式"},    {"not read here", "这里不能读取"},
    {"cannot be read here", "这里不能读取"},
};

/// One thing left out, in words: "图片“eyes.jpg”（不在模型旁边）".
std::string UntakenItemInWords(std::string_view item) {
    const auto kind =
        std::ranges::find_if(kUntakenKinds, [item](const UntakenKind& k) { return item.starts_with(k.opening); });
    const size_t colon = item.find(": ");
    std::string_view name = item.substr(0, colon);
    std::string_view what = "一项内容";
    if (kind != std::ranges::end(kUntakenKinds)) {
        name.remove_prefix(kind->opening.size());
        what = kind->inWords;
    }
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    const std::string_view why = colon == item.npos ? std::string_view() : item.substr(colon + 2);
    const auto cause =
        std::ranges::find_if(kUntakenCauses, [why](const auto& c) { return why.find(c.first) != why.npos; });
    return fmt::format("{}“{}”（{}）", what, name,
                       cause == std::ranges::end(kUntakenCauses) ? "无法读取" : cause->second);
}

/// "一", "两" and then digits, as frames are counted aloud.
std::string Count(int count) { return count == 1 ? "一" : count == 2 ? "两" : std::to_string(count); }

/// The bone tables of the figure kinds, and the one for skeletons that no figure kind takes.
struct FigureTable {
    std::string_view kind;  ///< The label of its figure kind; empty for none.
    std::string_view resource;
};
constexpr FigureTable kFigureTables[] = {
    {"CC", "Mappers/Avatar/iCloneByNameHumanoidAvatarMapper"},
    {"Daz", "Mappers/Avatar/DazByNameHumanoidAvatarMapper"},
    {"", "Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper"},
};

/// The required bones that `table` finds none of its names for among `nodeNames`.
std::vector<HumanBone> MissingBones(const platform::HumanoidMapper& table, const std::vector<std::string>& nodeNames) {
    std::vector<HumanBone> missing;
    for (const HumanBone bone : kHumanBones) {
        if (!IsRequiredBone(bone)) continue;
        const std::vector<std::string>& names = table.Candidates(bone);
        if (std::ranges::none_of(names, [&](const std::string& name) {
                return std::ranges::find(nodeNames, name) != nodeNames.end();
            })) {
            missing.push_back(bone);
        }
    }
    return missing;
}

}  // namespace

std::string RefusalInWords(const std::filesystem::path& file, std::string_view fault) {
    const auto cause =
        std::ranges::find_if(kCauses, [&](const Cause& c) { return fault.find(c.phrase) != fault.npos; });
    if (cause == std::ranges::end(kCauses)) return {};
    return fmt::format("“{}”无法读取：{}。{}", file.filename().string(), cause->inWords, cause->whatToDo);
}

std::string UntakenInWords(std::string_view file, const std::vector<std::string>& untaken) {
    std::vector<std::string> items;
    for (const std::string& item : untaken) items.push_back(UntakenItemInWords(item));
    return fmt::format("“{}”已导入，但缺少{}", file, fmt::join(items, "；"));
}

std::string RefusalOnScreen(const std::filesystem::path& file, const std::string& fault) {
    std::string inWords = RefusalInWords(file, fault);
    return inWords.empty() ? fault : inWords;
}

std::vector<std::string> CutMotionsInWords(const std::filesystem::path& file, const platform::ModelData& model) {
    std::vector<std::string> said;
    for (const platform::ModelData::CutMotion& cut : model.cutMotions) {
        said.push_back(
            fmt::format("“{}”的动作“{}”多了{}帧，已截去", file.filename().string(), cut.motion, Count(cut.frames)));
    }
    return said;
}

std::string TellCutMotions(const std::filesystem::path& file, const platform::ModelData& model) {
    const std::vector<std::string> said = CutMotionsInWords(file, model);
    for (size_t i = 0; i < said.size(); ++i) {
        const platform::ModelData::CutMotion& cut = model.cutMotions[i];
        const std::string forHost = fmt::format("{}: the motion \"{}\" had keys {} frame{} past its end, cut off there",
                                                file.string(), cut.motion, cut.frames, cut.frames == 1 ? "" : "s");
        LogWarning("{} ({})", forHost, said[i]);
        pb::CatchedError error;
        error.set_errcode(kCutMotionError);
        error.set_errmsg(forHost);
        ProtocalTools::SendProtocal(pb::Command::CatchedError, error);
        EventManager::Post(UIEvent::SHOW_TIPS, said[i]);
    }
    return said.empty() ? std::string() : said.back();
}

std::string NoFigureInWords(const std::filesystem::path& file, std::string_view kind,
                            const platform::HumanoidMapper& table, const std::vector<std::string>& nodeNames,
                            bool hasMesh) {
    const std::string name = file.filename().string();
    const std::vector<HumanBone> missing = MissingBones(table, nodeNames);
    std::string lacks;
    for (size_t i = 0; i < missing.size() && i < 3; ++i) {
        lacks += fmt::format("{}“{}”", i ? "、" : "",
                             table.Candidates(missing[i]).empty() ? std::string(BoneName(missing[i]))
                                                                  : table.Candidates(missing[i]).front());
    }
    if (missing.size() > 3) lacks += "等";
    const std::string why = missing.empty()
                                ? fmt::format("“{}”不能作为{}角色：它的骨骼连不成完整的人形", name, kind)
                                : fmt::format("“{}”不能作为{}角色：找不到{}角色的骨骼{}", name, kind, kind, lacks);
    // A file of bones and motions alone would be refused as a prop too: what it can become is a motion.
    constexpr std::string_view kAsMotion = "文件里只有骨骼和动作，没有可以显示的模型，请把它作为动画导入";
    // Another table that finds every bone tells what the figure is.
    for (const FigureTable& other : kFigureTables) {
        if (other.kind == kind) continue;
        if (!MissingBones(platform::HumanoidMapper::Load(other.resource), nodeNames).empty()) continue;
        if (!other.kind.empty())
            return fmt::format("{}。它的骨骼是{}角色的，请选择“{}”重新导入", why, other.kind, other.kind);
        return fmt::format("{}。它的骨骼是另一种常见的人形骨骼，角色里没有这一类；{}", why,
                           hasMesh ? std::string_view("请把它作为道具导入，骨骼可以逐根摆姿势") : kAsMotion);
    }
    return fmt::format("{}。{}", why,
                       hasMesh ? std::string_view("请把它作为道具导入，它的骨骼可以逐根摆姿势") : kAsMotion);
}

}  // namespace Kuvo3
