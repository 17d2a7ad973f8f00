// A static file server on 127.0.0.1 for the demo's page: serves one folder,
// on the given port (0: any free one), and prints the page's address once
// it listens. Used by tools/web and the browser tests.
//
//   node tools/lib/serve_static.js FOLDER [PORT]
//
// Only files inside the folder are served, their real paths included (a
// link out of it is refused); a request it cannot read is a 400, never the
// server's end. SIGINT or SIGTERM closes every connection and ends it at once.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const root = fs.realpathSync(path.resolve(process.argv[2] || "."));
const port = Number(process.argv[3] || 0);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm",
  ".css": "text/css",
  ".png": "image/png",
};

function inside(file) {
  return file === root || file.startsWith(root + path.sep);
}

function refuse(response, status, text) {
  response.writeHead(status, { "Content-Type": "text/plain" }).end(text + "\n");
}

// The file a request names, or null when it names none that could be.
function requestedFile(request) {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
  } catch {
    return null;  // a bad percent-encoding, or no URL at all
  }
  if (name.includes("\0")) return null;
  if (name.endsWith("/")) name += "index.html";
  return path.join(root, name);
}

const server = http.createServer((request, response) => {
  const file = requestedFile(request);
  if (file === null) return refuse(response, 400, "bad request");
  if (!inside(file)) return refuse(response, 403, "forbidden");
  fs.realpath(file, (missing, real) => {
    if (missing) return refuse(response, 404, "not found");
    if (!inside(real)) return refuse(response, 403, "forbidden");
    fs.readFile(real, (error, data) => {
      if (error) return refuse(response, 404, "not found");
      response.writeHead(200, {
        "Content-Type": types[path.extname(real)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(data);
    });
  });
});

// Every connection, also those still sending their request's headers, so
// that a signal ends them all.
const connections = new Set();
server.on("connection", (socket) => {
  connections.add(socket);
  socket.on("close", () => connections.delete(socket));
});

server.on("error", (error) => {
  if (error.code === "EADDRINUSE") {
    console.error(`port ${port} is busy: tools/web PORT`);
  } else {
    console.error(`cannot serve on port ${port}: ${error.message}`);
  }
  process.exit(1);
});
server.listen(port, "127.0.0.1", () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});

let stopping = false;
function stop() {
  if (stopping) process.exit(0);
  stopping = true;
  server.close(() => process.exit(0));
  for (const socket of connections) socket.destroy();
}
for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, stop);
