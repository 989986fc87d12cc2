#!/usr/bin/env python3
"""Includes follow links: every quoted #include of a project header must name
a header of a target the including file's target links.

    check_includes.py BUILD/orvane-targets.json [MORE.json ...]

Reads the targets the configure step wrote (cmake/Orvane.cmake,
orvane_write_targets; pass the fuzz build's file too to cover the fuzz
targets), gives every project source and header file its target, and checks
each include against the including target's link closure:

- a source file, or a header of an executable, may include the headers of its
  own target and of everything it links, directly or through what those
  targets link PUBLIC (a PRIVATE link's headers stay with the target that
  made it);
- a header of a library may include only what the library's dependents get
  too: itself and what it links PUBLIC, so a header that needs another
  target's header is what makes a link PUBLIC.

A header belongs to the target that lists it, else to the target building the
.cpp of the same name beside it, else to the library (or, with none, the
program) that builds the .cpp files of its folder, else to that of the
nearest folder above. It also fails on a cycle in the link graph. Prints nothing but
a count when all is well; exits 1 with one line per fault otherwise.
"""

import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCE_EXT = (".c", ".cc", ".cpp", ".cxx")
HEADER_EXT = (".h", ".hh", ".hpp", ".hxx")
LIBRARY_TYPES = ("STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY", "MODULE_LIBRARY")


def load(paths):
    """The union of the targets of one or more builds (same names, same links)."""
    targets = {}
    root = None
    build_dirs = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        root = root or data["source_dir"]
        build_dirs.append(data["binary_dir"])
        for name, t in data["targets"].items():
            if name not in targets:
                targets[name] = {k: list(v) if isinstance(v, list) else v for k, v in t.items()}
                continue
            merged = targets[name]
            for key in ("sources", "includes", "link", "interface"):
                merged[key] += [x for x in t[key] if x not in merged[key]]
    return root, build_dirs, targets


def closures(targets):
    """Per target: what dependents get (public) and what it may use itself (full)."""
    public = {}

    def public_of(name, stack=()):
        if name in public:
            return public[name]
        if name in stack or name not in targets:
            return {name}
        seen = {name}
        for dep in targets[name]["interface"]:
            seen |= public_of(dep, stack + (name,))
        public[name] = seen
        return seen

    full = {}
    for name, t in targets.items():
        seen = set(public_of(name))
        for dep in t["link"]:
            seen |= public_of(dep)
        full[name] = seen
    return public, full


def find_cycles(targets):
    """Cycles among the project's targets' direct links (Tarjan's components)."""
    index, low, on_stack, stack, cycles = {}, {}, set(), [], []
    counter = [0]

    def edges(name):
        t = targets[name]
        return [d for d in dict.fromkeys(t["link"] + t["interface"]) if d in targets and d != name]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges(v):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1 or v in edges(v):
                cycles.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for name in sorted(targets):
        if name not in index:
            visit(name)
    return cycles


def file_owners(root, targets):
    """Every project file a target lists, and the folders its files are in."""
    listed = {}
    folders = {}
    for name, t in targets.items():
        for s in t["sources"]:
            s = os.path.normpath(s)
            if not s.startswith(root + os.sep):
                continue
            listed.setdefault(s, set()).add(name)
            # A folder belongs to what builds its files; a header-only
            # target owns the headers it lists and no more.
            if s.endswith(SOURCE_EXT):
                folders.setdefault(os.path.dirname(s), set()).add(name)
    return listed, folders


def owner_of(path, root, targets, listed, folders):
    if path in listed:
        return listed[path]
    stem, _ = os.path.splitext(path)
    for ext in SOURCE_EXT:
        if stem + ext in listed:
            return listed[stem + ext]
    d = os.path.dirname(path)
    while d.startswith(root):
        if d in folders:
            libs = {n for n in folders[d] if targets[n]["type"] in LIBRARY_TYPES}
            return libs or folders[d]
        if d == root:
            break
        d = os.path.dirname(d)
    return set()


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root, build_dirs, targets = load(argv[1:])
    root = os.path.normpath(root)
    build_dirs = [os.path.normpath(b) for b in build_dirs]
    public, full = closures(targets)
    listed, folders = file_owners(root, targets)

    all_roots = []
    for t in targets.values():
        for d in t["includes"]:
            d = os.path.normpath(d)
            if d.startswith(root) and d not in all_roots:
                all_roots.append(d)

    def include_roots(name):
        dirs = list(targets[name]["includes"])
        for dep in full[name]:
            if dep in targets:
                dirs += targets[dep]["includes"]
        return [os.path.normpath(d) for d in dict.fromkeys(dirs)]

    roots_of = {name: include_roots(name) for name in targets}

    def in_project(path):
        return path.startswith(root + os.sep) and not any(path.startswith(b + os.sep) for b in build_dirs)

    # Every project file a target compiles, and every header beside them or
    # below the project's include folders.
    files = {p for p in listed if in_project(p)}
    for d in all_roots + sorted(folders):
        if not in_project(d + os.sep + "x"):
            continue
        for dirpath, dirnames, filenames in os.walk(d):
            dirnames[:] = [x for x in dirnames if in_project(os.path.join(dirpath, x, "x"))]
            for fn in filenames:
                if fn.endswith(HEADER_EXT):
                    files.add(os.path.join(dirpath, fn))

    faults = []
    unowned = set()
    checked = 0
    for path in sorted(files):
        owners = owner_of(path, root, targets, listed, folders)
        if not owners:
            unowned.add(path)
            continue
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        rel = os.path.relpath(path, root)
        is_header = path.endswith(HEADER_EXT)
        for m in INCLUDE.finditer(text):
            quote, inc = m.group(1), m.group(2)
            line = text.count("\n", 0, m.start()) + 1
            for name in sorted(owners):
                candidates = ([os.path.dirname(path)] if quote == '"' else []) + roots_of[name] + all_roots
                target_file = None
                for d in candidates:
                    p = os.path.normpath(os.path.join(d, inc))
                    if os.path.isfile(p):
                        target_file = p
                        break
                if target_file is None or not in_project(target_file):
                    continue
                checked += 1
                inc_owners = owner_of(target_file, root, targets, listed, folders)
                if not inc_owners:
                    unowned.add(target_file)
                    continue
                lib_header = is_header and targets[name]["type"] in LIBRARY_TYPES
                allowed = public[name] if lib_header else full[name]
                if inc_owners & allowed:
                    continue
                need = "/".join(sorted(inc_owners))
                how = "PUBLIC link" if lib_header and inc_owners & full[name] else "link"
                faults.append(f"{rel}:{line}: {name} includes \"{inc}\" of {need} without a {how} to it")

    for path in sorted(unowned):
        faults.append(f"{os.path.relpath(path, root)}: belongs to no target")
    for cycle in find_cycles(targets):
        faults.append("link cycle: " + " <-> ".join(cycle))

    if faults:
        print("\n".join(faults))
        print(f"{len(faults)} fault(s): an include must name a header of a linked target, and links must not form a cycle")
        return 1
    print(f"{checked} project includes in {len(files)} files of {len(targets)} targets follow the links; no link cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
