// Saving and applying the undo set of a restore.
#include "app/undo_set.h"

#include "app/archive_entries.h"
#include "app/archive_jobs.h"
#include "app/path_helpers.h"
#include "platform/exceptions.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "registry/reg_export.h"

#include <sstream>

namespace bk {

namespace {

// The four files of one undo set; when the set is applied, any file that is absent is skipped.
const char kKnownPackagesFile[] = "KnownPackages.reg";
const char kLibraryFile[] = "SearchPath.reg";
const char kFilesArchive[] = "Bpl.dat";
const char kAddedList[] = "Added.txt";

// The key exported as it is now, with its deletion line first: importing it replaces the key
// whole, dropping values and subkeys that a restore added.
void ExportReplacingKey(const std::string& key, const std::string& file) {
    ExportRegKey(HKEY_CURRENT_USER_KEY, key, file);
    if (!FileExists(file)) {
        throw Exception("Cannot create file \"" + file + "\"");
    }
    std::string text = ReadWholeFile(file);
    const std::string deletion = "[-" + RootKeyName(HKEY_CURRENT_USER_KEY) + "\\" + key + "]";
    if (text.find(deletion) == std::string::npos) {
        // The deletion line goes after the export's first line. For example,
        // "Header\r\n\r\n[HKEY_CURRENT_USER\key]..." becomes
        // "Header\r\n\r\n[-HKEY_CURRENT_USER\key]\r\n\r\n[HKEY_CURRENT_USER\key]...". With no line
        // break at all, it is appended at the end.
        const size_t header = text.find("\r\n");
        text.insert(header == std::string::npos ? text.size() : header + 2,
                    "\r\n" + deletion + "\r\n");
        SaveFileReplacing(file, text);
    }
}

// A bare file name, or a name below the folder; never one that climbs out of it.
bool StaysInside(const std::string& name) {
    // For example, "sub\a.bpl" passes, "..\x" fails because "\..\x\" contains "\..\", and "C:x"
    // and "\x" fail on the colon and the leading backslash.
    return !name.empty() && name.find(':') == std::string::npos && name[0] != '\\' &&
           ("\\" + name + "\\").find("\\..\\") == std::string::npos;
}

// A missing file counts as success, since nothing was saved for that key. Each failure is appended
// to problem with "; " so the caller gathers them all.
bool ImportWaited(const std::string& regFile, std::string& problem) {
    if (!FileExists(regFile)) {
        return true;
    }
    StartedProcess editor = StartProcess("Regedit.exe /s \"" + regFile + "\"");
    if (!editor.Started()) {
        problem += "registry editor did not start for " + regFile + "; ";
        return false;
    }
    if (!editor.WaitFor() || editor.ExitCode() != 0) {
        problem += "registry editor failed on " + regFile + "; ";
        return false;
    }
    return true;
}

// The archive's entries, or none when its directory cannot be read: the extraction then writes
// no file either, and reports the archive itself.
std::vector<ArchiveEntry> EntriesToRestore(const std::string& archive) {
    // With no archive, the list is empty, so no file is recorded as replaced or added.
    if (!FileExists(archive)) {
        return {};
    }
    try {
        return ReadArchiveEntries(archive);
    } catch (const Exception&) {
        return {};
    }
}

void SaveUndoFiles(const UndoTarget& target, const std::string& archive,
                   const std::string& staging) {
    if (!target.knownPackagesKey.empty()) {
        ExportReplacingKey(target.knownPackagesKey, staging + kKnownPackagesFile);
    }
    if (!target.libraryKey.empty()) {
        ExportReplacingKey(target.libraryKey, staging + kLibraryFile);
    }

    // replaced holds full paths for the compress job; added holds names relative to the package
    // folder, which ApplyUndoSet reads back.
    std::string replaced;
    std::string added;
    for (const ArchiveEntry& entry : EntriesToRestore(archive)) {
        if (!StaysInside(entry.name)) {
            continue;
        }
        const std::string path = target.packageFolder + entry.name;
        // An existing file would be overwritten by the restore, so its current copy is archived. A
        // file that does not exist yet would be created, so it is listed for deletion on undo.
        if (FileExists(path)) {
            replaced += path + "\r\n";
        } else {
            added += entry.name + "\r\n";
        }
    }
    if (!replaced.empty()) {
        std::unique_ptr<CompressJob> job = MakeCompressJob();
        bool failed = false;
        // The error callback marks a failure even when Execute still returns true.
        job->SetOnError([&failed](const void*) { failed = true; });
        job->SetFiles(replaced);
        job->SetSourceFolder(target.packageFolder);
        job->SetArchiveName(staging + kFilesArchive);
        if (!job->Execute() || failed) {
            throw Exception("Cannot save the package files to \"" + staging + kFilesArchive + "\"");
        }
    }
    // Written even when empty, so every saved set carries the list.
    SaveFileReplacing(staging + kAddedList, added);
}

void CommitUndoSet(const std::string& folder, const std::string& staging) {
    // The new set takes the old one's place in two renames; the old one goes last.
    const std::string previous = folder + ".old";
    // Any leftover ".old" from an earlier commit is cleared first so the rename into it can
    // succeed.
    RemoveFolderWithFiles(previous);
    if (DirectoryExists(folder) && !RenameFile(folder, previous)) {
        throw Exception("Cannot replace the undo folder \"" + folder + "\"");
    }
    if (!RenameFile(WithoutTrailingBackslash(staging), folder)) {
        // If the new set cannot be moved in, the old one is put back before throwing.
        RenameFile(previous, folder);
        throw Exception("Cannot replace the undo folder \"" + folder + "\"");
    }
    RemoveFolderWithFiles(previous);
}

} // namespace

bool RemoveFolderWithFiles(const std::string& folder) {
    const std::string path = WithTrailingBackslash(folder);
    if (!DirectoryExists(path)) {
        return true;
    }
    FolderListing listing;
    // Only the files directly in the folder are deleted. RemoveDir then fails if a subfolder
    // remains. An absent folder counts as removed.
    for (int found = listing.First(path + "*", faAnyFile & ~faVolumeID & ~faDirectory); found == 0;
         found = listing.Next()) {
        // Resetting the attributes to archive clears read-only, so RemoveFile can delete the file.
        FileSetAttr(path + listing.Entry().Name, faArchive);
        RemoveFile(path + listing.Entry().Name);
    }
    listing.Close();
    return RemoveDir(WithoutTrailingBackslash(path));
}

bool UndoSetExists(const std::string& undoFolder) {
    return DirectoryExists(undoFolder);
}

void SaveUndoSet(const UndoTarget& target, const std::string& archive) {
    const std::string folder = WithoutTrailingBackslash(target.undoFolder);
    // The set is built in "<folder>.new" and moved into place only once it is complete, so a
    // failure while saving leaves the previous set as it was.
    const std::string staging = folder + ".new\\";
    RemoveFolderWithFiles(staging);
    if (!CreateDir(WithoutTrailingBackslash(staging))) {
        throw Exception("Cannot create folder \"" + staging + "\"");
    }
    try {
        // On any failure the half-written staging folder is removed and the error passes on.
        SaveUndoFiles(target, archive, staging);
    } catch (...) {
        RemoveFolderWithFiles(staging);
        throw;
    }

    CommitUndoSet(folder, staging);
}

UndoOutcome ApplyUndoSet(const UndoTarget& target, std::string& problem) {
    const std::string folder = WithTrailingBackslash(target.undoFolder);
    if (!UndoSetExists(folder)) {
        return UndoOutcome::NothingSaved;
    }
    bool ok = ImportWaited(folder + kKnownPackagesFile, problem);
    // The import comes before "&& ok", so the second import runs even when the first one failed.
    ok = ImportWaited(folder + kLibraryFile, problem) && ok;

    if (FileExists(folder + kFilesArchive)) {
        std::unique_ptr<ExtractJob> job = MakeExtractJob();
        bool failed = false;
        job->SetOnError([&failed](const void*) { failed = true; });
        job->SetArchiveName(folder + kFilesArchive);
        job->SetDestFolder(target.packageFolder);
        if (!job->Execute() || failed) {
            problem += "the saved package files could not all be put back; ";
            ok = false;
        }
    }
    if (FileExists(folder + kAddedList)) {
        std::istringstream names(ReadWholeFile(folder + kAddedList));
        std::string name;
        while (std::getline(names, name)) {
            // The list was written with CRLF, and getline splits only on '\n', so the trailing
            // '\r' is dropped.
            if (!name.empty() && name.back() == '\r') {
                name.pop_back();
            }
            // Each name read back is checked again before a path is built from it.
            if (!StaysInside(name)) {
                continue;
            }
            const std::string path = target.packageFolder + name;
            // A file that is already gone counts as undone.
            if (FileExists(path) && !RemoveFile(path)) {
                problem += "cannot delete " + path + "; ";
                ok = false;
            }
        }
    }
    // Done only when every step succeeded; otherwise problem names each step that failed.
    return ok ? UndoOutcome::Done : UndoOutcome::Failed;
}

} // namespace bk
