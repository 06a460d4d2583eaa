// Files and folders by path: existence, creation, attributes, times, renames, temp files, drives.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// File attribute bits. On POSIX: read-only means the owner has no write permission; hidden
// means the name starts with '.' (not "." or ".."); system is never set; archive is always set
// for files; folders carry faDirectory.
constexpr uint32_t faReadOnly = 0x01;
constexpr uint32_t faHidden = 0x02;
constexpr uint32_t faSysFile = 0x04;
constexpr uint32_t faVolumeID = 0x08;
constexpr uint32_t faDirectory = 0x10;
constexpr uint32_t faArchive = 0x20;
constexpr uint32_t faAnyFile = 0x3F;

// True when the path names an existing file (not a folder).
bool FileExists(const std::string& path);
// True when the path names an existing folder (a trailing backslash is allowed).
bool DirectoryExists(const std::string& path);

// Creates one folder (its parent must exist); false when it cannot, or when it already exists.
bool CreateDir(const std::string& path);
// Removes an empty folder.
bool RemoveDir(const std::string& path);
// Deletes a file; false when it cannot (also when it does not exist).
bool RemoveFile(const std::string& path);

// Renames or moves a file or folder. Fails when the target exists (as on Windows; on POSIX the
// check uses renameat2's no-replace flag, or a test before rename where the file system has
// none) and when the two paths are on different volumes.
bool RenameFile(const std::string& oldPath, const std::string& newPath);
// Renames a file over an existing target in one step: the target is either the old file or the
// new one, never missing or half-written. Fails across volumes.
bool RenameReplacing(const std::string& oldPath, const std::string& newPath);
// A file moved by a rename alone, never by a copy: Moved, OtherVolume when the two paths lie on
// different volumes (nothing changed then), Failed otherwise (the target exists, say).
enum class MoveOutcome { Moved, OtherVolume, Failed };
MoveOutcome MoveByRename(const std::string& oldPath, const std::string& newPath);

// The attribute bits of a file or folder, or -1 when it cannot be found.
int32_t FileGetAttr(const std::string& path);
// Sets the attribute bits; false on failure. On POSIX only faReadOnly has an effect.
bool FileSetAttr(const std::string& path, uint32_t attributes);

// Sets the last-write time of a file or folder from a DOS date-time in local time.
bool FileSetDate(const std::string& path, uint32_t dosDateTime);

// The process's current folder, without a trailing backslash (except a root).
std::string CurrentFolder();
// Makes path the process's current folder; false when it cannot.
bool SetCurrentFolder(const std::string& path);

// The folder for temporary files, ending in a backslash.
std::string TempFolder();

// Where the files lie that a 32-bit program finds at the given path. Windows shows a 32-bit
// program the 32-bit subsystem's folder (SysWOW64 on 64-bit Windows) in place of the system
// folder, so the runtime packages a 32-bit IDE put in "System32" are there; a 64-bit program has
// to name that folder itself to reach them. The system folder and paths below it are mapped; any
// other path, and every path where there is no such subsystem (POSIX, 32-bit Windows), is
// returned as it is.
std::string ThirtyTwoBitView(const std::string& path);

// GetTempFileName semantics: with unique 0, picks a free name "<folder>\<prefix><hex>.TMP"
// (first three characters of the prefix), creates the empty file and returns its path; with
// unique non-zero, only forms the name from that number. Returns the empty text on failure.
std::string MakeUniqueTempFile(const std::string& folder, const std::string& prefix,
                               unsigned unique = 0);

// While alive, the system shows no "insert a disk" or "drive not ready" boxes: such errors go
// back to the caller as failed calls. POSIX has no such boxes.
class CriticalErrorsSilenced {
public:
    CriticalErrorsSilenced();
    ~CriticalErrorsSilenced();
    CriticalErrorsSilenced(const CriticalErrorsSilenced&) = delete;
    CriticalErrorsSilenced& operator=(const CriticalErrorsSilenced&) = delete;

private:
    unsigned previous_;
};

} // namespace bk
