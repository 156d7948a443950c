#pragma once

#include <any>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/prelude.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "ui/pages/actor/package_browser.h"
#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/helpers/square_mask.h"

namespace Kuvo3 {
class ArchiveBase;
class PoseInfos;
struct FaceConfigInfo;
}  // namespace Kuvo3

namespace KuvoLab {

class ButtonGroup;

// The figure pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

/// The MMD page: imports models, motions, camera motions and sounds into the device's cache, and puts what the cache
/// holds into the scene or deletes it. It only posts the MMD service's events and reads its lists.
class BMMMDInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_RootBtnClick";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_subEvtKey";
    static constexpr std::string_view inputEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_inputEvtKey";
    static constexpr std::string_view listEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listEvtKey";
    // An entry of each kind's list, and its add and delete buttons.
    static constexpr std::string_view listActorEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listActorEvtKey";
    static constexpr std::string_view listActorAddEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listActorAddEvtKey";
    static constexpr std::string_view listActorDeleteEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listActorDeleteEvtKey";
    static constexpr std::string_view listAnimEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listAnimEvtKey";
    static constexpr std::string_view listAnimAddEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listAnimAddEvtKey";
    static constexpr std::string_view listAnimDeleteEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listAnimDeleteEvtKey";
    static constexpr std::string_view listCameraEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listCameraEvtKey";
    static constexpr std::string_view listCameraAddEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listCameraAddEvtKey";
    static constexpr std::string_view listCameraDeleteEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listCameraDeleteEvtKey";
    static constexpr std::string_view listAudioEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listAudioEvtKey";
    static constexpr std::string_view listAudioAddEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listAudioAddEvtKey";
    static constexpr std::string_view listAudioDeleteEvtKey = "MAIN_UI_BOTTOM_EVENT_BMMMDInfo_listAudioDeleteEvtKey";

    /// The list kind last opened.
    std::string oldClickListStr;

    BMMMDInfo();
    BMMMDInfo(const BMMMDInfo&) = delete;
    BMMMDInfo& operator=(const BMMMDInfo&) = delete;

    void OnRootBtnClick(bool on, const std::any& parameter);
    void OnSubBtnClick(bool on, const std::any& label);
    void OnInputBtnsClick(bool on, const std::any& label);
    void OnListBtnsClick(bool on, const std::any& kind);
    void OnRefreshMmdView();

private:
    /// The list's row while it is on screen. The service asks for a refresh after every import and delete; only a
    /// list that shows is read again, so that an import, made under "导入" or finished once the person has moved on,
    /// brings no list back over the rows that are open.
    Ref<ButtonGroup> listRow_;
};

/// What the pose and hand gesture pages share: a pose tried on before it is used, whose preview state the pose service
/// is sent, and which ends when the user leaves the page.
class PosePreviewPage {
public:
    using PreviewState = pb::SetIsPreviewPose::PreviewState;

    std::string actName;  ///< The tab open: "已购", "自带" or "自制".
    std::string poseId;
    Shared<Kuvo3::PoseInfos> poseLib;
    PreviewState isPreview = pb::SetIsPreviewPose::StopByUse;
    std::string diyPosePath;
    int baseRow = 2;

    PosePreviewPage(const PosePreviewPage&) = delete;
    PosePreviewPage& operator=(const PosePreviewPage&) = delete;

    void UpdateBottomIndex(bool on, const std::any& row);
    void UpdateBottomIndexByRemove(const int& row);

protected:
    PosePreviewPage();
    virtual ~PosePreviewPage() = default;

