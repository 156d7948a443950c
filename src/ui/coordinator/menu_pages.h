/*
 * Gathers the menu pages into one object, so that making a MenuPages makes them all. The pages are
 * held by value, which is why their full headers are included here. C++ constructs members in the
 * order of declaration and destroys them in reverse, so the list below is itself the start-up
 * sequence.
 */
#pragma once

#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/appreciation/appreciation_preposign_view.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/bottom_menu/bottom_menu_pages.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/editmode/edit_mode_info.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/position/position_pages.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/pages/top_menu/top_menu_copy_info.h"
#include "ui/pages/top_menu/top_menu_info.h"
#include "ui/pages/top_menu/top_menu_prop_animation_info.h"
#include "ui/pages/top_menu/top_menu_restart_info.h"
#include "ui/pages/top_menu/top_replace_info.h"

namespace KuvoLab {

/// The coordinator's menu pages. Each registers its listeners as it is made, and listeners of one key run in the order
/// in which they were added, so the members are made in this order and never moved.
struct MenuPages {
    // Made first and destroyed last: no other page exists yet while its constructor runs, and for
    // a key shared with a later page its listener runs first.
    BottomMenuInfo bottomMenu;
    BottomMenuPositionInfo bottomMenuPositionInfo;
    BottomMenuRelationInfo bottomMenuRelationInfo;
    BMRelationAdsorbInfo bMRelationAdsorbInfo;
    BMRelationConstraintInfo bMRelationConstraintInfo;
    BMRelationAimInfo bMRelationAimInfo;
    BottomMenuExtraInfo bottomMenuExtranInfo;
    BMPositionLockInfo bMPositionLockInfo;
    BottomMenuAssistInfo bottomMenuAssistInfo;
    BottomMenuSettingInfo bottomMenuSettingInfo;
    BMPosAlignInfo bMPosAlignInfo;
    BMRelationPathInfo bMRelationPathInfo;
    BottomMenuMaterialInfo bottomMenuMaterialInfo;
    EditModeInfo editModeInfo;
    BMMMDInfo bMMMDInfo;
    // For a key shared with a page above, the top menu's listener runs after that page's.
    TopMenuInfo topMenu;
    TopMenuRestartInfo topMenuRestartInfo;
    TopMenuCopyInfo topMenuCopyInfo;
    TopReplaceInfo topReplaceInfo;
    TopMenuPropAnimationInfo topMenuPropAnimationInfo;
    BMCameraInfo bMCameraInfo;
    BMCamFunctionInfo bMCamFunctionInfo;
    BMCamFunctionBgInfo bMCamFunctionBgInfo;
    BMCameraFunctionViewInfo cameraFunctionViewInfo;
    BMCameraShotInfo bMCameraShotInfo;
    BMCameraAdjColorInfo bMCameraAdjColorInfo;
    BMCameraEffectInfo bMCameraEffectInfo;
    BMCameraFilterInfo bMCameraFilter;
    BMLightInfo bMLightInfo;
    BMAmbientLightInfo bMAmbientLightInfo;
    BMLightShadowInfo bMLightShadowInfo;
    BMLightEffectInfo bMLightEffectInfo;
    BMActorActionInfo bMActionInfo;
    BMActorGestureInfo bMActorGestureInfo;
    BMActorFaceInfo bMActorFaceInfo;
    BMActorAnimInfo bMActorAnmiInfo;
    BMDiyInfo bMDiyInfo;
    BMDiyActorInfo bMDiyActorInfo;
    BMPathInfo bMPathInfo;
    BMAssistWindInfo bMAssistWindInfo;
    BMAssistEventInfo bMAssisteventInfo;
    AppreciationPreposignView appreciationPreposignView;
    // These scene pages come after the top menu, camera, light and actor pages; grouping them with
    // the bottom menu pages above would change the order of listeners.
    BottomMenuSceneInfo bottomMenuSceneInfo;
    BottomMenuSceneMakerInfo bottomMenuSceneMakerInfo;
    BMPrePosingInfo bMPrePosingInfo;
    // A page added below this one runs its listeners after all the others for a shared key.
    BottomMenuExtraImportInfo bottomMenuExtraImportInfo;
};

}  // namespace KuvoLab
