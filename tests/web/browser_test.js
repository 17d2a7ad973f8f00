// The demo's page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core. Each check serves the built page on a free loopback port,
// starts a browser of its own with a fresh profile, and stops both at the end.
// Every wait is bounded and says what it waited for when it gives up.
//
//   node browser_test.js CHECK PAGE_DIR SNAPSHOT_TOOL
//
// CHECK is one of the names in `checks` below; SNAPSHOT_TOOL is the desktop
// build's motefield-snapshot, whose pictures the page must match byte for byte.
"use strict";
const assert = require("assert/strict");
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [checkName, pageDir, snapshotTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "motefield-web-"));
const width = 800;
const height = 600;
const title = "Motefield press 1-5 keys to change level";

// Waits until `probe` gives a true value, polling; fails with `what`.
async function waitFor(what, probe, seconds = 15) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up after ${seconds} s waiting for ${what}`);
    await sleep(20);
  }
}

function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// Resolves with a promise's value, or fails with `what` after `seconds`.
function bounded(what, promise, seconds = 15) {
  let timer;
  const timeout = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`gave up after ${seconds} s waiting for ${what}`)),
                       seconds * 1000);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

async function startServer() {
  const server = spawn(process.execPath, [path.join(__dirname, "../../tools/lib/serve_static.js"),
                                          pageDir, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await bounded("the page's server to listen", new Promise((listening, failed) => {
    server.stdout.once("data", (line) => listening(String(line).trim()));
    server.once("exit", (code) => failed(new Error(`the server ended with ${code}`)));
  }));
  return { server, url };
}

async function startBrowser() {
  const args = ["--headless=new", "--disable-gpu", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                `--user-data-dir=${path.join(work, "profile")}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return bounded("chromium to start", puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: false,  // --headless=new is in the arguments
    args,
    defaultViewport: { width: 1000, height: 800 },
  }), 30);
}

// The snapshot tool's picture for `steps`, as RGB bytes.
function snapshot(...steps) {
  const file = path.join(work, "reference.ppm");
  execFileSync(snapshotTool, ["--out", file, ...steps]);
  const ppm = fs.readFileSync(file);
  const header = `P6\n${width} ${height}\n255\n`;
  assert.equal(ppm.subarray(0, header.length).toString("latin1"), header, "the PPM header");
  return ppm.subarray(header.length);
}

// What the canvas shows now, as RGB bytes.
async function canvasPicture(frame) {
  const rgba = await frame.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  const bytes = Buffer.from(rgba, "base64");
  assert.equal(bytes.length, width * height * 4, "the canvas's size");
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < bytes.length; i += 4, j += 3) {
    assert.equal(bytes[i + 3], 255, "every canvas pixel is opaque");
    rgb[j] = bytes[i];
    rgb[j + 1] = bytes[i + 1];
    rgb[j + 2] = bytes[i + 2];
  }
  return rgb;
}

// Frames presented so far, through the page's test hook; -1 until the
// WebAssembly module is ready (its exports exist as names before that, and
// calling one then throws).
function framesPresented(frame) {
  return frame.evaluate(() => {
    if (!window.Module || !Module._FramesPresented || !Module.calledRun) return -1;
    return Module._FramesPresented();
  });
}

// Also waits for the canvas to show them.
async function waitForFrames(frame, count, what) {
  const start = await framesPresented(frame);
  await waitFor(`${count} more frames ${what}`, async () => (await framesPresented(frame)) >= start + count);
  await animationFrame(frame);
}

// Returns once the page has had an animation frame: the canvas then shows a
// frame presented before the call.
function animationFrame(frame) {
  return bounded("an animation frame", frame.evaluate(
    () => new Promise((painted) => requestAnimationFrame(() => painted()))));
}

async function waitForPicture(frame, expected, what) {
  await waitFor(what, async () => (await canvasPicture(frame)).equals(expected));
}

// The field after 4 and 9: its picture, still from one frame to the next.
async function stillPicture(frame) {
  let previous = await canvasPicture(frame);
  return waitFor("the picture to stand still", async () => {
    await waitForFrames(frame, 3, "while standing still");
    const now = await canvasPicture(frame);
    const still = now.equals(previous);
    previous = now;
    return still && now;
  });
}

async function openDemo(browser, url) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
  await bounded("the page to load", page.goto(url));
  await waitFor("the title", async () => (await page.title()) === title);
  await waitForFrames(page, 1, "after the page loaded");
  return page;
}

// The keydown of `code` on the canvas, and whether the page's default
// action for it was suppressed.
async function pressKey(page, code) {
  await page.evaluate(() => {
    window.lastKeyPrevented = undefined;
    if (!window.keyWatch) {
      window.keyWatch = true;
      document.addEventListener("keydown", (event) => { window.lastKeyPrevented = event.defaultPrevented; });
    }
  });
  await page.keyboard.press(code);
  return waitFor(`the keydown of ${code} to reach the document`,
                 () => page.evaluate(() => window.lastKeyPrevented === undefined
                                            ? undefined : { prevented: window.lastKeyPrevented }));
}

