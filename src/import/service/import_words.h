#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class HumanoidMapper;
struct ModelData;
}  // namespace platform

namespace Kuvo3 {

// What an import tells the person who picked the file, in their own words: its name, what went wrong and what to do.
// The host and the log keep the readers' own texts beside these.

/// A refused model file: "“walk.bvh”无法读取：文件里只有动作，没有模型。请把它作为动作导入". Empty when `fault`, a
/// reader's or an import's own reason, is none that a model file is refused for.
std::string RefusalInWords(const std::filesystem::path& file, std::string_view fault);

/// The same, or `fault` itself when it has no words here.
std::string RefusalOnScreen(const std::filesystem::path& file, const std::string& fault);

/// What an imported model came without, said on the screen: "“spider.obj”已导入，但缺少图片“eyes.jpg”（不在模型旁边）".
/// Each of `untaken` is a reader's or an import's text, "the picture \"eyes.jpg\": it is not beside the model".
std::string UntakenInWords(std::string_view file, const std::vector<std::string>& untaken);

/// Each motion that came with keys past its end, which were cut off: "“walk.b3d”的动作“Take 001”多了一帧，已截去".
std::vector<std::string> CutMotionsInWords(const std::filesystem::path& file, const platform::ModelData& model);

/// Tells the host (a `CatchedError` of `kCutMotionError`), the screen and the log of the motions that `model` had cut,
/// if any. The last thing said, for a page that keeps it; empty when nothing was.
std::string TellCutMotions(const std::filesystem::path& file, const platform::ModelData& model);

/// Why a model did not become a figure by the bone table `table` of `kind` ("CC"): the bones it lacks, and, where
/// another table finds them, which kind to import it as instead, or else that it comes in as a prop whose bones can be
/// posed one by one; a file without a mesh (`hasMesh` false), which no prop takes, comes in as a motion instead.
std::string NoFigureInWords(const std::filesystem::path& file, std::string_view kind,
                            const platform::HumanoidMapper& table, const std::vector<std::string>& nodeNames,
                            bool hasMesh);

}  // namespace Kuvo3
