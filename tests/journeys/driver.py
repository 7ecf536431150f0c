"""Drives the real kvd program in a private X server with real keystrokes.

A Session owns everything one journey needs and nothing outside its folder: an Xvfb display with openbox, a
private runtime folder, a private CUPS spooler whose default queue prints to a file, a throw-away copy of the
demonstration deployment and the running program. Every wait is time-limited; a failed step keeps the
screenshots, adds one of the failure and prints the windows that were on screen and what the program said.
"""

import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77  # CTest's SKIP_RETURN_CODE for the journeys
RECORD_SIZE = 253
ANSWER_COUNT = 161
QUEUE = "kvd-letter"


class JourneyFailed(Exception):
    pass


def missing_tools():
    """The programs a journey cannot run without; empty when all are there."""
    needed = ["Xvfb", "openbox", "xdotool", "xprop", "import", "pdftotext", "pdfinfo", "lpstat"]
    found = [tool for tool in needed if shutil.which(tool)]
    sbin = [tool for tool in ("cupsd", "lpadmin") if shutil.which(tool) or os.path.exists("/usr/sbin/" + tool)]
    return sorted(set(needed) - set(found)) + sorted({"cupsd", "lpadmin"} - set(sbin))


def keyed_answers():
    """One answer a person could give to each statement: True/False alternating in the first section, then
    the four-point answers in turn."""
    return "".join(str(1 + i % 2) if i <= 88 else str(1 + i % 4) for i in range(1, ANSWER_COUNT + 1))


