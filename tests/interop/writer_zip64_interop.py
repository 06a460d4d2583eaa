#!/usr/bin/env python3
# Zip64 from `bkzip a`: an entry over 4 GiB, and entries and a directory beyond 4 GiB, pass
# `unzip -t` and `7zz t`. The big file is sparse, so only the archive costs disk space.
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

BIG = 4 * 1024 ** 3 + 3 * 1024 ** 2  # 4 GiB and 3 MiB: past every 32-bit field


def run(cmd):
    started = time.time()
    result = subprocess.run(cmd, capture_output=True)
    if result.returncode != 0:
        raise AssertionError("%s -> %d\n%s%s" % (" ".join(cmd), result.returncode,
                                                 result.stdout.decode(errors="replace")[-2000:],
                                                 result.stderr.decode(errors="replace")[-2000:]))
    return time.time() - started


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bkzip", required=True)
    parser.add_argument("--emulator")
    parser.add_argument("--testdata")
    args = parser.parse_args()
    if args.emulator or "/asan/" in args.bkzip:
        # Moving 4 GiB under Wine or the sanitizers would take most of CI's time; the same
        # engine code runs here in the native build, Zip64 records in every build's unit tests.
        print("skipped for this build")
        return 0
    work = tempfile.mkdtemp(prefix="bk-zip64-")
    failures = []
    try:
        src = os.path.join(work, "src")
        os.makedirs(src)
        with open(os.path.join(src, "big.bpl"), "wb") as f:
            f.truncate(BIG)
            f.seek(BIG // 2)
            f.write(b"a few bytes that are not zero in the middle")
        with open(os.path.join(src, "after.txt"), "wb") as f:
            f.write(b"an entry whose local header lies beyond 4 GiB\n")

        def check_case(label, level, names):
            archive = os.path.join(work, "zip64%s.zip" % level)
            seconds = run([args.bkzip, "a", level, archive, src] + names)
            with zipfile.ZipFile(archive) as z:
                infos = {i.filename: i for i in z.infolist()}
            if infos["big.bpl"].file_size != BIG:
                failures.append(label + ": size %d" % infos["big.bpl"].file_size)
            if "after.txt" in names and infos["after.txt"].header_offset <= 0xFFFFFFFF:
                failures.append(label + ": after.txt is not beyond 4 GiB")
            timings = ["bkzip a %.1fs" % seconds]
            for tool in (["unzip", "-tq", archive], ["7zz", "t", archive]):
                try:
                    timings.append("%s %.1fs" % (tool[0], run(tool)))
                except AssertionError as error:
                    failures.append("%s: %s" % (label, error))
            size = os.path.getsize(archive)
            os.remove(archive)
            return "%s: archive %d bytes; %s" % (label, size, ", ".join(timings))

        # The two archives at once: one mostly deflates and inflates, the other mostly writes
        # and reads 4 GiB, so together they take little more than the longer of them.
        cases = (("deflated entry over 4 GiB", "-1", ["big.bpl"]),
                 ("stored, offsets beyond 4 GiB", "-0", ["big.bpl", "after.txt"]))
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(cases)) as pool:
            for line in pool.map(lambda case: check_case(*case), cases):
                print(line)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
