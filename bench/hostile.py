#!/usr/bin/env python3
"""Time to the message and peak resident memory for each damaged or hostile picture of a pack.

Usage: bench/hostile.py BUILD_DIR   (BUILD_DIR/posters and BUILD_DIR/pack; needs Xvfb and xdotool)

Each case is a copy of the pack with one file replaced. The viewer runs on its own X server; the way
to the window that reads the file is taken with keys and the pointer (Return for the title window's
OK, a move over the first menu button for the cursor). Reported: the milliseconds from the last step
(the start, or the key) to the failure on standard error, and the process's peak resident memory
(VmHWM) then. The line "normal" is the peak of a start on the untouched pack, up to the main menu.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
DISPLAY = ":97"


def with_entries(icon, entries):
    entry = bytearray(icon[6:22])
    size, offset = struct.unpack_from("<II", icon, 14)
    image = icon[offset:offset + size]
    struct.pack_into("<I", entry, 12, 6 + 16 * entries)
    return icon[:4] + struct.pack("<H", entries) + bytes(entry) * entries + image


def icon_of_256(entries):
    # One 256 x 256 32-bit image: header, pixels, mask.
    header = struct.pack("<IiiHHIIiiII", 40, 256, 512, 1, 32, 0, 0, 0, 0, 0, 0)
    image = header + b"\x20\xc0\x10\xff" * 256 * 256 + b"\0" * (32 * 256)
    entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(image), 22)
    return with_entries(struct.pack("<HHH", 0, 1, 1) + entry + image, entries)


def claiming(data, kind, width, height):
    b = bytearray(data)
    if kind == "bmp":
        struct.pack_into("<ii", b, 18, width, height)
    elif kind == "gif":
        struct.pack_into("<HH", b, 6, width, height)
        table = 3 << ((b[10] & 7) + 1) if b[10] & 0x80 else 0
        at = b.index(b",", 13 + table)
        struct.pack_into("<HH", b, at + 5, width, height)
    else:
        for i in range(2, len(b) - 9):
            if b[i] == 0xFF and b[i + 1] in (0xC0, 0xC2):
                struct.pack_into(">HH", b, i + 5, height, width)
                break
    return bytes(b)


def pixel_offset(data, offset):
    b = bytearray(data)
    struct.pack_into("<I", b, 10, offset)
    return bytes(b)


ICONS = ["1 Kellendorp", "2 Factor Squares", "3 Square Legs", "4 Tovrin's Squares", "5 Sunflower"]
# name, files, spoil(bytes) -> bytes, way ("start", "ok", "hover"), sparse size
CASES = [
    ("BOOK02.ICO, 20 000 entries", ["BOOK02.ICO"], lambda b: icon_of_256(20000), "ok", 0),
    ("BOOK02.ICO, 65 535 entries", ["BOOK02.ICO"], lambda b: icon_of_256(65535), "ok", 0),
    ("H_POINT.cur, 2 000 entries", ["H_POINT.cur"], lambda b: with_entries(b, 2000), "hover", 0),
    ("opening.jpg, 6 GB sparse", ["opening.jpg"], lambda b: b, "start", 6 << 30),
    ("plate5.bmp cut to half", ["plate5.bmp"], lambda b: b[: len(b) // 2], "ok", 0),
    ("tree0.bmp cut to a third", ["tree0.bmp"], lambda b: b[: len(b) // 3], "ok", 0),
    ("opening.jpg cut to 40%", ["opening.jpg"], lambda b: b[: len(b) * 2 // 5], "start", 0),
    ("BOOK02.ICO cut short", ["BOOK02.ICO"], lambda b: b[:-100], "ok", 0),
    ("BMP height -60000", ["plate5.bmp"], lambda b: claiming(b, "bmp", 107, -60000), "ok", 0),
    ("BMP pixel offset 0x7fffffff", ["plate5.bmp"], lambda b: pixel_offset(b, 0x7FFFFFFF), "ok", 0),
    ("five icons claiming 5600 x 5600", [i + " - icon.jpg" for i in ICONS],
     lambda b: claiming(b, "jpg", 5600, 5600), "ok", 0),
    ("JPEG 60000 x 60000", ["opening.jpg"], lambda b: claiming(b, "jpg", 60000, 60000), "start", 0),
    ("BMP 60000 x 60000", ["plate5.bmp"], lambda b: claiming(b, "bmp", 60000, 60000), "ok", 0),
    ("GIF 60000 x 60000", ["quorlin.gif"], lambda b: claiming(b, "gif", 60000, 60000), "ok", 0),
]


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def xdo(*args):
    return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": DISPLAY},
                          capture_output=True, text=True, timeout=30).stdout.strip()


def run(pack, way, wait_for_failure=True, before_key=None):
    err = tempfile.TemporaryFile()
    env = {**os.environ, "DISPLAY": DISPLAY, "QT_QPA_PLATFORM": "xcb"}
    proc = subprocess.Popen([os.path.join(BUILD, "posters")], cwd=pack, env=env,
                            stdout=subprocess.DEVNULL, stderr=err)
    start = time.monotonic()
    try:
        if way != "start":
            window = xdo("search", "--sync", "--onlyvisible", "--pid", str(proc.pid))
            window = window.split()[0]
            time.sleep(0.3)
            xdo("windowactivate", "--sync", window)
            if before_key:
                before_key()
            start = time.monotonic()
            xdo("key", "--window", window, "Return")
            if way == "hover":
                target = None
                for _ in range(400):
                    shown = [w for w in xdo("search", "--onlyvisible", "--pid", str(proc.pid)).split()
                             if w != window]
                    if shown:
                        target = shown[0]
                        break
                    time.sleep(0.01)
                time.sleep(0.3)
                start = time.monotonic()
                xdo("mousemove", "--window", target, "87", "116")
        deadline = start + 20
        while time.monotonic() < deadline:
            err.seek(0)
            text = err.read().decode("utf-8", "replace")
            if "Cannot load" in text or not wait_for_failure and time.monotonic() - start > 2:
                elapsed = time.monotonic() - start
                return elapsed, peak_kb(proc.pid), text.strip().splitlines()[-1] if text.strip() else ""
            if proc.poll() is not None:
                break
            time.sleep(0.005)
        err.seek(0)
        return None, -1, err.read().decode("utf-8", "replace")[-300:]
    finally:
        proc.kill()
        proc.wait()


def main():
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        _, normal, _ = run(os.path.join(BUILD, "pack"), "ok", wait_for_failure=False)
        print(f"{'normal start to the main menu':40} {'':>8} {normal / 1024:7.1f} MB")
        for name, files, spoil, way, sparse in CASES:
            work = tempfile.mkdtemp()
            pack = os.path.join(work, "pack")
            shutil.copytree(os.path.join(BUILD, "pack"), pack)
            for f in files:
                path = os.path.join(pack, "Images", f)
                with open(path, "rb") as src:
                    data = spoil(src.read())
                with open(path, "wb") as out:
                    out.write(data)
                    if sparse:
                        out.truncate(sparse)
            elapsed, peak, message = run(pack, way)
            shutil.rmtree(work)
            shown = f"{elapsed * 1000:6.0f} ms" if elapsed is not None else "  no message"
            print(f"{name:40} {shown:>8} {peak / 1024:7.1f} MB  {message[:150]}")
        # The pack in a folder whose name is Latin-1 bytes: no message, the main menu as usual.
        work = tempfile.mkdtemp()
        folder = os.path.join(os.fsencode(work), b"lat\xe9in")
        os.mkdir(folder)
        shutil.copytree(os.fsencode(os.path.join(BUILD, "pack")), os.path.join(folder, b"pack"))
        _, peak, message = run(os.path.join(folder, b"pack"), "ok", wait_for_failure=False)
        shutil.rmtree(work)
        print(f"{'pack in a Latin-1 folder (no failure)':40} {'':>8} {peak / 1024:7.1f} MB  {message[:150]}")
        # The pack deleted once the title window shows; OK then reads the main menu's pictures.
        work = tempfile.mkdtemp()
        pack = os.path.join(work, "pack")
        shutil.copytree(os.path.join(BUILD, "pack"), pack)
        elapsed, peak, message = run(pack, "ok", before_key=lambda: shutil.rmtree(pack))
        shutil.rmtree(work, ignore_errors=True)
        shown = f"{elapsed * 1000:6.0f} ms" if elapsed is not None else "  no message"
        print(f"{'pack deleted while running':40} {shown:>8} {peak / 1024:7.1f} MB  {message[:150]}")
    finally:
        xvfb.kill()


if __name__ == "__main__":
    main()
