// Makes the built page ready to serve: content-hashed copies of velto.js, velto.wasm and
// velto.data (so they can be cached for ever), their brotli and gzip forms beside them, the page
// with their names and sizes, and the service worker with its version and file list.
//   node web/pack.mjs WEB_FOLDER
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const WEB = path.resolve(process.argv[2] || 'build-web');
const SRC = path.dirname(new URL(import.meta.url).pathname);
const read = (f) => fs.readFileSync(path.join(WEB, f));

// Earlier builds' hashed files go, or the folder would grow with every build.
for (const f of fs.readdirSync(WEB))
  if (/^velto\.[0-9a-f]{12}\.(js|wasm|data)(\.br|\.gz)?$/.test(f)) fs.unlinkSync(path.join(WEB, f));

const build = {};
const hashes = [];
for (const [key, name] of [['js', 'velto.js'], ['wasm', 'velto.wasm'], ['data', 'velto.data']]) {
  const bytes = read(name);
  const hash = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
  const hashed = name.replace(/\.(\w+)$/, `.${hash}.$1`);
  fs.writeFileSync(path.join(WEB, hashed), bytes);
  // Media in the data are compressed already: a lighter brotli level costs little there.
  const quality = key === 'data' ? 9 : 11;
  const br = zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: quality,
              [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  const gz = zlib.gzipSync(bytes, { level: 9 });
  // A compressed form that saves little is not worth a second copy.
  if (br.length < 0.95 * bytes.length) fs.writeFileSync(path.join(WEB, hashed + '.br'), br);
  if (gz.length < 0.95 * bytes.length) fs.writeFileSync(path.join(WEB, hashed + '.gz'), gz);
  build[key] = { name: hashed, size: bytes.length };
  hashes.push(hash);
  console.log(`pack: ${hashed} ${bytes.length} bytes, brotli ${br.length}, gzip ${gz.length}`);
}

const page = ['velto-page.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
for (const f of page) hashes.push(crypto.createHash('sha256').update(read(f)).digest('hex').slice(0, 12));
const version = crypto.createHash('sha256').update(hashes.join()).digest('hex').slice(0, 12);

const index = fs.readFileSync(path.join(SRC, 'index.html'), 'utf8')
  .replace('window.veltoBuild = null;', `window.veltoBuild = ${JSON.stringify(build)};`);
fs.writeFileSync(path.join(WEB, 'index.html'), index);

const files = ['./', 'index.html', ...page, build.js.name, build.wasm.name, build.data.name];
const sw = fs.readFileSync(path.join(SRC, 'sw.js'), 'utf8')
  .replace(/\/\*BUILD\*\/.*\/\*END\*\//, JSON.stringify({ version, files }));
fs.writeFileSync(path.join(WEB, 'sw.js'), sw);
console.log(`pack: build ${version}`);
