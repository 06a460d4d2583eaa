#!/usr/bin/env python3
"""Reading archives made by other tools: Info-ZIP zip, 7-Zip, Python's zipfile and bsdtar make
archives of a small tree at test time; bkzip must list them and extract them byte-identical.
Then every third-party archive of tests/data/zip/third_party/ must list and decode as entries.tsv
records, or fail the way it records for damaged ones.

Under Wine every bkzip call is a program start, and what Wine adds over the native and
sanitized runs, which take every archive, is the Win32 side: file names, folders and times of the
files made, names and messages through the console's code page. There (unless --all) the tools'
archives are one of each tool (WINE_TOOL_ARCHIVES), and the third-party ones those whose names
are not ASCII or whose outcome is not a plain success, with every WINE_SAMPLE_EVERY-th of the
others in name order."""

import argparse
import csv
import filecmp
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile
import zlib

from bkzip_runner import Bkzip, check, failures

# One archive of each tool, the streamed one among them (its entry is named "-"); zip-best is
# the one the masks are tried on.
WINE_TOOL_ARCHIVES = {"zip-best", "zip-streamed", "7zz-deflate", "python-zip64", "bsdtar"}
WINE_SAMPLE_EVERY = 4


def make_tree(root):
    rng = random.Random(7)
    files = {
        "empty.txt": b"",
        "hello.txt": b"hello, world\n" * 3,
        "random.bin": bytes(rng.getrandbits(8) for _ in range(70000)),
        "text/numbers.txt": "".join(f"{i}\n" for i in range(40000)).encode(),
        "text/deeper/lines.pas": b"unit Lines;\r\ninterface\r\nend.\r\n" * 2000,
        "exact32k.bpl": bytes(rng.getrandbits(3) for _ in range(32768)),
        "name with spaces.dat": b"spaces" * 100,
    }
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    os.makedirs(os.path.join(root, "emptydir"), exist_ok=True)
    return files


def tool_archives(work, tree, files):
    """(label, archive path, names expected as files) for every archive other tools make."""
    made = []
    names = sorted(files)

    def run(command, **kwargs):
        subprocess.run(command, check=True, capture_output=True, **kwargs)

    def zip_tool(label, *options):
        archive = os.path.join(work, label + ".zip")
        run(["zip", "-q", "-r", *options, archive, "."], cwd=tree)
        made.append((label, archive, names))

    zip_tool("zip-stored", "-0")
    zip_tool("zip-fast", "-1")
    zip_tool("zip-best", "-9")
    zip_tool("zip-zip64", "-fz")
    # Comments: one for the archive, one per file, read from standard input.
    archive = os.path.join(work, "zip-comments.zip")
    run(["zip", "-q", archive, "hello.txt", "random.bin"], cwd=tree)
    run(["zip", "-q", "-c", archive, "hello.txt", "random.bin"], cwd=tree,
        input=b"first comment\nsecond comment\n")
    run(["zip", "-q", "-z", archive], cwd=tree, input=b"the archive comment\n.\n")
    made.append(("zip-comments", archive, ["hello.txt", "random.bin"]))
    # Streamed input: no size is known up front, so the data descriptor follows the data.
    archive = os.path.join(work, "zip-streamed.zip")
    with open(os.path.join(tree, "text/numbers.txt"), "rb") as source:
        run(["zip", "-q", archive, "-"], stdin=source)
    made.append(("zip-streamed", archive, None))

    for label, options in (("7zz-deflate", ["-mx=5"]), ("7zz-stored", ["-mx=0"])):
        archive = os.path.join(work, label + ".zip")
        run(["7zz", "a", "-tzip", *options, archive, "."], cwd=tree)
        made.append((label, archive, names))

    for label, method, zip64 in (("python-stored", zipfile.ZIP_STORED, False),
                                 ("python-deflated", zipfile.ZIP_DEFLATED, False),
                                 ("python-zip64", zipfile.ZIP_DEFLATED, True)):
        archive = os.path.join(work, label + ".zip")
        with zipfile.ZipFile(archive, "w", method) as z:
            for name, data in sorted(files.items()):
                with z.open(name, "w", force_zip64=zip64) as entry:
                    entry.write(data)
            z.writestr("emptydir/", b"")
        made.append((label, archive, names))

    archive = os.path.join(work, "bsdtar.zip")
    run(["bsdtar", "--format", "zip", "-cf", archive, "."], cwd=tree)
    made.append(("bsdtar", archive, names))
    return made


