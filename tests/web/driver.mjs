// One way to drive the page in three browser engines: Chromium (DevTools protocol) and Firefox
// (WebDriver BiDi) through puppeteer-core, WebKit through WebKitWebDriver's W3C WebDriver over HTTP
// with MiniBrowser on a private Xvfb display. Every session offers the same verbs: navigate,
// evaluate, until, click, press, canvas, close; Chromium's and Firefox's also pass on the page's
// console lines, press a key with Alt held (press_with_alt) and run a script before each page's own
// (preload); Chromium's also tap, emulate a phone and wait for a new tab. The page's folder is
// served on 127.0.0.1.
import {spawn} from 'node:child_process';
import {existsSync, readFileSync, readdirSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {dirname, extname, join} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '../..');
// Where tests/web/install-modules.sh puts puppeteer-core.
export const MODULES = process.env.TVK_WEB_MODULES || join(ROOT, 'build/web-test-modules');

// Each engine's programs where Debian installs them, or where the environment says.
const CHROMIUM = process.env.TVK_CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.TVK_FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.TVK_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const MINIBROWSER = process.env.TVK_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.webmanifest': 'application/manifest+json', '.png': 'image/png'};

// Serves the files of folder (nothing below it); resolves to the server and its address. The
// server's `requested` lists the name of every file asked for.
export function serve(folder) {
  const requested = [];
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    requested.push(name);
    const path = join(folder, name);
    if (name.includes('/') || name.includes('..') || !existsSync(path)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[extname(name)] || 'application/octet-stream'});
    response.end(readFileSync(path));
  });
  server.requested = requested;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({server, url: `http://127.0.0.1:${server.address().port}/`});
  }));
}

