#!/usr/bin/env python3
"""Checks that the library folders point one way.

Each folder is one library; a library may include headers and link libraries only of the folders
below it. aviation/ uses the standard library alone, and core/ holds no widget: it includes no
ui/ header, no QtWidgets header and no generated form, and it links no widget library (Qt5::Widgets,
Qt5::QuickWidgets, Qt5::PrintSupport), neither itself nor through the libraries it links (the LIBS
of every nimbrava_library and the target_link_libraries of the folders' CMake files).
Every offending line is printed as "path:line: reason"; the exit code is 1 when there is one.

With --expect FILE the findings are compared with the lines of FILE instead (a check of the
checker): the exit code is 0 only when both are the same.
"""

import argparse
import os
import re
import sys

# Lowest first. A folder may use the folders of the rows above its own, never one of its own row
# or below.
LAYERS = [
    ["aviation", "platform", "resources"],
    ["services"],
    ["navdata", "fsinterface"],
    ["weather", "map"],
    # The planner's window offers the aircraft profiles.
    ["aircraft"],
    ["flightplanner", "recorder"],
    ["core"],
    # The windows of the engines below the core.
    ["aircraftui", "plannerui"],
    ["recorderui"],
    ["ui", "settingsui"],
    ["app"],
]
RANK = {folder: rank for rank, row in enumerate(LAYERS) for folder in row}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARY_CALL = re.compile(r"nimbrava_library\s*\(([^)]*)\)", re.S)
LINK_CALL = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)
# The libraries that bring widgets with them; core links none of them, however far down.
WIDGET_LIBRARIES = ("Qt5::Widgets", "Qt5::QuickWidgets", "Qt5::PrintSupport")
# Words of the two calls that name no library.
CALL_KEYWORDS = {"QT", "LIBS", "PUBLIC", "PRIVATE", "INTERFACE"}


def widget_headers(folder):
    """The header names QtWidgets offers (QDialog, qdialog.h, ...)."""
    if not folder or not os.path.isdir(folder):
        return set()
    return set(os.listdir(folder))


def sources(root, folder):
    for directory, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def check_include(folder, kind, target, widgets):
    """The reason this include breaks the layers, or None."""
    top = target.split("/", 1)[0] if "/" in target else None
    if folder == "aviation":
        if kind == "<" and (target.startswith("Q") or target.startswith("qt")):
            return "aviation uses the standard library only, not " + target
        if kind == '"' and top != "aviation":
            return "aviation includes nothing outside aviation/, not " + target
        return None
    if folder == "core":
        if kind == "<" and (target.split("/", 1)[0] == "QtWidgets" or target in widgets):
            return "core holds no widget, not " + target
        if kind == '"' and os.path.basename(target).startswith("ui_"):
            return "core holds no widget form, not " + target
    if kind == '"' and top in RANK and top != folder and RANK[top] >= RANK[folder]:
        where = "above" if RANK[top] > RANK[folder] else "beside"
        return "%s includes %s, which is %s it" % (folder, target, where)
    return None


def link_graph(root):
    """Every library the folders' CMake files make, with the libraries each links, in order."""
    graph = {}
    for folder in RANK:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            if "CMakeLists.txt" not in files:
                continue
            with open(os.path.join(directory, "CMakeLists.txt"), encoding="utf-8") as file:
                text = file.read()
            for call in list(LIBRARY_CALL.finditer(text)) + list(LINK_CALL.finditer(text)):
                words = call.group(1).split()
                if words:
                    links = graph.setdefault(words[0], [])
                    links.extend(word for word in words[1:] if word not in CALL_KEYWORDS and word not in links)
    return graph


def widget_paths(graph, library):
    """(widget library, [libraries on the way]) for each widget library the library brings."""
    found = []
    seen = {library}
    queue = [(library, [library])]
    while queue:
        name, way = queue.pop(0)
        for link in graph.get(name, []):
            if link in WIDGET_LIBRARIES:
                if link not in (widget for widget, _ in found):
                    found.append((link, way))
            elif link not in seen:
                seen.add(link)
                queue.append((link, way + [link]))
    return found


def check_cmake(root, folder, graph):
    path = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as file:
        text = file.read()
    findings = []
    for call in list(LIBRARY_CALL.finditer(text)) + list(LINK_CALL.finditer(text)):
        for word in re.finditer(r"\S+", call.group(1)):
            token = word.group(0)
            line = text.count("\n", 0, call.start(1) + word.start()) + 1
            reason = None
            if folder == "core" and token != folder and token not in WIDGET_LIBRARIES:
                for widget, way in widget_paths(graph, token):
                    findings.append("%s:%d: core links no widget library, not %s through %s"
                                    % (os.path.relpath(path, root), line, widget, " -> ".join(way)))
            if folder == "aviation" and token.startswith("Qt5::"):
                reason = "aviation links no Qt library, not " + token
            elif folder == "core" and token in WIDGET_LIBRARIES:
                reason = "core links no widget library, not " + token
            elif token in RANK and token != folder and RANK[token] >= RANK[folder]:
                where = "above" if RANK[token] > RANK[folder] else "beside"
                reason = "%s links %s, which is %s it" % (folder, token, where)
            if reason:
                findings.append("%s:%d: %s" % (os.path.relpath(path, root), line, reason))
    return findings


def check(root, widgets):
    findings = []
    graph = link_graph(root)
    for folder in sorted(RANK, key=lambda name: (RANK[name], name)):
        if not os.path.isdir(os.path.join(root, folder)):
            continue
        for path in sources(root, folder):
            with open(path, encoding="utf-8", errors="replace") as file:
                for number, text in enumerate(file, 1):
                    match = INCLUDE.match(text)
                    if not match:
                        continue
                    reason = check_include(folder, match.group(1), match.group(2), widgets)
                    if reason:
                        findings.append("%s:%d: %s" % (os.path.relpath(path, root), number, reason))
        findings.extend(check_cmake(root, folder, graph))
    return findings


def compare_with_expected(findings, expect_path):
    """Exit code of a checker's own test: 0 when the findings are those the file lists (in any order)."""
    with open(expect_path, encoding="utf-8") as file:
        expected = [line.rstrip("\n") for line in file if line.strip() and not line.startswith("#")]
    if sorted(findings) == sorted(expected):
        print("%d findings, as expected" % len(findings))
        return 0
    for line in sorted(set(expected) - set(findings)):
        print("missing: " + line)
    for line in sorted(set(findings) - set(expected)):
        print("unexpected: " + line)
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--widgets", default="", help="the QtWidgets include folder")
    parser.add_argument("--expect", help="a file of the findings expected")
    arguments = parser.parse_args()

    findings = check(arguments.root, widget_headers(arguments.widgets))
    if arguments.expect:
        return compare_with_expected(findings, arguments.expect)
    for line in findings:
        print(line)
    if findings:
        print("%d lines break the layers" % len(findings))
        return 1
    print("the layers point one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
