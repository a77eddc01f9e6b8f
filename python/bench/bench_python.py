#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Python package's two targets, measured side by side in one run:

1. render() against the same frame from C (frame_reference.c, compiled here
   against the build): icosphere 20 480 at 1024 x 768, the median of
   interleaved rounds; the overhead is render / C - 1 (target: at most 10 %),
   and the two pictures must be the same bytes.
2. A batch of small meshes (OBJ files through the importer, PNGs written)
   serially in one process against a Dask LocalCluster of worker processes
   (target: at least 5 x with 8 workers).

    python bench_python.py [--build build/native-release] [--rounds 5] [--frames 20]
                           [--meshes 200] [--workers 8]

Run it with the Python that has the package installed (scripts/python-test.sh
makes BUILD/python-venv), VIVAVORU61_LIBRARY set to the build's library and,
for headers other than the repository's, VIVAVORU61_INCLUDE.
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "python" / "tests"))
sys.path.insert(0, str(ROOT / "examples" / "python"))

import vivavoru61  # noqa: E402
from meshes import icosphere, lumpy, write_obj  # noqa: E402


def compile_reference(build, work):
    exe = work / "frame_reference"
    include = os.environ.get("VIVAVORU61_INCLUDE") or str(ROOT / "include")
    subprocess.run(["cc", "-O2", "-std=c99", "-I", include, str(HERE / "frame_reference.c"),
                    "-o", str(exe), "-L", str(build / "lib"), "-Wl,-rpath," + str(build / "lib"),
                    "-lvivavoru61"], check=True)
    return exe


def overhead(build, rounds, frames, work):
    width, height = 1024, 768
    vertices, faces = icosphere(5)
    scene = vivavoru61.Scene(vertices, faces)
    mesh = work / "icosphere.bin"
    mesh.write_bytes(np.array([len(vertices), len(faces)], np.uint32).tobytes() + vertices.tobytes()
                     + faces.astype(np.uint32).tobytes())
    exe = compile_reference(build, work)
    c_ms, py_ms = [], []
    vivavoru61.render(scene, size=(width, height))  # the display list and engine, made once
    for _ in range(rounds):
        run = subprocess.run([str(exe), str(mesh), str(width), str(height), str(frames), str(work / "c.rgb")],
                             check=True, capture_output=True, text=True)
        c_ms.append(statistics.median(float(x) for x in run.stdout.split()))
        times = []
        for _ in range(frames):
            start = time.perf_counter()
            picture = vivavoru61.render(scene, size=(width, height))
            times.append((time.perf_counter() - start) * 1e3)
        py_ms.append(statistics.median(times))
    same = picture.tobytes() == (work / "c.rgb").read_bytes()
    c, py = statistics.median(c_ms), statistics.median(py_ms)
    print("render() overhead, icosphere %d triangles at %dx%d, %d rounds of %d frames:"
          % (len(faces), width, height, rounds, frames))
    print("  C frame      %8.3f ms" % c)
    print("  render()     %8.3f ms   overhead %+.1f %% (target <= 10 %%), pictures %s"
          % (py, (py / c - 1) * 100, "identical" if same else "DIFFER"))
    return same


def batch(count, workers, work):
    import batch_dask
    from dask.distributed import Client, LocalCluster

    meshes = work / "meshes"
    meshes.mkdir()
    for seed in range(count):
        write_obj(meshes / ("lumpy%03d.obj" % seed), *lumpy(seed, 2))
    paths = batch_dask.mesh_files(str(meshes))
    serial_out, dask_out = work / "serial", work / "dask"
    serial_out.mkdir()
    dask_out.mkdir()

    start = time.perf_counter()
    for p in paths:
        batch_dask.render_file(p, str(serial_out), (256, 256), 1)
    serial = time.perf_counter() - start

    start = time.perf_counter()
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        client.wait_for_workers(workers)
        up = time.perf_counter() - start
        start = time.perf_counter()
        results = batch_dask.render_all(client, paths, str(dask_out), (256, 256), 1)
        spread = time.perf_counter() - start
    failed = sum(isinstance(r, Exception) for r in results.values())
    same = all((serial_out / n).read_bytes() == (dask_out / n).read_bytes() for n in os.listdir(serial_out))
    print("batch of %d meshes (%d triangles each) to 256x256 PNGs:" % (count, len(lumpy(0, 2)[1])))
    print("  serial, one process   %7.2f s" % serial)
    print("  Dask, %d workers       %7.2f s   %.1f x (target >= 5 x); cluster start %.2f s; "
          "%d failed; PNGs %s" % (workers, spread, serial / spread, up, failed,
                                  "identical" if same else "DIFFER"))
    return same and not failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build" / "native-release"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--frames", type=int, default=20)
    parser.add_argument("--meshes", type=int, default=200)
    parser.add_argument("--workers", type=int, default=8)
    args = parser.parse_args()
    print("library %s, version %s, %d cores" % (vivavoru61.library_path, vivavoru61.version, os.cpu_count()))
    with tempfile.TemporaryDirectory() as work:
        ok = overhead(pathlib.Path(args.build).resolve(), args.rounds, args.frames, pathlib.Path(work))
        ok = batch(args.meshes, args.workers, pathlib.Path(work)) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
