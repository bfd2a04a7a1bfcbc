// A static file server on loopback for the page and for an asset host:
//   node web/serve.js FOLDER [--port N] [--cors ORIGIN|*]
// Prints "Serving FOLDER at http://127.0.0.1:PORT/" once listening (port 0 picks a free one). With
// --cors, answers cross-origin reads from that origin, as an asset host on another port needs.
// Content-hashed files (name.<12 hex>.ext) are cached for a year; everything else is checked
// again on every load with an ETag, answered 304 when unchanged. A file's .br or .gz beside it is
// sent in its place to a browser that accepts that encoding.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png', '.css': 'text/css',
  '.mp4': 'video/mp4', '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
};
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

// Tags by path, size and time of change: cheap, and any rewrite of the file changes them.
function etagOf(stat, encoding) {
  const h = crypto.createHash('sha1').update(`${stat.size}:${stat.mtimeMs}:${stat.ino}:${encoding}`);
  return `"${h.digest('hex').slice(0, 20)}"`;
}

function pickEncoding(real, accepted) {
  const wanted = new Set(accepted.split(',').map((part) => part.trim().split(';')).filter(([, q]) =>
    !q || Number(q.trim().replace(/^q=/, '')) > 0).map(([name]) => name.trim().toLowerCase()));
  const wants = (name) => wanted.has(name);
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!wants(encoding)) continue;
    try {
      const stat = fs.statSync(real + suffix);
      if (stat.isFile()) return { encoding, file: real + suffix, stat };
    } catch { /* not precompressed */ }
  }
  return null;
}

export function serve(folder, { port = 0, cors = '' } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    if (cors) {
      res.setHeader('Access-Control-Allow-Origin', cors);
      res.setHeader('Access-Control-Allow-Methods', 'GET, HEAD, OPTIONS');
    }
    if (req.method === 'OPTIONS') { res.writeHead(204); res.end(); return; }
    if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405); res.end(); return; }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400); res.end(); return;
    }
    // Only files below the folder: ".." and symlinks out of it are refused.
    const file = path.resolve(root, '.' + path.posix.normalize('/' + name));
    let real;
    try {
      real = fs.realpathSync(file.endsWith(path.sep) ? file + 'index.html' : file);
      if (fs.statSync(real).isDirectory()) real = fs.realpathSync(path.join(real, 'index.html'));
    } catch {
      res.writeHead(404); res.end('not found'); return;
    }
    if (real !== root && !real.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    const type = TYPES[path.extname(real)] || 'application/octet-stream';
    const compressed = pickEncoding(real, String(req.headers['accept-encoding'] || ''));
    const sent = compressed ? compressed.file : real;
    const stat = compressed ? compressed.stat : fs.statSync(real);
    const headers = {
      'Content-Type': type,
      'Cache-Control': HASHED.test(real) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etagOf(stat, compressed ? compressed.encoding : ''),
      Vary: 'Accept-Encoding',
    };
    if (compressed) headers['Content-Encoding'] = compressed.encoding;
    if (req.headers['if-none-match'] === headers.ETag) { res.writeHead(304, headers); res.end(); return; }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    fs.createReadStream(sent).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}`;
      resolve(server);
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const folder = args[0];
  const opt = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  if (!folder || !fs.existsSync(folder)) {
    console.error('usage: node web/serve.js FOLDER [--port N] [--cors ORIGIN]');
    process.exit(2);
  }
  const server = await serve(folder, { port: Number(opt('--port', 0)), cors: opt('--cors', '') });
  console.log(`Serving ${folder} at ${server.url}/`);
}
