#!/usr/bin/env python3
"""Writes DXF drawings with ezdxf and, beside each, what ezdxf itself reads back from it.

Usage: gen_dxf_fixtures.py OUT_DIR            test drawings, their expectations, manifest.json
       gen_dxf_fixtures.py --big FILE [MB]     one large R2000 drawing (default 10 MB) for the benchmark

Every expectation is taken from ezdxf's own reading of the saved file, in the reader's terms:
objects in file order, block references holding their block's objects, LWPOLYLINEs with
per-vertex widths and unsupported entity types left out.
"""
import json
import math
import os
import random
import sys

import ezdxf


def pt(v):
    return [float(v[0]), float(v[1])]


def add_layers(doc):
    doc.layers.add("SEW", color=1)
    doc.layers.add("GUIDE", color=5)
    doc.layers.add("Mixed Case-Name", color=30)
    off = doc.layers.add("OFFLAYER", color=3)
    off.off()  # stored as a negative colour
    doc.layers.add("UNUSED", color=7)


def populate_common(doc, msp):
    """Entities every DXF version knows."""
    msp.add_line((0, 0), (100.25, 50.5), dxfattribs={"layer": "SEW"})
    msp.add_line((-12.345678901234567, 3.3), (7.1e-3, -2.5e3), dxfattribs={"layer": "GUIDE", "color": 2})
    msp.add_arc((10, 20), 5.5, 30, 300, dxfattribs={"layer": "SEW"})
    msp.add_arc((-1, -1), 2, 350, 10, dxfattribs={"layer": "Mixed Case-Name"})
    msp.add_circle((3, 4), 1.75, dxfattribs={"layer": "OFFLAYER"})
    # 2D polylines: straight, with bulges, closed, curve-fit vertices, smooth.
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], dxfattribs={"layer": "SEW"})
    msp.add_polyline2d([(0, 0, 0, 0, 1.0), (10, 0, 0, 0, 0), (10, 10, 0, 0, -0.5)], format="xyseb",
                       close=True, dxfattribs={"layer": "GUIDE"})
    fit = msp.add_polyline2d([(0, 0), (5, 5), (10, 0), (15, 5)], dxfattribs={"layer": "SEW"})
    fit.dxf.flags = fit.dxf.flags | 2 | 4
    fit.dxf.smooth_type = 6
    for i, v in enumerate(fit.vertices):
        if i % 2 == 1:
            v.dxf.flags = 1
    msp.add_solid([(0, 0), (4, 0), (0, 3), (4, 3)], dxfattribs={"layer": "SEW", "color": 4})
    msp.add_solid([(10, 0), (14, 0), (12, 3)], dxfattribs={"layer": "GUIDE"})
    msp.add_text("passed over", dxfattribs={"layer": "SEW"})
    msp.add_point((1, 2), dxfattribs={"layer": "SEW"})


def define_blocks(doc, with_attdef):
    # OUTER is defined before INNER and holds an INSERT of INNER (and, with_attdef, an ATTDEF whose
    # tag is "INNER"): the definition of INNER must be found as the BLOCK named so, not as some
    # other group 2 with that value.
    outer = doc.blocks.new("OUTER", base_point=(5, 5))
    if with_attdef:
        outer.add_attdef("INNER", (0, 0), dxfattribs={"layer": "SEW"})
    outer.add_line((5, 5), (15, 5), dxfattribs={"layer": "0"})
    outer.add_blockref("INNER", (20, 0), dxfattribs={"layer": "GUIDE", "rotation": 45})
    outer.add_circle((0, 0), 2, dxfattribs={"layer": "SEW"})
    inner = doc.blocks.new("INNER", base_point=(0, 0))
    inner.add_line((0, 0), (10, 0), dxfattribs={"layer": "0"})
    inner.add_arc((0, 0), 3, 0, 90, dxfattribs={"layer": "Mixed Case-Name"})
    doc.blocks.new("EMPTY")


def populate_inserts(doc, msp):
    msp.add_blockref("INNER", (100, 100), dxfattribs={"layer": "SEW", "rotation": 90})
    msp.add_blockref("OUTER", (-50, 25), dxfattribs={"layer": "GUIDE"})
    msp.add_blockref("INNER", (0, 0), dxfattribs={"layer": "SEW", "xscale": 2, "yscale": 0.5})
    arr = msp.add_blockref("INNER", (1, 1), dxfattribs={"layer": "SEW"})
    arr.dxf.row_count = 3
    arr.dxf.column_count = 2
    arr.dxf.row_spacing = 12.5
    arr.dxf.column_spacing = 7.25
    msp.add_blockref("EMPTY", (0, 0), dxfattribs={"layer": "SEW"})


