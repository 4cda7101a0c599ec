#!/usr/bin/env python3
"""Checks that the core libraries hold no data object with static storage:
no symbol of an object in .data, .bss, .tdata or .tbss (or their
.rel/.local variants) in any member of the archives given. The game and
the midend are values their owner holds; a mutable static would be state
shared by every game in the process.

usage: static_data.py OBJDUMP ARCHIVE..."""
import re
import subprocess
import sys

SECTION = re.compile(r"^\.(data|bss|tdata|tbss)(\.|$)")


def main():
    objdump, archives = sys.argv[1], sys.argv[2:]
    faults = []
    for archive in archives:
        out = subprocess.run([objdump, "-t", archive], check=True, capture_output=True, text=True).stdout
        member = archive
        for line in out.splitlines():
            if line.endswith(":") and "file format" not in line:
                continue
            m = re.match(r"^(\S+):\s+file format", line)
            if m:
                member = m.group(1)
                continue
            fields = line.split()
            # value, flags..., section, size, name. Objects carry the flag
            # 'O'; thread-local ones carry none, so any symbol of .tdata or
            # .tbss counts. Section symbols ('d') name a section, not data.
            if len(fields) < 4:
                continue
            section = next((f for f in fields[1:] if f.startswith(".") or f == "*UND*"), "")
            name = fields[-1]
            kind = SECTION.match(section)
            if not kind or name == section or " d " in line:
                continue
            threaded = kind.group(1) in ("tdata", "tbss")
            if " O " in line or threaded:
                faults.append(f"{member}: {name} in {section}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
