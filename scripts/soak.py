#!/usr/bin/env python3
"""A long run of the Release program against things that go wrong.

The program runs under Xvfb, connected to the loopback bridge peer, with its weather from a local
weather server that answers, in turn, with a good bundle, garbage, a body cut off, a stall, a cut
gzip file, a bundle without METARs and a server error (each fault followed by a good answer, so
the retry recovers). Once, at a scheduled download, the server goes away (its port closed) for
longer than a burst of retries; the program must bring fresh weather by itself after it. Every few
minutes the peer is stopped and started again, and Connect is pressed as a user would. Every
address the program may ask (the info file, the plan database, the map tiles, the web site)
points at the local server. Every 10 s the windows on the display are looked at: a modal box is a
failure, a notice (a box that does not wait) is counted. Every minute a table line shows the
program's resident memory, threads and open files, the weather frames the peer received, the
downloads, the recoveries and the boxes. At the end: PASS when the weather frames never stopped
for longer than two update intervals (while the peer was up and outside the outage), fresh weather
was decoded at least once every two download intervals over the whole run and within one interval
and the slowest answer's retry before its end (outside the outage: the frames go on with stale
weather, so they alone cannot tell; the outage and the way back from it, held to its own limit,
left out; a decode the program calls outdated is no fresh weather), fresh weather came after the
outage, no run of failed downloads in a row reached its bound, every restarted peer was greeted
again, no modal box appeared and the memory grew by less than the bound once warm; FAIL otherwise.
A run with a switch that is too short for the switch to be judged is refused before it starts.

Started by scripts/soak.sh, which builds the Release program first unless told to take a build as
it is.
"""

import argparse
import ctypes
import datetime
import gzip
import http.server
import os
import re
import shutil
import signal
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

UPDATE_INTERVAL_S = 300  # weather/updatetime and weather/downloadupdatetime: the shortest allowed
STALL_S = 90  # longer than the program's 60 s without data
PEER_PERIOD_S = 420  # the peer is stopped this often ...
PEER_DOWN_S = 25  # ... for this long
WARM_S = 300  # memory is measured from here on
OUTAGE_AFTER_S = 600  # the outage comes at the first scheduled download after this ...
OUTAGE_S = 150  # ... and lasts longer than the retries at once, after 15 s and after 30 s
OUTAGE_LEAD_S = 20  # the port closes this long before the scheduled download is due
FRESH_WITHIN_S = UPDATE_INTERVAL_S + 60  # fresh weather after the outage's end comes within this
DECODE_GAP_S = 2 * UPDATE_INTERVAL_S  # fresh weather is decoded at least this often, outside the outage
# From the last fresh decode to the run's end: the next scheduled download and the retry after the
# slowest answer (a stall the program gives up on) come within this.
TAIL_GAP_S = UPDATE_INTERVAL_S + STALL_S + 30
FAILED_IN_ROW = 3  # this many failed answers in a row fail the run (the script never serves two)
GREET_WITHIN_S = 60  # a restarted peer is greeted again within this, Connect pressed as needed
STALE_DAYS = 4  # the feed of --stale-after-outage sends one bundle this old
# A decode of the bundle the server sends: as many METARs as it holds (one without is no fresh weather).
DECODED = re.compile(rb"finished initialization of weather data: (\d+) Metars")
# The program's words on the age of the weather in use after a decode: outdated (said once for the
# same newest report) and current again.
OUTDATED = b"outdated weather: the newest METAR of the weather in use is"
CURRENT_AGAIN = b"the weather in use is no longer outdated"
MAIN_WINDOW = re.compile(r"Nimbrava [0-9.]+ - 64-Bit")
STATIONS = [
    ("EDDF", "24012KT 9999 BKN040 08/03 Q1012"),
    ("EGLL", "22018G28KT 9999 -RA BKN012 10/08 Q1006"),
    ("LFPG", "23010KT 9999 SCT030 09/04 Q1010"),
    ("EHAM", "25016KT 9999 BKN020 08/05 Q1008"),
    ("LOWW", "30008KT 9999 FEW035 04/M01 Q1018"),
    ("LSZH", "26006KT 9999 SCT045 06/01 Q1016"),
    ("EDDM", "26008KT 9999 SCT035 05/00 Q1017"),
    ("EKCH", "27014KT 9999 BKN025 06/03 Q1004"),
    ("ESSA", "28010KT 9999 OVC018 02/M01 Q1001"),
    ("ENGM", "33006KT 9999 FEW030 M02/M06 Q1003"),
    ("EDDK", "25010KT 9999 SCT030 08/04 Q1013"),
    ("EDDL", "24011KT 9999 BKN035 08/04 Q1012"),
]
# Each fault is followed by a good answer: the retry (other server or next data set) recovers.
ANSWERS = ["good", "garbage", "good", "cutbody", "good", "stall", "good", "cutgzip", "good", "nometars", "good",
           "error", "good"]


