// Worker threads that decode entries ahead into files beside their targets, and the calling
// thread's replay of the single-thread decoder's pumping and progress.
#include "zip/extraction_pipeline.h"

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "zip/decode_channel.h"
#include "zip/raw_inflate.h"
#include "zip/record_bytes.h"
#include "zip/zip_exceptions.h"
#include "zip/zip_header_info.h"
#include "zip/zip_messages.h"
#include "ziplib/buffer_stream.h"
#include "ziplib/lfn_file_stream.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace bk {

namespace {
constexpr uint16_t kArchiveReadMode = fmOpenRead | fmShareDenyWrite; // as the component's own
constexpr uint32_t kPump = 0;
// Events pass to the calling thread in batches: one lock and one wake-up per batch rather than
// per block, and the window still gets its turns every few hundred kilobytes.
constexpr size_t kEventBatch = 16;
constexpr size_t kAheadPerExtractor = 32;
// A worker reads and inflates this many bytes per call: each return from inflate costs it a
// slower stretch at the buffers' edges and a copy of its window, a tenth of the work in blocks
// of kDecodeBlockSize. Its events still name kDecodeBlockSize blocks, as the single-thread
// decoder makes them.
constexpr uint32_t kWorkerBlockSize = 8 * kDecodeBlockSize;
} // namespace

TFileStream& OpenPartialFile(TempFile& partial, uint64_t uncompressedSize) {
    TFileStream& file = partial.Open();
    file.SetSize(static_cast<int64_t>(
        std::min<uint64_t>(uncompressedSize, static_cast<uint64_t>(INT64_MAX))));
    file.SetPosition(0);
    return file;
}

// One worker's decoder: its own archive handle and larger buffers. It posts the blocks and the
// turns of the window the single-thread decoder makes, so the events it records replay that
// decoder's own.
class TExtractionPipeline::TWorkerDecoder {
public:
    TWorkerDecoder(TExtractionPipeline& pipeline, const std::string& archive)
        : pipeline_(pipeline), input_(std::make_unique<uint8_t[]>(kWorkerBlockSize)),
          output_(std::make_unique<uint8_t[]>(kWorkerBlockSize)) {
        try {
            archive_ = std::make_unique<TLFNFileStream>(archive, kStreamBufferSize, false,
                                                        kArchiveReadMode);
        } catch (const Exception&) {
            // Without its own handle this worker decodes nothing; the calling thread does.
        }
    }
    bool Usable() const { return archive_ != nullptr; }

    // Decodes item into out; position names the job the events belong to.
    void Decode(size_t position, const TItem& item, TStream& out, TDecoded& decoded) {
        position_ = position;
        pending_.clear();
        out_ = &out;
        decoded_ = &decoded;
        crc_ = 0;
        left_ = item.compressedSize;
        expected_ = item.uncompressedSize;
        uint16_t nameLength = 0;
        uint16_t extraLength = 0;
        uint8_t local[kLocalHeaderFixedSize] = {};
        archive_->Seek(static_cast<int64_t>(item.localHeaderOffset), soBeginning);
        if (archive_->Read(local, kLocalHeaderFixedSize) == kLocalHeaderFixedSize) {
            nameLength = GetU16(local + 26);
            extraLength = GetU16(local + 28);
        }
        archive_->Seek(static_cast<int64_t>(item.localHeaderOffset) + kLocalHeaderFixedSize +
                           nameLength + extraLength,
                       soBeginning);
        try {
            if (item.method == 0) {
                CopyStored();
            } else {
                Inflate();
            }
        } catch (...) {
            decoded.crc32 = crc_;
            decoded.compressedLeft = left_;
            try {
                Flush(); // what happened before the failure is replayed all the same
            } catch (const TWorkAheadStopped&) {
            }
            throw;
        }
        decoded.crc32 = crc_;
        decoded.compressedLeft = left_;
        Flush();
    }

private:
    void Add(uint32_t event) {
        pending_.push_back(event);
        if (pending_.size() >= kEventBatch) {
            Flush();
        }
    }
    void Flush() {
        if (!pending_.empty()) {
            // Emptied first: a job given up must not pass its events on to the next one.
            std::vector<uint32_t> batch;
            batch.swap(pending_);
            pipeline_.pool_.PostAll(position_, batch);
        }
    }
    void Pump() { Add(kPump); }

    // One turn of the window per block of kDecodeBlockSize read, as the single-thread decoder
    // takes them; one for the read that finds the entry's bytes used up.
    void PumpFor(int32_t n) {
        for (int32_t pumped = 0; pumped == 0 || pumped < n; pumped += kDecodeBlockSize) {
            Pump();
        }
    }

    bool RefillInput() {
        const auto n = static_cast<int32_t>(std::min<uint64_t>(kWorkerBlockSize, left_));
        PumpFor(n);
        left_ -= static_cast<uint64_t>(n);
        inputCount_ = 0;
        if (n == 0) {
            return false;
        }
        if (archive_->Read(input_.get(), n) != n) {
            throw EFatalUnzipError(LoadZipMessage(kMsgPrematureEnd));
        }
        inputCount_ = static_cast<uint32_t>(n);
        return true;
    }

