// Shared by the browser tests and the benchmarks: Chromium driven headless by
// puppeteer-core, the page opened from its file as a user opens it, the
// native tool run on the same scripts, and a small runner of named cases.
"use strict";

const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {pathToFileURL} = require("node:url");
const puppeteer = require("puppeteer-core");

// Paths from the command line: --page=index.html --tool=vetrasc
// --check=vetrasc-check --examples=dir --artifacts=dir.
function parseArguments() {
  const options = {};
  for (const argument of process.argv.slice(2)) {
    const match = /^--([a-z]+)=(.*)$/.exec(argument);
    if (!match) throw new Error("unknown argument: " + argument);
    options[match[1]] = match[2];
  }
  return options;
}

// Chromium's sandbox refuses to start as root; leaving it out changes nothing
// about what a page may read. No flag loosens the file-access rules. Scroll
// bars are drawn and take their room, as on a desktop.
function launchBrowser() {
  const asRoot = typeof process.getuid === "function" && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: process.env.VETRASC_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: asRoot ? ["--no-sandbox"] : [],
    ignoreDefaultArgs: ["--hide-scrollbars"],
  });
}

const kWait = {timeout: 20000};

// Waits until the panes show the current text.
async function waitCompiled(page) {
  await page.waitForFunction(() => document.body.dataset.compiled === "true", kWait);
}

// Opens the page from its file; fails on any script error or refused request.
// `before` runs in the page before its own scripts.
async function openPage(browser, pageFile, fragment = "", before = null) {
  const page = await browser.newPage();
  if (before) await page.evaluateOnNewDocument(before);
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  page.problems = problems;
  await page.setViewport({width: 1440, height: 900});
  await page.goto(pathToFileURL(pageFile).href + fragment);
  await page.waitForFunction(() => window.vetrasc !== undefined, kWait);
  await waitCompiled(page);
  return page;
}

// What the tool prints and writes for `text` saved as `name`, in a fresh
// folder. Any exit status but 0 or 1 fails: a crash is no diagnostic.
function runTool(tool, text, name = "script.txt") {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "vetrasc-web-"));
  try {
    fs.writeFileSync(path.join(folder, name), text);
    const run = childProcess.spawnSync(tool, ["/file", name], {cwd: folder, encoding: "utf8",
                                                                timeout: 10000});
    assert.ok(run.status === 0 || run.status === 1, `the tool ended with ${run.status}`);
    const lines = run.stdout.split("\n").filter((line) => line !== "");
    const written = fs.readdirSync(folder).filter((file) => file !== name);
    const bytes = written.length ? [...fs.readFileSync(path.join(folder, written[0]))] : [];
    return {status: run.status, lines, written, bytes};
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

// The tool's diagnostic lines: all but its closing line.
function toolDiagnostics(run) {
  return run.status === 0 ? [] : run.lines.slice(0, -1);
}

const diagnosticLines = (result) => result.diagnostics.map((d) => `Line ${d.line}: ${d.message}`);

// What vetrasc-check -Wall prints about `text`, each line without the file
// name and the closing count: "5:16: error: ...", "3:1: warning: ... [-WNAME]".
function runCheck(check, text) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "vetrasc-web-"));
  try {
    fs.writeFileSync(path.join(folder, "s.txt"), text);
    const run = childProcess.spawnSync(check, ["-Wall", "s.txt"], {cwd: folder, encoding: "utf8",
                                                                  timeout: 10000});
    assert.ok(run.status === 0 || run.status === 1, `vetrasc-check ended with ${run.status}`);
    return run.stdout.split("\n").filter((line) => line.startsWith("s.txt:"))
        .map((line) => line.slice("s.txt:".length));
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

// The same lines from what vetrasc.compile returns, counted from 1; columns
// in the string's own units, as vetrasc-check's bytes on ASCII text.
const checkLines = (result) => [
  ...result.diagnostics.map((d) => `${placeOf(d)}: error: ${d.message}`),
  ...result.warnings.map((w) => `${placeOf(w)}: warning: ${w.message} [-W${w.name}]`),
];
const placeOf = ({range}) => `${range.start.line + 1}:${range.start.character + 1}`;

// Runs the named cases one after another, each in a fresh page of one
// browser; exits with 1 when any failed.
async function runCases(cases, context) {
  const browser = await launchBrowser();
  let failed = 0;
  try {
    for (const [name, run] of cases) {
      try {
        await run({...context, browser});
        console.log(`ok    ${name}`);
      } catch (error) {
        ++failed;
        console.log(`FAIL  ${name}\n${error.stack}`);
      }
    }
  } finally {
    await browser.close();
  }
  console.log(`${cases.length - failed} of ${cases.length} cases passed`);
  process.exitCode = failed ? 1 : 0;
}

module.exports = {assert, checkLines, diagnosticLines, launchBrowser, openPage, parseArguments,
                  runCases, runCheck, runTool, toolDiagnostics, waitCompiled};
