#!/usr/bin/env python3
# Archives written and updated by `bkzip a` pass other ZIP tools and extract byte-identical.
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

from bkzip_runner import files_below

failures = []
BKZIP = []      # the command that runs bkzip (through Wine for the Windows build)
WINDOWS = False


def bk_path(host_path):
    # Under Wine the host's root is drive Z:.
    return "Z:" + host_path.replace("/", "\\") if WINDOWS else host_path


def bkzip_add(*arguments):
    """bkzip a with host paths for the archive and the root; other arguments as given."""
    options = [a for a in arguments if a.startswith("-")]
    rest = [a for a in arguments if not a.startswith("-")]
    run(BKZIP + ["a"] + options + [bk_path(rest[0]), bk_path(rest[1])] + rest[2:])


def run(cmd, cwd=None, expect=0):
    result = subprocess.run(cmd, cwd=cwd, capture_output=True)
    if expect is not None and result.returncode != expect:
        raise AssertionError("%s -> %d\n%s%s" % (" ".join(cmd), result.returncode,
                                                 result.stdout.decode(errors="replace"),
                                                 result.stderr.decode(errors="replace")))
    return result


def write(path, data, mtime):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (mtime, mtime))


def check(label, archive, expected, work):
    """Every tool tests the archive and extracts exactly `expected` (name -> bytes)."""
    try:
        run(["unzip", "-t", archive])
        run(["7zz", "t", archive])
        run(["bsdtar", "-tf", archive])
        with zipfile.ZipFile(archive) as z:
            bad = z.testzip()
            if bad is not None:
                raise AssertionError("zipfile.testzip: bad entry " + bad)
        extractors = {
            "unzip": lambda d: run(["unzip", "-q", "-o", archive, "-d", d]),
            "7zz": lambda d: run(["7zz", "x", "-y", "-o" + d, archive]),
            "bsdtar": lambda d: run(["bsdtar", "-xf", archive, "-C", d]),
            "python": lambda d: zipfile.ZipFile(archive).extractall(d),
        }
        for tool, extract in extractors.items():
            target = os.path.join(work, "out-" + tool)
            shutil.rmtree(target, ignore_errors=True)
            os.makedirs(target)
            extract(target)
            got = files_below(target)
            if got != expected:
                missing = sorted(set(expected) - set(got))
                extra = sorted(set(got) - set(expected))
                differing = sorted(n for n in expected if n in got and got[n] != expected[n])
                raise AssertionError("%s extracts differently: missing %s, extra %s, differing %s"
                                     % (tool, missing, extra, differing))
        print("ok   %s" % label)
    except AssertionError as error:
        failures.append(label)
        print("FAIL %s: %s" % (label, error))


def raw_entries(archive):
    """name -> (method, crc, compressed bytes) straight from the archive's local records."""
    entries = {}
    with zipfile.ZipFile(archive) as z, open(archive, "rb") as f:
        for info in z.infolist():
            f.seek(info.header_offset)
            head = f.read(30)
            name_len = int.from_bytes(head[26:28], "little")
            extra_len = int.from_bytes(head[28:30], "little")
            f.seek(info.header_offset + 30 + name_len + extra_len)
            entries[info.filename] = (info.compress_type, info.CRC, f.read(info.compress_size))
    return entries


def sample_tree(root, base_time):
    rng = random.Random(5)
    text = b"".join(b"unit Pkg%d; interface uses Classes; implementation end.\r\n" % i
                    for i in range(4000))
    files = {
        "readme.txt": text,
        "random.bpl": bytes(rng.getrandbits(8) for _ in range(150000)),
        "empty.dcp": b"",
        "one.byte": b"x",
        "sub/inner.bpl": text[:70000],
        "sub/deeper/last.bpl": bytes(rng.getrandbits(8) for _ in range(3000)) + text[:9000],
    }
    for name, data in files.items():
        write(os.path.join(root, name), data, base_time)
    return files


