#!/usr/bin/env python3
"""A database kept in a folder that Syncthing syncs between two computers,
changed on both while they could not reach each other, and merged again.

Two Syncthing instances run on this machine, each with its own home folder,
its own free loopback ports and its own copy of one shared folder; they know
each other by device ID and explicit address only (no discovery, relays,
NAT, usage reporting or upgrades). The test

1. makes a database with keyfolio-cli on side A (entry Bank) and waits until
   side B holds the same files;
2. pauses the shared folder on both sides (the connection stays up, nothing
   is exchanged), then changes Bank's user on A, and adds Mail and changes
   Bank's user otherwise on B;
3. resumes the folder on both sides and waits until Syncthing has made its
   conflict copy (keyfolioinfo.sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX.dat)
   and both sides hold it and the same database;
4. checks that "conflicts" lists the copy, runs "merge COPY" on side A, and
   waits until both sides hold the merged database and the copy is gone on
   both;
5. checks on both sides that the database holds Bank, "Bank (from conflict
   copy YYYY-MM-DD)" (the date of the copy's name) and Mail, and that the two
   Bank entries carry the two users.

Every wait is bounded, the whole run stops itself after OVERALL_SECONDS, and
both instances are ended whatever happens. A failure names the step.

Usage: syncthing_conflict_test.py KEYFOLIO-CLI
Prints '1 passed, 0 failed' or the failed step and '0 passed, 1 failed'.
"""
import copy
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.error
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET

OVERALL_SECONDS = 120   # the whole test, a bound (it normally takes seconds)
WAIT_SECONDS = 40       # any one wait for Syncthing
CLI_SECONDS = 30        # any one keyfolio-cli run
FOLDER_ID = "keyfolio-db"
DB_NAME = "keyfolioinfo.dat"
# Throwaway test values, given to keyfolio-cli on standard input only.
MASTER = "sync-test-master"
ENTRY_PASSWORD = "sync-test-entry"
USER_FIRST, USER_A, USER_B, USER_MAIL = "first-user", "user-on-a", "user-on-b", "mail-user"
CONFLICT_COPY = re.compile(
    r"^keyfolioinfo\.sync-conflict-(\d{4})(\d{2})(\d{2})-\d{6}-[A-Z0-9]{7}\.dat$")


class StepFailed(Exception):
    """A step did not come out as it should; the message says how."""


class InstanceEnded(StepFailed):
    """A Syncthing instance is no longer running: waiting longer is no use."""


class PortTaken(StepFailed):
    """Another program took a port between its choice and Syncthing's start."""


class Timeout(BaseException):
    """The whole test took longer than its bound (raised by the alarm)."""


def free_ports(count):
    """`count` distinct loopback ports that are free now."""
    sockets = []
    try:
        for _ in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.bind(("127.0.0.1", 0))
            sockets.append(s)
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def set_child(parent, tag, text):
    element = parent.find(tag)
    if element is None:
        element = ET.SubElement(parent, tag)
    element.text = text


def wait_for(what, condition, seconds=WAIT_SECONDS, interval=0.25, poke=None):
    """Calls `condition` until it returns a true value, which it returns;
    `poke` (if any) runs about once a second meanwhile. Fails with `what`
    after `seconds`."""
    deadline = time.monotonic() + seconds
    next_poke = 0.0
    last_error = None
    while True:
        now = time.monotonic()
        if poke is not None and now >= next_poke:
            try:
                poke()
            except InstanceEnded:
                raise
            except (OSError, StepFailed) as error:
                last_error = error
            next_poke = now + 1.0
        try:
            value = condition()
            if value:
                return value
        except (InstanceEnded, PortTaken):
            raise
        except (OSError, StepFailed, ValueError) as error:
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise StepFailed(f"{what}: not within {seconds} s{detail}")
        time.sleep(interval)


