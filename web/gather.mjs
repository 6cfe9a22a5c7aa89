// Gathers the page into its folder as it is published:
//   node gather.mjs SOURCE STAGE ARCHIVE ICONS OUT
// SOURCE holds the page's sources (index.html, sound.js, audio_output.js, sw.js,
// manifest.webmanifest), STAGE the compiled programs (player.js, player.wasm, pictures.js,
// pictures.wasm), ARCHIVE is part2.dat and ICONS holds icon-32.png, icon-192.png and icon-512.png.
// OUT, which holds credits.txt already, receives each fetched file under a name carrying the start
// of its SHA-256, index.html naming
// them, the service worker that keeps them for offline play, tvkwin.html holding everything in one
// file that plays from disk, and .gz and .br copies of every file they make smaller.
import {createHash} from 'node:crypto';
import {copyFileSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {basename, extname, join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [source, stage, archive, icons, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node gather.mjs SOURCE STAGE ARCHIVE ICONS OUT');
  process.exit(2);
}

// Hex digits of the SHA-256 a versioned name carries.
const VERSION_DIGITS = 16;
const FETCHED = {'player.js': join(stage, 'player.js'), 'player.wasm': join(stage, 'player.wasm'),
                 'pictures.js': join(stage, 'pictures.js'), 'pictures.wasm': join(stage, 'pictures.wasm'),
                 'part2.dat': archive};
const ICONS = ['icon-32.png', 'icon-192.png', 'icon-512.png'];
const TYPES = {'.js': 'text/javascript', '.wasm': 'application/wasm', '.dat': 'application/octet-stream'};

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// Replaces the one place of marker in text; a template without it is a broken build.
function fill(text, marker, value) {
  const parts = text.split(marker);
  if (parts.length !== 2) throw new Error(`${marker}: found ${parts.length - 1} times, not once`);
  return parts[0] + value + parts[1];
}

// An earlier build's files: versioned names, compressed copies, and the plain names of the files
// before they were versioned, which a published copy must not carry along.
const UNVERSIONED = [...Object.keys(FETCHED), 'sound.js', 'audio_output.js'];
for (const name of readdirSync(out)) {
  if (/\.[0-9a-f]{10,}\.\w+(\.gz|\.br)?$/.test(name) || /\.(gz|br)$/.test(name) || UNVERSIONED.includes(name))
    rmSync(join(out, name));
}

const names = {};
const bytes = {};
for (const [name, path] of Object.entries(FETCHED)) {
  bytes[name] = readFileSync(path);
  const ext = extname(name);
  names[name] = `${basename(name, ext)}.${sha256(bytes[name]).slice(0, VERSION_DIGITS)}${ext}`;
  writeFileSync(join(out, names[name]), bytes[name]);
}
for (const icon of ICONS) copyFileSync(join(icons, icon), join(out, icon));

// The page's sound code goes inside its script elements, which must not end early.
const script = (name) => {
  const text = readFileSync(join(source, name), 'utf8');
  if (/<\/script/i.test(text)) throw new Error(`${name} holds "</script"`);
  return text;
};
let page = readFileSync(join(source, 'index.html'), 'utf8');
page = fill(page, '@audio_output.js@', script('audio_output.js'));
page = fill(page, '@sound.js@', script('sound.js'));
// The credits and licences of what the page links (credits.txt, written beside the page by the
// build's notices): a versioned copy that the served page links, and text inside the one file.
const credits = readFileSync(join(out, 'credits.txt'), 'utf8');
if (/<\/script/i.test(credits)) throw new Error('credits.txt holds "</script"');
const credits_name = `credits.${sha256(credits).slice(0, VERSION_DIGITS)}.txt`;
writeFileSync(join(out, credits_name), credits);
const served = fill(fill(page, '@CREDITS@', credits_name), '@FILES@', JSON.stringify(names));
writeFileSync(join(out, 'index.html'), served);

// One file from disk: no worker, no manifest, the icon and every fetched file inside as base64,
// read by the page into local addresses.
const base64 = (data) => Buffer.from(data).toString('base64');
let single = fill(page, '@FILES@', '"embedded"');
single = fill(single, '<link rel="manifest" href="manifest.webmanifest">\n', '');
single = fill(single, 'href="icon-32.png"', `href="data:image/png;base64,${base64(readFileSync(join(icons, 'icon-32.png')))}"`);
const carried = Object.entries(bytes).map(([name, data]) =>
  `<script type="text/plain" data-file="${name}" data-type="${TYPES[extname(name)]}">${base64(data)}</script>\n`).join('');
single = fill(single, '@CREDITS@', '#');
single = fill(single, '<script id="files"',
              `${carried}<script type="text/plain" id="credits-text">${credits}</script>\n<script id="files"`);
writeFileSync(join(out, 'tvkwin.html'), single);

// The worker keeps this version's files under a name of its own; its text changes with every
// version, so that browsers install the new worker, which lets the old files go.
const kept = ['./', 'index.html', 'manifest.webmanifest', credits_name, ...ICONS, ...Object.values(names)];
const version = sha256(served + kept.join('\n')).slice(0, VERSION_DIGITS);
let worker = fill(readFileSync(join(source, 'sw.js'), 'utf8'), '@VERSION@', version);
worker = fill(worker, '@FILES@', JSON.stringify(kept));
writeFileSync(join(out, 'sw.js'), worker);
copyFileSync(join(source, 'manifest.webmanifest'), join(out, 'manifest.webmanifest'));

// Compressed copies for a host that serves them as they are; a copy that saves under 5% is left out.
for (const name of ['index.html', 'tvkwin.html', 'sw.js', 'manifest.webmanifest', credits_name, ...Object.values(names)]) {
  const data = readFileSync(join(out, name));
  const gz = gzipSync(data, {level: 9});
  const br = brotliCompressSync(data, {params: {[constants.BROTLI_PARAM_QUALITY]: 11,
                                                [constants.BROTLI_PARAM_SIZE_HINT]: data.length}});
  if (gz.length <= 0.95 * data.length) writeFileSync(join(out, `${name}.gz`), gz);
  if (br.length <= 0.95 * data.length) writeFileSync(join(out, `${name}.br`), br);
}
