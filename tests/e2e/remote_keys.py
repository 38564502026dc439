# Keys for a headless mutter on Wayland, through its RemoteDesktop D-Bus API: one session, held while
# this runs (mutter ends a session whose client leaves). Reads key names, one a line ("Return",
# "shift+Tab"); answers "ready" once, then "done" after each key.
import sys
import time

from gi.repository import Gio, GLib

KEYSYMS = {"Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "F1": 0xFFBE, "F11": 0xFFC8, "shift": 0xFFE1,
           "super": 0xFFEB, "h": 0x68}
NAME = "org.gnome.Mutter.RemoteDesktop"

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
desktop = Gio.DBusProxy.new_sync(bus, 0, None, NAME, "/org/gnome/Mutter/RemoteDesktop", NAME, None)
path = desktop.call_sync("CreateSession", None, 0, -1, None).unpack()[0]
session = Gio.DBusProxy.new_sync(bus, 0, None, NAME, path, NAME + ".Session", None)
session.call_sync("Start", None, 0, -1, None)


def key(keysym, pressed):
    session.call_sync("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, pressed)), 0, -1, None)


# mutter makes the seat's keyboard at the first key: one that does nothing, so that no key of the
# test is the one a program's keyboard comes too late for.
key(KEYSYMS["shift"], True)
key(KEYSYMS["shift"], False)
time.sleep(0.5)
print("ready", flush=True)


for line in sys.stdin:
    *held, name = line.strip().split("+")
    for h in held:
        key(KEYSYMS[h], True)
    key(KEYSYMS[name], True)
    key(KEYSYMS[name], False)
    for h in reversed(held):
        key(KEYSYMS[h], False)
    print("done", flush=True)
