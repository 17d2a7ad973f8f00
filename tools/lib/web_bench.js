// Runs the browser frame benchmark (build/web/bench-page) in Debian's
// chromium, headless, and prints its lines ("RenderFrame LEVEL MS") on
// stdout. Used by tools/bench --web.
//
//   node tools/lib/web_bench.js PAGE_DIR
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require(path.join(__dirname, "../../tests/web/node_modules/puppeteer-core"));

const pageDir = process.argv[2];
const limitSeconds = 600;

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "motefield-bench-"));
  const server = spawn(process.execPath, [path.join(__dirname, "serve_static.js"), pageDir, "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  let browser;
  let status = 1;
  try {
    const url = await new Promise((listening) => server.stdout.once("data", (line) => listening(String(line).trim())));
    const args = ["--headless=new", "--disable-gpu", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--no-first-run",
                  `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                       headless: false, args });
    const page = await browser.newPage();
    const done = new Promise((finished) => {
      page.on("console", (message) => {
        const line = message.text();
        if (line === "done") finished();
        else if (line.startsWith("RenderFrame ")) console.log(line);
      });
    });
    let timer;
    const timeout = new Promise((_, fail) => {
      timer = setTimeout(() => fail(new Error(`the benchmark did not finish in ${limitSeconds} s`)), limitSeconds * 1000);
    });
    await page.goto(url);
    await Promise.race([done, timeout]);
    clearTimeout(timer);
    status = 0;
  } catch (error) {
    console.error(`web_bench: ${error.message}`);
  } finally {
    if (browser) await browser.close().catch(() => browser.process()?.kill("SIGKILL"));
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(status);
})();