def now_text():
    return datetime.datetime.utcnow().strftime("%H:%M:%S")


def bundle_at(observed):
    stamp = observed.strftime("%d%H%MZ")
    lines = ["[METAR]"] + ["%s %s %s" % (icao, stamp, rest) for icao, rest in STATIONS] + ["[/METAR]", "[SYNOP]",
                                                                                             "[/SYNOP]", ""]
    return "\n".join(lines).encode()


def fresh_bundle():
    return bundle_at(datetime.datetime.utcnow())


class Answers:
    """The script of answers and what was served, kept across the server's outage."""

    def __init__(self):
        self.lock = threading.Lock()
        self.next_answer = 0
        self.downloads = 0
        self.faults = 0
        self.recoveries = 0
        self.last_was_fault = False
        self.last_request = None  # monotonic time of the last weather request
        self.answers = []
        self.other_requests = 0
        self.stopping = threading.Event()
        self.failing = False  # every download fails from now on (--fail-after-outage)
        # Every download gets this one old bundle from now on (--stale-after-outage); made when set.
        self.stale = None
        self.in_row = 0  # failed answers since the last good one
        self.row_began = None
        self.longest_in_row = (0, None)  # the longest such run and the time its first answer was served

    def take_answer(self):
        with self.lock:
            if self.failing:
                answer = "error"
            elif self.stale is not None:
                answer = "stale"
            else:
                answer = ANSWERS[self.next_answer % len(ANSWERS)]
            self.next_answer += 1
            self.downloads += 1
            self.last_request = time.monotonic()
            if answer in ("good", "stale"):
                # A stale bundle downloads well: its age is the decode's judgement, not a fault.
                if self.last_was_fault:
                    self.recoveries += 1
                self.last_was_fault = False
                self.in_row = 0
            else:
                self.faults += 1
                self.last_was_fault = True
                self.in_row += 1
                if self.in_row == 1:
                    self.row_began = now_text()
                if self.in_row > self.longest_in_row[0]:
                    self.longest_in_row = (self.in_row, self.row_began)
            self.answers.append((now_text(), answer))
            return answer

    def go_stale(self, run_start):
        """From now on every download gets the same bundle, observed STALE_DAYS before the run."""
        observed = run_start - datetime.timedelta(days=STALE_DAYS)
        with self.lock:
            self.stale = gzip.compress(bundle_at(observed), mtime=0)


class WeatherServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, answers, port):
        super().__init__(("127.0.0.1", port), WeatherHandler)
        self.script = answers
        self.stopping = answers.stopping
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def close(self):
        self.shutdown()
        self.server_close()

    def take_answer(self):
        return self.script.take_answer()


class WeatherHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, length=None):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        if not re.fullmatch(r"/(one|two)/weather_(vatsim|ivao|noaa)\.gz", self.path.split("?")[0]):
            # The info file, the plan database, tiles, upper air: asked here, never outside.
            with self.server.script.lock:
                self.server.script.other_requests += 1
            self.send_body(404, b"not here")
            return
        answer = self.server.take_answer()
        good = gzip.compress(fresh_bundle())
        if answer == "good":
            self.send_body(200, good)
        elif answer == "garbage":
            self.send_body(200, b"<html><body>502 Bad Gateway</body></html>")
        elif answer == "nometars":
            self.send_body(200, gzip.compress(b"<html><body>maintenance</body></html>"))
        elif answer == "cutgzip":
            self.send_body(200, good[: len(good) // 2])
        elif answer == "stale":
            with self.server.script.lock:
                stale = self.server.script.stale
            self.send_body(200, stale)
        elif answer == "error":
            self.send_body(500, b"internal error")
        elif answer == "cutbody":
            # The whole length announced, half of it sent, the connection closed.
            self.send_body(200, good[: len(good) // 2], length=len(good))
        elif answer == "stall":
            self.server.stopping.wait(STALL_S)
        self.close_connection = True


class Peer:
    """The bridge peer, its frames counted with the time they came."""

    def __init__(self, binary, port, udp_port, log_path):
        self.binary, self.port, self.udp_port = binary, port, udp_port
        self.log = open(log_path, "a", buffering=1)
        self.lock = threading.Lock()
        self.frames = []  # times of weather frames
        self.greetings = 0
        self.process = None

    def start(self):
        self.process = subprocess.Popen(
            [self.binary, "--port", str(self.port), "--udp-port", str(self.udp_port), "--sim-id", "8"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        threading.Thread(target=self.read, args=(self.process,), daemon=True).start()

    def read(self, process):
        for line in process.stdout:
            self.log.write("%s %s" % (now_text(), line))
            with self.lock:
                if line.startswith("<- WRIT 9 "):
                    self.frames.append(time.monotonic())
                elif line.startswith("<- HELO"):
                    self.greetings += 1

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def counts(self):
        with self.lock:
            return len(self.frames), self.greetings


class Clicker:
    """Presses the program's Connect button (the first toolbar button) through the XTEST extension."""

    def __init__(self, display):
        self.display_name = display
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)

    def main_window(self):
        tree = subprocess.run(["xwininfo", "-root", "-tree", "-display", self.display_name], capture_output=True,
                              text=True).stdout
        for line in tree.splitlines():
            match = re.search(r'"Nimbrava[^"]*":.*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', line)
            if match and int(match.group(1)) > 400:
                return tuple(int(match.group(i)) for i in (3, 4))
        return None

    def press_connect(self):
        corner = self.main_window()
        if corner is None:
            return False
        # Below the menu bar, on the toolbar's first button.
        x, y = corner[0] + 30, corner[1] + 40
        self.xtst.XTestFakeMotionEvent(ctypes.c_void_p(self.dpy), -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(ctypes.c_void_p(self.dpy), 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(ctypes.c_void_p(self.dpy), 1, 0, 0)
        self.x11.XFlush(ctypes.c_void_p(self.dpy))
        return True


def free_port(kind=socket.SOCK_STREAM):
    with socket.socket(socket.AF_INET, kind) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Boxes:
    """The program's windows besides the main window, looked at through the X server: a modal box
    (one that holds the program until answered) and a notice that does not wait are told apart by
    the modal state Qt gives the window."""

    def __init__(self, display):
        self.display = display
        self.modal = {}  # window id -> title
        self.notices = {}

    def titled_windows(self):
        tree = subprocess.run(["xwininfo", "-root", "-children", "-display", self.display], capture_output=True,
                              text=True).stdout
        for line in tree.splitlines():
            match = re.match(r'\s*(0x[0-9a-f]+) "([^"]*)":', line)
            if match:
                yield match.group(1), match.group(2)

    def look(self):
        for window, title in self.titled_windows():
            if window in self.modal or window in self.notices or MAIN_WINDOW.fullmatch(title):
                continue
            shown = subprocess.run(["xwininfo", "-display", self.display, "-id", window], capture_output=True,
                                   text=True).stdout
            if "IsViewable" not in shown:
                continue
            state = subprocess.run(["xprop", "-display", self.display, "-id", window, "_NET_WM_STATE"],
                                   capture_output=True, text=True).stdout
            (self.modal if "_NET_WM_STATE_MODAL" in state else self.notices)[window] = title


class DecodeWatch:
    """The times the program logged a decode of fresh weather, read from its log as it grows. A
    decode is fresh unless the program calls the weather in use outdated after it: it says so once
    for the same newest report, and says when the weather is current again, so a decode it is
    silent about keeps the word of the one before. A decode read in the latest poll is not counted
    yet (the words on its age may still be on their way); settle() counts it at the run's end."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.rest = b""
        self.outdated = False  # the program's last word on the weather in use
        self.decodes = []  # [time, outdated, poll that read it]
        self.judged = None  # the decode the words on the age that follow are about
        self.polls = 0
        self.settled = False

    def poll(self, now):
        self.polls += 1
        try:
            with open(self.path, "rb") as log:
                if os.fstat(log.fileno()).st_size < self.offset:
                    self.offset, self.rest = 0, b""  # the log was started anew
                log.seek(self.offset)
                data = log.read()
        except OSError:
            return
        self.offset += len(data)
        lines = (self.rest + data).split(b"\n")
        self.rest = lines.pop()
        for line in lines:
            match = DECODED.search(line)
            if match:
                # A bundle without enough METARs leaves the weather in use as it was: no fresh weather.
                self.judged = None
                if int(match.group(1)) >= len(STATIONS):
                    self.judged = [now, self.outdated, self.polls]
                    self.decodes.append(self.judged)
                continue
            if OUTDATED in line or CURRENT_AGAIN in line:
                self.outdated = OUTDATED in line
                # The words after a decode are on the weather it brought.
                if self.judged is not None:
                    self.judged[1] = self.outdated

    def settle(self):
        self.settled = True

    @property
    def times(self):
        return [t for t, outdated, seen in self.decodes if not outdated and (self.settled or seen < self.polls)]

    @property
    def outdated_times(self):
        return [t for t, outdated, _ in self.decodes if outdated]


def outage_span(decodes, end, outage, fresh_within=FRESH_WITHIN_S):
    """The time the flow check leaves out: the outage and the way back from it, up to the first
    decode after it (that way back is held to fresh_within by a check of its own, so at most that
    long). None without an outage; one still under way at the end lasts to the end."""
    if outage is None:
        return None
    if outage[1] is None:
        return (outage[0], end)
    after = [t for t in decodes if t >= outage[1]]
    back = min(after[0], outage[1] + fresh_within) if after else outage[1] + fresh_within
    return (outage[0], min(back, end))


def decode_gaps(decodes, start, end, away):
    """The spans without a decode over the run: from its start to the first decode, between two
    decodes and from the last one to its end, each less the time of the span away (see
    outage_span) inside it."""
    marks = [start] + sorted(t for t in decodes if start <= t <= end) + [end]
    gaps = []
    for a, b in zip(marks, marks[1:]):
        overlap = max(0.0, min(b, away[1]) - max(a, away[0])) if away else 0.0
        gaps.append((a, b, (b - a) - overlap))
    return gaps


def stopped_flow(decodes, start, end, outage, limit=DECODE_GAP_S, tail_limit=TAIL_GAP_S):
    """A failure text when fresh weather was not decoded for longer than limit seconds between
    two decodes (or from the run's start to the first), or for longer than tail_limit from the last
    fresh decode to the run's end, outside the outage and the way back from it; else None."""
    away = outage_span(decodes, end, outage)
    gaps = decode_gaps(decodes, start, end, away)
    # The last span ends with the run, not with a decode: the next download was due sooner.
    judged = [(gap, limit) for gap in gaps[:-1]] + [(gaps[-1], tail_limit)]
    for (a, b, length), bound in judged:
        if length > bound:
            return "no fresh weather decoded for %.0f s (from %.0f s to %.0f s into the run%s; limit %d s)" % (
                length, a - start, b - start, ", its end" if b == end else "", bound)
    return None


def shortest_switched_run_s(outage_s):
    """The shortest run with a switch: its outage comes (at the first scheduled download after
    OUTAGE_AFTER_S, up to an interval later), fresh weather follows within its limit, and the stop
    the switch makes then is judged (TAIL_GAP_S), with a minute to spare for reconnects."""
    return OUTAGE_AFTER_S + UPDATE_INTERVAL_S + outage_s + FRESH_WITHIN_S + TAIL_GAP_S + 60 + 60


def refusal(minutes, outage_s, switches):
    """Why a run of that many minutes with those switches (their option names) is refused, or None."""
    if len(switches) > 1:
        return "choose one of %s" % " and ".join(switches)
    if not switches:
        return None
    needed = shortest_switched_run_s(outage_s)
    if minutes * 60 >= needed:
        return None
    return ("a run of %d minutes is too short for %s, which stops the weather once it came back after the "
            "outage: judging that stop takes at least %d minutes" % (minutes, switches[0], -(-needed // 60)))


class Facts:
    """What a run saw, as the judgement at its end takes it (times in monotonic seconds)."""

    def __init__(self, start, end, **seen):
        self.start, self.end = start, end
        self.ended = None  # why the program ended before the run did
        self.frames = 0
        self.longest_frame_gap = 0.0
        self.modal = {}
        self.outage = None
        self.decodes = []  # fresh decodes
        self.fresh_after_outage = None
        self.failed_in_row = (0, None)  # the longest run of failed answers and when it began
        self.failed_in_row_bound = FAILED_IN_ROW
        self.ungreeted = []  # the times of peer restarts not greeted again
        self.growth_mb = 0
        self.memory_bound_mb = 64
        for name, value in seen.items():
            if not hasattr(self, name):
                raise AttributeError(name)
            setattr(self, name, value)


def failures(facts):
    """Every failure of a run, in the order they are told."""
    found = []
    if facts.ended:
        found.append(facts.ended)
    if not facts.frames:
        found.append("the peer received no weather frame")
    if facts.modal:
        found.append("%d modal box(es) held the program" % len(facts.modal))
    if facts.outage is None or facts.outage[1] is None:
        found.append("the run was too short for the outage")
    elif facts.fresh_after_outage is None or facts.fresh_after_outage > FRESH_WITHIN_S:
        found.append("no fresh weather within %d s after the server came back" % FRESH_WITHIN_S)
    if facts.longest_frame_gap > 2 * UPDATE_INTERVAL_S:
        found.append("the weather frames stopped for %.0f s" % facts.longest_frame_gap)
    flow = stopped_flow(facts.decodes, facts.start, facts.end, facts.outage)
    if flow:
        found.append(flow)
    count, began = facts.failed_in_row
    if count >= facts.failed_in_row_bound:
        found.append("%d downloads failed in a row from %s (bound %d)" % (count, began, facts.failed_in_row_bound))
    for restarted in facts.ungreeted:
        found.append("the peer restarted at %s was not greeted again within %d s" % (restarted, GREET_WITHIN_S))
    if facts.growth_mb >= facts.memory_bound_mb:
        found.append("the memory grew by %d MB once warm" % facts.growth_mb)
    return found


def process_figures(pid):
    rss_kb = threads = 0
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    rss_kb = int(line.split()[1])
                elif line.startswith("Threads:"):
                    threads = int(line.split()[1])
        files = len(os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return None
    return rss_kb // 1024, threads, files


def count_lines(path, pattern):
    try:
        with open(path, errors="replace") as log:
            return sum(1 for line in log if pattern in line)
    except OSError:
        return 0


def write_settings(run_dir, peer_port, server_port):
    base = "http://127.0.0.1:%d" % server_port
    with open(os.path.join(run_dir, "nimbrava.ini"), "w") as ini:
        ini.write(
            "[server]\nweatherurl1=%s/one/\nweatherurl2=%s/two/\n"
            "[weather]\nwxservertype=1\nsource=3\nupdatetime=%d\ndownloadupdatetime=%d\n"
            "[interface]\ninterfacetype=4\nip=127.0.0.1\nport=%d\nmyip=127.0.0.1\n"
            "[startup]\nautoconnect=true\ndownloadwx=true\nclearwx=false\nnewversion=true\n"
            "[url]\nfileinfo=%s/info/\nhost=%s/site\nflightplandatabase=%s/fpd\n"
            "flightplandatabaseimages=%s/fpdimages\n"
            "[map]\ntilehost=%s/tiles/\n"
            "[main]\nfsmessage=false\n" % (base, base, UPDATE_INTERVAL_S, UPDATE_INTERVAL_S, peer_port, base, base,
                                            base, base, base))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("minutes", type=int)
    parser.add_argument("--build", help="the Release build folder")
    parser.add_argument("--display", default=":99")
    parser.add_argument("--memory-bound-mb", type=int, default=64,
                        help="largest growth of the resident memory once warm (default 64 MB)")
    parser.add_argument("--keep", action="store_true", help="keep the run folder")
    parser.add_argument("--port-base", type=int, default=0,
                        help="the weather server, the peer and its datagrams take this port and the next two "
                             "(default: free ports)")
    parser.add_argument("--outage-s", type=int, default=OUTAGE_S, help="how long the server stays away")
    parser.add_argument("--fail-after-outage", action="store_true",
                        help="every download fails once fresh weather came after the outage (the run must "
                             "then FAIL: the frames go on, with stale weather)")
    parser.add_argument("--stale-after-outage", action="store_true",
                        help="every download brings the same %d-day-old bundle once fresh weather came after the "
                             "outage (the run must then FAIL: the program decodes it and calls it outdated)"
                             % STALE_DAYS)
    parser.add_argument("--failed-in-row", type=int, default=FAILED_IN_ROW,
                        help="this many failed downloads in a row fail the run (default %d)" % FAILED_IN_ROW)
    parser.add_argument("--check", action="store_true",
                        help="only check that the run may start (exit 0) or is refused (exit 2)")
    args = parser.parse_args(argv)
    switches = [name for name, on in (("--fail-after-outage", args.fail_after_outage),
                                      ("--stale-after-outage", args.stale_after_outage)) if on]
    refused = refusal(args.minutes, args.outage_s, switches)
    if refused is None and args.failed_in_row < 1:
        refused = "--failed-in-row must be at least 1"
    if refused:
        print("refused: " + refused, file=sys.stderr)
        return 2
    if args.check:
        return 0
    if not args.build:
        parser.error("--build is needed for a run")

    program = os.path.join(args.build, "app", "nimbrava")
    peer_binary = os.path.join(args.build, "tools", "bridgepeer", "nimbrava-bridgepeer")
    for binary in (program, peer_binary):
        if not os.access(binary, os.X_OK):
            sys.exit("missing " + binary)

    work = tempfile.mkdtemp(prefix="nimbrava-soak-")
    home, run_dir = os.path.join(work, "home"), os.path.join(work, "run")
    os.makedirs(os.path.join(home, "Documents"))
    os.makedirs(run_dir)
    program_log = os.path.join(home, "Documents", "NimbravaV3", "nimbravav3.log")

    answers = Answers()
    run_start_utc = datetime.datetime.utcnow()
    # With a switch the outage must leave time to judge the stop it makes after the way back.
    after_outage_s = args.outage_s + FRESH_WITHIN_S + (TAIL_GAP_S + 60 if switches else 0)
    if args.port_base:
        server_port, peer_port, udp_port = args.port_base, args.port_base + 1, args.port_base + 2
    else:
        server_port, peer_port, udp_port = free_port(), free_port(), free_port(socket.SOCK_DGRAM)
    server = WeatherServer(answers, server_port)
    write_settings(run_dir, peer_port, server_port)

    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    peer = Peer(peer_binary, peer_port, udp_port, os.path.join(work, "peer.log"))
    peer.start()
    time.sleep(1)
    env = dict(os.environ, HOME=home, DISPLAY=args.display)
    env.pop("QT_QPA_PLATFORM", None)
    app_out = open(os.path.join(work, "program.out"), "w")
    app = subprocess.Popen([program], cwd=run_dir, env=env, stdout=app_out, stderr=subprocess.STDOUT)
    clicker = Clicker(args.display)
    boxes = Boxes(args.display)

    print("Soak run of %d minutes in %s (update and download interval %d s, stall %d s, peer stopped every %d s "
          "for %d s, server away %d s at the first scheduled download after %d s, memory bound %d MB once warm "
          "after %d s)" % (args.minutes, work, UPDATE_INTERVAL_S, STALL_S, PEER_PERIOD_S, PEER_DOWN_S, args.outage_s,
                           OUTAGE_AFTER_S, args.memory_bound_mb, WARM_S))
    header = "%8s %6s %7s %5s %8s %9s %6s %7s %5s %10s %6s %7s %8s" % (
        "time", "min", "rss MB", "thr", "open fd", "frames", "downl", "faults", "recov", "reconnects", "modal",
        "notices", "server")
    print(header)
    sys.stdout.flush()

    start = time.monotonic()
    end = start + args.minutes * 60
    next_row = start + 60
    next_peer_stop = start + PEER_PERIOD_S
    peer_down_since = None
    reconnects = 0
    ungreeted = []  # restarts of the peer the program did not greet again
    up_periods = [[start, None]]  # spans while the peer was up
    memory = []  # (seconds, rss MB)
    failure = None
    minute = 0
    next_look = start + 10
    outage = None  # [start, end] once it came
    decodes = DecodeWatch(program_log)
    decodes_at_outage_end = None
    fresh_after_outage = None  # seconds from the outage's end to the first decode after it
    while time.monotonic() < end:
        now = time.monotonic()
        if app.poll() is not None:
            failure = "the program ended (exit %s)" % app.returncode
            break
        decodes.poll(now)
        if now >= next_look:
            next_look = now + 10
            boxes.look()
        # The outage: the port closes just before a scheduled download (one interval after the
        # last request, when that one was answered well) and opens again after OUTAGE_S.
        with answers.lock:
            last_request, last_fault = answers.last_request, answers.last_was_fault
        if (outage is None and server is not None and now - start >= OUTAGE_AFTER_S and last_request and
                not last_fault and now >= last_request + UPDATE_INTERVAL_S - OUTAGE_LEAD_S and
                end - now > after_outage_s):
            server.close()
            server = None
            outage = [now, None]
            print("%8s server away for %d s" % (now_text(), args.outage_s))
            sys.stdout.flush()
        elif outage is not None and outage[1] is None and now - outage[0] >= args.outage_s:
            server = WeatherServer(answers, server_port)
            outage[1] = time.monotonic()
            decodes_at_outage_end = len(decodes.times)
            print("%8s server back" % now_text())
            sys.stdout.flush()
        if (outage is not None and outage[1] is not None and fresh_after_outage is None and
                len(decodes.times) > decodes_at_outage_end):
            fresh_after_outage = decodes.times[decodes_at_outage_end] - outage[1]
            if args.fail_after_outage:
                print("%8s every download fails from now on" % now_text())
                with answers.lock:
                    answers.failing = True
            elif args.stale_after_outage:
                print("%8s every download brings the same %d-day-old bundle from now on" % (now_text(), STALE_DAYS))
                answers.go_stale(run_start_utc)
        if peer_down_since is None and now >= next_peer_stop:
            peer.stop()
            peer_down_since = now
            up_periods[-1][1] = now
        elif peer_down_since is not None and now - peer_down_since >= PEER_DOWN_S:
            # Restarted; Connect pressed until the program greets the peer again.
            _, greetings = peer.counts()
            peer.start()
            peer_down_since = None
            next_peer_stop = now + PEER_PERIOD_S
            up_periods.append([time.monotonic(), None])
            restarted = now_text()
            deadline = time.monotonic() + GREET_WITHIN_S
            while time.monotonic() < deadline and peer.counts()[1] == greetings:
                clicker.press_connect()
                waited = time.monotonic() + 10
                while time.monotonic() < waited and peer.counts()[1] == greetings:
                    time.sleep(0.5)
            if peer.counts()[1] > greetings:
                reconnects += 1
            else:
                ungreeted.append(restarted)
                print("%8s the restarted peer was not greeted again within %d s" % (now_text(), GREET_WITHIN_S))
                sys.stdout.flush()
        if now >= next_row:
            minute += 1
            next_row += 60
            figures = process_figures(app.pid)
            if figures:
                memory.append((now - start, figures[0]))
            frames, _ = peer.counts()
            with answers.lock:
                downloads, faults, recoveries = answers.downloads, answers.faults, answers.recoveries
            print("%8s %6d %7s %5s %8s %9d %6d %7d %5d %10d %6d %7d %8s" % (
                now_text(), minute, figures[0] if figures else "-", figures[1] if figures else "-",
                figures[2] if figures else "-", frames, downloads, faults, recoveries, reconnects, len(boxes.modal),
                len(boxes.notices), "away" if server is None else "up"))
            sys.stdout.flush()
        time.sleep(0.5)
    up_periods[-1][1] = up_periods[-1][1] or time.monotonic()
    run_end = time.monotonic()
    decodes.poll(run_end)
    decodes.settle()

    # Longest time without a weather frame while the peer was up (from the first frame on).
    with peer.lock:
        frames = list(peer.frames)
    longest = 0.0
    if frames:
        for begin, finish in up_periods:
            inside = [t for t in frames if begin <= t <= finish]
            marks = ([begin] if begin > frames[0] else []) + inside + [finish]
            marks = [t for t in marks if t >= frames[0]]
            for a, b in zip(marks, marks[1:]):
                longest = max(longest, b - a)
    warm = [rss for seconds, rss in memory if seconds >= WARM_S]
    growth = (max(warm) - warm[0]) if warm else 0

    gaps = decode_gaps(decodes.times, start, run_end, outage_span(decodes.times, run_end, outage))
    longest_decode_gap = max(gap[2] for gap in gaps[:-1]) if len(gaps) > 1 else 0.0
    retries = count_lines(program_log, "weather downloads failed in a row")
    boxes.look()
    app.send_signal(signal.SIGTERM)
    try:
        app.wait(30)
    except subprocess.TimeoutExpired:
        app.kill()
    peer.stop()
    answers.stopping.set()
    if server is not None:
        server.close()
    xvfb.terminate()
    xvfb.wait()

    with answers.lock:
        served, in_row = list(answers.answers), answers.longest_in_row
    print("answers: " + ", ".join("%s %s" % pair for pair in served))
    print("weather frames: %d, longest gap while the peer was up: %.0f s (limit %d s); fresh decodes: %d (outdated "
          "ones: %d), longest time without one outside the outage: %.0f s (limit %d s), from the last to the end: "
          "%.0f s (limit %d s); memory growth once warm: %d MB (bound %d MB); peer restarts reconnected: %d, not "
          "greeted again: %d"
          % (len(frames), longest, 2 * UPDATE_INTERVAL_S, len(decodes.times), len(decodes.outdated_times),
             longest_decode_gap, DECODE_GAP_S, gaps[-1][2], TAIL_GAP_S, growth, args.memory_bound_mb, reconnects,
             len(ungreeted)))
    print("server away: %s; fresh weather %s after it came back (limit %d s); most failed answers in a row: %d "
          "(bound %d); retry waits logged: %d; other addresses asked here: %d" % (
              "%.0f s" % (outage[1] - outage[0]) if outage and outage[1] else "never",
              "%.0f s" % fresh_after_outage if fresh_after_outage is not None else "never", FRESH_WITHIN_S,
              in_row[0], args.failed_in_row, retries, answers.other_requests))
    print("modal boxes: %d%s; notices: %d%s" % (
        len(boxes.modal), " (" + ", ".join(sorted(set(boxes.modal.values()))) + ")" if boxes.modal else "",
        len(boxes.notices), " (" + ", ".join(sorted(set(boxes.notices.values()))) + ")" if boxes.notices else ""))
    found = failures(Facts(start, run_end, ended=failure, frames=len(frames), longest_frame_gap=longest,
                           modal=boxes.modal, outage=outage, decodes=decodes.times,
                           fresh_after_outage=fresh_after_outage, failed_in_row=in_row,
                           failed_in_row_bound=args.failed_in_row, ungreeted=ungreeted, growth_mb=growth,
                           memory_bound_mb=args.memory_bound_mb))
    if not args.keep and not found:
        shutil.rmtree(work, ignore_errors=True)
    for text in found:
        print("FAIL: " + text)
    if not found:
        print("PASS")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
