#!/usr/bin/env python3
"""The native keyfolio-cli and keyfolio-cli.exe under Wine changing one large
database file at the same time: nothing that either reported saved is lost.

Both programs take the file's save lock (`<file>.lock`) before they read the
file again and save: the native build with flock and a record lock on byte 0,
the Windows build with LockFileEx on byte 0, which Wine holds as a POSIX
record lock. Each phase below runs one loop of commands per program, both at
once, each command a process of its own, on a file of BIG_ENTRIES entries (so
that every save takes long enough for the two to meet); the two loops keep
pace with each other from the first command to the last. Afterwards the native
`list --long` must show

- every entry that an add which exited 0 added, and every edit and removal
  that exited 0;
- none of what a command refused as "being saved by another program" (exit
  5 with that message) did; such refusals must be few;
- every other entry as it was, and no other exit code on either side.

Phases:
1. both add (classic file);
2. Windows adds while native edits and removes;
3. native adds while Windows edits and removes;
4. both add, on the file switched to strong protection (each process
   derives its key: fewer commands).

Usage: two_builds_race_test.py NATIVE-CLI WINE-RUN PREFIX WINDOWS-CLI FOLDER
Exits 0 when every phase passes, 1 on a failure (each named), 77 (skipped,
with a line saying why) when the native keyfolio-cli is not built or Wine
cannot run the Windows program here.
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile
import threading

BIG_ENTRIES = 50000
CLI_SECONDS = 60  # any one command, a bound on a hung program
# Throwaway test values, given on standard input only.
MASTER = "race-master"
ENTRY_PASSWORD = "race-entry"
BUSY_TEXT = "is being saved by another program"
EXIT_SAVE_FAILED = 5  # cli/exit_codes.h: kExitSaveFailed


class Program:
    """One of the two builds: how to start it and how it names the file."""

    def __init__(self, name, command, file_argument):
        self.name = name
        self.command = command
        self.file_argument = file_argument

    def run(self, arguments, entry_password=False, database=True):
        """The command's exit code (None when it hung) and its output. The
        output goes through a file: a wine server that the command starts
        keeps what it inherits open for seconds after the command ends."""
        stdin = MASTER + "\n" + (ENTRY_PASSWORD + "\n" if entry_password else "")
        with tempfile.TemporaryFile() as output:
            try:
                done = subprocess.run(
                    self.command + (["--file", self.file_argument, "--password-stdin",
                                     "--no-classic-notice"] if database else []) + arguments,
                    input=stdin.encode(), stdout=output, stderr=subprocess.STDOUT,
                    timeout=CLI_SECONDS)
                code = done.returncode
            except subprocess.TimeoutExpired:
                code = None
            output.seek(0)
            text = output.read().decode(errors="replace")
        return code, text if code is not None else "did not end within %d s" % CLI_SECONDS


def big_name(i):
    return "Big %06d" % i


class Operation:
    """A command and what it does to the file when it succeeds."""

    def __init__(self, kind, description, user=""):
        self.kind = kind  # "add", "edit" or "rm"
        self.description = description
        self.user = user

    def arguments(self):
        if self.kind == "add":
            return ["add", self.description, "--user", self.user]
        if self.kind == "edit":
            return ["edit", self.description, "--user", self.user]
        return ["rm", self.description, "--yes"]

    def __str__(self):
        return " ".join(self.arguments())


def adds(tag):
    return lambda i: Operation("add", "%s %d" % (tag, i), tag)


def edits_and_removals(tag, first_big):
    """Even steps edit a big entry, odd ones remove the next one; each side's
    big entries are its own, so no two commands touch one entry."""
    def op(i):
        description = big_name(first_big + i)
        return Operation("edit", description, tag) if i % 2 == 0 else Operation("rm", description)
    return op


class Loop(threading.Thread):
    """Runs `make(i)` for i = 0 .. count - 1, recording each exit code. The
    two loops keep pace with each other: a loop starts a command only while
    it is not ahead of the other by more than one command's share, so that
    the two overlap from the first command to the last (each waits only for
    the other to go on, never for a time)."""

    pace = threading.Condition()

    def __init__(self, program, make, count):
        super().__init__(daemon=True)
        self.program = program
        self.make = make
        self.count = count
        self.other = None
        self.results = []  # (operation, exit code, output)
        self.ended = False

    def progress(self):
        return 1 if self.ended else len(self.results) / self.count

    def run(self):
        try:
            for i in range(self.count):
                with Loop.pace:
                    Loop.pace.wait_for(lambda: self.other.progress() >= (i - 1) / self.count)
                op = self.make(i)
                code, output = self.program.run(op.arguments(), entry_password=op.kind == "add")
                with Loop.pace:
                    self.results.append((op, code, output))
                    Loop.pace.notify_all()
        finally:
            # Whatever ended the loop, the other one does not wait for it.
            with Loop.pace:
                self.ended = True
                Loop.pace.notify_all()


def listed(native):
    """The file's entries (description -> user), as the native tool lists them."""
    code, output = native.run(["list", "--long"])
    if code != 0:
        raise AssertionError("list exited %s: %s" % (code, output))
    entries = {}
    for line in output.splitlines():
        fields = line.split("\t")
        entries[fields[0]] = fields[1] if len(fields) > 1 else ""
    return entries


