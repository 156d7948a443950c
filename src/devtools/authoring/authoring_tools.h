#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/prelude.h"

namespace KuvoLab {

/// Joins several storyboard templates into a new one, on a developer's request. The templates lie at
/// `rootPath`/<id>/<id>.kvm.
class PreposeMergeInspector final : public Component {
public:
    std::vector<std::string> mergeIdList;  ///< The templates to merge, in this order.
    std::string newIdStr = "prepose_cp0602_006";
    std::string newNameStr = "阿尔法-新建";
    /// Where the staging template service keeps its templates, unless it is set otherwise.
    std::filesystem::path rootPath;

    PreposeMergeInspector();

    /// Appends the frames of every listed template, the i-th template's j-th frame named "i_j", and the base ids that
    /// the new template lacks, then writes it. Nothing is written when a template cannot be read.
    void CreateNewPre();
};

/// Opens a storyboard template of the library in the view-only mode when the developer presses G, once the assets
/// that it uses have arrived.
class PreposingTestLoader final : public Component {
public:
    std::string fPath = "preposing/pre/prepose_cp0602_058";  ///< The library path of the template.

    /// Fetches the template's base assets, then opens it.
    static void AddPreposingAssets(const std::string& assetType, const std::string& filePath, const std::string& id);
    /// Queues the view-only mode's entry into the template.
    static void SendLoadPreposing(const std::string& filePath, const std::string& id);

protected:
    void Update() override;
};

namespace AuthoringUtils {

/// Destroys every direct child of `root` whose name begins with `str`, logging what it deletes and what it keeps.
void DelNodes(Transform& root, const std::string& str);
/// Copies the folder `sourcePath` into `destPath`, as a folder of the same name there.
void CopyDirectory(const std::filesystem::path& sourcePath, const std::filesystem::path& destPath);
/// Copies the files (not the folders) of `sourcePath` into `destPath`, made when missing, replacing any there.
void CopyFiles(const std::filesystem::path& sourcePath, const std::filesystem::path& destPath);
/// Copies everything in `sourceDir` into `destDir`.
void CopyFilesNDirectories(const std::filesystem::path& sourceDir, const std::filesystem::path& destDir);

}  // namespace AuthoringUtils

}  // namespace KuvoLab

namespace Kuvo3::Test {

/// Checks a pose library's round trip when it starts: records `target`'s local transform as the one pose of a
/// library, writes the library beside the data folder and reads it back, then gives `target1` that pose.
class TestProtocal final : public Component {
public:
    Ref<Transform> target, target1;

    /// The library file: "Output/1.poseLib" beside the data folder.
    static std::filesystem::path LibraryFile();

protected:
    void OnStart() override;
};

}  // namespace Kuvo3::Test
