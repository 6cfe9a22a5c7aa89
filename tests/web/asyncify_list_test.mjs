// The player's Asyncify list against its link: every name in the list is a function of the link and
// every pattern matches one no earlier entry took (else the link warns and the entry says nothing),
// and every function that calls a listed function or a waiting import directly is listed itself
// (else a wait would unwind through a function that cannot resume), save those the second list
// names as never waiting on the page, each of which must be in the link too. Functions the optimiser
// inlined are gone from the link, so the lists can hold only those it kept.
//   asyncify_list_test.mjs --list asyncify_only.txt --no-wait asyncify_no_wait.txt
//                          --js player.js --wasm player.wasm --symbols player.js.symbols
// Exits 77 (skipped) when the page's build is missing.
import {execFileSync} from 'node:child_process';
import {existsSync, readFileSync} from 'node:fs';
import {check, checks_exit, option, skip} from './test_run.mjs';

const [list_file, no_wait_file] = [ option('--list'), option('--no-wait') ];
const [js_file, wasm_file, symbols_file] = [ option('--js'), option('--wasm'), option('--symbols') ];
for (const file of [list_file, no_wait_file, js_file, wasm_file, symbols_file]) {
  if (!existsSync(file)) skip(`no ${file} (make web)`);
}

// A list as the link reads it: one entry a line.
const list_read = (file) => readFileSync(file, 'utf8').split('\n').filter((line) => line !== '');
const entries = list_read(list_file);
const no_wait = list_read(no_wait_file);
// The link's functions by index (imports first), as the symbol map names them: index:name, with
// the characters a wasm name may not hold escaped as \XX.
const names = [];
for (const line of readFileSync(symbols_file, 'utf8').split('\n')) {
  const colon = line.indexOf(':');
  const name =
    line.slice(colon + 1).replace(/\\([0-9a-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
  if (colon > 0) names[Number(line.slice(0, colon))] = name;
}

// A name or a pattern in which * stands for any run of characters.
const pattern_regex = (entry) =>
  new RegExp(`^${entry.split('*').map((s) => s.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('.*')}$`);

// The wasm's text, its functions named by index: imports $fimport$N first, then its own $N.
const text = execFileSync('wasm-dis', [ wasm_file ], {maxBuffer : 1 << 30, encoding : 'utf8'});
const imports = (text.match(/^ \(import "[^"]*" "[^"]*" \(func /gm) || []).length;
const index = (name) => (name.startsWith('fimport$') ? Number(name.slice(8)) : imports + Number(name));
// Each function's direct calls, by index. A call through a pointer names only a type, which too
// many functions share to tell where it goes: the list's own comment answers for those.
const calls = new Map();
let current = -1;
for (const line of text.split('\n')) {
  const start = line.match(/^ \(func \$(\d+)/);
  if (start) {
    current = index(start[1]);
    calls.set(current, new Set());
  }
  for (const call of line.matchAll(/\((?:return_)?call \$(fimport\$\d+|\d+)\b/g))
    calls.get(current).add(index(call[1]));
}
check(calls.size > 0 && calls.size === names.length - imports,
   `the link has ${imports} imports and ${calls.size} functions of its own, as its symbol map names them`);

// The list as the link applies it: each function of the link's own is taken by the first exact name
// that equals it, else the first pattern that matches it; a name of no function, or a pattern that
// takes none, draws the link's warning.
const exact = entries.filter((entry) => !entry.includes('*'));
const patterns = entries.filter((entry) => entry.includes('*')).map((entry) => [entry, pattern_regex(entry)]);
const taken = new Set();
const listed = new Set();
for (let i = imports; i < names.length; i++) {
  const name = names[i];
  if (name === undefined) continue;
  if (exact.includes(name)) {
    listed.add(i);
    continue;
  }
  const pattern = patterns.find(([, regex ]) => regex.test(name));
  if (pattern) {
    taken.add(pattern[0]);
    listed.add(i);
  }
}
const own = new Set(names.slice(imports));
for (const entry of exact) check(own.has(entry), `${entry}: a function of the link`);
for (const [entry] of patterns)
  check(taken.has(entry), `${entry}: matches a function of the link no earlier entry took`);

// The waits: the imports the loader defines as asynchronous (EM_ASYNC_JS) and the runtime's sleep.
const asynchronous =
  [...readFileSync(js_file, 'utf8').matchAll(/function __asyncjs__(\w+)\(/g) ].map((m) => m[1]);
const waits = new Set(names.flatMap(
  (name, i) => (i < imports && [...asynchronous, 'emscripten_sleep' ].includes(name) ? [ i ] : [])));
check(waits.size > 0, `the link imports waits (${[...waits].map((i) => names[i]).join(', ')})`);
// The functions that never wait on the page although they call one that may.
const never = new Set();
for (const entry of no_wait) {
  const regex = pattern_regex(entry);
  const matched =
    names.flatMap((name, i) => (i >= imports && name !== undefined && regex.test(name) ? [ i ] : []));
  matched.forEach((i) => never.add(i));
  check(matched.length > 0, `${entry}: never waits on the page, and matches a function of the link`);
}
// A function that calls a wait or a listed function directly must be listed itself.
const unlisted = [];
for (const [caller, callees] of calls) {
  if (listed.has(caller) || never.has(caller)) continue;
  const waited = [...callees ].filter((callee) => waits.has(callee) || listed.has(callee));
  if (waited.length) unlisted.push(`${names[caller]} (calls ${waited.map((i) => names[i]).join(', ')})`);
}
check(unlisted.length === 0, `every direct caller of a wait or a listed function is listed${
                unlisted.length ? `; not: ${unlisted.join('; ')}` : ''}`);
checks_exit();
