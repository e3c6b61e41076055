// Playground figures, measured in Chromium (not a test: nothing is asserted):
// the WebAssembly size, the page's load time, the compile time per keystroke
// for a typical script, and the preview's frames per second for each example.
//   node playground_bench.js --page=build/web/index.html --module=build/web/vetrasc.js
//        --examples=examples
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const {launchBrowser, openPage, parseArguments} = require("../../tests/web/browser.js");

const kLoads = 15;
const kKeystrokes = 60;
const kDirectCompiles = 2000;
const kPreviewSeconds = 3;
const kDirectRenders = 200;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// The WebAssembly inlined in the module as base64.
function wasmSize(moduleFile) {
  const text = fs.readFileSync(moduleFile, "utf8");
  const match = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(text);
  return Buffer.from(match[1], "base64").length;
}

// From navigation to the first compiled script on screen, and to window.vetrasc.
async function loadTimes(browser, pageFile) {
  const shown = [];
  const ready = [];
  for (let i = 0; i < kLoads; ++i) {
    const page = await openPage(browser, pageFile);
    const [first, api] = await page.evaluate(() => [
      performance.getEntriesByName("vetrasc-compiled")[0].startTime,
      performance.getEntriesByName("vetrasc-ready")[0].startTime]);
    shown.push(first);
    ready.push(api);
    await page.close();
  }
  return {shown: median(shown), ready: median(ready)};
}

// One keystroke at the end of the script, from the input event to the panes
// showing its result, timed in the page.
async function keystrokeTime(browser, pageFile, text) {
  const page = await openPage(browser, pageFile);
  await page.$eval("#script", (script, value) => {
    script.value = value;
    script.dispatchEvent(new Event("input"));
  }, text);
  await page.waitForFunction(() => document.body.dataset.compiled === "true");
  await page.evaluate(() => {
    window.keystrokeTimes = [];
    let typedAt = 0;
    // Captured on the way down, so before the page's own listener.
    document.addEventListener("input", () => { typedAt = performance.now(); }, true);
    new MutationObserver(() => {
      if (document.body.dataset.compiled !== "true" || typedAt === 0) return;
      window.keystrokeTimes.push(performance.now() - typedAt);
      typedAt = 0;
    }).observe(document.body, {attributes: true, attributeFilter: ["data-compiled"]});
  });
  await page.focus("#script");
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  for (let i = 0; i < kKeystrokes; ++i) {
    if (i % 2 === 0) await page.keyboard.type("#"); else await page.keyboard.press("Backspace");
    await page.waitForFunction((count) => window.keystrokeTimes.length === count, {}, i + 1);
  }
  const times = await page.evaluate(() => window.keystrokeTimes);
  await page.close();
  return median(times);
}

// vetrasc.compile alone, as the worker calls it.
async function directCompileTime(browser, pageFile, text) {
  const page = await openPage(browser, pageFile);
  const perCompile = await page.evaluate((script, count) => {
    window.vetrasc.compile(script);
    const start = performance.now();
    for (let i = 0; i < count; ++i) window.vetrasc.compile(script);
    return (performance.now() - start) / count;
  }, text, kDirectCompiles);
  await page.close();
  return perCompile;
}

// Frames the playing preview draws a second, as the page runs it (at most the
// display's rate), and the milliseconds one frame takes the WebAssembly
// renderer alone and with the canvas, which bound what it could draw.
async function previewRates(browser, pageFile, name) {
  const page = await openPage(browser, pageFile);
  const [button] = await page.$$(`xpath/.//button[text()="${name.replace(".txt", "")}"]`);
  await button.click();
  await page.waitForFunction(() => document.body.dataset.compiled === "true");
  await new Promise((resolve) => setTimeout(resolve, 500));
  const frames = () => page.$eval("#preview", (canvas) => Number(canvas.dataset.frames));
  const first = await frames();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, kPreviewSeconds * 1000));
  const fps = (await frames() - first) / ((Date.now() - start) / 1000);
  const [render, draw] = await page.evaluate((text, count) => {
    const preview = window.vetrasc.preview(window.vetrasc.compile(text).bytes);
    const context = document.createElement("canvas").getContext("2d");
    const inputs = (i) => ({time: i / 60, elapsed: i / 60, parameters: [0.1, 0.05, 0.2]});
    preview.render(inputs(0), 256);
    let begin = performance.now();
    for (let i = 1; i <= count; ++i) preview.render(inputs(i), 256);
    const alone = (performance.now() - begin) / count;
    begin = performance.now();
    for (let i = 1; i <= count; ++i) {
      context.putImageData(new ImageData(preview.render(inputs(i), 256), 256, 256), 0, 0);
    }
    const drawn = (performance.now() - begin) / count;
    preview.close();
    return [alone, drawn];
  }, fs.readFileSync(path.join(examplesDir, name), "utf8"), kDirectRenders);
  await page.close();
  return {fps, render, draw};
}

let examplesDir = "";

async function main() {
  const options = parseArguments();
  examplesDir = options.examples;
  const water = fs.readFileSync(path.join(options.examples, "water.txt"), "utf8");
  const page = fs.readFileSync(options.page);
  const browser = await launchBrowser();
  try {
    const loads = await loadTimes(browser, options.page);
    const keystroke = await keystrokeTime(browser, options.page, water);
    // 100 KB that compiles (statements that emit no code), and 100 KB past the
    // file's limit (a diagnostic per byte that does not fit).
    const header = "UserParams; Input UV; Output TexCoord2; BeginScript\n";
    const big = header + "Time;\n".repeat(17000) + "EndScript\n";
    const tooLarge = header + "Mat00 = Time;\n".repeat(7300) + "EndScript\n";
    const bigKeystroke = await keystrokeTime(browser, options.page, big);
    const tooLargeKeystroke = await keystrokeTime(browser, options.page, tooLarge);
    const direct = await directCompileTime(browser, options.page, water);
    console.log(`WebAssembly                 ${kib(wasmSize(options.module))}`);
    console.log(`page (index.html)           ${kib(page.length)}, ${kib(zlib.gzipSync(page).length)} gzipped`);
    console.log(`load to window.vetrasc      ${loads.ready.toFixed(0)} ms (median of ${kLoads})`);
    console.log(`load to first compile shown ${loads.shown.toFixed(0)} ms`);
    console.log(`keystroke to panes updated  ${keystroke.toFixed(1)} ms (median of ${kKeystrokes}, water.txt)`);
    console.log(`  on ${kib(big.length)} that compiles ${bigKeystroke.toFixed(1)} ms`);
    console.log(`  on ${kib(tooLarge.length)} past the limit ${tooLargeKeystroke.toFixed(1)} ms`);
    console.log(`vetrasc.compile(water.txt)  ${(direct * 1000).toFixed(0)} µs (mean of ${kDirectCompiles})`);
    for (const name of ["water.txt", "rotate.txt", "projector.txt"]) {
      const rates = await previewRates(browser, options.page, name);
      console.log(`preview 256 × 256 ${name.padEnd(14)}${rates.fps.toFixed(0)} frames/s playing, ` +
                  `${rates.render.toFixed(2)} ms a frame rendered, ${rates.draw.toFixed(2)} ms with the canvas ` +
                  `(mean of ${kDirectRenders})`);
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
