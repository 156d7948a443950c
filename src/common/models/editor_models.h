#pragma once

#include <map>
#include <string>

#include "common/models/base_model.h"
#include "platform/post/volume_profile.h"

namespace platform {
class Camera;
class Light;
class Package;
class RawImage;
class Volume;
}  // namespace platform

namespace KuvoLab {

/// The tool settings that the left bar and the settings manager switch.
class GlobalSettingModel final : public BaseModel<GlobalSettingModel> {
public:
    int gidzmoType = 0;    ///< Cycled 1, 2, 3, 1, ...
    int ikType = 2;        ///< 0 FK, 1 IK, 2 mixed ("FK", "IK", "混合").
    int coordType = 1;     ///< 0 world ("世界坐标"), 1 local ("本地坐标").
    int controlStyle = 0;  ///< 0 or 1.
};

/// The scene's post-processing volume.
class RenderModel final : public BaseModel<RenderModel> {
public:
    Ref<Volume> volume;

    /// The first running volume of the loaded scenes, looked up again once it has gone; none when there is none.
    Ref<Volume> GetVolume();
    /// The override of that kind in the volume's profile. One that is missing is added, switched off. Throws without a
    /// volume.
    template <class T>
    T& GetVolumeComponet() {
        VolumeProfile& profile = Profile();
        if (T* found = profile.template Find<T>()) return *found;
        T& added = profile.template GetOrAdd<T>();
        added.active = false;
        return added;
    }

private:
    VolumeProfile& Profile();
};

/// The packages that the editor keeps loaded, by name, and its sprite sheets.
class ResModel final : public BaseModel<ResModel> {
public:
    std::map<std::string, Shared<Resource>> _spriteDict;
    std::map<std::string, Shared<Package>, std::less<>> _cacheBundle;

    /// The kept package of that name; otherwise an open one of that name, which is not kept; otherwise none.
    Shared<Package> GetAssetBundle(std::string_view key) const;
    /// Keeps it under its name, in place of an earlier one.
    void SetAssetBundle(Shared<Package> ab);
    void RemoveAssetBundle(std::string_view key);
};

/// The cameras and lights that the editor's views use.
class CameraModel final : public BaseModel<CameraModel> {
public:
    Ref<Camera> uiCam;
    Ref<Camera> captureCam;
    Ref<Light> mainLight;
    Ref<Light> headLight;
    Ref<Camera> rtgCam;
    bool isOrbit = true;

    Ref<Camera> GetCaputreCam() const { return captureCam; }
    /// The light of the active object "defaultlight", found on first use.
    Ref<Light> GetMainLight();
    /// The light on the child "light" of the capture camera.
    Ref<Light> GetHeadLight();
    /// The camera of the active object "UiLayer/UICamera", looked up again once it has gone.
    Ref<Camera> GetUICamera();
};

/// The addresses of the editor's web requests.
class NetModel final : public BaseModel<NetModel> {
public:
    /// Empty at first; per engine.
    static std::string& url();
    static std::string& res_url();
};

class SaveDataModel final : public BaseModel<SaveDataModel> {};
class SettingModel final : public BaseModel<SettingModel> {};

}  // namespace KuvoLab

namespace Kuvo3 {

enum class MocapBodyType;

/// What motion capture sees and which parts of the body it drives.
class MocapModel final : public KuvoLab::BaseModel<MocapModel> {
public:
    Ref<RawImage> screen;  ///< Where the camera's picture is shown.
    /// Every part but `None` is driven at first.
    std::map<MocapBodyType, bool> mocapBodyTypeDic;

    MocapModel();
};

/// A place for the post effects of the first layout; it does nothing of its own.
class PostProcessModel final : public Component {};

}  // namespace Kuvo3