    void CopyStored() {
        while (left_ > 0) {
            const auto n = static_cast<int32_t>(std::min<uint64_t>(kWorkerBlockSize, left_));
            PumpFor(n);
            left_ -= static_cast<uint64_t>(n);
            if (archive_->Read(output_.get(), n) != n) {
                throw EFatalUnzipError(LoadZipMessage(kMsgPrematureEnd));
            }
            Emit(static_cast<uint32_t>(n));
        }
    }

    void Inflate() {
        InflateRaw(
            input_.get(), output_.get(), kWorkerBlockSize,
            [this] { return RefillInput() ? inputCount_ : 0u; },
            [this](uint32_t count) { Emit(count); });
    }

    // Takes n decoded bytes as the single-thread decoder takes them, block by block of
    // kDecodeBlockSize (every output but the entry's last is a whole number of them): each
    // block checked against the entry's size, added to the CRC-32 and posted, so the replayed
    // progress, and the CRC-32 of an entry that runs over its size, are that decoder's. The
    // blocks that pass are written at once; a write that fails loses their events as well.
    void Emit(uint32_t n) {
        uint32_t passed = 0;
        bool over = false;
        while (passed < n) {
            const uint32_t block = std::min(kDecodeBlockSize, n - passed);
            if (decoded_->bytesWritten + block > expected_) {
                over = true;
                break;
            }
            passed += block;
            decoded_->bytesWritten += block;
        }
        if (passed > 0) {
            if (out_->Write(output_.get(), static_cast<int32_t>(passed)) !=
                static_cast<int32_t>(passed)) {
                throw ECantWriteUCF(LoadZipMessage(kMsgCantWrite));
            }
            crc_ = static_cast<uint32_t>(crc32(crc_, output_.get(), passed));
            for (uint32_t at = 0; at < passed; at += kDecodeBlockSize) {
                Add(std::min(kDecodeBlockSize, passed - at));
            }
        }
        if (over) {
            throw EBiggerThanUncompressed(LoadZipMessage(kMsgBiggerThanUncompressed));
        }
    }

    TExtractionPipeline& pipeline_;
    std::unique_ptr<TLFNFileStream> archive_;
    std::unique_ptr<uint8_t[]> input_;
    std::unique_ptr<uint8_t[]> output_;
    uint32_t inputCount_ = 0;
    size_t position_ = 0;
    TStream* out_ = nullptr;
    TDecoded* decoded_ = nullptr;
    uint32_t crc_ = 0;
    uint64_t left_ = 0;
    uint64_t expected_ = 0;
    std::vector<uint32_t> pending_;
};

TExtractionPipeline::TExtractionPipeline(std::string archive, std::vector<TItem> items,
                                         int32_t workers, bool commitFiles)
    : archive_(std::move(archive)), items_(std::move(items)), commitFiles_(commitFiles),
      // Entries ahead wait on the disk, not in memory: while one large entry is decoded, the
      // other workers may run many small ones ahead.
      pool_(items_.size(), workers, {kAheadPerExtractor}) {
    pool_.Start([this] {
        TWorkerDecoder decoder(*this, archive_);
        pool_.RunItems([&](size_t position) { Decode(position, decoder); });
    });
}

TExtractionPipeline::~TExtractionPipeline() {
    pool_.Stop();
    // The files decoded ahead but not taken go with the pool's outcomes.
}

void TExtractionPipeline::Decode(size_t position, TWorkerDecoder& decoder) {
    const TItem& item = items_[position];
    TOutcome outcome;
    TDecoded& decoded = outcome.decoded;
    // The folder is made by the calling thread when it comes to the entry; until then the
    // entry waits for it there.
    if (decoder.Usable() && !item.folder.empty() && DirectoryExists(item.folder)) {
        decoded.partial = TempFile::In(item.folder);
    }
    if (decoded.partial.Created()) {
        std::optional<TS_BufferStream> output;
        try {
            output.emplace(OpenPartialFile(decoded.partial, item.uncompressedSize),
                           kStreamBufferSize);
            outcome.taken = true;
        } catch (const Exception&) {
            output.reset();
            decoded.partial.Discard();
        }
        if (outcome.taken) {
            try {
                decoder.Decode(position, item, *output, decoded);
                decoded.success = true;
            } catch (const EBiggerThanUncompressed&) {
            } catch (const TWorkAheadStopped&) {
            } catch (...) {
                decoded.error = std::current_exception();
            }
            try {
                output->Flush();
            } catch (const Exception&) {
                decoded.success = false; // the last bytes did not reach the file
            }
            const bool written = output->Written();
            output.reset(); // before the file it writes to is closed
            decoded.partial.Close(commitFiles_ && written);
        }
    }
    pool_.Finish(position, std::move(outcome)); // a file given up meanwhile goes here
}

std::optional<TExtractionPipeline::TDecoded>
TExtractionPipeline::Take(size_t position, const std::string& folder,
                          const std::function<void(uint32_t)>& replay) {
    const bool usable = position < items_.size() && items_[position].folder == folder;
    std::optional<TOutcome> outcome = pool_.Take(position, usable, replay);
    if (!outcome || !outcome->taken) {
        return std::nullopt;
    }
    return std::move(outcome->decoded);
}

} // namespace bk
