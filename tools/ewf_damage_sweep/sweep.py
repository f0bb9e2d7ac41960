#!/usr/bin/env python3
"""Flips bits in the section descriptors (and the hash, digest and header
sections' contents) of an EWF segment set, one bit per case, runs xthost
over each damaged copy and sorts what came of it:

- refused: xthost would not read the set (exit code 2);
- read true: every item hashes as over the intact set (with or without a
  word of damage, which may lie where no item is);
- damage reported: some items hash otherwise, and the run said so (a
  damaged range or a damage warning);
- SILENTLY WRONG: some items hash otherwise, and nothing was said.

    sweep.py XTHOST XTENSION FIRST_SEGMENT [--segments 1,2,9] [--jobs N]

XTENSION is a native X-Tension that hashes every item (the tests'
xthost_results_xtension.so). Each set is run plainly and with
--allow-incomplete. The counts go to standard output, each silently wrong
case with the segment, section and byte it flipped. Exit code 1 when any
case was silently wrong.
"""
import argparse
import concurrent.futures
import glob
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

DESCRIPTOR = 76
CONTENT_SECTIONS = (b"hash", b"digest", b"header", b"header2")


def sections(data):
    """(offset, type) of each section descriptor of a segment file, following
    the chain from the file header until it ends or stops making sense."""
    found = []
    at = 13
    while 0 <= at and at + DESCRIPTOR <= len(data) and len(found) < 10000:
        kind = data[at:at + 16].rstrip(b"\0")
        found.append((at, kind))
        following = struct.unpack_from("<Q", data, at + 16)[0]
        if kind in (b"next", b"done") or following <= at:
            break
        at = following
    return found


def hashes(results):
    return {entry["path"]: entry["primary"] for volume in results["volumes"] for entry in volume["hashes"]}


def run(xthost, xtension, first, options):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "results.json")
        done = subprocess.run([xthost, "-x", xtension, "--no-summary", "--results", path, *options, first],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=120)
        results = json.load(open(path)) if os.path.exists(path) else None
    return done.returncode, results, done.stderr.decode(errors="replace")


def judge(baseline, code, results):
    if code == 2 or results is None or not results["volumes"]:
        return "refused"
    said = bool(results["damaged_ranges"] or results["damage_warnings"])
    if hashes(results) == baseline:
        return "read true, damage said" if said else "read true"
    if said:
        return "damage reported"
    return "SILENTLY WRONG"


def case(arguments):
    xthost, xtension, segments, damaged, offset, bit, baseline, options = arguments
    with tempfile.TemporaryDirectory() as folder:
        for segment in segments:
            target = os.path.join(folder, os.path.basename(segment))
            if segment == damaged:
                data = bytearray(open(segment, "rb").read())
                data[offset] ^= 1 << bit
                open(target, "wb").write(data)
            else:
                os.symlink(segment, target)
        first = os.path.join(folder, os.path.basename(segments[0]))
        code, results, _ = run(xthost, xtension, first, options)
    return judge(baseline, code, results)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("xthost")
    parser.add_argument("xtension")
    parser.add_argument("first")
    parser.add_argument("--segments", default="1,2,9,17")
    parser.add_argument("--jobs", type=int, default=1)
    args = parser.parse_args()
    stem = args.first[:-2]
    segments = sorted(glob.glob(glob.escape(stem) + "[0-9][0-9]"))
    code, results, errors = run(args.xthost, args.xtension, args.first, [])
    if code != 0:
        sys.exit("the intact set does not run: " + errors)
    baseline = hashes(results)
    cases = []
    for number in (int(n) for n in args.segments.split(",")):
        if number > len(segments):
            continue
        segment = segments[number - 1]
        data = open(segment, "rb").read()
        for at, kind in sections(data):
            for byte in range(DESCRIPTOR):
                cases.append((segment, number, kind, at + byte, byte % 8, f"descriptor byte {byte}"))
            if kind in CONTENT_SECTIONS:
                size = struct.unpack_from("<Q", data, at + 24)[0]
                for step in range(0, max(size - DESCRIPTOR, 0), max((size - DESCRIPTOR) // 16, 1)):
                    cases.append((segment, number, kind, at + DESCRIPTOR + step, step % 8, f"content byte {step}"))
    tally = {}
    sections_tally = {}
    wrong = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for options in ([], ["--allow-incomplete"]):
            work = [(args.xthost, args.xtension, segments, segment, offset, bit, baseline, options)
                    for segment, _, _, offset, bit, _ in cases]
            for described, verdict in zip(cases, pool.map(case, work)):
                mode = "--allow-incomplete" if options else "plain"
                tally.setdefault(mode, {}).setdefault(verdict, 0)
                tally[mode][verdict] += 1
                section = described[2].decode(errors="replace")
                sections_tally.setdefault((mode, section), {}).setdefault(verdict, 0)
                sections_tally[(mode, section)][verdict] += 1
                if verdict == "SILENTLY WRONG":
                    _, number, kind, offset, bit, where = described
                    wrong.append(f"{mode}: segment {number}, {kind.decode(errors='replace')} section, {where} "
                                 f"(file offset {offset}, bit {bit})")
    print(f"{len(cases)} damaged sets, each run plainly and with --allow-incomplete")
    for mode, counts in tally.items():
        print(mode + ": " + ", ".join(f"{verdict} {count}" for verdict, count in sorted(counts.items())))
    for (mode, section), counts in sorted(sections_tally.items()):
        print(f"  {mode}, {section}: " + ", ".join(f"{verdict} {count}" for verdict, count in sorted(counts.items())))
    for line in wrong:
        print("silently wrong: " + line)
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
