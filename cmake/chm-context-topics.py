#!/usr/bin/env python3
"""Gives a compiled help file's context map the topic names the help viewer
looks up.

chmcmd (Free Pascal 3.2) writes the topic of each context of the project's
[ALIAS]/[MAP] sections into the file's string table (#STRINGS) as the
project folder's absolute path joined with the topic's name: a file that is
not in the help file, so the viewer finds no page for any context. This step
writes each such name again as the name the page has in the help file. The
corrected table keeps its length and every offset, so the other references
into it stay valid; it is appended to the file's uncompressed section and its
directory entry is pointed there. Names that are already relative are left as
they are, and a file that needs no change is copied unchanged.

Usage: chm-context-topics.py CHMLS INPUT.chm PROJECT-FOLDER OUTPUT.chm
Exits non-zero, writing nothing, when the input is not a help file of the
layout chmcmd writes or when a context names a topic outside the project.
"""
import os
import struct
import subprocess
import sys
import tempfile

CHUNK_HEADER = 0x14  # 'PMGL', free space, 0, previous chunk, next chunk
QUICKREF_EVERY = 5  # chmcmd places a quick reference after every 5th entry


class HelpFileError(Exception):
    pass


def read_encint(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def encint(value):
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(groups))


def encode_entry(entry):
    name = entry["name"].encode("utf-8")
    return (encint(len(name)) + name + encint(entry["section"]) + encint(entry["offset"]) +
            encint(entry["length"]))


def decode_listing_chunk(chunk):
    free = struct.unpack_from("<I", chunk, 4)[0]
    count = struct.unpack_from("<H", chunk, len(chunk) - 2)[0]
    entries, pos = [], CHUNK_HEADER
    for _ in range(count):
        length, pos = read_encint(chunk, pos)
        name = chunk[pos:pos + length].decode("utf-8")
        pos += length
        section, pos = read_encint(chunk, pos)
        offset, pos = read_encint(chunk, pos)
        size, pos = read_encint(chunk, pos)
        entries.append({"name": name, "section": section, "offset": offset, "length": size})
    if pos != len(chunk) - free:
        raise HelpFileError("directory chunk: entries do not end where its free space begins")
    return entries


def encode_listing_chunk(original, entries):
    """The chunk `original` with `entries` in place of its own, laid out as
    chmcmd lays it out."""
    size = len(original)
    chunk = bytearray(size)
    chunk[0:4] = b"PMGL"
    chunk[8:CHUNK_HEADER] = original[8:CHUNK_HEADER]
    pos, quickrefs = CHUNK_HEADER, 0
    for number, entry in enumerate(entries, start=1):
        encoded = encode_entry(entry)
        if pos + len(encoded) >= size - 2 * (quickrefs + 2):
            raise HelpFileError("directory chunk: the corrected entries do not fit")
        chunk[pos:pos + len(encoded)] = encoded
        if number % QUICKREF_EVERY == 0:
            quickrefs += 1
            struct.pack_into("<H", chunk, size - 2 - 2 * quickrefs, pos - CHUNK_HEADER)
        pos += len(encoded)
    struct.pack_into("<I", chunk, 4, size - pos)
    struct.pack_into("<H", chunk, size - 2, len(entries))
    return bytes(chunk)


class HelpFile:
    def __init__(self, data):
        if data[0:4] != b"ITSF" or struct.unpack_from("<I", data, 4)[0] != 3:
            raise HelpFileError("not a compiled help file of version 3")
        self.data = bytearray(data)
        (self.header0, _, directory, directory_length,
         self.content0) = struct.unpack_from("<QQQQQ", data, 0x38)
        if data[directory:directory + 4] != b"ITSP":
            raise HelpFileError("no directory header")
        header_length, _, self.chunk_size = struct.unpack_from("<III", data, directory + 8)
        self.chunks_start = directory + header_length
        chunk_count = (directory_length - header_length) // self.chunk_size
        self.chunks = []  # (file position, entries) of every listing chunk
        for number in range(chunk_count):
            start = self.chunks_start + number * self.chunk_size
            chunk = bytes(self.data[start:start + self.chunk_size])
            if chunk[0:4] != b"PMGL":
                continue  # an index chunk: names and chunk numbers only
            entries = decode_listing_chunk(chunk)
            if encode_listing_chunk(chunk, entries) != chunk:
                raise HelpFileError("directory chunk in a layout this step does not know")
            self.chunks.append((start, entries))

    def entry(self, name):
        for _, entries in self.chunks:
            for entry in entries:
                if entry["name"] == name:
                    return entry
        raise HelpFileError("no " + name + " in the help file")

    def uncompressed(self, name):
        entry = self.entry(name)
        start = self.content0 + entry["offset"]
        return bytes(self.data[start:start + entry["length"]])

    def replace_with_uncompressed(self, name, content):
        """Appends `content` to the uncompressed section and points the entry
        `name` at it."""
        offset = len(self.data) - self.content0
        self.data += content
        for start, entries in self.chunks:
            for entry in entries:
                if entry["name"] == name:
                    entry.update(section=0, offset=offset, length=len(content))
                    original = bytes(self.data[start:start + self.chunk_size])
                    self.data[start:start + self.chunk_size] = encode_listing_chunk(
                        original, entries)
        struct.pack_into("<Q", self.data, self.header0 + 8, len(self.data))


def stored_file(help_file, chmls, path, name):
    """The content of file `name` of the help file at `path`."""
    if help_file.entry(name)["section"] == 0:
        return help_file.uncompressed(name)
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "extracted")
        subprocess.run([chmls, "extract", path, name, target], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.isfile(target):
            raise HelpFileError(chmls + " could not extract " + name)
        with open(target, "rb") as extracted:
            return extracted.read()


def corrected_strings(strings, contexts, project):
    """The string table with each context's topic named relative to the
    project folder; None when no name needs it."""
    fixed = bytearray(strings)
    prefix = project.rstrip("/") + "/"
    changed = False
    for offset in contexts.values():
        end = strings.index(b"\0", offset)
        topic = strings[offset:end].decode("utf-8")
        if not topic.startswith("/"):
            continue
        if not topic.startswith(prefix):
            raise HelpFileError("context topic " + topic + " lies outside " + prefix)
        relative = topic[len(prefix):].encode("utf-8")
        fixed[offset:end] = relative + b"\0" * (end - offset - len(relative))
        changed = True
    return bytes(fixed) if changed else None


def context_offsets(ivb):
    size = struct.unpack_from("<I", ivb, 0)[0]
    pairs = struct.unpack_from("<%dI" % (size // 4), ivb, 4)
    return dict(zip(pairs[0::2], pairs[1::2]))


def main(chmls, source, project, target):
    with open(source, "rb") as stream:
        help_file = HelpFile(stream.read())
    contexts = context_offsets(stored_file(help_file, chmls, source, "/#IVB"))
    strings = stored_file(help_file, chmls, source, "/#STRINGS")
    fixed = corrected_strings(strings, contexts, os.path.abspath(project))
    if fixed is not None:
        help_file.replace_with_uncompressed("/#STRINGS", fixed)
    partial = target + ".part"
    with open(partial, "wb") as stream:
        stream.write(help_file.data)
    os.replace(partial, target)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    try:
        main(*sys.argv[1:])
    except (HelpFileError, OSError, subprocess.CalledProcessError, ValueError,
            struct.error) as error:
        sys.exit("chm-context-topics: " + str(error))
