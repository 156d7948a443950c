/*
 * Creates the client object once and keeps it across scene loads; repeated refreshes leave it with
 * a single GameControl.
 */
#include "devtools/host/kuvo_lab_test_com.h"

#include "ui/framework/game_control.h"

namespace KuvoLab {

void KuvoLabTestCom::OnCreate() {
    client = SceneObject::Create("client");
    client->KeepAcrossSceneLoads();
    Log("初始化lab");
}

void KuvoLabTestCom::Refresh() {
    if (client && !client->GetComponent<GameControl>()) client->AddComponent<GameControl>();
}

}  // namespace KuvoLab
