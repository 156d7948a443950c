#include "core/boot/init.h"

#include "common/timers/global_time_com.h"
#include "core/bus/native_bridge_com.h"
#include "core/bus/protocal_tools.h"
#include "messages/Operation.pb.h"
#include "platform/device/screen.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {

// The order matters twice over: a service may use only those above it while it is being created, and the handlers of
// one command or event run in this order.
void Init::OnCreate() {
    World& world = World::Get();
    world.AddSingleton<NativeBridgeCom>();
    world.AddSingleton<InputCom>();
    world.AddSingleton<GlobalTimeCom>();
}

void Init::OnStart() {
    pb::InitComplete ready;
    ready.set_width(Screen::Get().size.x);
    ready.set_height(Screen::Get().size.y);
    ProtocalTools::SendProtocal(pb::Command::InitComplete, ready);
}

}  // namespace Kuvo3
