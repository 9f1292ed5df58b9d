#!/usr/bin/env python3
"""Checks that the window's thread never waits.

Four kinds of waits are looked for in the product's source folders (not tests, bench, fuzz):
- "processEvents": events run in the middle of some other work, which may then be re-entered;
- "nested wait": a QEventLoop, a socket's or process's waitFor...() or a sleep (msleep, usleep,
  sleep_for), allowed only in the files of WORKER_SIDE, which run on worker threads or before the
  window exists;
- "blocking download": a call of download(), downloadToFile(), downloadWithAuth() or Wait(), the
  names a transfer that spins a nested loop until it ends would have; DownloadManager and
  SiteRequest offer none, they end by callback or signal;
- "modal from automatic work": a modal box or dialog (a prompt's Show, ShowPlainText, Ask or
  choosers, a runner's Exec, exec(), QMessageBox's static boxes, the updater dialog) in a function
  that a timer's slot or a job's or download's result reaches, following calls within a class and
  through its members (m_x->F()) by their declared types. Nobody clicked there, and the box's own
  loop holds the program until someone answers; such work tells the user in a notice that does not
  wait (Notify).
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
MODAL_FROM_AUTOMATIC = "modal from automatic work"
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
}

# (file name, kind): the window's thread still waits there, and why. Keyed by the file's name
# alone, so that a file moved to another folder keeps its entry.
OPEN = {
    ("backgroundflightwriter.cpp", NESTED_WAIT): "the save of a flight at its end waits for the write of the flight "
    "so far under way (one flight file), so that the older state cannot land after it",
    ("interruptedsavesearch.cpp", NESTED_WAIT): "the program's end waits for the search for flights left behind, "
    "which reads only the heads of small files, before the objects it reports to go",
}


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


# Slots where nobody clicked: timers, and the ends of jobs and downloads.
AUTOMATIC_ROOT = re.compile(r"^(OnTimer\w*|OnRetry\w*|On\w*Finished\w*|OnJob\w*|OnConnectWorkerJobEnded|"
                            r"OnDecodeFinished|OnDownloadError)$")
DEFINITION = re.compile(r"^[A-Za-z_][\w:<>,*&\s]*?\b(\w+)::(~?\w+)\s*\(")
MEMBER = re.compile(r"\b([A-Z]\w*)\s*[*&]?\s*\b(m_\w+)\s*(?:[;={]|\s*=)")
CALL = re.compile(r"(?:\b(m_\w+)\s*(?:->|\.)\s*|\bthis\s*->\s*|(?<![\w.>:]))([A-Z]\w*)\s*\(")
MODAL_SINKS = [
    re.compile(r"\b(?:m_)?[pP]rompt(?:\(\))?\s*->\s*(?:Show|ShowPlainText|Ask|OpenFile|SaveFile|ChooseFolder)\s*\("),
    re.compile(r"GetPrompt\(\)\s*->\s*(?:Show|ShowPlainText|Ask|OpenFile|SaveFile|ChooseFolder)\s*\("),
    re.compile(r"\bQMessageBox::(?:warning|critical|information|question|about)\s*\("),
    re.compile(r"(?:\.|->)\s*exec\s*\(\s*\)"),
    re.compile(r"(?:\.|->)\s*Exec\s*\("),
    re.compile(r"->\s*RunUpdater\s*\("),
]


def functions_of(path):
    """(class, name, first line number, body lines) of each member function defined in the file."""
    with open(path, encoding="utf-8", errors="replace") as file:
        lines = file.readlines()
    found = []
    i = 0
    while i < len(lines):
        match = DEFINITION.match(lines[i])
        if not match or lines[i].rstrip().endswith(";"):
            i += 1
            continue
        start = i
        # The body runs from the first line "{" to the next line "}" at the start of a line.
        while i < len(lines) and not lines[i].startswith("{"):
            if lines[i].rstrip().endswith(";") and i > start:
                break
            i += 1
        if i >= len(lines) or not lines[i].startswith("{"):
            i = start + 1
            continue
        body_start = i
        while i < len(lines) and not lines[i].startswith("}"):
            i += 1
        found.append((match.group(1), match.group(2), start + 1, lines[body_start:i + 1], body_start + 1))
        i += 1
    return found


def member_types(root):
    """Member name -> the class names it is declared with anywhere in the product's headers."""
    types = {}
    for folder in product_folders(root):
        for path in sources(root, folder):
            if not path.endswith((".h", ".hpp")):
                continue
            with open(path, encoding="utf-8", errors="replace") as file:
                for line in file:
                    for match in MEMBER.finditer(code_of(line)):
                        types.setdefault(match.group(2), set()).add(match.group(1))
    return types


def check_modal(root):
    """Modal boxes in functions that automatic work reaches."""
    defined = {}
    for folder in product_folders(root):
        for path in sources(root, folder):
            if not path.endswith(SOURCE_SUFFIXES[2:]):
                continue
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            for cls, name, line, body, body_line in functions_of(path):
                defined.setdefault((cls, name), []).append((relative, line, body, body_line))
    types = member_types(root)
    reached = {}
    queue = []
    for (cls, name) in defined:
        if AUTOMATIC_ROOT.match(name):
            reached[(cls, name)] = "%s::%s" % (cls, name)
            queue.append((cls, name))
    while queue:
        current = queue.pop()
        for _, _, body, _ in defined[current]:
            for text in body:
                for match in CALL.finditer(code_of(text)):
                    member, name = match.group(1), match.group(2)
                    classes = types.get(member, set()) if member else {current[0]}
                    for cls in classes:
                        target = (cls, name)
                        if target in defined and target not in reached:
                            reached[target] = reached[current]
                            queue.append(target)
    findings = []
    for target, root_name in sorted(reached.items()):
        for relative, _, body, body_line in defined[target]:
            for offset, text in enumerate(body):
                code = code_of(text)
                if any(sink.search(code) for sink in MODAL_SINKS):
                    findings.append("%s:%d: %s: %s (reached from %s)" % (relative, body_line + offset,
                                                                          MODAL_FROM_AUTOMATIC, text.strip(),
                                                                          root_name))
    return sorted(set(findings))


def key(finding):
    return ": ".join(finding.split(": ")[:2])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--expect", help="a file of the findings expected")
    arguments = parser.parse_args()
    findings = check(arguments.root) + check_modal(arguments.root)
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
