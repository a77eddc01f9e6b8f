// SPDX-License-Identifier: MIT
// The page of web/ in headless Chromium over the DevTools protocol: a mesh
// dropped through the file input and drawn at a set view has, pixel for
// pixel, the bytes of the render tool's PNG of the same file, view and size;
// a file that is no mesh and one past the size limit each get their message
// on the page; nothing reaches the console; a frame is drawn only when
// something changed.
//
//   node tests/web/page_test.mjs PAGE_DIR RENDER_TOOL
//
// PAGE_DIR is the wasm build's web/ folder, RENDER_TOOL the native
// vivavoru61-render.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, truncateSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PNG } from 'pngjs';
import { serve, launch, openPage, drop, setControl } from './browser.mjs';

const [pageDir, renderTool] = process.argv.slice(2);
const fixture = '/usr/share/assimp/models/STL/Spider_binary.stl';  // Debian's assimp-testmodels
const work = mkdtempSync(join(tmpdir(), 'vv-page-'));
let server, chromium, page, printed;

before(async () => {
  server = await serve(pageDir);
  chromium = await launch(work);
  ({ page, printed } = await openPage(chromium.browser, server.url));
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) server.stop();
  rmSync(work, { recursive: true, force: true });
});

async function canvasRgba() {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// Each view as the page's controls set it and as the tool's options say it.
const views = [
  { what: 'parallel', width: 480, height: 360, rotation: 70, elevation: 15, controls: {}, args: [] },
  { what: 'perspective, flat, edges, 3 x 3 anti-aliasing, from below', width: 400, height: 300, rotation: 200,
    elevation: -20, controls: { projection: 'perspective', shading: 'flat', edges: true, aa: '3' },
    args: ['--perspective', '--flat', '--edges', '--aa', '3'] },
  { what: 'a PLY of vertex colours', file: '/usr/share/assimp/models/PLY/float-color.ply', width: 320, height: 240,
    rotation: 40, elevation: 30, controls: {}, args: [] },
];

test('a dropped mesh at a set view has the bytes of the render tool\'s PNG', async () => {
  for (const v of views) {
    const defaults = { projection: 'parallel', shading: 'smooth', edges: false, aa: '2' };
    for (const [id, value] of Object.entries({ ...defaults, width: v.width, height: v.height, ...v.controls }))
      await setControl(page, id, value);
    await drop(page, v.file ?? fixture);
    assert.equal(await page.$eval('#message', (e) => e.hidden), true, `${v.what}: no message for a good mesh`);
    await page.evaluate((r, e) => window.vivavoru61.setView(r, e, 1), v.rotation, v.elevation);
    const ours = await canvasRgba();

    const png = join(work, 'tool.png');
    execFileSync(renderTool, [v.file ?? fixture, '-o', png, '--size', `${v.width}x${v.height}`,
      '--rotate', String(v.rotation), '--elevate', String(v.elevation), ...v.args], { timeout: 30000 });
    const tool = PNG.sync.read(readFileSync(png));
    assert.deepEqual([tool.width, tool.height], [v.width, v.height], v.what);
    let differing = 0, first = -1;
    for (let i = 0; i < v.width * v.height; ++i) {
      if (ours.compare(tool.data, 4 * i, 4 * i + 4, 4 * i, 4 * i + 4) !== 0) {
        if (first < 0) first = i;
        ++differing;
      }
    }
    assert.equal(differing, 0,
      `${v.what}: ${differing} pixels differ, the first at (${first % v.width}, ${Math.floor(first / v.width)})`);
  }
});

test('a file that is no mesh, and one past the limit, get a message on the page', async () => {
  const cases = [
    ['letter.stl', (p) => writeFileSync(p, 'Dear reader, this is a letter.\n'),
      'letter.stl: not an STL file: 31 bytes are too few for a binary STL and it does not start with "solid"'],
    ['picture.png', (p) => writeFileSync(p, Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10])),
      'picture.png: not a mesh file that can be read here (STL, OBJ, PLY or OFF, by its name)'],
    ['huge.stl', (p) => { writeFileSync(p, ''); truncateSync(p, 65 * 1048576); },
      'huge.stl: the file is 65.0 MiB, more than the 64 MiB the page reads'],
  ];
  for (const [name, make, message] of cases) {
    const path = join(work, name);
    make(path);
    await drop(page, path);
    assert.equal(await page.$eval('#message', (e) => e.textContent), message);
    assert.equal(await page.$eval('#message', (e) => e.hidden), false);
  }
  assert.deepEqual(printed, [], 'nothing in the console');
});

test('the page draws only when something changed', async () => {
  const frames = () => page.evaluate(() => window.vivavoru61.frames());
  const before = await frames();
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await frames(), before, 'no frame while nothing changed');
  await setControl(page, 'shading', 'flat');
  await page.waitForFunction((n) => window.vivavoru61.frames() === n + 1, {}, before);
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.equal(await frames(), before + 1, 'one frame for one change');
});
