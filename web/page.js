// SPDX-License-Identifier: MIT
// The page: settings and pointer input in, the module's pictures out.  The
// module draws into its own memory; the page copies each picture into an
// ImageData and puts it on the canvas, and draws only when something that
// the picture depends on changed.
import createPageModule from './vivavoru61_page.js';

const $ = (id) => document.getElementById(id);
const canvas = $('canvas');
// Pictures come from the CPU and go back to it for the PNG download: a
// canvas kept in memory spares the round trip through a GPU.
const context = canvas.getContext('2d', { willReadFrequently: true });

const view = { rotation: 30, elevation: 25, zoom: 1 };  // the render tool's default angles
let module = null;
let pending = 0;  // the animation frame that will draw, if one is asked for
let lastFrame = { ms: 0, total: 0 };
let shown = 'built-in scene';  // what is on the canvas

function showMessage(text) {
  $('message').textContent = text;
  $('message').hidden = !text;
}

function settingsOf() {
  const clampSize = (v, fallback) => {
    const n = Math.round(Number(v));
    return Number.isFinite(n) ? Math.min(4096, Math.max(16, n)) : fallback;
  };
  return {
    width: clampSize($('width').value, 800),
    height: clampSize($('height').value, 600),
    perspective: $('projection').value === 'perspective',
    flat: $('shading').value === 'flat',
    edges: $('edges').checked,
    aa: Number($('aa').value),
    transparent: $('transparent').checked,
    background: parseInt($('background').value.slice(1), 16),
  };
}

function applySettings() {
  const s = settingsOf();
  const ok = module._page_settings(s.width, s.height, s.perspective ? 1 : 0, s.flat ? 1 : 0,
    s.edges ? 1 : 0, s.aa, s.transparent ? 1 : 0, s.background);
  if (!ok) showMessage(module.UTF8ToString(module._page_message()));
  requestDraw();
}

function requestDraw() {
  if (!pending) pending = requestAnimationFrame(draw);
}

// Draws now; a frame asked for before is then not needed.
function draw() {
  if (pending) cancelAnimationFrame(pending);
  pending = 0;
  const start = performance.now();
  if (!module._page_draw(view.rotation, view.elevation, view.zoom)) {
    showMessage(module.UTF8ToString(module._page_message()));
    return;
  }
  const width = module._page_width(), height = module._page_height();
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  // The module's memory may have grown since the last frame: its view is
  // taken anew each time.
  const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._page_pixels(), width * height * 4);
  context.putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
  lastFrame = { ms: module._page_frame_ms(), total: performance.now() - start };
  $('status').textContent =
    `${shown}: ${module._page_count(0)} points, ${module._page_count(1)} objects; frame ${lastFrame.ms.toFixed(1)} ms ` +
    `(with the picture on the canvas ${lastFrame.total.toFixed(1)} ms); ` +
    `rotation ${view.rotation}, elevation ${view.elevation}, zoom ${view.zoom.toFixed(2)}`;
  document.body.dataset.frames = String(Number(document.body.dataset.frames || 0) + 1);
}

// Opens `bytes` as the mesh file `name`, or the built-in scene for null.
function open(name, bytes) {
  let ok;
  if (name === null) {
    ok = module._page_open(0, 0);
  } else {
    const at = module._page_input(bytes.length);
    if (!at) {
      showMessage(`${name}: not enough memory for the file`);
      return false;
    }
    module.HEAPU8.set(bytes, at);
    const nameBytes = module.lengthBytesUTF8(name) + 1;
    const namePtr = module._malloc(nameBytes);
    module.stringToUTF8(name, namePtr, nameBytes);
    ok = module._page_open(namePtr, bytes.length);
    module._free(namePtr);
  }
  if (!ok) {
    showMessage(`${name ?? 'built-in scene'}: ${module.UTF8ToString(module._page_message())}`);
    return false;
  }
  showMessage('');
  shown = name ?? 'built-in scene';
  view.rotation = 30;
  view.elevation = 25;
  view.zoom = 1;
  requestDraw();
  return true;
}

async function openFile(file) {
  const limit = module._page_max_file_bytes();
  if (file.size > limit) {
    showMessage(`${file.name}: the file is ${(file.size / 1048576).toFixed(1)} MiB, more than the ` +
      `${limit / 1048576} MiB the page reads`);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  open(file.name, bytes);
}

function downloadPng() {
  canvas.toBlob((blob) => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'vivavoru61.png';
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }, 'image/png');
}

function wireInput() {
  $('file').addEventListener('change', () => {
    const file = $('file').files[0];
    $('file').value = '';  // the same file chosen again opens again
    if (file) openFile(file);
  });
  $('builtin').addEventListener('click', () => open(null, null));
  for (const id of ['projection', 'shading', 'edges', 'aa', 'transparent', 'background', 'width', 'height'])
    $(id).addEventListener('change', applySettings);
  $('download').addEventListener('click', downloadPng);

  const area = $('view');
  area.addEventListener('dragover', (e) => { e.preventDefault(); area.classList.add('dropping'); });
  area.addEventListener('dragleave', () => area.classList.remove('dropping'));
  area.addEventListener('drop', (e) => {
    e.preventDefault();
    area.classList.remove('dropping');
    const file = e.dataTransfer.files[0];
    if (file) openFile(file);
  });

  let drag = null;
  canvas.addEventListener('pointerdown', (e) => {
    drag = { x: e.clientX, y: e.clientY, rotation: view.rotation, elevation: view.elevation };
    canvas.setPointerCapture(e.pointerId);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!drag) return;
    const rotation = (((drag.rotation + Math.round((e.clientX - drag.x) / 2)) % 360) + 360) % 360;
    const elevation = Math.max(-89, Math.min(89, drag.elevation + Math.round((e.clientY - drag.y) / 2)));
    if (rotation === view.rotation && elevation === view.elevation) return;
    view.rotation = rotation;
    view.elevation = elevation;
    requestDraw();
  });
  canvas.addEventListener('pointerup', () => { drag = null; });
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    view.zoom = Math.max(0.1, Math.min(20, view.zoom * Math.exp(-e.deltaY / 500)));
    requestDraw();
  }, { passive: false });
}

// For tests and benchmarks: set a view and draw it at once; the picture's
// frame time.
window.vivavoru61 = {
  setView(rotation, elevation, zoom = 1) {
    Object.assign(view, { rotation, elevation, zoom });
    draw();
    return lastFrame;
  },
  frames: () => Number(document.body.dataset.frames || 0),
};

createPageModule().then((m) => {
  module = m;
  wireInput();
  applySettings();
  open(null, null);
  draw();
  document.body.dataset.readyMs = String(performance.now());
  document.body.dataset.state = 'ready';
}, () => {
  $('status').textContent = '';
  showMessage('The WebAssembly module could not be loaded: serve this folder over HTTP ' +
    '(python3 -m http.server) rather than opening the file.');
});
