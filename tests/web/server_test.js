// The page's static server (tools/lib/serve_static.js, which tools/web runs):
// requests it must refuse without dying, links out of its folder, its end on
// a signal with connections open, and a busy port. Each check starts its own
// server on a free loopback port, with a folder of its own.
//
//   node server_test.js CHECK PAGE_DIR
"use strict";
const assert = require("assert/strict");
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [checkName, pageDir] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "motefield-server-"));
const serverScript = path.join(__dirname, "../../tools/lib/serve_static.js");

function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// Resolves with a promise's value, or fails with `what` after `seconds`.
function bounded(what, promise, seconds = 15) {
  let timer;
  const timeout = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`gave up after ${seconds} s waiting for ${what}`)), seconds * 1000);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// The server on `port` (0: a free one); resolves once it listens, with its
// port, or with its end when it ends first.
function startServer(folder, port = 0) {
  const server = spawn(process.execPath, [serverScript, folder, String(port)],
                       { stdio: ["ignore", "pipe", "pipe"] });
  let errors = "";
  server.stderr.on("data", (data) => { errors += data; });
  const ended = new Promise((done) => server.once("exit", (code, signal) => done({ code, signal })));
  server.ended = ended;
  server.errors = () => errors;
  return bounded("the server to listen or end", new Promise((listening) => {
    server.stdout.once("data", (line) => listening({ server, port: Number(new URL(String(line).trim()).port) }));
    ended.then((end) => listening({ server, end }));
  }));
}

// A raw request, exactly as written (no client's normalising), and the
// status of its answer.
function statusOf(port, target) {
  return bounded(`the answer to ${JSON.stringify(target)}`, new Promise((answered, failed) => {
    const socket = net.connect(port, "127.0.0.1", () => {
      socket.write(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
    });
    let answer = "";
    socket.on("data", (data) => { answer += data; });
    socket.on("end", () => answered(Number(answer.split(" ")[1])));
    socket.on("error", failed);
  }));
}

// Serves a copy of the page with, beside it, a file outside the folder and
// links to it and to a directory outside.
function servedFolder() {
  const folder = path.join(work, "served");
  fs.cpSync(pageDir, folder, { recursive: true });
  fs.writeFileSync(path.join(work, "secret.html"), "secret\n");
  fs.writeFileSync(path.join(work, "index.html"), "secret\n");
  fs.symlinkSync(path.join(work, "secret.html"), path.join(folder, "secret.html"));
  fs.symlinkSync(work, path.join(folder, "outside"));
  fs.symlinkSync(path.join(folder, "index.html"), path.join(folder, "inside.html"));
  return folder;
}

async function endsWithin(server, what, ms) {
  const start = Date.now();
  const end = await bounded(`the server to end ${what}`, server.ended, 10);
  const took = Date.now() - start;
  assert.ok(took < ms, `the server took ${took} ms to end ${what}`);
  assert.equal(end.code, 0, `the server's exit status ${what}`);
  console.log(`ended ${what} in ${took} ms`);
}

const checks = {
  // Bad encodings and NULs are refused one by one, and the server keeps
  // serving; nothing outside the folder is served, through a link either.
  async requests() {
    const { server, port } = await startServer(servedFolder());
    try {
      for (const [target, status] of [
        ["/%", 400], ["/%00", 400], ["/index.html%00.js", 400], ["/%E0%A4%A", 400], ["/%zz", 400],
        ["/secret.html", 403], ["/outside/secret.html", 403], ["/outside/", 403],
        ["/../secret.html", 403], ["/%2e%2e/secret.html", 403], ["/..%2fsecret.html", 403],
        ["/missing.html", 404], ["/", 200], ["/index.html", 200], ["/inside.html", 200],
        ["/motefield.wasm", 200], ["/index.html?x=%", 200],
      ]) {
        assert.equal(await statusOf(port, target), status, `GET ${target}: the status`);
      }
      assert.equal(server.exitCode, null, "the server ended");
    } finally {
      server.kill("SIGKILL");
    }
  },

  // Ctrl+C with the page open in a browser (a keep-alive connection), and
  // with a client still sending its headers, a line now and then: the
  // server ends within a second. A second signal ends it at once.
  async signals() {
    const folder = servedFolder();
    const browser = await bounded("chromium to start", puppeteer.launch({
      executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
      headless: false,
      args: ["--headless=new", "--disable-gpu", "--no-first-run", `--user-data-dir=${path.join(work, "profile")}`,
             ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
    }), 30);
    try {
      {
        const { server, port } = await startServer(folder);
        const page = await browser.newPage();
        await bounded("the page to load", page.goto(`http://127.0.0.1:${port}/`));
        await bounded("the page's program to run", page.waitForFunction(() => window.Module && Module.calledRun));
        server.kill("SIGINT");
        await endsWithin(server, "after SIGINT with a page open", 1000);
        await page.close();
      }
      for (const signals of [["SIGINT"], ["SIGTERM"], ["SIGINT", "SIGINT"]]) {
        const { server, port } = await startServer(folder);
        const socket = net.connect(port, "127.0.0.1");
        await bounded("the trickling client to connect", new Promise((connected) => socket.once("connect", connected)));
        socket.write("GET / HTTP/1.1\r\n");
        const trickle = setInterval(() => socket.write("X-Slow: 1\r\n"), 100);
        socket.on("error", () => {});
        await sleep(300);
        for (const signal of signals) server.kill(signal);
        try {
          await endsWithin(server, `after ${signals.join(" and ")} with a client trickling headers`, 1000);
        } finally {
          clearInterval(trickle);
          socket.destroy();
        }
      }
    } finally {
      await bounded("chromium to close", browser.close(), 15).catch(() => browser.process()?.kill("SIGKILL"));
    }
  },

  // A busy port: one line naming the way out, and a failure.
  async busy_port() {
    const taken = http.createServer();
    await new Promise((listening) => taken.listen(0, "127.0.0.1", listening));
    const port = taken.address().port;
    try {
      const { server, end } = await startServer(pageDir, port);
      assert.ok(end, "the server listened on a busy port");
      assert.notEqual(end.code, 0, "the exit status on a busy port");
      assert.equal(server.errors(), `port ${port} is busy: tools/web PORT\n`);
    } finally {
      taken.close();
    }
  },
};

(async () => {
  const check = checks[checkName];
  if (!check || !pageDir) {
    console.error(`usage: node server_test.js {${Object.keys(checks).join("|")}} PAGE_DIR`);
    process.exit(2);
  }
  let failed = false;
  try {
    await check();
    console.log(`ok: ${checkName}`);
  } catch (error) {
    console.error(`FAILED: ${checkName}: ${error.stack || error}`);
    failed = true;
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
})();
