#!/usr/bin/python3
"""What a screen reader finds of one running program, over AT-SPI.

Usage:
  atspi.py PID tree                  every shown window of the program and what it holds, one line
                                     an object: role, name, "disabled" and "focusable" where it is,
                                     its actions
  atspi.py PID press WINDOW NAME     calls the default action of the first shown push button, radio
                                     button or check box NAME in the window WINDOW
  atspi.py bus ADDRESS               answers on the D-Bus session as the accessibility bus's launcher
                                     does: ADDRESS is the bus, and accessibility is on; says "ready"
                                     once it answers, and runs until it is ended
"""
import sys
import time

import pyatspi


def application(pid, seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    sys.exit("no application of process %d on the accessibility bus" % pid)


def shown(o):
    return o is not None and o.getState().contains(pyatspi.STATE_SHOWING)


def describe(o):
    line = '%s "%s"' % (o.getRoleName(), o.name)
    if not o.getState().contains(pyatspi.STATE_ENABLED):
        line += " disabled"
    if o.getState().contains(pyatspi.STATE_FOCUSABLE):
        line += " focusable"
    try:
        action = o.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if names:
            line += " [%s]" % ", ".join(names)
    except NotImplementedError:
        pass
    return line


def walk(o, depth):
    for child in o:
        if shown(child):
            print("  " * depth + describe(child))
            walk(child, depth + 1)


def find(o, role, name):
    for child in o:
        if not shown(child):
            continue
        if child.getRoleName() == role and child.name == name:
            return child
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def serve_bus(address):
    from gi.repository import Gio, GLib

    node = Gio.DBusNodeInfo.new_for_xml("""<node>
      <interface name="org.a11y.Bus">
        <method name="GetAddress"><arg type="s" direction="out"/></method>
      </interface>
      <interface name="org.a11y.Status">
        <property name="IsEnabled" type="b" access="read"/>
        <property name="ScreenReaderEnabled" type="b" access="read"/>
      </interface>
    </node>""")
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(connection, sender, path, interface, method, parameters, invocation):
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def get(connection, sender, path, interface, name):
        return GLib.Variant("b", True)

    for interface in node.interfaces:
        connection.register_object("/org/a11y/bus", interface, call, get, None)

    def owned(connection, name):
        print("ready", flush=True)

    def lost(connection, name):
        sys.exit("cannot own %s on the D-Bus session" % name)

    Gio.bus_own_name_on_connection(connection, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, owned, lost)
    GLib.MainLoop().run()


def main():
    if sys.argv[1:2] == ["bus"]:
        serve_bus(sys.argv[2])
        return
    pid, command = int(sys.argv[1]), sys.argv[2]
    app = application(pid)
    windows = [w for w in app if shown(w)]
    if command == "tree":
        for w in windows:
            print(describe(w))
            walk(w, 1)
    elif command == "press":
        window, name = sys.argv[3], sys.argv[4]
        for w in windows:
            if w.name == window:
                target = None
                for role in ("push button", "radio button", "check box"):
                    if target is None:
                        target = find(w, role, name)
                if target is None:
                    sys.exit("no push button, radio button or check box %r in the window %r"
                             % (name, window))
                target.queryAction().doAction(0)
                print("pressed %r" % name)
                return
        sys.exit("no shown window %r" % window)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
