#pragma once

#include <exception>
#include <functional>

#include "core/prelude.h"

namespace KuvoLab {

enum class LOG_TYPE { ALL, ERROR, NONE };

/// The editor's way to the engine log, under a level of its own. The log itself adds a stack trace to each error.
namespace LogTools {

/// What is written; everything at first.
LOG_TYPE& Level();

void Log(std::string_view text);
inline void Show(std::string_view text) { Log(text); }

void LogError(std::string_view text);
/// The message, with the exception's on the next line.
void LogError(const std::exception& exception, std::string_view message);

/// Runs the action, if there is one, and notes its failure as a plain line instead of passing it on.
void ShowError(const std::function<void()>& action);

}  // namespace LogTools

}  // namespace KuvoLab
