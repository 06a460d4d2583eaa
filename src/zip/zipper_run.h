// The state of one Zip run of the writer, shared by the units of the zip driver.
#pragma once

#include "zip/compression_pipeline.h"
#include "zip/entry_compression.h"
#include "zip/temp_archive.h"
#include "zip/zipper.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace bk {

// One Zip run: what exists only while the archive is being written.
struct TZipper::TRun {
    std::unique_ptr<TTempArchive> archive; // what is being written, until kept or discarded
    std::unique_ptr<TSortedZip> byName;    // the duplicate test; owns nothing
    std::unique_ptr<TSortedZip> inOrder;   // the new directory; owns the entries
    std::unique_ptr<TEndCentral> endRecord;
    // What listing the file list found of each named file: an update compares entries with
    // these rather than asking the file system a second time per file.
    std::unordered_map<std::string, TSearchRec> listed;
    int32_t entriesWritten = 0;
    std::vector<std::string> disposeList;
    std::unique_ptr<uint8_t[]> copyBlock; // for carried-over entries, made on first use
    std::unique_ptr<TCompressionWorkspace> compression; // for new entries, made on first use
    std::unique_ptr<TCompressionPipeline> pipeline;     // new entries compressed ahead
    TZipSortMode savedSortMode = ByNone;
    bool savedKeepZipOpen = false;

    TStream& Output() { return archive->Stream(); }
};

} // namespace bk
