// The component root of the archive engine's classes.
#pragma once

#include "platform/persistent.h"

namespace bk {

class TComponent : public TPersistent {
public:
    std::string ClassName() const override { return "TComponent"; }
};

} // namespace bk
