// window.vetrasc in Chromium, and vetrasc.js under Node.js, against the native
// tool: the same bytes and the same diagnostics for every example and for a
// table of failing scripts, offsets that name the token in the text's UTF-8
// bytes, and ranges that start there.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const {assert, checkLines, diagnosticLines, openPage, parseArguments, runCases, runCheck, runTool,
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

// Each row: a script with warnings, as vetrasc-check warns. The body reads
// both parameters unless the row is about one it does not.
const kWarningScripts = [
  ["a matrix name with a letter O", body("Mat3O = a + b;")],
  ["an assignment to Time", body("Time = 1;\nMat00 = a + b;")],
  ["a statement of a name alone", body("a;\nMat00 = b;")],
  ["a comparison before a sum", body("Mat00 = a < b + 1;")],
  ["30 of the 32 constants", body("Mat00 = " + Array.from({length: 30}, (_, i) => i + 1).join(" + ") +
                                  " + a + b;")],
  ["a parameter hidden by Time", "UserParams a, Time; Input UV; Output TexCoord2; BeginScript\n" +
                                 "Mat00 = a;\nEndScript\n"],
  ["an unused parameter, and text after the end", body("Mat00 = a;") + "more"],
  ["the warnings before an error", body("Mat3O = a + b;\nMat00 = foo;\nMattress;")],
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
  ["warnings are vetrasc-check's, named, beside the compiler's diagnostics as they are",
   async ({browser, page: pageFile, tool, check}) => {
     const page = await openPage(browser, pageFile);
     for (const [name, text] of kWarningScripts) {
       try {
         const result = await expectSameAsTool(page, tool, text);
         assert.ok(result.warnings.length > 0);
         assert.deepEqual(checkLines(result), runCheck(check, text));
         for (const warning of result.warnings) {
           assert.deepEqual(Object.keys(warning), ["name", "message", "offset", "length", "range"]);
         }
       } catch (error) {
         throw new Error(`${name}: ${error.message}`);
       }
     }
     // A script that fails keeps its diagnostics as the compiler gives them:
     // zero-based lines, every message, each with its token's bytes.
     const [, failing] = kWarningScripts.at(-1);
     const result = await compileInPage(page, failing);
     assert.deepEqual(result.diagnostics.map(({line, message, offset, length}) =>
                                                 [line, message, bytesAt(failing, offset, length)]),
                      [[2, "Invalid variable found", "foo"],
                       [2, "Expected semicolon at end of line", "foo"]]);
     assert.deepEqual(result.warnings.map((w) => w.name), ["matrix-name"]);
   }],
  ["vetrasc.js under Node.js compiles and warns as the tools do", async ({module: moduleFile, tool, check, examples}) => {
    const vetrasc = await require(path.resolve(moduleFile));
    const scripts = fs.readdirSync(examples).filter((name) => name.endsWith(".txt"))
        .map((name) => fs.readFileSync(path.join(examples, name), "utf8"))
        .concat(kFailingScripts.map(([, text]) => text));
    for (const text of scripts.concat(kWarningScripts.map(([, text]) => text))) {
      const result = vetrasc.compile(text);
      const run = runTool(tool, text);
      assert.deepEqual(diagnosticLines(result), toolDiagnostics(run));
      assert.deepEqual([...result.bytes], run.bytes);
      assert.deepEqual(checkLines(result), runCheck(check, text));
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
