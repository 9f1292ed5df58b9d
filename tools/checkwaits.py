#!/usr/bin/env python3
"""Checks that the window's thread never waits.

Three kinds of waits are looked for in the product's source folders (not tests, bench, fuzz):
- "processEvents": events run in the middle of some other work, which may then be re-entered;
- "nested wait": a QEventLoop, a socket's or process's waitFor...() or a sleep (msleep, usleep,
  sleep_for), allowed only in the files of WORKER_SIDE, which run on worker threads or before the
  window exists;
- "blocking download": DownloadManager's download(), downloadToFile() and downloadWithAuth() and
  SiteRequest's Wait(), which spin a nested loop until the transfer ends.
OPEN lists the places on the window's thread that still wait, each kind of wait of a file with the
reason it is still there; they are to be removed, not added to.

Every offending line is printed as "path:line: kind: text"; the exit code is 1 when there is one.
With --expect FILE the findings are compared with the lines of FILE instead (a check of the
checker): the exit code is 0 only when both are the same. Lines are compared without their
text after the kind.
"""

import argparse
import os
import re
import sys

from checklayers import compare_with_expected

NOT_PRODUCT = {"tests", "bench", "fuzz", "tools", "scripts", "cmake", "resources"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

PROCESS_EVENTS = "processEvents"
NESTED_WAIT = "nested wait"
BLOCKING_DOWNLOAD = "blocking download"

PATTERNS = [
    (PROCESS_EVENTS, re.compile(r"\bprocessEvents\s*\(")),
    (NESTED_WAIT, re.compile(r"\bQEventLoop\s+\w|\bwaitFor[A-Z]\w*\s*\(|\b[mu]?sleep(_for|_until)?\s*\(")),
    (BLOCKING_DOWNLOAD, re.compile(r"(\.|->)(download|downloadToFile|downloadWithAuth)\s*\(|(\.|->)Wait\s*\(\s*\)")),
]

# Files whose waits happen off the window's thread, with the reason.
WORKER_SIDE = {
    "fsinterface/fsinterfacetcpclient.cpp": "the bridge client runs on the connection worker's thread",
    "fsinterface/fsinterfacesimconnect.cpp": "the SimConnect polls run on the connection worker's thread",
    "fsinterface/connectworker.cpp": "the pause between weather items is the connection worker's",
    "fsinterface/fsuipcwrapper.cpp": "FSUIPC's weather acknowledgement is polled on the connection worker's thread",
    "weather/weathermodeljob.cpp": "the weather model's pauses run on the weather worker",
    "services/runninginstance.cpp": "the handshake with a running instance comes at start, before the window",
    "services/downloadmanager.cpp": "the blocking transfer itself; its callers are checked",
    "services/siteaccount.cpp": "SiteRequest's Wait itself; its callers are checked",
}

# (file name, kind): the window's thread still waits there, and why. Keyed by the file's name
# alone, so that a file moved to another folder keeps its entry.
OPEN = {}


def product_folders(root):
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if os.path.isdir(path) and name not in NOT_PRODUCT and not name.startswith((".", "build")):
            yield name


def sources(root, folder):
    for directory, subfolders, files in os.walk(os.path.join(root, folder)):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def code_of(line):
    """The line without a trailing // comment (a comment may name a wait it explains)."""
    at = line.find("//")
    return line if at < 0 else line[:at]


def check(root):
    findings = []
    for folder in product_folders(root):
        for path in sources(root, folder):
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            name = os.path.basename(relative)
            with open(path, encoding="utf-8", errors="replace") as file:
                for number, line in enumerate(file, 1):
                    code = code_of(line)
                    for kind, pattern in PATTERNS:
                        if not pattern.search(code):
                            continue
                        if kind != PROCESS_EVENTS and relative in WORKER_SIDE:
                            continue
                        if (name, kind) in OPEN:
                            continue
                        findings.append("%s:%d: %s: %s" % (relative, number, kind, line.strip()))
    return findings


def key(finding):
    return ": ".join(finding.split(": ")[:2])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--expect", help="a file of the findings expected")
    arguments = parser.parse_args()
    findings = check(arguments.root)
    if arguments.expect:
        return compare_with_expected([key(line) for line in findings], arguments.expect)
    for line in findings:
        print(line)
    if findings:
        print("the window's thread waits: %d place(s)" % len(findings))
        return 1
    print("the window's thread waits nowhere but in the listed places")
    return 0


if __name__ == "__main__":
    sys.exit(main())
