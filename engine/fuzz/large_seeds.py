#!/usr/bin/env python3
"""Seeds of up to 1 MiB for the EMB and SEW reader fuzzers, made from the small seeds beside them:
files whose length fields declare far more data than the needle points they hold, so that a
reader which sizes its memory by what a file declares shows up under the fuzzers' malloc limit.

Usage: large_seeds.py OUTDIR     (writes OUTDIR/fuzz_emb_reader/*.emb, OUTDIR/fuzz_sew_reader/*.sew)
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 1 << 20
EMB_FIXED = 2332  # headers before the outline block


def emb_blocks(data):
    outline_offset, outline_size = struct.unpack_from("<II", data, 34)
    stitch_offset, stitch_size = struct.unpack_from("<II", data, 50)
    return outline_offset, outline_size, stitch_offset, stitch_size


def emb_image(header, records, stitches):
    image = bytearray(header[:EMB_FIXED])
    struct.pack_into("<II", image, 34, EMB_FIXED, len(records))
    struct.pack_into("<II", image, 50, EMB_FIXED + len(records), len(stitches))
    return bytes(image) + bytes(records) + bytes(stitches)


def emb_seeds(line):
    """line: an EMB of one outline record whose needle data is the whole stitch block."""
    outline_offset, outline_size, stitch_offset, stitch_size = emb_blocks(line)
    record = bytearray(line[outline_offset:outline_offset + outline_size])
    stitches = line[stitch_offset:stitch_offset + stitch_size]
    seeds = {}

    # One record whose needle data runs on through zeros to the end of a 1 MiB file.
    padded = bytearray(stitches) + bytes(SIZE - EMB_FIXED - len(record) - len(stitches))
    declared = bytearray(record)
    struct.pack_into("<I", declared, 10, len(padded))
    seeds["declared_1mib.emb"] = emb_image(line, declared, padded)

    # The same record again and again, every copy with the same needle data.
    copies = (SIZE - EMB_FIXED - len(stitches)) // len(record)
    seeds["records_share_data.emb"] = emb_image(line, record * copies, stitches)

    # Half the file guide records that each declare all of the other half as their needle data.
    guide = bytearray(64)
    struct.pack_into("<HIII", guide, 0, 4, 64, 0, 0)
    guide[16] = 1
    half = SIZE // 2
    data = bytearray(stitches) + bytes(half - EMB_FIXED - len(stitches))
    struct.pack_into("<I", guide, 10, len(data))
    seeds["guides_declare_the_rest.emb"] = emb_image(line, guide * ((SIZE - half) // 64), data)
    return seeds


def sew_blocks(data):
    blocks, at = [], 16
    while at + 12 <= len(data):
        marker, length, ident = struct.unpack_from(">HIH", data, at)
        blocks.append((at, length, ident))
        at += 12 + length
        if ident == 1:
            break
    return blocks


def sew_header(data, at, length):
    header = bytearray(data[at:at + 12])
    struct.pack_into(">I", header, 2, length)
    return bytes(header)


def sew_seeds(program):
    blocks = sew_blocks(program)
    stitch_at, stitch_length, _ = next(b for b in blocks if b[2] == 4)
    head, body, tail = program[:stitch_at], program[stitch_at + 12:stitch_at + 12 + stitch_length], \
        program[stitch_at + 12 + stitch_length:]
    seeds = {}

    # A stitch block of 1 MiB that opens with moves of length zero: half a million records, the
    # program's few needle points.
    zeros = b"\x60\x00" * ((SIZE - len(program)) // 2)
    grown = zeros + body
    seeds["zero_moves_1mib.sew"] = head + sew_header(program, stitch_at, len(grown)) + grown + tail

    # The same block declared 1 MiB long in a file that stops short of it.
    seeds["block_past_the_end.sew"] = head + sew_header(program, stitch_at, SIZE) + body + tail
    return seeds


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    with open(os.path.join(HERE, "seeds", "fuzz_emb_reader", "line.emb"), "rb") as f:
        emb = emb_seeds(f.read())
    with open(os.path.join(HERE, "seeds", "fuzz_sew_reader", "program.sew"), "rb") as f:
        sew = sew_seeds(f.read())
    for target, seeds in (("fuzz_emb_reader", emb), ("fuzz_sew_reader", sew)):
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            assert len(data) <= SIZE, (name, len(data))
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
