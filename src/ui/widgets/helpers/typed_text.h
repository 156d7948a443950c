#pragma once

#include "platform/text/utf8.h"

// What a person types into a field is counted the same way on every page: how long a name is, in the characters that
// a field's limit counts. A value field reads its number with platform::TryParse<float>.

namespace KuvoLab {

using platform::CharacterCount;
using platform::FirstWholeCharacters;
using platform::LastCharacters;

}  // namespace KuvoLab
