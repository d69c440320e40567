#!/usr/bin/env python3
"""Runs the export sample, then reads its DXF with ezdxf: the file must load and audit without
errors, and hold one open POLYLINE per feed-separated run of the needle list, in millimetres."""
import os
import subprocess
import sys

import ezdxf


def runs_of(points):
    runs, run = [], []
    for x, y, attr in points:
        if attr == 2:  # FEED
            if len(run) >= 2:
                runs.append(run)
            run = []
        run.append((x, y))
    if len(run) >= 2:
        runs.append(run)
    return runs


def main(sample, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, "exported.dxf")
    if os.path.exists(path):
        os.remove(path)
    out = subprocess.run([sample, path], check=True, capture_output=True, text=True).stdout
    points = [tuple(int(v) for v in line.split()) for line in out.splitlines() if line.strip()]
    expected = runs_of(points)

    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors:
        print("ezdxf audit errors:", [str(e) for e in auditor.errors])
        return 1
    polylines = list(doc.modelspace())
    assert all(e.dxftype() == "POLYLINE" for e in polylines), [e.dxftype() for e in polylines]
    assert len(polylines) == len(expected), (len(polylines), len(expected))
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    for pl, run in zip(polylines, expected):
        assert pl.dxf.layer == "0"
        assert not pl.is_closed
        verts = [(v.dxf.location.x, v.dxf.location.y) for v in pl.vertices]
        assert len(verts) == len(run), (verts, run)
        for (vx, vy), (x, y) in zip(verts, run):
            assert abs(vx - x * 0.05) < 1e-9 and abs(vy - y * 0.05) < 1e-9, ((vx, vy), (x, y))
    ext_min = doc.header["$EXTMIN"]
    ext_max = doc.header["$EXTMAX"]
    assert abs(ext_min[0] - min(60000, *xs) * 0.05) < 1e-9 and abs(ext_min[1] - min(60000, *ys) * 0.05) < 1e-9
    assert abs(ext_max[0] - max(-60000, *xs) * 0.05) < 1e-9 and abs(ext_max[1] - max(-60000, *ys) * 0.05) < 1e-9
    print(f"ezdxf read {len(polylines)} POLYLINE entities, {sum(len(r) for r in expected)} vertices: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