def main():
    global BKZIP, WINDOWS
    parser = argparse.ArgumentParser()
    parser.add_argument("--bkzip", required=True)
    parser.add_argument("--emulator")
    parser.add_argument("--testdata")
    args = parser.parse_args()
    BKZIP = [args.emulator, args.bkzip] if args.emulator else [args.bkzip]
    WINDOWS = bool(args.emulator)
    work = tempfile.mkdtemp(prefix="bk-writer-interop-")
    base_time = 1700000000  # an even second, so DOS times are exact
    try:
        src = os.path.join(work, "src")
        files = sample_tree(src, base_time)

        # A new archive of a tree with folders and empty files, default level.
        archive = os.path.join(work, "new.zip")
        bkzip_add(archive, src)
        check("new archive, default level", archive, files, work)

        # Every level, stored and deflated.
        for level in range(10):
            archive = os.path.join(work, "level%d.zip" % level)
            bkzip_add("-%d" % level, archive, src)
            check("level %d" % level, archive, files, work)

        # Folder entries given explicitly.
        archive = os.path.join(work, "folders.zip")
        bkzip_add(archive, src, "sub/", "sub/deeper/", "readme.txt")
        with zipfile.ZipFile(archive) as z:
            names = z.namelist()
        if names != ["sub/", "sub/deeper/", "readme.txt"]:
            failures.append("folder entries")
            print("FAIL folder entries: %s" % names)
        check("folder entries", archive, {"readme.txt": files["readme.txt"]}, work)

        # An update: written by Info-ZIP at level 9 with a comment, then updated by bkzip at
        # level 6. Unchanged entries must come over as the very bytes zip wrote.
        archive = os.path.join(work, "update.zip")
        run(["zip", "-q", "-r", "-9", archive, "."], cwd=src)
        with zipfile.ZipFile(archive, "a") as z:
            z.comment = b"Bokarin backup of Delphi 7"
        before = raw_entries(archive)
        write(os.path.join(src, "readme.txt"), b"changed package list\r\n" * 500, base_time + 10)
        write(os.path.join(src, "new.bpl"), b"a new package" * 1000, base_time)
        os.remove(os.path.join(src, "one.byte"))
        expected = dict(files)
        expected["readme.txt"] = b"changed package list\r\n" * 500
        expected["new.bpl"] = b"a new package" * 1000
        bkzip_add(archive, src)
        check("update", archive, expected, work)
        after = raw_entries(archive)
        with zipfile.ZipFile(archive) as z:
            order = [i.filename for i in z.infolist() if not i.filename.endswith("/")]
            comment = z.comment
        kept = [n for n in before if n in files and n != "readme.txt" and not n.endswith("/")]
        for name in kept:
            if after.get(name) != before[name]:
                failures.append("carried over " + name)
                print("FAIL update: %s was not carried over byte for byte" % name)
        if after["readme.txt"][2] == before["readme.txt"][2]:
            failures.append("replaced readme.txt")
            print("FAIL update: readme.txt was not replaced")
        if order[-1] != "new.bpl" or order.index("readme.txt") != [
                n for n in before if not n.endswith("/")].index("readme.txt"):
            failures.append("update order")
            print("FAIL update: order %s" % order)
        if comment != b"Bokarin backup of Delphi 7":
            failures.append("comment kept")
            print("FAIL update: comment %r" % comment)
        else:
            print("ok   comment kept through an update")

        # An unchanged second run carries every entry over: same bytes, same archive size.
        size = os.path.getsize(archive)
        snapshot = raw_entries(archive)
        bkzip_add(archive, src)
        if raw_entries(archive) != snapshot or os.path.getsize(archive) != size:
            failures.append("unchanged update")
            print("FAIL unchanged update changed the archive")
        check("unchanged update", archive, expected, work)

        # Replace (-r) recompresses everything that has a file; freshen (-f) adds nothing new.
        write(os.path.join(src, "fresh.bpl"), b"not in the archive", base_time)
        bkzip_add("-f", archive, src)
        with zipfile.ZipFile(archive) as z:
            if "fresh.bpl" in z.namelist():
                failures.append("freshen added a file")
                print("FAIL freshen added a new file")
        check("freshen", archive, expected, work)
        bkzip_add("-r", "-1", archive, src)
        expected["fresh.bpl"] = b"not in the archive"
        replaced = raw_entries(archive)
        if replaced["sub/inner.bpl"][2] == snapshot["sub/inner.bpl"][2]:
            failures.append("replace")
            print("FAIL replace kept the old data of sub/inner.bpl")
        check("replace", archive, expected, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d failed: %s" % (len(failures), ", ".join(failures)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
