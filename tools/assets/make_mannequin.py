#!/usr/bin/env python3
"""Writes the agent mesh, a low-poly mannequin, as a Wavefront OBJ file.

The figure stands on y = 0, is one unit tall, faces +z (feet and nose point
that way) and is centred on the y axis. Every part is a convex solid; faces
are wound counter-clockwise seen from outside and carry flat normals.

    python3 tools/assets/make_mannequin.py [output]   (default content/Assets/mannequin_rig.obj)
"""
import math
import os
import sys


def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    return mul(a, 1.0 / length) if length > 0 else (0.0, 1.0, 0.0)


class Mesh:
    def __init__(self):
        self.triangles = []  # (a, b, c, normal)

    def solid(self, polygons):
        """Adds a convex solid given as polygons (lists of points); orients them outward."""
        points = [p for poly in polygons for p in poly]
        centre = mul(tuple(map(sum, zip(*points))), 1.0 / len(points))
        for poly in polygons:
            for i in range(1, len(poly) - 1):
                a, b, c = poly[0], poly[i], poly[i + 1]
                n = cross(sub(b, a), sub(c, a))
                if dot(n, n) < 1e-16:
                    continue
                face_centre = mul(add(add(a, b), c), 1.0 / 3.0)
                if dot(n, sub(face_centre, centre)) < 0:
                    b, c = c, b
                    n = mul(n, -1.0)
                self.triangles.append((a, b, c, norm(n)))


def basis(direction):
    """Axis d and two normals to it; for an upright limb u runs along x and v along z."""
    d = norm(direction)
    helper = (0.0, 0.0, 1.0) if abs(d[2]) < 0.9 else (1.0, 0.0, 0.0)
    u = norm(cross(helper, d))
    v = cross(d, u)
    return d, u, v


def limb(mesh, p0, p1, r0, r1, sides=8, squash=1.0):
    """A capped frustum from p0 (radius r0) to p1 (radius r1), its depth (v) scaled by squash."""
    _, u, v = basis(sub(p1, p0))
    def ring(p, r):
        return [add(p, add(mul(u, r * math.cos(2 * math.pi * k / sides)),
                           mul(v, r * squash * math.sin(2 * math.pi * k / sides)))) for k in range(sides)]
    a, b = ring(p0, r0), ring(p1, r1)
    polys = [a, b]
    for k in range(sides):
        polys.append([a[k], a[(k + 1) % sides], b[(k + 1) % sides], b[k]])
    mesh.solid(polys)


def box(mesh, lo, hi):
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    c = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
         (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    faces = [(0, 1, 2, 3), (4, 5, 6, 7), (0, 1, 5, 4), (3, 2, 6, 7), (0, 3, 7, 4), (1, 2, 6, 5)]
    mesh.solid([[c[i] for i in f] for f in faces])


def ellipsoid(mesh, centre, radii, slices=8, stacks=6):
    rings = []
    for s in range(1, stacks):
        phi = math.pi * s / stacks
        y = math.cos(phi)
        r = math.sin(phi)
        rings.append([add(centre, (radii[0] * r * math.cos(2 * math.pi * k / slices), radii[1] * y,
                                   radii[2] * r * math.sin(2 * math.pi * k / slices))) for k in range(slices)])
    top = add(centre, (0.0, radii[1], 0.0))
    bottom = add(centre, (0.0, -radii[1], 0.0))
    polys = []
    for k in range(slices):
        polys.append([top, rings[0][k], rings[0][(k + 1) % slices]])
        polys.append([bottom, rings[-1][(k + 1) % slices], rings[-1][k]])
    for s in range(len(rings) - 1):
        for k in range(slices):
            a, b = rings[s], rings[s + 1]
            polys.append([a[k], a[(k + 1) % slices], b[(k + 1) % slices], b[k]])
    mesh.solid(polys)


def mannequin():
    m = Mesh()
    for side in (-1.0, 1.0):
        x = 0.075 * side
        box(m, (x - 0.04, 0.0, -0.04), (x + 0.04, 0.045, 0.12))                 # foot, toes toward +z
        limb(m, (x, 0.045, 0.0), (x, 0.27, 0.0), 0.038, 0.045)                 # shin
        limb(m, (x, 0.27, 0.0), (x * 0.95, 0.49, 0.0), 0.047, 0.062)           # thigh
        shoulder = (0.165 * side, 0.775, 0.0)
        elbow = (0.205 * side, 0.62, 0.0)
        wrist = (0.225 * side, 0.47, 0.02)
        limb(m, shoulder, elbow, 0.042, 0.035)                                 # upper arm
        limb(m, elbow, wrist, 0.034, 0.027)                                    # forearm
        ellipsoid(m, (wrist[0], 0.445, 0.025), (0.03, 0.04, 0.03), 6, 4)       # hand
        ellipsoid(m, shoulder, (0.05, 0.045, 0.05), 6, 4)                      # shoulder joint
    limb(m, (0.0, 0.46, 0.0), (0.0, 0.56, 0.0), 0.125, 0.13, sides=10, squash=0.65)   # pelvis
    limb(m, (0.0, 0.56, 0.0), (0.0, 0.80, 0.0), 0.13, 0.17, sides=10, squash=0.6)     # torso
    limb(m, (0.0, 0.80, 0.0), (0.0, 0.845, 0.0), 0.04, 0.036)                          # neck
    ellipsoid(m, (0.0, 0.915, 0.0), (0.072, 0.085, 0.08), 10, 7)                        # head
    box(m, (-0.014, 0.9, 0.07), (0.014, 0.93, 0.1))                                     # nose, toward +z
    return m


def write_obj(mesh, path):
    lines = ["# Tessaly agent mannequin: one unit tall, standing on y = 0, facing +z.",
             "# Generated by tools/assets/make_mannequin.py; do not edit by hand.",
             "o mannequin"]
    for a, b, c, _ in mesh.triangles:
        for p in (a, b, c):
            lines.append("v %.5f %.5f %.5f" % p)
    for _, _, _, n in mesh.triangles:
        lines.append("vn %.5f %.5f %.5f" % n)
    for i in range(len(mesh.triangles)):
        v = 3 * i + 1
        lines.append("f %d//%d %d//%d %d//%d" % (v, i + 1, v + 1, i + 1, v + 2, i + 1))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Assets", "mannequin_rig.obj")
    mesh = mannequin()
    write_obj(mesh, path)
    print("%s: %d triangles" % (path, len(mesh.triangles)))


if __name__ == "__main__":
    main()
