// SPDX-License-Identifier: MIT
// The page's benchmark (bench/README.md): a frame of icosphere-20k at
// 1024 x 768 in the page, headless Chromium, one thread, against the same
// frame of the same code built natively (vv_page_frame); the time until the
// page is ready (module compiled, built-in scene drawn) from a local server;
// the module's size, gzipped.  With --screenshot FILE it also writes a
// picture of the page with a mesh on it.
//
//   node tests/web/page_bench.mjs PAGE_DIR VV_PAGE_FRAME [--screenshot FILE]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve, launch, openPage, drop, setControl } from './browser.mjs';

const [pageDir, pageFrame, ...rest] = process.argv.slice(2);
const screenshot = rest[0] === '--screenshot' ? rest[1] : null;
const frames = 21;  // the median of these
const work = mkdtempSync(join(tmpdir(), 'vv-page-bench-'));

// An icosahedron split in four `levels` times, every vertex pushed onto the
// unit sphere, as a binary STL: 20 x 4^levels triangles, fronts outward.
function icosphereStl(levels) {
  const t = (1 + Math.sqrt(5)) / 2;
  let vertices = [[-1, t, 0], [1, t, 0], [-1, -t, 0], [1, -t, 0], [0, -1, t], [0, 1, t],
    [0, -1, -t], [0, 1, -t], [t, 0, -1], [t, 0, 1], [-t, 0, -1], [-t, 0, 1]];
  let faces = [[0, 11, 5], [0, 5, 1], [0, 1, 7], [0, 7, 10], [0, 10, 11], [1, 5, 9], [5, 11, 4],
    [11, 10, 2], [10, 7, 6], [7, 1, 8], [3, 9, 4], [3, 4, 2], [3, 2, 6], [3, 6, 8], [3, 8, 9],
    [4, 9, 5], [2, 4, 11], [6, 2, 10], [8, 6, 7], [9, 8, 1]];
  const unit = (v) => { const l = Math.hypot(...v); return v.map((c) => c / l); };
  vertices = vertices.map(unit);
  for (let l = 0; l < levels; ++l) {
    const middle = new Map();
    const mid = (a, b) => {
      const key = a < b ? `${a},${b}` : `${b},${a}`;
      if (!middle.has(key)) {
        middle.set(key, vertices.length);
        vertices.push(unit(vertices[a].map((c, k) => (c + vertices[b][k]) / 2)));
      }
      return middle.get(key);
    };
    faces = faces.flatMap(([a, b, c]) => {
      const ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      return [[a, ab, ca], [b, bc, ab], [c, ca, bc], [ab, bc, ca]];
    });
  }
  const stl = Buffer.alloc(84 + 50 * faces.length);
  stl.writeUInt32LE(faces.length, 80);
  faces.forEach((f, i) => {
    f.forEach((v, k) => vertices[v].forEach((c, j) => stl.writeFloatLE(c, 84 + 50 * i + 12 + 12 * k + 4 * j)));
  });
  return stl;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const ico = join(work, 'icosphere-20k.stl');
writeFileSync(ico, icosphereStl(5));
const server = await serve(pageDir);
const chromium = await launch(work);
try {
  const rows = [];
  // Ready: the first load of a fresh profile, then reloads (the module from
  // the browser's cache).
  const ready = [];
  for (let k = 0; k < 6; ++k) {
    const { page } = await openPage(chromium.browser, server.url);
    ready.push(Number(await page.$eval('body', (b) => b.dataset.readyMs)));
    await page.close();
  }

  const { page, printed } = await openPage(chromium.browser, server.url);
  await setControl(page, 'width', 1024);
  await setControl(page, 'height', 768);
  await drop(page, ico);
  for (const aa of [1, 2]) {
    await setControl(page, 'aa', String(aa));
    const inPage = [];
    for (let f = 0; f < frames; ++f) inPage.push((await page.evaluate(() => window.vivavoru61.setView(30, 25, 1))).ms);
    const native = Number(execFileSync(pageFrame, [ico, '1024x768', '30', '25', String(aa), String(frames)],
      { timeout: 60000 }).toString());
    rows.push([`icosphere-20k, 1024 x 768, aa ${aa}`, native, median(inPage)]);
  }
  if (printed.length) throw new Error(`the page printed: ${printed.join('; ')}`);

  const wasm = readFileSync(join(pageDir, 'vivavoru61_page.wasm'));
  const js = readFileSync(join(pageDir, 'vivavoru61_page.js'));
  const page_js = readFileSync(join(pageDir, 'page.js'));
  const gz = (b) => gzipSync(b, { level: 9 }).length;

  process.stdout.write('| frame, one thread | native ms | page ms | page / native |\n|---|---|---|---|\n');
  for (const [what, n, p] of rows) process.stdout.write(`| ${what} | ${n.toFixed(2)} | ${p.toFixed(2)} | ${(p / n).toFixed(2)} |\n`);
  process.stdout.write(`\npage ready: first load ${ready[0].toFixed(0)} ms, reloads ${ready.slice(1).map((r) => r.toFixed(0)).join(', ')} ms\n`);
  process.stdout.write(`module: vivavoru61_page.wasm ${wasm.length} bytes (${gz(wasm)} gzipped), ` +
    `vivavoru61_page.js ${js.length} (${gz(js)}), page.js ${page_js.length} (${gz(page_js)})\n`);

  if (screenshot) {
    const shot = await openPage(chromium.browser, server.url, 1100, 860);
    await drop(shot.page, '/usr/share/assimp/models/PLY/Wuson.ply');
    await shot.page.evaluate(() => window.vivavoru61.setView(35, 20, 1));
    await shot.page.screenshot({ path: screenshot });
  }
} finally {
  await chromium.close();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
