#pragma once

#include <any>
#include <vector>

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// How the user likes to create and edit objects.
struct CreationPreferences {
    // The host sets these as one bit mask.
    bool isSkewing = false;
    bool isAutoBox = false;     ///< The free view frames each new object.
    bool isAutoSelect = false;  ///< A new object is selected.
    bool isAlignGrid = false;   ///< A new object follows the finger until it is released.
    bool isOutline = true;
    bool isOBB = false;            ///< Selected objects show their boxes.
    bool isAutoChangeCtrl = true;  ///< Picking a bone switches the gizmo to the mode that suits it.
    bool isFingerDamp = false;     ///< Two-finger gestures are damped.
    bool isCtrlDamp = false;       ///< Gizmo drags are smoothed and glide on after the release.
    bool moreIK = false;           ///< Actors show the handles of spine, head, hand tips and heel tips.
    bool fingerIK = false;
    bool fingerFK = true;
    bool allFK = true;           ///< The bone handles other than the fingers' are shown.
    bool isChooseScene = false;  ///< A tap on a part of a scene model selects the whole.
    bool isCameraCulling = true;
    bool autoChangeFkShow = false;  ///< The handles of hands and feet appear as the camera nears. Has a setter.
    bool isOnlyScaleSelf = false;   ///< Scaling leaves attached objects alone.
    bool isHighlightChildFK = false;

    // These last from one run to the next when they are changed through their setters.
    bool isLoadPosePro = true;  ///< A pose that carries a camera position also moves the view.
    bool isUseBoundingBox = true;
    bool isAutoClip = true;            ///< A new clip starts where its track ends.
    bool isFixAnimationDelay = false;  ///< Playback skips frames to keep up with real time.

    bool isAutoRank = false;
    float autoRankValue = 0.33f;  ///< The spacing of objects that are placed in a row.
    bool IsAiBone = true;         ///< The style of bone handles. Has a setter.
    bool isClickToCreate = false;
    bool isAlignGround = false;
    bool noSaveRootLocalByPose = false;
    bool fkMaskMove = true;  ///< A selected bone may also be moved.
    bool isOpenFkPhysics = true;
};

/// Keeps the preferences, which everybody reads directly, and answers `EditCreateSettings`.
///
///     if (PreferenceSettingCom::Values().isAutoSelect) ...
class PreferenceSettingCom final : public ComSingleton<PreferenceSettingCom> {
public:
    static CreationPreferences& Values();

    /// The mask as the host last gave it, with any bits that stand for nothing.
    static int NewSetType();
    /// `isAutoBox`, while the free view's camera is the current one.
    static bool isAutoBoxByC0();

    static void SetIsLoadPosePro(bool value);
    static void SetIsAutoClip(bool value);
    static void SetIsFixAnimationDelay(bool value);
    /// Also gives every scene object its bounding-box renderer, or takes it away.
    static void SetIsUseBoundingBox(bool value);
    /// Also refreshes the selected actor's handles.
    static void SetAutoChangeFkShow(bool value);
    /// Also restyles every actor's handles.
    static void SetIsAiBone(bool value);

    /// Sets the flags from the mask and announces the change.
    static void UpdateOffState();
    /// Takes a whole mask, as `EditCreateSettings` does, but as a host's own start values: no undo step records it.
    static void StartWithMask(int mask);
    /// A host's own start value of the playback catch-up, which stands until the user sets the switch.
    static void StartFixingAnimationDelay(bool value);

private:
    void OnCreate() override;

    void OnEditCreateSettings(pb::EditCreateSettings request);
    static void OnHistoryEditCreateSettings(const std::any& data, const std::vector<Ref<Object>>& optList);
};

}  // namespace Kuvo3
