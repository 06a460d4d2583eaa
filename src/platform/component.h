// The component root: an object with an owner.
#pragma once

#include "platform/persistent.h"

namespace bk {

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner = nullptr) : owner_(owner) {}

    std::string ClassName() const override { return "TComponent"; }
    TComponent* Owner() const { return owner_; }

private:
    TComponent* owner_;
};

} // namespace bk
