// window.vetrasc in Chromium, and vetrasc.js under Node.js, against the native
// tool: the same bytes and the same diagnostics for every example and for a
// table of failing scripts, offsets that name the token in the text's UTF-8
// bytes, and ranges that start there.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const {assert, diagnosticLines, openPage, parseArguments, runCases, runTool,
       toolDiagnostics} = require("./browser.js");

const kHeader = "UserParams a, b; Input UV; Output TexCoord2; BeginScript\n";
const body = (statements) => kHeader + statements + "\nEndScript\n";

// Each row: a script that fails, and the text of the token its first
// diagnostic names (empty at the end of the text).
const kFailingScripts = [
  ["empty text", "", ""],
  ["unknown name", body("foo = 1;"), "foo"],
  ["missing semicolon", body("Mat00 = a\nMat01 = b;"), "Mat01"],
  ["assignment to a constant", body("5 = a;"), "="],
  ["ends inside an expression", kHeader + "Mat00 = (a +", ""],
  ["seven parameters", "UserParams a, b, c, d, e, f, g; Input UV; Output TexCoord2;", "g"],
  ["output before input", "UserParams; Output TexCoord2; Input UV; BeginScript EndScript", "Output"],
  ["thirty-three constants",
   body("Mat00 = " + Array.from({length: 33}, (_, i) => i + 1).join(" + ") + ";"), "33"],
  ["nested too deeply", body("Mat00 = " + "(".repeat(1001) + "a" + ")".repeat(1001) + ";"), "("],
  ["tree too deep", body("Mat00 = " + "a + (".repeat(16) + "a" + ")".repeat(16) + ";"), "EndScript"],
  ["past the largest file", body("Mat00 = a;\n".repeat(2100)), "EndScript"],
  ["a letter outside ASCII", body("Mat00 = \u00e9;"), "\xc3"],
  ["after a character of four bytes", body("# \u{1F600}\nfoo;"), "foo"],
  ["a NUL ends the text", body("Mat00 = a;\0 EndScript"), ""],
  ["line feeds after carriage returns", body("Mat00 = a;\r\nMat01 = ;").replace(/\n/g, "\r\n"), ";"],
  ["lone carriage returns", body("Mat00 = a;\rMat01 = ;").replace(/\n/g, "\r"), ";"],
  ["the end after blank lines and a comment", kHeader + "Mat00 = a -\n\n# c\n", ""],
];

// Runs vetrasc.compile in the page; the bytes come back as a plain array.
function compileInPage(page, text) {
  return page.evaluate((script) => {
    const result = window.vetrasc.compile(script);
    return {...result, bytes: Array.from(result.bytes)};
  }, text);
}

// The string index of a range's {line, character}, lines ending at "\r\n",
// "\n" or "\r".
function indexOfPosition(text, {line, character}) {
  const starts = [0, ...Array.from(text.matchAll(/\r\n|\r|\n/g), (m) => m.index + m[0].length)];
  return starts[line] + character;
}

// The string index of the character that starts at a UTF-8 byte offset.
function indexOfByte(text, offset) {
  return Buffer.from(text, "utf8").subarray(0, offset).toString("utf8").length;
}

// The UTF-8 bytes of the text at [offset, offset + length), one char per byte.
function bytesAt(text, offset, length) {
  return Buffer.from(text, "utf8").subarray(offset, offset + length).toString("latin1");
}

async function expectSameAsTool(page, tool, text) {
  const result = await compileInPage(page, text);
  const run = runTool(tool, text);
  assert.deepEqual(diagnosticLines(result), toolDiagnostics(run));
  assert.equal(result.succeeded, run.status === 0);
  assert.deepEqual(result.bytes, run.bytes);
  return result;
}

const cases = [
  ["every example compiles to the tool's bytes", async ({browser, page: pageFile, tool, examples}) => {
    const page = await openPage(browser, pageFile);
    const names = fs.readdirSync(examples).filter((name) => name.endsWith(".txt"));
    assert.ok(names.length >= 3);
    for (const name of names) {
      const result = await expectSameAsTool(page, tool, fs.readFileSync(path.join(examples, name), "utf8"));
      assert.ok(result.succeeded, name);
      assert.match(result.listing, /^script\.kvb: compiled script, version 1/);
    }
    assert.deepEqual(page.problems, []);
  }],
  ["failing scripts give the tool's diagnostics", async ({browser, page: pageFile, tool}) => {
    const page = await openPage(browser, pageFile);
    for (const [name, text, token] of kFailingScripts) {
      try {
        const result = await expectSameAsTool(page, tool, text);
        assert.ok(!result.succeeded);
        assert.equal(result.bytes.length, 0);
        assert.equal(result.listing, "");
        const first = result.diagnostics[0];
        assert.equal(bytesAt(text, first.offset, first.length), token);
        // The range starts where the offset does, in the string's own units.
        assert.equal(indexOfPosition(text, first.range.start), indexOfByte(text, first.offset));
      } catch (error) {
        throw new Error(`${name}: ${error.message}`);
      }
    }
  }],
  ["vetrasc.js under Node.js compiles as the tool does", async ({module: moduleFile, tool, examples}) => {
    const vetrasc = await require(path.resolve(moduleFile));
    const scripts = fs.readdirSync(examples).filter((name) => name.endsWith(".txt"))
        .map((name) => fs.readFileSync(path.join(examples, name), "utf8"))
        .concat(kFailingScripts.map(([, text]) => text));
    for (const text of scripts) {
      const result = vetrasc.compile(text);
      const run = runTool(tool, text);
      assert.deepEqual(diagnosticLines(result), toolDiagnostics(run));
      assert.deepEqual([...result.bytes], run.bytes);
    }
  }],
  ["the version is the library's", async ({browser, page: pageFile}) => {
    const page = await openPage(browser, pageFile);
    const version = await page.evaluate(() => window.vetrasc.version);
    assert.match(version, /^\d+\.\d+$/);
    assert.equal(await page.$eval("#version", (element) => element.textContent), version);
  }],
];

runCases(cases, parseArguments());
