#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Kuvo3 {

struct RawMMDModel;

/// Copies the pictures that an MMD model names, from the folder that the model lies in, into `item`, at the same
/// places below it, where the model's builder looks for them. The shared toon ramps are the engine's own and are not
/// copied; a name that leads out of the folder is not followed, and a picture already in `item` is kept. Returns one
/// line for each picture that it could not take or that does not decode, saying why; the model loads without those.
/// Throws when the model cannot be read.
std::vector<std::string> CopyMmdModelTextures(const std::filesystem::path& model, const std::filesystem::path& item);

/// The same lines for a model that is loaded where it lies: the pictures that it names and that are not beside it,
/// that lead out of its folder or that do not decode. Copies nothing. Any thread.
std::vector<std::string> UntakenMmdModelTextures(const std::filesystem::path& model);
/// The same for a model already read from `model`, so that its file is not read again, nor its faults logged twice.
std::vector<std::string> UntakenMmdModelTextures(const RawMMDModel& raw, const std::filesystem::path& model);

}  // namespace Kuvo3