    /// Sends the state; a preview that starts with `resend` shows the chosen pose again. One that closes leaves the
    /// figure as the service leaves it.
    void SetIsPreviewPose(PreviewState state, bool resend);
    bool OwnTab() const { return actName == "自制"; }
    /// The use row's first buttons, "使用", "预览" and "加载道具", each posting `key` with its label; while previewing,
    /// then a note that the figure shows a preview, which "使用" keeps.
    std::vector<ButtonParams> UseRowStart(std::string_view key) const;
    /// The note that ends the first buttons of a row while previewing, saying that `keeper` keeps the preview; the
    /// line says so too, once a preview. It marks the preview as told, so that closing it says that it was dropped.
    ButtonParams PreviewNote(std::string text, std::string_view keeper) const;
    /// What the page puts on the figure, as the user is told of it: "动作", "手势".
    virtual std::string_view Shown() const = 0;
    /// Answers "使用", "预览" and "加载道具" of the use row; false for another label. "使用" ends a preview, keeping
    /// the pose, or else puts the chosen pose on.
    bool OnUseRowClick(bool on, const std::string& label);
    /// Chooses an own pose by its file: the use row shows, and a preview loads it at once.
    void ChooseOwnPose(std::string file);

    /// Puts the chosen pose on the figure again, as a preview starts.
    virtual void ShowChosenPose() = 0;
    virtual void ShowUseRow() = 0;
    /// Puts the chosen library pose on the figure.
    virtual void UseLibraryPose() = 0;
    virtual void LoadSelfPose() const = 0;

private:
    /// The user has been told that the figure shows a preview, which has been neither used nor dropped since.
    mutable bool previewTold_ = false;
};

/// The pose page: library poses by package, group and pose, tried on before they are used, multi-figure packages
/// role by role, and the user's own poses. It also owns the dialog that saves the selection as an own item.
class BMActorActionInfo : public PosePreviewPage {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_BtnClick";
    /// The pose page's save flow for the whole scene.
    static constexpr std::string_view saveEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_SaveSelfDIYBtnClick";
    static constexpr std::string_view saveEvtKey1 = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_SaveSelfDIYBtnClick1";
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_byoPackageEvtKey";
    static constexpr std::string_view byoGropEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_byoEvtKey";
    static constexpr std::string_view byoActItemEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_byoActItemEvtKey";
    static constexpr std::string_view byoSubMenuEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_byoSubMenuEvtKey";
    static constexpr std::string_view byoSubMenuMultiActEvtKey =
        "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_byoSubMenuMultiActEvtKey";
    static constexpr std::string_view byoSubMenuMultiActSelEvtKey =
        "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_byoSubMenuMultiActSelEvtKey";
    static constexpr std::string_view diyEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_diyEvtKey";
    static constexpr std::string_view diyinputEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_diyinputEvtKey";

    /// The icons of the package's poses, by group.
    PackageBrowser<std::string> library{baseRow, byoGropEvtKey, GroupLabel, "动作包缺少目录：", IconRoad::Together};
    std::string poseName;
    /// Each pose of the open group by its card's words ("动作 3"), which the message line says in place of the name.
    std::map<std::string, std::string> poseCards;
    int libsIndex = 0;
    std::vector<int> scenePlayers;
    std::vector<std::string> scenePlayerIds;
    bool forbidCamera = false;
    bool resetRudude = true;

    // The save dialog
    std::optional<pb::SaveKuvoPose> msgCache;
    std::string savename;
    /// The camera's own mask, read once when the dialog opens and given back when it closes.
    std::optional<RememberedMask> mask;

    BMActorActionInfo();

    /// The file of an own item.
    static std::string ItemPath(pb::SaveKuvoPose::OperTarget target, const std::string& name);

    void OnRootBtnClick(bool on, const std::any& label);
    void OnByoPackageBtnClick(bool on, const std::any& id);
    void OnByoGropBtnClick(bool on, const std::any& group);
    void OnByoActItemBtnClick(bool on, const std::any& name);
    void OnByoSubMenuBtnClick(bool on, const std::any& label);
    void OnMultiActorBtnClick(bool on, const std::any& role);
    void OnMultiActorSelectedBtnClick(bool on, const std::any& actor);
    void OnDiyBtnClick(bool on, const std::any& name);

