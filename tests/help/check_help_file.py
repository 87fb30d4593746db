#!/usr/bin/env python3
"""Reads the compiled user guide keyfolio.chm back, as the help viewer would.

1. Every context of the map header, and the context of each of the program's
   windows (100 main window, 101 generator, 102 Security, 103 Change
   Password, 104 File Protection, 108 the Classic Protection notice), is in
   the compiled context map and names a page that is in the file.
2. Each window's context names the page about that window (its heading
   names it).
3. The start page and the contents file that the file names are in it, and
   every entry of the contents leads to a page in it.
4. Every link and picture of every page (href, src) is relative and leads to
   a file in the help file; a link to a place in a page (#name) finds that
   place there.
5. Every page can be reached from the start page or the contents.
6. The pages are plain: no script, no script attributes.

Usage: check_help_file.py CHMLS HELP-FILE.chm CONTEXT-MAP.h
Prints one line per fault and '1 passed, 0 failed' or '0 passed, 1 failed'.
"""
import html.parser
import posixpath
import re
import struct
import subprocess
import sys
import tempfile
import urllib.parse

# 1, 2: the program's windows and their help contexts, with words the heading
# of the page about each window has.
WINDOWS = [
    ("main window", 100, "main window"),
    ("generator", 101, "generating a password"),
    ("Security dialog", 102, "security dialog"),
    ("Change Password dialog", 103, "changing the master password"),
    ("File Protection dialog", 104, "file protection"),
    ("Classic Protection notice", 108, "classic protection"),
]


class Page(html.parser.HTMLParser):
    """The parts of a page (or of the contents file) that the checks need."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []  # (attribute, value)
        self.places = set()  # ids and anchor names
        self.scripts = []  # what makes the page not plain
        self.heading = ""
        self._in_heading = False

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name in ("href", "src"):
                self.links.append((name, value))
            elif name in ("id",) or (tag == "a" and name == "name"):
                self.places.add(value)
            elif name.startswith("on"):
                self.scripts.append("attribute " + name)
        if tag == "script":
            self.scripts.append("<script>")
        if tag == "param":
            values = dict(attrs)
            if (values.get("name") or "").lower() == "local":
                self.links.append(("Local", values.get("value") or ""))
        if tag == "h1":
            self._in_heading = True

    def handle_endtag(self, tag):
        if tag == "h1":
            self._in_heading = False

    def handle_data(self, data):
        if self._in_heading:
            self.heading += data


def run(*arguments):
    return subprocess.run(arguments, check=True, capture_output=True, text=True).stdout


def stored_names(chmls, chm):
    names = set()
    for line in run(chmls, "-p", "-n", "list", chm).splitlines():
        line = line.strip()
        if line.startswith("/") and line != "/":
            names.add(line[1:])
    return names


def context_map(folder):
    with open(folder + "/#IVB", "rb") as stream:
        ivb = stream.read()
    with open(folder + "/#STRINGS", "rb") as stream:
        strings = stream.read()
    size = struct.unpack_from("<I", ivb, 0)[0]
    pairs = struct.unpack_from("<%dI" % (size // 4), ivb, 4)
    topics = {}
    for context, offset in zip(pairs[0::2], pairs[1::2]):
        end = strings.index(b"\0", offset)
        topics[context] = strings[offset:end].decode("utf-8")
    return topics


def system_values(folder):
    """Code -> text of the #SYSTEM records (0 contents file, 2 start page)."""
    with open(folder + "/#SYSTEM", "rb") as stream:
        system = stream.read()
    values, pos = {}, 4
    while pos + 4 <= len(system):
        code, length = struct.unpack_from("<HH", system, pos)
        values[code] = system[pos + 4:pos + 4 + length]
        pos += 4 + length
    return {code: data.split(b"\0")[0].decode("latin-1") for code, data in values.items()}


def map_header_contexts(path):
    contexts = {}
    with open(path) as header:
        for line in header:
            found = re.match(r"\s*#define\s+(\w+)\s+(\d+)\s*$", line)
            if found:
                contexts[found.group(1)] = int(found.group(2))
    return contexts


def parse(folder, name):
    page = Page()
    with open(folder + "/" + name, encoding="latin-1") as stream:
        page.feed(stream.read())
    return page


def resolve(base, link):
    """(file, place) a relative link of page `base` leads to, or None for a
    link that is not relative."""
    parts = urllib.parse.urlsplit(link)
    if parts.scheme or parts.netloc or link.startswith("/") or "\\" in link:
        return None
    target = parts.path
    if target:
        target = posixpath.normpath(posixpath.join(posixpath.dirname(base), target))
    else:
        target = base
    return target, urllib.parse.unquote(parts.fragment)


def check(chmls, chm, header):
    faults = []
    names = stored_names(chmls, chm)
    with tempfile.TemporaryDirectory() as folder:
        run(chmls, "extractall", chm, folder)
        topics = context_map(folder)
        system = system_values(folder)
        pages = {name: parse(folder, name) for name in names
                 if name.lower().endswith((".htm", ".html", ".hhc"))}

    def is_page(name):
        return name in pages and not name.lower().endswith(".hhc")

    # 1
    wanted = {"context %s (%d)" % (symbol, number): number
              for symbol, number in map_header_contexts(header).items()}
    wanted.update({"the %s's context %d" % (window, number): number
                   for window, number, _ in WINDOWS})
    if not map_header_contexts(header):
        faults.append("the map header defines no context")
    for what, number in sorted(wanted.items(), key=lambda item: item[1]):
        if number not in topics:
            faults.append("%s: not in the compiled map" % what)
        elif not is_page(topics[number]):
            faults.append("%s: names %r, which is no page of the file" % (what, topics[number]))

    # 2
    for window, number, words in WINDOWS:
        topic = topics.get(number)
        if is_page(topic) and words not in " ".join(pages[topic].heading.lower().split()):
            faults.append("the %s's context %d: page %s is headed %r" %
                          (window, number, topic, pages[topic].heading.strip()))

    # 3
    start, contents = system.get(2, ""), system.get(0, "")
    if not is_page(start):
        faults.append("start page %r is not in the file" % start)
    if contents not in pages:
        faults.append("contents file %r is not in the file" % contents)

    # 4
    reached, waiting = set(), [name for name in (start, contents) if name in pages]
    for name in sorted(pages):
        page = pages[name]
        for script in page.scripts:
            # 6
            faults.append("%s: not plain: %s" % (name, script))
        for attribute, link in page.links:
            target = resolve(name, link)
            if target is None:
                faults.append("%s: %s=%r is not a relative link" % (name, attribute, link))
            elif target[0] not in names:
                faults.append("%s: %s=%r leads to no file of the help file" %
                              (name, attribute, link))
            elif target[1] and (target[0] not in pages or
                                target[1] not in pages[target[0]].places):
                faults.append("%s: %s=%r: no place %r in %s" %
                              (name, attribute, link, target[1], target[0]))

    # 5
    while waiting:
        name = waiting.pop()
        if name in reached:
            continue
        reached.add(name)
        for _, link in pages[name].links:
            target = resolve(name, link)
            if target and target[0] in pages:
                waiting.append(target[0])
    for name in sorted(pages):
        if name not in reached:
            faults.append("%s: reached from neither the start page nor the contents" % name)
    return faults


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    try:
        faults = check(*sys.argv[1:])
    except (OSError, subprocess.CalledProcessError, struct.error, ValueError) as error:
        faults = ["the help file cannot be read: %s" % error]
    for fault in faults:
        print("FAIL: " + fault)
    print("0 passed, 1 failed" if faults else "1 passed, 0 failed")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
