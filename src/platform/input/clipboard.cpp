/*
 * Sends reads and writes of the copied text to the connected functions, or else to a string kept
 * per engine.
 */
#include "platform/input/clipboard.h"

#include "platform/base/engine_local.h"

namespace platform::Clipboard {
namespace {

struct State {
    std::string text;
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};

State& Now() { return EngineLocal<State>(); }

}  // namespace

// Each direction looks at its own function, so connect both or neither.
std::string GetText() { return Now().get ? Now().get() : Now().text; }

void SetText(const std::string& text) {
    if (Now().set) return Now().set(text);
    Now().text = text;
}

void Connect(std::function<std::string()> get, std::function<void(const std::string&)> set) {
    Now().get = std::move(get);
    Now().set = std::move(set);
}

}  // namespace platform::Clipboard