    void OnSaveBtnClick(bool on, const std::any& label);
    void OnSaveBtnClick1(bool on, const std::any& label);
    void OnValueChange(const std::string& text, const std::any& none);

private:
    std::string_view Shown() const override { return "动作"; }
    void ShowChosenPose() override;
    void ShowUseRow() override;
    void UseLibraryPose() override {
        CheckClipPropIsRead([this] { PlayPose(); });
    }
    void LoadSelfPose() const override;
    /// The chosen pose of the open package as `type`, with the page's options.
    pb::PlayPose ChosenPose(pb::PlayPose::PoseType type) const;
    void PlayPose();
    void PlayMutilPoseByAllActor();
    /// Sends `send` once the props that the pose carries are on the device.
    void CheckClipPropIsRead(std::function<void()> send);
    void SureSave();
    /// Reports on the save once its file has been written, or that it failed.
    void WatchSave(std::string file, std::string id);
};

/// The hand gesture page: library hand poses for one hand or both, tried on before they are used, a both-hands pose
/// put on either hand or palm, and the user's own hand poses of each side.
class BMActorGestureInfo : public PosePreviewPage {
public:
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_subEvtKey";
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_byoPackageEvtKey";
    static constexpr std::string_view byoGropEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_byoGropEvtKey";
    static constexpr std::string_view byoActItemEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_byoActItemEvtKey";
    static constexpr std::string_view byoSubMenuEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_byoSubMenuEvtKey";
    static constexpr std::string_view byoMixedBtnEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_byoMixedBtnEvtKey";
    static constexpr std::string_view diyEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorGestureInfo_diyEvtKey";

    /// Positions in `poseLib->poses`, by group.
    PackageBrowser<int> library{baseRow, byoGropEvtKey, GroupLabel, "手势包缺少目录：", IconRoad::Together};
    std::optional<int> selectPose;  ///< Position of the gesture last clicked.
    bool isLeftHand = false;

    BMActorGestureInfo();

    void OnSubBtnClick(bool on, const std::any& label);
    void OnByoPackageBtnClick(bool on, const std::any& id);
    void OnByoGropBtnClick(bool on, const std::any& group);
    void OnByoActItemBtnClick(bool on, const std::any& clip);
    void OnByoSubMenuBtnClick(bool on, const std::any& label);
    void OnByoMixedHandMenuBtnClick(bool on, const std::any& type);
    void OnDiyBtnClick(bool on, const std::any& name);

private:
    bool IsBothHands() const;
    std::string_view Shown() const override { return "手势"; }
    void ShowChosenPose() override;
    void ShowUseRow() override;
    void UseLibraryPose() override { PlayPalm(); }
    void LoadSelfPose() const override;
    void ShowMixedRow();
    void PlayPose(pb::PlayPose::PoseType type);
    void PlayPalm() { PlayPose(IsLeftHandNow() ? pb::PlayPose::LeftPalm : pb::PlayPose::RightPalm); }
    /// The hand that a shape for one hand goes to: that of the arm or hand whose handle was selected last, else the
    /// one that the open package is made for.
    bool IsLeftHandNow() const;
    pb::SaveKuvoPose::OperTarget SelfTarget() const;
};

