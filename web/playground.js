// The playground page: an editor whose highlighted layer lies behind a
// transparent textarea, and the panes that show what the script compiles to.
// Compilations run in a worker; the page keeps at most one waiting.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const ui = {
    script: $("script"), highlight: $("highlight"), gutter: $("gutter"),
    diagnostics: $("diagnostics"), name: $("script-name"), save: $("save"),
    share: $("share"), status: $("status"), version: $("version"),
    headerFields: $("header-fields"), listing: $("listing"),
    bytes: $("bytes").tBodies[0], exampleButtons: $("example-buttons"),
  };
  const examples = JSON.parse($("examples").textContent);

  // ---------------------------------------------------------------------------
  // Tokens, as the compiler's lexer reads them, for colouring only: the
  // compiler itself decides what a script means.

  const kWordClasses = new Map();
  const addWords = (cls, words) => words.forEach((w) => kWordClasses.set(w.toLowerCase(), cls));
  addWords("keyword", ["UserParams", "Input", "Output", "BeginScript", "EndScript"]);
  addWords("source", ["CSNormal", "CSPos", "CSReflection", "WSNormal", "WSPos", "WSReflection",
                      "UV", "TexCoord2", "TexCoord3", "TexCoord3Proj", "TexCoord4Proj"]);
  addWords("function", ["Sin", "Cos", "Tan", "SqrSin", "SqrCos", "DegToRad"]);
  addWords("register", ["Time", "Elapsed", "LevelOffsetX", "LevelOffsetY", "LevelOffsetZ"]);
  const kOperators = "+-*/%=<>;,()";

  const isSpace = (c) => c === 32 || (c >= 9 && c <= 13);
  const isDigit = (c) => c >= 48 && c <= 57;
  const isLetter = (c) => (c >= 65 && c <= 90) || (c >= 97 && c <= 122);

  // ASCII-only lower case, as the compiler folds.
  const foldCase = (word) => word.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 32));

  function wordClass(word) {
    const folded = foldCase(word);
    return kWordClasses.get(folded) || (folded.startsWith("mat") ? "register" : "name");
  }

  // Calls emit(start, end, cls) for each token and comment, in order.
  function scanTokens(text, emit) {
    let i = 0;
    while (i < text.length) {
      const c = text.charCodeAt(i);
      const start = i;
      if (isSpace(c)) {
        ++i;
        continue;
      }
      if (c === 35) {  // "#" to the end of the line
        const end = text.indexOf("\n", i);
        i = end < 0 ? text.length : end;
        emit(start, i, "comment");
      } else if (isDigit(c)) {
        while (i < text.length && (isDigit(text.charCodeAt(i)) || text[i] === ".")) ++i;
        emit(start, i, "number");
      } else if (isLetter(c)) {
        while (i < text.length && (isLetter(text.charCodeAt(i)) || isDigit(text.charCodeAt(i)))) ++i;
        emit(start, i, wordClass(text.slice(start, i)));
      } else {
        ++i;
        emit(start, i, kOperators.includes(text[start]) ? "operator" : "stray");
      }
    }
  }

  // ---------------------------------------------------------------------------
  // Diagnostics in the text: the compiler counts UTF-8 bytes, the page UTF-16
  // units.

  function utf8Length(codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
  }

  // The string index of each byte offset in `offsets`, sorted ascending.
  function indexesOfByteOffsets(text, offsets) {
    const indexes = [];
    let index = 0;
    let bytes = 0;
    for (const offset of offsets) {
      while (bytes < offset && index < text.length) {
        const codePoint = text.codePointAt(index);
        bytes += utf8Length(codePoint);
        index += codePoint > 0xFFFF ? 2 : 1;
      }
      indexes.push(index);
    }
    return indexes;
  }

  // Each diagnostic with start and end as string indexes.
  function placeDiagnostics(text, diagnostics) {
    const offsets = [];
    for (const d of diagnostics) offsets.push(d.offset, d.offset + d.length);
    const sorted = [...new Set(offsets)].sort((a, b) => a - b);
    const indexes = indexesOfByteOffsets(text, sorted);
    const indexOf = new Map(sorted.map((offset, i) => [offset, indexes[i]]));
    return diagnostics.map((d) => ({...d, start: indexOf.get(d.offset),
                                    end: indexOf.get(d.offset + d.length)}));
  }

  // ---------------------------------------------------------------------------
  // The highlighted layer: coloured tokens, error marks on the tokens that
  // diagnostics name, and the messages at the end of their lines. Only the
  // lines in view and a margin around them are drawn, so a long script costs
  // no more than a short one; no token spans a line feed, so each line is
  // coloured on its own.

  function span(cls, text) {
    const element = document.createElement("span");
    element.className = cls;
    element.textContent = text;
    return element;
  }

  // Tokens of one class in a row become one span, so a million "(" cost one.
  // Positions are in the whole text: the line starts at `base`.
  function colouredPieces(line, base) {
    const pieces = [];
    let covered = 0;
    scanTokens(line, (start, end, cls) => {
      const last = pieces[pieces.length - 1];
      if (last && last.cls === cls && last.end === base + start) {
        last.end = base + end;
      } else {
        if (start > covered) pieces.push({start: base + covered, end: base + start, cls: ""});
        pieces.push({start: base + start, end: base + end, cls});
      }
      covered = end;
    });
    if (covered < line.length) pieces.push({start: base + covered, end: base + line.length, cls: ""});
    return pieces;
  }

  // The pieces cut at every mark's edges, each part marked when a mark covers
  // it. Coverage changes only at the edges: +1 at a start, -1 at an end.
  function markPieces(pieces, marks) {
    const change = new Map();
    for (const mark of marks) {
      change.set(mark.start, (change.get(mark.start) || 0) + 1);
      change.set(mark.end, (change.get(mark.end) || 0) - 1);
    }
    const edges = [...change.keys()].sort((a, b) => a - b);
    const parts = [];
    let e = 0;
    let depth = 0;
    for (const piece of pieces) {
      let start = piece.start;
      while (e < edges.length && edges[e] <= start) depth += change.get(edges[e++]);
      while (e < edges.length && edges[e] < piece.end) {
        parts.push({start, end: edges[e], cls: piece.cls, marked: depth > 0});
        start = edges[e];
        depth += change.get(edges[e++]);
      }
      parts.push({start, end: piece.end, cls: piece.cls, marked: depth > 0});
    }
    return parts;
  }

  // Messages by the zero-based line the compiler gives them, each once.
  function messagesByLine(diagnostics) {
    const byLine = new Map();
    for (const d of diagnostics) {
      if (!byLine.has(d.line)) byLine.set(d.line, []);
      if (!byLine.get(d.line).includes(d.message)) byLine.get(d.line).push(d.message);
    }
    return byLine;
  }

  function lineStartsOf(text) {
    const starts = [0];
    for (let i = text.indexOf("\n"); i >= 0; i = text.indexOf("\n", i + 1)) starts.push(i + 1);
    return starts;
  }

  // What the layers draw, and the window of lines they hold.
  const kMarginLines = 100;
  const editor = {text: "", lineStarts: [0], marks: [], points: new Set(), byLine: new Map(),
                  first: 0, last: -1, top: 0, left: 0, height: 0, lineHeight: 20};
  const highlightLayer = document.createElement("div");
  const gutterLayer = document.createElement("div");
  ui.highlight.append(highlightLayer);
  ui.gutter.append(gutterLayer);

  function setEditorText(text, diagnostics) {
    const spans = new Map();
    for (const d of diagnostics) spans.set(`${d.start}:${d.end}`, {start: d.start, end: d.end});
    Object.assign(editor, {
      text, lineStarts: lineStartsOf(text), byLine: messagesByLine(diagnostics),
      marks: [...spans.values()].filter((m) => m.end > m.start),
      points: new Set([...spans.values()].filter((m) => m.end === m.start).map((m) => m.start)),
    });
    drawLines();
  }

  function appendLine(fragment, line) {
    const start = editor.lineStarts[line];
    const next = editor.lineStarts[line + 1];
    const end = next === undefined ? editor.text.length : next - 1;
    const marks = editor.marks.filter((m) => m.start < end && m.end > start);
    for (const part of markPieces(colouredPieces(editor.text.slice(start, end), start), marks)) {
      if (editor.points.has(part.start)) fragment.append(span("error-point", ""));
      const cls = (part.cls + (part.marked ? " error" : "")).trim();
      const piece = editor.text.slice(part.start, part.end);
      fragment.append(cls ? span(cls, piece) : piece);
    }
    if (editor.points.has(end)) fragment.append(span("error-point", ""));
    const messages = editor.byLine.get(line);
    if (messages) fragment.append(span("message", "  " + messages.join(" · ")));
    fragment.append("\n");
  }

  function drawLines() {
    const lineCount = editor.lineStarts.length;
    const topLine = Math.floor(editor.top / editor.lineHeight);
    const visible = Math.ceil(editor.height / editor.lineHeight) + 1;
    editor.first = Math.max(0, topLine - kMarginLines);
    editor.last = Math.min(lineCount - 1, topLine + visible + kMarginLines);
    const lines = document.createDocumentFragment();
    const numbers = document.createDocumentFragment();
    for (let line = editor.first; line <= editor.last; ++line) {
      appendLine(lines, line);
      const number = String(line + 1) + "\n";
      numbers.append(editor.byLine.has(line) ? span("error-line", number) : number);
    }
    highlightLayer.replaceChildren(lines);
    gutterLayer.replaceChildren(numbers);
    placeLayers();
  }

  function placeLayers() {
    const y = editor.first * editor.lineHeight - editor.top;
    highlightLayer.style.transform = `translate(${-editor.left}px, ${y}px)`;
    gutterLayer.style.transform = `translateY(${y}px)`;
  }

  // Scrolling moves the layers, and draws more lines near the window's edges.
  function onEditorScroll() {
    editor.top = ui.script.scrollTop;
    editor.left = ui.script.scrollLeft;
    const topLine = Math.floor(editor.top / editor.lineHeight);
    const bottomLine = topLine + Math.ceil(editor.height / editor.lineHeight);
    const lastLine = editor.lineStarts.length - 1;
    const nearTop = editor.first > 0 && topLine < editor.first + kMarginLines / 2;
    const nearBottom = editor.last < lastLine && bottomLine > editor.last - kMarginLines / 2;
    if (nearTop || nearBottom) drawLines(); else placeLayers();
  }

  function watchEditorSize() {
    editor.lineHeight = parseFloat(getComputedStyle(ui.script).lineHeight) || 20;
    new ResizeObserver(() => {
      editor.height = ui.script.clientHeight;
      drawLines();
    }).observe(ui.script);
  }

  // ---------------------------------------------------------------------------
  // The panes.

  // Long lists stop here; the rest is counted.
  const kMaxListedDiagnostics = 200;

  function renderDiagnostics(diagnostics) {
    const fragment = document.createDocumentFragment();
    for (const d of diagnostics.slice(0, kMaxListedDiagnostics)) {
      const item = document.createElement("li");
      const button = document.createElement("button");
      button.type = "button";
      button.className = "diagnostic";
      button.textContent = `Line ${d.line}: ${d.message}`;
      button.title = "Select the token in the script";
      button.addEventListener("click", () => selectInScript(d.start, d.end));
      item.append(button);
      fragment.append(item);
    }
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

  function renderListing(listing) {
    const fragment = document.createDocumentFragment();
    for (const line of listing.split("\n")) {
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
    if (!result.succeeded) return;
    renderHeaderFields(result);
    renderListing(result.listing);
    renderBytes(result);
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

  const scriptName = () => ui.name.value.trim() || "script.txt";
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

  function linkFragment() {
    return "#" + new URLSearchParams({name: scriptName(), script: ui.script.value}).toString();
  }

  function scriptFromFragment() {
    const params = new URLSearchParams(location.hash.slice(1));
    return params.has("script") ? {name: params.get("name") || "script.txt",
                                   text: params.get("script")} : null;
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
      ui.status.textContent = "Copy the link from the address bar: it holds the script.";
    }
  }

  // ---------------------------------------------------------------------------
  // Compiling: in the worker when one can start, else here after a pause in
  // typing. At most one compilation waits; a newer text replaces it.

  const state = {result: null, compiled: null, diagnostics: [], nextId: 1, pendingId: 0,
                 queued: false, worker: null, busyTimer: 0};

  function startWorker() {
    try {
      const source = $("vetrasc-module").textContent + "\n" + $("vetrasc-worker").textContent;
      const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
      const worker = new Worker(url);
      worker.onmessage = (event) => onCompiled(event.data);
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

  function showResult(result) {
    const text = ui.script.value;
    state.result = result;
    state.compiled = text;
    state.diagnostics = placeDiagnostics(text, result.diagnostics);
    setEditorText(text, state.diagnostics);
    renderDiagnostics(state.diagnostics);
    renderOutput(result);
    ui.save.disabled = !result.succeeded;
    ui.status.textContent = result.succeeded
        ? `Compiled: ${result.bytes.length} bytes.`
        : `${result.diagnostics.length} diagnostic${result.diagnostics.length === 1 ? "" : "s"}.`;
    // Says that the panes show the current text (the browser tests wait for it).
    document.body.dataset.compiled = "true";
    if (performance.getEntriesByName("vetrasc-compiled").length === 0) {
      performance.mark("vetrasc-compiled");  // for the load-time benchmark
    }
  }

  // While a compilation runs, the layer follows the text at once and keeps the
  // marks that lie wholly before the first changed character.
  function onScriptInput() {
    const text = ui.script.value;
    const old = state.compiled || "";
    let same = 0;
    while (same < text.length && same < old.length && text[same] === old[same]) ++same;
    const kept = state.diagnostics.filter((d) => d.end < same);
    setEditorText(text, kept);
    document.body.dataset.compiled = "false";
    keepScriptInLink();
    requestCompile();
  }

  function onNameInput() {
    ui.save.textContent = "Save " + compiledFileName();
    document.body.dataset.compiled = "false";
    keepScriptInLink();
    requestCompile();
  }

  function load(name, text) {
    ui.name.value = name;
    ui.script.value = text;
    ui.script.setSelectionRange(0, 0);
    ui.script.scrollTop = 0;
    onNameInput();
    onScriptInput();
  }

  function addExampleButtons() {
    for (const [name, text] of Object.entries(examples)) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = name.replace(/\.txt$/, "");
      button.title = "Load " + name;
      button.addEventListener("click", () => load(name, text));
      ui.exampleButtons.append(button);
    }
  }

  function start() {
    addExampleButtons();
    ui.script.addEventListener("input", onScriptInput);
    ui.script.addEventListener("scroll", onEditorScroll);
    watchEditorSize();
    ui.name.addEventListener("input", onNameInput);
    ui.save.addEventListener("click", saveCompiled);
    ui.share.addEventListener("click", copyLink);
    window.addEventListener("hashchange", () => {
      const shared = scriptFromFragment();
      if (shared && (shared.text !== ui.script.value || shared.name !== ui.name.value)) {
        load(shared.name, shared.text);
      }
    });
    window.vetrascReady.then((api) => {
      performance.mark("vetrasc-ready");
      ui.version.textContent = api.version;
    });
    state.worker = startWorker();
    const shared = scriptFromFragment();
    const [firstName, firstText] = Object.entries(examples)[0];
    if (shared) load(shared.name, shared.text); else load(firstName, firstText);
  }

  start();
})();
