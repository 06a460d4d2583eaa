// The run-time library's exception classes that the system raises and catches by kind.
#pragma once

#include <stdexcept>
#include <string>

namespace bk {

// The platform's general exception: carries the text that is shown to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Stream failures: a read or write that could not be completed, a bad seek.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A file that could not be created ("Cannot create file ...") or opened ("Cannot open file ...").
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// An operating-system call that failed; the message carries the system's own text.
class EOSError : public Exception {
public:
    using Exception::Exception;
};

} // namespace bk
