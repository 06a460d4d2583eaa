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

// Stream failures: a read or write that could not be completed, a bad seek, a put-back overflow.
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

// An operating-system call that failed, with the system's own error code.
class EOSError : public Exception {
public:
    EOSError(const std::string& message, unsigned long errorCode)
        : Exception(message), errorCode_(errorCode) {}
    unsigned long ErrorCode() const { return errorCode_; }

private:
    unsigned long errorCode_;
};

} // namespace bk
