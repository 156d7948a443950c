#include "core/bus/native_bridge_com.h"

#include "core/bus/native_bridge.h"
#include "core/scenes/scene_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {

void NativeBridgeCom::OnCreate() {
    GetObject().AddComponent<NativeBridge>();
    RunIn(Phase::Commands, &NativeBridgeCom::Drain);
}

void NativeBridgeCom::AddCmdEventListener(pb::Command::Method method, CommandHandler handler) {
    events[method].Add(std::move(handler));
}

void NativeBridgeCom::RemoveCmdEventListener(pb::Command::Method method, const CommandHandler& handler) {
    events[method].RemoveEach(handler);
}

void NativeBridgeCom::Drain() {
    // Between the old scene and the rebuilt one there is nothing to act on: a save would write an empty file.
    if (World::Com<SceneCom>()->IsLoading()) return;

    {
        const std::vector<NativeBridge::Inbound> batch = NativeBridge::TakeCommands();
        for (const auto& [command, source] : batch) {
            const auto event = events.find(command.main());
            if (event != events.end()) event->second.Raise(Payload(command.details(), source));
        }
        // Showing or hiding the loading cover is not activity that the views have to wake up for.
        const bool touchesCover = std::ranges::any_of(batch, [](const NativeBridge::Inbound& inbound) {
            return inbound.command.main() == pb::Command::LoadingCovert;
        });
        if (!batch.empty() && !touchesCover) World::Com<InputCom>()->SetTickCounting();
    }
    NativeBridge::GiveBackAfterBurst();
}

}  // namespace Kuvo3