def check_tool_archives(bkzip, work, files, take_all):
    tree = os.path.join(work, "tree")
    for label, archive, expected_names in tool_archives(work, tree, files):
        if bkzip.windows and not take_all and label not in WINE_TOOL_ARCHIVES:
            continue
        entries, err = bkzip.listing(archive)
        check(entries is not None, f"{label}: bkzip l failed: {err}")
        if entries is None:
            continue
        with zipfile.ZipFile(archive) as z:
            reference = {i.filename.lstrip("./"): i for i in z.infolist()}
        listed = {name.lstrip("./"): (size, crc) for name, size, _, _, crc in entries}
        for name, info in reference.items():
            check(name in listed, f"{label}: {name} not listed")
            if name in listed:
                check(listed[name] == (info.file_size, f"{info.CRC:08x}"),
                      f"{label}: {name} listed as {listed[name]}")
        code, _, err = bkzip.run("t", bkzip.path(archive))
        check(code == 0, f"{label}: bkzip t failed: {err}")

        out = os.path.join(work, "out-" + label)
        code, _, err = bkzip.run("x", bkzip.path(archive), bkzip.path(out))
        check(code == 0, f"{label}: bkzip x failed: {err}")
        if expected_names is None:  # the streamed entry is named "-"
            check(filecmp.cmp(os.path.join(out, "-"), os.path.join(tree, "text/numbers.txt"),
                              shallow=False), f"{label}: streamed entry differs")
            continue
        for name in expected_names:
            got = os.path.join(out, name)
            check(os.path.isfile(got) and open(got, "rb").read() == files[name],
                  f"{label}: {name} not extracted identical")
        if "emptydir" in "".join(reference):
            check(os.path.isdir(os.path.join(out, "emptydir")), f"{label}: emptydir missing")

    # Only the chosen entries: masks match stored folder and name, ignoring case.
    out = os.path.join(work, "out-masks")
    code, _, err = bkzip.run("x", bkzip.path(os.path.join(work, "zip-best.zip")), bkzip.path(out),
                             "*.PAS", "hello.*")
    extracted = sorted(os.path.relpath(os.path.join(d, f), out)
                       for d, _, fs in os.walk(out) for f in fs)
    check(code == 0 and extracted == ["hello.txt", os.path.join("text", "deeper", "lines.pas")],
          f"masks chose {extracted}: {err}")


def wine_sample(rows):
    """The third-party archives Wine runs (see the module's text)."""
    def plain(expected):
        return all(row["expect"] == "ok" and row["name(bit11?utf8:cp437)"].isascii()
                   for row in expected)
    sample = sorted(relative for relative, expected in rows.items() if plain(expected))
    sample = set(sample[::WINE_SAMPLE_EVERY])
    return {relative: expected for relative, expected in rows.items()
            if relative in sample or not plain(expected)}


