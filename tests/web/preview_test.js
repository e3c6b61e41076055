// The playground's preview in Chromium: its canvas holds, byte for byte, the
// picture the native vetrasc-run --image writes for every example at several
// times and values; it moves as soon as the page opens, its controls work,
// its values travel in the link, and it keeps the last script that compiled,
// dimmed, while the script has errors. Screenshots of the preview at each
// setting land in --artifacts.
"use strict";

const childProcess = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const {assert, openPage, parseArguments, runCases, waitCompiled} = require("./browser.js");

// Values every float holds exactly, so that the page (which reads them as
// doubles) and vetrasc-run (which reads them as floats) agree.
const kSettings = {
  "water.txt": [
    {Time: 0, Elapsed: 0, ScrollU: 0, ScrollV: 0, Sway: 0},
    {Time: 2.5, Elapsed: 2.5, ScrollU: 0.125, ScrollV: -0.25, Sway: 0.5},
    {Time: 37.75, Elapsed: 1, ScrollU: -0.0625, ScrollV: 0.375, Sway: 0.75},
  ],
  "rotate.txt": [
    {Time: 0.5, Elapsed: 0, Speed: 45},
    {Time: 2, Elapsed: 0, Speed: 90},
    {Time: 13.25, Elapsed: 3, Speed: -17.5},
  ],
  "projector.txt": [
    {Time: 0, Elapsed: 0, Size: 1, Pulse: 0, LevelOffsetX: 0, LevelOffsetZ: 0},
    {Time: 1, Elapsed: 1.5, Size: 1.5, Pulse: 0.5, LevelOffsetX: 0.25, LevelOffsetZ: -0.125},
    {Time: 0, Elapsed: 20.5, Size: 0.75, Pulse: 2, LevelOffsetX: -0.5, LevelOffsetY: 0.5,
     LevelOffsetZ: 0.875},
  ],
};
const kOffsets = ["LevelOffsetX", "LevelOffsetY", "LevelOffsetZ"];

// The link that opens `text` paused at `values`, each in a range 2 beyond it
// on either side, to whole numbers.
function fragmentFor(name, text, values, paused = true) {
  const inputs = Object.fromEntries(Object.entries(values).map(([key, value]) =>
      [key, [value, Math.floor(value) - 2, Math.ceil(value) + 2]]));
  const fields = {name, script: text, inputs: JSON.stringify(inputs)};
  if (paused) fields.paused = "1";
  return "#" + new URLSearchParams(fields).toString();
}

// The canvas's pixels, RGBA.
async function canvasPixels(page) {
  const base64 = await page.$eval("#preview", (canvas) => {
    const {data} = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    let binary = "";
    for (let i = 0; i < data.length; i += 8192) {
      binary += String.fromCharCode(...data.subarray(i, i + 8192));
    }
    return btoa(binary);
  });
  return Buffer.from(base64, "base64");
}

// The RGBA pixels of an 8-bit RGBA PNG without interlacing, as libpng writes
// them: the IDAT chunks inflated, then each row's filter undone.
function pngPixels(file) {
  const bytes = fs.readFileSync(file);
  let width = 0;
  let height = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
      assert.deepEqual([...body.subarray(8, 13)], [8, 6, 0, 0, 0], "8-bit RGBA, not interlaced");
    }
    if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 4;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const a = x >= 4 ? pixels[y * stride + x - 4] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? pixels[(y - 1) * stride + x - 4] : 0;
      const paeth = () => {
        const p = a + b - c;
        const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      };
      const predicted = [0, a, b, (a + b) >> 1, filter === 4 ? paeth() : 0][filter];
      pixels[y * stride + x] = (raw[y * (stride + 1) + 1 + x] + predicted) & 255;
    }
  }
  return {width, height, pixels};
}

// vetrasc-run --image for the example at `values`, in a fresh folder.
function nativePicture(run, examples, name, values) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "vetrasc-preview-"));
  try {
    const args = ["-c", "--image", path.join(folder, "p.png"), "--size", "256",
                  "--time", String(values.Time), "--elapsed", String(values.Elapsed)];
    for (const [key, value] of Object.entries(values)) {
      if (!["Time", "Elapsed", ...kOffsets].includes(key)) args.push("--param", `${key}=${value}`);
    }
    args.push("--level-offset", kOffsets.map((key) => values[key] || 0).join(","));
    args.push(path.join(examples, name));
    const result = childProcess.spawnSync(run, args, {encoding: "utf8", timeout: 10000});
    assert.equal(result.status, 0, result.stderr);
    return pngPixels(path.join(folder, "p.png"));
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

const waitFrames = (page) => page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(() => resolve()))));

