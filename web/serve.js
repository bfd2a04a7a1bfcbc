// A static file server on loopback for the page and for an asset host:
//   node web/serve.js FOLDER [--port N] [--cors ORIGIN|*]
// Prints "Serving FOLDER at http://127.0.0.1:PORT/" once listening (port 0 picks a free one). With
// --cors, answers cross-origin reads from that origin, as an asset host on another port needs.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png', '.css': 'text/css',
  '.mp4': 'video/mp4', '.data': 'application/octet-stream',
};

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
    res.writeHead(200, { 'Content-Type': type, 'Content-Length': fs.statSync(real).size,
                         'Cache-Control': 'no-cache' });
    if (req.method === 'HEAD') { res.end(); return; }
    fs.createReadStream(real).pipe(res);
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