def check_third_party(bkzip, testdata, take_all):
    base = os.path.join(testdata, "zip", "third_party")
    rows = {}
    with open(os.path.join(base, "entries.tsv"), newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            rows.setdefault(row["file"], []).append(row)
    if bkzip.windows and not take_all:
        rows = wine_sample(rows)
    for relative, expected in sorted(rows.items()):
        archive = os.path.join(base, relative)
        entries, err = bkzip.listing(archive)
        outcomes = {row["expect"] for row in expected}
        if any(o.startswith("ambiguous") for o in outcomes):
            # Either the content or a clean error; never a crash.
            code, _, err = bkzip.run("t", bkzip.path(archive))
            check(code in (0, 1) and ("Traceback" not in err), f"{relative}: {err}")
            continue
        if any(o.startswith("reject-archive") for o in outcomes):
            # Only the entry of the last end record may be seen, never the hidden one.
            check(entries is None or [e[0] for e in entries] == ["FILE"],
                  f"{relative}: listed {entries}")
            continue
        check(entries is not None and len(entries) == len(expected),
              f"{relative}: listed {entries}: {err}")
        if entries is None or len(entries) != len(expected):
            continue
        for entry, row in zip(entries, expected):
            name, size, _, _, crc = entry
            # Under Wine names are in the ANSI code page: only ASCII ones compare as written.
            if not bkzip.windows or row["name(bit11?utf8:cp437)"].isascii():
                # A name from a host other than DOS, not flagged UTF-8, keeps its bytes; a
                # backslash among them separates folders like every other one.
                raw = bytes.fromhex(row["name_hex_if_non_ascii"] or "").replace(b"\\", b"/")
                check(name == row["name(bit11?utf8:cp437)"] or
                      name.encode("utf-8", "surrogateescape") == raw,
                      f"{relative}: name {name!r} expected {row['name(bit11?utf8:cp437)']!r}")
            check(size == int(row["usize"]) and crc == row["crc32"],
                  f"{relative}: {name} size/crc {size} {crc}")
        code, _, err = bkzip.run("t", bkzip.path(archive))
        bad = [row for row in expected if row["expect"] in ("crc-error", "unsupported-method")]
        check((code == 0) == (not bad), f"{relative}: bkzip t gave {code}: {err}")
        for row in bad:
            name = row["name(bit11?utf8:cp437)"]
            check(name in err, f"{relative}: failure of {name} not named: {err}")
            if row["expect"] == "unsupported-method":
                check("Unknown Compression Method" in err, f"{relative}: {err}")
    # Archives with no entries, and a damaged one that must be refused cleanly.
    for relative in ("hwzip/empty.zip", "zip-rs/comment_garbage.zip"):
        entries, err = bkzip.listing(os.path.join(base, relative))
        check(entries == [], f"{relative}: listed {entries}: {err}")
    code, _, err = bkzip.run("t", bkzip.path(os.path.join(base, "libarchive",
                                                         "test_read_format_zip_malformed1.zip")))
    check(code == 1 and "Not a valid zip file!" in err, f"malformed1: {code} {err}")


def check_failures_name_the_archive(bkzip, work):
    text = os.path.join(work, "text.zip")
    with open(text, "w") as f:
        f.write("not an archive\n" * 100)
    for arguments in (["l", text], ["t", text], ["x", text, os.path.join(work, "o")],
                      ["l", os.path.join(work, "missing.zip")]):
        code, _, err = bkzip.run(arguments[0], *[bkzip.path(a) for a in arguments[1:]])
        check(code != 0 and err.startswith("bkzip: ") and len(err.strip().splitlines()) == 1,
              f"{arguments}: exit {code}, {err!r}")
    # A damaged entry: the failure names the entry, and nothing is left of it.
    damaged = os.path.join(work, "damaged.zip")
    with zipfile.ZipFile(damaged, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("good.txt", b"good" * 1000)
        z.writestr("bad.txt", b"bad" * 1000)
    data = bytearray(open(damaged, "rb").read())
    at = data.find(zlib.compress(b"bad" * 1000)[2:8])
    data[at + 2] ^= 0x55
    open(damaged, "wb").write(bytes(data))
    out = os.path.join(work, "out-damaged")
    code, _, err = bkzip.run("x", bkzip.path(damaged), bkzip.path(out))
    check(code != 0 and "bad.txt" in err, f"damaged: exit {code}, {err!r}")
    check(not os.path.exists(os.path.join(out, "bad.txt")), "damaged: bad.txt left behind")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bkzip", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--testdata", required=True)
    parser.add_argument("--all", action="store_true", help="every archive under Wine too")
    args = parser.parse_args()
    bkzip = Bkzip(args.bkzip, args.emulator)
    # No Wine server is kept up between calls: its helper processes then held the output pipes
    # of later calls open, and those calls waited for them until they timed out.
    work = tempfile.mkdtemp(prefix="bk-reader-interop-")
    try:
        tree = os.path.join(work, "tree")
        files = make_tree(tree)
        check_tool_archives(bkzip, work, files, args.all)
        check_third_party(bkzip, args.testdata, args.all)
        check_failures_name_the_archive(bkzip, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