// Why engine cannot run here, or '' when it can.
export function engine_missing(engine) {
  const need = {chromium: [CHROMIUM], firefox: [FIREFOX], webkit: [WEBKIT_DRIVER, MINIBROWSER, '/usr/bin/Xvfb']}[engine];
  if (!need) return `unknown engine ${engine}`;
  for (const path of need) if (!existsSync(path)) return `no ${path}`;
  if (engine !== 'webkit' && !existsSync(join(MODULES, 'node_modules/puppeteer-core')))
    return `no puppeteer-core in ${MODULES} (tests/web/install-modules.sh)`;
  return '';
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page expression: [the page's runs whose memory is still reachable after garbage collection,
// which allocations large enough make every engine run, and all its runs].
export const LIVE_RUNS = `(async () => {
  const live = () => window.page.runs.filter((run) => run.deref() !== undefined).length;
  for (let round = 0; round < 40 && live() > 1; round++) {
    let junk = [];
    for (let i = 0; i < 8; i++) junk.push(new Uint8Array(32 << 20).fill(1, 0, 4096));
    junk = null;
    await new Promise((r) => setTimeout(r, 50));
  }
  return [live(), window.page.runs.length];
})()`;

// Clock ticks (user + system) of one /proc stat line.
export function stat_ticks(stat) {
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

// Process root and every process below it, each {pid, ticks} with its processor clock ticks so far;
// null where /proc is not readable.
export function process_tree(root) {
  const children = new Map(), ticks = new Map();
  try {
    for (const name of readdirSync('/proc')) {
      if (!/^\d+$/.test(name)) continue;
      let stat;
      try {
        stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      } catch {
        continue; // gone meanwhile
      }
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
      ticks.set(Number(name), stat_ticks(stat));
    }
  } catch {
    return null;
  }
  const tree = [];
  for (const stack = [root]; stack.length;) {
    const pid = stack.pop();
    if (ticks.has(pid)) tree.push({pid, ticks: ticks.get(pid)});
    stack.push(...(children.get(pid) || []));
  }
  return tree;
}

// CPU seconds used so far by process root and every process below it (NaN where /proc is not
// readable): a busy machine stretches the wall clock but hardly the CPU time.
export function process_tree_seconds(root) {
  const tree = process_tree(root);
  return tree ? tree.reduce((sum, process) => sum + process.ticks, 0) / 100 : NaN;
}

// Starts engine on a fresh profile with a page of width x height CSS pixels; Chromium and Firefox
// run headless unless display (an X display, ':1') is given. Chromium takes extra_args too.
export async function launch(engine, width, height, display = '', extra_args = []) {
  const session = engine === 'webkit' ? await webkit_launch(width, height)
                                      : await puppeteer_launch(engine, width, height, display, extra_args);
  session.engine = engine;
  // CPU seconds of the browser's processes so far.
  session.cpu_seconds = () => process_tree_seconds(session.root);
  // Waits until the page expression is true; false after timeout_ms. A page still loading, or
  // between two pages, is not yet there; an expression that throws in a loaded page throws here at
  // once with the page's error.
  session.until = async (expression, timeout_ms) => {
    const guarded = `(async () => { if (document.readyState === 'loading') return {ready: false}; ` +
                    `try { return {ready: true, value: Boolean(await (${expression}))}; } ` +
                    `catch (error) { return {ready: true, error: String(error)}; } })()`;
    for (const end = Date.now() + timeout_ms; Date.now() < end;) {
      const result = await session.evaluate(guarded).catch(() => ({ready: false}));
      if (result && result.error) throw new Error(`${expression}: ${result.error}`);
      if (result && result.value) return true;
      await sleep(100);
    }
    return false;
  };
  // The canvas's pixels as a PNG, read by the page itself: no wait for a paint of the window.
  session.canvas = async (selector = 'canvas') => {
    const url = await session.evaluate(`document.querySelector(${JSON.stringify(selector)}).toDataURL('image/png')`);
    return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
  };
  return session;
}

async function puppeteer_launch(engine, width, height, display, extra_args) {
  const require = createRequire(join(MODULES, 'package.json'));
  const {default: puppeteer} = await import(pathToFileURL(require.resolve('puppeteer-core')).href);
  const chromium = engine === 'chromium';
  const browser = await puppeteer.launch({
    browser: chromium ? 'chrome' : 'firefox',
    executablePath: chromium ? CHROMIUM : FIREFOX,
    headless: !display,
    env: display ? {...process.env, DISPLAY: display} : process.env,
    defaultViewport: {width, height},
    args: chromium ? ['--no-sandbox', '--disable-gpu', '--disable-quic', '--autoplay-policy=user-gesture-required', ...extra_args]
                   : [],
    // Sound needs a click or key in Firefox too, as a visitor's browser asks.
    extraPrefsFirefox: {'media.autoplay.default': 1, 'media.autoplay.blocking_policy': 0},
  });
  const [page] = await browser.pages();
  const cdp = chromium ? await page.createCDPSession() : null;
  const cdp_browser = chromium ? await browser.target().createCDPSession() : null;
  return {
    navigate: (url) => page.goto(url, {waitUntil: 'load'}),
    evaluate: (expression) => page.evaluate(expression),
    click: (x, y) => page.mouse.click(x, y),
    press: (key) => page.keyboard.press(key),
    press_with_alt: async (key) => {
      await page.keyboard.down('Alt');
      await page.keyboard.press(key);
      await page.keyboard.up('Alt');
    },
    // Calls listener(text) with each line the page writes to its console.
    on_console: (listener) => page.on('console', (message) => listener(message.text())),
    // Runs source in every page before the page's own scripts.
    preload: (source) => page.evaluateOnNewDocument(source),
    // A touch at x, y; the page as a phone shows it (both Chromium only).
    tap: chromium ? (x, y) => page.touchscreen.tap(x, y) : null,
    phone: chromium ? ({width, height, ratio}) => page.setViewport({width, height, deviceScaleFactor: ratio,
                                                                     isMobile: true, hasTouch: true}) : null,
    // Resolves to the address of a tab opened whose address starts with prefix (Chromium only).
    tab_opened: chromium ? (prefix, timeout_ms) => browser.waitForTarget((target) => target.url().startsWith(prefix),
                                                                          {timeout: timeout_ms}).then((target) => target.url()) : null,
    // The DevTools protocol of the page and of the browser (Chromium only).
    cdp: cdp && ((method, params) => cdp.send(method, params)),
    cdp_browser: cdp_browser && ((method, params) => cdp_browser.send(method, params)),
    // The browser's process, above all of its own: their processor time.
    root: browser.process() ? browser.process().pid : 0,
    close: () => browser.close(),
  };
}

// WebDriver's codes of the keys the page takes.
const WEBDRIVER_KEYS = {Escape: '\uE00C', F1: '\uE031', F2: '\uE032', F8: '\uE038', Enter: '\uE007'};

async function free_port() {
  const server = createServer();
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const {port} = server.address();
  await new Promise((r) => server.close(r));
  return port;
}

async function webkit_launch(width, height) {
  const children = [];
  const stop = async () => {
    for (const child of children.reverse()) {
      if (child.exitCode !== null || child.signalCode !== null) continue;
      const gone = new Promise((r) => child.once('exit', r));
      child.kill();
      await gone;
    }
  };
  try {
    const xvfb = spawn('/usr/bin/Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
                       {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    children.push(xvfb);
    const display = await new Promise((resolve, reject) => {
      xvfb.stdio[3].once('data', (d) => resolve(':' + String(d).trim()));
      xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
    });
    const port = await free_port();
    const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {stdio: 'ignore', env: {...process.env, DISPLAY: display}});
    children.push(driver);
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, path, body) => {
      const response = await fetch(base + path, {method, headers: {'Content-Type': 'application/json'},
                                                 body: body && JSON.stringify(body)});
      const {value} = await response.json();
      if (value && value.error) throw new Error(`${path}: ${value.error}: ${value.message}`);
      return value;
    };
    let created = null;
    for (const end = Date.now() + 10000; !created && Date.now() < end; await sleep(100)) {
      created = await call('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']}}}}).catch((e) => {
        if (!String(e).includes('fetch failed')) throw e;
        return null;
      });
    }
    if (!created) throw new Error('WebKitWebDriver did not answer');
    const at = `/session/${created.sessionId}`;
    // The window's outer size holds its frame too: grow it until the page has width x height.
    for (let step = 0, w = width, h = height; step < 3; step++) {
      await call('POST', `${at}/window/rect`, {width: w, height: h});
      const [iw, ih] = await call('POST', `${at}/execute/sync`, {script: 'return [innerWidth, innerHeight]', args: []});
      if (iw === width && ih === height) break;
      w += width - iw;
      h += height - ih;
    }
    const actions = (list) => call('POST', `${at}/actions`, {actions: list});
    return {
      navigate: (url) => call('POST', `${at}/url`, {url}),
      async evaluate(expression) {
        const script = 'const done = arguments[arguments.length - 1];' +
          `Promise.resolve().then(() => (0, eval)(${JSON.stringify(expression)}))` +
          '.then((value) => done({value}), (error) => done({error: String(error)}));';
        const result = await call('POST', `${at}/execute/async`, {script, args: []});
        if (result && result.error) throw new Error(`${expression}: ${result.error}`);
        return result ? result.value : undefined;
      },
      click: (x, y) => actions([{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions: [
        {type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport'},
        {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]}]),
      press: (key) => actions([{type: 'key', id: 'keyboard', actions: [
        {type: 'keyDown', value: WEBDRIVER_KEYS[key] || key}, {type: 'keyUp', value: WEBDRIVER_KEYS[key] || key}]}]),
      on_console: null,
      preload: null,
      tap: null,
      phone: null,
      tab_opened: null,
      cdp: null,
      cdp_browser: null,
      root: driver.pid, // MiniBrowser and its web processes run below the driver
      async close() {
        await call('DELETE', at).catch(() => {});
        await stop();
      },
    };
  } catch (error) {
    await stop();
    throw error;
  }
}
