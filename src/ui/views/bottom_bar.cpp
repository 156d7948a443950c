/*
 * Fills the version line from the lab server each time the strip is shown, and puts messages on
 * the other line. Messages and their fading share the text's alpha and `fade_`, so the fade in
 * progress has to end before a new message is set.
 */
#include "ui/views/bottom_bar.h"

#include "platform/canvas/text.h"
#include "platform/net/http.h"
#include "platform/runtime/clock.h"
#include "scene/library/lab_server_tools.h"

namespace KuvoLab {

void BottomBar::OnShow() {
    BaseView::OnShow();
    ReadVersion();
}

void BottomBar::ReadVersion() { StartRoutine(RequestVersion()); }

Routine BottomBar::RequestVersion() {
    HttpRequest request = HttpRequest::Get(Kuvo3::LabServerTools::BaseAddress() + "/version/get/" + "ios");
    // Asked afresh at every showing.
    request.useCache = false;
    HttpFetch fetch(std::move(request));
    const HttpResponse response = co_await fetch;
    const std::string text(response.Text());
    Log("{}", text);
    if (!response.IsSuccess()) {
        LogError("AddVersion Req Failed : {}", response.status);
        co_return;
    }
    // The reply is a JSON string: its quotes go.
    if (text.size() >= 2 && versionTe) versionTe->SetText(text.substr(1, text.size() - 2));
}

void BottomBar::ShowTipsView(const std::string& msg, bool isToon) {
    // Otherwise the old fade would go on dimming the new message.
    fade_.Stop();
    if (!cmdTe) return;
    cmdTe->SetText(msg);
    cmdTe->color = Color{1, 1, 1, 1};
    if (isToon) fade_ = StartRoutine(FadeOut());
}

Routine BottomBar::FadeOut() {
    constexpr double kSeconds = 7;
    // Alpha falls evenly with the time passed: 0.5 after 3.5 seconds.
    for (double passed = 0; passed < kSeconds; passed += Clock::DeltaTime()) {
        if (cmdTe) cmdTe->color.a = static_cast<float>(1 - passed / kSeconds);
        co_await NextFrame();
    }
    // The loop ends before it writes an exact zero.
    if (cmdTe) cmdTe->color.a = 0;
}

}  // namespace KuvoLab
