// The playground page in Chromium, opened from its file as a user double-
// clicking it would: typing, diagnostics on their tokens, the panes, the
// examples, shared links, saving, huge scripts, keyboard use and colours.
// Screenshots of both colour schemes land in --artifacts.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const {assert, openPage, parseArguments, runCases, runCheck, runTool, toolDiagnostics,
       waitCompiled} = require("./browser.js");

const kErrorScript = "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n" +
                     "Mat30 = Time * foo;\nEndScript\n";

// Replaces the script as typing would (select all, then type).
async function typeScript(page, text) {
  await page.focus("#script");
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.type(text);
  await waitCompiled(page);
}

// Sets a long text at once and lets the page see the input.
async function pasteScript(page, text) {
  await page.$eval("#script", (script, value) => {
    script.value = value;
    script.dispatchEvent(new Event("input"));
  }, text);
  await waitCompiled(page);
}

const textOf = (page, selector) => page.$eval(selector, (element) => element.textContent);
const textsOf = (page, selector) =>
    page.$$eval(selector, (elements) => elements.map((element) => element.textContent));

// The contrast ratio of two CSS colours "rgb(r, g, b)".
function contrast(first, second) {
  const luminance = (css) => {
    const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

const cases = [
  ["opens from its file with the first example compiled", async ({browser, page: pageFile, examples}) => {
    const page = await openPage(browser, pageFile);
    const water = fs.readFileSync(path.join(examples, "water.txt"), "utf8");
    assert.equal(await page.$eval("#script", (script) => script.value), water);
    assert.equal(await textOf(page, "#status"), "Compiled: 84 bytes.");
    assert.match(await textOf(page, "#listing"), /^water\.kvb: compiled script, version 1, 84 bytes/);
    assert.deepEqual(page.problems, []);
  }],

  ["a typed error is drawn on its token, with the tool's message beside its line",
   async ({browser, page: pageFile, tool, check}) => {
     const page = await openPage(browser, pageFile);
     await typeScript(page, kErrorScript);
     // Listed as vetrasc-check prints them, counted from 1 as the gutter
     // counts; the compiler's own words, counted from 0, in their titles.
     const expected = toolDiagnostics(runTool(tool, kErrorScript));
     assert.deepEqual(expected, ["Line 4: Invalid variable found",
                                 "Line 4: Expected semicolon at end of line"]);
     assert.deepEqual(runCheck(check, kErrorScript), ["5:16: error: Invalid variable found",
                                                      "5:16: error: Expected semicolon at end of line"]);
     assert.deepEqual(await textsOf(page, "#diagnostics .diagnostic"), runCheck(check, kErrorScript));
     const titles = await page.$$eval("#diagnostics .diagnostic", (items) => items.map((i) => i.title));
     assert.deepEqual(titles.map((title) => title.split("\n")[0]), expected.map((line) => "vetrasc: " + line));
     assert.deepEqual(await textsOf(page, "#highlight .error"), ["foo"]);
     assert.deepEqual(await textsOf(page, "#gutter .error-line"), ["5\n"]);
     const lines = (await textOf(page, "#highlight")).split("\n");
     assert.equal(lines[4], "Mat30 = Time * foo;  Invalid variable found · " +
                            "Expected semicolon at end of line");
     assert.equal(await page.$eval("#save", (save) => save.disabled), true);
   }],

  ["fixing the error shows the listing", async ({browser, page: pageFile}) => {
    const page = await openPage(browser, pageFile);
    await typeScript(page, kErrorScript);
    // The diagnostic selects its token; typing replaces it.
    await page.click("#diagnostics .diagnostic");
    await page.keyboard.type("Speed");
    await waitCompiled(page);
    assert.deepEqual(await textsOf(page, "#diagnostics .diagnostic"), []);
    const text = await page.$eval("#script", (script) => script.value);
    assert.equal(text, kErrorScript.replace("foo", "Speed"));
    // The interface's listing counts lines from 0, as vetrasc-dump does; the
    // page shows the statement on the line its gutter numbers.
    const expected = await page.evaluate((script) => window.vetrasc.compile(script, "script.kvb").listing,
                                         text);
    assert.match(expected, /line 4 {6}Mat30 = Time \* Speed;\n {4}\d{4} {2}02 26 20 01 {2}mul {3}t1, Time, Speed\n/);
    assert.equal(await textOf(page, "#listing"), expected.replace("line 4 ", "line 5 ") + "\n");
    assert.deepEqual(await textsOf(page, "#listing .statement"), ["  line 5      Mat30 = Time * Speed;"]);
    assert.equal(await page.$eval("#save", (save) => save.disabled), false);
  }],

  ["warnings show apart from errors, with their names, on one line numbering",
   async ({browser, page: pageFile, check}) => {
     const page = await openPage(browser, pageFile);
     const warned = kErrorScript.replace("Time * foo", "Time * Speed") + "# the tenth line\n" +
                    "Mat3O = 1;\n".repeat(0);
     const script = warned.replace("Mat30", "Mat3O");
     await typeScript(page, script);
     assert.match(await textOf(page, "#status"), /^Compiled: \d+ bytes, 1 warning\.$/);
     assert.deepEqual(await textsOf(page, "#diagnostics .diagnostic"), runCheck(check, script));
     assert.deepEqual(await textsOf(page, "#diagnostics .warning"),
                      ["5:1: warning: 'Mat3O' names Mat03 [-Wmatrix-name]"]);
     assert.deepEqual(await textsOf(page, "#diagnostics .warning-name"), ["[-Wmatrix-name]"]);
     assert.deepEqual(await textsOf(page, "#highlight .warning"), ["Mat3O"]);
     assert.deepEqual(await textsOf(page, "#highlight .warning-message"), ["  'Mat3O' names Mat03"]);
     assert.deepEqual(await textsOf(page, "#gutter .warning-line"), ["5\n"]);
     // The statement the gutter numbers 5 is line 5 in the listing too.
     assert.deepEqual(await textsOf(page, "#listing .statement"), ["  line 5      Mat3O = Time * Speed;"]);

     // With an error too: the error first, each in its own colour.
     const both = script.replace("EndScript", "foo;\nEndScript");
     await typeScript(page, both);
     assert.equal(await textOf(page, "#status"), "3 errors, 1 warning.");
     assert.deepEqual(await textsOf(page, "#diagnostics .diagnostic"), runCheck(check, both));
     const colours = await page.$$eval("#diagnostics .diagnostic", (items) =>
         items.map((item) => [item.classList.contains("warning"), getComputedStyle(item).color]));
     assert.equal(colours.at(-1)[0], true);
     assert.notEqual(colours[0][1], colours.at(-1)[1]);
     assert.deepEqual(await textsOf(page, "#gutter .error-line"), ["6\n"]);
   }],

  ["the panes label every field of the bytes", async ({browser, page: pageFile, tool, examples}) => {
    const page = await openPage(browser, pageFile);
    const rows = await page.$$eval("#bytes tbody tr", (trs) =>
        trs.map((tr) => Array.from(tr.cells, (cell) => cell.textContent)));
    const hex = rows.map((row) => row[1]).join(" ").split(" ").map((byte) => parseInt(byte, 16));
    const water = fs.readFileSync(path.join(examples, "water.txt"), "utf8");
    assert.deepEqual(hex, runTool(tool, water).bytes);
    assert.deepEqual(rows.slice(0, 4).map((row) => [row[0], row[2], row[3]]), [
      ["0000", "version", "1"], ["0002", "parameter block size", "22"],
      ["0006", "parameter count", "3"], ["0007", "parameter 0", "ScrollU"]]);
    assert.deepEqual(rows.at(-1), ["0080", "07 01 00 1d", "instruction 7", "move  Mat31, t1"]);
    const header = await page.$$eval("#header-fields dt, #header-fields dd",
                                     (cells) => cells.map((cell) => cell.textContent));
    assert.deepEqual(header, [
      "Version", "1", "Parameters", "ScrollU, ScrollV, Sway", "Input", "UV", "Output", "TexCoord2",
      "Flags", "UsesTime, UsesParams", "Constants", "0.5", "Code", "8 instructions, 32 bytes",
      "File size", "84 bytes"]);
  }],

  ["every example is one click away", async ({browser, page: pageFile, examples}) => {
    const page = await openPage(browser, pageFile);
    const buttons = await textsOf(page, "#example-buttons button");
    assert.deepEqual(buttons.sort(), ["projector", "rotate", "water"]);
    for (const name of buttons) {
      const [button] = await page.$$(`xpath/.//button[text()="${name}"]`);
      await button.click();
      await waitCompiled(page);
      const text = fs.readFileSync(path.join(examples, name + ".txt"), "utf8");
      assert.equal(await page.$eval("#script", (script) => script.value), text);
      assert.equal(await page.$eval("#script-name", (input) => input.value), name + ".txt");
      assert.equal(await textOf(page, "#save"), `Save ${name}.kvb`);
      assert.match(await textOf(page, "#status"), /^Compiled: \d+ bytes\.$/);
    }
  }],

  ["a shared link opens its script, and the link follows the typing", async ({browser, page: pageFile}) => {
    const script = "UserParams; Input CSPos; Output TexCoord3;\nBeginScript\nMat00 = Time; # é & +\nEndScript\n";
    const fragment = "#" + new URLSearchParams({name: "shared.txt", script}).toString();
    const page = await openPage(browser, pageFile, fragment);
    assert.equal(await page.$eval("#script", (element) => element.value), script);
    assert.equal(await page.$eval("#script-name", (input) => input.value), "shared.txt");
    assert.equal(await textOf(page, "#status"), "Compiled: 31 bytes.");

    await page.focus("#script");
    await page.keyboard.down("Control");
    await page.keyboard.press("End");
    await page.keyboard.up("Control");
    await page.keyboard.type("# more");
    await page.waitForFunction(
        () => new URLSearchParams(location.hash.slice(1)).get("script").endsWith("# more"));
    const link = await page.evaluate(() => location.hash);
    const reopened = await openPage(browser, pageFile, link);
    assert.equal(await reopened.$eval("#script", (element) => element.value), script + "# more");
  }],

  ["the name follows the text: a replaced example's goes, a typed one stays", async ({browser, page: pageFile}) => {
    const page = await openPage(browser, pageFile);
    const named = async () => [await page.$eval("#script-name", (input) => input.value),
                               await textOf(page, "#save")];
    // An edit inside the example keeps its name.
    await page.focus("#script");
    await page.keyboard.press("End");
    await page.keyboard.type(" (mine)");
    await waitCompiled(page);
    assert.deepEqual(await named(), ["water.txt", "Save water.kvb"]);
    // Replacing the whole text, by typing or by deleting, drops it.
    await typeScript(page, kErrorScript);
    assert.deepEqual(await named(), ["script.txt", "Save script.kvb"]);
    await page.click("#example-buttons button:nth-child(2)");
    await waitCompiled(page);
    await page.focus("#script");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.up("Control");
    await page.keyboard.press("Delete");
    await waitCompiled(page);
    assert.deepEqual(await named(), ["script.txt", "Save script.kvb"]);
    await page.waitForFunction(() => new URLSearchParams(location.hash.slice(1)).get("name") === "script.txt");
    // A name the user typed stays whatever they do to the text.
    await page.$eval("#script-name", (input) => { input.value = ""; });
    await page.type("#script-name", "ripples.txt");
    await typeScript(page, kErrorScript.replace("foo", "Speed"));
    assert.deepEqual(await named(), ["ripples.txt", "Save ripples.kvb"]);
    assert.match(await textOf(page, "#listing"), /^ripples\.kvb: compiled script/);
  }],

  ["the dimmed panes' note says whether anything has compiled yet", async ({browser, page: pageFile}) => {
    const fragment = "#" + new URLSearchParams({name: "broken.txt", script: kErrorScript}).toString();
    const page = await openPage(browser, pageFile, fragment);
    const notes = () => page.$$eval(".stale-note", (elements) => elements.map((element) =>
        getComputedStyle(element).visibility === "visible" ? element.textContent : ""));
    assert.deepEqual(await notes(), Array(3).fill("nothing has compiled yet"));
    assert.equal(await textOf(page, "#listing"), "");
    await typeScript(page, kErrorScript.replace("foo", "Speed"));
    assert.deepEqual(await notes(), ["", "", ""]);
    await typeScript(page, kErrorScript);
    assert.deepEqual(await notes(), Array(3).fill("from the last script that compiled"));
    assert.match(await textOf(page, "#listing"), /^script\.kvb: compiled script/);
  }],

  ["saving writes the tool's file under the tool's name", async ({browser, page: pageFile, tool, artifacts}) => {
    const page = await openPage(browser, pageFile);
    const folder = path.join(artifacts, "saved");
    fs.rmSync(folder, {recursive: true, force: true});
    fs.mkdirSync(folder, {recursive: true});
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: folder});
    const rename = async (name) => {
      await page.$eval("#script-name", (input) => { input.value = ""; });
      await page.type("#script-name", name);
      await waitCompiled(page);
      return textOf(page, "#save");
    };
    // The tool's rule, less the folders a download cannot keep.
    assert.equal(await rename("maps.old/sky"), "Save sky.kvb");
    assert.equal(await rename("maps.old\\ripple.v2.txt"), "Save ripple.v2.kvb");
    await page.click("#save");
    const saved = path.join(folder, "ripple.v2.kvb");
    for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 50));
    const text = await page.$eval("#script", (script) => script.value);
    const run = runTool(tool, text, "ripple.v2.txt");
    assert.deepEqual(run.written, ["ripple.v2.kvb"]);
    assert.deepEqual([...fs.readFileSync(saved)], run.bytes);
  }],

  ["a 100 KB script and a million open parentheses leave the page working", async ({browser, page: pageFile, check}) => {
    const page = await openPage(browser, pageFile);
    const big = "UserParams; Input UV; Output TexCoord2; BeginScript\n" + "Time;\n".repeat(17000) +
                "Mat00 = Time;\nEndScript\n";
    assert.ok(big.length > 100000);
    await pasteScript(page, big);
    // A warning on each "Time;": the list shows the first 200.
    assert.equal(await textOf(page, "#status"), "Compiled: 31 bytes, 17000 warnings.");
    assert.equal(await page.$$eval("#diagnostics li", (items) => items.length), 201);
    assert.equal(await page.evaluate(() => document.body.dataset.worker), "true");
    // Only the lines near the view are drawn, with their messages; scrolling
    // to the end draws the last ones.
    assert.ok((await textOf(page, "#highlight")).length < 30000);
    await page.$eval(".code", (scroller) => { scroller.scrollTop = scroller.scrollHeight; });
    await page.waitForFunction(() => document.getElementById("gutter").textContent.endsWith("17004\n"));
    assert.match(await textOf(page, "#highlight"), /Mat00 = Time;\nEndScript\n\n$/);

    const parentheses = "UserParams; Input UV; Output TexCoord2; BeginScript\nMat00 = " +
                        "(".repeat(1000000);
    await pasteScript(page, parentheses);
    assert.deepEqual(await textsOf(page, "#diagnostics .diagnostic"), runCheck(check, parentheses));
    assert.match(await textOf(page, "#diagnostics .diagnostic"), /^2:\d+: error: Expression is nested too deeply/);
    // The run of parentheses is one coloured span, not a million.
    assert.ok(await page.$$eval("#highlight span", (spans) => spans.length) < 20);
    await typeScript(page, "UserParams; Input UV; Output TexCoord2; BeginScript\nMat00 = 1;\nEndScript\n");
    assert.equal(await textOf(page, "#status"), "Compiled: 35 bytes.");
  }],

  ["without workers, long scripts compile in the page", async ({browser, page: pageFile}) => {
    const page = await openPage(browser, pageFile, "", () => { delete window.Worker; });
    await pasteScript(page, "UserParams; Input UV; Output TexCoord2; BeginScript\n" +
                            "Time;\n".repeat(5000) + "Mat00 = 2;\nEndScript\n");
    assert.equal(await textOf(page, "#status"), "Compiled: 35 bytes, 5000 warnings.");
    assert.equal(await page.evaluate(() => document.body.dataset.worker), undefined);
    assert.deepEqual(page.problems, []);
  }],

  ["works from the keyboard, with every control labelled", async ({browser, page: pageFile}) => {
    const page = await openPage(browser, pageFile);
    const unlabelled = await page.evaluate(() => Array.from(
        document.querySelectorAll("button, input, textarea"),
        (control) => (control.labels && control.labels.length) || control.getAttribute("aria-labelledby") ||
                     control.getAttribute("aria-label") || control.textContent.trim()
            ? null : control.outerHTML).filter(Boolean));
    assert.deepEqual(unlabelled, []);
    // Tab leaves the editor instead of being kept in it.
    await page.focus("#script");
    await page.keyboard.press("Tab");
    assert.notEqual(await page.evaluate(() => document.activeElement.id), "script");
    // An example button works with Enter.
    await page.focus("#example-buttons button:nth-child(2)");
    await page.keyboard.press("Enter");
    await waitCompiled(page);
    assert.equal(await page.$eval("#script-name", (input) => input.value), "rotate.txt");
  }],

  ["colours read in light and dark schemes, errors' and warnings'; screenshots of both", async ({browser, page: pageFile, artifacts}) => {
    const page = await openPage(browser, pageFile);
    fs.mkdirSync(artifacts, {recursive: true});
    const errors = kErrorScript.replace("Time * foo", "Time * foo + Sin(0.5)")
        .replace("BeginScript\n", "BeginScript\nMat3O = Speed;\n") + "# A comment.\n";
    // Each scheme with an error in the script, then with a compiled example.
    const states = [["light", errors, ""], ["light", "", "light"], ["dark", "", ""],
                    ["dark", errors, "dark"]];
    for (const [scheme, script, screenshot] of states) {
      await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: scheme}]);
      if (script) await typeScript(page, script); else await page.click("#example-buttons button");
      await waitCompiled(page);
      // Each text's colour on the background it is drawn on.
      const pairs = await page.evaluate(() => {
        const pane = getComputedStyle(document.querySelector(".pane")).backgroundColor;
        const shown = (colour) => !/^rgba\(.*, 0\)$/.test(colour);
        const selector = "#highlight span, #diagnostics .diagnostic, #diagnostics span, #listing, " +
                         "#listing .statement, .note, #gutter span, .surface, .hint, .value-name, " +
                         ".value-row input[type=number], " +
                         "#gutter, .header-fields dt, #bytes td, #status, button";
        return Array.from(document.querySelectorAll(selector), (element) => {
          const style = getComputedStyle(element);
          const background = shown(style.backgroundColor) ? style.backgroundColor : pane;
          const text = element.tagName === "INPUT" ? element.value : element.textContent;
          return [element.className || element.id || element.tagName, text, style.color, background];
        }).filter(([, text]) => text.trim() !== "");
      });
      for (const [name, , colour, background] of pairs) {
        assert.ok(contrast(colour, background) >= 4.5, `${scheme}: ${name} ${colour} on ${background}`);
      }
      if (screenshot) await page.screenshot({path: path.join(artifacts, `playground-${screenshot}.png`)});
    }
  }],
];

runCases(cases, parseArguments());
