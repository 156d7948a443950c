/*
 * Deletes child nodes by name prefix and copies files and folders for the authoring tools.
 * Whole-tree copies are handed to the shared Kuvo3 utilities, while the flat copy walks the folder
 * itself.
 */
#include "devtools/authoring/authoring_utils.h"

#include "common/tools/utils.h"

namespace KuvoLab {

namespace fs = std::filesystem;

namespace AuthoringUtils {

void DelNodes(Transform& root, const std::string& str) {
    Log("{}", root.ChildCount());
    std::vector<Ref<SceneObject>> doomed;
    for (const Ref<Transform>& child : root.Children()) {
        const std::string& name = child->GetObject().name;
        if (name.starts_with(str)) {
            Log("DEL : {}", name);
            doomed.emplace_back(child->GetObject());
        } else {
            Log("{}", name);
        }
    }
    // Runs after the walk over the children, so that the list is not altered while it is being
    // iterated.
    for (const Ref<SceneObject>& object : doomed) object->Destroy();
}

void CopyDirectory(const fs::path& sourcePath, const fs::path& destPath) {
    // The folder's own name is appended here: copying a/b into out targets out/b.
    // CopyFilesNDirectories passes its destination unchanged, so there the contents land directly
    // in it.
    Kuvo3::Utils::CopyDirectory(sourcePath, destPath / sourcePath.filename(), Kuvo3::Utils::ExistingFiles::Replace);
}

void CopyFiles(const fs::path& sourcePath, const fs::path& destPath) {
    fs::create_directories(destPath);
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath)) {
        if (!entry.is_directory()) {
            fs::copy_file(entry.path(), destPath / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
}

void CopyFilesNDirectories(const fs::path& sourceDir, const fs::path& destDir) {
    Kuvo3::Utils::CopyDirectory(sourceDir, destDir, Kuvo3::Utils::ExistingFiles::Replace);
}

}  // namespace AuthoringUtils

}  // namespace KuvoLab