def populate_modern(doc, msp):
    """Entities of R2000 and later."""
    msp.add_lwpolyline([(0, 0), (20, 0), (20, 10), (0, 10)], close=True, dxfattribs={"layer": "SEW"})
    msp.add_lwpolyline([(0, 0, 0, 0, 0.414), (10, 0, 0, 0, 0), (10, 10, 0, 0, -1)], format="xyseb",
                       dxfattribs={"layer": "GUIDE", "const_width": 0.5})
    # per-vertex widths: left out by the reader
    msp.add_lwpolyline([(0, 0, 1, 2), (5, 5, 0, 0)], format="xyse", dxfattribs={"layer": "SEW"})
    msp.add_ellipse((50, 50), major_axis=(20, 5), ratio=0.4, start_param=0.5, end_param=5.0,
                    dxfattribs={"layer": "SEW"})
    msp.add_ellipse((-5, 0), major_axis=(0, 8), ratio=0.25, dxfattribs={"layer": "GUIDE"})
    msp.add_spline([(0, 0), (10, 10), (20, 0), (30, 10)], dxfattribs={"layer": "SEW"})
    sp = msp.add_spline([(0, 0), (1, 3), (4, 4)], dxfattribs={"layer": "GUIDE"})
    sp.dxf.start_tangent = (1, 0, 0)
    sp.dxf.end_tangent = (0, -1, 0)
    msp.add_open_spline([(0, 0), (2, 5), (6, 5), (8, 0), (10, -3), (14, 2), (16, 0)], degree=3,
                        dxfattribs={"layer": "SEW"})
    msp.add_mline([(0, 0), (10, 0), (10, 10)], dxfattribs={"layer": "SEW"})
    hatch = msp.add_hatch(color=2, dxfattribs={"layer": "SEW"})
    hatch.paths.add_polyline_path([(0, 0), (5, 0), (5, 5)], is_closed=True)
    msp.add_mtext("passed over too", dxfattribs={"layer": "GUIDE"})
    ref = msp.add_blockref("TAGGED", (7, 7), dxfattribs={"layer": "SEW"})
    ref.add_auto_attribs({"NAME": "value"})


def define_tagged(doc):
    tagged = doc.blocks.new("TAGGED", base_point=(1, 1))
    tagged.add_attdef("NAME", (0, 0))
    tagged.add_line((1, 1), (2, 2), dxfattribs={"layer": "SEW"})


# ------------------------------------------------------------------ expectations

