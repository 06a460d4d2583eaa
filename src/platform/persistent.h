// The run-time library's object roots: class names for messages, and copying by Assign.
#pragma once

#include "platform/exceptions.h"

#include <string>

namespace bk {

// A failed conversion between values or objects ("Cannot assign a X to a Y").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The root of every object a list may hold; its class name appears in list errors.
class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const { return "TObject"; }
};

// An object that can copy its state from another. A class that knows how to copy a source
// overrides Assign; one that knows how to copy itself into a destination overrides AssignTo.
// When neither side knows the other, the copy is refused with EConvertError.
class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }

    virtual void Assign(const TPersistent* source) {
        if (source != nullptr) {
            source->AssignTo(this);
        } else {
            AssignError(nullptr);
        }
    }

    virtual void AssignTo(TPersistent* destination) const { destination->AssignError(this); }

protected:
    void AssignError(const TPersistent* source) const {
        const std::string sourceName = source != nullptr ? source->ClassName() : "nil";
        throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
    }
};

} // namespace bk