class Session:
    def __init__(self, name, args):
        self.name = name
        self.args = args
        self.shots = os.path.join(args.out, name)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.step = 0
        self.started = time.monotonic()
        self.work = tempfile.mkdtemp(prefix="kvd-journey-")
        os.chmod(self.work, 0o755)  # the print filters run as lp and must reach the spooler's folder
        self.runtime = os.path.join(self.work, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.cups = os.path.join(self.work, "cups")
        os.mkdir(self.cups)
        self.program = os.path.join(self.work, "demo", "program")
        self.data = os.path.join(self.work, "demo", "data")
        self.processes = []
        self.kvd = None
        self.kvd_log = os.path.join(self.work, "kvd.log")
        self.openbox_log = os.path.join(self.work, "openbox.log")
        self.env = dict(os.environ)
        for variable in ("LPDEST", "PRINTER", "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            self.env.pop(variable, None)
        self.env.update(XDG_RUNTIME_DIR=self.runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        PATH=self.env.get("PATH", "/usr/bin:/bin") + ":/usr/sbin")
        print(f"journey {name}: screenshots in {self.shots}", flush=True)

    # ---- setting up -----------------------------------------------------------------------------------------

    def start(self):
        self.start_display()
        self.start_printer()
        self.make_deployment()

    def start_display(self):
        # Two journeys starting together may race for one display number, and the loser's openbox then finds no
        # display: start again on a fresh one.
        for attempt in range(3):
            xvfb, openbox = self.try_display()
            try:
                self.wait_for(lambda: self.openbox_ready() or openbox.poll() is not None, 30, "openbox to start")
            except JourneyFailed:
                if attempt == 2:
                    raise
            if openbox.poll() is None and self.openbox_ready():
                return
            if attempt == 2:
                raise JourneyFailed("openbox could not start on the display of Xvfb")
            for process in (openbox, xvfb):
                if process.poll() is None:
                    process.kill()
                process.wait()
                self.processes.remove(process)

    def try_display(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.append(xvfb)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise JourneyFailed("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        with open(self.openbox_log, "w") as log:
            openbox = subprocess.Popen(["openbox"], env=self.env, stdout=log, stderr=log)
        self.processes.append(openbox)
        return xvfb, openbox

    def openbox_ready(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return out is not None and "window id" in out

    def start_printer(self):
        out = self.run(["/bin/sh", self.args.cups_script, "start", self.cups, str(os.getpid())])
        self.env["CUPS_SERVER"] = out.strip().split("=", 1)[1]

    def make_deployment(self):
        env = dict(self.env, KVD_BUILD_DIR=self.args.build_dir)
        self.run([self.args.make_demo, os.path.join(self.work, "demo"), "--no-narration"], env=env)

    def start_program(self):
        env = dict(self.env, KVD_PROGRAM_DIR=self.program)
        log = open(self.kvd_log, "w")
        self.kvd = subprocess.Popen([self.args.kvd], env=env, stdout=log, stderr=subprocess.STDOUT)
        self.processes.append(self.kvd)
        return self.window("^Norvane$", timeout=30)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        if os.path.exists(os.path.join(self.cups, "cupsd.pid")):
            self.run(["/bin/sh", self.args.cups_script, "stop", self.cups], check=False)
        shutil.rmtree(self.work, ignore_errors=True)

    # ---- running tools --------------------------------------------------------------------------------------

    def run(self, command, env=None, check=True, timeout=120):
        try:
            done = subprocess.run(command, env=env or self.env, capture_output=True, text=True, timeout=timeout)
        except (subprocess.TimeoutExpired, FileNotFoundError) as error:
            if check:
                raise JourneyFailed(f"{command[0]}: {error}")
            return None
        if done.returncode != 0:
            if check:
                raise JourneyFailed(f"{' '.join(command)} failed: {done.stderr.strip()}")
            return None
        return done.stdout

    def wait_for(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise JourneyFailed(f"timed out after {timeout} s waiting for {what}")
            time.sleep(0.05)

    # ---- the screen -----------------------------------------------------------------------------------------

    def shot(self, label):
        self.step += 1
        path = os.path.join(self.shots, f"{self.step:02d}-{label}.png")
        self.run(["import", "-window", "root", path], check=False)
        print(f"{time.monotonic() - self.started:6.1f} s  {os.path.basename(path)}", flush=True)
        return path

    def doc_shot(self, name, title=None):
        """With --docs, keeps the focused window (or the visible one whose title matches title) as an 8-bit
        PNG for the user guide."""
        if not self.args.docs:
            return
        focused = self.run(["xdotool", "getwindowfocus", "-f"]).strip()
        wid = next(w for w, n in self.visible_windows() if re.search(title, n)) if title else focused
        os.makedirs(self.args.docs, exist_ok=True)
        if wid != focused:
            # X keeps no picture of what another window covers: bring this one to the top for the shot and
            # put the focused window back on top, its focus untouched.
            self.run(["xdotool", "windowraise", wid])
            time.sleep(0.5)
        self.run(["import", "-window", wid, "-strip", "PNG8:" + os.path.join(self.args.docs, name + ".png")])
        if wid != focused:
            self.run(["xdotool", "windowraise", focused])
            time.sleep(0.3)

    def visible_windows(self):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", "."], check=False) or ""
        names = []
        for wid in out.split():
            name = self.run(["xdotool", "getwindowname", wid], check=False)
            if name is not None:
                names.append((wid, name.strip()))
        return names

    def window(self, title, timeout=30):
        """Waits until a visible window whose title matches the regular expression title holds the keyboard
        focus, and returns its id."""
        found = []

        def focused():
            focus = self.run(["xdotool", "getwindowfocus", "-f"], check=False)
            for wid, name in self.visible_windows():
                if re.search(title, name) and focus is not None and focus.strip() == wid:
                    found[:] = [wid]
                    return True
            return False

        self.wait_for(focused, timeout, f"the window '{title}'")
        time.sleep(0.15)  # let the window finish painting for the screenshot
        return found[0]

    def keys(self, *keys):
        self.run(["xdotool", "key", "--delay", "12", *keys])

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "12", text])

    def enter_fields(self, values):
        """Types each value into the focused field and presses Enter, as a supervisor moves through a form."""
        for value in values:
            self.type(value)
            self.keys("Return")

    def secret_code(self, code="k", doc=None):
        self.window("^Enter Secret Code$")
        self.type(code)
        if doc:
            self.doc_shot(doc)
        self.keys("Return", "Return")  # the field, then "Information OK"

    def report_failure(self, error):
        print(f"journey {self.name} FAILED: {error}", flush=True)
        try:
            print("on screen:", self.shot("failure"))
            for wid, name in self.visible_windows():
                print(f"  window {wid}: {name}")
        except JourneyFailed:
            pass
        printers = self.run(["lpstat", "-t"], check=False)
        if printers:
            print("printing:\n" + printers)
        error_log = os.path.join(self.cups, "log", "error_log")
        if os.path.exists(error_log):
            with open(error_log) as log:
                print("cupsd said:\n" + log.read()[-2000:])
        for name, path in (("openbox", self.openbox_log), ("kvd", self.kvd_log)):
            if os.path.exists(path) and os.path.getsize(path):
                with open(path, errors="replace") as log:
                    print(f"{name} said:\n" + log.read()[-3000:])

    # ---- what the program left ------------------------------------------------------------------------------

    def client_file(self):
        with open(os.path.join(self.data, "DATA401.KVD"), "rb") as f:
            return f.read()

    def printed_jobs(self, count, timeout=60):
        """Waits for count print jobs to be printed and returns their documents, oldest first, as the spooler
        keeps them (the file queue's own output holds only the last job)."""
        spool = os.path.join(self.cups, "spool")

        def jobs():
            return sorted(os.path.join(spool, f) for f in os.listdir(spool) if re.fullmatch(r"d\d+-001", f))

        self.wait_for(lambda: len(jobs()) >= count, timeout, f"{count} print jobs")
        self.wait_for(lambda: self.run(["lpstat", "-o"], check=False) == "", timeout,
                      "the print jobs to finish")
        expect(len(jobs()) == count, f"{len(jobs())} print jobs, {count} expected")
        return jobs()

    def queue_output(self):
        return os.path.join(self.cups, "out", QUEUE + ".out")

    def pdf_pages(self, path):
        kept = os.path.join(self.shots, os.path.basename(path) + ".pdf")
        shutil.copyfile(path, kept)
        info = self.run(["pdfinfo", kept])
        pages = int(re.search(r"^Pages:\s+(\d+)$", info, re.M).group(1))
        return [self.run(["pdftotext", "-layout", "-f", str(p), "-l", str(p), kept, "-"]) for p in
                range(1, pages + 1)]


def today():
    return datetime.date.today().strftime("%m/%d/%Y")


def expect(condition, message):
    if not condition:
        raise JourneyFailed(message)


def main(journeys, argv):
    import argparse

    parser = argparse.ArgumentParser(description="Runs a journey through the real program.")
    parser.add_argument("journey", choices=sorted(journeys))
    parser.add_argument("--kvd", required=True)
    parser.add_argument("--build-dir", required=True, help="the build folder (holds src/kvd-cli)")
    parser.add_argument("--make-demo", required=True, help="scripts/make-demo.sh")
    parser.add_argument("--cups-script", required=True, help="tests/print/cups-test-queue.sh")
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    parser.add_argument("--docs", help="folder for the user guide's pictures of the windows")
    args = parser.parse_args(argv)

    missing = missing_tools()
    if missing:
        print(f"journey {args.journey} skipped: {', '.join(missing)} not installed")
        return SKIP
    session = Session(args.journey, args)
    started = time.monotonic()
    try:
        session.start()
        journeys[args.journey](session)
    except JourneyFailed as error:
        session.report_failure(error)
        return 1
    finally:
        session.stop()
    print(f"journey {args.journey} passed in {time.monotonic() - started:.1f} s")
    return 0