def dump_entity(doc, e):
    t = e.dxftype()
    d = {"layer": e.dxf.layer, "color": e.dxf.get("color", 256)}
    if t == "LINE":
        d.update(type="LINE", start=pt(e.dxf.start), end=pt(e.dxf.end))
    elif t == "ARC":
        d.update(type="ARC", center=pt(e.dxf.center), radius=e.dxf.radius, start_angle=e.dxf.start_angle,
                 end_angle=e.dxf.end_angle)
    elif t == "CIRCLE":
        d.update(type="CIRCLE", center=pt(e.dxf.center), radius=e.dxf.radius)
    elif t == "ELLIPSE":
        d.update(type="ELLIPSE", center=pt(e.dxf.center), major_axis=pt(e.dxf.major_axis), ratio=e.dxf.ratio,
                 start_param=e.dxf.start_param, end_param=e.dxf.end_param)
    elif t == "LWPOLYLINE":
        pts = list(e.get_points("xyseb"))
        if any(p[2] or p[3] for p in pts):
            return None
        d.update(type="POLYLINE", closed=bool(e.closed), smooth=False,
                 vertices=[{"kind": 1 if abs(p[4]) > 1e-12 else 0, "point": [p[0], p[1]], "bulge": p[4]} for p in pts])
        d["color"] = e.dxf.get("color", 256)
    elif t == "POLYLINE":
        verts = []
        for v in e.vertices:
            bulge = v.dxf.get("bulge", 0.0)
            kind = 1 if abs(bulge) > 1e-12 else 0
            if v.dxf.get("flags", 0) & 1:
                kind = 2
            verts.append({"kind": kind, "point": pt(v.dxf.location), "bulge": bulge})
        flags = e.dxf.get("flags", 0)
        d.update(type="POLYLINE", closed=bool(flags & 1),
                 smooth=bool(flags & 4) or e.dxf.get("smooth_type", 0) != 0, vertices=verts)
    elif t == "SOLID":
        v = [pt(e.dxf.vtx0), pt(e.dxf.vtx1), pt(e.dxf.vtx2), pt(e.dxf.get("vtx3", e.dxf.vtx2))]
        # outline order: first, second, fourth, third
        d.update(type="SOLID", corners=[v[0], v[1], v[3], v[2]])
    elif t == "SPLINE":
        st = e.dxf.get("start_tangent")
        en = e.dxf.get("end_tangent")
        d.update(type="SPLINE", flags=e.dxf.get("flags", 0), degree=e.dxf.get("degree", 0),
                 control_points=[pt(p) for p in e.control_points], fit_points=[pt(p) for p in e.fit_points],
                 knots=[float(k) for k in e.knots], start_tangent=pt(st) if st is not None else [0.0, 0.0],
                 end_tangent=pt(en) if en is not None else [0.0, 0.0])
    elif t == "INSERT":
        block = doc.blocks.get(e.dxf.name)
        children = [c for c in (dump_entity(doc, x) for x in block) if c is not None]
        if not children:
            return None
        d.update(type="INSERT", name=e.dxf.name, insert=pt(e.dxf.insert), rotation=e.dxf.get("rotation", 0.0),
                 xscale=e.dxf.get("xscale", 1.0), yscale=e.dxf.get("yscale", 1.0),
                 row_count=e.dxf.get("row_count", 1), column_count=e.dxf.get("column_count", 1),
                 row_spacing=e.dxf.get("row_spacing", 0.0), column_spacing=e.dxf.get("column_spacing", 0.0),
                 base_point=pt(block.block.dxf.base_point), block_flags=block.block.dxf.get("flags", 0),
                 objects=children)
        del d["color"]  # an INSERT's colour is not read
    else:
        return None
    return d


def layer_info(objects, seen, out, colors):
    for o in objects:
        if o["layer"] not in seen:
            seen.add(o["layer"])
            out.append({"name": o["layer"], "color": colors.get(o["layer"], 256)})
        if o["type"] == "INSERT":
            layer_info(o["objects"], seen, out, colors)


def expectation(path):
    doc = ezdxf.readfile(path)
    objects = [o for o in (dump_entity(doc, e) for e in doc.modelspace()) if o is not None]
    colors = {layer.dxf.name: layer.dxf.color for layer in doc.layers}
    info = []
    layer_info(objects, set(), info, colors)
    return {"objects": objects, "layer_colors": colors, "layer_info": info}


def build(version):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    add_layers(doc)
    modern = version != "R12"
    define_blocks(doc, with_attdef=True)
    if modern:
        define_tagged(doc)
    populate_common(doc, msp)
    populate_inserts(doc, msp)
    if modern:
        populate_modern(doc, msp)
    return doc


# ------------------------------------------------------------------ import placement

def build_import(version):
    """Entities whose placement the import test checks, with rotated, nested and offset blocks."""
    doc = ezdxf.new(version)
    doc.layers.add("SEW", color=1)
    doc.layers.add("GUIDE", color=5)
    inner = doc.blocks.new("INNER", base_point=(2, 1))
    inner.add_line((2, 1), (12, 1), dxfattribs={"layer": "0"})
    inner.add_arc((2, 1), 3, 0, 90, dxfattribs={"layer": "GUIDE"})
    inner.add_circle((4, 4), 1.5, dxfattribs={"layer": "0"})
    outer = doc.blocks.new("OUTER", base_point=(0, 0))
    outer.add_blockref("INNER", (5, 0), dxfattribs={"layer": "0", "rotation": 30})
    outer.add_line((0, 0), (0, -7.5), dxfattribs={"layer": "SEW"})
    msp = doc.modelspace()
    msp.add_line((-3.25, 4), (17.5, -2.05), dxfattribs={"layer": "SEW"})
    msp.add_arc((10, 10), 4.5, 200, 40, dxfattribs={"layer": "GUIDE"})
    msp.add_circle((-20, 5), 2.25, dxfattribs={"layer": "SEW"})
    pts = [(0, 0), (12.5, 3), (20, -8), (31.05, -8)]
    if version == "R12":
        msp.add_polyline2d(pts, dxfattribs={"layer": "GUIDE"})
    else:
        msp.add_lwpolyline(pts, dxfattribs={"layer": "GUIDE"})
    msp.add_blockref("OUTER", (100, 50), dxfattribs={"layer": "SEW", "rotation": 90})
    msp.add_blockref("INNER", (-40, -30), dxfattribs={"layer": "GUIDE"})
    msp.add_blockref("INNER", (60, -60), dxfattribs={"layer": "0", "rotation": -45})
    msp.add_blockref("OUTER", (0, 120), dxfattribs={"layer": "GUIDE", "rotation": 200})
    return doc


