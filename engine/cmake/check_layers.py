#!/usr/bin/env python3
"""Fails when an engine file includes a folder above its own.

The folders of engine/src are layers, lowest first; a file may include its own layer and those
below it. The module interface (engine/include/) is declared over the model alone; the editor,
which does the module functions' work, the module and the binding see it. The binding
(engine/wasm/) sees only the interface and the model. Usage: check_layers.py ENGINE_DIR
"""
import re
import sys
from pathlib import Path

LAYERS = ["model", "geometry", "stitch", "file", "history", "edit", "editor", "module"]
INTERFACE = "include"
# Besides the layers below them: who may include what.
EXTRA = {"editor": {INTERFACE}, "module": {INTERFACE}, INTERFACE: {"model"}, "wasm": {INTERFACE, "model"}}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def allowed(folder):
    if folder in LAYERS:
        return set(LAYERS[: LAYERS.index(folder) + 1]) | EXTRA.get(folder, set())
    return {folder} | EXTRA.get(folder, set())


def folder_of(path, engine):
    """The layer of a file of engine/src, or "include" or "wasm"."""
    parts = path.resolve().relative_to(engine.resolve()).parts
    return parts[1] if parts[0] == "src" else parts[0]


def target_of(include, engine, here):
    """The folder of the file an include names, searched as the compiler does (None: not an engine file)."""
    for base in (here.parent, engine / "src", engine / INTERFACE):
        if (base / include).is_file():
            return folder_of(base / include, engine)
    return None


def main():
    engine = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    files = [(f, f.relative_to(engine / "src").parts[0]) for f in sorted((engine / "src").rglob("*")) if f.is_file()]
    files += [(f, INTERFACE) for f in sorted((engine / INTERFACE).rglob("*")) if f.is_file()]
    files += [(f, "wasm") for f in sorted((engine / "wasm").glob("*.[ch]*")) if f.suffix in (".h", ".cpp")]
    wrong = []
    for path, folder in files:
        text = path.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            target = target_of(match.group(1), engine, path)
            if target is None:
                wrong.append(f"{path.relative_to(engine)}: {match.group(1)} is no file of the engine")
                continue
            if target not in allowed(folder):
                line = text.count("\n", 0, match.start()) + 1
                wrong.append(f"{path.relative_to(engine)}:{line}: {folder} includes {match.group(1)} ({target})")
    order = " <- ".join(LAYERS + ["wasm"])
    if wrong:
        print(f"engine includes against the order {order}:")
        print("\n".join(wrong))
        return 1
    print(f"{len(files)} files follow the order {order}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
