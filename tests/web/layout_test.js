// The playground at common window sizes, in Chromium: every control reachable
// and whole, every text that is too wide for its box scrollable, the page
// scrollable where it is taller than the window, and a layout that stays put
// while the script breaks and mends. A screenshot of each size, of the window
// and of the whole page, lands in --artifacts.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const {assert, openPage, parseArguments, runCases, waitCompiled} = require("./browser.js");

const kSizes = [[390, 844], [800, 900], [1280, 800], [1920, 1080]];

const kBroken = "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n" +
                "Mat30 = Time * foo;\nEndScript\n";

// Sets the script as a paste would, and waits for its panes.
async function setScript(page, text) {
  await page.$eval("#script", (script, value) => {
    script.value = value;
    script.dispatchEvent(new Event("input"));
  }, text);
  await waitCompiled(page);
}

async function openAtSize(browser, pageFile, [width, height], fragment = "", before = null) {
  const page = await openPage(browser, pageFile, fragment, before);
  await page.setViewport({width, height});
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  return page;
}

// What is wrong with the layout as it stands, one line per fault: controls
// and scrollers outside the page or clipped by a box that does not scroll,
// text wider than a box that shows no scroll bar, text boxes too small to use.
function layoutFaults() {
  const faults = [];
  const name = (element) => element.id ? "#" + element.id
      : element.tagName.toLowerCase() + (element.className ? "." + element.className : "") +
        ` "${element.textContent.trim().slice(0, 20)}"`;
  const style = (element) => getComputedStyle(element);
  const scrolls = (element) => /auto|scroll/.test(style(element).overflowX + style(element).overflowY);
  const clips = (element) => style(element).overflowX !== "visible" || style(element).overflowY !== "visible";
  const hidden = (element) => element.closest("[aria-hidden=true]") !== null ||
                              element.getClientRects().length === 0;
  const page = document.documentElement;
  if (page.scrollWidth > page.clientWidth) faults.push(`the page scrolls sideways: ${page.scrollWidth}px`);

  const controls = [...document.querySelectorAll("button, input, textarea, select, [tabindex]")];
  const scrollers = [...document.querySelectorAll("body *")].filter((e) => !hidden(e) && scrolls(e));
  for (const element of [...controls, ...scrollers].filter((e) => !hidden(e))) {
    const box = element.getBoundingClientRect();
    if (element.tagName === "BUTTON" && element.scrollWidth > element.clientWidth) {
      faults.push(`${name(element)}'s text is wider than the button`);
    }
    // The nearest box that clips it: a scroller brings it into view (and is
    // checked itself), any other box must hold it whole, as must the window
    // across.
    let clip = element.parentElement;
    while (clip && clip !== document.body && !clips(clip)) clip = clip.parentElement;
    if (clip && clip !== document.body && scrolls(clip)) continue;
    if (box.left < 0 || box.right > page.clientWidth + 0.5) {
      faults.push(`${name(element)} lies outside the window: ${box.left}..${box.right}`);
    }
    if (clip && clip !== document.body) {
      const outer = clip.getBoundingClientRect();
      if (box.left < outer.left - 0.5 || box.right > outer.right + 0.5 || box.top < outer.top - 0.5 ||
          box.bottom > outer.bottom + 0.5) {
        faults.push(`${name(element)} is cut off by ${name(clip)}`);
      }
    }
  }
  for (const element of document.querySelectorAll("body *")) {
    if (hidden(element)) continue;
    const tooWide = element.scrollWidth > element.clientWidth + 1 && element.clientWidth > 0;
    if (tooWide && !/auto|scroll/.test(style(element).overflowX)) {
      faults.push(`${name(element)} is cut: ${element.scrollWidth}px of text in ${element.clientWidth}px`);
    }
  }
  // Room for a few lines at least, and a usable width.
  for (const selector of [".code", "#diagnostics", "#listing", ".bytes-scroll", ".header-fields",
                          ".preview-body"]) {
    const element = document.querySelector(selector);
    if (element.clientHeight < 60 || element.clientWidth < 200) {
      faults.push(`${selector} is ${element.clientWidth} × ${element.clientHeight}px`);
    }
  }
  return faults;
}

// Where each piece of the layout is.
function layoutBoxes() {
  const selectors = ["header", ".code", "#gutter", "#diagnostics", ".pane", ".pane-head", "#listing",
                     ".bytes-scroll", ".header-fields"];
  return selectors.flatMap((selector) => [...document.querySelectorAll(selector)].map((element) => {
    const {x, y, width, height} = element.getBoundingClientRect();
    return `${selector} ${x},${y} ${width}×${height}`;
  }));
}

const sizeName = ([width, height]) => `${width}x${height}`;

