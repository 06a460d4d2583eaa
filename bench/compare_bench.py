#!/usr/bin/env python3
# Side by side on the PE corpus: creating and extracting with bkzip on one thread (-j1) and on
# all cores, 7zz, bsdtar, Info-ZIP zip/unzip and Python's zipfile, against the single-thread
# floor (raw zlib deflate -6 + CRC-32 to create, raw inflate in memory to extract); an update
# that changes nothing against a plain cp of the archive; peak memory of every run. The corpus
# is taken once as it is and once three times over.
#
# usage: bench/compare_bench.py BUILD_DIR [--runs N] [--files N]
# Runs are paired: each round runs every row once, in turn, so a change of the machine's load
# falls on all rows alike; the table shows medians over the rounds (peak: the largest).
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WINE_DLLS = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"

PYTHON_CREATE = """import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
    for name in sys.argv[2:]:
        z.write(name)
"""
PYTHON_EXTRACT = """import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
"""


def make_corpus(folder, files, copies):
    """Wine's PE files renamed .bpl, spread over the sizes: every ninth by size, largest
    first, `files` of them; copies > 1 repeats them under other names."""
    dlls = [os.path.join(WINE_DLLS, n) for n in os.listdir(WINE_DLLS) if n.endswith(".dll")]
    dlls.sort(key=lambda p: (-os.path.getsize(p), p))
    chosen = dlls[::9][:files]
    os.makedirs(folder)
    for copy in range(copies):
        for path in chosen:
            name = os.path.splitext(os.path.basename(path))[0]
            suffix = "" if copy == 0 else "_%d" % copy
            shutil.copyfile(path, os.path.join(folder, name + suffix + ".bpl"))
    return sorted(os.listdir(folder))