def placed_outlines(doc):
    """Per outline of the import (all layers, unit 1, scale 1): its layer, and the points to check
    in engine units (0.05 mm), with the block transformations ezdxf itself applies."""
    out = []

    def u(v):
        return [v[0] * 20.0, v[1] * 20.0]

    def walk(entities, holder):
        for e in entities:
            layer = e.dxf.layer
            if holder is not None and layer == "0":
                layer = holder
            t = e.dxftype()
            if t == "INSERT":
                walk(e.virtual_entities(), layer)
            elif t == "LINE":
                out.append({"layer": layer, "type": t, "first": u(e.dxf.start), "last": u(e.dxf.end)})
            elif t == "ARC":
                out.append({"layer": layer, "type": t, "first": u(e.start_point), "last": u(e.end_point)})
            elif t == "CIRCLE":
                out.append({"layer": layer, "type": t, "center": u(e.dxf.center), "radius": e.dxf.radius * 20.0})
            elif t == "LWPOLYLINE":
                p = list(e.get_points("xy"))
                out.append({"layer": layer, "type": "POLYLINE", "first": u(p[0]), "last": u(p[-1])})
            elif t == "POLYLINE":
                p = [v.dxf.location for v in e.vertices]
                out.append({"layer": layer, "type": "POLYLINE", "first": u(p[0]), "last": u(p[-1])})

    walk(doc.modelspace(), None)
    return out


