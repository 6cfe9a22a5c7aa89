// The page's folder as `make web` publishes it, read in node: every file the page fetches carries
// the start of its own SHA-256 in its name, the service worker keeps exactly this version's files,
// tvkwin.html carries the same files, the manifest names the show and its icons, and the .gz and
// .br copies hold their file's bytes. Exits 77 (skipped) when the page is missing.
import {createHash} from 'node:crypto';
import {existsSync, readFileSync, readdirSync} from 'node:fs';
import {join} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {check, checks_exit, option, page_files, skip_unless} from './test_run.mjs';

const web = option('--web');
skip_unless(web, ['player.wasm', 'pictures.wasm', 'part2.dat']);

const read = (name) => readFileSync(join(web, name));
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const files = page_files(web);

// Each fetched file: its name is the plain one with ten or more hex digits of its SHA-256 inside.
const PLAIN = ['player.js', 'player.wasm', 'pictures.js', 'pictures.wasm', 'part2.dat'];
check(JSON.stringify(Object.keys(files).sort()) === JSON.stringify([...PLAIN].sort()),
      `index.html names the five files it fetches (${Object.keys(files).join(', ')})`);
for (const [plain, name] of Object.entries(files)) {
  const [base, ext] = [plain.slice(0, plain.lastIndexOf('.')), plain.slice(plain.lastIndexOf('.'))];
  const digits = name.startsWith(`${base}.`) && name.endsWith(ext) ? name.slice(base.length + 1, -ext.length) : '';
  const ok = existsSync(join(web, name)) && /^[0-9a-f]{10,}$/.test(digits) && sha256(read(name)).startsWith(digits);
  check(ok, `${name}: its name carries the start of its SHA-256`);
}
// The credits and licences of what the page links (credits.txt, made from the notices table): the
// page links a versioned copy.
const credits = read('credits.txt');
const credits_name = (read('index.html').toString().match(/<a id="credits"\s+href="([^"]+)"/) || [])[1] || '';
check(credits_name === `credits.${sha256(credits).slice(0, 16)}.txt` && read(credits_name).equals(credits),
      `the page links its credits as ${credits_name}, named after their SHA-256`);
// Only this version's files: an earlier build's are gone.
const versioned = readdirSync(web).filter((name) => /\.[0-9a-f]{10,}\.\w+$/.test(name));
check(versioned.length === PLAIN.length + 1, `the folder holds ${versioned.length} versioned files, one of each`);

// The worker keeps the page, its manifest, credits and icons, and exactly these versioned files.
const worker = read('sw.js').toString();
const kept = JSON.parse(worker.match(/^const FILES = (.*);$/m)[1]);
const expected = ['./', 'index.html', 'manifest.webmanifest', credits_name, 'icon-32.png', 'icon-192.png', 'icon-512.png',
                  ...Object.values(files)];
check(JSON.stringify([...kept].sort()) === JSON.stringify(expected.sort()) && kept.every((name) => name === './' || existsSync(join(web, name))),
      `sw.js keeps the page's ${kept.length} files, each in the folder`);
check(/^const CACHE = 'tvkwin-[0-9a-f]{10,}';$/m.test(worker), 'sw.js names its cache after the version');

// tvkwin.html carries every fetched file, byte for byte, and fetches nothing.
const single = read('tvkwin.html').toString();
for (const [plain, name] of Object.entries(files)) {
  const found = single.match(new RegExp(`<script type="text/plain" data-file="${plain.replace('.', '\\.')}" data-type="[^"]+">([^<]*)</script>`));
  check(found !== null && Buffer.from(found[1], 'base64').equals(read(name)), `tvkwin.html carries ${plain} as ${name} holds it`);
}
check(!/\b(src|href)="(?!data:|\?)[^"#]/.test(single.replace(/<a id="other" href="\?[^"]*"/, '')),
      'tvkwin.html refers to no other file');
const carried_credits = single.match(/<script type="text\/plain" id="credits-text">([^]*?)<\/script>/);
check(carried_credits !== null && carried_credits[1] === credits.toString(), 'tvkwin.html carries the credits as text');

// The manifest: the show's name, full screen, landscape, and icons of the sizes it says.
const manifest = JSON.parse(read('manifest.webmanifest'));
check(manifest.name === 'tvk/win' && manifest.display === 'fullscreen' && manifest.orientation === 'landscape',
      `the manifest names "${manifest.name}", ${manifest.display}, ${manifest.orientation}`);
for (const icon of manifest.icons) {
  const png = read(icon.src);
  const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
  check(icon.sizes === size && icon.type === 'image/png', `icon ${icon.src} is a ${size} PNG`);
}
check(/<title>tvk\/win<\/title>/.test(read('index.html').toString()) && /<link rel="icon" type="image\/png" href="icon-32.png">/.test(read('index.html')),
      'index.html is titled "tvk/win", with its icon');

// Compressed copies of every page, script and program, each holding its file's bytes.
for (const name of ['index.html', 'tvkwin.html', 'sw.js', ...Object.values(files).filter((n) => !n.endsWith('.dat'))]) {
  const bytes = read(name);
  const gz = existsSync(join(web, `${name}.gz`)) && gunzipSync(read(`${name}.gz`)).equals(bytes);
  const br = existsSync(join(web, `${name}.br`)) && brotliDecompressSync(read(`${name}.br`)).equals(bytes);
  check(gz && br, `${name}: .gz and .br copies of its bytes`);
}
for (const name of readdirSync(web).filter((n) => /\.(gz|br)$/.test(n))) {
  check(existsSync(join(web, name.slice(0, -3))), `${name} is the copy of a file in the folder`);
}
checks_exit();
