#!/usr/bin/env python3
"""Checks that no source file includes from a library above its own.

The libraries stand one per folder of src/, each on the ones below it. A file may include headers of its
own folder and of lower layers; folders on the same layer (the statements and the search dialogs) do not
include each other. Usage: layering.py SOURCE_DIR. Prints each offending line and exits 1 when any.
"""
import pathlib
import re
import sys

# Lowest first. A folder not listed is not a library of the module and is not checked.
LAYERS = [
    ["base"],
    ["lang"],
    ["db"],
    ["report"],
    ["preview"],
    ["forms"],
    ["errorforms"],
    ["statements", "search"],
    ["host"],
    ["module"],
]
LEVEL = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def offences(src):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        own = path.relative_to(src).parts[0]
        if own not in LEVEL:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(1) not in LEVEL:
                continue
            used = match.group(1)
            if used != own and LEVEL[used] >= LEVEL[own]:
                yield f"{path.relative_to(src.parent)}:{number}: {own} includes {used}: {line.strip()}"


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    missing = [folder for folder in LEVEL if not (src / folder).is_dir()]
    if missing:
        print("layering: folders missing from src/: " + ", ".join(missing))
        return 1
    found = list(offences(src))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
