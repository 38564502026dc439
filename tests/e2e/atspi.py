#!/usr/bin/python3
"""What a screen reader finds of one running program, over AT-SPI.

Usage:
  atspi.py PID tree                  every shown window of the program and what it holds, one line
                                     an object: role, name, "disabled" and "focusable" where it is,
                                     its actions
  atspi.py PID press WINDOW NAME     calls the default action of the first shown push button NAME
                                     in the window WINDOW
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


def main():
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
                target = find(w, "push button", name)
                if target is None:
                    sys.exit("no push button %r in the window %r" % (name, window))
                target.queryAction().doAction(0)
                print("pressed %r" % name)
                return
        sys.exit("no shown window %r" % window)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
