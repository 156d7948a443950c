#pragma once

namespace platform {}

/// The program that makes the starter library. See "docs/library.md".
namespace content {
using namespace platform;
}
