// A static file server for the site on the loopback address only, for scripts/play-web and the
// browser tests: node web/serve.mjs FOLDER [PORT] prints the address it serves on.
import {createServer} from "node:http";
import {createReadStream, statSync} from "node:fs";
import {extname, join, normalize, resolve, sep} from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".png": "image/png",
  ".jsonl": "text/plain; charset=utf-8",
};

// Serves the files under each mount's folder ("/" -> site, "/extra/" -> another folder);
// `onRequest`, when given, hears the path of every request.
export function serve(mounts, port = 0, onRequest = undefined) {
  const roots = Object.entries(mounts).map(([prefix, folder]) => [prefix, resolve(folder)])
                      .sort((a, b) => b[0].length - a[0].length);
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      return notFound(response);  // a malformed escape
    }
    if (onRequest) onRequest(path);
    const mount = roots.find(([prefix]) => path.startsWith(prefix));
    if (!mount) return notFound(response);
    const [prefix, root] = mount;
    let file = normalize(join(root, path.slice(prefix.length)));
    if (file !== root && !file.startsWith(root + sep)) return notFound(response);  // no way out of the folder
    try {
      if (statSync(file).isDirectory()) file = join(file, "index.html");
      const size = statSync(file).size;
      response.writeHead(200, {"Content-Type": TYPES[extname(file)] || "application/octet-stream",
                               "Content-Length": size, "Cache-Control": "no-cache"});
      createReadStream(file).pipe(response);
    } catch {
      notFound(response);
    }
  });
  return new Promise((done) => server.listen(port, "127.0.0.1", () => done(server)));
}

function notFound(response) {
  response.writeHead(404, {"Content-Type": "text/plain"});
  response.end("not found\n");
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await serve({"/": process.argv[2] || "."}, Number(process.argv[3] || 0));
  console.log(`The game is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
}
