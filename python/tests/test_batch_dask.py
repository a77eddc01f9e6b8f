# SPDX-License-Identifier: MIT
"""examples/python/batch_dask.py on a LocalCluster of four worker
processes: every picture equals the serial render, and a file that cannot
be imported is reported without stopping the others."""
import importlib.util
import time

import numpy as np
import pytest

import vivavoru61
from conftest import ROOT
from meshes import lumpy, write_obj

distributed = pytest.importorskip("distributed")
Image = pytest.importorskip("PIL.Image")

example = importlib.util.spec_from_file_location("batch_dask", ROOT / "examples" / "python" / "batch_dask.py")
batch_dask = importlib.util.module_from_spec(example)
example.loader.exec_module(batch_dask)

SIZE = (96, 72)


def test_a_folder_renders_on_four_workers_as_it_does_serially(tmp_path, importer_helper):
    meshes, out = tmp_path / "meshes", tmp_path / "out"
    meshes.mkdir()
    out.mkdir()
    for seed in range(6):
        write_obj(meshes / ("lumpy%d.obj" % seed), *lumpy(seed, 1))
    (meshes / "broken.obj").write_text("f 1 2 3\nthis is no mesh\n")
    paths = batch_dask.mesh_files(str(meshes))

    start = time.monotonic()
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        reported = []
        results = batch_dask.render_all(client, paths, str(out), SIZE, 1, report=reported.append)
    assert time.monotonic() - start < 60

    broken = str(meshes / "broken.obj")
    assert isinstance(results.pop(broken), vivavoru61.ImportFailed)
    assert len(reported) == 1 and reported[0].startswith(broken)
    assert len(results) == 6
    for path, png in results.items():
        serial = vivavoru61.render(vivavoru61.Scene.load(path), size=SIZE, threads=1)
        assert np.array_equal(np.asarray(Image.open(png)), serial), path
