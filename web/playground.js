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
  // diagnostics name, and the messages at the end of their lines.

  function span(cls, text) {
    const element = document.createElement("span");
    element.className = cls;
    element.textContent = text;
    return element;
  }

  // Tokens of one class in a row become one span, so a million "(" cost one.
  function colouredPieces(text) {
    const pieces = [];
    let covered = 0;
    scanTokens(text, (start, end, cls) => {
      const last = pieces[pieces.length - 1];
      if (last && last.cls === cls && last.end === start) {
        last.end = end;
      } else {
        if (start > covered) pieces.push({start: covered, end: start, cls: ""});
        pieces.push({start, end, cls});
      }
      covered = end;
    });
    if (covered < text.length) pieces.push({start: covered, end: text.length, cls: ""});
    return pieces;
  }

  // The pieces cut at every mark's edges, each part marked when a mark covers it.
  function markPieces(pieces, marks) {
    const edges = [...new Set(marks.flatMap((m) => [m.start, m.end]))].sort((a, b) => a - b);
    const marked = (start) => marks.some((m) => m.start <= start && start < m.end);
    const parts = [];
    let e = 0;
    for (const piece of pieces) {
      let start = piece.start;
      while (e < edges.length && edges[e] <= start) ++e;
      for (let k = e; k < edges.length && edges[k] < piece.end; ++k) {
        parts.push({start, end: edges[k], cls: piece.cls, marked: marked(start)});
        start = edges[k];
      }
      parts.push({start, end: piece.end, cls: piece.cls, marked: marked(start)});
    }
    return parts;
  }

  // Messages by the zero-based line the compiler gives them.
  function messagesByLine(diagnostics) {
    const byLine = new Map();
    for (const d of diagnostics) {
      if (!byLine.has(d.line)) byLine.set(d.line, []);
      if (!byLine.get(d.line).includes(d.message)) byLine.get(d.line).push(d.message);
    }
    return byLine;
  }

  // Appends text, putting each line's messages before its line feed.
  function appendWithMessages(fragment, node, text, position, byLine) {
    let start = 0;
    for (let lf = text.indexOf("\n"); lf >= 0; lf = text.indexOf("\n", start)) {
      fragment.append(node(text.slice(start, lf)));
      const messages = byLine.get(position.line);
      if (messages) fragment.append(span("message", "  " + messages.join(" · ")));
      ++position.line;
      fragment.append("\n");
      start = lf + 1;
    }
    fragment.append(node(text.slice(start)));
  }

  function renderHighlight(text, diagnostics) {
    const marks = diagnostics.filter((d) => d.end > d.start);
    const points = new Set(diagnostics.filter((d) => d.end === d.start).map((d) => d.start));
    const byLine = messagesByLine(diagnostics);
    const fragment = document.createDocumentFragment();
    const position = {line: 0};
    for (const part of markPieces(colouredPieces(text), marks)) {
      if (points.has(part.start)) fragment.append(span("error-point", ""));
      const cls = (part.cls + (part.marked ? " error" : "")).trim();
      const node = (piece) => (cls ? span(cls, piece) : document.createTextNode(piece));
      appendWithMessages(fragment, node, text.slice(part.start, part.end), position, byLine);
    }
    if (points.has(text.length)) fragment.append(span("error-point", ""));
    const last = byLine.get(position.line);
    if (last) fragment.append(span("message", "  " + last.join(" · ")));
    // A last empty line still takes its height, as in the textarea.
    fragment.append("\n ");
    ui.highlight.replaceChildren(fragment);
  }

  function renderGutter(text, diagnostics) {
    const errorLines = new Set(diagnostics.map((d) => d.line));
    let lines = 1;
    for (let i = text.indexOf("\n"); i >= 0; i = text.indexOf("\n", i + 1)) ++lines;
    const fragment = document.createDocumentFragment();
    for (let line = 0; line < lines; ++line) {
      const number = String(line + 1) + "\n";
      fragment.append(errorLines.has(line) ? span("error-line", number) : number);
    }
    ui.gutter.replaceChildren(fragment);
    syncScroll();
  }

  function syncScroll() {
    ui.highlight.scrollTop = ui.script.scrollTop;
    ui.highlight.scrollLeft = ui.script.scrollLeft;
    ui.gutter.scrollTop = ui.script.scrollTop;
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
    renderHighlight(text, state.diagnostics);
    renderGutter(text, state.diagnostics);
    renderDiagnostics(state.diagnostics);
    renderOutput(result);
    ui.save.disabled = !result.succeeded;
    ui.status.textContent = result.succeeded
        ? `Compiled: ${result.bytes.length} bytes.`
        : `${result.diagnostics.length} diagnostic${result.diagnostics.length === 1 ? "" : "s"}.`;
    // Says that the panes show the current text (the browser tests wait for it).
    document.body.dataset.compiled = "true";
  }

  // While a compilation runs, the layer follows the text at once and keeps the
  // marks that lie wholly before the first changed character.
  function onScriptInput() {
    const text = ui.script.value;
    const old = state.compiled || "";
    let same = 0;
    while (same < text.length && same < old.length && text[same] === old[same]) ++same;
    const kept = state.diagnostics.filter((d) => d.end < same);
    renderHighlight(text, kept);
    renderGutter(text, kept);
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
    ui.script.addEventListener("scroll", syncScroll);
    ui.name.addEventListener("input", onNameInput);
    ui.save.addEventListener("click", saveCompiled);
    ui.share.addEventListener("click", copyLink);
    window.addEventListener("hashchange", () => {
      const shared = scriptFromFragment();
      if (shared && (shared.text !== ui.script.value || shared.name !== ui.name.value)) {
        load(shared.name, shared.text);
      }
    });
    window.vetrascReady.then((api) => { ui.version.textContent = api.version; });
    state.worker = startWorker();
    const shared = scriptFromFragment();
    const [firstName, firstText] = Object.entries(examples)[0];
    if (shared) load(shared.name, shared.text); else load(firstName, firstText);
  }

  start();
})();
