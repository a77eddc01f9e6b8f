#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Renders a folder of meshes to PNG files on a Dask cluster.

    batch_dask.py MESHES OUT [--workers N | --scheduler ADDRESS] [--size W H] [--aa N]

Each mesh file of MESHES becomes OUT/<name>.png.  Without --scheduler a
LocalCluster of N worker processes (default: one per core) runs here; with
it, the workers of that cluster do (each needs the vivavoru61 package, the
library and the importer, and sees the same paths).  A file that fails is
reported with its reason and the others go on; the exit status is 1 when
any failed.
"""
import argparse
import os
import sys

MESH_SUFFIXES = (".obj", ".stl", ".ply", ".off", ".3mf", ".amf", ".glb", ".gltf", ".dae", ".fbx",
                 ".3ds", ".x", ".raw")


def render_file(path, out_dir, size, aa):
    """One mesh to one PNG, on a worker: the path written.  One thread a
    render, since the cluster spreads the files over the cores."""
    import numpy as np
    from PIL import Image

    import vivavoru61

    picture = vivavoru61.render(vivavoru61.Scene.load(path), size=size, aa=aa, threads=1)
    out = os.path.join(out_dir, os.path.splitext(os.path.basename(path))[0] + ".png")
    Image.fromarray(np.ascontiguousarray(picture)).save(out)
    return out


def render_or_fail(path, out_dir, size, aa):
    """render_file's PNG path, or the exception that stopped it: returned,
    not raised, so that a failing file is a result like the others."""
    try:
        return render_file(path, out_dir, size, aa)
    except Exception as e:
        return e


def mesh_files(folder):
    return sorted(os.path.join(folder, n) for n in os.listdir(folder)
                  if n.lower().endswith(MESH_SUFFIXES))


def render_all(client, paths, out_dir, size=(256, 256), aa=1, report=print):
    """Renders paths on the client's cluster; {path: PNG path or the
    exception} once all are done.  Failures are reported as they come."""
    from dask.distributed import as_completed

    futures = {client.submit(render_or_fail, p, out_dir, size, aa, pure=False): p for p in paths}
    results = {}
    for future in as_completed(futures):
        path = futures[future]
        try:
            results[path] = future.result()
        except Exception as e:  # a worker lost while it drew this file
            results[path] = e
        if isinstance(results[path], Exception):
            message = str(results[path])
            report(message if message.startswith(path) else "%s: %s" % (path, message))
    return results


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("meshes")
    parser.add_argument("out")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--workers", type=int, default=os.cpu_count())
    where.add_argument("--scheduler", help="address of a running Dask scheduler")
    parser.add_argument("--size", type=int, nargs=2, default=(256, 256), metavar=("W", "H"))
    parser.add_argument("--aa", type=int, default=1)
    args = parser.parse_args(argv)

    from dask.distributed import Client, LocalCluster

    os.makedirs(args.out, exist_ok=True)
    paths = mesh_files(args.meshes)
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    with client:
        results = render_all(client, paths, args.out, tuple(args.size), args.aa,
                             report=lambda line: print(line, file=sys.stderr))
    failed = sum(isinstance(r, Exception) for r in results.values())
    print("%d rendered, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
