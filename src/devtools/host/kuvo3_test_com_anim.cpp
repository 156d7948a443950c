// Typed Euler angles through the simulator's own clip, the clip tools of developers that key, play and sample it, and
// the refresh of the bottom menu for the selection while a frame is shown.

#include <google/protobuf/descriptor.h>

#include "animation/keys/anim_com.h"
#include "animation/tools/anim_tools.h"
#include "common/tools/utils.h"
#include "common/utils/rotate_extend.h"
#include "common/utils/value_mapping.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/animation/clip_sampler.h"
#include "platform/math/scalar.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "scene/paths/archive_path.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/camera_menu/camera_page_rows.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {
namespace {

namespace gp = google::protobuf;
using Effect = pb::EditCameraPostEffects::MsgType;

// The order x, y, z matters: SetRotation pairs these entries by index with the parts of its
// vector, and KeyObj walks them when all channels are asked for.
constexpr ANIM_CHANEL kEulerChannels[] = {ANIM_CHANEL::localEulerAnglesX, ANIM_CHANEL::localEulerAnglesY,
                                          ANIM_CHANEL::localEulerAnglesZ};

// Gives null when nothing is selected, which the clip tools below take as a reason to do nothing.
Ref<SceneObject> SelectedObject() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? Ref<SceneObject>(entity->GetObject()) : nullptr;
}

// Null covers two cases alike: nothing is selected, or the selected entity carries no ArchiveBase.
Ref<ArchiveBase> SelectedArchive() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? entity->GetComponent<ArchiveBase>() : nullptr;
}

ButtonState OnOff(bool on) { return on ? ButtonState::Selected : ButtonState::UnSelected; }

/// A number of a message by its field path, "mode.sIndex". Throws when a field of the path is not there.
double ReadNumber(const gp::Message& message, std::string_view path) {
    // Steps down one nested message for each dot of the path. The path is a view, so cutting its
    // front off leaves the caller's string as it was.
    const gp::Message* owner = &message;
    while (true) {
        // For "mode.sIndex" the first dot is at 4: the field "mode" is entered and the path
        // becomes "sIndex". Then no dot is found, and substr with npos takes the whole rest as the
        // last name.
        const size_t dot = path.find('.');
        const gp::FieldDescriptor* field = owner->GetDescriptor()->FindFieldByName(std::string(path.substr(0, dot)));
        // A misspelt path in the table below therefore shows up at the first refresh that finds
        // data for its effect, with the message type and the field named.
        if (!field) throw Error("{} has no field {}", owner->GetTypeName(), path.substr(0, dot));
        const gp::Reflection* reflection = owner->GetReflection();
        if (dot != std::string_view::npos) {
            // A nested message that was never set reads as its default instance, so the number
            // comes out as the field's default instead of failing. A name before a dot must be a
            // single message field, as reflection takes no other kind here.
            owner = &reflection->GetMessage(*owner, field);
            path.remove_prefix(dot + 1);
            continue;
        }
        // A double holds each of these kinds exactly, so one return type serves flags, indices and
        // floats. Other kinds, such as strings or 64-bit integers, throw. By now the path is cut
        // down to its last name, and that is what the error shows.
        switch (field->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_BOOL: return reflection->GetBool(*owner, field) ? 1 : 0;
            case gp::FieldDescriptor::CPPTYPE_INT32: return reflection->GetInt32(*owner, field);
            case gp::FieldDescriptor::CPPTYPE_ENUM: return reflection->GetEnumValue(*owner, field);
            case gp::FieldDescriptor::CPPTYPE_FLOAT: return reflection->GetFloat(*owner, field);
            default: throw Error("{} is no number", path);
        }
    }
}

/// How a button of the camera pages shows a value of an effect.
enum class Show {
    Switch,  ///< Selected while the flag is on.
    Choice,  ///< Selected while the choice is `index`.
    Value,   ///< The slider's position, as a whole number.
    Colour,  ///< The colour's alpha on 0 to 100, as a whole number.
    Float,   ///< The number as it is.
};

