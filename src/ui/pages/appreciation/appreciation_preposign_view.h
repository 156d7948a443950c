#pragma once

#include <any>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/vocabulary/obj_type.h"
#include "messages/Resources.pb.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

/// The menu bar's rows while a staging preset is being viewed: exit, next and random shot, play or pause, a 3D note
/// and the interaction hint on top; the shot categories, types and shots below. It draws nothing: it posts button
/// records on the menu bar's row events and answers their clicks. One lives as long as the editor; it listens from
/// its construction on.
class AppreciationPreposignView {
public:
    using FrameType = kuvo3::DIYFrame::FrameType;

    static constexpr std::string_view initKey = "AppreciationPreposignView_initKey";
    static constexpr std::string_view UpdateUI = "AppreciationPreposignView_UpdateUI";
    static constexpr std::string_view topKey = "AppreciationPreposignView_topKey";
    static constexpr std::string_view bottomKey = "AppreciationPreposignView_bottomKey";
    static constexpr std::string_view bottomSubKey = "AppreciationPreposignView_bottomSubKey";
    static constexpr std::string_view bottomFrameClick = "AppreciationPreposignView_bottomFrameClick";

    /// The current preset's shots by type, in preset order.
    std::map<FrameType, std::vector<kuvo3::DIYFrame>> dataDic;
    int frameIndex = 0;             ///< The shot last played within its type.
    int startRightTopBtnIndex = 4;  ///< Free places at the right of the top row.
    std::string curPlayNodeTitle;   ///< The 3D note shown last.
    ObjType oldSelect = ObjType::None;

    AppreciationPreposignView();
    ~AppreciationPreposignView();
    AppreciationPreposignView(const AppreciationPreposignView&) = delete;
    AppreciationPreposignView& operator=(const AppreciationPreposignView&) = delete;

    /// The label of each shot type, in the order the type row shows them.
    static const std::vector<std::pair<FrameType, std::string>>& ftNameDic();

    /// Rebuilds the rows from the current preset; the start screen asks once it has started a viewing.
    void OnInitBtnClick();
    /// Shows which shot plays, once one has been staged.
    void OnPlayPose();
    void OnTopBtnClick(bool on, const std::any& parameter);
    void OnBottomBtnClick(bool on, const std::any& parameter);
    void OnBottomSubBtnClick(bool on, const std::any& parameter);
    void OnBottomFrameBtnClick(bool on, const std::any& parameter);
    void ReSize(bool isPortrait);
    void OnCameraSelectType(ObjType kind);

    void UpdateTopRightIndex();
    void UpdateTopUI();
    void UpdateBttomUI();
    /// Makes the shot on show the one that the next and the random shot start from.
    void FollowShotOnShow();
    /// Plays the next shot of the current shot's type, or one at random; nothing when the type has under two.
    void PlayFrame(bool isRandom);
    void PlayPose(const std::string& fName);

private:
    /// Selects one of the current shot's notes at random, not the last one again while it has others; says so when it
    /// has none.
    void ShowNextNote();
    /// Starts or stops hearing the events that it answers.
    void Listen(bool on);
    /// The current shot's type and its shots; none without a current preset.
    const std::vector<kuvo3::DIYFrame>* CurrentShots() const;
    static bool Viewing();
    std::vector<ButtonParams> ShotButtons(FrameType type) const;

    std::vector<ButtonParams> btns;
    std::mt19937 random_{20240611};
};

}  // namespace KuvoLab
