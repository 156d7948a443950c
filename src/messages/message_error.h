#pragma once

#include <stdexcept>

namespace Kuvo3 {

/// Bytes, JSON or an `Any` do not hold the message that they should.
class MessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Kuvo3
