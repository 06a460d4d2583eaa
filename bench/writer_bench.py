#!/usr/bin/env python3
# Creating and updating archives with `bkzip a`, side by side with other ZIP tools and with the
# floor (raw zlib deflate at level 6 plus CRC-32), on the benchmark corpus; peak memory too.
#
# usage: bench/writer_bench.py BUILD_DIR [--runs N]
# Corpus: the PE files of Debian's libwine, every third file sorted by size, largest first,
# 180 files renamed .bpl (about 180 MB); "3x" is that corpus three times over.
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

WINE_DLLS = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"

PYTHON_ZIP = """import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
    for name in sys.argv[2:]:
        z.write(name)
"""


def make_corpus(folder, copies):
    dlls = [os.path.join(WINE_DLLS, n) for n in os.listdir(WINE_DLLS) if n.endswith(".dll")]
    dlls.sort(key=lambda p: (-os.path.getsize(p), p))
    chosen = dlls[::3][:180]
    os.makedirs(folder)
    for copy in range(copies):
        for path in chosen:
            name = os.path.splitext(os.path.basename(path))[0]
            suffix = "" if copy == 0 else "_%d" % copy
            shutil.copyfile(path, os.path.join(folder, name + suffix + ".bpl"))
    return sorted(os.path.join(folder, n) for n in os.listdir(folder))


def measure(command, cwd=None, prepare=None, ok=(0,)):
    """Wall seconds, CPU seconds (user + system) and peak resident KiB of one run. The command
    runs under /usr/bin/time, which reports its peak alone; wall and CPU are taken here to the
    microsecond (the update runs take a fraction of a second) and include time's own start,
    about a millisecond."""
    if prepare:
        prepare()
    with tempfile.NamedTemporaryFile("r") as report:
        started = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command,
                                 cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - started
        code = os.waitstatus_to_exitcode(status)
        if code not in ok:
            raise SystemExit("failed (%d): %s" % (code, " ".join(command[:3])))
        peak = report.read().split()[-1]
    return wall, usage.ru_utime + usage.ru_stime, int(peak)


def best(runs, command, cwd=None, prepare=None, ok=(0,)):
    results = [measure(command, cwd, prepare, ok) for _ in range(runs)]
    return (min(r[0] for r in results), min(r[1] for r in results),
            max(r[2] for r in results))


def compare(runs, rows, prepare, ok=(0,)):
    """Runs every row once per round, round after round, so that a change of the machine's
    load (the CPU is shared) falls on all rows alike; shows the best of each against the
    first row."""
    results = [[] for _ in rows]
    for _ in range(runs):
        for index, (_, command, cwd) in enumerate(rows):
            results[index].append(measure(command, cwd, prepare, ok))
    base = None
    for (label, _, _), measured in zip(rows, results):
        result = (min(r[0] for r in measured), min(r[1] for r in measured),
                  max(r[2] for r in measured))
        base = base or result
        show(label, result, base)


def show(label, result, base):
    wall, cpu, peak = result
    print("  %-34s wall %7.3f s %5.2fx   cpu %7.3f s %5.2fx   peak %6.1f MB" %
          (label, wall, wall / base[0], cpu, cpu / base[1], peak / 1024))


def remover(path):
    return lambda: os.path.exists(path) and os.remove(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    bkzip = os.path.join(args.build, "tools", "bkzip", "bkzip")
    floor = os.path.join(args.build, "bench", "create_floor")
    work = tempfile.mkdtemp(prefix="bk-writer-bench-")
    try:
        corpus = os.path.join(work, "corpus")
        files = make_corpus(corpus, 1)
        size = sum(os.path.getsize(f) for f in files)
        print("corpus: %d files, %.1f MB; best of %d rounds" % (len(files), size / 1e6, args.runs))
        out = os.path.join(work, "out.zip")
        names = [os.path.basename(f) for f in files]
        create = [
            ("floor (zlib deflate -6 + CRC-32)", [floor, out] + files, None),
            ("bkzip a (level 6)", [bkzip, "a", out, corpus], None),
            ("zip -6", ["zip", "-q", "-6", "-X", out] + names, corpus),
            ("bsdtar (zip, level 6)", ["bsdtar", "--format", "zip", "--options",
                                       "zip:compression-level=6", "-cf", out] + names, corpus),
            ("7zz (deflate, one thread)", ["7zz", "a", "-tzip", "-mm=Deflate", "-mx=5", "-mmt=1",
                                           out] + names, corpus),
            ("Python zipfile (level 6)", [sys.executable, "-c", PYTHON_ZIP, out] + names, corpus),
        ]
        print("\ncreating an archive")
        compare(args.runs, create, remover(out))

        print("\nupdating an unchanged archive (every entry carried over)")
        archive = os.path.join(work, "Bpl.dat")
        subprocess.run([bkzip, "a", archive, corpus], check=True, stdout=subprocess.DEVNULL)
        copy = os.path.join(work, "copy.dat")
        update = [
            ("cp (plain copy of the archive)", ["cp", archive, copy], None),
            # The update commits the new archive to disk before it takes the old one's name;
            # this is the copy held to the same rule.
            ("cp + sync (the copy on disk)", ["sh", "-c", 'cp "$0" "$1" && sync "$1"', archive,
                                              copy], None),
            ("bkzip a (update)", [bkzip, "a", archive, corpus], None),
            ("zip -u", ["zip", "-q", "-u", archive] + names, corpus),
        ]

        def settle():
            # Each run starts with nothing of an earlier one still being written back.
            remover(copy)()
            os.sync()

        # zip says 12, "nothing to do", when every entry is up to date.
        compare(args.runs, update, settle, ok=(0, 12))

        print("\npeak memory of bkzip a as the corpus grows")
        triple = os.path.join(work, "corpus3")
        files3 = make_corpus(triple, 3)
        for label, folder, count in (("corpus", corpus, len(files)),
                                     ("3x corpus", triple, len(files3))):
            wall, cpu, peak = best(1, [bkzip, "a", out, folder], None, remover(out))
            print("  %-34s %4d files  wall %7.2f s  cpu %7.2f s  peak %6.1f MB" %
                  (label, count, wall, cpu, peak / 1024))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
