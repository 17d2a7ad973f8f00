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

async function startServer(folder = pageDir) {
  const server = spawn(process.execPath, [path.join(__dirname, "../../tools/lib/serve_static.js"),
                                          folder, "0"], { stdio: ["ignore", "pipe", "inherit"] });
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

async function openDemo(browser, url, screen) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
  if (screen) await page.setViewport(screen);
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

// 4 lets the field fall one row a frame, out of sight after 600 frames: on a
// loaded machine 9 can come later than that, and then Enter brings the field
// back for another try.
async function fallenPicture(page) {
  const seeded = snapshot("frames:1");
  for (let attempt = 1; ; ++attempt) {
    await pressKey(page, "Digit4");
    await waitFor("the field to fall", async () => !(await canvasPicture(page)).equals(seeded));
    await pressKey(page, "Digit9");
    const fallen = await stillPicture(page);
    // The first bytes that are not black are those of the seeded top row moved down.
    const first = fallen.findIndex((byte) => byte !== 0);
    if (first < 0 && attempt < 5) {
      await pressKey(page, "Enter");
      await waitForPicture(page, seeded, "Enter to bring back the seeded field");
      continue;
    }
    assert.ok(first > 0, `the picture is black after 4 and 9, ${attempt} times`);
    const rows = Math.floor((first - 1) / (width * 3));
    assert.ok(rows > 0 && rows < height, `4 moved the field by ${rows} rows`);
    return { fallen, rows, seeded };
  }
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


// The screens the page must suit: phones (touch) upright and on their side,
// and laptops, each with the device pixels a particle takes there (0: too
// small for even one, scaled down to fit).
const phone = { isMobile: true, hasTouch: true };
const screens = [
  { name: "phone 390 x 844 at 3", width: 390, height: 844, deviceScaleFactor: 3, ...phone, scale: 1 },
  { name: "phone 844 x 390 at 3", width: 844, height: 390, deviceScaleFactor: 3, ...phone, scale: 1 },
  { name: "phone 390 x 844 at 2", width: 390, height: 844, deviceScaleFactor: 2, ...phone, scale: 0 },
  { name: "phone 844 x 390 at 2", width: 844, height: 390, deviceScaleFactor: 2, ...phone, scale: 1 },
  { name: "laptop 1280 x 590", width: 1280, height: 590, deviceScaleFactor: 1, scale: 0 },
  { name: "laptop 1920 x 1080 at 1", width: 1920, height: 1080, deviceScaleFactor: 1, scale: 1 },
  { name: "laptop 1920 x 1080 at 1.5", width: 1920, height: 1080, deviceScaleFactor: 1.5, scale: 1 },
  { name: "laptop 1920 x 1080 at 2", width: 1920, height: 1080, deviceScaleFactor: 2, scale: 2 },
];
const keyButtons = ["1", "2", "3", "4", "5", "9", "Enter"];

// Where the canvas, the page's text and its buttons are, in CSS pixels.
function layout(page) {
  return page.evaluate((labels) => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const canvas = document.getElementById("canvas");
    const buttons = [...document.querySelectorAll("button")].filter((b) => b.offsetParent !== null);
    return {
      canvas: box(canvas),
      ratio: devicePixelRatio,
      viewport: { width: innerWidth, height: innerHeight },
      scrolls: document.documentElement.scrollWidth > innerWidth ||
               document.documentElement.scrollHeight > innerHeight,
      zoom: visualViewport.scale,
      text: document.body.innerText,
      touchAction: getComputedStyle(canvas).touchAction,
      labels: labels.filter((label) => !buttons.some((b) => b.textContent.trim() === label)),
      others: [...document.querySelectorAll("h1, p, button")]
        .filter((element) => element.offsetParent !== null && element.textContent.trim() !== "")
        .map((element) => ({ what: element.textContent.trim().slice(0, 30), ...box(element) })),
    };
  }, [...keyButtons, "Fullscreen"]);
}

function overlaps(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The canvas's size in device pixels (layout sizes come in 64ths of a CSS
// pixel: rounded).
function devicePixels(shown) {
  return { width: Math.round((shown.canvas.right - shown.canvas.left) * shown.ratio),
           height: Math.round((shown.canvas.bottom - shown.canvas.top) * shown.ratio) };
}

function assertWholeCanvasInView(shown, what) {
  const { canvas, viewport } = shown;
  assert.ok(canvas.left >= 0 && canvas.top >= 0 && canvas.right <= viewport.width + 0.01 &&
            canvas.bottom <= viewport.height + 0.01,
            `${what}: the canvas ${JSON.stringify(canvas)} leaves the viewport ${JSON.stringify(viewport)}`);
}

// A key on the canvas records how many frames had been presented then,
// so that a test knows how many frames each key's motion ran for.
function recordKeyFrames(page) {
  return page.evaluateOnNewDocument(() => {
    window.keyFrames = [];
    for (const type of ["keydown", "keyup"]) {
      document.addEventListener(type, (event) => {
        if (event.target.id === "canvas") window.keyFrames.push([event.code, Module._FramesPresented()]);
      }, true);
    }
  });
}

// The snapshot tool's picture after key `key` that equals `picture`, for a
// number of frames near `frames`, or null.
function matchingSnapshot(key, picture, frames) {
  for (let offset = 0; offset <= 3; ++offset) {
    for (const count of new Set([frames - offset, frames + offset])) {
      if (count >= 1 && snapshot(`key:${key}`, `frames:${count}`).equals(picture)) return count;
    }
  }
  return null;
}

async function tapButton(page, label) {
  const [button] = await page.$$(`xpath/.//button[normalize-space()="${label}"]`);
  assert.ok(button, `no button ${label}`);
  await button.tap();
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
      await page.setViewport({ width: 1700, height: 1000, deviceScaleFactor: ratio });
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
    for (const code of ["KeyA", "KeyF", "Digit0", "Digit6", "Digit8", "Numpad1", "Numpad4", "Numpad9",
                        "Escape", "Space", "F5", "ArrowDown", "ShiftLeft"]) {
      const { prevented } = await pressKey(page, code);
      assert.equal(prevented, false, `${code}'s default action was suppressed`);
      await waitForFrames(page, 3, `after ${code}`);
      assert.ok((await canvasPicture(page)).equals(fallen), `${code} changed the picture`);
      assert.equal(await page.evaluate(() => document.fullscreenElement), null, `${code} went fullscreen`);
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

  // While the program loads the page says so, and the line goes once it
  // runs; the page's icon is the program's, inside the page, so that the
  // browser asks for no other.
  async loading(browser, url) {
    const page = await browser.newPage();
    const requests = [];
    let releaseWasm;
    const wasmHeld = new Promise((release) => { releaseWasm = release; });
    await page.setRequestInterception(true);
    page.on("request", async (request) => {
      requests.push(new URL(request.url()).pathname);
      if (request.url().endsWith(".wasm")) await wasmHeld;
      request.continue();
    });
    await bounded("the page to load", page.goto(url));
    const status = () => page.evaluate(() => document.getElementById("status").textContent);
    await waitFor("the page to ask for its WebAssembly", () => requests.includes("/motefield.wasm"));
    await sleep(300);
    assert.equal(await status(), "Loading…", "the status line while the program loads");
    assert.ok((await page.evaluate(() => document.body.innerText)).includes("Loading…"));
    releaseWasm();
    await waitForFrames(page, 1, "once the WebAssembly came");
    await waitFor("the status line to go", async () => (await status()) === "");
    const icon = fs.readFileSync(path.join(__dirname, "../../packaging/icons/motefield-32.png")).toString("base64");
    assert.equal(await page.evaluate(() => document.querySelector('link[rel="icon"]').href),
                 `data:image/png;base64,${icon}`, "the page's icon");
    await sleep(500);
    assert.deepEqual(requests, ["/", "/motefield.js", "/motefield.wasm"], "what the page asked for");
  },

  // On every screen: the whole canvas in view without scrolling or zoom, at
  // exact device pixels where they fit and scaled down (and saying so)
  // where not; the text and every button there, none over the canvas.
  async screens(browser, url) {
    for (const screen of screens) {
      const page = await openDemo(browser, url, screen);
      const shown = await layout(page);
      assertWholeCanvasInView(shown, screen.name);
      assert.equal(shown.scrolls, false, `${screen.name}: the page scrolls`);
      assert.equal(shown.zoom, 1, `${screen.name}: the page is zoomed`);
      assert.equal(shown.touchAction, "none", `${screen.name}: touch on the canvas`);
      const size = devicePixels(shown);
      if (screen.scale > 0) {
        assert.deepEqual(size, { width: width * screen.scale, height: height * screen.scale },
                         `${screen.name}: the canvas in device pixels`);
        assert.match(shown.text, /Exact pixels/, `${screen.name}: no word of exact pixels`);
      } else {
        assert.ok(size.width < width && Math.abs(size.width * height - size.height * width) <= 2 * width,
                  `${screen.name}: the canvas is ${size.width} x ${size.height} device pixels, not scaled down`);
        assert.match(shown.text, /Scaled down to fit/, `${screen.name}: no word of the scaling`);
      }
      assert.match(shown.text, /Motefield/, `${screen.name}: no title line`);
      assert.match(shown.text, /Keys 1 to 5 choose the motion, 9 stops it, Enter brings every particle home/,
                   `${screen.name}: no word of the keys`);
      assert.deepEqual(shown.labels, [], `${screen.name}: buttons missing`);
      for (const other of shown.others) {
        assert.ok(!overlaps(other, shown.canvas), `${screen.name}: "${other.what}" covers the canvas`);
        assert.ok(other.left >= 0 && other.right <= shown.viewport.width + 0.01 &&
                  other.bottom <= shown.viewport.height + 0.01,
                  `${screen.name}: "${other.what}" ${JSON.stringify(other)} is out of view`);
      }
      console.log(`${screen.name}: canvas ${size.width} x ${size.height} device pixels`);
      await page.close();
    }
  },

  // On a phone, a tap on a key's button is a press of that key: 2, 3 and 4
  // (then 9) give the snapshot tool's picture for as many frames as their
  // motion ran, 1 as well (its colours change), 5 moves the field and 9
  // stops it, Enter brings back the seeded field.
  async buttons(browser, url) {
    const seeded = snapshot("frames:1");
    for (const key of ["1", "2", "3", "4", "5"]) {
      const page = await browser.newPage();
      await recordKeyFrames(page);
      await page.setViewport(screens[0]);
      await bounded("the page to load", page.goto(url));
      await waitForFrames(page, 1, "after the page loaded");
      await tapButton(page, key);
      await waitForFrames(page, 5, `after a tap on ${key}`);
      await waitFor(`a tap on ${key} to move the field`, async () => !(await canvasPicture(page)).equals(seeded));
      await tapButton(page, "9");
      const still = await stillPicture(page);
      const keyFrames = await page.evaluate(() => window.keyFrames);
      assert.deepEqual(keyFrames.map(([code]) => code), [`Digit${key}`, `Digit${key}`, "Digit9", "Digit9"],
                       "each tap is a keydown and a keyup on the canvas");
      const ran = keyFrames[2][1] - keyFrames[0][1];
      if (key !== "5") {
        const frames = matchingSnapshot(key, still, ran);
        assert.notEqual(frames, null, `after a tap on ${key}, ${ran} frames, then 9, the picture is no snapshot's`);
        console.log(`${key}: the snapshot's key:${key} frames:${frames} (${ran} frames between the taps)`);
      }
      await tapButton(page, "Enter");
      if (key !== "1") await waitForPicture(page, seeded, "a tap on Enter to bring back the seeded field");
      else await waitFor("a tap on Enter to bring the particles home", async () => !(await canvasPicture(page)).equals(still));
      await page.close();
    }
  },

  // A click on the page beside the canvas gives the demo the keys back; while
  // they go elsewhere the page says so.
  async background_click(browser, url) {
    const page = await openDemo(browser, url, screens[5]);
    const sign = () => page.evaluate(() => {
      const away = document.getElementById("keys-away");
      return !away.hidden && getComputedStyle(away).visibility === "visible" && away.textContent;
    });
    assert.equal(await sign(), false, "the sign shows while the canvas has the keys");
    await page.focus("#keys button");
    await waitFor("the sign that the keys go elsewhere", sign);
    const shown = await layout(page);
    for (const [x, y, what] of [[shown.viewport.width - 5, shown.viewport.height - 5, "the background"],
                                [shown.canvas.right + 20, (shown.canvas.top + shown.canvas.bottom) / 2, "the text"]]) {
      await page.focus("#keys button");
      await page.mouse.click(x, y);
      assert.equal(await page.evaluate(() => document.activeElement.id), "canvas", `a click on ${what}`);
      await waitFor(`the sign to go after a click on ${what}`, async () => !(await sign()));
    }
    const { fallen, rows, seeded } = await fallenPicture(page);
    assert.ok(fallen.equals(snapshot("key:4", `frames:${rows}`)), "the keys after a click beside the canvas");

    // The buttons from the keyboard (Tab to a button, then Space), and by
    // mouse, which leaves the keys with the canvas.
    await page.focus("#keys button");
    for (let tabs = 0; tabs < 6; ++tabs) await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "Enter");
    await page.keyboard.press("Space");
    await waitForPicture(page, seeded, "Space on the button Enter to bring back the seeded field");
    await page.keyboard.down("Shift");
    for (let tabs = 0; tabs < 3; ++tabs) await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "4");
    await page.keyboard.press("Space");
    await waitFor("Space on the button 4 to let the field fall", async () => !(await canvasPicture(page)).equals(seeded));
    await page.mouse.click(shown.viewport.width - 5, shown.viewport.height - 5);
    await page.click("#keys button:nth-child(6)");  // 9
    await stillPicture(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), "canvas", "the focus after a click on a button");
    await page.keyboard.press("Enter");
    await waitForPicture(page, seeded, "Enter on the keyboard after a click on a button to bring back the seeded field");
  },

  // Fullscreen: the canvas alone, at the largest whole multiple that fits,
  // centred on black; leaving it gives back the page.
  async fullscreen(browser, url) {
    for (const screen of [screens[5], screens[7], screens[0]]) {
      const page = await openDemo(browser, url, screen);
      await page.click("#fullscreen");
      await waitFor(`${screen.name}: fullscreen`, () => page.evaluate(() => document.fullscreenElement?.id === "stage"));
      await waitForFrames(page, 2, "in fullscreen");
      const shown = await layout(page);
      const size = devicePixels(shown);
      const room = { width: Math.round(shown.viewport.width * shown.ratio),
                     height: Math.round(shown.viewport.height * shown.ratio) };
      const scale = Math.floor(Math.min(room.width / width, room.height / height));
      assert.ok(scale >= 1, `${screen.name}: fullscreen of ${JSON.stringify(room)} device pixels`);
      assert.deepEqual(size, { width: width * scale, height: height * scale },
                       `${screen.name}: the canvas in fullscreen of ${JSON.stringify(room)} device pixels`);
      assertWholeCanvasInView(shown, `${screen.name} fullscreen`);
      const centre = { x: (shown.canvas.left + shown.canvas.right) / 2, y: (shown.canvas.top + shown.canvas.bottom) / 2 };
      assert.ok(Math.abs(centre.x - shown.viewport.width / 2) <= 1 && Math.abs(centre.y - shown.viewport.height / 2) <= 1,
                `${screen.name}: the canvas is not centred: ${JSON.stringify(shown.canvas)}`);
      const background = await page.evaluate(() => getComputedStyle(document.getElementById("stage")).backgroundColor);
      assert.equal(background, "rgb(0, 0, 0)");
      if (process.env.MOTEFIELD_SCREENSHOTS) {
        await page.screenshot({ path: path.join(process.env.MOTEFIELD_SCREENSHOTS, `fullscreen ${screen.name}.png`) });
      }
      console.log(`${screen.name} fullscreen: ${room.width} x ${room.height}, canvas at ${scale}`);
      await page.evaluate(() => document.exitFullscreen());
      await waitFor("fullscreen to end", () => page.evaluate(() => document.fullscreenElement === null));
      assertWholeCanvasInView(await layout(page), `${screen.name} after fullscreen`);
      await page.close();
    }
  },

  // A move to a screen of another density, without a resize: the canvas box
  // follows.
  async density(browser, url) {
    const page = await openDemo(browser, url, { width: 1400, height: 900, deviceScaleFactor: 1.5 });
    for (const [ratio, scale] of [[1.5, 1], [2, 2], [1, 1], [3, 3], [1.5, 1]]) {
      await page.setViewport({ width: 1400, height: 900, deviceScaleFactor: ratio });
      const expected = { width: width * scale, height: height * scale };
      await waitFor(`the canvas at ${ratio} to be ${JSON.stringify(expected)} device pixels`, async () => {
        const shown = await layout(page);
        return shown.ratio === ratio && JSON.stringify(devicePixels(shown)) === JSON.stringify(expected);
      }, 5);
    }
  },

  // Opened from disk, the one-file page runs: its first frame is the seeded
  // field; the three-file page says what to open instead.
  async from_disk(browser) {
    const page = await openDemo(browser, "file://" + path.resolve(pageDir, "../motefield.html"));
    assert.ok((await canvasPicture(page)).equals(snapshot("frames:1")), "the first frame from disk");
    await waitForFrames(page, 3, "from disk");
    const files = await browser.newPage();
    await bounded("the page to load", files.goto("file://" + path.resolve(pageDir, "index.html")));
    await waitFor("the page to tell what failed", () => files.evaluate(() => document.body.innerText.includes(
      "could not load motefield.wasm: a page opened from disk cannot fetch it. Open motefield.html instead")));
  },

  // A missing or broken file, a missing script and a failed fetch are
  // messages in the page.
  async broken_files(browser, url) {
    {
      const page = await browser.newPage();
      await page.setRequestInterception(true);
      page.on("request", (request) => {
        if (request.url().endsWith(".wasm")) request.abort("connectionreset");
        else request.continue();
      });
      await bounded("the page to load", page.goto(url));
      const text = await waitFor("the message for a failed fetch", () => page.evaluate(() => {
        const status = document.getElementById("status").textContent;
        return status.startsWith("The demo could not load motefield.wasm from the server.") && status;
      }));
      console.log(`the fetch failed: "${text}"`);
      await page.close();
    }
    {
      // The runtime's abort while the program runs (its script's own function).
      const page = await openDemo(browser, url);
      await page.evaluate(() => setTimeout(() => abort("a test's abort")));
      await waitFor("the message for the abort", () => page.evaluate(() =>
        document.getElementById("status").textContent === "The demo stopped: a test's abort"));
      const count = await framesPresented(page);
      await sleep(300);
      assert.equal(await framesPresented(page), count, "frames after the abort");
      await page.close();
    }
    const cases = [
      ["motefield.wasm", null, "The demo could not load motefield.wasm from the server."],
      ["motefield.wasm", Buffer.from("not a program"), "The demo stopped: "],
      ["motefield.js", null, "The demo could not load motefield.js from the server."],
    ];
    for (const [file, content, message] of cases) {
      const folder = path.join(work, "broken");
      fs.rmSync(folder, { recursive: true, force: true });
      fs.cpSync(pageDir, folder, { recursive: true });
      if (content) fs.writeFileSync(path.join(folder, file), content);
      else fs.rmSync(path.join(folder, file));
      const { server, url } = await startServer(folder);
      try {
        const page = await browser.newPage();
        await bounded("the page to load", page.goto(url));
        const text = await waitFor(`the message for ${file} ${content ? "broken" : "missing"}`,
                                   () => page.evaluate((message) => {
                                     const status = document.getElementById("status");
                                     return status.textContent.startsWith(message) && status.textContent;
                                   }, message));
        assert.ok((await page.evaluate(() => document.body.innerText)).includes(text));
        assert.equal(await page.evaluate(() => document.getElementById("box").open), false,
                     "the failure is no program's error box");
        console.log(`${file} ${content ? "broken" : "missing"}: "${text}"`);
        await page.close();
      } finally {
        server.kill();
      }
    }
  },

  // The window's messages as the desktop delivers them: Alt+F4, twice before
  // the program takes either, posts the close box's command once, whose
  // default handling closes the window; destroying the active window sends
  // its deactivation before its destruction.
  async message_order(browser) {
    const { server, url } = await startServer(path.resolve(pageDir, "../messages-page"));
    try {
      const page = await browser.newPage();
      await bounded("the page to load", page.goto(url));
      const lines = () => page.evaluate(() => window.Module && Module.lines);
      await page.click("#canvas");
      await waitFor("the window's activation", async () => (await lines()).includes("1c 1"));
      const before = (await lines()).length;
      await page.evaluate(() => {
        for (let i = 0; i < 2; ++i) {
          document.getElementById("canvas").dispatchEvent(new KeyboardEvent("keydown",
            { code: "F4", key: "F4", altKey: true, bubbles: true, cancelable: true }));
        }
      });
      await waitFor("the program to end", async () => (await lines()).includes("quit"));
      // WM_SYSKEYDOWN VK_F4 twice, WM_SYSCOMMAND SC_CLOSE, WM_CLOSE,
      // WM_ACTIVATEAPP FALSE, WM_DESTROY.
      assert.deepEqual((await lines()).slice(before), ["104 73", "104 73", "112 f060", "10 0", "1c 0", "2 0", "quit"]);
    } finally {
      server.kill();
    }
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