class Syncthing:
    """One Syncthing instance with its own home, folder and ports."""

    def __init__(self, name, root, executable):
        self.name = name
        self.home = os.path.join(root, f"home-{name}")
        self.folder = os.path.join(root, f"folder-{name}")
        self.log_path = os.path.join(root, f"syncthing-{name}.log")
        self.executable = executable
        self.process = None
        self.log = None
        self.api_key = None
        self.gui_port = self.listen_port = None
        self.device_id = None

    # Setting up and running.

    def generate(self):
        os.makedirs(self.folder)
        # The folder marker Syncthing looks for before it syncs a folder.
        os.makedirs(os.path.join(self.folder, ".stfolder"))
        self.syncthing_output("generate", "generate", f"--home={self.home}",
                              "--no-default-folder")
        self.device_id = self.syncthing_output(
            "read the device ID", "serve", f"--home={self.home}", "--device-id").strip()
        self.api_key = ET.parse(self.config_path()).getroot().findtext("gui/apikey")
        if not self.api_key:
            raise StepFailed(f"no API key in {self.config_path()}")

    def syncthing_output(self, what, *arguments):
        try:
            result = subprocess.run([self.executable, *arguments], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    text=True, timeout=30, env=self.environment())
        except subprocess.TimeoutExpired:
            raise StepFailed(f"syncthing {what} ({self.name}) did not end within 30 s")
        if result.returncode != 0:
            raise StepFailed(f"syncthing {what} ({self.name}) exited with "
                             f"{result.returncode}: {result.stderr.strip()}")
        return result.stdout

    def config_path(self):
        return os.path.join(self.home, "config.xml")

    def configure(self, peer):
        """Loopback only, on this instance's ports, nothing that reaches
        outside; the peer known by its device ID at its explicit address, and
        the folder shared with it."""
        tree = ET.parse(self.config_path())
        root = tree.getroot()
        gui = root.find("gui")
        gui.set("tls", "false")
        gui.find("address").text = f"127.0.0.1:{self.gui_port}"
        options = root.find("options")
        for tag in ("listenAddress", "globalAnnounceServer"):
            for element in options.findall(tag):
                options.remove(element)
        settings = {
            "listenAddress": f"tcp://127.0.0.1:{self.listen_port}",
            "globalAnnounceEnabled": "false",
            "localAnnounceEnabled": "false",
            "relaysEnabled": "false",
            "natEnabled": "false",
            "stunKeepaliveStartS": "0",
            "stunKeepaliveMinS": "0",
            "announceLANAddresses": "false",
            "startBrowser": "false",
            "urAccepted": "-1",
            "autoUpgradeIntervalH": "0",
            "crashReportingEnabled": "false",
            "reconnectionIntervalS": "60",
        }
        for tag, text in settings.items():
            set_child(options, tag, text)

        # The peer and the folder start from Syncthing's own defaults
        # (conflict copies among them), so nothing is left unset.
        for element in root.findall("folder") + [d for d in root.findall("device")
                                                  if d.get("id") != self.device_id]:
            root.remove(element)
        device = copy.deepcopy(root.find("defaults/device"))
        device.set("id", peer.device_id)
        device.set("name", peer.name)
        device.find("address").text = f"tcp://127.0.0.1:{peer.listen_port}"
        folder = copy.deepcopy(root.find("defaults/folder"))
        folder.set("id", FOLDER_ID)
        folder.set("label", "Keyfolio")
        folder.set("path", self.folder)
        folder.set("type", "sendreceive")
        # Changes are found by scanning: a short interval, and the test asks
        # for a scan after each change besides.
        folder.set("rescanIntervalS", "2")
        folder.set("fsWatcherEnabled", "false")
        for element in folder.findall("device"):
            folder.remove(element)
        for device_id in (self.device_id, peer.device_id):
            ET.SubElement(folder, "device", {"id": device_id, "introducedBy": ""})
        set_child(folder, "maxConflicts", "10")
        set_child(folder, "paused", "false")
        position = list(root).index(root.find("gui"))
        root.insert(position, device)
        root.insert(position, folder)
        tree.write(self.config_path())

    def environment(self):
        env = dict(os.environ)
        env.update(STNOUPGRADE="1", STNORESTART="1", STNODEFAULTFOLDER="1",
                   HOME=self.home)
        env.pop("STTRACE", None)
        return env

    def start(self):
        self.log = open(self.log_path, "ab")
        self.process = subprocess.Popen(
            [self.executable, "serve", f"--home={self.home}", "--no-browser",
             "--no-restart", "--no-upgrade", "--no-default-folder", "--logflags=2"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
            env=self.environment(), start_new_session=True)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def session(self):
        """The live processes of the session the instance was started in:
        Syncthing's monitor and the Syncthing it runs, which has a process
        group of its own."""
        found = set()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            # After the name: state, parent, process group, session.
            if fields[0] != "Z" and int(fields[3]) == self.process.pid:
                found.add(int(entry))
        return found

    def stop(self):
        if self.process is not None:
            for sig, grace in ((signal.SIGTERM, 10), (signal.SIGKILL, 5)):
                self.process.poll()
                pids = self.session()
                if not pids:
                    break
                for pid in pids:
                    try:
                        os.kill(pid, sig)
                    except ProcessLookupError:
                        pass
                deadline = time.monotonic() + grace
                while time.monotonic() < deadline:
                    self.process.poll()
                    if not self.session():
                        break
                    time.sleep(0.05)
            self.process.poll()
        if self.log is not None:
            self.log.close()
            self.log = None

    def log_tail(self, lines=25):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return "(no log)\n"

    # The REST interface.

    def rest(self, method, path, query=None, body=None):
        if not self.running():
            raise InstanceEnded(f"syncthing {self.name} is no longer running "
                             f"(exit status {self.process.returncode})")
        url = f"http://127.0.0.1:{self.gui_port}{path}"
        if query:
            url += "?" + urllib.parse.urlencode(query)
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(url, data=data, method=method,
                                         headers={"X-API-Key": self.api_key,
                                                  "Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=10) as response:
                text = response.read().decode()
        except urllib.error.HTTPError as error:
            raise StepFailed(f"{method} {path} on {self.name}: HTTP {error.code} "
                             f"{error.read().decode(errors='replace').strip()}")
        return json.loads(text) if text.strip() else None

    def wait_up(self):
        """Fails unless the instance answers, is who it should be, and listens."""
        status = wait_for(f"syncthing {self.name} answering on 127.0.0.1:{self.gui_port}",
                          lambda: self.rest("GET", "/rest/system/status"), seconds=30)
        if status.get("myID") != self.device_id:
            raise StepFailed(f"syncthing {self.name} runs as {status.get('myID')}, "
                             f"expected {self.device_id}")
        wait_for(f"syncthing {self.name} listening on 127.0.0.1:{self.listen_port}",
                 self.listening, seconds=15)

    def dialed(self, peer):
        """This instance has tried the peer's address at least once."""
        status = self.rest("GET", "/rest/system/status")
        return f"tcp://127.0.0.1:{peer.listen_port}" in status.get("lastDialStatus", {})

    def set_folder_paused(self, paused):
        self.rest("PATCH", f"/rest/config/folders/{FOLDER_ID}", body={"paused": paused})

    def folder_paused(self):
        folder = self.rest("GET", f"/rest/config/folders/{FOLDER_ID}")
        status = self.rest("GET", "/rest/db/status", {"folder": FOLDER_ID})
        return folder.get("paused") is True and status.get("state") in ("", "paused")

    def listening(self):
        """The instance's listener is up on its address, without an error."""
        status = self.rest("GET", "/rest/system/status")
        for address, listener in status.get("connectionServiceStatus", {}).items():
            if address.endswith(f":{self.listen_port}"):
                error = listener.get("error") or ""
                if "address already in use" in error:
                    raise PortTaken(error)
                return not error and bool(listener.get("lanAddresses"))
        return False

    def connected_to(self, peer):
        connections = self.rest("GET", "/rest/system/connections")["connections"]
        return connections.get(peer.device_id, {}).get("connected", False)

    def scan(self):
        self.rest("POST", "/rest/db/scan", {"folder": FOLDER_ID})

    def folder_settled(self, peer):
        """This side has scanned, pulled all it needs, and sees the peer
        holding everything too."""
        status = self.rest("GET", "/rest/db/status", {"folder": FOLDER_ID})
        if status.get("state") != "idle" or status.get("needTotalItems", 1) != 0:
            return False
        completion = self.rest("GET", "/rest/db/completion",
                               {"folder": FOLDER_ID, "device": peer.device_id})
        return completion.get("completion") == 100 and completion.get("needItems", 1) == 0

    def files(self):
        """The names and contents of the folder's files (not Syncthing's own)."""
        found = {}
        for name in os.listdir(self.folder):
            path = os.path.join(self.folder, name)
            if name == ".stfolder" or name.startswith(".syncthing.") or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                found[name] = f.read()
        return found


class Cli:
    """keyfolio-cli on one side's database, its master password on stdin."""

    def __init__(self, executable, config_home):
        self.executable = executable
        self.env = dict(os.environ, XDG_CONFIG_HOME=config_home)

    def run(self, side, *arguments, secrets=(MASTER,)):
        command = [self.executable, "--file", os.path.join(side.folder, DB_NAME),
                   "--password-stdin", *arguments]
        shown = " ".join(["keyfolio-cli", *arguments])
        try:
            result = subprocess.run(command, input="".join(s + "\n" for s in secrets),
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    text=True, timeout=CLI_SECONDS, env=self.env)
        except subprocess.TimeoutExpired:
            raise StepFailed(f"'{shown}' on {side.name} did not end "
                             f"within {CLI_SECONDS} s")
        if result.returncode != 0:
            raise StepFailed(f"'{shown}' on {side.name} exited with "
                             f"{result.returncode}: {result.stderr.strip()}")
        return result.stdout

    def entries(self, side):
        return self.run(side, "list").splitlines()

    def user(self, side, description):
        return self.run(side, "show", description, "--field", "user").rstrip("\n")


def same_files(a, b):
    files = a.files()
    return files if files and files == b.files() else None


class Progress:
    """The step under way, for the message when the test fails."""
    step = "start"

    def __call__(self, step):
        self.step = step
        print(f"step: {step}", flush=True)


def run_test(cli_path, root, sides, step):
    """Runs the steps; `sides` receives the two instances as they are made
    (the caller ends them), `step` is told each step as it begins."""
    step("start")
    executable = shutil.which("syncthing")
    if executable is None:
        raise StepFailed("syncthing is not installed (the Debian package "
                         "'syncthing'; scripts/install-deps.sh installs it)")
    cli = Cli(cli_path, os.path.join(root, "config"))
    a, b = Syncthing("A", root, executable), Syncthing("B", root, executable)
    sides.extend((a, b))
    for side in sides:
        side.generate()
    # Ports picked now can be taken by another program before Syncthing
    # binds them: a start that ends or cannot listen is tried again on others.
    for attempt in range(1, 4):
        a.gui_port, a.listen_port, b.gui_port, b.listen_port = free_ports(4)
        a.configure(b)
        b.configure(a)
        try:
            # Two connections set up at once between the same two devices
            # can hold each other up until Syncthing's hello timeout, so B
            # comes first and A only once B has tried to reach it and found
            # nobody: A's first dial then finds B listening, and B does not
            # dial again for a minute.
            b.start()
            b.wait_up()
            wait_for("syncthing B trying to reach A", lambda: b.dialed(a), seconds=15)
            a.start()
            a.wait_up()
            break
        except (InstanceEnded, PortTaken) as failure:
            for side in sides:
                side.stop()
            if attempt == 3:
                raise
            print(f"attempt {attempt} failed ({failure}); trying other ports",
                  flush=True)

    step("connect")
    wait_for("A and B connected to each other",
             lambda: a.connected_to(b) and b.connected_to(a))

    def scan_both():
        for side in sides:
            side.scan()

    def in_sync():
        files = same_files(a, b)
        return files if files and a.folder_settled(b) and b.folder_settled(a) else None

    step("first sync")
    cli.run(a, "add", "Bank", "--user", USER_FIRST,
            secrets=(MASTER, MASTER, ENTRY_PASSWORD))
    a.scan()
    files = wait_for("B holds A's new database", in_sync, poke=scan_both)
    if DB_NAME not in files:
        raise StepFailed(f"no {DB_NAME} in the synced folder: {sorted(files)}")
    if cli.entries(b) != ["Bank"] or cli.user(b, "Bank") != USER_FIRST:
        raise StepFailed("B's copy of the database does not hold A's Bank")

    step("pause")
    # Pausing the folder keeps the connection up, so no new connection is
    # needed afterwards; a paused folder neither scans nor exchanges changes.
    for side in sides:
        side.set_folder_paused(True)
    wait_for("the folder paused on both sides",
             lambda: a.folder_paused() and b.folder_paused())

    step("change both sides")
    cli.run(a, "edit", "Bank", "--user", USER_A)
    cli.run(b, "add", "Mail", "--user", USER_MAIL, secrets=(MASTER, ENTRY_PASSWORD))
    cli.run(b, "edit", "Bank", "--user", USER_B)
    if a.files().get(DB_NAME) == b.files().get(DB_NAME):
        raise StepFailed("the two databases did not come out different")

    step("conflict")
    for side in sides:
        side.set_folder_paused(False)

    def conflict_copy_on_both():
        files = in_sync()
        if not files:
            return None
        copies = [name for name in files if CONFLICT_COPY.match(name)]
        return copies if copies else None

    copies = wait_for("a sync-conflict copy of the database on both sides",
                      conflict_copy_on_both, poke=scan_both)
    if len(copies) != 1:
        raise StepFailed(f"expected one conflict copy, found {copies}")
    conflict_copy = copies[0]
    listed = [os.path.basename(line) for line in cli.run(a, "conflicts").splitlines()]
    if listed != [conflict_copy]:
        raise StepFailed(f"'conflicts' on A listed {listed}, expected [{conflict_copy}]")

    step("merge")
    year, month, day = CONFLICT_COPY.match(conflict_copy).groups()
    merged_bank = f"Bank (from conflict copy {year}-{month}-{day})"
    cli.run(a, "merge", os.path.join(a.folder, conflict_copy))
    if os.path.exists(os.path.join(a.folder, conflict_copy)):
        raise StepFailed(f"the conflict copy {conflict_copy} is still on A after the merge")
    a.scan()

    def merged_on_both():
        files = in_sync()
        return files if files and not any(CONFLICT_COPY.match(n) for n in files) else None

    wait_for("B holds the merged database and no conflict copy",
             merged_on_both, poke=scan_both)

    step("check")
    expected = sorted(["Bank", merged_bank, "Mail"])
    for side in sides:
        entries = cli.entries(side)
        if sorted(entries) != expected:
            raise StepFailed(f"{side.name} lists {entries}, expected {expected}")
        users = {cli.user(side, "Bank"), cli.user(side, merged_bank)}
        if users != {USER_A, USER_B}:
            raise StepFailed(f"{side.name}'s two Bank entries carry users "
                             f"{sorted(users)}, expected {sorted([USER_A, USER_B])}")
        if cli.user(side, "Mail") != USER_MAIL:
            raise StepFailed(f"{side.name}'s Mail lost its user")
        leftovers = [name for name in os.listdir(side.folder) if "sync-conflict" in name]
        if leftovers:
            raise StepFailed(f"conflict files left on {side.name}: {leftovers}")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 1
    cli_path = os.path.abspath(sys.argv[1])

    def out_of_time(signum, frame):
        raise Timeout()

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(OVERALL_SECONDS)
    root = tempfile.mkdtemp(prefix="keyfolio-sync-")
    sides = []
    progress = Progress()
    failure = None
    try:
        run_test(cli_path, root, sides, progress)
    except StepFailed as error:
        failure = str(error)
    except Timeout:
        failure = f"the test did not end within {OVERALL_SECONDS} s"
    except Exception as error:  # a fault of the test itself: still end the instances
        traceback.print_exc(file=sys.stdout)
        failure = f"{type(error).__name__}: {error}"
    finally:
        # No alarm while the instances are ended: each stop is bounded itself.
        signal.alarm(0)
        if failure is not None:
            for side in sides:
                if side.process is not None:
                    print(f"--- end of syncthing {side.name}'s log\n{side.log_tail()}", end="")
        for side in sides:
            side.stop()
        shutil.rmtree(root, ignore_errors=True)
    if failure is not None:
        print(f"FAILED at step '{progress.step}': {failure}")
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