const cases = [
  ["every example's canvas is vetrasc-run's picture, byte for byte; screenshots of each",
   async ({browser, page: pageFile, run, examples, artifacts}) => {
     fs.mkdirSync(artifacts, {recursive: true});
     for (const [name, settings] of Object.entries(kSettings)) {
       const text = fs.readFileSync(path.join(examples, name), "utf8");
       for (const [i, values] of settings.entries()) {
         const page = await openPage(browser, pageFile, fragmentFor(name, text, values));
         await page.setViewport({width: 1280, height: 800});
         await waitFrames(page);
         const native = nativePicture(run, examples, name, values);
         assert.deepEqual([native.width, native.height], [256, 256]);
         const canvas = await canvasPixels(page);
         assert.ok(canvas.equals(native.pixels), `${name} at ${JSON.stringify(values)}`);
         const pane = await page.$(".preview-pane");
         await pane.screenshot({path: path.join(artifacts, `preview-${name.replace(".txt", "")}-${i}.png`)});
         assert.deepEqual(page.problems, []);
         await page.close();
       }
     }
   }],

  ["each example moves as soon as it opens, and pauses", async ({browser, page: pageFile}) => {
    const page = await openPage(browser, pageFile);
    for (const name of ["water", "rotate", "projector"]) {
      const [button] = await page.$$(`xpath/.//button[text()="${name}"]`);
      await button.click();
      await waitCompiled(page);
      assert.equal(await page.$eval("#play", (play) => play.textContent), "Pause");
      const before = await canvasPixels(page);
      await new Promise((resolve) => setTimeout(resolve, 300));
      await waitFrames(page);
      assert.ok(!(await canvasPixels(page)).equals(before), `${name} moves`);
    }
    await page.click("#play");
    assert.equal(await page.$eval("#play", (play) => play.textContent), "Play");
    const paused = await canvasPixels(page);
    const time = await page.$eval(".value-row input[aria-label=Time]", (input) => input.value);
    await new Promise((resolve) => setTimeout(resolve, 300));
    await waitFrames(page);
    assert.ok((await canvasPixels(page)).equals(paused));
    assert.equal(await page.$eval(".value-row input[aria-label=Time]", (input) => input.value), time);
  }],

  ["the controls set each input, and the link keeps them", async ({browser, page: pageFile, examples}) => {
    const text = fs.readFileSync(path.join(examples, "rotate.txt"), "utf8");
    const page = await openPage(browser, pageFile, fragmentFor("rotate.txt", text,
                                                                {Time: 1, Elapsed: 0, Speed: 0}));
    const rows = await page.$$eval(".value-row .value-name", (names) => names.map((n) => n.textContent));
    assert.deepEqual(rows, ["Time", "Elapsed", "Speed", ...kOffsets]);
    const still = await canvasPixels(page);
    // A number typed in the field.
    const speed = await page.$(".value-row input[aria-label=Speed]");
    await speed.click({clickCount: 3});
    await speed.type("90\n");
    const turned = await canvasPixels(page);
    assert.ok(!turned.equals(still));
    // Typed past the range's end (2), the value moved it; a new end keeps
    // the value where it was, and the slider finds it a new place.
    const field = (label) => page.$eval(`.value-row input[aria-label='${label}']`, (input) => input.value);
    assert.equal(await field("Speed: highest"), "90");
    const highest = await page.$(".value-row input[aria-label='Speed: highest']");
    await highest.click({clickCount: 3});
    await highest.type("180\n");
    const slider = ".value-row:nth-child(3) input[type=range]";
    assert.equal(await page.$eval(slider, (input) => input.value), String(Math.round(92 / 182 * 1000)));
    assert.ok((await canvasPixels(page)).equals(turned));
    // The slider, from the keyboard: one step of a thousand of the range.
    await page.focus(slider);
    await page.keyboard.press("ArrowRight");
    assert.equal(await field("Speed"), String(Number((-2 + 182 * 506 / 1000).toPrecision(6))));
    // The time by hand, and the link: the same picture opens from it.
    const time = await page.$(".value-row input[aria-label=Time]");
    await time.click({clickCount: 3});
    await time.type("1.5\n");
    const shown = await canvasPixels(page);
    await page.waitForFunction(() => JSON.parse(new URLSearchParams(location.hash.slice(1))
                                                    .get("inputs")).Time[0] === 1.5);
    const link = await page.evaluate(() => location.hash);
    assert.match(link, /paused=1/);
    const reopened = await openPage(browser, pageFile, link);
    assert.ok((await canvasPixels(reopened)).equals(shown));
  }],

  ["with errors the preview keeps the last script that compiled, dimmed", async ({browser, page: pageFile, examples}) => {
    const text = fs.readFileSync(path.join(examples, "water.txt"), "utf8");
    const page = await openPage(browser, pageFile, fragmentFor("water.txt", text, kSettings["water.txt"][1]));
    const before = await canvasPixels(page);
    await page.$eval("#script", (script) => {
      script.value = script.value.replace("ScrollV;", "ScrollV");
      script.dispatchEvent(new Event("input"));
    });
    await waitCompiled(page);
    assert.equal(await page.$eval("#preview", (canvas) => getComputedStyle(canvas).opacity), "0.45");
    assert.ok((await canvasPixels(page)).equals(before));
    // The controls still move it.
    const sway = await page.$(".value-row input[aria-label=Sway]");
    await sway.click({clickCount: 3});
    await sway.type("0\n");
    assert.ok(!(await canvasPixels(page)).equals(before));
  }],

  ["what the texture lies on follows the input source", async ({browser, page: pageFile}) => {
    const page = await openPage(browser, pageFile);
    const captions = [];
    for (const source of ["UV", "CSNormal", "WSReflection"]) {
      await page.$eval("#script", (script, value) => {
        script.value = value;
        script.dispatchEvent(new Event("input"));
      }, `UserParams; Input ${source}; Output TexCoord2; BeginScript EndScript`);
      await waitCompiled(page);
      captions.push(await page.$eval("#preview-surface", (caption) => caption.textContent));
    }
    assert.deepEqual(captions, ["Input UV: a square facing you", "Input CSNormal: a sphere, in camera space",
                                "Input WSReflection: a sphere, in world space"]);
  }],
];

runCases(cases, parseArguments());
