#!/usr/bin/env python3
"""Seeds for qmx_decoder_frame_fuzz: QMX frames around the test-side encoder's groups of ffmpeg
pictures (every group size, line standard and coding mode, made small with --max-bytes) and
around ffmpeg's JPEG pictures, each behind the settings byte the target reads.
   fuzz/seeds/qmx_decoder_frames.py FOLDER [lumora-qmxenc]"""
import os
import struct
import subprocess
import sys
import tempfile


def ffmpeg(args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y"] + args, check=True)


def frame(data, count, flags, jpeg, rate, time):
    """The 56-byte big-endian header, `count` entries one second apart, then the data."""
    total = 56 + 8 * count + len(data)
    header = struct.pack(">cBBBIQI32sI", b"J", count, flags, 0x80 if jpeg else 0, total, 7, rate,
                         b"seed".ljust(32, b"\0"), 0)
    entries = b"".join(struct.pack(">IBBH", time + i, i, 0, 1) for i in range(count))
    return header + entries + data


def main():
    out = sys.argv[1]
    encoder = sys.argv[2] if len(sys.argv) > 2 else ""
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        # JPEG frames: 4:2:0 at the output size and 4:4:4 at an odd one, in both row orders.
        for name, size, sampling, settings in (("jpeg_420", "720x480", "yuvj420p", 0x01),
                                               ("jpeg_444_odd", "334x202", "yuvj444p", 0x62)):
            picture = os.path.join(scratch, name + ".jpg")
            ffmpeg(["-f", "lavfi", "-i", "testsrc2=size=%s:rate=1" % size, "-frames:v", "1", "-pix_fmt", sampling,
                    "-q:v", "8", picture])
            with open(picture, "rb") as f:
                data = f.read()
            with open(os.path.join(out, name), "wb") as f:
                f.write(bytes([settings]) + frame(data, 1, 0x10, True, 29970000, 1400000000))
        # Coded groups from the encoder, when the build has it.
        if encoder and os.access(encoder, os.X_OK):
            kinds = (("group2_mode1", "720x480", 2, ["--mode", "1", "--temporal", "2"], 0x01, 0x10),
                     ("group4_mode0", "720x240", 4, ["--mode", "0"], 0x03, 0x20),
                     ("group8_mode2", "360x240", 8, ["--mode", "2", "--temporal", "3"], 0x19, 0x11),
                     ("group2_576_mode2_single", "720x576", 1, ["--mode", "2", "--single", "--pictures", "2"],
                      0x05, 0x50),
                     ("group4_576_mode1", "720x288", 4, ["--mode", "1", "--temporal", "1"], 0x2D, 0x30))
            for name, size, count, options, settings, flags in kinds:
                pictures = os.path.join(scratch, name + ".ppm")
                ffmpeg(["-f", "lavfi", "-i", "testsrc2=size=%s:rate=30" % size, "-frames:v", str(count),
                        "-f", "image2pipe", "-c:v", "ppm", "-pix_fmt", "rgb24", pictures])
                group = os.path.join(scratch, name + ".bin")
                if "--pictures" not in options:
                    options = options + ["--pictures", str(count)]
                subprocess.run([encoder] + options + ["--max-bytes", "30000", "-o", group, pictures], check=True)
                with open(group, "rb") as f:
                    data = f.read()
                entries = 2 if "--single" in options else count
                with open(os.path.join(out, name), "wb") as f:
                    f.write(bytes([settings]) + frame(data, entries, flags, False, 25000000, 1400000100))


if __name__ == "__main__":
    main()
