#include "apps/kuvo3/desktop_tips.h"

#include <string>

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/io/files.h"

namespace Kuvo3 {
namespace {

constexpr int kFramesBeforeTips = 60;
constexpr const char* kTips[] = {
    "滚轮：以指针处为中心缩放　　右键或中键拖动：平移",
    "Alt+拖动：平移　　空格+拖动：缩放　　Shift+拖动：翻滚　　F：框显",
    "Ctrl+Z：撤销　　Ctrl+Shift+Z 或 Ctrl+Y：重做",
    "移动角色：点选她，再点她脚下的圆环，然后拖动出现的控制器",
};

}  // namespace

DesktopTips::DesktopTips(const std::filesystem::path& dataFolder) : told_(dataFolder / ".desktop-tips-told") {
    if (!std::filesystem::exists(told_)) framesLeft_ = kFramesBeforeTips;
}

void DesktopTips::AfterFrame() {
    if (framesLeft_ < 0 || framesLeft_-- > 0) return;
    // The message line shows each of these in turn, for as long as it shows any message that matters.
    for (const char* tip : kTips) KuvoLab::EventManager::Post(UIEvent::IMPORTEN_COMMAND, std::string(tip));
    platform::WriteFile(told_, std::string_view("The desktop's mouse and keys were told.\n"));
}

}  // namespace Kuvo3
