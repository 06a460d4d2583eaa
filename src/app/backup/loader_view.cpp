// Following what the IDE's loader will find, with the files a restore brings back read from its
// archives.
#include "app/backup/loader_view.h"

#include "app/backup/archive_entries.h"
#include "app/backup/backup_folder.h"
#include "app/backup/package_files.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/path.h"
#include "platform/text.h"
#include "zip/unzipper.h"

#include <exception>
#include <map>
#include <memory>

namespace bk {

namespace {

// One file an archive puts in place.
struct Incoming {
    std::string archive;
    ArchiveEntry entry;
};

// By the file's full path, upper-cased as the file system compares names; a later archive's
// file takes the place of an earlier one's, as its extraction would.
using IncomingFiles = std::map<std::string, Incoming>;

// Whether the file on the disk is the entry already: the size and time the restore would give it.
bool OnDiskAsIncoming(const std::string& path, const ArchiveEntry& entry) {
    FolderListing listing;
    if (listing.First(path, faAnyFile & ~faVolumeID & ~faDirectory) != 0) {
        return false;
    }
    const TSearchRec found = listing.Entry();
    return static_cast<uint64_t>(found.Size) == entry.size && found.Time == entry.dosTime;
}

// The imports of an entry, from a copy extracted into a folder of its own (named after a unique
// temporary file, held while the copy lives) and removed with it.
TPackageImports ImportsOfEntry(const Incoming& incoming) {
    const std::string mark = MakeUniqueTempFile(TempFolder(), "BKI");
    if (mark.empty()) {
        return {TImportsOutcome::CannotOpen, false, {}, "no temporary file could be made"};
    }
    const std::string folder = mark + ".d\\";
    TPackageImports imports;
    try {
        TUnZipper reader;
        reader.DoProcessMessages = false;
        reader.Threads = 1;
        reader.IncompleteZipMode = izAssumeNotAZip;
        reader.OnHandleMessage = [](TObject*, int32_t, const std::string&, const std::string&,
                                    uint32_t, int32_t& result) { result = 1; };
        reader.SetZipName(incoming.archive);
        reader.OpenArchive();
        // The entry's own name as the mask: a Windows file name holds none of its wildcards.
        reader.FilesList.push_back(incoming.entry.name);
        reader.DoAll = false;
        reader.SetDestDir(folder);
        reader.OverwriteMode = Always;
        // A plain copy: no read-only or hidden mark of the original keeps it from going again.
        reader.RetainAttributes = false;
        imports = reader.UnZip() == 1
                      ? ReadPackageImports(folder + NamePartOf(incoming.entry.name))
                      : TPackageImports{TImportsOutcome::CannotOpen,
                                        false,
                                        {},
                                        "the backup's archive did not give the file"};
    } catch (const std::exception& error) {
        imports = {TImportsOutcome::CannotOpen,
                   false,
                   {},
                   std::string("the backup's archive could not be read: ") + error.what()};
    }
    RemoveFolderWithFiles(folder);
    RemoveFile(mark);
    return imports;
}

} // namespace

TMachineView ThisMachine() {
    TMachineView view;
    // Bokarin is a 64-bit program: System32 is the native system folder, the 64-bit IDE's;
    // the 32-bit IDE sees the package folder of the system folder backup, its 32-bit view.
    view.windowsFolder = WindowsFolder();
    if (!view.windowsFolder.empty()) {
        view.systemFolder = view.windowsFolder + "\\System32";
        view.systemFolder32 = SystemPackageFolder();
    }
    view.path = InheritedSearchPath();
    view.exists = [](const std::string& path) { return FileExists(path); };
    view.read = [](const std::string& path) { return ReadPackageImports(path); };
    return view;
}

TMachineView AfterRestore(const TMachineView& now, const std::vector<ArchiveInto>& archives) {
    auto incoming = std::make_shared<IncomingFiles>();
    for (const auto& [archive, folder] : archives) {
        if (folder.empty() || !FileExists(archive)) {
            continue;
        }
        for (ArchiveEntry& entry : ReadArchiveEntries(archive)) {
            const std::string path = WithTrailingBackslash(folder) + entry.name;
            (*incoming)[UpperAscii(path)] = {archive, std::move(entry)};
        }
    }
    TMachineView view = now;
    view.exists = [incoming, exists = now.exists](const std::string& path) {
        return incoming->count(UpperAscii(path)) != 0 || exists(path);
    };
    view.read = [incoming, read = now.read](const std::string& path) {
        const auto found = incoming->find(UpperAscii(path));
        if (found == incoming->end() || OnDiskAsIncoming(path, found->second.entry)) {
            return read(path);
        }
        return ImportsOfEntry(found->second);
    };
    return view;
}

} // namespace bk
