/*
 * Runs the same checks under two engines in a row, to show that shared page and timeline values
 * start afresh with each. A pass first reads the values against their defaults and then changes
 * them, so the second pass fails if anything outlived the first engine.
 */
#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/position/position_pages.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/timeline/time_line.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/timeline/timeline_view.h"
#include "ui/timeline/track/time_line_track.h"
#include "ui/timeline/track_control.h"
#include "ui/views/main_ui_overlay.h"

namespace KuvoLab {
namespace {

// What the editor's pages and timeline share belongs to one engine: a host that ends an engine and makes another in
// the same process finds the editor as it first was, not as the last user left it.
TEST(PerEngineState, ASecondEngineStartsFromTheDefaults) {
    for (const char* engine : {"the first engine", "the second engine"}) {
        SCOPED_TRACE(engine);
        // Local to the loop body, so this engine ends before the next one is made. The values are
        // read and written while it is alive.
        const platform::Runtime runtime;
        EXPECT_EQ(TimeLine::scaleX(), 20);
        EXPECT_FALSE(TimeLine::isEditingAnimationClip());
        EXPECT_EQ(TrackControl::rulerCount(), 200);
        EXPECT_EQ(TimelineView::frameRate(), 24);
        EXPECT_FALSE(TimeLineController::showKeyNames());
        EXPECT_FALSE(TimeLineController::isRealTime());
        EXPECT_FLOAT_EQ(TimeLineTrack::beginPosX(), TimeLineTrack::minBeginPosX);
        EXPECT_FLOAT_EQ(TimeLineTrack::offsetPosX(), 0);
        EXPECT_FLOAT_EQ(BottomMenuInfo::channelMoveSpeed(), 0.005f);
        EXPECT_FLOAT_EQ(BottomMenuInfo::channelRotateSpeed(), 0.2f);
        EXPECT_FLOAT_EQ(BottomMenuInfo::channelOtherSpeed(), 0.05f);
        EXPECT_EQ(BottomMenuInfo::curSelectObjType(), ObjType::None);
        EXPECT_EQ(BottomMenuInfo::camUIIndex(), 0);
        EXPECT_EQ(BottomMenuRelationInfo::optIndex(), 1);
        EXPECT_EQ(BottomMenuPositionInfo::optIndex(), 1);
        // A message with no field set serialises to zero bytes, so one comparison covers all its
        // fields.
        EXPECT_EQ(BMLightInfo::node().ByteSizeLong(), 0u);
        EXPECT_FLOAT_EQ(MainUIOverlay::loadingTime(), 0);

        // The accessors return references, so these assignments change the shared values
        // themselves. Each must differ from the default checked above, as 40 does from 20, or a
        // leftover would go unnoticed. A value added to the checks needs a line here too.
        TimeLine::scaleX() = 40;
        TimeLine::isEditingAnimationClip() = true;
        TrackControl::rulerCount() = 30;
        TimelineView::frameRate() = 60;
        // The set of names is empty, but the pointer is not null, and that is enough to fail the
        // check above.
        TimeLineController::showKeyNames() = std::make_shared<const TimeLineController::KeyNames>();
        TimeLineController::isRealTime() = true;
        TimeLineTrack::beginPosX() = 800;
        TimeLineTrack::offsetPosX() = -12;
        BottomMenuInfo::channelMoveSpeed() = 0.5f;
        BottomMenuInfo::channelRotateSpeed() = 0.5f;
        BottomMenuInfo::channelOtherSpeed() = 0.5f;
        BottomMenuInfo::curSelectObjType() = ObjType::Camera;
        BottomMenuInfo::camUIIndex() = -2;
        BottomMenuRelationInfo::optIndex() = 3;
        BottomMenuPositionInfo::optIndex() = 3;
        BMLightInfo::node().set_intensity(2);
        MainUIOverlay::loadingTime() = 5;
    }
}

}  // namespace
}  // namespace KuvoLab
