// The archive engine's exceptions: the EZipperException family and zlib's errors.
#pragma once

#include "platform/exceptions.h"

namespace bk {

class EZipperException : public Exception {
public:
    using Exception::Exception;
};

#define BK_ZIPPER_EXCEPTION(Name)                                                                  \
    class Name : public EZipperException {                                                         \
    public:                                                                                        \
        using EZipperException::EZipperException;                                                  \
    }

// The archive has no end record and is taken as not an archive (izAssumeNotAZip).
BK_ZIPPER_EXCEPTION(ENotAZipFile);
// The archive has no end record and is taken as one disk of a set (izAssumeMulti).
BK_ZIPPER_EXCEPTION(EIncompleteZip);
// The directory could neither be read nor rebuilt.
BK_ZIPPER_EXCEPTION(EBadZipFile);
// The user cancelled a dialog or the operation.
BK_ZIPPER_EXCEPTION(EUserCanceled);
// The archive ended inside an entry's data.
BK_ZIPPER_EXCEPTION(EFatalUnzipError);
// An entry decoded to more bytes than its directory entry says.
BK_ZIPPER_EXCEPTION(EBiggerThanUncompressed);
// An extracted file did not take all the bytes given.
BK_ZIPPER_EXCEPTION(ECantWriteUCF);
BK_ZIPPER_EXCEPTION(ECanceledUnzipToBuffer);
// The target of a write has no room left.
BK_ZIPPER_EXCEPTION(ENotEnoughRoom);
BK_ZIPPER_EXCEPTION(EConfigFileSaveError);
// The finished archive was refused by the writer's check (OnCheckArchive).
BK_ZIPPER_EXCEPTION(EArchiveRefused);

#undef BK_ZIPPER_EXCEPTION

// zlib reported an error; its text is zlib's own word for it.
class EZLibError : public Exception {
public:
    using Exception::Exception;
};
class EZCompressionError : public EZLibError {
public:
    using EZLibError::EZLibError;
};

} // namespace bk