async function fallenPicture(page) {
  const seeded = snapshot("frames:1");
  await pressKey(page, "Digit4");
  await waitFor("the field to fall", async () => !(await canvasPicture(page)).equals(seeded));
  await pressKey(page, "Digit9");
  const fallen = await stillPicture(page);
  // The first bytes that are not black are those of the seeded top row moved down.
  const first = fallen.findIndex((byte) => byte !== 0);
  assert.ok(first > 0, "the picture is black after 4 and 9");
  const rows = Math.floor((first - 1) / (width * 3));
  assert.ok(rows > 0 && rows < height, `4 moved the field by ${rows} rows`);
  return { fallen, rows, seeded };
}

// CPU time the page's main thread spent over `ms` milliseconds, in ms.
async function busyTime(page, ms) {
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  const taskTime = async () => (await session.send("Performance.getMetrics")).metrics
    .find((metric) => metric.name === "TaskDuration").value;
  const before = await taskTime();
  await sleep(ms);
  const used = (await taskTime()) - before;
  await session.detach();
  return used * 1000;
}

const checks = {
  // The title goes from the class name to the title text once the field is
  // seeded, and the canvas is shown at whole device pixels, unblurred.
  async title(browser, url) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.titles = [];
      const property = Object.getOwnPropertyDescriptor(Document.prototype, "title");
      Object.defineProperty(Document.prototype, "title", {
        get() { return property.get.call(this); },
        set(value) { window.titles.push(value); property.set.call(this, value); },
      });
    });
    for (const ratio of [1, 1.5, 2, 3]) {
      await page.setViewport({ width: 1000, height: 800, deviceScaleFactor: ratio });
      await bounded("the page to load", page.goto(url));
      await waitFor("the title", async () => (await page.title()) === title);
      assert.deepEqual(await page.evaluate(() => window.titles), ["MOTE_FIELD", title]);
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        const box = canvas.getBoundingClientRect();
        // Layout sizes come in 64ths of a CSS pixel: rounded to device pixels.
        return { width: Math.round(box.width * devicePixelRatio),
                 height: Math.round(box.height * devicePixelRatio),
                 rendering: getComputedStyle(canvas).imageRendering,
                 canvases: document.querySelectorAll("canvas").length };
      });
      const scale = Math.max(1, Math.floor(ratio));
      assert.deepEqual(shown, { width: width * scale, height: height * scale, rendering: "pixelated",
                                canvases: 1 }, `at ${ratio} device pixels per CSS pixel`);
    }
  },

  // The first frame is the seeded field, byte for byte.
  async first_frame(browser, url) {
    const page = await openDemo(browser, url);
    assert.ok((await canvasPicture(page)).equals(snapshot("frames:1")), "the first frame is not the seeded field");
  },

  // 4 lets the field fall one row per frame, 9 stops it: the picture is the
  // snapshot tool's for as many frames as rows fallen; Enter brings back the
  // seeded field. The keys' default actions are suppressed.
  async keys(browser, url) {
    const page = await openDemo(browser, url);
    await page.click("#canvas");
    const { fallen, rows, seeded } = await fallenPicture(page);
    assert.ok(fallen.equals(snapshot("key:4", `frames:${rows}`)),
              `after 4 and 9 the picture is not the seeded one moved down ${rows} rows`);
    for (const code of ["Enter", "NumpadEnter"]) {
      await pressKey(page, "Digit4");
      await waitFor("the field to fall", async () => !(await canvasPicture(page)).equals(seeded));
      const { prevented } = await pressKey(page, code);
      assert.equal(prevented, true, `${code}'s default action`);
      await waitForPicture(page, seeded, `${code} to bring back the seeded field`);
    }
  },

  // Keys the demo does not take change nothing and keep their default
  // action; those it takes lose theirs only while the canvas has the focus.
  async untaken_keys(browser, url) {
    const page = await openDemo(browser, url);
    await page.click("#canvas");
    const { fallen } = await fallenPicture(page);
    for (const code of ["KeyA", "Digit0", "Digit6", "Digit8", "Numpad1", "Numpad4", "Numpad9",
                        "Escape", "Space", "F5", "ArrowDown", "ShiftLeft"]) {
      const { prevented } = await pressKey(page, code);
      assert.equal(prevented, false, `${code}'s default action was suppressed`);
      await waitForFrames(page, 3, `after ${code}`);
      assert.ok((await canvasPicture(page)).equals(fallen), `${code} changed the picture`);
    }
    for (const code of ["Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit9"]) {
      await page.click("#canvas");
      assert.equal((await pressKey(page, code)).prevented, true, `${code}'s default action`);
      await pressKey(page, "Digit9");
      // With the focus on the page's body the key reaches neither the canvas
      // nor the demo.
      await page.evaluate(() => document.activeElement.blur());
      assert.equal((await pressKey(page, code)).prevented, false, `${code} without the canvas's focus`);
    }
  },

  // Embedded in another page: a click on the canvas gives it the keys; the
  // focus moving to the outer page stops frames (blurred), and a hidden tab
  // stops them too, without using the processor; both resume.
  async activation(browser, url) {
    // The outer page has the demo's origin, so that both run on one thread
    // whose processor time the browser reports.
    const host = await browser.newPage();
    await bounded("the outer page to load", host.goto(`${url}outer`));
    await host.setContent(`<input id="outer"><iframe id="demo" src="${url}" width="820" height="620"></iframe>`);
    const frame = await waitFor("the demo's frame", async () => {
      const handle = await host.$("#demo");
      const content = handle && (await handle.contentFrame());
      return content && (await framesPresented(content)) > 0 && content;
    });
    const canvas = await frame.$("#canvas");
    await canvas.click();
    assert.equal(await frame.evaluate(() => document.activeElement.id), "canvas");
    await canvas.press("Digit3");
    await waitForFrames(frame, 5, "with 3 running");
    const moving = await canvasPicture(frame);
    await waitFor("the field to move", async () => !(await canvasPicture(frame)).equals(moving));

    const stopped = async (what) => {
      await waitFor(`frames to stop ${what}`, async () => {
        const before = await framesPresented(frame);
        await sleep(100);
        return (await framesPresented(frame)) === before;
      });
      const count = await framesPresented(frame);
      const picture = await canvasPicture(frame);
      const used = await busyTime(host, 1000);
      assert.equal(await framesPresented(frame), count, `a frame was composed ${what}`);
      assert.ok((await canvasPicture(frame)).equals(picture), `the canvas changed ${what}`);
      assert.ok(used < 50, `the page used ${used.toFixed(1)} ms of processor time in a second ${what}`);
      console.log(`${what}: ${used.toFixed(1)} ms of processor time in 1 s`);
    };

    await host.focus("#outer");
    await stopped("with the focus on the outer page");
    await canvas.click();
    await waitForFrames(frame, 5, "with the focus back");

    const other = await browser.newPage();
    await other.bringToFront();
    await waitFor("the demo to be hidden", () => frame.evaluate(() => document.visibilityState === "hidden"));
    await stopped("while hidden");
    await host.bringToFront();
    await waitFor("the demo to be visible", () => frame.evaluate(() => document.visibilityState === "visible"));
    await canvas.click();
    await waitForFrames(frame, 5, "once visible again");
  },

  // Without WebAssembly the program's window error shows in a dialog and
  // the program ends.
  async no_webassembly(browser, url) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await expectErrorBox(page, url, "Couldnt create window!.\n");
    assert.equal(await page.title(), "Motefield");
  },

  // Without a 2D canvas the window shows with the class name and the 3D
  // object's error shows in a dialog; no frame, and the program ends.
  async no_canvas_2d(browser, url) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { HTMLCanvasElement.prototype.getContext = () => null; });
    await expectErrorBox(page, url, "Error couldnt create Direct3D Device.");
    assert.equal(await page.title(), "MOTE_FIELD");
    assert.equal(await framesPresented(page), 0);
  },
};