/// The expression page: the expressions made for the selected figure or for its kind, by group, applied with one
/// click, and the user's own expressions.
class BMActorFaceInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMActorFaceInfo_BtnClick";
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorFaceInfo_byoPackageEvtKey";
    static constexpr std::string_view byoGropEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorFaceInfo_byoEvtKey";
    static constexpr std::string_view byoActItemEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorFaceInfo_byoActItemEvtKey";
    static constexpr std::string_view diyEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorFaceInfo_diyEvtKey";
    static constexpr std::string_view diyEvtKey2 = "MAIN_UI_BOTTOM_EVENT_BMActorFaceInfo_diyEvtKey2";

    /// The general expressions of each kind of figure.
    static constexpr std::array<std::pair<int, std::string_view>, 4> buyFaceDic{
        {{1, "face_mmd"}, {2, "face_iclone"}, {3, "face_vriod"}, {4, "face_kuvo"}}};

    std::string faceID, facePath, faceFullPath;
    std::vector<Kuvo3::FaceConfigInfo> faceCf;
    std::string path;  ///< The chosen own expression.
    int baseRow = 2;
    /// Positions in `faceCf` by group, each group shown by its whole name, and the icons that have come.
    PackageBrowser<int> library{baseRow, byoGropEvtKey, [](const std::string& group) { return group; },
                                "表情包缺少表情目录：", IconRoad::Cached};

    BMActorFaceInfo();
    ~BMActorFaceInfo();
    BMActorFaceInfo(const BMActorFaceInfo&) = delete;
    BMActorFaceInfo& operator=(const BMActorFaceInfo&) = delete;

    void OnRootBtnClick(bool on, const std::any& label);
    void OnByoPackageBtnClick(bool on, const std::any& id);
    void OnByoGropBtnClick(bool on, const std::any& faceType);
    void OnByoActItemBtnClick(bool on, const std::any& filename);
    void OnDIYBtnClick(bool on, const std::any& name);
    void OnDIYBtnClick2(bool on, const std::any& label);
};

/// The animation page: library animations and the user's own put on the selected object as timeline clips or as keys,
/// and a short preview video recorded for an own animation.
class BMActorAnimInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMActorAnimInfo_BtnClick";
    static constexpr std::string_view byoPackageEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorAnimInfo_byoPackageEvtKey";
    static constexpr std::string_view diyEvtKey3 = "MAIN_UI_BOTTOM_EVENT_BMActorAnimInfo_diyEvtKey3";
    static constexpr std::string_view recordKey = "MAIN_UI_BOTTOM_EVENT_BMActorAnimInfo_recordKey";
    static constexpr std::string_view recordValueKey = "MAIN_UI_BOTTOM_EVENT_BMActorAnimInfo_recordValueKey";
    static constexpr std::string_view byoGropEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorAnimInfo_byoEvtKey";
    static constexpr std::string_view byoActItemEvtKey = "MAIN_UI_BOTTOM_EVENT_BMActorAnimnfo_byoActItemEvtKey";
    static constexpr std::string_view byoActItemEvtKey2 = "MAIN_UI_BOTTOM_EVENT_BMActorAnimnfo_byoActItemEvtKey2";

    bool isActor = false;
    bool isDiy = false;
    std::optional<std::string> objPath;  ///< The chosen own animation, by name.
    int baseRow = 2;
    std::optional<RememberedMask> mask;
    std::string recordSavePath, tempPath;
    std::string animID, animPath;
    Shared<Kuvo3::PoseInfos> curAnimInfos;
    pb::KuvoAnimationsCollection curAnimCollection;
    /// A clip of a library package and the name of its preview.
    struct LibraryClip {
        std::string name, icon;
    };
    /// The package's clips, all in the one group "全部类型", in clip order.
    PackageBrowser<LibraryClip> library{baseRow, byoGropEvtKey, GroupLabel, "动画包缺少目录或动画：",
                                        IconRoad::Previews};
    std::string poseName;

    BMActorAnimInfo();
    BMActorAnimInfo(const BMActorAnimInfo&) = delete;
    BMActorAnimInfo& operator=(const BMActorAnimInfo&) = delete;

    void OnBtnClick(bool on, const std::any& label);
    void OnDiyBtnClick(bool on, const std::any& label);
    void OnRecordBtnClick(bool on, const std::any& label);
    void OnRecordValueChange(const int& value, const std::any& label);
    void OnByoPackageBtnClick(bool on, const std::any& id);
    void OnByoGropBtnClick(bool on, const std::any& group);
    void OnByoActItemBtnClick(bool on, const std::any& name);
    void OnByoActItemBtnClick2(bool on, const std::any& label);

