/*
 * Subscribes to `LOAD_BASIC_SHADER` when events are bound; the handler is empty, so the event
 * changes nothing here.
 */
#include "ui/managers/shader_manager.h"

#include "core/events/event_manager.h"
#include "core/events/render_events.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

void ShaderManager::Init() { BaseManager::Init(); }

void ShaderManager::BindEvent() {
    BaseManager::BindEvent();
    EventManager::AddEventListener(SHADER_EVENT::LOAD_BASIC_SHADER, this, &ShaderManager::LoadBasicShader);
}

}  // namespace KuvoLab
