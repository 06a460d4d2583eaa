#!/usr/bin/env python3
"""The legacy methods through the real tool: every third-party archive holding Shrink, Reduce or
Implode entries must pass `bkzip t` and extract with `bkzip x` to the sizes and CRC-32s that
entries.tsv records; where Info-ZIP unzip decodes the method too (Shrink, Implode), the files
must also be byte-identical to unzip's."""

import argparse
import csv
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

from bkzip_runner import Bkzip, check, failures, files_below

LEGACY_METHODS = {"1", "2", "3", "4", "5", "6"}
UNZIP_DECODES = {"1", "6"}


def check_archive(bkzip, base, relative, rows, work):
    archive = os.path.join(base, relative)
    code, _, err = bkzip.run("t", bkzip.path(archive))
    check(code == 0, f"{relative}: bkzip t gave {code}: {err}")

    out = os.path.join(work, "bkzip")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    code, _, err = bkzip.run("x", bkzip.path(archive), bkzip.path(out))
    check(code == 0, f"{relative}: bkzip x gave {code}: {err}")
    extracted = files_below(out)

    # Names outside ASCII are converted by code page on their way out, differently per
    # platform; those entries are found by their contents instead.
    unmatched = dict(extracted)
    for row in rows:
        name = row["name(bit11?utf8:cp437)"]
        wanted = (int(row["usize"]), row["crc32"])
        if name.isascii():
            data = unmatched.pop(name, None)
            check(data is not None, f"{relative}: {name} not extracted (got {sorted(extracted)})")
        else:
            match = [n for n, d in unmatched.items()
                     if (len(d), f"{zlib.crc32(d):08x}") == wanted]
            check(len(match) >= 1, f"{relative}: no file with the contents of {name}")
            data = unmatched.pop(match[0]) if match else None
        if data is not None:
            check((len(data), f"{zlib.crc32(data):08x}") == wanted,
                  f"{relative}: {name} is {len(data)} bytes crc {zlib.crc32(data):08x}, "
                  f"expected {wanted[0]} crc {wanted[1]}")
    check(not unmatched, f"{relative}: unexpected files {sorted(unmatched)}")

    if {row["method"] for row in rows} & UNZIP_DECODES and shutil.which("unzip"):
        reference = os.path.join(work, "unzip")
        shutil.rmtree(reference, ignore_errors=True)
        # unzip refuses the Reduce entries beside Shrink ones and says so in its exit code;
        # what it did extract is compared.
        subprocess.run(["unzip", "-qq", "-o", archive, "-d", reference], capture_output=True)
        theirs = {n: d for n, d in files_below(reference).items() if n.isascii()}
        check(theirs, f"{relative}: unzip extracted nothing")
        for name, data in theirs.items():
            check(extracted.get(name) == data, f"{relative}: {name} differs from unzip's")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bkzip", required=True)
    parser.add_argument("--emulator")
    parser.add_argument("--testdata", required=True)
    args = parser.parse_args()
    bkzip = Bkzip(args.bkzip, args.emulator)
    base = os.path.join(args.testdata, "zip", "third_party")

    rows = {}
    with open(os.path.join(base, "entries.tsv"), newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            rows.setdefault(row["file"], []).append(row)
    legacy = {relative: entries for relative, entries in rows.items()
              if any(row["method"] in LEGACY_METHODS for row in entries)}
    check(len(legacy) >= 20, f"only {len(legacy)} legacy archives found")

    with tempfile.TemporaryDirectory() as work:
        for relative, entries in sorted(legacy.items()):
            check_archive(bkzip, base, relative, entries, work)
    print(f"{len(legacy)} legacy archives checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