// A long line and its message scroll into view with the caret, and Page Up
// and Page Down move it by the lines in view. With `measured`, the browser
// is taken not to size fields to their text, so the editor measures it.
async function longLineScrolls({browser, page: pageFile}, measured) {
  const withoutFieldSizing = () => {
    const supports = CSS.supports.bind(CSS);
    CSS.supports = (property, value) => property !== "field-sizing" && supports(property, value);
  };
  const page = await openAtSize(browser, pageFile, [390, 844], "", measured ? withoutFieldSizing : null);
  await setScript(page, kBroken.replace("foo;", "foo + " + "Time + ".repeat(12) + "1;"));
  await page.focus("#script");
  await page.keyboard.down("Control");
  await page.keyboard.press("Home");
  await page.keyboard.up("Control");
  for (let i = 0; i < 4; ++i) await page.keyboard.press("ArrowDown");
  await page.keyboard.press("End");
  const view = () => page.evaluate(() => {
    const scroller = document.querySelector(".code");
    const box = scroller.getBoundingClientRect();
    const caret = document.getElementById("script").selectionStart;
    const message = document.querySelector("#highlight .message");
    const messageEnd = message ? message.getBoundingClientRect().right - box.left + scroller.scrollLeft : 0;
    return {left: scroller.scrollLeft, top: scroller.scrollTop, caret, width: scroller.scrollWidth,
            messageEnd};
  });
  const atEnd = await view();
  assert.ok(atEnd.left > 0, "the caret at the end of the long line brought it into view");
  assert.ok(atEnd.messageEnd <= atEnd.width, `the message can be scrolled to: ${JSON.stringify(atEnd)}`);
  await page.keyboard.press("Home");
  assert.equal((await view()).left, 0);

  await setScript(page, Array.from({length: 200}, (_, i) => `# line ${i + 1}`).join("\n"));
  await page.keyboard.down("Control");
  await page.keyboard.press("Home");
  await page.keyboard.up("Control");
  await page.keyboard.press("PageDown");
  const paged = await view();
  const line = await page.evaluate((offset) =>
      document.getElementById("script").value.slice(0, offset).split("\n").length, paged.caret);
  assert.ok(paged.top > 0 && line > 10, `Page Down: ${JSON.stringify(paged)}, line ${line}`);
  await page.keyboard.press("PageUp");
  const back = await view();
  assert.ok(back.caret === 0 && back.top < 20, `Page Up: ${JSON.stringify(back)}`);
}


const cases = [
  ...kSizes.map((size) => [`at ${sizeName(size)} every pane and control is reachable, whole and usable`,
                           async ({browser, page: pageFile, artifacts}) => {
    const page = await openAtSize(browser, pageFile, size);
    for (const script of [null, kBroken]) {
      if (script) await setScript(page, script);
      assert.deepEqual(await page.evaluate(layoutFaults), [], script ? "with errors" : "compiled");
    }
    fs.mkdirSync(artifacts, {recursive: true});
    await setScript(page, await page.evaluate(() => JSON.parse(
        document.getElementById("examples").textContent)["water.txt"]));
    await page.screenshot({path: path.join(artifacts, `layout-${sizeName(size)}.png`)});
    const height = await page.evaluate(() => document.documentElement.scrollHeight);
    await page.screenshot({path: path.join(artifacts, `layout-${sizeName(size)}-page.png`),
                           clip: {x: 0, y: 0, width: size[0], height}, captureBeyondViewport: true});
  }]),

  ["the page scrolls where it is taller than the window, to its last pane", async ({browser, page: pageFile}) => {
    for (const size of kSizes) {
      const page = await openAtSize(browser, pageFile, size);
      const reached = await page.evaluate(() => {
        const root = document.documentElement;
        window.scrollTo(0, root.scrollHeight);
        const panes = document.querySelectorAll(".pane");
        return {taller: root.scrollHeight > root.clientHeight, scrolled: window.scrollY,
                lastBottom: panes[panes.length - 1].getBoundingClientRect().bottom,
                window: root.clientHeight};
      });
      // Narrow windows stack the panes below one another.
      assert.equal(reached.taller, size[0] < 1000, sizeName(size));
      if (reached.taller) assert.ok(reached.scrolled > 0, sizeName(size));
      assert.ok(reached.lastBottom <= reached.window, `${sizeName(size)}: ${JSON.stringify(reached)}`);
      await page.close();
    }
  }],

  ["breaking and mending the script, or any status, moves nothing", async ({browser, page: pageFile, examples}) => {
    const water = fs.readFileSync(path.join(examples, "water.txt"), "utf8");
    const statuses = ["Compiling…", "Copy the link from the address bar.",
                      "The compiler failed: " + "out of memory ".repeat(20)];
    for (const size of kSizes) {
      const page = await openAtSize(browser, pageFile, size);
      const before = await page.evaluate(layoutBoxes);
      for (const [script, status] of [[kBroken, /^2 errors/], [water, /^Compiled/],
                                      [kBroken, /^2 errors/]]) {
        await setScript(page, script);
        assert.match(await page.$eval("#status", (element) => element.textContent), status);
        assert.deepEqual(await page.evaluate(layoutBoxes), before, `${sizeName(size)}: ${status}`);
      }
      for (const status of statuses) {
        await page.$eval("#status", (element, text) => { element.textContent = text; }, status);
        assert.deepEqual(await page.evaluate(layoutBoxes), before, `${sizeName(size)}: ${status}`);
      }
      await page.close();
    }
  }],

  ["a long line scrolls, with its message, and the caret stays in view",
   (context) => longLineScrolls(context, false)],
  ["the same where the browser leaves the editor to measure its text",
   (context) => longLineScrolls(context, true)],
];

runCases(cases, parseArguments());
