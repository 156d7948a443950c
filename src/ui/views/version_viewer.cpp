/*
 * Fills a label once at start with the text of a file, and separately counts taps down to a debug
 * command.
 */
#include "ui/views/version_viewer.h"

#include <exception>
#include <filesystem>

#include "core/events/event_manager.h"
#include "platform/canvas/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "ui/editor_keys.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

void VersionViewer::OnStart() {
    if (text) text->SetText(GetTextFromStreamingAssets("version"));
}

std::string VersionViewer::GetTextFromStreamingAssets(const std::string& path) {
    // The file ships beside the program, so it is read at once rather than fetched over a request.
    const std::filesystem::path file = StreamingAssetsFolder() / path;
    try {
        return ReadTextFile(file);
    } catch (const std::exception& failure) {
        LogWarning("The version cannot be read from {}: {}", file.string(), failure.what());
        return {};
    }
}

void VersionViewer::ShowDebugPannel() {
    // From the starting 3, the first two taps leave 2 and 1 and stop here; the third reaches 0 and
    // goes on.
    if (--count > 0) return;
    // Held at 0, so each later tap passes the test again.
    count = 0;
    if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) harness->SetShowDebugPannel(true);
    // Posted even when no harness panel is found.
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("打开调试"));
}

}  // namespace KuvoLab