def measure(command, cwd, prepare, self_timed=False):
    """Wall seconds, CPU seconds (user + system, children included) and peak resident KiB.
    A self-timed command prints its own seconds first: they stand for both wall and CPU."""
    if prepare:
        prepare()
    with tempfile.NamedTemporaryFile("r") as report:
        started = time.perf_counter()
        stdout = subprocess.DEVNULL
        if self_timed:
            stdout = open(os.path.join(cwd or ".", ".timed"), "w")
        child = subprocess.Popen(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command,
                                 cwd=cwd, stdout=stdout, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - started
        if self_timed:
            stdout.close()
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            raise SystemExit("failed (%d): %s" % (code, " ".join(command)))
        peak = int(report.read().split()[-1])
    cpu = usage.ru_utime + usage.ru_stime
    if self_timed:
        with open(os.path.join(cwd or ".", ".timed")) as timed:
            wall = cpu = float(timed.read().split()[0])
    return wall, cpu, peak


def compare(title, runs, rows, prepare, startup=None):
    results = [[] for _ in rows]
    for _ in range(runs):
        for index, (label, command, cwd) in enumerate(rows):
            results[index].append(measure(command, cwd, prepare, label.endswith("*")))
    print("\n" + title)
    print("  %-30s %9s %6s %9s %6s %9s" % ("", "wall s", "ratio", "cpu s", "ratio", "peak MiB"))
    summary = []
    for measured in results:
        summary.append((statistics.median(r[0] for r in measured),
                        statistics.median(r[1] for r in measured),
                        max(r[2] for r in measured) / 1024))
    # Ratios against the first row, or, after a start-up row, against the row that follows it.
    base = summary[0 if startup is None else startup + 1]
    for (label, _, _), (wall, cpu, peak) in zip(rows, summary):
        print("  %-30s %9.3f %6.2f %9.3f %6.2f %9.1f" %
              (label, wall, wall / base[0], cpu, cpu / base[1], peak))
    if startup is not None:
        # The start-up row only starts a process: what every row pays before doing anything.
        net = [max(s[0] - summary[startup][0], 1e-6) for s in summary]
        print("  net of starting a process: %s (ratio %.2f)" %
              (", ".join("%s %.3f s" % (rows[i][0], net[i])
                         for i in range(startup + 1, len(rows))), net[-1] / net[startup + 1]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--files", type=int, default=60)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    bkzip = os.path.join(build, "tools", "bkzip", "bkzip")
    create_floor = os.path.join(build, "bench", "create_floor")
    extract_floor = os.path.join(build, "bench", "extract_floor")
    print("machine: %d cores, load average %s" % (os.cpu_count(),
                                                  " ".join("%.2f" % l for l in os.getloadavg())))
    work = tempfile.mkdtemp(prefix="bk-compare-bench-")
    try:
        for copies in (1, 3):
            corpus = os.path.join(work, "corpus%d" % copies)
            names = make_corpus(corpus, args.files, copies)
            size = sum(os.path.getsize(os.path.join(corpus, n)) for n in names)
            print("\n== corpus %dx: %d files, %.1f MB; medians of %d paired rounds" %
                  (copies, len(names), size / 1e6, args.runs))
            out = os.path.join(work, "out.zip")

            def remove_out():
                if os.path.exists(out):
                    os.remove(out)

            # The archives of -j1 and of all cores must be the same bytes.
            one = os.path.join(work, "one.zip")
            many = os.path.join(work, "many.zip")
            for path, option in ((one, "-j1"), (many, None)):
                if os.path.exists(path):
                    os.remove(path)
                subprocess.run([bkzip, "a"] + ([option] if option else []) + [path, corpus],
                               check=True, stdout=subprocess.DEVNULL)
            with open(one, "rb") as a, open(many, "rb") as b:
                same = a.read() == b.read()
            print("bkzip a -j1 and bkzip a (all cores): archives %s" %
                  ("byte-identical" if same else "DIFFER"))

            create = [
                ("floor (deflate -6 + CRC-32)", [create_floor, out] + names, corpus),
                ("bkzip a -j1", [bkzip, "a", "-j1", out, corpus], None),
                ("bkzip a (all cores)", [bkzip, "a", out, corpus], None),
                ("7zz -tzip -mx5 -mmt=on", ["7zz", "a", "-tzip", "-mx5", "-mmt=on", out] + names,
                 corpus),
                ("bsdtar (zip, level 6)", ["bsdtar", "--format", "zip", "--options",
                                           "zip:compression-level=6", "-cf", out] + names, corpus),
                ("zip -6", ["zip", "-q", "-6", "-X", out] + names, corpus),
                ("Python zipfile (level 6)", [sys.executable, "-c", PYTHON_CREATE, out] + names,
                 corpus),
            ]
            compare("create", args.runs, create, remove_out)

            dest = os.path.join(work, "dest")

            def clear_dest():
                shutil.rmtree(dest, ignore_errors=True)
                os.makedirs(dest)

            extract = [
                # Timed inside: inflating only, after the archive is read into memory.
                ("floor (inflate in memory) *", [extract_floor, one], work),
                ("bkzip x -j1", [bkzip, "x", "-j1", one, dest], None),
                ("bkzip x (all cores)", [bkzip, "x", one, dest], None),
                ("7zz x -mmt=on", ["7zz", "x", "-y", "-mmt=on", "-o" + dest, one], None),
                ("bsdtar -x", ["bsdtar", "-xf", one, "-C", dest], None),
                ("unzip", ["unzip", "-q", "-o", one, "-d", dest], None),
                ("Python zipfile", [sys.executable, "-c", PYTHON_EXTRACT, one, dest], None),
            ]
            compare("extract", args.runs, extract, clear_dest)

            copy = os.path.join(work, "copy.zip")
            update = [
                ("starting a process (true)", ["true"], None),
                ("cp of the archive", ["cp", one, copy], None),
                ("bkzip a (update, nothing new)", [bkzip, "a", one, corpus], None),
            ]

            def settle():
                if os.path.exists(copy):
                    os.remove(copy)
                os.sync()

            compare("update that changes nothing", args.runs, update, settle, startup=0)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("\n* timed inside the program: inflating alone, the archive already in memory")
    print("load average at the end: %s" % " ".join("%.2f" % l for l in os.getloadavg()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
