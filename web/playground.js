// The playground page: the editor (editor.js), the preview (preview.js), the
// panes that show what the script compiles to, the examples, links and saving. Long scripts compile in
// a worker, with at most one compilation waiting.
"use strict";

(() => {
  const {ScriptEditor, placeDiagnostics, span} = vetrascEditor;
  const {PreviewPane} = vetrascPreview;
  const $ = (id) => document.getElementById(id);
  const ui = {
    script: $("script"), highlight: $("highlight"), gutter: $("gutter"),
    diagnostics: $("diagnostics"), name: $("script-name"), save: $("save"),
    share: $("share"), status: $("status"), version: $("version"),
    headerFields: $("header-fields"), listing: $("listing"),
    bytes: $("bytes").tBodies[0], exampleButtons: $("example-buttons"),
    staleNotes: document.querySelectorAll(".stale-note"),
  };
  const examples = JSON.parse($("examples").textContent);
  const editor = new ScriptEditor(ui);
  const preview = new PreviewPane({canvas: $("preview"), surface: $("preview-surface"),
                                   rows: $("preview-rows"), play: $("play")},
                                  () => keepScriptInLink());

  // Each example opens with values that make it move, as [value, lowest,
  // highest]; every other input starts at 0.
  const kExampleInputs = {
    "water.txt": {ScrollU: [0.1, -1, 1], ScrollV: [0.05, -1, 1], Sway: [0.2, -1, 1]},
    "rotate.txt": {Speed: [45, -360, 360]},
    "projector.txt": {Size: [1, 0, 4], Pulse: [0.5, 0, 2]},
  };

  // ---------------------------------------------------------------------------
  // The panes.

  // Long lists stop here; the rest is counted.
  const kMaxListedDiagnostics = 200;

  // Where a diagnostic is, counted from 1 as the gutter counts lines:
  // "5:16" for line 5, character 16.
  const place = (d) => `${d.range.start.line + 1}:${d.range.start.character + 1}`;

  // "5:16: error: Invalid variable found", or "3:1: warning: 'Mat3O' names
  // Mat03 [-Wmatrix-name]", as vetrasc-check prints them after the file name.
  function diagnosticItem(d) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "diagnostic " + d.severity;
    button.append(`${place(d)}: `, span("severity", d.severity + ":"), " " + d.message);
    if (d.name) button.append(" ", span("warning-name", `[-W${d.name}]`));
    // The compiler's own words, with its line counted from 0.
    button.title = (d.severity === "error" ? `vetrasc: Line ${d.line}: ${d.message}\n` : "") +
                   "Select the text in the script";
    button.addEventListener("click", () => selectInScript(d.start, d.end));
    const item = document.createElement("li");
    item.append(button);
    return item;
  }

  function renderDiagnostics(diagnostics) {
    const fragment = document.createDocumentFragment();
    for (const d of diagnostics.slice(0, kMaxListedDiagnostics)) fragment.append(diagnosticItem(d));
    if (diagnostics.length > kMaxListedDiagnostics) {
      const more = document.createElement("li");
      more.textContent = `… and ${diagnostics.length - kMaxListedDiagnostics} more`;
      fragment.append(more);
    }
    if (diagnostics.length === 0) fragment.append(span("none", "None."));
    ui.diagnostics.replaceChildren(fragment);
  }

  function selectInScript(start, end) {
    ui.script.focus();
    ui.script.setSelectionRange(start, end);
  }

  // The values of the fields named `prefix` and a number: "parameter 0".
  function numberedValues(fields, prefix) {
    const pattern = new RegExp("^" + prefix + "\\d+$");
    return fields.filter((f) => pattern.test(f.name)).map((f) => f.value);
  }

  function fieldValue(fields, name) {
    const field = fields.find((f) => f.name === name);
    return field ? field.value : "";
  }

  function renderHeaderFields(result) {
    const f = result.fields;
    const instructions = numberedValues(f, "instruction ").length;
    const rows = [
      ["Version", fieldValue(f, "version")],
      ["Parameters", numberedValues(f, "parameter ").join(", ") || "none"],
      ["Input", fieldValue(f, "input source")],
      ["Output", fieldValue(f, "output form")],
      ["Flags", fieldValue(f, "flags")],
      ["Constants", numberedValues(f, "constant c").join(", ") || "none"],
      ["Code", `${instructions} instruction${instructions === 1 ? "" : "s"}, ` +
               `${fieldValue(f, "code size")} bytes`],
      ["File size", `${result.bytes.length} bytes`],
    ];
    const fragment = document.createDocumentFragment();
    for (const [term, value] of rows) {
      const dt = document.createElement("dt");
      dt.textContent = term;
      const dd = document.createElement("dd");
      dd.textContent = value;
      fragment.append(dt, dd);
    }
    ui.headerFields.replaceChildren(fragment);
  }

  // A long listing stays one text: a span per statement would cost more to lay
  // out than its emphasis is worth.
  const kMaxEmphasisedLines = 2000;

  // The listing counts lines from 0, as the compiler's "Line N:" does; the
  // page counts from 1, as its gutter does. The statement's text keeps its
  // column.
  const kStatementLine = /^( {2}line )(\d+)( +)/gm;
  const countFromOne = (listing) => listing.replace(kStatementLine, (_, head, line, pad) => {
    const number = String(Number(line) + 1);
    return head + number + " ".repeat(Math.max(1, line.length + pad.length - number.length));
  });

  function renderListing(listing) {
    const text = countFromOne(listing);
    const lines = text.split("\n");
    if (lines.length > kMaxEmphasisedLines) {
      ui.listing.textContent = text + "\n";
      return;
    }
    const fragment = document.createDocumentFragment();
    for (const line of lines) {
      fragment.append(/^ {2}line \d/.test(line) ? span("statement", line) : line, "\n");
    }
    ui.listing.replaceChildren(fragment);
  }

  function fieldKind(name) {
    if (/^constant c\d/.test(name)) return "constant";
    if (/^instruction \d/.test(name)) return "instruction";
    return /^parameter \d/.test(name) ? "parameter" : "header";
  }

  const hex = (byte) => byte.toString(16).padStart(2, "0");

  function renderBytes(result) {
    const fragment = document.createDocumentFragment();
    for (const field of result.fields) {
      const row = document.createElement("tr");
      row.className = fieldKind(field.name);
      const bytes = Array.from(result.bytes.subarray(field.offset, field.offset + field.size), hex);
      for (const text of [String(field.offset).padStart(4, "0"), bytes.join(" "), field.name,
                          field.value]) {
        const cell = document.createElement("td");
        cell.textContent = text;
        row.append(cell);
      }
      fragment.append(row);
    }
    ui.bytes.replaceChildren(fragment);
  }

  // Panes keep the last compiled file, dimmed, while the script has errors.
  function renderOutput(result) {
    document.body.classList.toggle("stale", !result.succeeded);
    if (!result.succeeded) {
      const note = state.compiledOnce ? "from the last script that compiled"
                                      : "nothing has compiled yet";
      for (const element of ui.staleNotes) element.textContent = note;
      return;
    }
    state.compiledOnce = true;
    renderHeaderFields(result);
    renderListing(result.listing);
    renderBytes(result);
  }

  // The preview draws with the page's module, which a worker's first result
  // can come before.
  function showPreview(result) {
    const show = () => {
      if (state.result !== result) return;
      preview.show(result.bytes, numberedValues(result.fields, "parameter "),
                   fieldValue(result.fields, "input source"));
    };
    if (window.vetrasc) show(); else window.vetrascReady.then(show);
  }

  // ---------------------------------------------------------------------------
  // Names, saving and links.

  // The tool's rule: the script's name up to its extension (the last "."
  // after every "/" and "\"), then ".kvb".
  function outputName(scriptName) {
    const last = Math.max(scriptName.lastIndexOf("."), scriptName.lastIndexOf("/"),
                          scriptName.lastIndexOf("\\"));
    const stem = last >= 0 && scriptName[last] === "." ? scriptName.slice(0, last) : scriptName;
    return stem + ".kvb";
  }

  // What a script is called until it has a name of its own.
  const kNeutralName = "script.txt";
  const scriptName = () => ui.name.value.trim() || kNeutralName;
  // A download lands in the browser's folder, so folders in the name go.
  const compiledFileName = () => outputName(scriptName()).split(/[\\/]/).pop();

  function saveCompiled() {
    if (!state.result || !state.result.succeeded) return;
    const url = URL.createObjectURL(new Blob([state.result.bytes],
                                             {type: "application/octet-stream"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = compiledFileName();
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // The preview's inputs as the link keeps them: {name: [value, lowest,
  // highest]}, and whether it is paused.
  const inputsText = (values) => JSON.stringify(Object.fromEntries(
      Object.entries(values).map(([name, {value, min, max}]) => [name, [value, min, max]])));

  // {name: [value, lowest, highest]} as the preview's {name: {value, min, max}}.
  const statesOf = (triples) => Object.fromEntries(Object.entries(triples)
      .filter(([, v]) => Array.isArray(v) && v.length === 3 && v.every(Number.isFinite))
      .map(([name, [value, min, max]]) => [name, {value, min, max}]));

  function inputsOf(text) {
    try {
      return statesOf(JSON.parse(text || "{}"));
    } catch {
      return {};
    }
  }

  function linkFragment() {
    const fields = {name: scriptName(), script: ui.script.value, inputs: inputsText(preview.values())};
    if (!preview.playing) fields.paused = "1";
    return "#" + new URLSearchParams(fields).toString();
  }

  function scriptFromFragment() {
    const params = new URLSearchParams(location.hash.slice(1));
    return params.has("script") ? {name: params.get("name") || kNeutralName,
                                   text: params.get("script"), inputs: inputsOf(params.get("inputs")),
                                   paused: params.get("paused") === "1"} : null;
  }

  let fragmentTimer = 0;
  function keepScriptInLink() {
    clearTimeout(fragmentTimer);
    fragmentTimer = setTimeout(() => {
      const fragment = linkFragment();
      if (location.hash !== fragment) history.replaceState(null, "", fragment);
    }, 250);
  }

  async function copyLink() {
    history.replaceState(null, "", linkFragment());
    try {
      await navigator.clipboard.writeText(location.href);
      ui.status.textContent = "Link copied.";
    } catch {
      ui.status.textContent = "Copy the link from the address bar.";
    }
  }

  // ---------------------------------------------------------------------------
  // Compiling a long script: in the worker when one can start, else here after
  // a pause in typing. At most one compilation waits; a newer text replaces it.

  const state = {result: null, compiled: null, compiledOnce: false, diagnostics: [], nextId: 1,
                 pendingId: 0, queued: false, worker: null, busyTimer: 0,
                 nameTyped: false, replacingAll: false};

  function startWorker() {
    try {
      const source = $("vetrasc-module").textContent + "\n" + $("vetrasc-worker").textContent;
      const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
      const worker = new Worker(url);
      worker.onmessage = (event) => {
        document.body.dataset.worker = "true";  // it answers (the browser tests check)
        onCompiled(event.data);
      };
      worker.onerror = () => {
        worker.terminate();
        state.worker = null;
        state.pendingId = 0;
        requestCompile();
      };
      return worker;
    } catch {
      return null;
    }
  }

  function requestCompile() {
    if (state.pendingId !== 0) {
      state.queued = true;
      return;
    }
    const id = state.nextId++;
    const request = {id, text: ui.script.value, name: compiledFileName()};
    state.pendingId = id;
    clearTimeout(state.busyTimer);
    state.busyTimer = setTimeout(() => { ui.status.textContent = "Compiling…"; }, 300);
    if (state.worker) {
      state.worker.postMessage(request);
    } else {
      setTimeout(() => compileHere(request), 150);
    }
  }

  async function compileHere(request) {
    try {
      const api = await window.vetrascReady;
      onCompiled({id: request.id, result: api.compile(request.text, request.name)});
    } catch (error) {
      onCompiled({id: request.id, error: String(error)});
    }
  }

  function onCompiled(reply) {
    if (reply.id !== state.pendingId) return;
    state.pendingId = 0;
    clearTimeout(state.busyTimer);
    if (state.queued) {
      state.queued = false;
      requestCompile();
      return;
    }
    if (reply.error) {
      ui.status.textContent = "The compiler failed: " + reply.error;
      return;
    }
    showResult(reply.result);
  }

  const counted = (count, noun) => `${count} ${noun}${count === 1 ? "" : "s"}`;

  // "Compiled: 84 bytes, 1 warning." or "2 errors."
  function statusText(result) {
    const parts = [result.succeeded ? `Compiled: ${result.bytes.length} bytes`
                                    : counted(result.diagnostics.length, "error")];
    if (result.warnings.length > 0) parts.push(counted(result.warnings.length, "warning"));
    return parts.join(", ") + ".";
  }

  function showResult(result) {
    const text = ui.script.value;
    state.result = result;
    state.compiled = text;
    state.diagnostics = [...placeDiagnostics(text, result.diagnostics, "error"),
                         ...placeDiagnostics(text, result.warnings, "warning")];
    editor.show(text, state.diagnostics);
    renderDiagnostics(state.diagnostics);
    renderOutput(result);
    if (result.succeeded) showPreview(result);
    ui.save.disabled = !result.succeeded;
    ui.status.textContent = statusText(result);
    // Says that the panes show the current text (the browser tests wait for it).
    document.body.dataset.compiled = "true";
    if (performance.getEntriesByName("vetrasc-compiled").length === 0) {
      performance.mark("vetrasc-compiled");  // for the load-time benchmark
    }
  }

  // A short script compiles here at once, in well under a millisecond, so the
  // page draws each keystroke once; a longer one goes to the worker.
  const kCompileHereBelow = 16384;

  function compileNow() {
    if (ui.script.value.length >= kCompileHereBelow || !window.vetrasc || state.pendingId !== 0) {
      return false;
    }
    showResult(window.vetrasc.compile(ui.script.value, compiledFileName()));
    return true;
  }

  // Whether an edit is about to replace the whole text (select all, then
  // type, paste or delete).
  function onScriptBeforeInput() {
    const {selectionStart, selectionEnd, value} = ui.script;
    state.replacingAll = value.length > 0 && selectionStart === 0 && selectionEnd === value.length;
  }

  // While the worker compiles, the layer follows the text at once and keeps
  // the marks that lie wholly before the first changed character. A name
  // that came with the text (an example's, a link's) goes with it; one the
  // user typed stays.
  function onScriptInput() {
    if (state.replacingAll && !state.nameTyped) setName(kNeutralName);
    state.replacingAll = false;
    document.body.dataset.compiled = "false";
    keepScriptInLink();
    if (compileNow()) return;
    const text = ui.script.value;
    const old = state.compiled || "";
    let same = 0;
    while (same < text.length && same < old.length && text[same] === old[same]) ++same;
    editor.show(text, state.diagnostics.filter((d) => d.end < same));
    requestCompile();
  }

  function setName(name) {
    ui.name.value = name;
    ui.save.textContent = "Save " + compiledFileName();
  }

  function onNameInput() {
    state.nameTyped = true;
    setName(ui.name.value);
    document.body.dataset.compiled = "false";
    keepScriptInLink();
    if (!compileNow()) requestCompile();
  }

  // Opens a script with the preview's inputs, from the clock's start unless
  // they say otherwise.
  function load(name, text, inputs, paused) {
    preview.setValues(inputs, true);
    preview.setPlaying(!paused);
    state.nameTyped = false;
    setName(name);
    ui.script.value = text;
    ui.script.setSelectionRange(0, 0);
    ui.script.parentElement.scrollTo(0, 0);
    onScriptInput();
  }

  const exampleInputs = (name) => statesOf(kExampleInputs[name] || {});

  function addExampleButtons() {
    for (const [name, text] of Object.entries(examples)) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = name.replace(/\.txt$/, "");
      button.title = "Load " + name;
      button.addEventListener("click", () => load(name, text, exampleInputs(name), false));
      ui.exampleButtons.append(button);
    }
  }

  function start() {
    addExampleButtons();
    ui.script.addEventListener("beforeinput", onScriptBeforeInput);
    ui.script.addEventListener("input", onScriptInput);
    ui.name.addEventListener("input", onNameInput);
    ui.save.addEventListener("click", saveCompiled);
    ui.share.addEventListener("click", copyLink);
    window.addEventListener("hashchange", () => {
      const shared = scriptFromFragment();
      if (shared && (shared.text !== ui.script.value || shared.name !== ui.name.value)) {
        load(shared.name, shared.text, shared.inputs, shared.paused);
      }
    });
    window.vetrascReady.then((api) => {
      performance.mark("vetrasc-ready");
      ui.version.textContent = api.version;
    });
    state.worker = startWorker();
    const shared = scriptFromFragment();
    const [firstName, firstText] = Object.entries(examples)[0];
    if (shared) {
      load(shared.name, shared.text, shared.inputs, shared.paused);
    } else {
      load(firstName, firstText, exampleInputs(firstName), false);
    }
  }

  start();
})();
