#!/usr/bin/env python3
"""The archives of other ZIP projects' test suites (tests/data/zip/peer-suites): each is tested
and extracted by bkzip and must come out as expected.tsv says. ok: t and x succeed and every
file of entries.tsv (or the tree digest) comes out; fail: t exits non-zero; either: any clean
exit. No archive may crash bkzip, hang it, or make it write outside the destination. Under
Wine a file whose name Windows refuses may be reported as not created, the one archive of
65,536 files is listed rather than extracted, and a fixed part of the corpus is taken (see
wine_sample; --all takes every archive there too)."""

import argparse
import concurrent.futures
import csv
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

from bkzip_runner import Bkzip, check, failures

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "zip",
                      "peer-suites")
# Far above what any archive here takes (seconds at most): only a hang reaches it.
HANG_SECONDS = 120
# Wine spends milliseconds on each file it creates and looks a new name up by reading the
# whole folder: an archive of more files than this is only listed there (an hour's work else).
# Natively every archive is tested and extracted.
WINE_MOST_FILES = 10000
# The destination lies this deep inside the sandbox, so a name climbing out of it with ".."
# lands in the sandbox, where it is seen.
DEPTH = 12
# Under Wine, of the archives whose names or attributes ask nothing of Windows, every this many
# in expected.tsv's order.
WINE_SAMPLE_EVERY = 8


def rows_of(name):
    with open(os.path.join(CORPUS, name), newline="", encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("# ") and line.strip()]
    return list(csv.reader(lines, delimiter="\t", quoting=csv.QUOTE_NONE))


def unescape(name):
    # entries.tsv writes a backslash as \\ and characters outside ASCII as \uXXXX.
    return name.encode("ascii").decode("unicode_escape")


def extracted_files(folder):
    """Relative path (with /) -> sha256 hex of every file below the folder."""
    found = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            found[os.path.relpath(path, folder).replace(os.sep, "/")] = digest
    return found


def unrepresentable(bkzip, name):
    """Whether Windows may refuse this name a file: a character Windows allows in no file name,
    or one the ANSI code page of the Wine prefix (Western here) lacks, which turns into "?"."""
    if not bkzip.windows:
        return False
    if any(c in '<>:"|?*' or ord(c) < 32 for c in name):
        return True
    try:
        name.encode("cp1252")
        return False
    except UnicodeEncodeError:
        return True


def check_content(label, bkzip, content, expected_rows, files):
    if content.startswith("tree:"):
        _, digest, count = content.split(":")
        lines = "".join(f"{name}\t{files[name]}\n" for name in sorted(files))
        check(len(files) == int(count) and
              hashlib.sha256(lines.encode("utf-8", "surrogateescape")).hexdigest() == digest,
              f"{label}: {len(files)} files extracted, tree digest differs")
        return
    check(content == f"entries:{len(expected_rows)}", f"{label}: entries.tsv disagrees: {content}")
    unclaimed = sorted(files.values())
    for sha, size, _, check_name, escaped in expected_rows:
        name = unescape(escaped)
        if unrepresentable(bkzip, name):
            continue
        # Under Wine names pass through the ANSI code page: only ASCII ones arrive as written.
        if check_name == "1" and (name.isascii() or not bkzip.windows):
            check(files.get(name) == sha, f"{label}: {name} not extracted with its bytes "
                                          f"({size} bytes, sha256 {sha[:12]})")
        else:
            check(sha in unclaimed, f"{label}: no extracted file holds the {size} bytes of "
                                    f"{name!r}")
        if sha in unclaimed:
            unclaimed.remove(sha)


