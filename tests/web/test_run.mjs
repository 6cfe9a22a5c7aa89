// What every page test shares: its options, its skip when a file of the page or the browser engine
// is missing, its counted checks and the page expressions it waits on.
import {existsSync} from 'node:fs';
import {join} from 'node:path';
import {engine_missing} from './driver.mjs';

// The value that follows name on the command line.
export const option = (name) => process.argv[process.argv.indexOf(name) + 1];

// Exits 77 (skipped) unless every one of files is in the folder web and engine, if given, is there.
export function skip_unless(web, files, engine) {
  for (const file of files) {
    if (!existsSync(join(web, file))) {
      console.log(`no ${file} in ${web} (make web): skipped`);
      process.exit(77);
    }
  }
  const missing = engine && engine_missing(engine);
  if (missing) {
    console.log(`${engine}: ${missing}: skipped`);
    process.exit(77);
  }
}

let failures = 0;
// Prints one check's line and counts it when it fails.
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}
// Ends the test: status 1 when a check failed.
export const checks_exit = () => process.exit(failures ? 1 : 0);

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Page expressions: the page's state is name; the element id is shown.
export const STATE = (name) => `document.body.dataset.state === '${name}'`;
export const SHOWN = (id) => `(() => { const e = document.getElementById('${id}'); ` +
                             `return !!e && !e.hidden && getComputedStyle(e).display !== 'none' && e.getClientRects().length > 0; })()`;

// Runs each [name, part] of parts in turn, a part that throws counted as a failed check of engine,
// then closes the browser and the server and ends the test.
export async function parts_run(engine, browser, server, parts) {
  const started = Date.now();
  try {
    for (const [name, part] of parts) {
      const at = Date.now();
      await part().catch((error) => check(false, `${engine}: ${name}: ${error.message}`));
      console.log(`     ${name}: ${((Date.now() - at) / 1000).toFixed(1)} s`);
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${engine}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
  checks_exit();
}
