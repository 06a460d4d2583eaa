"""What the interop scripts share: running bkzip (natively or through Wine), collecting
failures instead of stopping at the first one, and reading back an extracted tree."""

import os
import subprocess
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, file=sys.stderr)


class Bkzip:
    def __init__(self, program, emulator):
        self.prefix = [emulator, program] if emulator else [program]
        self.windows = bool(emulator)

    def path(self, host_path):
        # Under Wine the host's root is drive Z:.
        return "Z:" + host_path.replace("/", "\\") if self.windows else host_path

    def run(self, *arguments, timeout=300):
        """Exit status, standard output and standard error of one bkzip command."""
        result = subprocess.run(self.prefix + list(arguments), capture_output=True,
                                timeout=timeout)
        return result.returncode, result.stdout.decode("utf-8", "surrogateescape"), \
            result.stderr.decode("utf-8", "replace")

    def listing(self, archive):
        """The entries as (name, size, packed, method, crc) in directory order, or None."""
        code, out, err = self.run("l", self.path(archive))
        if code != 0:
            return None, err
        entries = []
        for line in out.splitlines()[1:-1]:
            parts = line.split(None, 6)
            name = parts[6].rstrip("\r")
            if name.endswith(" (encrypted)"):
                name = name[: -len(" (encrypted)")]
            entries.append((name, int(parts[0]), int(parts[1]), parts[2], parts[3].lower()))
        return entries, err


def files_below(folder):
    """Relative path (with /) -> bytes, for every file below the folder."""
    found = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return found