// One row ties a number inside an effect's message to the button that shows it. RefreshCamera
// walks these rows, so a new button needs a new row here and no new code, as long as one of the
// Show kinds fits.
struct Refresh {
    Effect effect;
    // Counted from BottomMenuInfo::camUIIndex(), which the update methods add; it is not the final
    // row of the page.
    int row;
    // The id by which PageRows finds the button, so it has to match the page's own id letter for
    // letter.
    const char* button;
    Show show;
    // Read by ReadNumber, so its parts are the field names of the effect's message, spelt as in
    // the message definition.
    const char* path;
    // Only Show::Choice reads it. The default 0 is a real choice too, so a Choice row that leaves
    // it out stands for the first one.
    int index = 0;
};

// clang-format off
constexpr Refresh kCameraRefreshes[] = {
    {pb::EditCameraPostEffects::CameraTonemapping, 4, "色调映射_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraTonemapping, 4, "色调映射_卡通", Show::Choice, "mode.sIndex", 0},
    {pb::EditCameraPostEffects::CameraTonemapping, 4, "色调映射_写实", Show::Choice, "mode.sIndex", 2},
    {pb::EditCameraPostEffects::CameraTonemapping, 4, "色调映射_中性", Show::Choice, "mode.sIndex", 1},
    {pb::EditCameraPostEffects::CameraTonemapping, 4, "色调映射_模式开关", Show::Switch, "mode.isOn"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_曝光开关", Show::Switch, "postExposure.isOn"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_曝光值", Show::Value, "postExposure.sValue"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_对比度开关", Show::Switch, "contrast.isOn"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_对比度值", Show::Value, "contrast.sValue"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_颜色开关", Show::Switch, "colorFilter.isOn"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_色相开关", Show::Switch, "hueShift.isOn"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_色相值", Show::Value, "hueShift.sValue"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_饱和度开关", Show::Switch, "saturation.isOn"},
    {pb::EditCameraPostEffects::CameraColorAdjustments, 4, "颜色调节_饱和度值", Show::Value, "saturation.sValue"},
    {pb::EditCameraPostEffects::CameraWhiteBalance, 4, "白平衡_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraWhiteBalance, 4, "白平衡_温度开关", Show::Switch, "temperature.isOn"},
    {pb::EditCameraPostEffects::CameraWhiteBalance, 4, "白平衡_温度值", Show::Value, "temperature.sValue"},
    {pb::EditCameraPostEffects::CameraWhiteBalance, 4, "白平衡_色彩开关", Show::Switch, "tint.isOn"},
    {pb::EditCameraPostEffects::CameraWhiteBalance, 4, "白平衡_色彩值", Show::Value, "tint.sValue"},
    {pb::EditCameraPostEffects::CameraLiftGammaGain, 4, "伽马_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraLiftGammaGain, 4, "伽马_Lift开关", Show::Switch, "liftColor.isOn"},
    {pb::EditCameraPostEffects::CameraLiftGammaGain, 4, "伽马_Lift值", Show::Colour, "liftColor.sColor.a"},
    {pb::EditCameraPostEffects::CameraLiftGammaGain, 4, "伽马_Gamma开关", Show::Switch, "gammaColor.isOn"},
    {pb::EditCameraPostEffects::CameraLiftGammaGain, 4, "伽马_Gamma值", Show::Colour, "gammaColor.sColor.a"},
    {pb::EditCameraPostEffects::CameraLiftGammaGain, 4, "伽马_Gain开关", Show::Switch, "gainColor.isOn"},
    {pb::EditCameraPostEffects::CameraLiftGammaGain, 4, "伽马_Gain值", Show::Colour, "gainColor.sColor.a"},
    {pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights, 4, "阴影高光_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights, 4, "阴影高光_阴影开关", Show::Switch, "shadowsColor.isOn"},
    {pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights, 4, "阴影高光_阴影值", Show::Colour, "shadowsColor.sColor.a"},
    {pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights, 4, "阴影高光_中间调开关", Show::Switch, "midtonesColor.isOn"},
    {pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights, 4, "阴影高光_中间调值", Show::Colour, "midtonesColor.sColor.a"},
    {pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights, 4, "阴影高光_高光开关", Show::Switch, "highlightsColor.isOn"},
    {pb::EditCameraPostEffects::CameraShadowsMidtonesHighlights, 4, "阴影高光_高光值", Show::Colour, "highlightsColor.sColor.a"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_焦点距离开关", Show::Switch, "focusDistance.isOn"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_焦点距离值", Show::Float, "focusDistance.fValue"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_焦距开关", Show::Switch, "focalLength.isOn"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_焦距值", Show::Value, "focalLength.sValue"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_光圈开关", Show::Switch, "aperture.isOn"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_光圈值", Show::Value, "aperture.sValue"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_叶片数开关", Show::Switch, "bladeCount.isOn"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_叶片数值", Show::Value, "bladeCount.sValue"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_叶片曲率开关", Show::Switch, "bladeCurvature.isOn"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 4, "景深_叶片曲率值", Show::Value, "bladeCurvature.sValue"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 5, "景深_叶片旋转开关", Show::Switch, "bladeRotation.isOn"},
    {pb::EditCameraPostEffects::CameraDepthOfField, 5, "景深_叶片旋转值", Show::Value, "bladeRotation.sValue"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_颜色开关", Show::Switch, "color.isOn"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_中心开关", Show::Switch, "centerX.isOn"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_中心X值", Show::Value, "centerX.sValue"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_中心Y值", Show::Value, "centerY.sValue"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_强度开关", Show::Switch, "intensity.isOn"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_强度值", Show::Value, "intensity.sValue"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_软化开关", Show::Switch, "smoothness.isOn"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_软化值", Show::Value, "smoothness.sValue"},
    {pb::EditCameraPostEffects::CameraVignette, 4, "暗角_形状开关", Show::Switch, "roundedIson"},
    {pb::EditCameraPostEffects::CameraFilmGrain, 4, "颗粒_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraFilmGrain, 4, "颗粒_强度开关", Show::Switch, "intensity.isOn"},
    {pb::EditCameraPostEffects::CameraFilmGrain, 4, "颗粒_强度值", Show::Value, "intensity.sValue"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_阈值开关", Show::Switch, "threshold.isOn"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_阈值值", Show::Value, "threshold.sValue"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_强度开关", Show::Switch, "intensity.isOn"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_强度值", Show::Value, "intensity.sValue"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_散射开关", Show::Switch, "scatter.isOn"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_散射值", Show::Value, "scatter.sValue"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_颜色开关", Show::Switch, "tintColor.isOn"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_迭代次数开关", Show::Switch, "skipIterations.isOn"},
    {pb::EditCameraPostEffects::CameraBloom, 4, "泛光_迭代次数值", Show::Value, "skipIterations.sValue"},
    {pb::EditCameraPostEffects::CameraChromaticAberration, 4, "色差_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraChromaticAberration, 4, "色差_强度开关", Show::Switch, "intensity.isOn"},
    {pb::EditCameraPostEffects::CameraChromaticAberration, 4, "色差_强度值", Show::Value, "intensity.sValue"},
    {pb::EditCameraPostEffects::CameraMotionBlur, 4, "运动模糊_总开关", Show::Switch, "isOn"},
    {pb::EditCameraPostEffects::CameraMotionBlur, 4, "运动模糊_强度开关", Show::Switch, "intensity.isOn"},
    {pb::EditCameraPostEffects::CameraMotionBlur, 4, "运动模糊_强度值", Show::Value, "intensity.sValue"},
    {pb::EditCameraPostEffects::CameraMotionBlur, 4, "运动模糊_质量开关", Show::Switch, "quality.isOn"},
    {pb::EditCameraPostEffects::CameraMotionBlur, 4, "运动模糊_质量低开关", Show::Choice, "quality.sIndex", 0},
    {pb::EditCameraPostEffects::CameraMotionBlur, 4, "运动模糊_质量中开关", Show::Choice, "quality.sIndex", 1},
    {pb::EditCameraPostEffects::CameraMotionBlur, 4, "运动模糊_质量高开关", Show::Choice, "quality.sIndex", 2},
    {pb::EditCameraPostEffects::CameraLensDistortion, 3, "镜头_标准", Show::Choice, "lType", 0},
    {pb::EditCameraPostEffects::CameraLensDistortion, 3, "镜头_广角", Show::Choice, "lType", 1},
    {pb::EditCameraPostEffects::CameraLensDistortion, 3, "镜头_鱼眼", Show::Choice, "lType", 2},
};
// clang-format on

std::unique_ptr<gp::Message> ReadEffect(int cameraIndex, Effect effect) {
    // No data for this effect gives null, and so do the two failures below; the caller treats all
    // three alike.
    const std::optional<Any> data = World::Com<CameraCom>()->GetVolumeData(cameraIndex, effect);
    if (!data) return nullptr;
    // The message's full name follows the last slash, so "prefix/pkg.Name" gives "pkg.Name".
    // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole text is taken as
    // the name.
    const std::string_view url = data->type_url();
    // The generated pool knows only message types that are linked into the program; another name
    // finds nothing.
    const gp::Descriptor* descriptor =
        gp::DescriptorPool::generated_pool()->FindMessageTypeByName(std::string(url.substr(url.rfind('/') + 1)));
    if (!descriptor) return nullptr;
    // The prototype is a shared instance that belongs to the factory and must not be changed or
    // deleted. New() makes a fresh message of the same type, which the unique_ptr owns.
    std::unique_ptr<gp::Message> message(gp::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
    // Unpacking fails when the bytes do not parse as that type; the half-filled message is then
    // dropped.
    if (!data->UnpackTo(message.get())) return nullptr;
    return message;
}

// Goes through the table first and then sets the lens and background buttons, whose values come
// from the camera's own node and not from an effect.
void RefreshCamera(const ArchiveCamera& camera) {
    // Keeps the messages read during this one refresh, so that the many rows of an effect share
    // one read. Null results are kept too, so an effect without data is not asked for again at its
    // next row.
    std::map<Effect, std::unique_ptr<gp::Message>> effects;
    for (const Refresh& refresh : kCameraRefreshes) {
        auto found = effects.find(refresh.effect);
        if (found == effects.end())
            found = effects.emplace(refresh.effect, ReadEffect(camera.cameraIndex, refresh.effect)).first;
        // The buttons of an effect without data keep what they showed before.
        if (!found->second) continue;
        const double value = ReadNumber(*found->second, refresh.path);
        switch (refresh.show) {
            case Show::Switch:
                Kuvo3TestCom::UpdateBtnButtonState(refresh.row, refresh.button, OnOff(value != 0));
                break;
            case Show::Choice:
                // Buttons of one choice share a path and differ in index: when "mode.sIndex" is 2,
                // the row with index 2 is selected and the rows with 0 and 1 are unselected in the
                // same pass.
                Kuvo3TestCom::UpdateBtnButtonState(refresh.row, refresh.button,
                                                   OnOff(platform::ToInt(value) == refresh.index));
                break;
            case Show::Value:
                Kuvo3TestCom::UpdateBtnText(refresh.row, refresh.button, std::to_string(platform::ToInt(value)));
                break;
            case Show::Colour:
                // As the colour-grading page shows it, so that a strength does not change as the frame moves.
                Kuvo3TestCom::UpdateBtnText(refresh.row, refresh.button,
                                            std::to_string(CameraRows::StrengthOf(platform::ToInt(value))));
                break;
            case Show::Float:
                // The cast back to float keeps the text short: 0.1f widened to double would print
                // as 0.10000000149011612, while the float prints as 0.1.
                Kuvo3TestCom::UpdateBtnText(refresh.row, refresh.button, fmt::format("{}", static_cast<float>(value)));
                break;
        }
    }
    // No row of the table covers this button, so it is disabled here on every refresh, whichever
    // lens is set.
    Kuvo3TestCom::UpdateBtnButtonState(3, "镜头_全景", ButtonState::Disable);
    // cameraNode() cannot be called on a const camera, hence the cast. The node is only read
    // below, which keeps the promise of the const parameter.
    pb::CameraNode& node = const_cast<ArchiveCamera&>(camera).cameraNode();
    for (const auto& entry : node.shot()) {
        // The node holds settings per lens, keyed by the lens's number. Only those of the current
        // lens are shown; when there are none, the view and strength buttons stay as they are.
        if (entry.key() != static_cast<int>(node.lens())) continue;
        Kuvo3TestCom::UpdateBtnText(4, "镜头_视野值", std::to_string(platform::ToInt(entry.value().area())));
        // Strength is shown for these two lenses only. With another lens its buttons are not
        // touched and keep their last state and text.
        if (node.lens() == pb::CameraNode::WaiAngle || node.lens() == pb::CameraNode::Fish) {
            Kuvo3TestCom::UpdateBtnButtonState(4, "镜头_强度开关", OnOff(entry.value().ison()));
            Kuvo3TestCom::UpdateBtnText(4, "镜头_强度值", fmt::format("{}", entry.value().intensity()));
        }
    }
    // The background values belong to the camera and not to a lens, so they are shown even when no
    // lens entry matched above.
    Kuvo3TestCom::UpdateBtnText(5, "填充色背景_缩放值", fmt::format("{}", node.fillbgscale()));
    Kuvo3TestCom::UpdateBtnText(5, "填充色背景_角度值", fmt::format("{}", node.fillbgangle()));
}

// Fills the buttons of the light's pages from the light's current node. The active flag appears on
// two of them, each with a switch and a "1" or "0" text, so it is written four times and these
// must stay in step.
void RefreshLight(const ArchiveLight& light) {
    // The node is looked up by index at each refresh, so the buttons follow what LightCom holds
    // now. Without a node nothing is changed.
    const pb::LightNode* current = World::Com<LightCom>()->GetLightNode(light.index);
    if (!current) return;
    // A copy, so that all the values below come from one state of the light, even if the
    // component's node changes while the buttons are refreshed.
    const pb::LightNode node = *current;
    // Used for angles, range and shadow strength, which show as whole numbers; the intensity is
    // printed with its decimals.
    const auto whole = [](float value) { return std::to_string(platform::ToInt(value)); };
    Kuvo3TestCom::UpdateBtnButtonState(3, "类型_开关", OnOff(node.active()));
    Kuvo3TestCom::UpdateBtnText(3, "类型_开关值", node.active() ? "1" : "0");
    Kuvo3TestCom::UpdateBtnButtonState(5, "类型_光照区域开关", OnOff(node.isshowrangesubline()));
    Kuvo3TestCom::UpdateBtnButtonState(5, "类型_填充颜色开关", OnOff(node.isshowrangesublinefillcolor()));
    Kuvo3TestCom::UpdateBtnButtonState(3, "照明_开关", OnOff(node.active()));
    Kuvo3TestCom::UpdateBtnText(3, "照明_开关值", node.active() ? "1" : "0");
    Kuvo3TestCom::UpdateBtnText(3, "照明_强度值", fmt::format("{}", node.intensity()));
    Kuvo3TestCom::UpdateBtnText(4, "照明_角度值", whole(node.spotangle()));
    Kuvo3TestCom::UpdateBtnText(4, "照明_硬度值", whole(node.innerspotangle()));
    Kuvo3TestCom::UpdateBtnText(4, "照明_衰减值", whole(node.range()));
    // Looked up with find, so a shadow type without a description gives an empty label instead of
    // an error or a new entry in the table.
    const auto shadow = BMLightInfo::shadowDesDic.find(node.shadows());
    Kuvo3TestCom::UpdateBtnText(3, "灯光_阴影类型", shadow != BMLightInfo::shadowDesDic.end() ? shadow->second : "");
    Kuvo3TestCom::UpdateBtnText(3, "灯光_阴影_硬度值", whole(node.shadowstrength()));
}

// Shows where the selection stands on a path and how strongly it is bound to it, with the key
// marks of both values.
void RefreshPaths(ArchiveBase& selection) {
    // The values sit one row below the options: with optIndex() at 2 they go to row 3, before
    // camUIIndex() is added.
    const int row = BottomMenuRelationInfo::optIndex() + 1;
    // Null when the selection has no animation; it is handed on to GetKeyViews as it is. It is
    // fetched once here, since it does not depend on the path.
    AnimCom* animation = selection.GetComponent<AnimCom>().Get();
    Ring::Get().Execute<ArchivePath>([&](ArchivePath& path) {
        // HasTarget gives the binding itself and not a yes or no; null means this path does not
        // carry the selection. If several paths do, they write to the same buttons and the last
        // one visited is what shows.
        const pb::PathAnimData* binding = path.HasTarget(selection.index);
        if (!binding) return;
        Kuvo3TestCom::UpdateBtnText(row, "路径位置", std::to_string(platform::ToInt(binding->pre())));
        Kuvo3TestCom::UpdateBtnText(row, "路径权重", std::to_string(platform::ToInt(binding->weight())));
        // Pairs each key button with the animation channel whose keys it marks. A wrong pairing
        // would show the keys of the weight on the position, or the other way round.
        for (const auto& [button, channel] :
             {std::pair{"路径位置_key", "path_value"}, {"路径权重_key", "path_weight"}}) {
            ButtonParams params;
            params.beginState = ButtonState::Enable;
            params.buttonViews = KuvoUiUtils::GetKeyViews(animation, channel, selection.GetTransform());
            // The key marks need full button parameters, so this goes past the update methods and
            // has to add camUIIndex() itself.
            PageRows::RefreshById(row + BottomMenuInfo::camUIIndex(), button, params);
        }
    });
}

}  // namespace

// The clip is made at first use and then shared by SetRotation, the key tools and the players
// below. Code that uses the clip member directly has to call this first, as TestPlay does.
AnimationClip& Kuvo3TestCom::GetCurClip() {
    if (!clip) clip = MakeShared<AnimationClip>();
    return *clip;
}

// Turns the transform by way of the shared clip. This writes over its three Euler curves, so keyed
// angles are gone from the clip until ResetClip puts them back from animCuves, which is not
// touched here.
void Kuvo3TestCom::SetRotation(Transform& tran, Vec3 e) {
    AnimationClip& clip = GetCurClip();
    const float angles[] = {e.x, e.y, e.z};
    for (size_t axis = 0; axis < 3; ++axis) {
        // One key at time 0 for each axis: angles of 10, 20 and 30 give three curves that hold 10,
        // 20 and 30 there.
        clip.SetCurve("", AnimTools::GetChanelKey(kEulerChannels[axis]), Curve{{0, angles[axis], 0, 0}});
    }
    // Sampled at 0, exactly where the keys lie, so the typed angles are applied without any
    // blending.
    ClipSampler().Sample(clip, tran, 0);
}

// Keys the angle that was typed and not the transform's rotation: an inputAngle.x of 370 is stored
// as 370, a turn that a rotation could not tell from 10. The key goes into curves, from which the
// channel's curve and then the clip are renewed.
void Kuvo3TestCom::Key(Transform& target, int frame, ANIM_CHANEL chanel, std::span<const ANIM_CHANEL>) {
    Utils::EasyLogV1(fmt::format("[{}] : [{}]", frame, ChanelName(chanel)));
    // The first key of a channel creates its empty list here.
    std::vector<std::pair<int, float>>& keys = curves[chanel];
    const Ref<RotateExtend> typed = target.GetObject().GetComponent<RotateExtend>();
    // Stays 0 when the object has no RotateExtend or the channel is not an Euler angle, and that 0
    // is what gets keyed.
    float value = 0;
    if (typed && chanel == ANIM_CHANEL::localEulerAnglesX) value = typed->inputAngle.x;
    if (typed && chanel == ANIM_CHANEL::localEulerAnglesY) value = typed->inputAngle.y;
    if (typed && chanel == ANIM_CHANEL::localEulerAnglesZ) value = typed->inputAngle.z;
    Log("[{}] : [{}] ==> {}", frame, ChanelName(chanel), value);
    // A channel has at most one key for a frame: keying frame 30 with 10 and later with 45 leaves
    // a single key of 45.
    const auto at = std::ranges::find(keys, frame, &std::pair<int, float>::first);
    if (at != keys.end()) {
        at->second = value;
    } else {
        keys.emplace_back(frame, value);
    }
    std::vector<CurveKey> points;
    for (const auto& [keyFrame, keyValue] : keys) {
        // Keys are kept by frame but curves run in seconds: at a frame rate of 60, frame 30 lies
        // at 0.5. The division is done in float, as two whole numbers would give 0.
        points.push_back({static_cast<float>(keyFrame) / GetCurClip().frameRate, keyValue, 0, 0});
    }
    // The curve is replaced as a whole. GetCurveV and ResetClip read only animCuves, so a change
    // to curves alone would not reach them.
    animCuves[chanel] = Curve(points);
    // The clip is renewed at once, so the next PlayWithFrame already shows the new key.
    ResetClip();
}

// ALL stands for the three Euler angles only, so it makes three keys at the frame; positions and
// scales are not keyed.
void Kuvo3TestCom::KeyObj(Transform& target, int frame, ANIM_CHANEL chanel, std::span<const ANIM_CHANEL> mask_chanel) {
    if (chanel != ANIM_CHANEL::ALL) return Key(target, frame, chanel, mask_chanel);
    for (const ANIM_CHANEL axis : kEulerChannels) Key(target, frame, axis, mask_chanel);
}

// Writes the keyed curves over those in the clip. A channel that was never keyed is not in
// animCuves, so its curve in the clip, such as one from SetRotation, stays.
void Kuvo3TestCom::ResetClip() {
    for (const auto& [chanel, curve] : animCuves) GetCurClip().SetCurve("", AnimTools::GetChanelKey(chanel), curve);
}

// The time is in seconds, as the curves are built in Key, so a frame has to be divided by the
// frame rate first. A channel without keys gives 0, which looks the same as a curve at 0.
float Kuvo3TestCom::GetCurveV(ANIM_CHANEL chanel, float time) const {
    const auto found = animCuves.find(chanel);
    return found == animCuves.end() ? 0 : found->second.Evaluate(time);
}

void Kuvo3TestCom::PlayWithFrame(float frame) {
    const Ref<SceneObject> object = SelectedObject();
    // Only objects that carry RotateExtend are moved, the same component from which Key takes its
    // angles.
    if (!object || !object->GetComponent<RotateExtend>()) return;
    // The frame may lie between two keys: at a frame rate of 60, frame 45 is sampled at 0.75 s.
    ClipSampler().Sample(GetCurClip(), object->GetTransform(), frame / GetCurClip().frameRate);
}

void Kuvo3TestCom::TestPlay() {
    const Ref<SceneObject> object = SelectedObject();
    if (!object) return;
    Ref<ClipPlayer> player = object->GetComponent<ClipPlayer>();
    // An existing player is used again, so repeated tests do not pile up components on the object.
    if (!player) player = object->AddComponent<ClipPlayer>();
    // Called for its effect only: it makes sure that the clip handed over in the next line is
    // there.
    GetCurClip();
    // The name is what Play looks the clip up by, so both lines have to use the same one.
    player->AddClip(clip, "t1");
    player->Play("t1");
}

void Kuvo3TestCom::TestAnimation() {
    const Ref<SceneObject> object = SelectedObject();
    if (!object) return;
    if (!object->GetComponent<ClipPlayer>()) object->AddComponent<ClipPlayer>();
    // A clip of its own, so the test leaves the keyed curves of the shared clip alone.
    AnimationClip turn;
    const CurveKey ends[] = {{0, 0}, {2, 90}};
    turn.SetCurve("", "localEulerAngles.z", Curve::Linear(ends));
    // The curve runs straight from 0 to 90 degrees over 2 s, so at 1 s the object stands at 45
    // degrees about z.
    ClipSampler().Sample(turn, object->GetTransform(), 1);
}

// Changes only the state and leaves the label alone. The row is relative: with camUIIndex() at 2,
// row 4 is row 6 of the page.
void Kuvo3TestCom::UpdateBtnButtonState(int row, const std::string& btnName, ButtonState st) {
    PageRows::RefreshById(row + BottomMenuInfo::camUIIndex(), btnName, PageRows::StateOnly(st));
}

// The counterpart for labels, which leaves the state alone, so a switch and its value can be
// refreshed apart.
void Kuvo3TestCom::UpdateBtnText(int row, const std::string& btnName, const std::string& v) {
    PageRows::RefreshById(row + BottomMenuInfo::camUIIndex(), btnName, PageRows::LabelOnly(v));
}

void Kuvo3TestCom::UpdateUIWhenAnimation(int frame) {
    // Repeated calls for the same frame stop here, so the buttons are refreshed once per change of
    // frame.
    if (frame == lastFrame) return;
    // Noted before the selection is looked up, so a frame shown with nothing selected counts as
    // done.
    lastFrame = frame;
    const Ref<ArchiveBase> selection = SelectedArchive();
    if (!selection) return;
    const Ref<ArchiveCamera> camera = BMCameraInfo::curCameraNode();
    // The buttons exist only while a camera page has a current camera, so both that and the kind
    // of the selection are checked. The values come from the page's camera.
    if (camera && selection->GetNodeType() == pb::Camera) RefreshCamera(*camera);
    if (BMLightInfo::lightNode() && selection->GetNodeType() == pb::Light) RefreshLight(*BMLightInfo::lightNode());
    // Figures have no buttons of their own in this refresh; the control panel is told to read its
    // data again instead.
    if (selection->GetNodeType() == pb::Actor) EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_DATA);
    // Not tied to a kind: whatever is selected can be the target of a path.
    RefreshPaths(*selection);
}

}  // namespace KuvoLab