async function expectErrorBox(page, url, text) {
  await bounded("the page to load", page.goto(url));
  const box = await waitFor("the error dialog", () => page.evaluate(() => {
    const dialog = document.getElementById("box");
    return dialog.open && { caption: document.getElementById("box-caption").textContent,
                            text: document.getElementById("box-text").textContent };
  }));
  assert.deepEqual(box, { caption: "Error !", text });
  // The program waits behind the box until it is closed, then ends.
  await sleep(200);
  assert.equal(await page.evaluate(() => Module.exitStatus), undefined, "the program ended behind the box");
  await page.click("#box button");
  await waitFor("the program to end", () => page.evaluate(() => Module.exitStatus === 1));
}

(async () => {
  const check = checks[checkName];
  if (!check || !pageDir || !snapshotTool) {
    console.error(`usage: node browser_test.js {${Object.keys(checks).join("|")}} PAGE_DIR SNAPSHOT_TOOL`);
    process.exit(2);
  }
  let server;
  let browser;
  let failed = false;
  try {
    let url;
    ({ server, url } = await startServer());
    browser = await startBrowser();
    await check(browser, url);
    console.log(`ok: ${checkName}`);
  } catch (error) {
    console.error(`FAILED: ${checkName}: ${error.stack || error}`);
    failed = true;
  } finally {
    if (browser) await bounded("chromium to close", browser.close(), 15).catch(() => browser.process()?.kill("SIGKILL"));
    if (server) server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
})();
