// SPDX-License-Identifier: MIT
// Test executables of the WebAssembly build see the environment of the Node
// that runs them (the runtime gives a module a fixed one of its own), so
// that VV_EXCHANGE_DIR and the other settings of the suites reach getenv.
Module['preRun'] = [function () { Object.assign(ENV, process.env); }];