private:
    std::string SelfFolder() const;
    std::string SelfFile(bool selectedIsActor) const;
    void ShowSelfList();
    /// Rebuilds the own list 50 ms later, then posts what the timeline needs to hear.
    void RefreshLater(std::function<void()> then);
    void ShowRecordRow();
    void AddClip(int objIndex, const std::string& name, const pb::AnimationClipExt& clip) const;
    /// Queues the operation on the chosen own animation for the selection: its index, or -1 without one.
    void OperateOwn(const Ref<Kuvo3::ArchiveBase>& selected, pb::AnimationOperation::Opertype type) const;
    /// Puts a prop animation on the selected object, or on a new prop of the animation's own id.
    void ForEachPropTarget(const std::string& key, std::function<void(Ref<Kuvo3::ArchiveBase>)> apply);
    void InsertCurves(bool isClearOld);
};

/// The user's own and imported figures, props, scenes, quads and templates, which it loads and deletes, and the
/// operations of a camera's background picture.
class BMDiyInfo {
public:
    /// Lists the user's self-made items of the kind given as parameter in row 2.
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMDiyInfo_BtnClick";
    static constexpr std::string_view quadKey = "MAIN_UI_BOTTOM_EVENT_BMDiyInfo_quadBtnClick";
    static constexpr std::string_view diyActorEvtKey = "MAIN_UI_BOTTOM_EVENT_BMDiyInfo_diyActorEvtKey";
    static constexpr std::string_view diyEvtKey = "MAIN_UI_BOTTOM_EVENT_BMDiyInfo_diyEvtKey";
    static constexpr std::string_view diyImportEvtKey = "MAIN_UI_BOTTOM_EVENT_BMDiyInfo_diyImportEvtKey";
    static constexpr std::string_view diyOperKey = "MAIN_UI_BOTTOM_EVENT_BMDiyInfo_diyOperKey";
    static constexpr std::string_view diyImportOperKey = "MAIN_UI_BOTTOM_EVENT_BMDiyInfo_diyImportOperKey";

    pb::SaveKuvoPose::OperTarget operTarget = pb::SaveKuvoPose::Actor;
    std::optional<std::string> path;  ///< The chosen own item, by name.
    pb::ImportAssetType assetType = pb::ImportAssetType::Kuvo_Actor;
    std::optional<std::string> assetName;  ///< The chosen imported item.

    BMDiyInfo();

    void OnRootBtnClick(bool on, const std::any& kind);
    void OnQuadBtnClick(bool on, const std::any& parameter);
    void OnDiyActorBtnClick(bool on, const std::any& label);
    void OnDiyBtnClick(bool on, const std::any& name);
    void OnDiyImportBtnClick(bool on, const std::any& item);
    void OnDiyOperBtnClick(bool on, const std::any& label);
    void OnDiyImportOperBtnClick(bool on, const std::any& label);

private:
    int OperRow() const { return operTarget == pb::SaveKuvoPose::Actor ? 4 : 3; }
    std::vector<ButtonParams> Items(std::span<const pb::ImportAssetType> imported) const;
    void LoadItem();
};

/// Starts a new character from one of the five base bodies.
class BMDiyActorInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMDiyActorInfo_BtnClick";
    static constexpr std::string_view subkey = "MAIN_UI_BOTTOM_EVENT_BMDiyActorInfo_subkeyClick";

    /// The base bodies by their labels, in the order shown.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> actDic{{
        {"CC基准\n男性", "ch_cc_001"},
        {"CC基准\n女性", "ch_cc_002"},
        {"Vriod基准\n男性", "ch_vriod_001"},
        {"Vriod基准\n女性", "ch_vriod_002"},
        {"Vriod基准\n女性2", "ch_vriod_003"},
    }};
    std::string defaultSelectPath = "ch_vriod_002";

    BMDiyActorInfo();

    void OnRootBtnClick(bool on, const std::any& parameter);
    void OnSubBtnClick(bool on, const std::any& parameter);

private:
    int build_ = 0;  ///< Tells the icon answers of the latest opening from older ones.
};

}  // namespace KuvoLab