def check(before, after, loops, failures, phase):
    """Every command's exit code and its effect on the file; returns the
    number of commands refused as busy."""
    expected = dict(before)
    busy = 0
    for loop in loops:
        for op, code, output in loop.results:
            where = "%s: %s: %s" % (phase, loop.program.name, op)
            if code == EXIT_SAVE_FAILED and BUSY_TEXT in output:
                busy += 1
                if op.kind == "add" and op.description in after:
                    failures.append("%s: refused as busy, yet in the file" % where)
                if op.kind == "edit" and after.get(op.description) == op.user:
                    failures.append("%s: refused as busy, yet the entry changed" % where)
                if op.kind == "rm" and op.description not in after:
                    failures.append("%s: refused as busy, yet the entry is gone" % where)
                continue
            if code != 0:
                failures.append("%s: exited %s: %s" % (where, code, output.strip()))
                continue
            if op.kind == "rm":
                expected.pop(op.description, None)
            else:
                expected[op.description] = op.user
    lost = sorted(d for d in expected if d not in after)
    extra = sorted(d for d in after if d not in expected)
    changed = sorted(d for d in expected if d in after and after[d] != expected[d])
    for name, found in (("lost", lost), ("not expected", extra), ("other user", changed)):
        if found:
            failures.append("%s: %d entries %s, e.g. %s" % (phase, len(found), name, found[:5]))
    return busy


def main():
    sys.stdout.reconfigure(line_buffering=True)
    if len(sys.argv) != 6:
        print(__doc__)
        return 1
    native_path, wine_run, prefix, windows_cli, folder = sys.argv[1:]
    if not os.access(native_path, os.X_OK):
        print("skipped: the native keyfolio-cli is not built at %s (build the native tree "
              "first, as scripts/test.sh does, or set KEYFOLIO_NATIVE_CLI)" % native_path)
        return 77
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "config"))
    # The native tool's settings file lies in the test's folder.
    os.environ["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    path = os.path.join(folder, "race.dat")
    native = Program("native", [native_path], path)
    windows = Program(os.path.basename(windows_cli),
                      ["sh", wine_run, prefix, windows_cli],
                      "Z:" + os.path.abspath(path).replace("/", "\\"))
    code, output = windows.run(["--version"], database=False)
    if code == 77:
        print("skipped: Wine cannot run %s here: %s" % (windows.name, output.strip()))
        return 77
    if code != 0:
        print("%s --version exited %s: %s" % (windows.name, code, output.strip()))
        return 1

    rows = os.path.join(folder, "big.csv")
    with open(rows, "w", newline="") as out:
        writer = csv.writer(out)
        writer.writerow(["Account", "Login Name", "Password", "Web Site", "Comments"])
        for i in range(BIG_ENTRIES):
            writer.writerow([big_name(i), "big", "pw%d" % i, "https://example.com/%d" % i, ""])
    for arguments in (["import", "--csv", rows], ["protect", "classic"]):
        code, output = native.run(arguments)
        if code != 0:
            print("making the file: %s exited %s: %s" % (arguments, code, output))
            return 1

    # A native command takes a fraction of a Windows one under Wine: the
    # native loop runs several for each, so that one of them is saving at
    # almost any moment of the Windows command's save.
    phases = [
        ("both add", None, adds("win-add"), 100, adds("native-add"), 500),
        ("Windows adds while native edits and removes", None,
         adds("win-add-2"), 50, edits_and_removals("native-edit", 0), 250),
        ("native adds while Windows edits and removes", None,
         edits_and_removals("win-edit", BIG_ENTRIES // 2), 50, adds("native-add-2"), 250),
        ("both add, strong file", "strong", adds("win-add-3"), 20, adds("native-add-3"), 60),
    ]
    failures = []
    for phase, protection, windows_op, windows_count, native_op, native_count in phases:
        if protection:
            code, output = native.run(["protect", protection])
            if code != 0:
                failures.append("%s: protect exited %s: %s" % (phase, code, output))
                break
        before = listed(native)
        loops = [Loop(windows, windows_op, windows_count), Loop(native, native_op, native_count)]
        loops[0].other, loops[1].other = loops[1], loops[0]
        for loop in loops:
            loop.start()
        for loop in loops:
            loop.join()
        for loop in loops:
            if len(loop.results) != loop.count:
                failures.append("%s: %s stopped after %d of %d commands" %
                                (phase, loop.program.name, len(loop.results), loop.count))
        busy = check(before, listed(native), loops, failures, phase)
        commands = sum(len(loop.results) for loop in loops)
        if busy > max(2, commands // 50):
            failures.append("%s: %d of %d commands refused as busy" % (phase, busy, commands))
        print("%s: %s" % (phase, ", ".join("%s %d commands" % (loop.program.name,
                                                                 len(loop.results))
                                           for loop in loops)) +
              (", %d refused as busy" % busy if busy else ""))

    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        shutil.rmtree(folder, ignore_errors=True)
        print("1 passed, 0 failed")
        return 0
    print("0 passed, 1 failed")
    return 1


if __name__ == "__main__":
    sys.exit(main())
