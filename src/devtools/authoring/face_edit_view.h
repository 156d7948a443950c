#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "ui/framework/base_view.h"

namespace kuvo3 {
class KuvoAnim;
}

namespace platform {
class Button;
class TextInput;
}  // namespace platform

namespace KuvoLab {

/// Where content authors keep a figure's expressions and its blend-shape, finger and toe drives, as the files that its
/// face and drive packages are built from. It writes files only, in per-figure folders under `dataPath`:
/// "assets/face/face_<figure>/<name>.bytes" and "assets/drive/drive_<figure>/{blendshap,finger,toe}/<name>.bytes".
/// Every name must be a plain file name; a tip says when it is not, and another whether the file was written.
class FaceEditView final : public BaseView {
public:
    Ref<Button> saveSceneBtn;   ///< Saves the expression of the face.
    Ref<TextInput> preIdInput;  ///< Its name.
    Ref<Button> saveDriveBtn, saveFingerBtn, saveToeBtn;
    Ref<TextInput> driveIdInput;  ///< The name of the drive.

    /// The application's data folder, where the trees of the figures' sources lie.
    std::filesystem::path dataPath;

    /// The rig names of the finger bones ("LeftHandIndex1" … "RightHandThumb4") and of the toe bones
    /// ("LeftFootIndex1" … "RightFootExtraFinger4").
    const std::set<std::string> fingerBones, toeBone;

    FaceEditView();

    void Init() override;

    void OnSaveFace();
    void OnSaveDrive();
    void OnSaveFinger() { SaveBoneDrive("finger", fingerBones); }
    void OnSaveToe() { SaveBoneDrive("toe", toeBone); }

    /// `anim` with only the Euler rotation curves of the bones of `bones` that are not IK handles, named `name`.
    static void KeepBoneRotations(kuvo3::KuvoAnim& anim, const std::set<std::string>& bones, const std::string& name);

private:
    void SaveBoneDrive(const std::string& kind, const std::set<std::string>& bones);
};

}  // namespace KuvoLab
