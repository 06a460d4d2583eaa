// bkzip t: decodes every entry into one scratch file and checks sizes and CRC-32.
#include "commands.h"

#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "zip/zip_exceptions.h"

#include <cstdio>

namespace bk::bkzip {

int TestCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: bkzip t ARCHIVE\n", stderr);
        return kExitUsage;
    }
    const std::string& archive = arguments[0];
    std::vector<std::string> messages;
    int failures = 0;
    int passed = 0;
    std::string scratch;
    try {
        TUnZipper reader;
        ConfigureReader(reader, archive, messages);
        reader.OpenArchive();
        scratch = MakeUniqueTempFile(TempFolder(), "BKZ");
        if (scratch.empty()) {
            throw Exception("no scratch file can be created in " + TempFolder());
        }
        // Every entry is decoded into the same scratch file, which goes at the end.
        int32_t current = -1;
        int32_t resumeAfter = -1;
        auto fail = [&](int32_t index, const std::string& cause) {
            ReportFailure(archive, ListedName(reader.Entry(index)) + ": " + cause);
            ++failures;
        };
        reader.RecreateDirs = false;
        reader.OverwriteMode = Always;
        reader.RetainAttributes = false;
        reader.OnStartUnZip = [&](TObject*, int32_t index, std::string& fname, bool& skip) {
            skip = index <= resumeAfter;
            current = index;
            fname = scratch;
        };
        // The scratch file goes after each entry: the next one is then renamed into place
        // without replacing a file, which ext4 would flush to disk first, every time.
        reader.OnEndUnZip = [&](TObject*, int32_t, const std::string&) {
            ++passed;
            RemoveFile(scratch);
        };
        reader.OnSkippingFile = [&](TObject*, TSkipReason reason, const std::string&, int32_t index,
                                    bool&) {
            fail(index, reason == srBadPassword ? "encrypted (not supported)"
                                                : "scratch file cannot be written");
        };
        reader.OnBadCRC = [&](TObject*, uint32_t computed, uint32_t stored, int32_t index) {
            std::string cause;
            for (const std::string& message : messages) {
                cause += message + ", ";
            }
            messages.clear();
            char text[80];
            std::snprintf(text, sizeof text, "CRC-32 %08X, expected %08X", computed, stored);
            fail(index, cause + text);
        };
        ProgressBar progress;
        reader.OnTotalPercentDone = [&progress](TObject*, int32_t percent) {
            progress.Show(percent);
        };
        // An entry whose data cannot be decoded ends a run; the next run resumes after it.
        for (;;) {
            reader.DoAll = true;
            current = -1;
            try {
                reader.UnZip();
                break;
            } catch (const EZipperException& error) {
                if (current < 0 || dynamic_cast<const EUserCanceled*>(&error) != nullptr) {
                    throw;
                }
                fail(current, error.Message());
            } catch (const EZLibError& error) {
                if (current < 0) {
                    throw;
                }
                fail(current, "damaged deflate data (zlib: " + error.Message() + ")");
            }
            resumeAfter = current;
        }
        RemoveFile(scratch);
        failures += ReportLostEntries(reader, archive);
        std::printf("%d entries passed, %d failed\n", passed, failures);
    } catch (const Exception& error) {
        if (!scratch.empty()) {
            RemoveFile(scratch);
        }
        ReportFailure(archive, error.Message());
        return kExitFailure;
    }
    return failures == 0 ? kExitOk : kExitFailure;
}

} // namespace bk::bkzip