def write_import_set(out_dir):
    manifest = []
    for version in ("R12", "R2000"):
        name = f"import_{version.lower()}.dxf"
        path = os.path.join(out_dir, name)
        build_import(version).saveas(path)
        exp_name = name + ".placed.json"
        with open(os.path.join(out_dir, exp_name), "w") as f:
            json.dump(placed_outlines(ezdxf.readfile(path)), f, indent=1)
        manifest.append({"file": name, "expect": exp_name, "version": version})
    with open(os.path.join(out_dir, "import_manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)


# ------------------------------------------------------------------ curves

def curve_cases():
    """(layer, kind, how to add it) per case; kind is what the import makes of it: "none",
    "circle", "ellipse" or "polyline". Each case is on a layer of its own."""
    c = (10.0, 20.0)
    cases = []

    def ellipse(name, major, ratio, start, end, kind="polyline"):
        cases.append((name, kind, lambda m, l: m.add_ellipse(c, major_axis=major, ratio=ratio, start_param=start,
                                                             end_param=end, dxfattribs={"layer": l})))

    q = math.pi / 2
    ellipse("E_QUARTER", (12, 0), 0.5, 0.0, q)
    ellipse("E_QUARTER_THROUGH_ZERO", (12, 0), 0.5, 3 * q, 0.0)
    ellipse("E_HALF_UPPER", (12, 0), 0.5, 0.0, math.pi)
    ellipse("E_HALF_LOWER", (12, 0), 0.5, math.pi, 0.0)
    ellipse("E_ROTATED_QUARTER", (6, 8), 0.4, 0.25 * math.pi, 0.75 * math.pi)
    ellipse("E_ROTATED_HALF_THROUGH_ZERO", (-8, 6), 0.3, 5.5, 2.36)
    ellipse("E_NEGATIVE_PARAMS", (0, 9), 0.6, -2.0, -0.5)
    ellipse("E_ENDS_MEET", (12, 0), 0.5, 0.3, 0.3 + 2 * math.pi - 1e-9, kind="ellipse")

    def arc(name, centre, r, a0, a1, kind):
        cases.append((name, kind, lambda m, l: m.add_arc(centre, r, a0, a1, dxfattribs={"layer": l})))

    arc("A_ALMOST_FULL", (10, 10), 2.5, 270, 269.99999427, "circle")
    arc("A_ALMOST_FULL_OFF_GRID", (3.33, -7.77), 4.1, 45, 44.99999, "circle")
    arc("A_FULL", (10, 10), 2.5, 0, 360, "circle")
    arc("A_FULL_NEGATIVE", (10, 10), 6, -90, 270, "circle")
    arc("A_NO_SWEEP", (10, 10), 2.5, 30, 30, "none")
    arc("A_LARGE_ALMOST_FULL", (0, 0), 100, 0, 359.9, "polyline")
    arc("A_THREE_QUARTERS", (-5, 5), 7.5, 10, 280, "polyline")

    def spline(name, make):
        cases.append((name, "polyline", make))

    wave = [(6 * math.cos(a) * (1 + 0.25 * math.sin(5 * a)), 6 * math.sin(a) * (1 + 0.25 * math.sin(5 * a)))
            for a in (i * 1.75 * math.pi / 24 for i in range(25))]
    spline("S_CLAMPED_25", lambda m, l: m.add_open_spline(wave, degree=3, dxfattribs={"layer": l}))
    corner = [(0, 0), (2, 4), (5, 5), (7, 2), (8, 6), (10, 8), (12, 3), (14, 5), (15, 0), (18, 2)]
    spline("S_REPEATED_KNOTS", lambda m, l: m.add_open_spline(
        corner, degree=3, knots=[0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4], dxfattribs={"layer": l}))
    spline("S_DEGREE_2_UNEVEN_KNOTS", lambda m, l: m.add_open_spline(
        corner[:7], degree=2, knots=[0, 0, 0, 0.5, 2, 2.25, 4, 5, 5, 5], dxfattribs={"layer": l}))
    spline("S_DEGREE_1", lambda m, l: m.add_open_spline(corner[:5], degree=1, dxfattribs={"layer": l}))

    def closed(m, l):
        s = m.add_spline(dxfattribs={"layer": l})
        s.set_closed([(x, y, 0) for x, y in wave[::3]], degree=3)
        return s

    spline("S_CLOSED_PERIODIC", closed)

    def unclamped(m, l):
        s = m.add_spline(dxfattribs={"layer": l})
        s.set_uniform([(x, y, 0) for x, y in corner], degree=3)
        return s

    spline("S_UNCLAMPED_UNIFORM", unclamped)
    spline("S_DEGREE_5", lambda m, l: m.add_open_spline(wave[:14], degree=5, dxfattribs={"layer": l}))

    # block references: plain ones with spacing 1.0, a true array, curves in turned and nested blocks
    def insert(name, block, at, kind="polyline", **attribs):
        def make(m, l):
            ref = m.add_blockref(block, at, dxfattribs={"layer": l, **attribs})
            return ref
        cases.append((name, kind, make))

    insert("I_SPACING_ONLY", "FRAME", (30, 40), row_spacing=1.0, column_spacing=1.0)
    insert("I_SPACING_COUNTS_1", "FRAME", (-30, 40), row_spacing=1.0, column_spacing=1.0, row_count=1, column_count=1)
    insert("I_ARRAY_2_BY_3", "FRAME", (0, -40), "none", row_spacing=12.0, column_spacing=20.0, row_count=3,
           column_count=2)
    insert("I_TURNED_CURVES", "CURVES", (40, 10), rotation=30)
    insert("I_NESTED_TURNED_CURVES", "OUTER_CURVES", (-20, -10), rotation=-50)
    return cases


def define_curve_blocks(doc):
    frame = doc.blocks.new("FRAME", base_point=(0, 0))
    frame.add_line((0, 0), (20, 0), dxfattribs={"layer": "0"})
    frame.add_line((20, 0), (20, 10), dxfattribs={"layer": "0"})
    frame.add_arc((10, 10), 10, 0, 180, dxfattribs={"layer": "0"})
    curves = doc.blocks.new("CURVES", base_point=(1, 2))
    curves.add_open_spline([(1, 2), (3, 7), (6, 1), (9, 6), (12, 2), (13, 8)], degree=3, dxfattribs={"layer": "0"})
    curves.add_ellipse((5, 5), major_axis=(7, 2), ratio=0.45, start_param=0.4, end_param=2.9,
                       dxfattribs={"layer": "0"})
    outer = doc.blocks.new("OUTER_CURVES", base_point=(0, 0))
    outer.add_blockref("CURVES", (4, 3), dxfattribs={"layer": "0", "rotation": 15})


def flat(entity, out):
    """ezdxf's own flattening of an entity (block references expanded), in engine units."""
    t = entity.dxftype()
    if t == "INSERT":
        for v in entity.virtual_entities():
            flat(v, out)
        return
    if t == "LINE":
        pts = [entity.dxf.start, entity.dxf.end]
    elif t == "ARC":
        pts = list(entity.flattening(0.0005))
    else:
        pts = list(entity.flattening(0.0005))
    if pts:
        out.append([[p[0] * 20.0, p[1] * 20.0] for p in pts])


def write_curve_set(out_dir):
    doc = ezdxf.new("R2000")
    define_curve_blocks(doc)
    msp = doc.modelspace()
    cases = curve_cases()
    for name, _, make in cases:
        doc.layers.add(name)
        make(msp, name)
    path = os.path.join(out_dir, "curves.dxf")
    doc.saveas(path)
    # ezdxf leaves out counts of 1; write them, as dxflib does, beside the spacing
    with open(path) as f:
        text = f.read()
    at = text.index("I_SPACING_COUNTS_1\n100\nAcDbBlockReference")
    spacing = text.index(" 44\n", at)
    text = text[:spacing] + " 70\n1\n 71\n1\n" + text[spacing:]
    with open(path, "w") as f:
        f.write(text)
    doc = ezdxf.readfile(path)
    by_layer = {}
    for e in doc.modelspace():
        by_layer.setdefault(e.dxf.layer, []).append(e)
    expected = []
    for name, kind, _ in cases:
        curves = []
        for e in by_layer.get(name, []):
            flat(e, curves)
        if kind == "none":
            curves = []
        expected.append({"layer": name, "kind": kind, "curves": curves})
    with open(path + ".flat.json", "w") as f:
        json.dump(expected, f)


def write_set(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    manifest = []
    for version in ("R12", "R2000", "R2018"):
        name = f"drawing_{version.lower()}.dxf"
        path = os.path.join(out_dir, name)
        build(version).saveas(path)
        exp = expectation(path)
        exp_name = name + ".json"
        with open(os.path.join(out_dir, exp_name), "w") as f:
            json.dump(exp, f, indent=1)
        manifest.append({"file": name, "expect": exp_name, "version": version})
        if version == "R2000":
            crlf = "drawing_r2000_crlf.dxf"
            with open(path, "rb") as f:
                data = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            with open(os.path.join(out_dir, crlf), "wb") as f:
                f.write(data)
            manifest.append({"file": crlf, "expect": exp_name, "version": version})
    write_import_set(out_dir)
    write_curve_set(out_dir)
    with open(os.path.join(out_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)


def write_big(path, megabytes):
    """A drawing of realistic entities until the file reaches the size asked for."""
    rnd = random.Random(1234)
    doc = ezdxf.new("R2000")
    add_layers(doc)
    define_blocks(doc, with_attdef=False)
    msp = doc.modelspace()
    layers = ["SEW", "GUIDE", "Mixed Case-Name", "0"]

    def r(scale=500.0):
        return rnd.uniform(-scale, scale)

    target = megabytes * 1024 * 1024
    batch = 0
    while True:
        for _ in range(500):
            layer = rnd.choice(layers)
            k = rnd.randrange(8)
            if k == 0:
                msp.add_line((r(), r()), (r(), r()), dxfattribs={"layer": layer})
            elif k == 1:
                msp.add_arc((r(), r()), abs(r(50)) + 1, r(360) % 360, r(360) % 360, dxfattribs={"layer": layer})
            elif k == 2:
                msp.add_circle((r(), r()), abs(r(50)) + 1, dxfattribs={"layer": layer})
            elif k == 3:
                msp.add_lwpolyline([(r(), r(), 0, 0, rnd.choice([0, 0, 0.3])) for _ in range(rnd.randint(3, 30))],
                                   format="xyseb", close=rnd.random() < 0.5, dxfattribs={"layer": layer})
            elif k == 4:
                msp.add_polyline2d([(r(), r()) for _ in range(rnd.randint(3, 20))], dxfattribs={"layer": layer})
            elif k == 5:
                msp.add_ellipse((r(), r()), major_axis=(r(50) + 60, r(50)), ratio=rnd.uniform(0.1, 1.0),
                                dxfattribs={"layer": layer})
            elif k == 6:
                msp.add_spline([(r(), r()) for _ in range(rnd.randint(4, 12))], dxfattribs={"layer": layer})
            else:
                msp.add_blockref("INNER", (r(), r()), dxfattribs={"layer": layer, "rotation": r(180)})
        batch += 1
        if batch % 4 == 0:
            doc.saveas(path)
            if os.path.getsize(path) >= target:
                return


def main(argv):
    if len(argv) >= 2 and argv[0] == "--big":
        write_big(argv[1], float(argv[2]) if len(argv) > 2 else 10.0)
        return 0
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    write_set(argv[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
