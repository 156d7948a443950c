#pragma once

#include <any>
#include <string>

namespace KuvoLab {

/// The text form of an event parameter that names an object: a string as it is, a number in decimal, "True" or
/// "False" for a flag, nothing for no parameter. Throws for a parameter of any other type.
std::string ParameterText(const std::any& parameter);

/// The parameter when it is text (a string, a string view or a C string); empty for any other, so that a listener
/// which dispatches on a label ignores a click whose parameter is not one.
std::string StringParameter(const std::any& parameter);

}  // namespace KuvoLab
