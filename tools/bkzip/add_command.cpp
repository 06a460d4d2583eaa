// bkzip a: creates or updates an archive with names relative to a root folder, as a backup does.
#include "commands.h"

#include "platform/exceptions.h"
#include "zip/zipper.h"

#include <cstdio>
#include <filesystem>

namespace bk::bkzip {

namespace {

void PrintAddUsage() {
    // Printed for an unknown option or when the archive or root is missing.
    std::fputs("usage: bkzip a [-0..-9] [-r|-f] [-jN] ARCHIVE ROOTDIR [FILE|MASK|FOLDER/...]\n"
               "  names are relative to ROOTDIR; without FILE, all of ROOTDIR and below;\n"
               "  -0..-9 deflate level (0 stores, default 6); an existing archive is updated:\n"
               "  newer files replace their entries, new files are added, the rest is kept;\n"
               "  -r replaces every entry that has a file, -f only refreshes existing entries;\n"
               "  -jN compresses with N threads (-j1: one; default one per core, at most 8)\n",
               stderr);
}

// An argument as a full system path: relative paths are taken from `base`.
std::string FullSystemPath(const std::string& argument, const std::filesystem::path& base) {
    const std::filesystem::path path(argument);
    // Relative arguments are joined to the base and then normalised lexically, without touching
    // the disk. For example, "sub/../a.txt" under root R becomes R/a.txt.
    std::string full = (path.is_absolute() ? path : base / path).lexically_normal().string();
    // lexically_normal drops nothing the engine needs; a folder keeps its trailing separator.
    if ((argument.back() == '/' || argument.back() == '\\') && full.back() != '/' &&
        full.back() != '\\') {
        // A plain '/' is enough here, because SystemPath turns every '/' into a backslash.
        full += '/';
    }
    return SystemPath(full);
}

} // namespace

// Options count only before the first positional argument; after the archive name, anything
// starting with '-' is taken as a name. Without options the level is 6, existing archives are
// updated, and a thread count of 0 leaves the choice to the engine.
int AddCommand(const std::vector<std::string>& arguments) {
    int level = 6;
    TZipAction action = zaUpdate;
    int32_t threads = 0;
    std::vector<std::string> positional;
    for (const std::string& argument : arguments) {
        // The thread option is tried first. A bare "-j" has only two characters, fails that parse,
        // and then reaches the usage message because 'j' is neither a digit nor r or f.
        if (positional.empty() && ParseThreadsOption(argument, threads)) {
            continue;
        }
        if (positional.empty() && argument.size() == 2 && argument[0] == '-') {
            if (argument[1] >= '0' && argument[1] <= '9') {
                level = argument[1] - '0';
                continue;
            }
            if (argument[1] == 'r' || argument[1] == 'f') {
                // When several level or action options are given, the last one wins.
                action = argument[1] == 'r' ? zaReplace : zaFreshen;
                continue;
            }
            PrintAddUsage();
            return kExitUsage;
        }
        positional.push_back(argument);
    }
    if (positional.size() < 2) {
        PrintAddUsage();
        return kExitUsage;
    }
    const std::string& archive = positional[0];
    int problems = 0;
    try {
        const std::filesystem::path current = std::filesystem::current_path();
        // The root is made absolute from the current folder. A root that is not a folder stops the
        // command before the archive is opened or created.
        const std::filesystem::path root = std::filesystem::absolute(positional[1]);
        if (!std::filesystem::is_directory(root)) {
            ReportFailure(archive, positional[1] + ": no such folder");
            return kExitFailure;
        }
        TZipper zipper;
        zipper.DoProcessMessages = false;
        // The archive path is resolved against the current folder, while the file arguments below
        // are resolved against the root.
        zipper.SetZipName(FullSystemPath(archive, current));
        zipper.SetStorePaths(true);
        zipper.Recurse = true;
        zipper.SetRelativePaths(true);
        zipper.SetRootDir(SystemPath(root.lexically_normal().string()));
        zipper.PackLevel = level;
        zipper.ZipAction = action;
        zipper.Threads = threads;
        for (size_t i = 2; i < positional.size(); ++i) {
            // For example, "sub/x.txt" is taken as ROOTDIR/sub/x.txt, not as a path under the
            // current folder.
            zipper.FilesList.push_back(FullSystemPath(positional[i], root));
        }
        if (zipper.FilesList.empty()) {
            // Without file arguments, a single star mask directly below the root packs the whole
            // tree through Recurse.
            zipper.FilesList.push_back(zipper.RootDir() + "*");
        }

        // The handlers capture problems by reference. A missing name or a file that cannot be
        // opened is reported and counted, yet the archive is still written, and the count only
        // changes the exit status.
        zipper.OnNoSuchFile = [&](TObject*, const std::string& name) {
            ReportFailure(archive, name + ": no such file or folder");
            ++problems;
        };
        zipper.OnSkippingFile = [&](TObject*, TSkipReason reason, const std::string& name, int32_t,
                                    bool&) {
            if (reason == srFileOpenError) {
                ReportFailure(archive, name + ": cannot be opened");
                ++problems;
            } else if (reason == srNoOverwrite) {
                // A duplicate name is reported but not counted, so on its own it does not make the
                // command fail.
                ReportFailure(archive, name + ": a second file of this name is left out");
            }
        };
        zipper.OnHandleMessage = [&](TObject*, int32_t, const std::string&,
                                     const std::string& caption, uint32_t, int32_t& result) {
            // The one message of the writer: a file shrank while it was read.
            ReportFailure(archive, caption + ": changed while it was stored");
            // Answering 1 lets the writer go on. The changed file is reported but not counted as a
            // problem.
            result = 1;
        };
        ProgressBar progress;
        zipper.OnTotalPercentDone = [&progress](TObject*, int32_t percent) {
            progress.Show(percent);
        };
        const int32_t written = zipper.Zip();
        // Zip returns the number of entries it wrote, while Count covers every entry afterwards.
        // The difference is therefore the entries kept from an existing archive: 10 entries after
        // writing 3 gives 7 carried over.
        const int32_t kept = zipper.Count() - written;
        std::printf("%d entries written, %d carried over\n", written, kept);
    } catch (const Exception& error) {
        ReportFailure(archive, error.Message());
        return kExitFailure;
    } catch (const std::filesystem::filesystem_error& error) {
        ReportFailure(archive, error.what());
        return kExitFailure;
    }
    return problems == 0 ? kExitOk : kExitFailure;
}

} // namespace bk::bkzip
