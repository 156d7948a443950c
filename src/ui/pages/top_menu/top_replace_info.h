#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/resource.h"

namespace KuvoLab {

/// "替换…": the choices that replace the selected figure, prop, camera or light, in the bottom rows.
/// Made once by the coordinator, right after `TopMenuInfo`; it listens to its own keys from its constructor for the
/// life of the front end. Main thread only.
class TopReplaceInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_TopReplaceInfo_evtKey";
    std::string updateReplaceUI = "MAIN_UI_TopReplaceInfo_updateReplaceUI";
    std::string updateDiyReplaceUI = "MAIN_UI_TopReplaceInfo_updateDiyReplaceUI";
    std::string selectReplaceItem = "MAIN_UI_TopReplaceInfo_selectReplaceItem";
    std::string selectDiyReplaceItem = "MAIN_UI_TopReplaceInfo_selectDiyReplaceItem";
    std::string selectDiyImportReplaceItem = "MAIN_UI_TopReplaceInfo_selectDiyImportReplaceItem";
    std::string repLightOrCamera = "MAIN_UI_TopReplaceInfo_repLightOrCamera";

    int curActorUIRow = 0;                            ///< The bottom row of the last bottom button clicked.
    std::vector<std::string> maskAssets{"可变人偶"};  ///< Catalogue entries never listed.
    int operTarget = 3;                               ///< The kind of self-made items shown: actor (3) or prop (4).

    TopReplaceInfo();

    void OnBtnClick(bool isOn, const std::any& obj);
    void OnReplaceActor();
    void OnReplaceProp();
    void OnReplaceCamera();
    void OnReplaceLight();
    void AddNextRowBottom(bool isON, const std::any& path);
    void AddDiyRowBottom(bool isON, const std::any& obj);
    void OnReplaceAssetsClick(bool isOn, const std::any& fullPath);
    void DiyLoad(bool isOn, const std::any& obj);
    void DiyImportLoad(bool isOn, const std::any& obj);
    void OnReplaceLightOrCameraClick(bool isOn, const std::any& obj);
    void UpdateBottomIndex(bool isON, const std::any& row);
    static void SendReplaceMsg(int operType, const std::string& id, const std::string& path);

    /// The label of a catalogue asset: its catalogue name, or "..." and its last 8 characters beyond 12.
    static std::string ShortAssetName(const std::string& name);

private:
    /// Counts the replacements asked for and the catalogue rows asked for: an answer that comes after a later request
    /// is dropped, so a quick switch ends on what was picked last.
    const platform::Shared<int> replaceTurn_ = platform::MakeShared<int>(0);
    const platform::Shared<int> rowTurn_ = platform::MakeShared<int>(0);
};

}  // namespace KuvoLab
