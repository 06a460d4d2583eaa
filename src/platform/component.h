// The component root: an owner, a designing state, and the hook run after loading from a form.
#pragma once

#include "platform/persistent.h"

namespace bk {

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner = nullptr) : owner_(owner) {}

    std::string ClassName() const override { return "TComponent"; }
    TComponent* Owner() const { return owner_; }

    // Set while a form designer edits the component; setters then only store values.
    bool Designing = false;

    // Runs once the component's stored properties have been read.
    virtual void Loaded() {}

private:
    TComponent* owner_;
};

} // namespace bk
