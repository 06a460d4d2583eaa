// The run-time library's list error, raised for bad indexes and refused list operations.
#pragma once

#include "platform/exceptions.h"

namespace bk {

class EListError : public Exception {
public:
    using Exception::Exception;
};

} // namespace bk
