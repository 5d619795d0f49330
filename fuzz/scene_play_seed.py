#!/usr/bin/env python3
"""Writes a level file and its solution in the input form of fuzz/scene_play.cpp.

    fuzz/scene_play_seed.py <level.xml> <solution.replay> <seed>

The element and attribute names are read from the sources (the loaders' dispatch table and the
fuzzer's attribute list), so that the seed lists them by the fuzzer's own indices. Attributes the
fuzzer does not know are left out; a value goes as a list of numbers, a circle path or text of at
most 64 bytes (longer text is cut).
"""

import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SETTINGS = ["map", "gameDesign", "candy", "candyL", "candyR"]
END_OF_LEVEL = 0xFF
MAX_ELEMENTS = 48
MAX_TICKS = 600


def object_names():
    source = (ROOT / "src/core/game/scene/game_scene_level_file.cpp").read_text()
    names = set(re.findall(r'\{"([A-Za-z0-9]+)", Loader::', source))
    signs = re.search(r"signs\[\] = \{([^}]*)\}", source)
    names.update(re.findall(r'"([A-Za-z0-9]+)"', signs.group(1)))
    # std::sort of string_views: byte order.
    return sorted(names)


def attribute_names():
    source = (ROOT / "fuzz/scene_play.cpp").read_text()
    table = re.search(r"const char\* const Attributes\[\] = \{(.*?)\};", source, re.S)
    return re.findall(r'"([A-Za-z0-9]+)"', table.group(1))


def value(text):
    numbers = text.split(",")
    if text and all(re.fullmatch(r"-?\d+", n) and -32768 <= int(n) <= 32767 for n in numbers) and len(numbers) <= 16:
        return bytes([5, len(numbers)]) + b"".join(struct.pack("<h", int(n)) for n in numbers)
    circle = re.fullmatch(r"R(\d+)", text)
    if circle and int(circle.group(1)) < 500:
        return bytes([6]) + struct.pack("<H", int(circle.group(1)))
    raw = text.encode("utf-8")[:64]
    return bytes([3, len(raw)]) + raw


def level_bytes(path):
    kinds = SETTINGS + object_names()
    attributes = attribute_names()
    out = bytearray()
    count = 0
    for element in ElementTree.parse(path).getroot().iter():
        if element.tag not in kinds:
            continue
        count += 1
        if count > MAX_ELEMENTS:
            sys.exit(f"{path}: more than {MAX_ELEMENTS} elements")
        known = [(name, text) for name, text in element.attrib.items() if name in attributes][:15]
        out += bytes([kinds.index(element.tag), len(known)])
        for name, text in known:
            out += bytes([attributes.index(name)]) + value(text)
    out.append(END_OF_LEVEL)
    return bytes(out)


def script_bytes(path):
    touches = {"down": 0, "move": 1, "up": 2}
    events = []
    ticks = None
    for line in Path(path).read_text().splitlines():
        words = line.split("#")[0].split()
        if not words:
            continue
        if words[0] == "until":
            ticks = int(words[2])
            continue
        events.append((int(words[0]), touches[words[1]], float(words[2]), float(words[3]), int(words[4])))
    if ticks is None:
        ticks = events[-1][0] + 1 if events else 1
    out = bytearray()
    previous = 0
    for tick, touch, x, y, slot in events:
        # A gap longer than one byte goes as touches of the ignored slot 5.
        while tick - previous > 255:
            out += bytes([255, 2 + 3 * 5]) + struct.pack("<hh", 0, 0)
            previous += 255
        out += bytes([tick - previous, touch + 3 * slot]) + struct.pack("<hh", round(x), round(y))
        previous = tick
    return min(ticks, MAX_TICKS), bytes(out)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    ticks, events = script_bytes(sys.argv[2])
    Path(sys.argv[3]).write_bytes(struct.pack("<H", ticks - 1) + level_bytes(sys.argv[1]) + events)


if __name__ == "__main__":
    main()
