// SPDX-License-Identifier: MIT
// Writes the Stanford bunny of the npm package `bunny` as an OBJ file.
//   node bunny_to_obj.js NODE_MODULES_DIR OUT.obj
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, out] = process.argv.slice(2);
if (!modules || !out) {
  console.error('usage: node bunny_to_obj.js NODE_MODULES_DIR OUT.obj');
  process.exit(2);
}
const bunny = require(path.resolve(modules, 'bunny'));
const lines = ['# Stanford bunny, from the npm package bunny'];
for (const [x, y, z] of bunny.positions) lines.push(`v ${x} ${y} ${z}`);
for (const [a, b, c] of bunny.cells) lines.push(`f ${a + 1} ${b + 1} ${c + 1}`);
fs.writeFileSync(out, lines.join('\n') + '\n');
console.log(`${out}: ${bunny.positions.length} vertices, ${bunny.cells.length} triangles`);