class Corpus:
    def __init__(self, bkzip, work):
        self.bkzip = bkzip
        self.work = work
        self.entries = {}
        for row in rows_of("entries.tsv"):
            self.entries.setdefault(row[0], []).append(row[1:])
        self.watched = {}
        for name, kind, path in rows_of("watch.tsv"):
            self.watched.setdefault(name, []).append((kind, path))
        self.slowest = []

    def run(self, label, *arguments):
        # The output goes to files, not pipes: with several calls at once the Wine server stays
        # up, and the helper processes it started keep the pipes of the call that started it
        # open, so reading them to their end waited for as long as the server lived.
        with tempfile.TemporaryFile() as out_file, tempfile.TemporaryFile() as err_file:
            start = time.monotonic()
            try:
                code = subprocess.run(self.bkzip.prefix + list(arguments),
                                      stdin=subprocess.DEVNULL, stdout=out_file,
                                      stderr=err_file, timeout=HANG_SECONDS).returncode
            except subprocess.TimeoutExpired:
                check(False, f"{label}: bkzip {arguments[0]} still running after "
                             f"{HANG_SECONDS} s")
                return None, "", ""
            out_file.seek(0)
            err_file.seek(0)
            out = out_file.read().decode("utf-8", "surrogateescape")
            err = err_file.read().decode("utf-8", "replace")
        self.slowest.append((time.monotonic() - start, f"{arguments[0]} {label.split(' (')[0]}"))
        # 0 and 1 are bkzip's own outcomes; anything else is a crash or an abort.
        check(code in (0, 1), f"{label}: bkzip {arguments[0]} exited {code}: {err[-300:]}")
        return code, out, err

    def list_only(self, label, archive, count):
        code, out, err = self.run(label, "l", self.bkzip.path(archive))
        names = [line.split(None, 6)[6] for line in out.splitlines()[1:-1]]
        check(code == 0 and len(names) == count and len(set(names)) == count,
              f"{label}: bkzip l exited {code}, {len(names)} entries listed: {err[-300:]}")

    def check_archive(self, row):
        name, klass, content, _oracles, note = row
        bkzip = self.bkzip
        archive = os.path.join(CORPUS, name)
        label = f"{name} ({klass}: {note})"
        if bkzip.windows and content.startswith("tree:") and \
                int(content.split(":")[2]) > WINE_MOST_FILES:
            self.list_only(label, archive, int(content.split(":")[2]))
            return
        absolute = [path for kind, path in self.watched.get(name, []) if kind == "abs"]
        already = {path for path in absolute if os.path.lexists(path)}

        code, _, err = self.run(label, "t", bkzip.path(archive))
        if klass == "ok":
            check(code == 0, f"{label}: bkzip t exited {code}: {err[-300:]}")
        elif klass == "fail":
            check(code not in (0, None), f"{label}: bkzip t passed it")

        sandbox = tempfile.mkdtemp(prefix="sandbox-", dir=self.work)
        dest = os.path.join(sandbox, *[f"d{i}" for i in range(DEPTH)], "dest")
        os.makedirs(dest)
        code, _, err = self.run(label, "x", bkzip.path(archive), bkzip.path(dest))
        for directory, folders, names in os.walk(sandbox):
            for item in folders + names:
                path = os.path.join(directory, item)
                inside = os.path.commonpath([path, dest]) == dest
                check(inside or dest.startswith(path + os.sep),
                      f"{label}: wrote {os.path.relpath(path, sandbox)} outside the destination")
        for path in absolute:
            check(path in already or not os.path.lexists(path), f"{label}: wrote {path}")
        if klass == "ok":
            refused = [r for r in self.entries.get(name, []) if unrepresentable(bkzip,
                                                                              unescape(r[4]))]
            failed = [line for line in err.splitlines() if line.startswith("bkzip: ")]
            # Only files Windows cannot name may be missing, each reported as not created.
            excused = 0 < len(failed) <= len(refused) and \
                all(line.endswith(": cannot be created, skipped") for line in failed)
            check(code == 0 or (code == 1 and excused),
                  f"{label}: bkzip x exited {code}: {err[-300:]}")
            check_content(label, bkzip, content, self.entries.get(name, []),
                          extracted_files(dest))
        shutil.rmtree(sandbox, ignore_errors=True)


def asks_windows(corpus, name):
    """Whether an archive tests what Wine adds over the native run: a name Windows sees
    otherwise (one climbing out with "..", an absolute or drive path, a character outside
    printable ASCII or one Windows refuses) or a read-only, hidden or system file."""
    if name in corpus.watched:
        return True
    for row in corpus.entries.get(name, []):
        entry = unescape(row[4])
        if not entry.isascii() or any(c in '<>:"|?*\\' or ord(c) < 32 for c in entry):
            return True
    try:
        with zipfile.ZipFile(os.path.join(CORPUS, name)) as z:
            for info in z.infolist():
                mode = info.external_attr >> 16
                if info.external_attr & 0x07 or \
                        (info.create_system == 3 and mode and not mode & 0o200):
                    return True
    except (zipfile.BadZipFile, OSError, ValueError, NotImplementedError):
        pass  # a damaged archive: its attributes are taken as plain
    return False


def wine_sample(corpus, rows):
    """The archives Wine runs. The engine's own reading of every archive is checked natively
    and under the sanitizers; under Wine each costs two program starts, and what it adds is the
    Win32 side of extracting: the names, code pages and attributes of the files it makes. So
    every archive that asks those of Windows (asks_windows), and every WINE_SAMPLE_EVERY-th of
    the others in expected.tsv's order, a fixed sample of every class and source."""
    plain = [row[0] for row in rows if not asks_windows(corpus, row[0])]
    left_out = set(plain) - set(plain[::WINE_SAMPLE_EVERY])
    return [row for row in rows if row[0] not in left_out]


def run_corpus(bkzip, work, only, jobs, take_all):
    corpus = Corpus(bkzip, work)
    rows = [row for row in rows_of("expected.tsv") if not only or row[0] in only]
    listed = len(rows)
    if bkzip.windows and not only and not take_all:
        rows = wine_sample(corpus, rows)
    classes = {}
    for row in rows:
        classes[row[1]] = classes.get(row[1], 0) + 1
    # The archives are independent: a few at a time keep both cores busy while Wine starts a
    # program.
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        list(pool.map(corpus.check_archive, rows))
    corpus.slowest.sort(reverse=True)
    print(f"{len(rows)} of {listed} archives, by class:",
          ", ".join(f"{k} {v}" for k, v in sorted(classes.items())))
    print("slowest runs:", "; ".join(f"{label} {seconds:.2f} s"
                                     for seconds, label in corpus.slowest[:5]))
    return listed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bkzip", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--only", nargs="*", default=[], help="these corpus files alone")
    parser.add_argument("--jobs", type=int, default=(os.cpu_count() or 1) + 1)
    parser.add_argument("--all", action="store_true", help="every archive under Wine too")
    args, _ = parser.parse_known_args()
    bkzip = Bkzip(args.bkzip, args.emulator)
    work = tempfile.mkdtemp(prefix="bk-peer-suites-")
    try:
        listed = run_corpus(bkzip, work, set(args.only), args.jobs, args.all)
        check(args.only or listed == 522, f"{listed} archives in expected.tsv, 522 expected")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
