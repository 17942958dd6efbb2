#!/usr/bin/env python3
"""Prints the accessible tree of a running program as a screen reader reads it (AT-SPI).

Usage: scripts/a11y-tree.py [application name, default KelmoraFp] [--all]
       scripts/a11y-tree.py --press NAME   (presses a button, as a screen reader's user would)
Lists objects that are showing (all of them with --all): role, name, states worth knowing,
actions and value. Start the program with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on the same
session bus (scripts/a11y-tree.sh does both under Xvfb).
"""
import sys

import pyatspi

KEPT_STATES = {
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_SENSITIVE: None,  # shown as "disabled" when missing
}


def describe(node):
    states = node.getState()
    words = [name for state, name in KEPT_STATES.items() if name and states.contains(state)]
    if not states.contains(pyatspi.STATE_SENSITIVE):
        words.append("disabled")
    line = f"{node.getRoleName()} \"{node.name}\""
    if words:
        line += " [" + ", ".join(words) + "]"
    try:
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if names:
            line += " actions: " + ",".join(names)
    except NotImplementedError:
        pass
    try:
        value = node.queryValue()
        line += f" value {value.currentValue:g} of {value.minimumValue:g}..{value.maximumValue:g}"
    except NotImplementedError:
        pass
    return line


def walk(node, depth, everything):
    if node is None:
        return
    if not everything and depth > 1 and not node.getState().contains(pyatspi.STATE_SHOWING):
        return
    print("  " * depth + describe(node))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, everything)


def press(node, name):
    """Presses the first showing push button called `name`; True when one was found."""
    if node is None:
        return False
    if node.getRoleName() == "push button" and node.name == name:
        node.queryAction().doAction(0)
        return True
    return any(press(node.getChildAtIndex(i), name) for i in range(node.childCount))


def main():
    if sys.argv[1:2] == ["--press"]:
        desktop = pyatspi.Registry.getDesktop(0)
        return 0 if any(app is not None and press(app, sys.argv[2]) for app in desktop) else 1
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    wanted = args[0] if args else "KelmoraFp"
    everything = "--all" in sys.argv
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == wanted:
            walk(app, 0, everything)
            return 0
    print(f"no application named {wanted} on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
